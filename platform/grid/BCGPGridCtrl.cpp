/*
 * Keeps a table of cells in memory and edits them in place. The grid owns its rows and each row
 * owns its cells, while back pointers lead from cell to row to grid, so positions are searched for
 * when needed instead of being stored. Mouse and key handlers turn a point or a key into a
 * selection and then into an edit, which puts a single child edit window over the cell. The cell
 * under edit is a plain pointer shared by these paths, so code that destroys that cell must end
 * the edit first; ending with TRUE stores the typed text, with FALSE drops it.
 */
#include "grid/BCGPGridCtrl.h"

#include <cstdio>
#include <cstdlib>

#include "win/Codepage.h"

// ---- values ------------------------------------------------------------------------------------

CString _variant_t::ToString() const {
    CString s;
    // Any nonzero boolean reads as True, including the -1 that COM uses. Fifteen digits print 0.1
    // as 0.1, where seventeen would show 0.10000000000000001. Types not listed give an empty
    // string.
    switch (vt) {
        case VT_BSTR: return m_text;
        case VT_I4:
        case VT_INT: s.Format("%ld", lVal); return s;
        case VT_BOOL: return lVal ? CString("True") : CString("False");
        case VT_R8: s.Format("%.15g", dblVal); return s;
        default: return CString();
    }
}

// ---- items and rows --------------------------------------------------------------------------------

CBCGPGridItemID CBCGPGridItem::GetGridItemID() const {
    // The id is worked out anew on each call, so it follows the cell when rows or columns shift;
    // an id kept by a caller does not.
    if (!m_pGridRow) return CBCGPGridItemID();
    return CBCGPGridItemID(m_pGridRow->GetRowId(), GetColumnId());
}

int CBCGPGridItem::GetColumnId() const {
    if (!m_pGridRow) return -1;
    const auto& items = m_pGridRow->m_arrRowItems;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == this) return static_cast<int>(i);
    return -1;
}

CBCGPGridRow::CBCGPGridRow(int columns) {
    for (int i = 0; i < columns; ++i) AddItem(new CBCGPGridItem);
}

CBCGPGridRow::~CBCGPGridRow() = default;

// Callers rely on null for a column out of range: HitTest and GetCurSelItem may pass -1.
CBCGPGridItem* CBCGPGridRow::GetItem(int column) const {
    if (column < 0 || column >= static_cast<int>(m_arrRowItems.size())) return nullptr;
    return m_arrRowItems[static_cast<size_t>(column)].get();
}

// Takes ownership of the item and puts it after the last cell; its column is simply its place in
// the array.
void CBCGPGridRow::AddItem(CBCGPGridItem* item) {
    if (!item) return;
    item->m_pGridRow = this;
    m_arrRowItems.emplace_back(item);
}

// Takes ownership in every case: an item that cannot be placed is deleted here, so the caller must
// not use it after a failed call.
void CBCGPGridRow::ReplaceItem(int column, CBCGPGridItem* item) {
    if (!item || column < 0 || column >= static_cast<int>(m_arrRowItems.size())) {
        delete item;
        return;
    }
    // The old cell is deleted by the reset below, so an edit on it ends first and its text is
    // dropped.
    if (m_pWndList && m_pWndList->m_pEditItem == m_arrRowItems[static_cast<size_t>(column)].get())
        m_pWndList->EndEditItem(FALSE);
    item->m_pGridRow = this;
    m_arrRowItems[static_cast<size_t>(column)].reset(item);
}

int CBCGPGridRow::GetRowId() const { return m_pWndList ? m_pWndList->indexOf(this) : -1; }

BOOL CBCGPGridRow::OnEdit(LPPOINT lptClick) {
    CBCGPGridCtrl* grid = m_pWndList;
    if (!grid) return FALSE;
    // Without a click, as when editing starts from the keyboard, the selected column is used; with
    // one, the column under the point.
    int column = grid->m_nCurColumn;
    if (lptClick) column = grid->columnAt(lptClick->x);
    return grid->StartEdit(this, column);
}

// ---- the grid ---------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBCGPGridCtrl, CWnd)

