/*
 * Implements the edit, combo box, button, static, spin, tab and list wrappers as thin operations
 * on the record behind the window handle. Text, selection, entries and columns live in that record
 * and not in the C++ object, so two objects that reach the same window see the same data. A method
 * asks rec for the record first and gives its failure value when there is none. Changes to combo
 * box strings and selection go through the afximpl helpers, while the tab and list code edits the
 * entries vector itself and has to keep indices in step. Changing a list row's state runs parent
 * handlers in mid-loop, so the record must be fetched again afterwards.
 */
#include "mfc/Controls.h"

#include <cstring>

#include "mfc/WinApi.h"
#include "mfc/impl/Window.h"

using afximpl::Live;

namespace {
// Callers look the record up on entry and test it for null; the pointer must not be kept across a
// call that can run handlers, because they may destroy the window.
HWND__* rec(const CWnd* w) { return Live(w->m_hWnd); }

// Shared by the Create overloads: the class name decides which kind of control results, and
// WS_CHILD is added so that callers need not pass it.
BOOL createControl(CWnd* self, LPCTSTR cls, LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return self->CreateEx(0, cls, text, style | WS_CHILD, rect, parent, id);
}
}  // namespace

// ---- CEdit ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(this, "Edit", "", style, rect, parent, id);
}
// Positions are clamped to the text, and a negative end means the end of the text. With five
// characters, (0, -1) selects 0 to 5 and (2, 9) selects 2 to 5.
void CEdit::SetSel(int start, int end, BOOL) {
    if (HWND__* w = rec(this)) {
        int n = w->text.GetLength();
        w->selStart = start < 0 ? 0 : (start > n ? n : start);
        w->selEnd = (end < 0 || end > n) ? n : end;
    }
}
void CEdit::GetSel(int& start, int& end) const {
    HWND__* w = rec(this);
    start = w ? w->selStart : 0;
    end = w ? w->selEnd : 0;
}
// Replaces the selected range and leaves the caret behind the new text. With "abcdef", selection 2
// to 4 and "XY!", the result is "abXY!ef" and both selection ends become 5.
void CEdit::ReplaceSel(LPCTSTR text, BOOL) {
    HWND__* w = rec(this);
    if (!w) return;
    CString t = w->text;
    int a = w->selStart, b = w->selEnd;
    // SetSel can store a start greater than the end, and Left and Mid need the lower position
    // first.
    if (a > b) std::swap(a, b);
    CString next = t.Left(a) + CString(text) + t.Mid(b);
    ::SetWindowText(w, next);
    // Set after the text, because the old positions refer to the old string. A null text counts as
    // length zero.
    w->selStart = w->selEnd = a + static_cast<int>(std::strlen(text ? text : ""));
}
void CEdit::SetLimitText(UINT max) {
    if (HWND__* w = rec(this)) w->limitText = static_cast<int>(max);
}
// A stored limit of zero or less stands for the default, so LimitText() with no argument makes
// this report 30000.
UINT CEdit::GetLimitText() const {
    HWND__* w = rec(this);
    return w && w->limitText > 0 ? static_cast<UINT>(w->limitText) : 30000u;
}
// ModifyStyle takes the bits to remove first and the bits to add second; one of the two is zero
// here.
BOOL CEdit::SetReadOnly(BOOL readOnly) { return ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0); }

