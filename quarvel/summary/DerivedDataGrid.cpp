/*
 * Extends the library grid with row reordering from a right-click menu and with protected columns
 * whose selected cell ignores left clicks. A right click stores the row in m_nMenuRow and shows
 * the menu; the chosen command returns through OnCommand, and MoveMenuRow carries it out by
 * swapping cell values between neighbouring rows. Row objects stay where they are, so anything
 * attached to a row rather than to its cell values does not travel with it.
 */
#include "quarvel/summary/DerivedDataGrid.h"

#include "mfc/CMenu.h"

BEGIN_MESSAGE_MAP(CDerivedDataGrid, CBCGPGridCtrl)
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CDerivedDataGrid::CDerivedDataGrid(int menuMode) : m_nMenuMode(menuMode) {}

CDerivedDataGrid::~CDerivedDataGrid() = default;

void CDerivedDataGrid::SetColumnProtected(int column, bool isProtected)
{
    if (column < 0)
        return;
    // The array grows on demand: protecting column 3 first creates four entries, three of them 0.
    // Columns past its end count as unprotected.
    while (m_arrProtected.GetSize() <= column)
        m_arrProtected.Add(0);
    m_arrProtected.SetAt(column, isProtected ? 1 : 0);
}

bool CDerivedDataGrid::IsColumnProtected(int column) const
{
    return column >= 0 && column < m_arrProtected.GetSize() && m_arrProtected.GetAt(column) == 1;
}

bool CDerivedDataGrid::SwapRowValues(int a, int b, bool select)
{
    // MoveMenuRow passes neighbours without checking them, so the step from row 0 to row -1 is
    // refused here.
    if (a < 0 || b < 0)
        return false;
    CBCGPGridRow* rowA = GetRow(a);
    CBCGPGridRow* rowB = GetRow(b);
    if (!rowA || !rowB)
        return false;
    bool complete = true;
    // Column 0 is left out and keeps its content in place when rows trade values.
    for (int c = 1; c < GetColumnCount(); ++c) {
        CBCGPGridItem* itemA = rowA->GetItem(c);
        CBCGPGridItem* itemB = rowB->GetItem(c);
        if (!itemA || !itemB) {
            // A missing cell does not stop the loop. The other columns still swap, and false then
            // means only that the exchange was incomplete.
            complete = false;
            continue;
        }
        const _variant_t value = itemA->GetValue();
        itemA->SetValue(itemB->GetValue(), FALSE);
        itemB->SetValue(value, FALSE);
    }
    if (!complete)
        return false;
    if (select) {
        if (CBCGPGridItem* selected = GetCurSelItem()) {
            // Keeps the selected column, so the selection follows the values into row b.
            const int column = selected->GetGridItemID().m_nColumn;
            SetCurSel(CBCGPGridItemID(b, column));
        } else {
            SetCurSel(rowB);
        }
        EnsureVisible(rowB);
    }
    return true;
}

void CDerivedDataGrid::MoveMenuRow(UINT command)
{
    int r = m_nMenuRow;
    const int n = GetRowCount();
    switch (command) {
    case ID_GRID_MOVEUP:
        SwapRowValues(r, r - 1, true);
        break;
    case ID_GRID_MOVEDOWN:
        SwapRowValues(r, r + 1, true);
        break;
    case ID_GRID_MOVEFIRST:
        // The row's values bubble up through the rows above it.
        do {
            // From row 3 the swaps are 3-2, 2-1 and 1-0, and only the last one moves the
            // selection.
            SwapRowValues(r, r - 1, r <= 1);
            --r;
        } while (r > 0);
        // When the row was already first, r ends at -1 and the stored row is kept.
        if (r >= 0)
            m_nMenuRow = r;
        break;
    case ID_GRID_MOVELAST:
        do {
            // With five rows and r = 1 the swaps are 1-2, 2-3 and 3-4; the selection moves only at
            // r = 3, which is n - 2.
            SwapRowValues(r, r + 1, r >= n - 2);
            ++r;
        } while (r < n - 1);
        if (r <= n - 1)
            m_nMenuRow = r;
        break;
    default:
        break;
    }
}