BEGIN_MESSAGE_MAP(CBCGPGridCtrl, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_EN_KILLFOCUS(1, &CBCGPGridCtrl::OnInPlaceEditKillFocus)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CBCGPGridCtrl::CBCGPGridCtrl() = default;
CBCGPGridCtrl::~CBCGPGridCtrl() {
    // Cleared first, so that a focus loss while the edit window is destroyed finds no cell to
    // write to.
    m_pEditItem = nullptr;
    m_wndInPlace.DestroyWindow();
}

BOOL CBCGPGridCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, "BCGPGridCtrl", "", style | WS_CHILD, rect, parent, id);
}

void CBCGPGridCtrl::EnableHeader(BOOL enable, DWORD) { m_bHeader = enable; }

// The alignment setters ignore a column out of range, and the getters answer HDF_LEFT for one.
void CBCGPGridCtrl::SetHeaderAlign(int column, int align) {
    if (column >= 0 && column < static_cast<int>(m_columns.size())) m_columns[static_cast<size_t>(column)].headerAlign = align;
}
int CBCGPGridCtrl::GetHeaderAlign(int column) const {
    return column >= 0 && column < static_cast<int>(m_columns.size()) ? m_columns[static_cast<size_t>(column)].headerAlign
                                                                     : HDF_LEFT;
}
void CBCGPGridCtrl::SetColumnAlign(int column, int align) {
    if (column >= 0 && column < static_cast<int>(m_columns.size())) m_columns[static_cast<size_t>(column)].align = align;
}
int CBCGPGridCtrl::GetColumnAlign(int column) const {
    return column >= 0 && column < static_cast<int>(m_columns.size()) ? m_columns[static_cast<size_t>(column)].align
                                                                     : HDF_LEFT;
}

int CBCGPGridCtrl::InsertColumn(int position, LPCTSTR name, int width, int, BOOL) {
    // The edit window is placed only when an edit starts and would not move along with its cell,
    // so the edit is stored and closed first.
    EndEditItem(TRUE);
    const int n = static_cast<int>(m_columns.size());
    // A position out of range means append: with three columns, both -1 and 7 become 3. The
    // position really used is returned.
    if (position < 0 || position > n) position = n;
    m_columns.insert(m_columns.begin() + position, Column{name ? name : "", width < 0 ? 0 : width});
    // Existing rows get an empty cell in the new column.
    for (auto& row : m_rows) {
        auto& items = row->m_arrRowItems;
        // A row can hold fewer cells than there are columns. One that ends before the position
        // stays as it is, since inserting there would go past its end.
        if (position <= static_cast<int>(items.size())) {
            auto* item = new CBCGPGridItem;
            item->m_pGridRow = row.get();
            items.emplace(items.begin() + position, item);
        }
    }
    // Keeps the same cell selected: column 2 becomes 3 when a column is inserted at 1. With no
    // column selected, -1 stays as it is.
    if (m_nCurColumn >= position) ++m_nCurColumn;
    return position;
}

BOOL CBCGPGridCtrl::DeleteColumn(int column) {
    if (column < 0 || column >= static_cast<int>(m_columns.size())) return FALSE;
    // Must come before the erasing below, which may delete the cell being edited.
    EndEditItem(FALSE);
    m_columns.erase(m_columns.begin() + column);
    for (auto& row : m_rows) {
        auto& items = row->m_arrRowItems;
        if (column < static_cast<int>(items.size())) items.erase(items.begin() + column);
    }
    // Deleting the selected column leaves its row selected without a column; deleting column 1
    // while 3 is selected makes it 2.
    if (m_nCurColumn == column)
        m_nCurColumn = -1;
    else if (m_nCurColumn > column)
        --m_nCurColumn;
    return TRUE;
}

// Goes from the last column down, so no remaining cell has to shift. The rows themselves stay.
void CBCGPGridCtrl::DeleteAllColumns() {
    while (!m_columns.empty()) DeleteColumn(static_cast<int>(m_columns.size()) - 1);
}

CString CBCGPGridCtrl::GetColumnName(int column) const {
    if (column < 0 || column >= static_cast<int>(m_columns.size())) return CString();
    return m_columns[static_cast<size_t>(column)].name;
}

int CBCGPGridCtrl::GetColumnWidth(int column) const {
    if (column < 0 || column >= static_cast<int>(m_columns.size())) return 0;
    return m_columns[static_cast<size_t>(column)].width;
}

BOOL CBCGPGridCtrl::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= static_cast<int>(m_columns.size())) return FALSE;
    m_columns[static_cast<size_t>(column)].width = width;
    return TRUE;
}