// ---- CComboBox ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(this, "ComboBox", "", style, rect, parent, id);
}
int CComboBox::AddString(LPCTSTR text) {
    HWND__* w = rec(this);
    return w ? afximpl::ComboAdd(w, text) : CB_ERR;
}
int CComboBox::InsertString(int index, LPCTSTR text) {
    HWND__* w = rec(this);
    return w ? afximpl::ComboInsert(w, index, text) : CB_ERR;
}
int CComboBox::DeleteString(UINT index) {
    HWND__* w = rec(this);
    return w ? afximpl::ComboDelete(w, static_cast<int>(index)) : CB_ERR;
}
void CComboBox::ResetContent() {
    if (HWND__* w = rec(this)) afximpl::ComboReset(w);
}
int CComboBox::GetCount() const {
    HWND__* w = rec(this);
    return w ? static_cast<int>(w->entries.size()) : CB_ERR;
}
int CComboBox::GetCurSel() const {
    HWND__* w = rec(this);
    return w ? w->curSel : CB_ERR;
}
int CComboBox::SetCurSel(int index) {
    HWND__* w = rec(this);
    return w ? afximpl::ComboSetCurSel(w, index) : CB_ERR;
}
// The copy has no length argument: the buffer must hold GetLBTextLen(index) + 1 characters. The
// result excludes the terminating null.
int CComboBox::GetLBText(int index, LPTSTR buffer) const {
    HWND__* w = rec(this);
    if (!w || index < 0 || index >= static_cast<int>(w->entries.size()) || !buffer) return CB_ERR;
    const CString& t = w->entries[static_cast<size_t>(index)].text;
    std::strcpy(buffer, t.GetString());
    return t.GetLength();
}
// A bad index empties text, so the caller does not go on with the string of an earlier call; there
// is no other sign of failure.
void CComboBox::GetLBText(int index, CString& text) const {
    HWND__* w = rec(this);
    if (!w || index < 0 || index >= static_cast<int>(w->entries.size()))
        text.Empty();
    else
        text = w->entries[static_cast<size_t>(index)].text;
}
int CComboBox::GetLBTextLen(int index) const {
    HWND__* w = rec(this);
    if (!w || index < 0 || index >= static_cast<int>(w->entries.size())) return CB_ERR;
    return w->entries[static_cast<size_t>(index)].text.GetLength();
}
// The final argument of ComboFind separates the two searches: false accepts an entry that begins
// with text, true needs the whole entry to match.
int CComboBox::FindString(int startAfter, LPCTSTR text) const {
    HWND__* w = rec(this);
    return w ? afximpl::ComboFind(w, startAfter, text, false) : CB_ERR;
}
int CComboBox::FindStringExact(int startAfter, LPCTSTR text) const {
    HWND__* w = rec(this);
    return w ? afximpl::ComboFind(w, startAfter, text, true) : CB_ERR;
}
int CComboBox::SelectString(int startAfter, LPCTSTR text) {
    HWND__* w = rec(this);
    return w ? afximpl::ComboSelectString(w, startAfter, text) : CB_ERR;
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
    HWND__* w = rec(this);
    if (!w || index < 0 || index >= static_cast<int>(w->entries.size())) return CB_ERR;
    w->entries[static_cast<size_t>(index)].data = data;
    return 0;
}
// Failure is CB_ERR widened to DWORD_PTR, which is not zero. GetItemDataPtr passes it on as a
// non-null pointer, so check the index first and do not rely on a null test. An entry whose data
// is -1 looks the same as a failure.
DWORD_PTR CComboBox::GetItemData(int index) const {
    HWND__* w = rec(this);
    if (!w || index < 0 || index >= static_cast<int>(w->entries.size())) return static_cast<DWORD_PTR>(CB_ERR);
    return w->entries[static_cast<size_t>(index)].data;
}
// Refused for a drop-down list, which has no edit field. A negative value means the end of the
// text: (0, -1) selects everything and (-1, -1) puts the caret at the end.
BOOL CComboBox::SetEditSel(int start, int end) {
    HWND__* w = rec(this);
    if (!w || afximpl::ComboKind(w) == static_cast<int>(CBS_DROPDOWNLIST)) return FALSE;
    int n = w->text.GetLength();
    w->selStart = start < 0 ? n : start;
    w->selEnd = end < 0 ? n : end;
    return TRUE;
}

// ---- CButton, CStatic ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(this, "Button", caption, style, rect, parent, id);
}
int CButton::GetCheck() const {
    HWND__* w = rec(this);
    return w ? w->check : BST_UNCHECKED;
}
// Changes this button's record alone. Other radio buttons of the group keep their check, unlike
// DDX_Radio, which rewrites the whole group.
void CButton::SetCheck(int check) {
    if (HWND__* w = rec(this)) w->check = check;
}
UINT CButton::GetButtonStyle() const { return GetStyle() & BS_TYPEMASK; }
// The old type is removed as a whole before the new one is added, because types are numbers and
// not single flags: adding type 2 to type 9 without clearing would give 11. Style bits outside the
// mask are untouched.
void CButton::SetButtonStyle(UINT style, BOOL) { ModifyStyle(BS_TYPEMASK, style & BS_TYPEMASK); }

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(this, "Static", text, style, rect, parent, id);
}

