#pragma once
// The summary grids: the grid control with a row menu that moves rows (body
// grid), columns protected against editing by mouse, and editing that works
// with whole-row selection.
#include "grid/BCGPGridCtrl.h"
#include "mfc/Arrays.h"

// The row menu and its commands.
#define IDR_GRID_POPUP 5300
#define ID_GRID_MOVEUP 5304
#define ID_GRID_MOVEDOWN 5305
#define ID_GRID_MOVEFIRST 5306
#define ID_GRID_MOVELAST 5307

class CDerivedDataGrid : public CBCGPGridCtrl {
public:
    // menuMode 1: the row menu on right clicks; 0: right clicks do nothing.
    explicit CDerivedDataGrid(int menuMode);
    ~CDerivedDataGrid() override;

    void SetColumnProtected(int column, bool isProtected);
    bool IsColumnProtected(int column) const;
    // Exchanges the values of rows a and b in every column but column 0.
    bool SwapRowValues(int a, int b, bool select);
    int GetMenuRow() const { return m_nMenuRow; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL EditItem(CBCGPGridRow* row, LPPOINT lptClick = nullptr) override;

protected:
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // A click on the selected cell of a protected column.
    bool SwallowsClick(CPoint point);
    void MoveMenuRow(UINT command);

    int m_nMenuMode;
    int m_nMenuRow = -1;
    CArray<int, int> m_arrProtected;
};
