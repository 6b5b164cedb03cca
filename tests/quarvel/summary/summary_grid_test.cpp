// The summary grid: the row menu's states by where the right click falls, the
// four row moves, the exchange of row values, and the column that clicks
// cannot put into editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/QvTestHost.h"
#include "quarvel/summary/DerivedDataGrid.h"
#include "win/Codepage.h"

namespace {

// Columns "n" 40, "a" 80, "b" 60; rows 20 high under a 20-high header.
class SummaryGridTest : public qvtest::HostTest {
protected:
    // The parent is a visible popup window because make() creates each grid as its child. The base
    // SetUp runs first, and a failed creation stops here, before a test can use the window.
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, "#32770", "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
    }
    // Builds a grid in the geometry that ColumnX and RowY assume. Changing a width here moves the
    // click points, so both helpers would have to change with it.
    void make(CDerivedDataGrid& grid, int rows) {
        ASSERT_TRUE(grid.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(0, 0, 400, 300), &parent,
                                static_cast<UINT>(-1)));
        grid.EnableHeader(TRUE, 1);
        grid.SetSingleSel(TRUE);
        grid.SetWholeRowSel(TRUE);
        // With first-click editing off, a click on an unselected cell only selects it.
        // ClicksDoNotEditTheProtectedColumn relies on this when it counts two clicks to start an
        // edit.
        grid.SetEditFirstClick(FALSE);
        // Each column goes in at index 0 and pushes the earlier ones right, so the reverse order
        // of these calls yields n, a, b from left to right.
        grid.InsertColumn(0, "b", 60);
        grid.InsertColumn(0, "a", 80);
        grid.InsertColumn(0, "n", 40);
        grid.SetColumnProtected(0, true);
        // Row r holds the number r + 1 and texts ending in it, so row 0 reads "1|a1|b1". After a
        // move the texts still tell which row the values came from.
        for (int r = 0; r < rows; ++r) {
            CBCGPGridRow* row = grid.AddRow();
            row->GetItem(0)->SetValue(_variant_t(std::to_string(r + 1).c_str()));
            row->GetItem(1)->SetValue(_variant_t(("a" + std::to_string(r + 1)).c_str()));
            row->GetItem(2)->SetValue(_variant_t(("b" + std::to_string(r + 1)).c_str()));
        }
    }
    static std::string cell(CDerivedDataGrid& grid, int row, int col) {
        CBCGPGridItem* item = grid.GetRow(row) ? grid.GetRow(row)->GetItem(col) : nullptr;
        return item ? GbkToUtf8(item->GetValue().ToString().GetString()) : "<none>";
    }
    // Each row's cells joined by "|".
    static std::vector<std::string> rows(CDerivedDataGrid& grid) {
        std::vector<std::string> out;
        for (int r = 0; r < grid.GetRowCount(); ++r)
            out.push_back(cell(grid, r, 0) + "|" + cell(grid, r, 1) + "|" + cell(grid, r, 2));
        return out;
    }
    // SendMessage returns only after the grid has handled the click, so the answers for a popup
    // must be queued with script() beforehand. The coordinates are relative to the grid's client
    // area.
    void rclick(CDerivedDataGrid& grid, int x, int y) { grid.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y)); }
    void lclick(CDerivedDataGrid& grid, int x, int y) { grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
    // The commands of the last popup in the transcript, each with " (disabled)"
    // when so; "empty" for an empty popup; nothing when none was shown.
    std::vector<std::string> lastMenu() {
        // Searching backwards finds the newest popup. Its heading runs to the end of the line, and
        // the commands are the lines after it that are indented by two spaces; the first line
        // without that indent ends the list.
        std::vector<std::string> out;
        const size_t at = io.transcript.rfind("[menu at ");
        if (at == std::string::npos) return out;
        size_t line = io.transcript.find('\n', at);
        const std::string head = io.transcript.substr(at, line == std::string::npos ? std::string::npos : line - at);
        if (head.find(" empty") != std::string::npos) return {"empty"};
        while (line != std::string::npos && io.transcript.compare(line, 3, "\n  ") == 0) {
            const size_t next = io.transcript.find('\n', line + 1);
            // line is the position of the newline before the entry, so adding 3 skips that newline
            // and the two spaces.
            out.push_back(io.transcript.substr(line + 3, next == std::string::npos ? std::string::npos : next - line - 3));
            line = next;
        }
        return out;
    }
    CWnd parent;
};

