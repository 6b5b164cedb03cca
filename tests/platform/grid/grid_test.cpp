/*
 * Drives a grid control by direct calls, window messages and scripted dialogs, then checks its
 * cells, selection and in-place edit. The fixture installs a scripted user interface and a parent
 * window, on which the message tests build a grid with known column edges. Mouse positions in the
 * tests are worked out from those edges and the 20-pixel rows. A derived grid adds a protected
 * column and a row menu, and a dialog puts it beside a plain grid. For that dialog, script lines
 * must be queued and the template registered before DoModal runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "../../support/ScriptIo.h"
#include "grid/BCGPGridCtrl.h"

namespace {

using qvtest::ScriptIo;

// Cell text is held as GBK, so it is converted before it is compared with the UTF-8 literals of
// the tests.
std::string utf8(const CString& s) { return GbkToUtf8(s.str()); }

std::string value(CBCGPGridCtrl& grid, int row, int col) {
    CBCGPGridRow* r = grid.GetRow(row);
    CBCGPGridItem* item = r ? r->GetItem(col) : nullptr;
    return item ? utf8(item->GetValue().ToString()) : std::string("<none>");
}

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = win::SetUserIo(&io);
        ASSERT_TRUE(parent.CreateEx(0, "#32770", "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
    }
    // The earlier interface goes back in before io, a member of the fixture, is destroyed.
    void TearDown() override { win::SetUserIo(previous_); }

    // Columns 80, 60 and 100 pixels wide, header on, rows 20 high.
    void fill(CBCGPGridCtrl& grid, int rows) {
        ASSERT_TRUE(grid.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(0, 0, 300, 200), &parent, static_cast<UINT>(-1)));
        grid.EnableHeader(TRUE, 1);
        grid.SetWholeRowSel(TRUE);
        grid.SetSingleSel(TRUE);
        grid.SetEditFirstClick(FALSE);
        // Each insert at index 0 pushes the earlier columns to the right, so the order ends as a,
        // b, c with right edges at x 80, 140 and 240.
        grid.InsertColumn(0, "c", 100);
        grid.InsertColumn(0, "b", 60);
        grid.InsertColumn(0, "a", 80);
        for (int r = 0; r < rows; ++r) {
            CBCGPGridRow* row = grid.AddRow();
            // The text names the cell's original position, such as "r1c2", which lets a test tell
            // where a row came from after others are removed.
            for (int c = 0; c < 3; ++c)
                row->GetItem(c)->SetValue(_variant_t(("r" + std::to_string(r) + "c" + std::to_string(c)).c_str()));
        }
    }
    // The coordinates are client pixels. SendMessage returns only after the handler has run, so
    // callers can check the result on the next line.
    void click(CBCGPGridCtrl& grid, int x, int y, UINT message = WM_LBUTTONDOWN) {
        grid.SendMessage(message, MK_LBUTTON, MAKELPARAM(x, y));
    }

    ScriptIo io;
    CWnd parent;

private:
    win::UserIo* previous_ = nullptr;
};

TEST_F(GridTest, ColumnsInsertedAtTheFrontShowInReverse) {
    CBCGPGridCtrl grid;
    fill(grid, 0);
    std::vector<std::string> names;
    for (int i = 0; i < grid.GetColumnCount(); ++i) names.push_back(utf8(grid.GetColumnName(i)));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(grid.GetColumnWidth(0), 80);
    EXPECT_EQ(grid.GetColumnWidth(2), 100);
    // Index 3 is one past the last column and must give width 0.
    EXPECT_EQ(grid.GetColumnWidth(3), 0);
}

// The header takes y 0 to 19, so a row is (y - 20) / 20: y 39 is still row 0 and y 40 is row 1.
// The column is found from x plus the scroll position: with scroll 30, x 50 becomes 80 and falls
// in column 1, while x 49 becomes 79 and stays in column 0.
TEST_F(GridTest, HitTestsFromColumnWidthsRowHeightHeaderAndScroll) {
    CBCGPGridCtrl grid;
    fill(grid, 3);
    struct Case {
        const char* what;
        int scroll;
        int x, y;
        bool row;
        int rowIndex, column;
        bool item;
        CBCGPGridRow::ClickArea area;
    };
    const std::vector<Case> cases = {
        {"first cell", 0, 5, 25, true, 0, 0, true, CBCGPGridRow::ClickValue},
        {"last pixel of column 0", 0, 79, 39, true, 0, 0, true, CBCGPGridRow::ClickValue},
        {"column 1 of row 1", 0, 80, 40, true, 1, 1, true, CBCGPGridRow::ClickValue},
        {"column 2 of row 2", 0, 239, 79, true, 2, 2, true, CBCGPGridRow::ClickValue},
        {"right of the last column", 0, 240, 30, true, 0, -1, false, CBCGPGridRow::ClickNothing},
        {"below the last row", 0, 10, 80, false, -1, -1, false, CBCGPGridRow::ClickNothing},
        {"header", 0, 100, 10, false, -1, 1, false, CBCGPGridRow::ClickNothing},
        {"scrolled: column 1 under x 50", 30, 50, 25, true, 0, 1, true, CBCGPGridRow::ClickValue},
        {"scrolled: column 0 under x 49", 30, 49, 25, true, 0, 0, true, CBCGPGridRow::ClickValue},
    };
    for (const Case& c : cases) {
        // The cases share one grid, so the scroll position is set each time or the previous case's
        // value would carry over.
        grid.SetScrollPos(SB_HORZ, c.scroll);
        CBCGPGridItemID id;
        CBCGPGridItem* item = nullptr;
        // No case expects ClickName, so a HitTest that leaves the area unset fails the check
        // below.
        CBCGPGridRow::ClickArea area = CBCGPGridRow::ClickName;
        CBCGPGridRow* row = grid.HitTest(CPoint(c.x, c.y), id, item, &area);
        EXPECT_EQ(row != nullptr, c.row) << c.what;
        if (row) {
            EXPECT_EQ(row, grid.GetRow(c.rowIndex)) << c.what;
        }
        // The indexes are checked on misses too: the header gives row -1 with a real column, and
        // the space right of the columns gives a real row with column -1.
        EXPECT_EQ(id.m_nRow, c.rowIndex) << c.what;
        EXPECT_EQ(id.m_nColumn, c.column) << c.what;
        EXPECT_EQ(item != nullptr, c.item) << c.what;
        if (item) {
            EXPECT_EQ(item->GetGridItemID(), CBCGPGridItemID(c.rowIndex, c.column)) << c.what;
        }
        EXPECT_EQ(area, c.area) << c.what;
    }
    grid.EnableHeader(FALSE);
    CBCGPGridItemID id;
    CBCGPGridItem* item = nullptr;
    // The last case left the scroll at 30.
    grid.SetScrollPos(SB_HORZ, 0);
    EXPECT_EQ(grid.HitTest(CPoint(5, 5), id, item), grid.GetRow(0)) << "no header: rows start at the top";
}

TEST_F(GridTest, WithoutEditOnFirstClickTheSecondClickEdits) {
    CBCGPGridCtrl grid;
    fill(grid, 2);
    // x 100 lies in column 1 (80 to 139) and y 25 in row 0 (20 to 39). The first click only
    // selects that cell.
    click(grid, 100, 25);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetCurSel(), grid.GetRow(0));
    ASSERT_NE(grid.GetCurSelItem(), nullptr);
    EXPECT_EQ(grid.GetCurSelItem()->GetGridItemID(), CBCGPGridItemID(0, 1));
    click(grid, 100, 25);
    ASSERT_TRUE(grid.IsEditing());
    CEdit* edit = grid.GetInPlaceEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetDlgCtrlID(), 1);
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(utf8(text), "r0c1");
    CRect r;
    edit->GetWindowRect(&r);
    // GetWindowRect reports screen coordinates, while the expected cell rectangle is in the grid's
    // client area.
    grid.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(80, 20, 140, 40)) << "laid over the cell";

    edit->SetWindowText(GBK("新值"));
    click(grid, 10, 45);  // another cell: the edit loses the focus and keeps its text
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(value(grid, 0, 1), "新值");
    // The click that ended the edit also moved the selection: y 45 gives (45 - 20) / 20 = row 1,
    // and x 10 is column 0.
    EXPECT_EQ(grid.GetCurSelItem()->GetGridItemID(), CBCGPGridItemID(1, 0));
}

TEST_F(GridTest, EditOnFirstClickKeysAndDroppedEdits) {
    CBCGPGridCtrl grid;
    fill(grid, 2);
    grid.SetEditFirstClick(TRUE);
    click(grid, 10, 25);
    ASSERT_TRUE(grid.IsEditing());
    grid.GetInPlaceEdit()->SetWindowText("dropped");
    // Keys go to the grid window, not to the edit. Escape must leave the cell selected, because F2
    // reopens the edit below without another click.
    grid.SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(value(grid, 0, 0), "r0c0");
    grid.SendMessage(WM_KEYDOWN, VK_F2, 1);
    ASSERT_TRUE(grid.IsEditing());
    grid.GetInPlaceEdit()->SetWindowText("kept");
    grid.SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(value(grid, 0, 0), "kept");
    click(grid, 10, 45, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_TRUE(grid.EndEditItem(TRUE));
    EXPECT_TRUE(grid.EndEditItem(TRUE)) << "nothing left to end";
}

TEST_F(GridTest, SelectionByRowAndByCell) {
    CBCGPGridCtrl grid;
    fill(grid, 3);
    grid.SetCurSel(CBCGPGridItemID(2, 1));
    EXPECT_EQ(grid.GetCurSel(), grid.GetRow(2));
    EXPECT_EQ(grid.GetCurSelItem(), grid.GetRow(2)->GetItem(1));
    // Selecting by row drops the current cell, whereas selecting by item ID above set both row and
    // cell.
    grid.SetCurSel(grid.GetRow(1));
    EXPECT_EQ(grid.GetCurSel(), grid.GetRow(1));
    EXPECT_EQ(grid.GetCurSelItem(), nullptr) << "a row without a cell";
    // The cast selects the row overload of SetCurSel.
    grid.SetCurSel(static_cast<CBCGPGridRow*>(nullptr));
    EXPECT_EQ(grid.GetCurSel(), nullptr);
    EXPECT_TRUE(grid.RemoveRow(0));
    EXPECT_EQ(grid.GetRowCount(), 2);
    // The remaining rows are renumbered: the former row 1 now has ID 0 but still holds "r1c0".
    EXPECT_EQ(grid.GetRow(0)->GetRowId(), 0);
    EXPECT_EQ(value(grid, 0, 0), "r1c0");
}

// A derived grid in the way the system's grids are: clicks on the selected
// cell of a protected column are swallowed; a right click opens a menu.
class CProtectedGrid : public CBCGPGridCtrl {
public:
    int protectedColumn = 0;
    // Menu commands that reached OnCommand, in order of arrival.
    std::vector<UINT> commands;

protected:
    afx_msg void OnLButtonDown(UINT flags, CPoint point) {
        CBCGPGridItemID id;
        CBCGPGridItem* item = nullptr;
        HitTest(point, id, item);
        // The selection is compared before the base class can change it. A first click therefore
        // passes through and selects the cell, and only a repeat click is dropped; F2 and other
        // messages do not come this way.
        if (item && id.m_nColumn == protectedColumn && GetCurSelItem() == item) return;
        CBCGPGridCtrl::OnLButtonDown(flags, point);
    }
    afx_msg void OnRButtonDown(UINT, CPoint point) {
        CBCGPGridItemID id;
        CBCGPGridItem* item = nullptr;
        HitTest(point, id, item);
        SetCurSel(id);
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 5304, "up");
        menu.AppendMenu(MF_STRING, 5305, "down");
        // The top row cannot use 5304, so that item is greyed each time the menu is built for row
        // 0.
        if (id.m_nRow == 0) menu.EnableMenuItem(5304, MF_BYCOMMAND | MF_GRAYED);
        // TrackPopupMenu expects screen coordinates, but the mouse message delivers client ones.
        ClientToScreen(&point);
        // The grid itself is the menu's owner, so the chosen command arrives in its own OnCommand.
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
    }
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        if (LOWORD(w) == 5304 || LOWORD(w) == 5305) {
            commands.push_back(LOWORD(w));
            return TRUE;
        }
        return CBCGPGridCtrl::OnCommand(w, l);
    }
    DECLARE_MESSAGE_MAP()
};

// The mouse handlers are not virtual overrides; without these entries the messages would go
// straight to the base class.
BEGIN_MESSAGE_MAP(CProtectedGrid, CBCGPGridCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

TEST_F(GridTest, ADerivedGridKeepsItsProtectedColumnFromClicks) {
    CProtectedGrid grid;
    fill(grid, 2);
    click(grid, 10, 25);
    // The first click selected cell 0,0 through the base class, so this one finds it current and
    // is dropped.
    click(grid, 10, 25);
    EXPECT_FALSE(grid.IsEditing()) << "the selected protected cell does not edit on a click";
    click(grid, 100, 25);
    click(grid, 100, 25);
    EXPECT_TRUE(grid.IsEditing()) << "other columns do";
}

// Dialog on template 970 that lays two grids over its placeholder controls 320 and 321. The body
// grid is created first, which makes it #1 in script lines and total #2.
class CGridDialog : public CDialog {
public:
    explicit CGridDialog(int bodyRows = 3) : CDialog(970), rows(bodyRows) {}
    int rows;
    CProtectedGrid body;
    CBCGPGridCtrl total;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The cast gives both list elements one pointer type, without which the list's type cannot
        // be deduced.
        for (CBCGPGridCtrl* g : {static_cast<CBCGPGridCtrl*>(&body), &total}) {
            g->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(0, 0, 0, 0), this, static_cast<UINT>(-1));
            g->EnableHeader(TRUE, 1);
            g->SetWholeRowSel(TRUE);
            g->SetEditFirstClick(FALSE);
            // Inserting at the front again reverses the order: the number column, 40 wide, ends as
            // column 0 and the name column as column 1.
            g->InsertColumn(0, GBK("名称"), 80);
            g->InsertColumn(0, GBK("序号"), 40);
        }
        CRect r;
        // The placeholder's screen rectangle is turned into dialog client coordinates before the
        // grid, created with an empty rectangle, is moved there.
        GetDlgItem(320)->GetWindowRect(&r);
        ScreenToClient(&r);
        body.MoveWindow(&r);
        GetDlgItem(321)->GetWindowRect(&r);
        ScreenToClient(&r);
        total.MoveWindow(&r);
        for (int i = 0; i < rows; ++i) {
            CBCGPGridRow* row = body.AddRow();
            row->GetItem(0)->SetValue(_variant_t(std::to_string(i + 1).c_str()));
            row->GetItem(1)->SetValue(_variant_t((GBK("板") + std::to_string(i + 1)).c_str()));
        }
        // One empty row gives scripts a cell to fill in the total grid.
        total.AddRow();
        return TRUE;
    }
};

// Must run before a CGridDialog is shown, since template 970 comes from here. The two empty LTEXT
// controls only mark where the grids go.
void registerGridDialog(CWnd& module) {
    AfxRegisterDialogResource(reinterpret_cast<HINSTANCE>(&module),
                              CDialogResource{970, "统计", 0, 0, 390, 215, WS_POPUP | WS_CAPTION, "宋体", 9,
                                              {{"LTEXT", "", 320, 7, 27, 376, 117, 0, WS_VISIBLE},
                                               {"LTEXT", "", 321, 7, 162, 376, 28, 0, WS_VISIBLE},
                                               {"DEFPUSHBUTTON", "生成表格", IDOK, 107, 194, 50, 14},
                                               {"PUSHBUTTON", "取消", IDCANCEL, 170, 194, 50, 14}}});
}

TEST_F(GridTest, ScriptLinesEditCellsAndAnswerTheRowMenu) {
    registerGridDialog(parent);
    // Lines are used in order, and a cell line gives grid, row, column and text. The right click
    // on row 0 opens a menu with 5304 greyed, so the first choice is refused and 5305 is taken.
    // The two bad cell lines are reported and the dialog goes on until button 1, IDOK.
    io.lines = {"~cell #1 1 1 大板", "~cell #2 0 1 合计", "~cell #1 2 0 9", "~rclick #1 0 0", "~menu 5304",
                "~menu 5305", "~cell #3 0 0 x", "~cell #1 5 0 x", "~show", "~click 1"};
    CGridDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(value(dlg.body, 1, 1), "大板");
    EXPECT_EQ(value(dlg.total, 0, 1), "合计");
    EXPECT_EQ(value(dlg.body, 2, 0), "9") << "the protected column is edited from the keyboard";
    // The refused 5304 never reached OnCommand.
    EXPECT_EQ(dlg.body.commands, std::vector<UINT>{5305});
    const std::string& t = io.transcript;
    EXPECT_NE(t.find("up is disabled"), std::string::npos) << t;
    EXPECT_NE(t.find("no grid #3 in this dialog"), std::string::npos) << t;
    EXPECT_NE(t.find("grid #1 has no cell 5,0"), std::string::npos) << t;
    // The selection 0,0 was made by the right click, and the failed cell lines after it left it
    // alone.
    EXPECT_NE(t.find("-1 #1 grid sel=0,0 enabled visible\n"), std::string::npos) << t;
    EXPECT_NE(t.find("    columns: \"序号\"(40) \"名称\"(80)\n"), std::string::npos) << t;
    EXPECT_NE(t.find("    row 1: \"2\" \"大板\"\n"), std::string::npos) << t;
    EXPECT_NE(t.find("-1 #2 grid"), std::string::npos) << t;
}

// The body place shows seven rows: editing the tenth scrolls the grid, and a
// right click on a row above the view is made after scrolling back to it.
TEST_F(GridTest, ARightClickReachesARowScrolledOutOfView) {
    registerGridDialog(parent);
    // Button 2 is IDCANCEL; the cell text is still read from the grid afterwards, as the rows
    // outlast the closed dialog.
    io.lines = {"~cell #1 9 1 末行", "~rclick #1 0 0", "~menu 5305", "~click 2"};
    CGridDialog dlg(10);
    dlg.DoModal();
    EXPECT_EQ(value(dlg.body, 9, 1), "末行");
    // Without scrolling back, the click would have landed on a later row and selected that one.
    EXPECT_EQ(dlg.body.GetCurSel(), dlg.body.GetRow(0)) << io.transcript;
    EXPECT_EQ(dlg.body.commands, std::vector<UINT>{5305}) << io.transcript;
}

}  // namespace