CBCGPGridRow* CBCGPGridCtrl::CreateRow(int columns) { return new CBCGPGridRow(columns); }

// The new row gets one empty cell for each present column. The grid owns it, and the returned
// pointer is good until the row is removed.
CBCGPGridRow* CBCGPGridCtrl::AddRow(BOOL redraw) {
    CBCGPGridRow* row = CreateRow(GetColumnCount());
    AddRow(row, redraw);
    return row;
}

// Takes ownership and sets the back pointer that row ids and editing depend on. The row's cell
// count is not matched to the columns.
int CBCGPGridCtrl::AddRow(CBCGPGridRow* row, BOOL) {
    if (!row) return -1;
    row->m_pWndList = this;
    m_rows.emplace_back(row);
    return static_cast<int>(m_rows.size()) - 1;
}

BOOL CBCGPGridCtrl::RemoveRow(int index, BOOL) {
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return FALSE;
    // Only an edit inside this row is dropped, and before the erase, which deletes its cells.
    if (m_pEditItem && m_pEditItem->m_pGridRow == m_rows[static_cast<size_t>(index)].get()) EndEditItem(FALSE);
    m_rows.erase(m_rows.begin() + index);
    // The selection follows its row: with row 5 selected, removing row 2 makes it 4, and removing
    // row 5 clears both row and column.
    if (m_nCurRow == index) {
        m_nCurRow = -1;
        m_nCurColumn = -1;
    } else if (m_nCurRow > index) {
        --m_nCurRow;
    }
    return TRUE;
}

void CBCGPGridCtrl::RemoveAll() {
    EndEditItem(FALSE);
    m_rows.clear();
    m_nCurRow = m_nCurColumn = -1;
}

CBCGPGridRow* CBCGPGridCtrl::GetRow(int index) const {
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return nullptr;
    return m_rows[static_cast<size_t>(index)].get();
}

int CBCGPGridCtrl::indexOf(const CBCGPGridRow* row) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].get() == row) return static_cast<int>(i);
    return -1;
}

// The column under client x, counting the horizontal scroll; -1 past the last.
int CBCGPGridCtrl::columnAt(int x) const {
    // Horizontal scroll is in pixels. With widths 50 and 80 and a scroll of 30, the columns span
    // -30 to 20 and 20 to 100, so x = 20 belongs to the second. A column of width 0 is never hit.
    int left = -GetScrollPos(SB_HORZ);
    if (x < left) return -1;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        int right = left + m_columns[i].width;
        if (x < right) return static_cast<int>(i);
        left = right;
    }
    return -1;
}

CBCGPGridRow* CBCGPGridCtrl::HitTest(CPoint point, CBCGPGridItemID& id, CBCGPGridItem*& item,
                                     CBCGPGridRow::ClickArea* area, BOOL, BOOL) {
    id.SetNull();
    item = nullptr;
    if (area) *area = CBCGPGridRow::ClickNothing;
    const int column = columnAt(point.x);
    const int top = GetHeaderHeight();
    // Also keeps a row height of zero out of the division below.
    if (point.y < top || m_nRowHeight <= 0) {
        id.m_nColumn = column;  // the header
        return nullptr;
    }
    // Vertical scroll counts rows, not pixels. With a header of 20, rows of 18 and a scroll of 3,
    // y = 57 gives 37 / 18 = 2, so row 5.
    const int row = (point.y - top) / m_nRowHeight + GetScrollPos(SB_VERT);
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return nullptr;
    CBCGPGridRow* r = m_rows[static_cast<size_t>(row)].get();
    id.m_nRow = row;
    id.m_nColumn = column;
    // Right of the last column the item is null but the row is still returned, which lets a click
    // there select the row alone.
    item = r->GetItem(column);
    if (area && item) *area = CBCGPGridRow::ClickValue;
    return r;
}

CRect CBCGPGridCtrl::GetCellRect(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || column < 0 || column >= static_cast<int>(m_columns.size()))
        return CRect();
    int left = -GetScrollPos(SB_HORZ);
    for (int i = 0; i < column; ++i) left += m_columns[static_cast<size_t>(i)].width;
    // The reverse of HitTest: row 5 with the same header of 20, height of 18 and scroll of 3
    // starts at 56. A cell scrolled out of view gets a rectangle outside the client area, not an
    // empty one.
    int top = GetHeaderHeight() + (row - GetScrollPos(SB_VERT)) * m_nRowHeight;
    return CRect(left, top, left + m_columns[static_cast<size_t>(column)].width, top + m_nRowHeight);
}

