// The summary dialog: its start from QV_SUMMARY, the grids made from the
// templates' attribute definitions and filled from the summary, the body
// height, the layer list, the view of the drawing, and the failures of its
// initialisation.
#include "SummaryFixture.h"
#include "quarvel/summary/DlgSummaryMain.h"
#include "quarvel/summary/SummaryCommands.h"

namespace {

using qvtest::Utf8;

// Adds to the summary fixture what the dialog tests share: the parent window and two grid readers
// that hand back UTF-8, so cells and headings compare directly with the literals in this source.
// Tests either build CDlgSummaryMain themselves and inspect its controls, or run QV_SUMMARY with
// scripted input and judge the transcript, the unread input and the drawing.
class SummaryDialogTest : public qvtest::SummaryTest {
protected:
    // FromHandle may return a temporary wrapper that MFC discards later, so it is fetched anew for
    // each use and not kept in a member.
    CWnd* mainWindow() { return CWnd::FromHandle(sds_getmainhwnd()); }
    static std::vector<std::string> columns(CBCGPGridCtrl& grid) {
        std::vector<std::string> out;
        for (int c = 0; c < grid.GetColumnCount(); ++c) out.push_back(Utf8(grid.GetColumnName(c)));
        return out;
    }
    static std::string cell(CBCGPGridCtrl& grid, int row, int col) {
        CBCGPGridItem* item = grid.GetRow(row) ? grid.GetRow(row)->GetItem(col) : nullptr;
        return item ? Utf8(item->GetValue().ToString()) : "<none>";
    }
};

TEST_F(SummaryDialogTest, AMissingTemplateClosesTheDialogAfterItsMessages)
{
    const struct {
        std::vector<const char*> missing;
        std::vector<const char*> messages;
    } cases[] = {
        {{"BODY_B.dxf"}, {"初始化表体数据失败"}},
        {{"SUM_S.dxf"}, {"初始化合计数据失败"}},
        {{"BODY_B.dxf", "SUM_S.dxf"}, {"初始化表体数据失败", "初始化合计数据失败"}},
    };
    // The drawing is shared by the cases, so each one restores its starting state itself:
    // templates, transcript and unread input.
    for (const auto& c : cases) {
        // Puts back what the previous case removed. Without overwrite_existing, copy_file would
        // fail on the templates that are still there.
        for (const char* f : {"HEAD_T.dxf", "BODY_B.dxf", "SUM_S.dxf"})
            std::filesystem::copy_file(qvtest::BinFolder() / "QuarvelTables" / f, tables / f,
                                       std::filesystem::copy_options::overwrite_existing);
        for (const char* f : c.missing) removeTemplate(f);
        io.transcript.clear();
        slab("A", "1", 600, 300, 0);
        // Counted after the label is added, so the comparison below sees just what the command
        // draws; labels left by earlier cases are in both counts.
        const int before = entityCount();
        // Each box is answered; the dialog then closes by itself, so the
        // generate click and the destination stay unread.
        script({"ALL", "", "~click 1"});
        // One more click for a second message box. With one message the script has five lines and
        // three are read; with two it has six and four are read. Two are left over either way.
        if (c.messages.size() > 1) script({"~click 1"});
        script({"~click 1", "0,0"});
        QV_SUMMARY();
        size_t at = 0;
        for (const char* m : c.messages) {
            // The search resumes where the previous message was found, so this also checks the
            // order: body message before total message.
            at = io.transcript.find(m, at);
            EXPECT_NE(at, std::string::npos) << m << "\n" << io.transcript;
        }
        // The loop above would accept repeated messages or one that does not belong to the case;
        // the sum of both counts rules that out.
        EXPECT_EQ(count("初始化表体数据失败") + count("初始化合计数据失败"), c.messages.size());
        EXPECT_EQ(entityCount(), before) << "nothing drawn";
        EXPECT_EQ(io.lines.size(), 2u) << io.transcript;
        io.lines.clear();
    }
}

TEST_F(SummaryDialogTest, ColumnsShowTheDefinitionsInReverseWithTheLastOneProtected)
{
    // Must be written before Create, since the grid columns are expected to be there as soon as
    // the dialog exists.
    writeTemplate("BODY_B.dxf", 148, 8, {{"序号", ""}, {"产品名称", ""}, {"板材编号", ""}});
    OdDbObjectIdArray ids;
    // Two labels of equal prefix and size and one that differs make two body rows: "7/8" for P and
    // a second one for Q, whose number cell reads "2".
    ids.append(slab("P", "7", 600, 300, 0));
    ids.append(slab("P", "8", 600, 300, 1));
    ids.append(slab("Q", "1", 100, 100, 2));
    CDlgSummaryMain dlg(&ids, mainWindow());
    ASSERT_TRUE(dlg.Create(CDlgSummaryMain::IDD, mainWindow()));
    CDerivedDataGrid& body = dlg.BodyGrid();
    EXPECT_EQ(columns(body), (std::vector<std::string>{"板材编号", "产品名称", "序号"}));
    // Column 0 is the definition written last, 板材编号; its neighbour must stay editable, so
    // protection is not simply set for the whole grid.
    EXPECT_TRUE(body.IsColumnProtected(0));
    EXPECT_FALSE(body.IsColumnProtected(1));
    EXPECT_EQ(body.GetColumnWidth(0), 80);
    EXPECT_EQ(body.GetColumnWidth(2), 40);
    EXPECT_EQ(body.GetHeaderAlign(0), HDF_CENTER);
    EXPECT_EQ(body.GetColumnAlign(0), HDF_CENTER);
    ASSERT_EQ(body.GetRowCount(), 2);
    EXPECT_EQ(cell(body, 0, 0), "7/8");
    EXPECT_EQ(cell(body, 0, 1), "P");
    EXPECT_EQ(cell(body, 1, 2), "2");
    // The total grid from the shipped template, whose definitions run right to
    // left so that the grid reads left to right; one row of totals.
    CDerivedDataGrid& total = dlg.TotalGrid();
    EXPECT_EQ(columns(total), (std::vector<std::string>{"面积", "块数", "L1", "L2", "H1", "H2"}));
    ASSERT_EQ(total.GetRowCount(), 1);
    EXPECT_EQ(cell(total, 0, 1), "3");
    EXPECT_EQ(cell(total, 0, 0), "0.37");  // 2 x 0.18 + 0.01
    EXPECT_FALSE(total.IsColumnProtected(0));
    dlg.DestroyWindow();
}

TEST_F(SummaryDialogTest, TheBodyHeightComesFromTheSettingsOrTheScale)
{
    const struct {
        double height, scale;
        const char* shown;
    } cases[] = {{0, 50, "8"}, {-3, 0, "400"}, {12.5, 50, "12.5"}, {0, 1, "400"}};
    for (const auto& c : cases) {
        // The settings are global and have to be in place before Create fills the controls; the
        // fixture's TearDown resets them for the next test.
        g_Environment.Height = c.height;
        g_Environment.PaperScale = c.scale;
        g_Environment.Title = GBK("统计");
        OdDbObjectIdArray ids;
        ids.append(slab("A", "1", 600, 300, 0));
        CDlgSummaryMain dlg(&ids, mainWindow());
        ASSERT_TRUE(dlg.Create(CDlgSummaryMain::IDD, mainWindow()));
        CString text;
        dlg.GetDlgItemText(CDlgSummaryMain::IDC_BODY_HEIGHT, text);
        EXPECT_EQ(Utf8(text), c.shown) << c.height << " at " << c.scale;
        dlg.GetDlgItemText(CDlgSummaryMain::IDC_TITLE, text);
        EXPECT_EQ(Utf8(text), "统计");
        dlg.DestroyWindow();
    }
}

TEST_F(SummaryDialogTest, TheLayerListHoldsTheDrawingsLayersWithLayerZeroChosen)
{
    addLayer(L"TABLE");
    addLayer(L"A-WALL");
    OdDbObjectIdArray ids;
    ids.append(slab("A", "1", 600, 300, 0));
    CDlgSummaryMain dlg(&ids, mainWindow());
    ASSERT_TRUE(dlg.Create(CDlgSummaryMain::IDD, mainWindow()));
    CComboBox* layers = static_cast<CComboBox*>(dlg.GetDlgItem(CDlgSummaryMain::IDC_LAYER));
    ASSERT_NE(layers, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < layers->GetCount(); ++i) {
        CString s;
        layers->GetLBText(i, s);
        names.push_back(Utf8(s));
    }
    // Sorted because the order of the entries in the list is not part of what is checked.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"0", "A-WALL", "TABLE"}));
    CString chosen;
    layers->GetLBText(layers->GetCurSel(), chosen);
    EXPECT_EQ(Utf8(chosen), "0");
    CComboBox* corners = static_cast<CComboBox*>(dlg.GetDlgItem(CDlgSummaryMain::IDC_CORNER));
    // Stops the test here if the list is shorter, as entry 3 is read next.
    ASSERT_EQ(corners->GetCount(), 4);
    CString first;
    corners->GetLBText(3, first);
    EXPECT_EQ(Utf8(first), "左上");
    EXPECT_EQ(corners->GetCurSel(), 0);
    dlg.DestroyWindow();
}

TEST_F(SummaryDialogTest, ViewingTheDrawingKeepsTheEditsAndTheyReachTheTable)
{
    // Definitions right to left, so the row numbers are column 0.
    writeTemplate("BODY_B.dxf", 148, 8, {{"产品名称", ""}, {"序号", ""}});
    addLayer(L"TABLE");
    slab("A", "1", 600, 300, 0);
    slab("B", "2", 500, 300, 1);
    // "ALL" and the empty line select the labels. The edits to title and cell come before click
    // 330, which opens the view; the empty line after it ends the view. Layer, row menu and OK
    // follow, so the result shows that the earlier edits outlived the view. The cell is row 0,
    // column 1: the product name of A.
    script({"ALL", "", "~set 311 新标题", "~cell #1 0 1 花岗岩", "~click 330", "", "~select 313 TABLE",
            "~rclick #1 1 0", "~menu 5306", "~click 1", "100,100"});
    QV_SUMMARY();
    EXPECT_EQ(count("点击鼠标或空格后返回..."), 1u) << io.transcript;
    // Nothing unread means the view took exactly one line; otherwise the later lines would have
    // gone to the wrong prompts.
    EXPECT_TRUE(io.lines.empty()) << io.transcript;
    const auto titles = partsOf("TITLE");
    ASSERT_EQ(titles.size(), 1u) << io.transcript;
    EXPECT_EQ(titles[0].attributes.at("标题文字"), "新标题");
    for (const auto& p : parts())
        if (!p.role.empty()) {
            EXPECT_EQ(p.layer, "TABLE") << p.role;
        }
    // B moved to the top; the typed product name went down with A.
    for (const auto& b : partsOf("BODY")) {
        // The number attribute must match the row's position after the move, not the number the
        // row had before it: B is now 1 and A is 2.
        EXPECT_EQ(b.attributes.at("序号"), std::to_string(b.number));
        EXPECT_EQ(b.attributes.at("产品名称"), b.number == 1 ? "B" : "花岗岩");
    }
}

TEST_F(SummaryDialogTest, NoDialogWithoutLabels)
{
    const struct {
        const char* what;
        std::vector<const char*> lines;
    } cases[] = {
        {"cancelled at the selection", {"*cancel*"}},
        {"a selection without labels", {"W 10000,10000 20000,20000", ""}},
    };
    for (const auto& c : cases) {
        slab("A", "1", 600, 300, 0);
        io.transcript.clear();
        for (const char* l : c.lines) io.lines.push_back(l);
        // A bait for the dialog: if one opened, it would read this click. It must be the single
        // line left afterwards.
        io.lines.push_back("~click 1");
        QV_SUMMARY();
        EXPECT_EQ(io.transcript.find("统计表生成"), std::string::npos) << c.what;
        EXPECT_EQ(io.lines.size(), 1u) << c.what << "\n" << io.transcript;
        EXPECT_TRUE(partsOf("SUM").empty());
        io.lines.clear();
    }
}

TEST_F(SummaryDialogTest, ARefusedBodyHeightKeepsTheDialogOpen)
{
    slab("A", "1", 600, 300, 0);
    // The first click is the refused OK, the second answers the message box. The same dialog then
    // takes 10 and the next OK, with no new selection in between.
    script({"ALL", "", "~set 312 abc", "~click 1", "~click 1", "~set 312 10", "~click 1", "0,0"});
    QV_SUMMARY();
    EXPECT_NE(io.transcript.find("请输入一个数字。"), std::string::npos) << io.transcript;
    const auto points = partsOf("POINT");
    ASSERT_EQ(points.size(), 1u) << io.transcript;
    // The height comes from the extended data of the table's base point, so this proves that the
    // corrected value was used and not just displayed.
    EXPECT_DOUBLE_EQ(points[0].height, 10);
    EXPECT_EQ(partsOf("SUM").size(), 1u) << "one table, drawn once";
    EXPECT_TRUE(io.lines.empty());
}

TEST_F(SummaryDialogTest, ABodyHeightNotAboveZeroOrTooHighKeepsTheDialogOpen)
{
    // Zero would have the block insertion ask for another scale; below zero
    // would draw the table mirrored; neither is a row height. Texts that are
    // no finite number are refused by the data exchange first.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "表体高度必须大于0"}, {"-120", "表体高度必须大于0"}, {"inf", "请输入一个数字。"}, {"nan", "请输入一个数字。"},
        // So high that the table's scale would overflow, or on the way there.
        {"1e160", "表体高度不能大于1000000"}, {"1000000.5", "表体高度不能大于1000000"}};
    for (const auto& [typed, message] : cases) {
        // A fresh drawing for each case, because the checks below count the tables in the whole
        // drawing and expect one.
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        io.transcript.clear();
        slab("A", "1", 600, 300, 0);
        script({"ALL", "", "~set 312"});
        // Completes the "~set 312" line just queued, so it has to stay between the two script
        // calls.
        io.lines.back() += std::string(" ") + typed;
        script({"~click 1", "~click 1", "~set 312 10", "~click 1", "0,0"});
        QV_SUMMARY();
        EXPECT_EQ(count(message), 1u) << typed << "\n" << io.transcript;
        const auto points = partsOf("POINT");
        ASSERT_EQ(points.size(), 1u) << typed << "\n" << io.transcript;
        EXPECT_DOUBLE_EQ(points[0].height, 10) << typed;
        EXPECT_EQ(partsOf("SUM").size(), 1u) << typed << ": one table, drawn once";
        for (const auto& b : partsOf("BODY")) EXPECT_GT(b.scale, 0) << typed;
        EXPECT_TRUE(io.lines.empty()) << typed;
        io.lines.clear();
    }
}

}  // namespace