// The centre of a cell of the 40/80/60 columns.
int ColumnX(int col) { return col == 0 ? 20 : col == 1 ? 80 : 150; }
// Skips the 20-high header, then whole rows, then half a row: row 1 gives 20 + 20 + 10 = 50. With
// three rows, RowY(5) = 130 lies below the last one, which ends at 80.
int RowY(int row) { return 20 + 20 * row + 10; }

// The popup appears for clicks in column 0 and up to 15 pixels right of it, but moves are enabled
// only when the click hits column 0 of an existing row. At x = 50 on row 1 the row is still
// selected while the four commands stay disabled.
TEST_F(SummaryGridTest, MenuStatesFollowTheClickedRow)
{
    const struct {
        const char* what;
        int rows;
        int x, y;
        std::vector<std::string> menu;
        // The row expected both as the selection and as the menu row; -1 means that the click hit
        // no row.
        int selectedRow;
    } cases[] = {
        {"first of three", 3, ColumnX(0), RowY(0),
         {"5304 上移(&U) (disabled)", "5305 下移(&W)", "5306 移至最前(&F) (disabled)", "5307 移至最后(&L)"}, 0},
        {"middle of three", 3, ColumnX(0), RowY(1),
         {"5304 上移(&U)", "5305 下移(&W)", "5306 移至最前(&F)", "5307 移至最后(&L)"}, 1},
        {"last of three", 3, ColumnX(0), RowY(2),
         {"5304 上移(&U)", "5305 下移(&W) (disabled)", "5306 移至最前(&F)", "5307 移至最后(&L) (disabled)"}, 2},
        {"the only row", 1, ColumnX(0), RowY(0),
         {"5304 上移(&U) (disabled)", "5305 下移(&W) (disabled)", "5306 移至最前(&F) (disabled)",
          "5307 移至最后(&L) (disabled)"}, 0},
        {"below the rows in column 0", 3, ColumnX(0), RowY(5),
         {"5304 上移(&U) (disabled)", "5305 下移(&W) (disabled)", "5306 移至最前(&F) (disabled)",
          "5307 移至最后(&L) (disabled)"}, -1},
        {"below the rows within 15 pixels of column 0", 3, 40 + 14, RowY(5),
         {"5304 上移(&U) (disabled)", "5305 下移(&W) (disabled)", "5306 移至最前(&F) (disabled)",
          "5307 移至最后(&L) (disabled)"}, -1},
        {"column 1 within 15 pixels of column 0", 3, 40 + 10, RowY(1),
         {"5304 上移(&U) (disabled)", "5305 下移(&W) (disabled)", "5306 移至最前(&F) (disabled)",
          "5307 移至最后(&L) (disabled)"}, 1},
    };
    for (const auto& c : cases) {
        io.transcript.clear();
        CDerivedDataGrid grid(1);
        make(grid, c.rows);
        // The selection starts in the last row, so a click on a higher row has to move it and a
        // click below the rows has to clear it.
        grid.SetCurSel(CBCGPGridItemID(c.rows - 1, 1));
        rclick(grid, c.x, c.y);
        EXPECT_EQ(lastMenu(), c.menu) << c.what;
        EXPECT_EQ(grid.GetCurSelItemID().m_nRow, c.selectedRow) << c.what;
        EXPECT_EQ(grid.GetMenuRow(), c.selectedRow) << c.what;
    }
}

TEST_F(SummaryGridTest, AClickRightOfTheRowNumbersShowsAnEmptyPopupAndChangesNothing)
{
    CDerivedDataGrid grid(1);
    make(grid, 3);
    grid.SetCurSel(CBCGPGridItemID(2, 1));
    const std::vector<std::string> before = rows(grid);
    // This answer would move the clicked row to the top if a popup read it. That it is still
    // queued at the end shows that the empty popup asked for nothing.
    script({"~menu 5306"});
    // x = 150 lies far beyond 40 + 15 = 55, the reach of the row number column.
    rclick(grid, ColumnX(2), RowY(1));
    EXPECT_EQ(lastMenu(), std::vector<std::string>{"empty"});
    EXPECT_EQ(grid.GetCurSelItemID(), CBCGPGridItemID(2, 1));
    EXPECT_EQ(rows(grid), before);
    EXPECT_EQ(io.lines.size(), 1u) << "an empty popup reads no answer";
}