CBCGPGridRow* CBCGPGridCtrl::GetCurSel() const { return GetRow(m_nCurRow); }

CBCGPGridItem* CBCGPGridCtrl::GetCurSelItem(CBCGPGridRow* row) const {
    CBCGPGridRow* r = row ? row : GetCurSel();
    // A row other than the selected one has no selected item, so the result is null.
    if (!r || indexOf(r) != m_nCurRow) return nullptr;
    return r->GetItem(m_nCurColumn);
}

void CBCGPGridCtrl::SetCurSel(CBCGPGridItemID id, DWORD, BOOL) {
    if (m_pEditItem) {
        CBCGPGridItemID editing = m_pEditItem->GetGridItemID();
        // Moving to another cell stores the open edit, while selecting the edited cell again
        // leaves it open.
        if (editing != id) EndEditItem(TRUE);
    }
    if (id.m_nRow < 0 || id.m_nRow >= static_cast<int>(m_rows.size())) {
        m_nCurRow = m_nCurColumn = -1;
        return;
    }
    m_nCurRow = id.m_nRow;
    // A bad column does not cancel the selection; the row is selected without a column.
    m_nCurColumn = id.m_nColumn >= 0 && id.m_nColumn < static_cast<int>(m_columns.size()) ? id.m_nColumn : -1;
}

void CBCGPGridCtrl::SetCurSel(CBCGPGridRow* row, BOOL redraw) {
    // A null row, or one not in this grid, has index -1 and so clears the selection.
    SetCurSel(CBCGPGridItemID(row ? indexOf(row) : -1, -1), 0, redraw);
}

BOOL CBCGPGridCtrl::EnsureVisible(CBCGPGridRow* row, BOOL) {
    int index = indexOf(row);
    if (index < 0) return FALSE;
    CRect client;
    GetClientRect(&client);
    // Counts whole rows only: a client height of 200 less a header of 20, with rows of 18, shows
    // 10. To reveal row 12 the first row then becomes 12 - 10 + 1 = 3.
    const int visibleRows = m_nRowHeight > 0 ? (client.Height() - GetHeaderHeight()) / m_nRowHeight : 0;
    int first = GetScrollPos(SB_VERT);
    if (index < first)
        SetScrollPos(SB_VERT, index);
    else if (visibleRows > 0 && index >= first + visibleRows)
        SetScrollPos(SB_VERT, index - visibleRows + 1);
    return TRUE;
}

BOOL CBCGPGridCtrl::StartEdit(CBCGPGridRow* row, int column) {
    if (m_bReadOnly || !row || indexOf(row) < 0) return FALSE;
    CBCGPGridItem* item = row->GetItem(column);
    // A column of -1 ends here too, as it has no item.
    if (!item || !item->IsAllowEdit()) return FALSE;
    if (!m_hWnd) return FALSE;
    m_nCurRow = indexOf(row);
    m_nCurColumn = column;
    CRect r = GetCellRect(m_nCurRow, column);
    m_pEditItem = item;
    // The control id 1 must match the one in the message map, or the focus loss would no longer
    // end the edit. The window is made when an edit needs it and destroyed when the edit ends.
    if (!m_wndInPlace.m_hWnd) m_wndInPlace.Create(WS_VISIBLE | ES_AUTOHSCROLL, r, this, 1);
    m_wndInPlace.MoveWindow(&r);
    m_wndInPlace.SetWindowText(item->GetLabel());
    m_wndInPlace.SetFocus();
    m_wndInPlace.SetSel(0, -1);
    return TRUE;
}

BOOL CBCGPGridCtrl::EditItem(CBCGPGridRow* row, LPPOINT lptClick) {
    // The earlier edit is stored before the row picks the column and starts its own, because there
    // is one edit window and one edited cell for the whole grid.
    if (!EndEditItem(TRUE)) return FALSE;
    if (!row) return FALSE;
    if (!row->OnEdit(lptClick)) return FALSE;
    row->Redraw();
    return TRUE;
}

