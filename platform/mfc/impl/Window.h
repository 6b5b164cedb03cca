#pragma once
// The toolkit's window records behind HWND (internal to the toolkit and the
// grid). Rectangles are in the parent's client coordinates; a window without
// a parent is placed on the screen.
#include <memory>
#include <string>
#include <vector>

#include "mfc/AfxTypes.h"
#include "mfc/CString.h"

class CWnd;

enum class WndKind { Other, Dialog, Edit, ComboBox, Button, Static, ListView, Tab, Spin };

struct HWND__ {
    CWnd* wnd = nullptr;                // attached object
    std::unique_ptr<CWnd> wrapper;      // toolkit-made object when nobody attached one
    HWND parent = nullptr;
    HWND owner = nullptr;               // the window a top-level window was made for (may be the host's)
    std::vector<HWND> children;         // creation order
    CString className;
    WndKind kind = WndKind::Other;
    UINT id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    CString text;
    CRect rect;

    // Combo-box entries, list-view rows (sub-items after the first text),
    // tab items.
    struct Entry {
        CString text;
        DWORD_PTR data = 0;
        UINT state = 0;
        std::vector<CString> subItems;
    };
    std::vector<Entry> entries;
    int curSel = -1;
    int check = BST_UNCHECKED;
    struct Column {
        CString heading;
        int format = LVCFMT_LEFT;
        int width = 0;
    };
    std::vector<Column> columns;
    DWORD listExStyle = 0;
    int spinLower = 100, spinUpper = 0, spinPos = 0;
    HWND buddy = nullptr;
    int selStart = 0, selEnd = 0;
    int limitText = 0;
    UINT defId = IDOK;
    int scrollPos[2] = {0, 0};
};

namespace afximpl {

// The window record of a live handle, or nullptr (a foreign or destroyed handle).
HWND__* Live(HWND hWnd);
HWND CreateWindowRecord(CWnd* wnd, LPCTSTR className, LPCTSTR text, DWORD style, const RECT& rect, HWND parent,
                        UINT id);
WndKind KindOfClass(const CString& className);
int ComboKind(const HWND__* w);  // CBS_SIMPLE, CBS_DROPDOWN or CBS_DROPDOWNLIST

// Combo-box rules (the records' own operations; messages and CComboBox call them).
int ComboAdd(HWND__* w, const CString& text);
int ComboInsert(HWND__* w, int index, const CString& text);
int ComboFind(const HWND__* w, int startAfter, const CString& text, bool exact);
int ComboSetCurSel(HWND__* w, int index);
int ComboSelectString(HWND__* w, int startAfter, const CString& text);
int ComboDelete(HWND__* w, int index);
void ComboReset(HWND__* w);

// The radio buttons of the group that starts at first (up to the next WS_GROUP control).
}  // namespace afximpl
std::vector<HWND__*> AfxRadioGroup(HWND__* first);
namespace afximpl {

// Sends the WM_COMMAND notification code of control w to its parent.
void NotifyParent(HWND__* w, int code);
// Sets a window's text without telling its object (the default handling of WM_SETTEXT).
BOOL StoreWindowText(HWND__* w, LPCTSTR text);
// Sends a WM_NOTIFY record (its header is filled in) from w to its parent.
LRESULT NotifyParent(HWND__* w, NMHDR* header, UINT code);

// The dialog units of the toolkit's one font: 6 x 12 pixel base units.
CRect DialogUnitsToPixels(int x, int y, int cx, int cy);
// Screen position of a window's client origin.
CPoint ClientOrigin(HWND hWnd);
// The kind `~show` names a control by ("edit", "droplist", "check", ...).
std::string ControlKindName(const HWND__* w);
// Whether a window lies wholly outside one of its parents' client areas.
bool IsClipped(HWND__* w);
// The quoted texts of a `~show` description line, each "..." ended by a quote
// before a space, "(" (with widths: the number after it) or the end.
std::vector<std::string> QuotedTexts(const std::string& line, std::vector<int>* widths = nullptr);

}  // namespace afximpl