// ---- CSpinButtonCtrl -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(this, "msctls_updown32", "", style, rect, parent, id);
}
void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    if (HWND__* w = rec(this)) {
        w->spinLower = lower;
        w->spinUpper = upper;
    }
}
void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    HWND__* w = rec(this);
    lower = w ? w->spinLower : 0;
    upper = w ? w->spinUpper : 0;
}
// Returns the previous position. Zero is also the answer without a live window, so it does not
// prove that the position was zero.
int CSpinButtonCtrl::SetPos(int pos) {
    HWND__* w = rec(this);
    if (!w) return 0;
    int old = w->spinPos;
    w->spinPos = pos;
    return old;
}
int CSpinButtonCtrl::GetPos() const {
    HWND__* w = rec(this);
    return w ? w->spinPos : 0;
}
// Stores the buddy's window handle, not the CWnd pointer, so the object passed in may be detached
// or replaced later. GetBuddy finds whichever object belongs to the handle at that time.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    HWND__* w = rec(this);
    if (!w) return nullptr;
    // The stored handle can outlive the buddy's window; Live filters that case and FromHandle
    // turns the null into nullptr.
    CWnd* old = CWnd::FromHandle(Live(w->buddy));
    w->buddy = buddy ? buddy->m_hWnd : nullptr;
    return old;
}
CWnd* CSpinButtonCtrl::GetBuddy() const {
    HWND__* w = rec(this);
    return w ? CWnd::FromHandle(Live(w->buddy)) : nullptr;
}

// ---- CTabCtrl ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(this, "SysTabControl32", "", style, rect, parent, id);
}
// An index past the end appends, so the caller should use the returned index: with two tabs,
// inserting at 10 returns 2.
LONG CTabCtrl::InsertItem(int index, LPCTSTR text) {
    HWND__* w = rec(this);
    if (!w || index < 0) return -1;
    if (index > static_cast<int>(w->entries.size())) index = static_cast<int>(w->entries.size());
    HWND__::Entry e;
    e.text = text;
    w->entries.insert(w->entries.begin() + index, e);
    // The selection is an index, so it has to follow its tab. Inserting at 0 while tab 1 is
    // selected moves the selection to 2; the first tab put into an empty control becomes the
    // selected one.
    if (w->curSel < 0)
        w->curSel = 0;
    else if (w->curSel >= index && w->entries.size() > 1)
        ++w->curSel;
    return index;
}
// With tab 3 selected, deleting tab 1 shifts the later tabs down and the selection becomes 2,
// which is still the same tab.
BOOL CTabCtrl::DeleteItem(int index) {
    HWND__* w = rec(this);
    if (!w || index < 0 || index >= static_cast<int>(w->entries.size())) return FALSE;
    w->entries.erase(w->entries.begin() + index);
    // The selected tab stays selected; deleting it leaves no tab selected.
    if (w->curSel == index)
        w->curSel = -1;
    else if (w->curSel > index)
        --w->curSel;
    return TRUE;
}
BOOL CTabCtrl::DeleteAllItems() {
    HWND__* w = rec(this);
    if (!w) return FALSE;
    w->entries.clear();
    w->curSel = -1;
    return TRUE;
}
int CTabCtrl::GetItemCount() const {
    HWND__* w = rec(this);
    return w ? static_cast<int>(w->entries.size()) : 0;
}
int CTabCtrl::GetCurSel() const {
    HWND__* w = rec(this);
    return w ? w->curSel : -1;
}
// Returns the previous selection. A bad index leaves the selection alone and gives -1, which is
// also the answer when no tab was selected before.
int CTabCtrl::SetCurSel(int index) {
    HWND__* w = rec(this);
    if (!w || index < 0 || index >= static_cast<int>(w->entries.size())) return -1;
    int old = w->curSel;
    w->curSel = index;
    return old;
}
CString CTabCtrl::GetItemText(int index) const {
    HWND__* w = rec(this);
    if (!w || index < 0 || index >= static_cast<int>(w->entries.size())) return CString();
    return w->entries[static_cast<size_t>(index)].text;
}
// Converts between the control's rectangle and its page area by moving the top edge: a top of 0
// becomes 20, and with larger set 20 becomes 0. The other three edges stay, and no live window is
// needed.
void CTabCtrl::AdjustRect(BOOL larger, LPRECT r) {
    const int strip = 20;
    if (larger)
        r->top -= strip;
    else
        r->top += strip;
}

