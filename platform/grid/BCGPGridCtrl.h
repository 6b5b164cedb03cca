#pragma once
// The grid control: columns with names and widths, rows of cells holding
// variant values, one selected row and optionally a selected cell, and
// in-place editing through an edit box (control identifier 1) laid over
// the cell. Geometry: an optional header strip at the top, rows of equal
// height below it, columns side by side from x = 0 minus the horizontal
// scroll position.
//
// Mouse: a left click selects the cell under it; a click on the selected cell
// (or any click when editing on first click is on) starts editing it; a
// double click starts editing. Keys: F2 or Enter starts editing the selected
// cell, Enter ends an edit keeping the text, Escape drops it. The in-place
// edit losing the focus ends the edit keeping the text.
//
// Script lines on dialogs holding grids (a grid is "#N", the N-th grid of the
// dialog from 1, or its identifier):
//   ~cell GRID ROW COL TEXT   click the cell (twice), or press F2, type TEXT, Enter
//   ~rclick GRID ROW COL      right click at the cell's centre (rows and columns
//                             past the last give points below or right of them)
#include <memory>
#include <string>
#include <vector>

#include "grid/Variant.h"
#include "mfc/afx.h"

#define BCGP_GRID_HEADER_MOVE_ITEMS 0x0001u
#define BCGP_GRID_HEADER_SORT 0x0002u
#define HDF_LEFT 0
#define HDF_RIGHT 1
#define HDF_CENTER 2

class CBCGPGridCtrl;
class CBCGPGridRow;

class CBCGPGridItemID {
public:
    CBCGPGridItemID() = default;
    CBCGPGridItemID(int row, int column = -1) : m_nRow(row), m_nColumn(column) {}
    int m_nRow = -1;
    int m_nColumn = -1;
    bool IsNull() const { return m_nRow < 0 && m_nColumn < 0; }
    bool IsRow() const { return m_nRow >= 0 && m_nColumn < 0; }
    bool IsColumn() const { return m_nRow < 0 && m_nColumn >= 0; }
    void SetNull() { m_nRow = m_nColumn = -1; }
    bool operator==(const CBCGPGridItemID& o) const { return m_nRow == o.m_nRow && m_nColumn == o.m_nColumn; }
    bool operator!=(const CBCGPGridItemID& o) const { return !(*this == o); }
};

class CBCGPGridItem : public CObject {
public:
    explicit CBCGPGridItem(const _variant_t& value = _variant_t()) : m_varValue(value) {}
    const _variant_t& GetValue() const { return m_varValue; }
    virtual void SetValue(const _variant_t& value, BOOL redraw = TRUE) { m_varValue = value; }
    CString GetLabel() const { return m_varValue.ToString(); }
    CBCGPGridItemID GetGridItemID() const;
    CBCGPGridRow* GetParentRow() const { return m_pGridRow; }
    int GetColumnId() const;
    void AllowEdit(BOOL allow = TRUE) { m_bAllowEdit = allow; }
    BOOL IsAllowEdit() const { return m_bAllowEdit; }
    void Redraw() {}

private:
    friend class CBCGPGridRow;
    friend class CBCGPGridCtrl;
    _variant_t m_varValue;
    CBCGPGridRow* m_pGridRow = nullptr;
    BOOL m_bAllowEdit = TRUE;
};

class CBCGPGridRow : public CObject {
public:
    // Click areas of a hit test.
    enum ClickArea { ClickNothing = -1, ClickExpandBox = 0, ClickName = 1, ClickValue = 2 };

    explicit CBCGPGridRow(int columns = 0);
    ~CBCGPGridRow() override;
    CBCGPGridRow(const CBCGPGridRow&) = delete;
    CBCGPGridRow& operator=(const CBCGPGridRow&) = delete;

    // The cell of a column, nullptr when the row has none there.
    CBCGPGridItem* GetItem(int column) const;
    int GetItemCount() const { return static_cast<int>(m_arrRowItems.size()); }
    // Takes ownership of item and puts it at the end.
    void AddItem(CBCGPGridItem* item);
    void ReplaceItem(int column, CBCGPGridItem* item);
    int GetRowId() const;
    CBCGPGridCtrl* GetOwnerList() const { return m_pWndList; }
    void Redraw() {}
    BOOL IsGroup() const { return FALSE; }
    // Starts editing the cell under lptClick (the selected cell's column when
    // null): the in-place edit appears over it with its text. FALSE when no
    // editable cell is there.
    virtual BOOL OnEdit(LPPOINT lptClick);

private:
    friend class CBCGPGridCtrl;
    friend class CBCGPGridItem;
    std::vector<std::unique_ptr<CBCGPGridItem>> m_arrRowItems;
    CBCGPGridCtrl* m_pWndList = nullptr;
};

class CBCGPGridCtrl : public CWnd {
    DECLARE_DYNAMIC(CBCGPGridCtrl)
public:
    CBCGPGridCtrl();
    ~CBCGPGridCtrl() override;