BOOL CBCGPGridCtrl::EndEditItem(BOOL updateData) {
    if (!m_pEditItem) return TRUE;
    CBCGPGridItem* item = m_pEditItem;
    m_pEditItem = nullptr;  // before the edit window goes, whose focus loss would end it again
    if (updateData && m_wndInPlace.m_hWnd) {
        CString text;
        m_wndInPlace.GetWindowText(text);
        item->SetValue(_variant_t(text));
    }
    if (m_wndInPlace.m_hWnd) {
        // Focus returns to the grid only if the edit window still holds it, so a click into
        // another window is not undone.
        if (::GetFocus() == m_wndInPlace.m_hWnd) SetFocus();
        m_wndInPlace.DestroyWindow();
    }
    return TRUE;
}

void CBCGPGridCtrl::OnLButtonDown(UINT, CPoint point) {
    if (::GetFocus() != m_hWnd) SetFocus();  // ends an edit of another cell through its focus loss
    CBCGPGridItemID id;
    CBCGPGridItem* item = nullptr;
    CBCGPGridRow* row = HitTest(point, id, item);
    if (!row) return;
    if (!item) {
        SetCurSel(CBCGPGridItemID(id.m_nRow, -1));
        return;
    }
    // Taken before the selection changes: the first click on a cell selects it and a second one
    // edits it, unless m_bEditFirstClick is set.
    const bool wasSelected = m_nCurRow == id.m_nRow && m_nCurColumn == id.m_nColumn;
    SetCurSel(id);
    if (wasSelected || m_bEditFirstClick) EditItem(row, &point);
}

void CBCGPGridCtrl::OnLButtonDblClk(UINT, CPoint point) {
    CBCGPGridItemID id;
    CBCGPGridItem* item = nullptr;
    CBCGPGridRow* row = HitTest(point, id, item);
    if (!row || !item) return;
    SetCurSel(id);
    EditItem(row, &point);
}

void CBCGPGridCtrl::OnRButtonDown(UINT, CPoint point) {
    if (::GetFocus() != m_hWnd) SetFocus();
    CBCGPGridItemID id;
    CBCGPGridItem* item = nullptr;
    // Selects without editing; on a row's empty part past the last column it selects the row
    // alone.
    if (HitTest(point, id, item)) SetCurSel(id);
}

void CBCGPGridCtrl::OnKeyDown(UINT ch, UINT, UINT) {
    if (m_pEditItem) {
        if (ch == VK_RETURN) EndEditItem(TRUE);
        if (ch == VK_ESCAPE) EndEditItem(FALSE);
        // Returning here keeps the Enter that ended an edit from starting it again below.
        return;
    }
    if ((ch == VK_F2 || ch == VK_RETURN) && GetCurSel()) EditItem(GetCurSel(), nullptr);
}

void CBCGPGridCtrl::OnInPlaceEditKillFocus() {
    // The pointer is already null when EndEditItem itself takes the window down, so the text is
    // not stored twice, nor after a cancel.
    if (m_pEditItem) EndEditItem(TRUE);
}

void CBCGPGridCtrl::OnDestroy() {
    // An edit still open is dropped, so that destroying the child window does not write to a cell.
    m_pEditItem = nullptr;
    CWnd::OnDestroy();
}

bool CBCGPGridCtrl::DescribeForScript(std::string& kind, std::vector<std::string>& lines) const {
    kind = "grid";
    kind += " sel=" + std::to_string(m_nCurRow) + "," + std::to_string(m_nCurColumn);
    if (m_pEditItem) {
        CBCGPGridItemID e = m_pEditItem->GetGridItemID();
        kind += " editing=" + std::to_string(e.m_nRow) + "," + std::to_string(e.m_nColumn);
    }
    std::string cols = "columns:";
    for (const Column& c : m_columns) cols += " \"" + GbkToUtf8(c.name.str()) + "\"(" + std::to_string(c.width) + ")";
    lines.push_back(cols);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        // The selected row is marked with a star, as in row 2*: followed by its quoted labels.
        // Names and labels are converted from GBK to UTF-8.
        std::string line = "row " + std::to_string(r) + (static_cast<int>(r) == m_nCurRow ? "*" : "") + ":";
        for (const auto& item : m_rows[r]->m_arrRowItems) line += " \"" + GbkToUtf8(item->GetLabel().str()) + "\"";
        lines.push_back(line);
    }
    return true;
}