// ---- CListCtrl ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return createControl(this, "SysListView32", "", style, rect, parent, id);
}
int CListCtrl::InsertColumn(int index, LPCTSTR heading, int format, int width, int) {
    HWND__* w = rec(this);
    if (!w || index < 0) return -1;
    if (index > static_cast<int>(w->columns.size())) index = static_cast<int>(w->columns.size());
    HWND__::Column c;
    c.heading = heading;
    c.format = format;
    // The default argument of -1, like other negative widths, becomes 60.
    c.width = width < 0 ? 60 : width;
    w->columns.insert(w->columns.begin() + index, c);
    return index;
}
BOOL CListCtrl::DeleteColumn(int index) {
    HWND__* w = rec(this);
    if (!w || index < 0 || index >= static_cast<int>(w->columns.size())) return FALSE;
    w->columns.erase(w->columns.begin() + index);
    return TRUE;
}
int CListCtrl::GetColumnCount() const {
    HWND__* w = rec(this);
    return w ? static_cast<int>(w->columns.size()) : 0;
}
int CListCtrl::GetColumnWidth(int column) const {
    HWND__* w = rec(this);
    if (!w || column < 0 || column >= static_cast<int>(w->columns.size())) return 0;
    return w->columns[static_cast<size_t>(column)].width;
}
BOOL CListCtrl::SetColumnWidth(int column, int width) {
    HWND__* w = rec(this);
    if (!w || column < 0 || column >= static_cast<int>(w->columns.size())) return FALSE;
    w->columns[static_cast<size_t>(column)].width = width;
    return TRUE;
}
CString CListCtrl::GetColumnHeading(int column) const {
    HWND__* w = rec(this);
    if (!w || column < 0 || column >= static_cast<int>(w->columns.size())) return CString();
    return w->columns[static_cast<size_t>(column)].heading;
}
// Replaces the whole set of extended styles and returns the old one. To add a flag, pass it
// combined with GetExtendedStyle().
DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
    HWND__* w = rec(this);
    if (!w) return 0;
    DWORD old = w->listExStyle;
    w->listExStyle = exStyle;
    return old;
}
DWORD CListCtrl::GetExtendedStyle() const {
    HWND__* w = rec(this);
    return w ? w->listExStyle : 0;
}
// Passes just the text flag, so the zeros for state and data are ignored by the mask tests of the
// full overload.
int CListCtrl::InsertItem(int index, LPCTSTR text) { return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0); }
// Returns the row's real index, which later calls such as SetItemText need: inserting at 100 into
// three rows appends and returns 3. Values whose mask bit is missing are ignored. The parent gets
// no LVN_ITEMCHANGED for the initial state.
int CListCtrl::InsertItem(UINT mask, int index, LPCTSTR text, UINT state, UINT stateMask, int, LPARAM lParam) {
    HWND__* w = rec(this);
    if (!w || index < 0) return -1;
    if (index > static_cast<int>(w->entries.size())) index = static_cast<int>(w->entries.size());
    HWND__::Entry e;
    if (mask & LVIF_TEXT) e.text = text;
    if (mask & LVIF_STATE) e.state = state & stateMask;
    if (mask & LVIF_PARAM) e.data = static_cast<DWORD_PTR>(lParam);
    w->entries.insert(w->entries.begin() + index, e);
    return index;
}
// Later rows move up by one, so a loop that deletes several rows should go from the highest index
// down. A POSITION taken earlier encodes an index and no longer matches its row.
BOOL CListCtrl::DeleteItem(int index) {
    HWND__* w = rec(this);
    if (!w || index < 0 || index >= static_cast<int>(w->entries.size())) return FALSE;
    w->entries.erase(w->entries.begin() + index);
    return TRUE;
}
BOOL CListCtrl::DeleteAllItems() {
    HWND__* w = rec(this);
    if (!w) return FALSE;
    w->entries.clear();
    return TRUE;
}
int CListCtrl::GetItemCount() const {
    HWND__* w = rec(this);
    return w ? static_cast<int>(w->entries.size()) : 0;
}
BOOL CListCtrl::SetItemText(int item, int subItem, LPCTSTR text) {
    HWND__* w = rec(this);
    if (!w || item < 0 || item >= static_cast<int>(w->entries.size()) || subItem < 0) return FALSE;
    HWND__::Entry& e = w->entries[static_cast<size_t>(item)];
    if (subItem == 0) {
        e.text = text;
    } else {
        // Column 0 is the entry's own text, so sub-item k is stored at k - 1. Setting sub-item 3
        // on a row without sub-items grows the vector to three and leaves 1 and 2 empty.
        if (static_cast<int>(e.subItems.size()) < subItem) e.subItems.resize(static_cast<size_t>(subItem));
        e.subItems[static_cast<size_t>(subItem - 1)] = text;
    }
    return TRUE;
}
CString CListCtrl::GetItemText(int item, int subItem) const {
    HWND__* w = rec(this);
    if (!w || item < 0 || item >= static_cast<int>(w->entries.size()) || subItem < 0) return CString();
    const HWND__::Entry& e = w->entries[static_cast<size_t>(item)];
    if (subItem == 0) return e.text;
    // Cells that were not set read as empty, as do bad rows; the number of columns plays no part
    // here.
    if (subItem > static_cast<int>(e.subItems.size())) return CString();
    return e.subItems[static_cast<size_t>(subItem - 1)];
}
BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    HWND__* w = rec(this);
    if (!w || item < 0 || item >= static_cast<int>(w->entries.size())) return FALSE;
    w->entries[static_cast<size_t>(item)].data = data;
    return TRUE;
}
// A bad row gives 0, unlike the combo box, which gives CB_ERR. Zero can also be a row's real data.
DWORD_PTR CListCtrl::GetItemData(int item) const {
    HWND__* w = rec(this);
    if (!w || item < 0 || item >= static_cast<int>(w->entries.size())) return 0;
    return w->entries[static_cast<size_t>(item)].data;
}
// Changes the state bits named in mask for one row, or for every row when item is -1. The parent
// is told once for each row that really changes, and its handlers run inside this loop.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    HWND__* w = rec(this);
    if (!w) return FALSE;
    const int n = static_cast<int>(w->entries.size());
    if (item < -1 || item >= n) return FALSE;
    const bool singleSel = (w->style & LVS_SINGLESEL) != 0;
    for (int i = (item < 0 ? 0 : item); i < (item < 0 ? n : item + 1); ++i) {
        // A handler may have deleted rows since n was taken, so the current size is checked before
        // indexing.
        if (static_cast<int>(w->entries.size()) <= i) break;
        if (singleSel && (mask & state & LVIS_SELECTED)) {
            // In a single-selection list the other rows are deselected first. The inner call
            // passes state 0, so it does not enter this branch again.
            for (int j = 0; j < n; ++j)
                if (j != i && (w->entries[static_cast<size_t>(j)].state & LVIS_SELECTED)) SetItemState(j, 0, LVIS_SELECTED);
        }
        HWND__::Entry& e = w->entries[static_cast<size_t>(i)];
        UINT old = e.state;
        // Bits outside the mask survive: old 3, mask 2 and state 0 give 1.
        UINT next = (old & ~mask) | (state & mask);
        if (old == next) continue;
        // Stored before the notification, so a handler that asks for the row's state gets the new
        // one.
        e.state = next;
        NMLISTVIEW nm{};
        nm.iItem = i;
        nm.uNewState = next;
        nm.uOldState = old;
        nm.uChanged = LVIF_STATE;
        nm.lParam = static_cast<LPARAM>(e.data);
        // The handler may insert or delete rows, which can invalidate the reference e; it must not
        // be used below this call.
        afximpl::NotifyParent(w, &nm.hdr, LVN_ITEMCHANGED);
        w = rec(this);  // a handler may have destroyed the list
        if (!w) return FALSE;
    }
    return TRUE;
}
UINT CListCtrl::GetItemState(int item, UINT mask) const {
    HWND__* w = rec(this);
    if (!w || item < 0 || item >= static_cast<int>(w->entries.size())) return 0;
    return w->entries[static_cast<size_t>(item)].state & mask;
}
// Counted from the rows at each call, so there is no separate counter to maintain when rows or
// states change.
UINT CListCtrl::GetSelectedCount() const {
    HWND__* w = rec(this);
    UINT n = 0;
    if (w)
        for (const auto& e : w->entries)
            if (e.state & LVIS_SELECTED) ++n;
    return n;
}
// Searches strictly after start, so -1 begins at row 0. When both flags are given a row needs both
// states; with neither, the next row is returned. The search does not wrap.
int CListCtrl::GetNextItem(int start, int flags) const {
    HWND__* w = rec(this);
    if (!w) return -1;
    const int n = static_cast<int>(w->entries.size());
    for (int i = start + 1; i < n; ++i) {
        UINT s = w->entries[static_cast<size_t>(i)].state;
        if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
        return i;
    }
    return -1;
}
// A position is the selected row's index plus one; null ends the walk.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    int i = GetNextItem(-1, LVNI_SELECTED);
    // The added one keeps row 0 distinct from null.
    return i < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<DWORD_PTR>(i + 1));
}
// Returns the row that pos names and moves pos on to the next selected one. With rows 0 and 3
// selected, pos goes from 1 to 4 to null while 0 and 3 are returned. Pass a non-null pos.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    int i = static_cast<int>(reinterpret_cast<DWORD_PTR>(pos)) - 1;
    int next = GetNextItem(i, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<DWORD_PTR>(next + 1));
    return i;
}