    using CWnd::Create;
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Appearance and behaviour.
    void EnableHeader(BOOL enable = TRUE, DWORD flags = BCGP_GRID_HEADER_MOVE_ITEMS | BCGP_GRID_HEADER_SORT);
    BOOL IsHeaderEnabled() const { return m_bHeader; }
    void EnableDragHeaderItems(BOOL enable = TRUE) { m_bDragHeaderItems = enable; }
    void SetSingleSel(BOOL single = TRUE) { m_bSingleSel = single; }
    BOOL IsSingleSel() const { return m_bSingleSel; }
    void SetWholeRowSel(BOOL whole = TRUE) { m_bWholeRowSel = whole; }
    BOOL IsWholeRowSel() const { return m_bWholeRowSel; }
    void SetEditFirstClick(BOOL on = TRUE) { m_bEditFirstClick = on; }
    BOOL IsEditFirstClick() const { return m_bEditFirstClick; }
    void SetReadOnly(BOOL readOnly = TRUE) { m_bReadOnly = readOnly; }
    void SetHeaderAlign(int column, int align);
    int GetHeaderAlign(int column) const;
    void SetColumnAlign(int column, int align);
    int GetColumnAlign(int column) const;
    int GetRowHeight() const { return m_nRowHeight; }
    void SetRowHeight(int height) { m_nRowHeight = height; }
    // The header strip's height, 0 without a header.
    int GetHeaderHeight() const { return m_bHeader ? m_nHeaderHeight : 0; }

    // Columns.
    int InsertColumn(int position, LPCTSTR name, int width, int image = -1, BOOL hideNameWithImage = TRUE);
    BOOL DeleteColumn(int column);
    void DeleteAllColumns();
    int GetColumnCount(BOOL visibleOnly = FALSE) const { return static_cast<int>(m_columns.size()); }
    CString GetColumnName(int column) const;
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);

    // Rows.
    virtual CBCGPGridRow* CreateRow(int columns);
    // A new row with one empty cell per column, at the end.
    CBCGPGridRow* AddRow(BOOL redraw = TRUE);
    // Takes ownership of row; answers its index.
    int AddRow(CBCGPGridRow* row, BOOL redraw = TRUE);
    BOOL RemoveRow(int index, BOOL redraw = TRUE);
    void RemoveAll();
    CBCGPGridRow* GetRow(int index) const;
    int GetRowCount(BOOL includeAutoGroups = FALSE) const { return static_cast<int>(m_rows.size()); }

    // The row under point (client coordinates) or nullptr; id names the row
    // and column hit (-1 where none), item the cell, area where on the row.
    CBCGPGridRow* HitTest(CPoint point, CBCGPGridItemID& id, CBCGPGridItem*& item,
                          CBCGPGridRow::ClickArea* area = nullptr, BOOL itemsOnly = FALSE,
                          BOOL hitGroupRowsOnly = FALSE);
    // The cell rectangle in client coordinates (empty for no such cell).
    CRect GetCellRect(int row, int column) const;

    // Selection: one row, and a cell of it when one was chosen.
    CBCGPGridRow* GetCurSel() const;
    CBCGPGridItem* GetCurSelItem(CBCGPGridRow* row = nullptr) const;
    CBCGPGridItemID GetCurSelItemID() const { return CBCGPGridItemID(m_nCurRow, m_nCurColumn); }
    // An identifier with a column selects that cell; a row identifier the
    // row; a null one clears the selection.
    void SetCurSel(CBCGPGridItemID id, DWORD selMode = 0, BOOL redraw = TRUE);
    void SetCurSel(CBCGPGridRow* row, BOOL redraw = TRUE);
    BOOL EnsureVisible(CBCGPGridRow* row, BOOL expandParents = FALSE);

    // In-place editing.
    virtual BOOL EditItem(CBCGPGridRow* row, LPPOINT lptClick = nullptr);
    // Ends an edit, storing the text in the cell when updateData; TRUE when
    // no edit remains.
    virtual BOOL EndEditItem(BOOL updateData = TRUE);
    BOOL IsEditing() const { return m_pEditItem != nullptr; }
    CBCGPGridItem* GetEditItem() const { return m_pEditItem; }
    CEdit* GetInPlaceEdit() { return m_pEditItem ? &m_wndInPlace : nullptr; }

    void AdjustLayout() {}
    bool DescribeForScript(std::string& kind, std::vector<std::string>& lines) const override;

protected:
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnInPlaceEditKillFocus();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    friend class CBCGPGridRow;
    friend class CBCGPGridItem;
    struct Column {
        CString name;
        int width;
        int headerAlign = HDF_LEFT;
        int align = HDF_LEFT;
    };
    int columnAt(int x) const;
    int indexOf(const CBCGPGridRow* row) const;
    BOOL StartEdit(CBCGPGridRow* row, int column);

    std::vector<Column> m_columns;
    std::vector<std::unique_ptr<CBCGPGridRow>> m_rows;
    int m_nCurRow = -1;
    int m_nCurColumn = -1;
    BOOL m_bHeader = FALSE;
    BOOL m_bDragHeaderItems = TRUE;
    BOOL m_bSingleSel = FALSE;
    BOOL m_bWholeRowSel = FALSE;
    BOOL m_bEditFirstClick = TRUE;
    BOOL m_bReadOnly = FALSE;
    int m_nRowHeight = 20;
    int m_nHeaderHeight = 20;
    CBCGPGridItem* m_pEditItem = nullptr;
    CEdit m_wndInPlace;
};