TEST_F(SummaryGridTest, TheTotalGridIgnoresRightClicks)
{
    // The constructor argument makes the difference: 1 gives the grid with the row menu, 0 the one
    // without it.
    CDerivedDataGrid grid(0);
    make(grid, 1);
    // Clearing the selection first lets the null check below prove that the right click selected
    // nothing.
    grid.SetCurSel(CBCGPGridItemID(-1));
    rclick(grid, ColumnX(0), RowY(0));
    EXPECT_EQ(io.transcript.find("[menu"), std::string::npos);
    EXPECT_EQ(grid.GetCurSel(), nullptr);
}

// A move to either end shifts the rows in between and keeps their order. Taking row 3 to the top
// gives a3, a1, a2, where a plain exchange of rows 1 and 3 would give a3, a2, a1. Column 0 keeps
// counting from 1.
TEST_F(SummaryGridTest, MovesKeepTheRowNumbersAndMoveTheValues)
{
    const struct {
        const char* what;
        int row;
        // The answer may be the command's number or its caption; the last case uses the caption.
        const char* command;
        std::vector<std::string> rows;
        int selected;
    } cases[] = {
        {"to the top from row 3", 2, "5306", {"1|a3|b3", "2|a1|b1", "3|a2|b2", "4|a4|b4", "5|a5|b5"}, 0},
        {"to the bottom from row 2", 1, "5307", {"1|a1|b1", "2|a3|b3", "3|a4|b4", "4|a5|b5", "5|a2|b2"}, 4},
        {"up from row 4", 3, "5304", {"1|a1|b1", "2|a2|b2", "3|a4|b4", "4|a3|b3", "5|a5|b5"}, 2},
        {"down from row 1", 0, "5305", {"1|a2|b2", "2|a1|b1", "3|a3|b3", "4|a4|b4", "5|a5|b5"}, 1},
        {"to the top from row 2", 1, "移至最前(&F)", {"1|a2|b2", "2|a1|b1", "3|a3|b3", "4|a4|b4", "5|a5|b5"}, 0},
    };
    for (const auto& c : cases) {
        CDerivedDataGrid grid(1);
        make(grid, 5);
        script({(std::string("~menu ") + c.command).c_str()});
        rclick(grid, ColumnX(0), RowY(c.row));
        EXPECT_EQ(rows(grid), c.rows) << c.what;
        EXPECT_EQ(grid.GetCurSelItemID().m_nRow, c.selected) << c.what;
        // The fourth character tells the commands apart: after 5304 and 5305 the menu row stays at
        // the clicked row, otherwise it follows the selection. Moving row 3 up leaves the menu row
        // at 3 with row 2 selected. In the UTF-8 caption that byte belongs to a Chinese character,
        // so it matches neither digit.
        EXPECT_EQ(grid.GetMenuRow(), c.command[3] == '4' || c.command[3] == '5' ? c.row : c.selected) << c.what;
        EXPECT_TRUE(io.lines.empty()) << c.what;
    }
}

TEST_F(SummaryGridTest, DisabledMovesAreRefusedAndChangeNothing)
{
    CDerivedDataGrid grid(1);
    make(grid, 3);
    const std::vector<std::string> before = rows(grid);
    // One popup consumes both answers: after refusing the first disabled command it reads the next
    // line.
    script({"~menu 5307", "~menu 5305"});
    rclick(grid, ColumnX(0), RowY(2));
    EXPECT_NE(io.transcript.find("移至最后(&L) is disabled"), std::string::npos) << io.transcript;
    EXPECT_NE(io.transcript.find("下移(&W) is disabled"), std::string::npos);
    EXPECT_EQ(rows(grid), before);
    // The command sent anyway on the last row finds no row below.
    grid.SendMessage(WM_COMMAND, MAKEWPARAM(ID_GRID_MOVELAST, 0), 0);
    EXPECT_EQ(rows(grid), before);
}

