/*
 * Implements the toolkit's window core. Every window is a heap record whose address is its handle,
 * and a set of live handles decides whether a handle may be dereferenced. A message goes through
 * SendMessage to the attached CWnd object, or to a wrapper made on demand, then through WindowProc
 * and the message maps, and falls back to DefWindowProc, which acts on the record and notifies the
 * parent. Posted messages wait in a queue until AfxPumpMessages sends them. Handlers run
 * synchronously and may destroy windows, so code that goes on after a send has to check its handle
 * again.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_set>

#include "mfc/AfxWin.h"
#include "mfc/CDataExchange.h"
#include "mfc/CWnd.h"
#include "mfc/Controls.h"
#include "mfc/WinApi.h"
#include "mfc/impl/Window.h"
#include "win/LastError.h"
#include "win/MessageBox.h"

// ---- run-time classes and message maps --------------------------------------

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // The walk starts at the class itself, so a class counts as derived from itself. Classes are
    // compared by address, so each needs a single CRuntimeClass object; a null base yields false.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return true;
    return false;
}

// The null base class is what ends the walk in IsDerivedFrom.
const CRuntimeClass CObject::classCObject = {"CObject", nullptr};
const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }
bool CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The entry with a null thunk ends the list for FindMessageEntry, and the null base function
    // in the map below ends the chain of maps. Without either, the search would run off the end.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Searches the most derived map first and then each base, so a derived class's entry hides a base
// entry for the same message, code and id. Within one map the first match wins.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->thunk; ++e) {
            if (e->nMessage != message || e->nCode != code) continue;
            // An entry covers an inclusive id range: one with nID 100 and nLastID 105 takes ids
            // 100 to 105.
            if (id >= e->nID && id <= e->nLastID) return e;
        }
    }
    return nullptr;
}

// ---- window records -------------------------------------------------------------

namespace {

// Membership here is what makes a handle valid. The set is a function-local static, so it exists
// on first use whatever the order of static initialisation.
std::unordered_set<HWND>& liveWindows() {
    static std::unordered_set<HWND> set;
    return set;
}

// One plain CWnd for each handle that is not in the live set, so repeated FromHandle calls on it
// return the same object.
std::map<HWND, std::unique_ptr<CWnd>>& foreignWrappers() {
    static std::map<HWND, std::unique_ptr<CWnd>> map;
    return map;
}

// Readers pass this through Live. destroyRecord clears it when the focused window goes.
HWND g_focus = nullptr;
// The window whose data exchange is running: its controls' notifications
// (the texts and selections the exchange itself sets) are not dispatched.
HWND g_lockoutNotifyWindow = nullptr;

// Wrappers of destroyed windows live on until no message is being handled, so
// a handler running on a wrapper never outlives its object.
std::vector<std::unique_ptr<CWnd>>& retiredWrappers() {
    static std::vector<std::unique_ptr<CWnd>> v;
    return v;
}
// Number of SendMessage calls now on the stack. The retired wrappers may be freed once it is back
// to zero.
int g_dispatchDepth = 0;

// Holds the raw handle, which is looked up again when the message is taken from the queue, so a
// window may die while its messages wait.
struct PostedMessage {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::deque<PostedMessage>& postedQueue() {
    static std::deque<PostedMessage> queue;
    return queue;
}

// The object that should get a window's messages: attached or wrapper.
CWnd* target(HWND__* w) {
    if (w->wnd) return w->wnd;
    return CWnd::FromHandle(w);
}

// The wrapper's class follows the window kind, so code that casts the result of FromHandle to a
// control class finds a real object of that class. Dialogs and unknown classes get a plain CWnd.
CWnd* makeWrapper(WndKind kind) {
    switch (kind) {
        case WndKind::Edit: return new CEdit;
        case WndKind::ComboBox: return new CComboBox;
        case WndKind::Button: return new CButton;
        case WndKind::Static: return new CStatic;
        case WndKind::ListView: return new CListCtrl;
        case WndKind::Tab: return new CTabCtrl;
        case WndKind::Spin: return new CSpinButtonCtrl;
        default: return new CWnd;
    }
}

// Tears down a window and its subtree. The order matters: WM_DESTROY goes out while the record and
// its children still exist, the children go next, then the record leaves its parent and the live
// set, and the attached object hears PostNcDestroy last.
void destroyRecord(HWND h) {
    HWND__* w = afximpl::Live(h);
    if (!w) return;
    if (w->wnd) w->wnd->SendMessage(WM_DESTROY);
    // A copy, because each destroyed child erases itself from w->children and would invalidate an
    // iterator over that vector.
    std::vector<HWND> children = w->children;
    for (HWND c : children) destroyRecord(c);
    if (HWND__* p = afximpl::Live(w->parent)) {
        auto& v = p->children;
        v.erase(std::remove(v.begin(), v.end(), h), v.end());
    }
    // The focus is dropped without a WM_KILLFOCUS; no other window receives it.
    if (g_focus == h) g_focus = nullptr;
    liveWindows().erase(h);
    CWnd* attached = w->wnd;
    // Both links are cut before PostNcDestroy, so an override may delete the object: the code
    // below does not touch it again.
    w->wnd = nullptr;
    if (attached) {
        attached->m_hWnd = nullptr;
        attached->PostNcDestroy();
    }
    // The record owns its wrapper and would delete it along with itself. Moving it to the retired
    // list keeps it alive for a handler that may still be running on it; its null handle makes
    // later calls on it fail instead of reaching a freed record.
    if (w->wrapper) {
        w->wrapper->m_hWnd = nullptr;
        retiredWrappers().push_back(std::move(w->wrapper));
    }
    delete w;
}

}  // namespace

namespace afximpl {

// Looks up the address without dereferencing it, so null, foreign and already destroyed handles
// can all be passed. Every other function here goes through this test before it reads a record
// from a handle.
HWND__* Live(HWND hWnd) {
    if (!hWnd) return nullptr;
    return liveWindows().count(hWnd) ? hWnd : nullptr;
}

// Class names match without regard to case. A name that is not listed, the empty one included,
// gives WndKind::Other, which has no control behaviour of its own.
WndKind KindOfClass(const CString& c) {
    if (c.CompareNoCase("#32770") == 0 || c.CompareNoCase("Dialog") == 0) return WndKind::Dialog;
    if (c.CompareNoCase("Edit") == 0) return WndKind::Edit;
    if (c.CompareNoCase("ComboBox") == 0) return WndKind::ComboBox;
    if (c.CompareNoCase("Button") == 0) return WndKind::Button;
    if (c.CompareNoCase("Static") == 0) return WndKind::Static;
    if (c.CompareNoCase("SysListView32") == 0) return WndKind::ListView;
    if (c.CompareNoCase("SysTabControl32") == 0) return WndKind::Tab;
    if (c.CompareNoCase("msctls_updown32") == 0) return WndKind::Spin;
    return WndKind::Other;
}

// Builds and links the record but sends no message; CreateEx does that. The record stays allocated
// until destroyRecord deletes it. wnd may be null, in which case messages go to a wrapper.
HWND CreateWindowRecord(CWnd* wnd, LPCTSTR className, LPCTSTR text, DWORD style, const RECT& rect, HWND parent,
                        UINT id) {
    HWND__* w = new HWND__;
    w->wnd = wnd;
    w->className = className ? className : "";
    w->kind = KindOfClass(w->className);
    w->text = text ? text : "";
    w->style = style;
    w->rect = rect;
    w->id = id;
    // Only child windows sit in their parent; a top-level window remembers its owner.
    w->parent = (style & WS_CHILD) ? Live(parent) : nullptr;
    // Kept as given, even when it is not a live window, so GetParent can hand back a handle that
    // belongs to the host.
    w->owner = parent;
    liveWindows().insert(w);
    if (w->parent) w->parent->children.push_back(w);
    if (wnd) wnd->m_hWnd = w;
    return w;
}

// A style without type bits counts as an editable drop-down, so callers compare against one of the
// real types and need no case for zero.
int ComboKind(const HWND__* w) {
    int k = static_cast<int>(w->style & CBS_TYPEMASK);
    return k == 0 ? static_cast<int>(CBS_DROPDOWN) : k;
}

namespace {
// An empty prefix matches every text. "Ap" matches "apple", while "apples" does not, being longer
// than the text.
bool startsWithNoCase(const CString& text, const CString& prefix) {
    if (prefix.GetLength() > text.GetLength()) return false;
    return text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}
// Copies the selected entry into the box's text. Without a selection a drop-down list goes blank,
// but an editable box keeps its text, which need not be one of its entries.
void syncComboText(HWND__* w) {
    if (w->curSel >= 0 && w->curSel < static_cast<int>(w->entries.size()))
        w->text = w->entries[static_cast<size_t>(w->curSel)].text;
    else if (ComboKind(w) == static_cast<int>(CBS_DROPDOWNLIST))
        w->text.Empty();
}
}  // namespace

// Inserts at index, where -1 or the entry count appends, and returns the position used. The sort
// style is ignored here; ComboAdd is the one that honours it.
int ComboInsert(HWND__* w, int index, const CString& text) {
    int n = static_cast<int>(w->entries.size());
    if (index < -1 || index > n) return CB_ERR;
    if (index == -1) index = n;
    HWND__::Entry e;
    e.text = text;
    w->entries.insert(w->entries.begin() + index, e);
    // Keeps the same entry selected: with entry 2 selected, an insertion at 1 or at 2 makes it 3.
    // No selection is -1, which is below any index and stays as it is.
    if (w->curSel >= index) ++w->curSel;
    return index;
}

// A sorted box takes the new text after all entries that compare less or equal, so duplicates keep
// their order of arrival. Adding "B" to "a", "c" passes "a", stops at "c" and inserts at 1. The
// scan relies on the entries being in order already.
int ComboAdd(HWND__* w, const CString& text) {
    if (!(w->style & CBS_SORT)) return ComboInsert(w, -1, text);
    int i = 0;
    int n = static_cast<int>(w->entries.size());
    while (i < n && w->entries[static_cast<size_t>(i)].text.CompareNoCase(text) <= 0) ++i;
    return ComboInsert(w, i, text);
}

// Searches circularly, beginning after startAfter and looking at that entry last. With four
// entries and startAfter 2 the order is 3, 0, 1, 2. A negative or too large startAfter begins at
// entry 0. Both modes ignore case; exact compares the whole text, otherwise a matching beginning
// is enough.
int ComboFind(const HWND__* w, int startAfter, const CString& text, bool exact) {
    int n = static_cast<int>(w->entries.size());
    if (n == 0) return CB_ERR;
    int first = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        const CString& e = w->entries[static_cast<size_t>(i)].text;
        if (exact ? e.CompareNoCase(text) == 0 : startsWithNoCase(e, text)) return i;
    }
    return CB_ERR;
}

// Sends no notification to the parent. Passing -1 is the way to clear the selection, and it
// returns CB_ERR although the clearing took place.
int ComboSetCurSel(HWND__* w, int index) {
    if (index < 0 || index >= static_cast<int>(w->entries.size())) {
        // No selection: a drop-down list shows nothing and an editable box's edit is cleared.
        w->curSel = -1;
        w->text.Empty();
        return CB_ERR;
    }
    w->curSel = index;
    syncComboText(w);
    return index;
}

// Matches by beginning, not by whole text. When nothing matches, the old selection and text stay.
int ComboSelectString(HWND__* w, int startAfter, const CString& text) {
    int i = ComboFind(w, startAfter, text, false);
    if (i == CB_ERR) return CB_ERR;
    return ComboSetCurSel(w, i);
}

// Returns the number of entries left. With entry 3 selected, deleting entry 1 moves the selection
// to 2, the same text. Deleting the selected entry clears the selection, but an editable box keeps
// its text.
int ComboDelete(HWND__* w, int index) {
    int n = static_cast<int>(w->entries.size());
    if (index < 0 || index >= n) return CB_ERR;
    w->entries.erase(w->entries.begin() + index);
    if (w->curSel == index) {
        w->curSel = -1;
        if (ComboKind(w) == static_cast<int>(CBS_DROPDOWNLIST)) w->text.Empty();
    } else if (w->curSel > index) {
        --w->curSel;
    }
    return n - 1;
}

void ComboReset(HWND__* w) {
    w->entries.clear();
    w->curSel = -1;
    w->text.Empty();
}

// Sends WM_COMMAND with the id in the low word and the code in the high word. The parent's handler
// runs before this returns and may destroy w, so a caller must not use the record afterwards
// without asking Live.
void NotifyParent(HWND__* w, int code) {
    HWND__* p = Live(w->parent);
    if (!p) return;
    target(p)->SendMessage(WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(w));
}

// Fills in the sender fields itself, so callers need not set them. The header may sit on the
// caller's stack because the send is synchronous. Returns the handler's answer, or 0 without a
// live parent.
LRESULT NotifyParent(HWND__* w, NMHDR* header, UINT code) {
    header->hwndFrom = w;
    header->idFrom = w->id;
    header->code = code;
    HWND__* p = Live(w->parent);
    if (!p) return 0;
    return target(p)->SendMessage(WM_NOTIFY, w->id, reinterpret_cast<LPARAM>(header));
}

CRect DialogUnitsToPixels(int x, int y, int cx, int cy) {
    // Base units 6 x 12: x * 6 / 4 and y * 12 / 8.
    auto px = [](int v) { return (v * 6) / 4; };
    auto py = [](int v) { return (v * 12) / 8; };
    // The far edges are converted, not the sizes, so adjoining controls still meet after rounding
    // down. With x 3 and cx 3 the left edge is 4 and the right edge 9, and a neighbour at x 6 also
    // starts at 9.
    return CRect(px(x), py(y), px(x + cx), py(y + cy));
}

// A child's rect is relative to its parent, so the offsets up the parent chain add up: a control
// at (10, 20) in a dialog at (100, 50) gives (110, 70). Owners are not part of the chain, and no
// border or caption is added.
CPoint ClientOrigin(HWND hWnd) {
    CPoint p;
    for (HWND__* w = Live(hWnd); w; w = Live(w->parent)) p.Offset(w->rect.left, w->rect.top);
    return p;
}

}  // namespace afximpl

using afximpl::Live;

// ---- CWnd ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

// An object takes its window along. The test on w->wnd leaves alone a window that belongs to
// another object or to none.
CWnd::~CWnd() {
    HWND__* w = Live(m_hWnd);
    if (w && w->wnd == this) {
        // With the link cut, destroyRecord sends this object neither WM_DESTROY nor PostNcDestroy;
        // the derived part of the object is already gone at this point and its overrides could not
        // run.
        w->wnd = nullptr;  // no messages to an object being destroyed
        destroyRecord(w);
    }
    m_hWnd = nullptr;
}

// Returns just an object the program attached itself; it creates no wrapper and gives null for a
// window without such an object.
CWnd* CWnd::FromHandlePermanent(HWND h) {
    HWND__* w = Live(h);
    return w ? w->wnd : nullptr;
}

// Prefers the attached object, then the record's wrapper, which is made on first use and reused. A
// wrapper lasts no longer than its window and the messages being handled at its end, so the
// pointer is for immediate use.
CWnd* CWnd::FromHandle(HWND h) {
    if (!h) return nullptr;
    if (HWND__* w = Live(h)) {
        if (w->wnd) return w->wnd;
        if (!w->wrapper) {
            w->wrapper.reset(makeWrapper(w->kind));
            w->wrapper->m_hWnd = w;
        }
        return w->wrapper.get();
    }
    // A handle outside the live set still gets an object, so a non-null result does not prove that
    // the window exists.
    auto& foreign = foreignWrappers();
    auto it = foreign.find(h);
    if (it == foreign.end()) {
        it = foreign.emplace(h, std::make_unique<CWnd>()).first;
        it->second->m_hWnd = h;
    }
    return it->second.get();
}

// Fails when the handle is dead or this object already has one. Another object attached to the
// window loses its handle first, so two objects do not claim the same window.
BOOL CWnd::Attach(HWND h) {
    HWND__* w = Live(h);
    if (!w || m_hWnd) return FALSE;
    if (w->wnd && w->wnd != this) w->wnd->m_hWnd = nullptr;
    w->wnd = this;
    m_hWnd = w;
    return TRUE;
}

// The window lives on, and its messages go to a wrapper from now on. The destructor of this object
// will then leave it alone.
HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (HWND__* w = Live(h))
        if (w->wnd == this) w->wnd = nullptr;
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND h) {
    // Attachment comes first so that the PreSubclassWindow override can already use m_hWnd.
    if (!Attach(h)) return FALSE;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent) return FALSE;
    // An id without a control gives a null handle, which Attach refuses, so the result is FALSE.
    return SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void*) {
    return CreateEx(0, className, windowName, style, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID) {
    // An object holds one live window at a time, and a child needs a live parent. Both tests come
    // before the record is made, so a failure leaves nothing to undo.
    if (Live(m_hWnd)) return FALSE;
    HWND parentHandle = parent ? parent->m_hWnd : nullptr;
    if ((style & WS_CHILD) && !Live(parentHandle)) return FALSE;
    HWND h = afximpl::CreateWindowRecord(this, className, windowName, style, rect, parentHandle, id);
    h->exStyle = exStyle;
    // The record is linked and complete, extended style included, before the hook and WM_CREATE
    // run, so both may use the window.
    PreSubclassWindow();
    SendMessage(WM_CREATE);
    return TRUE;
}

BOOL CWnd::DestroyWindow() { return ::DestroyWindow(m_hWnd); }

void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowText(m_hWnd, text); }
int CWnd::GetWindowText(LPTSTR buffer, int maxCount) const { return ::GetWindowText(m_hWnd, buffer, maxCount); }
// Reads the record directly, without sending WM_GETTEXT. A dead handle gives an empty text.
void CWnd::GetWindowText(CString& text) const {
    HWND__* w = Live(m_hWnd);
    text = w ? w->text : CString();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
void CWnd::SetDlgItemText(int id, LPCTSTR text) { ::SetWindowText(::GetDlgItem(m_hWnd, id), text); }
int CWnd::GetDlgItemText(int id, CString& text) const {
    CWnd* c = GetDlgItem(id);
    if (!c) {
        text.Empty();
        return 0;
    }
    c->GetWindowText(text);
    return text.GetLength();
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    CString s;
    if (isSigned)
        s.Format("%d", static_cast<int>(value));
    else
        s.Format("%u", value);
    SetDlgItemText(id, s);
}
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    CString s;
    GetDlgItemText(id, s);
    char* end = nullptr;
    long v = std::strtol(s.GetString(), &end, 10);
    // The whole text has to be a number: "12a" stops at the "a" and fails, as does an empty text,
    // and "-5" fails when isSigned is FALSE. Failure returns 0, so translated is what tells it
    // from a real zero.
    bool ok = !s.IsEmpty() && end && *end == '\0' && (isSigned || v >= 0);
    if (translated) *translated = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(v) : 0;
}
// Writes the state straight into the record: the button gets no BM_SETCHECK and the parent no
// notification. The radio functions below work the same way.
void CWnd::CheckDlgButton(int id, UINT check) {
    if (HWND__* w = Live(::GetDlgItem(m_hWnd, id))) w->check = static_cast<int>(check);
}
UINT CWnd::IsDlgButtonChecked(int id) const {
    HWND__* w = Live(::GetDlgItem(m_hWnd, id));
    return w ? static_cast<UINT>(w->check) : 0;
}
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    // Checks one button and unchecks the rest of the inclusive range. Ids in the range that have
    // no control are skipped.
    for (int id = firstId; id <= lastId; ++id)
        if (HWND__* w = Live(::GetDlgItem(m_hWnd, id))) w->check = id == checkId ? BST_CHECKED : BST_UNCHECKED;
}
int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
    for (int id = firstId; id <= lastId; ++id)
        if (HWND__* w = Live(::GetDlgItem(m_hWnd, id)))
            if (w->check == BST_CHECKED) return id;
    return 0;
}
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
// Climbs parent links while the window is a child; a top-level window returns itself. Owners are
// not followed.
CWnd* CWnd::GetTopLevelParent() const {
    HWND__* w = Live(m_hWnd);
    if (!w) return nullptr;
    while (Live(w->parent) && (w->style & WS_CHILD)) w = w->parent;
    return FromHandle(w);
}

BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int cmdShow) { return ::ShowWindow(m_hWnd, cmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT r, BOOL repaint) {
    ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
    HWND__* w = Live(m_hWnd);
    if (!w) return FALSE;
    // Moving keeps the size, and sizing then starts from the new corner. A 50 by 20 window moved
    // to (100, 100) ends at (150, 120); with cx 80 its right edge becomes 180. Unlike MoveWindow,
    // this sends no WM_SIZE.
    if (!(flags & SWP_NOMOVE)) {
        int wd = w->rect.Width(), ht = w->rect.Height();
        w->rect = CRect(x, y, x + wd, y + ht);
    }
    if (!(flags & SWP_NOSIZE)) {
        w->rect.right = w->rect.left + cx;
        w->rect.bottom = w->rect.top + cy;
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    return TRUE;
}
void CWnd::GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
void CWnd::GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
void CWnd::ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
void CWnd::ScreenToClient(LPRECT r) const {
    // The two corners are converted separately. If the window is dead, both stay as they are and
    // so does the rectangle.
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ::ScreenToClient(m_hWnd, &a);
    ::ScreenToClient(m_hWnd, &b);
    *r = RECT{a.x, a.y, b.x, b.y};
}
void CWnd::ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
void CWnd::ClientToScreen(LPRECT r) const {
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ::ClientToScreen(m_hWnd, &a);
    ::ClientToScreen(m_hWnd, &b);
    *r = RECT{a.x, a.y, b.x, b.y};
}
void CWnd::MapDialogRect(LPRECT r) const {
    *r = afximpl::DialogUnitsToPixels(r->left, r->top, r->right - r->left, r->bottom - r->top);
}
DWORD CWnd::GetStyle() const {
    HWND__* w = Live(m_hWnd);
    return w ? w->style : 0;
}
DWORD CWnd::GetExStyle() const {
    HWND__* w = Live(m_hWnd);
    return w ? w->exStyle : 0;
}
// Bits are removed before others are added, so a bit in both sets ends up set. TRUE means the
// style changed. Changing WS_VISIBLE or WS_DISABLED this way sends no message and does not move
// the focus, as ShowWindow and EnableWindow do.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    HWND__* w = Live(m_hWnd);
    if (!w) return FALSE;
    DWORD old = w->style;
    w->style = (w->style & ~remove) | add;
    return old != w->style;
}
BOOL CWnd::IsWindow() const { return ::IsWindow(m_hWnd); }
int CWnd::GetScrollPos(int bar) const {
    HWND__* w = Live(m_hWnd);
    // The bar value is used as the array index, so anything but the two bars must be turned away
    // first.
    return w && (bar == SB_HORZ || bar == SB_VERT) ? w->scrollPos[bar] : 0;
}
int CWnd::SetScrollPos(int bar, int pos, BOOL) {
    HWND__* w = Live(m_hWnd);
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    int old = w->scrollPos[bar];
    w->scrollPos[bar] = pos;
    return old;
}

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}
int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
    return ::MessageBox(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

// Runs DoDataExchange in the direction asked for. A CUserException out of it means the exchange
// was broken off, and the answer is FALSE; other exceptions pass on to the caller.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    // Restoring in the destructor covers the exception path too; otherwise the window's controls
    // would stay mute. The saved value lets one window's exchange run inside another's.
    struct Lockout {
        HWND saved;
        explicit Lockout(HWND h) : saved(g_lockoutNotifyWindow) { g_lockoutNotifyWindow = h; }
        ~Lockout() { g_lockoutNotifyWindow = saved; }
    } lockout(m_hWnd);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Handlers often send further messages to the same object. Saving and restoring the current
    // one lets Default, called after such a nested message, still work on the outer one.
    CurrentMessage saved = m_current;
    m_current = CurrentMessage{message, wParam, lParam};
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    m_current = saved;
    return result;
}

// Passes on the message as it arrived, so changes a handler made to its own parameters have no
// effect here.
LRESULT CWnd::Default() { return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam); }

// Commands and notifications go to their virtual functions, which look up codes and ids; other
// messages are looked up with code and id 0. FALSE sends the message on to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *result = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        LRESULT r = 0;
        if (OnNotify(wParam, lParam, &r)) {
            *result = r;
            return TRUE;
        }
        return FALSE;
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, 0, 0);
    if (!e) return FALSE;
    return e->thunk(this, wParam, lParam, result);
}

// For a control's command the order is the lockout, the control's own reflected handler, then this
// window's map. A command without a control, lParam 0, goes straight to the map.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control) {
        // TRUE reports the notification as handled, which ends it here while UpdateData is filling
        // the controls.
        if (m_hWnd && g_lockoutNotifyWindow == m_hWnd) return TRUE;
        // Asks for an attached object because a wrapper, being a stock class, is not where a
        // program's reflected handlers live.
        CWnd* child = FromHandlePermanent(control);
        if (child && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND, code, id);
    if (!e) return FALSE;
    LRESULT r = 0;
    return e->thunk(this, wParam, lParam, &r);
}

// Same order as OnCommand, but the sender, id and code come from the header, and the handler's
// result travels back through result to the sending control.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) return FALSE;
    if (m_hWnd && g_lockoutNotifyWindow == m_hWnd) return TRUE;
    CWnd* child = FromHandlePermanent(header->hwndFrom);
    if (child && child->OnChildNotify(WM_NOTIFY, header->idFrom, lParam, result)) return TRUE;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
    if (!e) return FALSE;
    return e->thunk(this, header->idFrom, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

// Lets a control handle its own notification. Its entries are found under the message number
// shifted by WM_REFLECT_BASE, with id 0, whatever the control's real id. FALSE leaves the
// notification to the parent's map.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT ignored = 0;
    // OnCommand passes null here, and the thunks are handed a place for their result.
    if (!result) result = &ignored;
    if (message == WM_COMMAND) {
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
        return e ? e->thunk(this, wParam, lParam, result) : FALSE;
    }
    if (message == WM_NOTIFY) {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + WM_NOTIFY, header->code, 0);
        return e ? e->thunk(this, wParam, lParam, result) : FALSE;
    }
    return FALSE;
}

// The control kinds' own answers to the messages the toolkit knows.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND__* w = Live(m_hWnd);
    if (!w) return 0;
    // Read once: a focus handler may destroy the control it is told about.
    const WndKind kind = w->kind;
    const bool isCombo = kind == WndKind::ComboBox;
    switch (message) {
        case WM_SETTEXT:
            return afximpl::StoreWindowText(w, reinterpret_cast<LPCTSTR>(lParam));
        case WM_GETTEXT:
            return ::GetWindowText(w, reinterpret_cast<LPTSTR>(lParam), static_cast<int>(wParam));
        case WM_GETTEXTLENGTH:
            return w->text.GetLength();
        case WM_SETFOCUS:
            // The parent learns of a focus change from this default step. An override of
            // OnSetFocus or OnKillFocus that does not call the base class therefore keeps the
            // notification from being sent.
            if (kind == WndKind::Edit) afximpl::NotifyParent(w, EN_SETFOCUS);
            if (isCombo) afximpl::NotifyParent(w, CBN_SETFOCUS);
            if (kind == WndKind::ListView) {
                NMHDR h{};
                afximpl::NotifyParent(w, &h, NM_SETFOCUS);
            }
            return 0;
        case WM_KILLFOCUS:
            if (kind == WndKind::Edit) afximpl::NotifyParent(w, EN_KILLFOCUS);
            if (isCombo) afximpl::NotifyParent(w, CBN_KILLFOCUS);
            if (kind == WndKind::ListView) {
                NMHDR h{};
                afximpl::NotifyParent(w, &h, NM_KILLFOCUS);
            }
            return 0;
        case WM_CLOSE:
            // A dialog is not destroyed here: it receives the same command as a click on its
            // Cancel button, so its handler decides whether it closes. Other windows are destroyed
            // at once.
            if (w->kind == WndKind::Dialog) return SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            DestroyWindow();
            return 0;
        case EM_SETSEL:
            w->selStart = static_cast<int>(wParam);
            // A negative end selects up to the end of the text.
            w->selEnd = lParam < 0 ? w->text.GetLength() : static_cast<int>(lParam);
            return 0;
        case EM_GETSEL:
            return MAKELONG(w->selStart, w->selEnd);
        case BM_GETCHECK:
            return w->check;
        // Sets the state without notifying the parent.
        case BM_SETCHECK:
            w->check = static_cast<int>(wParam);
            return 0;
        default:
            break;
    }
    // Everything below is for combo boxes; other kinds answer 0.
    if (!isCombo) return 0;
    const CString text = lParam && message != CB_SETITEMDATA && message != CB_GETLBTEXT
                             ? CString(reinterpret_cast<LPCTSTR>(lParam))
                             : CString();
    // Negative values survive the cast, so -1 still means "append" when inserting, "from the
    // start" when searching and "none" when selecting.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    const int n = static_cast<int>(w->entries.size());
    switch (message) {
        case CB_ADDSTRING: return afximpl::ComboAdd(w, text);
        case CB_INSERTSTRING: return afximpl::ComboInsert(w, index, text);
        case CB_DELETESTRING: return afximpl::ComboDelete(w, index);
        case CB_RESETCONTENT: afximpl::ComboReset(w); return 0;
        case CB_GETCOUNT: return n;
        case CB_GETCURSEL: return w->curSel;
        case CB_SETCURSEL: return afximpl::ComboSetCurSel(w, index);
        case CB_FINDSTRING: return afximpl::ComboFind(w, index, text, false);
        case CB_FINDSTRINGEXACT: return afximpl::ComboFind(w, index, text, true);
        case CB_SELECTSTRING: return afximpl::ComboSelectString(w, index, text);
        case CB_GETLBTEXTLEN:
            return index >= 0 && index < n ? w->entries[static_cast<size_t>(index)].text.GetLength() : CB_ERR;
        // The caller's buffer must hold the text and its terminating null; CB_GETLBTEXTLEN gives
        // the length without the null.
        case CB_GETLBTEXT:
            if (index < 0 || index >= n || !lParam) return CB_ERR;
            std::strcpy(reinterpret_cast<char*>(lParam), w->entries[static_cast<size_t>(index)].text.GetString());
            return w->entries[static_cast<size_t>(index)].text.GetLength();
        case CB_GETITEMDATA:
            return index >= 0 && index < n ? static_cast<LRESULT>(w->entries[static_cast<size_t>(index)].data) : CB_ERR;
        case CB_SETITEMDATA:
            if (index < 0 || index >= n) return CB_ERR;
            w->entries[static_cast<size_t>(index)].data = static_cast<DWORD_PTR>(lParam);
            return 0;
        case CB_SETEDITSEL:
            w->selStart = LOWORD(lParam);
            w->selEnd = static_cast<short>(HIWORD(lParam)) < 0 ? w->text.GetLength() : HIWORD(lParam);
            return TRUE;
        default: return 0;
    }
}

// These base handlers do nothing but run the default handling, so an override that calls its base
// class keeps the control's stock behaviour, and one that does not suppresses it.
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnDestroy() { Default(); }

// Sends the posted messages in order until the queue is empty, including those that handlers post
// meanwhile. A message for a window that has died is dropped.
void AfxPumpMessages() {
    auto& q = postedQueue();
    while (!q.empty()) {
        // Copied and removed before sending, because the handler may post or pump again and must
        // not meet this message a second time.
        PostedMessage m = q.front();
        q.pop_front();
        if (HWND__* w = Live(m.hWnd)) target(w)->SendMessage(m.message, m.wParam, m.lParam);
    }
}

// ---- the Windows window functions ----------------------------------------------------------

namespace {
// For functions that report a dead handle through the last error. Those calling Live directly
// leave the last error as it was.
HWND__* liveOrFail(HWND h) {
    HWND__* w = Live(h);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}
}  // namespace

BOOL IsWindow(HWND h) { return Live(h) ? TRUE : FALSE; }

// A window with an object of its own hears WM_SETTEXT, as a subclassed
// control does; the text itself is stored by the default handling.
BOOL SetWindowText(HWND h, LPCTSTR text) {
    HWND__* w = liveOrFail(h);
    if (!w) return FALSE;
    if (w->wnd) return static_cast<BOOL>(SendMessage(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
    return afximpl::StoreWindowText(w, text);
}

BOOL afximpl::StoreWindowText(HWND__* w, LPCTSTR text) {
    // The text of a drop-down list follows its selection and cannot be set on its own.
    if (w->kind == WndKind::ComboBox && afximpl::ComboKind(w) == static_cast<int>(CBS_DROPDOWNLIST)) {
        SetLastError(ERROR_INVALID_COMBOBOX_MESSAGE);
        return FALSE;
    }
    w->text = text ? text : "";
    if (w->kind == WndKind::Edit) {
        w->selStart = w->selEnd = 0;
        // Comes last because the handler may destroy the control. It is sent even when the new
        // text equals the old one.
        afximpl::NotifyParent(w, EN_CHANGE);
    }
    return TRUE;
}

int GetWindowText(HWND h, LPTSTR buffer, int maxCount) {
    HWND__* w = liveOrFail(h);
    if (!buffer || maxCount <= 0) return 0;
    // The buffer is emptied before the handle's result is looked at, so a dead handle still leaves
    // a valid empty string.
    buffer[0] = '\0';
    if (!w) return 0;
    // One place is kept for the null: "Hello" with maxCount 4 gives "Hel" and returns 3.
    int n = std::min(w->text.GetLength(), maxCount - 1);
    std::memcpy(buffer, w->text.GetString(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

int GetWindowTextLength(HWND h) {
    HWND__* w = liveOrFail(h);
    return w ? w->text.GetLength() : 0;
}

HWND GetFocus() { return Live(g_focus); }

// Returns the window that had the focus. A null handle takes the focus away from all windows; a
// dead one fails and changes nothing.
HWND SetFocus(HWND h) {
    HWND__* w = Live(h);
    HWND old = Live(g_focus);
    if (!w && h) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (old == w) return old;
    // Set before WM_KILLFOCUS goes out, so a handler that asks for the focus already sees the new
    // owner.
    g_focus = w;
    if (old) target(old)->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(w), 0);
    // The handler of WM_KILLFOCUS may have destroyed the new window or moved the focus elsewhere;
    // then WM_SETFOCUS would be wrong and is left out.
    if (w && Live(w) && g_focus == w) target(w)->SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

LRESULT SendMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND__* w = liveOrFail(h);
    if (!w) return 0;
    // Counts nesting so that wrappers retired by an inner message outlive the outer handlers still
    // running on them. The outermost call frees them; their handles are null by then, so their
    // destructors touch no window.
    ++g_dispatchDepth;
    LRESULT r = target(w)->WindowProc(message, wParam, lParam);
    if (--g_dispatchDepth == 0) retiredWrappers().clear();
    return r;
}

BOOL PostMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!liveOrFail(h)) return FALSE;
    postedQueue().push_back(PostedMessage{h, message, wParam, lParam});
    return TRUE;
}

BOOL EnableWindow(HWND h, BOOL enable) {
    HWND__* w = liveOrFail(h);
    if (!w) return FALSE;
    const bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    // The result is the former state, TRUE if the window was disabled, and not a sign of success.
    // An unchanged state ends here without WM_ENABLE: disabling a disabled window returns TRUE and
    // sends nothing.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    // A disabled window cannot keep the focus. A top-level window has no parent, so the focus then
    // goes to no window.
    if (!enable && Live(g_focus) == w) SetFocus(w->parent);
    target(w)->SendMessage(WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND h) {
    HWND__* w = Live(h);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND h, int cmdShow) {
    HWND__* w = liveOrFail(h);
    if (!w) return FALSE;
    // The window's own bit, returned at the end as the former state; hidden ancestors do not count
    // here, as they do in IsWindowVisible.
    const bool was = (w->style & WS_VISIBLE) != 0;
    if (cmdShow == SW_HIDE)
        w->style &= ~WS_VISIBLE;
    else
        w->style |= WS_VISIBLE;
    if (was != ((w->style & WS_VISIBLE) != 0))
        target(w)->SendMessage(WM_SHOWWINDOW, cmdShow == SW_HIDE ? FALSE : TRUE, 0);
    // A hidden window cannot keep the focus: it goes to the window's parent,
    // and the control that had it is told it lost it.
    if (was && cmdShow == SW_HIDE && Live(w)) {
        // Climbs from the focused window, so the focus also leaves when it sits on a descendant of
        // the hidden one.
        for (HWND__* f = Live(g_focus); f; f = Live(f->parent)) {
            if (f != w) continue;
            ::SetFocus(Live(w->parent));
            // The focus handlers may have destroyed f, so the walk must not go on.
            break;
        }
    }
    return was ? TRUE : FALSE;
}

// A child is visible when it and all its ancestors up to the first non-child window are; a hidden
// tab page thus hides its controls, whose own bits stay set.
BOOL IsWindowVisible(HWND h) {
    for (HWND__* w = Live(h); w; w = Live(w->parent)) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!(w->style & WS_CHILD)) return TRUE;
    }
    return Live(h) ? TRUE : FALSE;
}

HWND GetParent(HWND h) {
    HWND__* w = Live(h);
    if (!w) return nullptr;
    // A top-level window answers with its owner, which may be a handle of the host and not a live
    // window here.
    return w->parent ? w->parent : w->owner;
}

HWND GetDlgItem(HWND dialog, int id) {
    HWND__* d = Live(dialog);
    if (!d) return nullptr;
    // Looks at direct children only, and the earliest created wins among equal ids. Ids are
    // compared as signed 16-bit values, so -1 finds a control stored with 65535.
    for (HWND c : d->children)
        if (static_cast<int>(static_cast<short>(c->id)) == static_cast<int>(static_cast<short>(id))) return c;
    return nullptr;
}

int GetDlgCtrlID(HWND h) {
    HWND__* w = Live(h);
    return w ? static_cast<int>(w->id) : 0;
}

LONG GetWindowLong(HWND h, int index) {
    HWND__* w = liveOrFail(h);
    if (!w) return 0;
    if (index == GWL_STYLE) return static_cast<LONG>(w->style);
    if (index == GWL_EXSTYLE) return static_cast<LONG>(w->exStyle);
    if (index == GWL_ID) return static_cast<LONG>(w->id);
    return 0;
}

BOOL GetWindowRect(HWND h, LPRECT r) {
    HWND__* w = Live(h);
    if (!w) {
        // A window of the host's: the whole screen.
        *r = RECT{0, 0, 1920, 1080};
        return h ? TRUE : FALSE;
    }
    // The record's rect is relative to the parent, so the parent's origin is added, not the
    // window's own, which would count its offset twice.
    CPoint origin = afximpl::ClientOrigin(w->parent);
    CRect rc = w->rect;
    rc.OffsetRect(origin);
    *r = rc;
    return TRUE;
}

// Has the window's full size, moved to (0, 0), since windows here have no border or caption area.
BOOL GetClientRect(HWND h, LPRECT r) {
    HWND__* w = Live(h);
    if (!w) {
        *r = RECT{0, 0, 1920, 1080};
        return h ? TRUE : FALSE;
    }
    *r = RECT{0, 0, w->rect.Width(), w->rect.Height()};
    return TRUE;
}

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL) {
    HWND__* w = liveOrFail(h);
    if (!w) return FALSE;
    w->rect = CRect(x, y, x + width, y + height);
    // Sent even when the window was only moved and its size is the same.
    target(w)->SendMessage(WM_SIZE, 0, MAKELPARAM(width, height));
    return TRUE;
}

// Subtracts the window's origin, the reverse of ClientToScreen: with the origin at (110, 70),
// screen point (115, 80) becomes (5, 10). A dead handle leaves the point unchanged.
BOOL ScreenToClient(HWND h, LPPOINT p) {
    if (!Live(h)) return FALSE;
    CPoint o = afximpl::ClientOrigin(h);
    p->x -= o.x;
    p->y -= o.y;
    return TRUE;
}

BOOL ClientToScreen(HWND h, LPPOINT p) {
    if (!Live(h)) return FALSE;
    CPoint o = afximpl::ClientOrigin(h);
    p->x += o.x;
    p->y += o.y;
    return TRUE;
}

BOOL DestroyWindow(HWND h) {
    if (!liveOrFail(h)) return FALSE;
    destroyRecord(h);
    return TRUE;
}

// Nothing is repainted; the answer only tells whether the window exists.
BOOL InvalidateRect(HWND h, LPCRECT, BOOL) { return Live(h) ? TRUE : FALSE; }