namespace {

using Tags = std::vector<std::pair<const char*, const char*>>;

// A suite of its own for drawings that already contain the templates' blocks; it inherits the grid
// readers.
class DrawnBlockColumnsTest : public SummaryDialogTest {};

// A drawing that already holds a block of a template's name draws that block
// (the file is not inserted again), so the grids take their columns from it
// and say so once when it differs from the file.
TEST_F(DrawnBlockColumnsTest, TheGridsShowTheColumnsOfWhatIsDrawn)
{
    // Listed in definition order, while the expected columns in the cases are in grid order, which
    // is the reverse: bodyNew ends with 序号, so the grid starts with it.
    const Tags bodyOld = {{"产品名称", ""}, {"序号", ""}};
    const Tags bodyNew = {{"数量(块)", ""}, {"产品名称", ""}, {"序号", ""}};
    const Tags sumOld = {{"块数", ""}};
    const Tags sumNew = {{"块数", ""}, {"面积", ""}};
    const struct {
        const char* what;
        bool drawnBefore;  // a first table put the old templates' blocks into the drawing
        Tags body, sum;    // the files when the grids are made
        std::vector<std::string> bodyColumns, sumColumns;
        std::vector<const char*> messages;
    } cases[] = {
        {"no block in the drawing", false, bodyNew, sumNew, {"序号", "产品名称", "数量(块)"}, {"面积", "块数"}, {}},
        {"the drawing's blocks equal the files", true, bodyOld, sumOld, {"序号", "产品名称"}, {"块数"}, {}},
        {"the body template changed", true, bodyNew, sumOld, {"序号", "产品名称"}, {"块数"}, {"BODY_B"}},
        {"both templates changed", true, bodyNew, sumNew, {"序号", "产品名称"}, {"块数"}, {"BODY_B", "SUM_S"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        OdDbObjectIdArray ids;
        ids.append(slab("A", "1", 600, 300, 0));
        ids.append(slab("B", "2", 500, 300, 1));
        // A complete run with the old templates leaves their blocks in the drawing; the files are
        // replaced only after that, which produces the mismatch.
        if (c.drawnBefore) {
            writeTemplate("BODY_B.dxf", 148, 8, bodyOld);
            writeTemplate("SUM_S.dxf", 148, 8, sumOld);
            script({"ALL", "", "~click 1", "0,0"});
            QV_SUMMARY();
            ASSERT_EQ(partsOf("POINT").size(), 1u) << io.transcript;
        }
        writeTemplate("BODY_B.dxf", 148, 8, c.body);
        writeTemplate("SUM_S.dxf", 148, 8, c.sum);
        // Drops the text of the first run, so the counts below cover the dialog under test alone.
        io.transcript.clear();
        {
            CDlgSummaryMain dlg(&ids, mainWindow());
            ASSERT_TRUE(dlg.Create(CDlgSummaryMain::IDD, mainWindow()));
            EXPECT_EQ(columns(dlg.BodyGrid()), c.bodyColumns);
            EXPECT_EQ(columns(dlg.TotalGrid()), c.sumColumns);
            dlg.DestroyWindow();
        }
        EXPECT_EQ(count("与模板文件不同，表格使用图中该块的定义"), c.messages.size()) << io.transcript;
        // The total above could also be reached by naming one block twice; here each expected
        // block must be named once.
        for (const char* block : c.messages)
            EXPECT_EQ(count(std::string("图中已有块“") + block + "”"), 1u) << io.transcript;
    }
}

// What the user types into a column of the drawing's block reaches the table.
TEST_F(DrawnBlockColumnsTest, ATypedCellOfTheDrawnBlockReachesTheTable)
{
    writeTemplate("BODY_B.dxf", 148, 8, {{"产品名称", ""}, {"序号", ""}});
    slab("A", "1", 600, 300, 0);
    script({"ALL", "", "~click 1", "0,0"});
    QV_SUMMARY();
    // Column 1 now tells the two sources apart: it is 产品名称 in the drawing's block but 板材编号 in the
    // new file.
    writeTemplate("BODY_B.dxf", 148, 8, {{"板材编号", ""}, {"序号", ""}});
    // The second table goes far to the right of the first, so that its rows can be picked out by
    // position.
    script({"ALL", "", "~cell #1 0 1 花岗岩", "~click 1", "100000,0"});
    QV_SUMMARY();
    int found = 0;
    for (const auto& b : partsOf("BODY"))
        if (b.position.x > 50000) {
            ++found;
            EXPECT_EQ(b.attributes.at("产品名称"), "花岗岩") << io.transcript;
        }
    // Without this count the test would pass if no body row of the second table were found; one
    // label gives one row.
    EXPECT_EQ(found, 1) << io.transcript;
}

}  // namespace