TEST_F(SummaryGridTest, SwapRowValuesChecksItsRowsAndFollowsTheSelection)
{
    CDerivedDataGrid grid(1);
    make(grid, 3);
    const std::vector<std::string> before = rows(grid);
    // Valid rows are 0 to 2, so the pairs cover a negative index on either side, the first index
    // past the end and one further out.
    for (auto ab : {std::pair<int, int>{-1, 0}, {0, -1}, {0, 3}, {5, 1}}) {
        EXPECT_FALSE(grid.SwapRowValues(ab.first, ab.second, true)) << ab.first << "," << ab.second;
        EXPECT_EQ(rows(grid), before);
    }
    // A selected cell moves to the same column of row b.
    grid.SetCurSel(CBCGPGridItemID(0, 2));
    EXPECT_TRUE(grid.SwapRowValues(0, 2, true));
    EXPECT_EQ(rows(grid), (std::vector<std::string>{"1|a3|b3", "2|a2|b2", "3|a1|b1"}));
    EXPECT_EQ(grid.GetCurSelItemID(), CBCGPGridItemID(2, 2));
    // Without select the selection stays.
    EXPECT_TRUE(grid.SwapRowValues(1, 2, false));
    EXPECT_EQ(grid.GetCurSelItemID(), CBCGPGridItemID(2, 2));
    // A row short of a cell: the other columns are exchanged, the answer is false.
    grid.InsertColumn(3, "c", 30);
    // The rows already in the grid received a cell for the new column, so row 0 can be filled
    // here.
    grid.GetRow(0)->GetItem(3)->SetValue(_variant_t("c1"));
    // This row is built with three cells while the grid now has four columns, so it has no partner
    // for "c1". The grid takes over the pointer, and the test does not delete it.
    CBCGPGridRow* shortRow = new CBCGPGridRow(3);
    shortRow->GetItem(1)->SetValue(_variant_t("s"));
    grid.AddRow(shortRow);
    EXPECT_FALSE(grid.SwapRowValues(0, 3, false));
    // Row 0 has held a3 since the first exchange; the second one touched only rows 1 and 2.
    EXPECT_EQ(cell(grid, 3, 1), "a3");
    EXPECT_EQ(cell(grid, 0, 1), "s");
    EXPECT_EQ(cell(grid, 0, 3), "c1");
}

TEST_F(SummaryGridTest, ClicksDoNotEditTheProtectedColumn)
{
    const struct {
        int col;
        bool edits;
    } cases[] = {{0, false}, {1, true}, {2, true}};
    for (const auto& c : cases) {
        // A new grid for each column starts without an earlier selection, so the first click is
        // really a first click.
        CDerivedDataGrid grid(1);
        make(grid, 2);
        lclick(grid, ColumnX(c.col), RowY(1));
        EXPECT_FALSE(grid.IsEditing()) << "the first click selects, column " << c.col;
        lclick(grid, ColumnX(c.col), RowY(1));
        EXPECT_EQ(grid.IsEditing() ? true : false, c.edits) << "column " << c.col;
        // Ends the edit begun by the second click, so that the double click is judged on its own.
        grid.EndEditItem(FALSE);
        grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(ColumnX(c.col), RowY(1)));
        EXPECT_EQ(grid.IsEditing() ? true : false, c.edits) << "double click, column " << c.col;
        grid.EndEditItem(FALSE);
    }
    // The keyboard still edits it.
    CDerivedDataGrid grid(1);
    make(grid, 1);
    lclick(grid, ColumnX(0), RowY(0));
    grid.SendMessage(WM_KEYDOWN, VK_F2, 1);
    EXPECT_TRUE(grid.IsEditing());
}

TEST_F(SummaryGridTest, ProtectionGrowsTheArrayAsNeeded)
{
    CDerivedDataGrid grid(1);
    // The grid has neither a window nor columns here: protection is kept by index alone, and an
    // index that was never set reads as unprotected.
    EXPECT_FALSE(grid.IsColumnProtected(0));
    // Setting index 3 first skips 0 to 2. The gap must read as unprotected, and so must index 4
    // past the end.
    grid.SetColumnProtected(3, true);
    EXPECT_TRUE(grid.IsColumnProtected(3));
    EXPECT_FALSE(grid.IsColumnProtected(2));
    EXPECT_FALSE(grid.IsColumnProtected(4));
    grid.SetColumnProtected(3, false);
    EXPECT_FALSE(grid.IsColumnProtected(3));
}

}  // namespace