BOOL CDerivedDataGrid::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Relies on the four command ids being consecutive, with MOVEUP lowest and MOVELAST highest.
    // The greying loop in OnRButtonDown needs the same.
    if (id >= ID_GRID_MOVEUP && id <= ID_GRID_MOVELAST) {
        MoveMenuRow(id);
        Invalidate();
        return TRUE;
    }
    return CBCGPGridCtrl::OnCommand(wParam, lParam);
}

BOOL CDerivedDataGrid::EditItem(CBCGPGridRow* row, LPPOINT lptClick)
{
    // An edit already open has to end first; if it cannot, no new one starts.
    if (!EndEditItem(TRUE))
        return FALSE;
    if (!row || !row->OnEdit(lptClick))
        return FALSE;
    row->Redraw();
    return TRUE;
}

bool CDerivedDataGrid::SwallowsClick(CPoint point)
{
    CBCGPGridItemID id;
    CBCGPGridItem* item = nullptr;
    HitTest(point, id, item);
    if (!item || !IsColumnProtected(id.m_nColumn))
        return false;
    // Only a click on the cell already selected is swallowed. The first click on a protected cell
    // still reaches the base class.
    CBCGPGridItem* selected = GetCurSelItem();
    return selected && selected == item;
}

void CDerivedDataGrid::OnLButtonDown(UINT flags, CPoint point)
{
    if (!SwallowsClick(point))
        CBCGPGridCtrl::OnLButtonDown(flags, point);
}

void CDerivedDataGrid::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (!SwallowsClick(point))
        CBCGPGridCtrl::OnLButtonDblClk(flags, point);
}

void CDerivedDataGrid::OnRButtonDown(UINT, CPoint point)
{
    if (m_nMenuMode == 0)
        return;
    CBCGPGridItemID id;
    CBCGPGridItem* item = nullptr;
    CBCGPGridRow::ClickArea area = CBCGPGridRow::ClickNothing;
    HitTest(point, id, item, &area);
    m_nMenuRow = id.m_nRow;

    CPoint screen = point;
    ClientToScreen(&screen);
    bool allDisabled = false;
    const bool offered = (item && id.m_nColumn == 0) || area == CBCGPGridRow::ClickName;
    if (!offered) {
        // The scroll offset turns the window coordinate into a position within the grid's content.
        // Clicks near the first column get the menu with all commands greyed, those further right
        // an empty one.
        if (point.x + GetScrollPos(SB_HORZ) < GetColumnWidth(0) + 15) {
            allDisabled = true;
        } else {
            CMenu empty;
            empty.CreatePopupMenu();
            empty.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
            return;
        }
    }

    SetCurSel(CBCGPGridItemID(m_nMenuRow, -1));

    CMenu menu;
    // The named menu is tried first and the numeric id is the fallback; if both fail, no menu
    // appears.
    if (!menu.LoadMenu("GRID_POPUP") && !menu.LoadMenu(MAKEINTRESOURCE(IDR_GRID_POPUP)))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    const UINT off = MF_BYCOMMAND | MF_GRAYED;
    if (allDisabled) {
        for (UINT command = ID_GRID_MOVEUP; command <= ID_GRID_MOVELAST; ++command)
            popup->EnableMenuItem(command, off);
    } else {
        // In a grid with a single row both tests hold, so all four commands are greyed.
        if (m_nMenuRow == 0) {
            popup->EnableMenuItem(ID_GRID_MOVEUP, off);
            popup->EnableMenuItem(ID_GRID_MOVEFIRST, off);
        }
        if (m_nMenuRow >= GetRowCount() - 1) {
            popup->EnableMenuItem(ID_GRID_MOVEDOWN, off);
            popup->EnableMenuItem(ID_GRID_MOVELAST, off);
        }
    }
    Invalidate();
    // This window is the menu's owner, so the choice arrives as a command message in OnCommand,
    // which uses the row stored above.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}
