// Drawing the table on the summary dialog's OK: the blocks from the templates
// stacked up from the total, their cells, their tags, the group with the base
// point, the table scale and the drag; failures that leave nothing behind.
#include <algorithm>

#include "SummaryFixture.h"
#include "quarvel/summary/SummaryCommands.h"

namespace {

using qvtest::DrawnPart;

// The tests lay out labels, queue the lines that the command will read, run QV_SUMMARY and read
// the result back from the drawing through parts(), partsOf() and groups().
class TableGenerationTest : public qvtest::SummaryTest {
protected:
    // Three slabs: A (two labels), B, C, in this order in the drawing.
    void threeSlabs()
    {
        // The two A slabs share name and size, so they merge into one table row with the labels
        // "1/2" and quantity 2. Four labels therefore give three body rows.
        slab("A", "1", 600, 300, 0);
        slab("A", "2", 600, 300, 1);
        slab("B", "3", 800, 400, 2);
        slab("C", "4", 500, 500, 3);
    }
    // qs over every label, then the dialog lines and the answers after it.
    void summarise(std::initializer_list<const char*> lines)
    {
        // "ALL" answers the selection prompt and the empty line ends it. The lines queued next are
        // read by the dialog and then by the drag, so their order must follow that path.
        script({"ALL", ""});
        script(lines);
        QV_SUMMARY();
    }
    // Measured from the extents of the drawn part, so it reflects the template's real height times
    // the scale.
    static double height(const DrawnPart& p) { return p.extents.maxPoint().y - p.extents.minPoint().y; }
};

TEST_F(TableGenerationTest, ThreeRowsStackUpFromTheTotalAndMoveToTheDestination)
{
    threeSlabs();
    summarise({"~click 1", "1000,2000"});
    const std::vector<DrawnPart> all = parts();
    const auto sums = partsOf("SUM"), bodies = partsOf("BODY"), titles = partsOf("TITLE"), points = partsOf("POINT");
    ASSERT_EQ(sums.size(), 1u) << io.transcript;
    ASSERT_EQ(bodies.size(), 3u);
    ASSERT_EQ(titles.size(), 1u);
    ASSERT_EQ(points.size(), 1u);

    // Drawing order: the total, the bottom row first, the title, the point.
    std::vector<std::string> order;
    // Labels and other entities carry no role and are left out; the number tells the body rows
    // apart.
    for (const DrawnPart& p : all)
        if (!p.role.empty()) order.push_back(p.role + std::to_string(p.number));
    EXPECT_EQ(order, (std::vector<std::string>{"SUM0", "BODY3", "BODY2", "BODY1", "TITLE0", "POINT0"}));

    // Default settings: row height 400 at scale 1 over a template 8 high.
    for (const DrawnPart& p : {sums[0], bodies[0], titles[0]}) EXPECT_DOUBLE_EQ(p.scale, 50.0) << p.block;
    EXPECT_EQ(bodies[0].block, "BODY_B");
    EXPECT_EQ(sums[0].block, "SUM_S");
    EXPECT_EQ(titles[0].block, "HEAD_T");

    // The corner (lower right of the total) went to the destination; each
    // block stands on the one below it.
    EXPECT_DOUBLE_EQ(sums[0].position.x, 1000);
    EXPECT_DOUBLE_EQ(sums[0].position.y, 2000);
    // y climbs from the top edge of the total. Each part is 400 high here, so row 3 stands at
    // 2400, row 2 at 2800, row 1 at 3200 and the title at 3600.
    double y = 2000 + height(sums[0]);
    // Counts down because the last row stands directly on the total and the first one ends up
    // under the title.
    for (int row = 3; row >= 1; --row) {
        auto b = std::find_if(bodies.begin(), bodies.end(), [&](const DrawnPart& p) { return p.number == row; });
        ASSERT_NE(b, bodies.end());
        EXPECT_DOUBLE_EQ(b->position.x, 1000);
        EXPECT_NEAR(b->position.y, y, 1e-9) << "row " << row;
        EXPECT_NEAR(height(*b), 400, 1e-9);
        y += height(*b);
    }
    EXPECT_NEAR(titles[0].position.y, y, 1e-9);
    // The default corner is the lower right one, where the total is inserted, so the base point
    // and the total share one position.
    EXPECT_NEAR(points[0].position.x, 1000, 1e-9);
    EXPECT_NEAR(points[0].position.y, 2000, 1e-9);
    EXPECT_DOUBLE_EQ(points[0].height, 400) << "the body height as typed";

    // Cells: the first grid row on top.
    auto row1 = std::find_if(bodies.begin(), bodies.end(), [](const DrawnPart& p) { return p.number == 1; });
    EXPECT_EQ(row1->attributes.at("序号"), "1");
    EXPECT_EQ(row1->attributes.at("产品名称"), "A");
    EXPECT_EQ(row1->attributes.at("板材编号"), "1/2");
    EXPECT_EQ(row1->attributes.at("长(MM)"), "600");
    EXPECT_EQ(row1->attributes.at("高(MM)"), "300");
    EXPECT_EQ(row1->attributes.at("数量(块)"), "2");
    // Lengths are summed over the pieces in metres: 2 x 0.6 = 1.2 for L1, and 2 x 0.3 = 0.6 for H2
    // below.
    EXPECT_EQ(row1->attributes.at("L1"), "1.2");
    EXPECT_EQ(row1->attributes.at("H2"), "0.6");
    auto row3 = std::find_if(bodies.begin(), bodies.end(), [](const DrawnPart& p) { return p.number == 3; });
    EXPECT_EQ(row3->attributes.at("序号"), "3");
    EXPECT_EQ(row3->attributes.at("产品名称"), "C");
    // Counts pieces, not rows: 2 + 1 + 1.
    EXPECT_EQ(sums[0].attributes.at("块数"), "4");
    EXPECT_EQ(sums[0].attributes.at("面积"), "0.93");  // 2 x 0.18 + 0.32 + 0.25
    // The sum of the rows' L1 cells: 1.2 + 0.8 + 0.5.
    EXPECT_EQ(sums[0].attributes.at("L1"), "2.5");
    EXPECT_EQ(titles[0].attributes.at("标题文字"), "");  // the TABLE Title default

    // One anonymous group of the six parts.
    const auto g = groups();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_TRUE(g[0].first);
    // One total, three bodies, one title and the base point; the labels stay outside the group.
    EXPECT_EQ(g[0].second.size(), 6u);
    for (const DrawnPart& p : all)
        if (!p.role.empty()) {
            EXPECT_TRUE(std::find(g[0].second.begin(), g[0].second.end(), p.id) != g[0].second.end());
        }
}

TEST_F(TableGenerationTest, TheCornerIsTheBasePointOfTheDrag)
{
    // A total 40 wide at table scale 50 is 2000 wide.
    writeTemplate("SUM_S.dxf", 40, 8, {{"块数", ""}});
    const struct {
        // The number stored with the base point, which records the corner chosen in control 314.
        int corner;
        const char* choice;
        double x, y;  // the corner, as multiples of W and H
    } cases[] = {{0, "右下", 0, 0}, {1, "左下", -1, 0}, {2, "右上", 0, 1}, {3, "左上", -1, 1}};
    for (const auto& c : cases) {
        // A fresh drawing each time.
        db = OdDbDatabase::createObject();
        // The new database must become the working one before labels are added, or the command
        // would run on the drawing of the previous case.
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        threeSlabs();
        // Cancelled drag: the table stays where it was assembled.
        summarise({(std::string("~select 314 ") + c.choice).c_str(), "~click 1", "*cancel*"});
        const auto sums = partsOf("SUM"), points = partsOf("POINT"), titles = partsOf("TITLE");
        ASSERT_EQ(points.size(), 1u) << c.choice << io.transcript;
        ASSERT_EQ(sums.size(), 1u);
        // The lower right corner of the total is the origin of the assembly whichever corner is
        // chosen; the choice moves only the base point.
        EXPECT_DOUBLE_EQ(sums[0].position.x, 0) << c.choice;
        EXPECT_DOUBLE_EQ(sums[0].position.y, 0) << c.choice;
        const double W = sums[0].extents.maxPoint().x - sums[0].extents.minPoint().x;
        EXPECT_NEAR(W, 2000, 1e-9);
        // The table starts at y = 0, so the sum of the part heights equals the title's top edge
        // only if there are no gaps or overlaps.
        double H = height(sums[0]) + height(titles[0]);
        for (const auto& b : partsOf("BODY")) H += height(b);
        EXPECT_NEAR(H, titles[0].extents.maxPoint().y, 1e-9) << "the blocks meet edge to edge";
        // The table extends left and up from the origin. The upper left corner is therefore at
        // (-2000, H) and the lower left one at (-2000, 0).
        EXPECT_NEAR(points[0].position.x, c.x * W, 1e-9) << c.choice;
        EXPECT_NEAR(points[0].position.y, c.y * H, 1e-9) << c.choice;
        EXPECT_EQ(points[0].number, c.corner);
        EXPECT_EQ(groups().size(), 1u) << "grouped though not dragged";
    }
}

TEST_F(TableGenerationTest, TheDragMovesTheChosenCornerOntoTheDestination)
{
    threeSlabs();
    // With the upper left corner as base point, the table hangs down and to the right of the
    // destination, which the title's top edge and the total's left edge confirm.
    summarise({"~select 314 左上", "~click 1", "500,500"});
    const auto points = partsOf("POINT"), sums = partsOf("SUM"), titles = partsOf("TITLE");
    ASSERT_EQ(points.size(), 1u) << io.transcript;
    EXPECT_NEAR(points[0].position.x, 500, 1e-9);
    EXPECT_NEAR(points[0].position.y, 500, 1e-9);
    EXPECT_NEAR(titles[0].extents.maxPoint().y, 500, 1e-9) << "the top edge at the destination";
    EXPECT_NEAR(sums[0].extents.minPoint().x, 500, 1e-6) << "the left edge at the destination";
}

TEST_F(TableGenerationTest, TheTableScaleMakesABodyRowTheBodyHeightOnPaper)
{
    writeTemplate("BODY_B.dxf", 148, 10, {{"序号", ""}});
    // A body row must come out 8 x 100 = 800 high. The body template is 10 high, so the scale is
    // 800 / 10 = 80, and the total and the title take that same scale whatever their own heights.
    g_Environment.PaperScale = 100;
    g_Environment.Height = 8;
    threeSlabs();
    summarise({"~click 1", "0,0"});
    const auto bodies = partsOf("BODY");
    ASSERT_EQ(bodies.size(), 3u) << io.transcript;
    for (const DrawnPart& p : parts())
        if (!p.role.empty() && p.role != "POINT") {
            EXPECT_DOUBLE_EQ(p.scale, 80) << p.role;
        }
    for (const DrawnPart& b : bodies) EXPECT_NEAR(height(b), 800, 1e-9);
    // The base point keeps the height setting itself, not the 800 drawn.
    EXPECT_DOUBLE_EQ(partsOf("POINT")[0].height, 8);
    EXPECT_EQ(count("表体插入失败"), 0u);
}

// The lower-case tag "l1" finds the column L1 and keeps its own spelling in the drawing. A tag
// that names a grid column is overwritten even by an empty cell, so "见图" disappears, while the
// title's date tag is left alone.
TEST_F(TableGenerationTest, TagsOutsideTheColumnsKeepTheirTextsAndCaseIsIgnored)
{
    writeTemplate("SUM_S.dxf", 148, 8, {{"l1", ""}, {"面积", ""}, {"备注", "见图"}});
    writeTemplate("HEAD_T.dxf", 148, 20, {{"日期", "2026"}, {"标题文字", "默认"}});
    // The setting holds GBK text, so the UTF-8 literal is converted before it is stored.
    g_Environment.Title = GBK("石材表");
    threeSlabs();
    summarise({"~click 1", "0,0"});
    const auto sums = partsOf("SUM"), titles = partsOf("TITLE");
    ASSERT_EQ(sums.size(), 1u) << io.transcript;
    EXPECT_EQ(sums[0].attributes.at("l1"), "2.5");
    EXPECT_EQ(sums[0].attributes.at("面积"), "0.93");
    EXPECT_EQ(sums[0].attributes.at("备注"), "") << "a free column gives its (empty) cell";
    EXPECT_EQ(titles[0].attributes.at("标题文字"), "石材表");
    EXPECT_EQ(titles[0].attributes.at("日期"), "2026") << "the title fills only its title";
}

TEST_F(TableGenerationTest, AFailedGenerationLeavesTheDrawingAsBefore)
{
    const struct {
        const char* missing;
        // The messages expected, in this order. A missing body template is reported twice, first
        // for the failed insertion and then for the file.
        std::vector<const char*> messages;
    } cases[] = {
        {"HEAD_T.dxf", {"表头文件没有找到,表格无法生成"}},
        {"BODY_B.dxf", {"表体插入失败,表格无法生成", "表体文件没有找到,表格无法生成"}},
        {"SUM_S.dxf", {"合计文件没有找到,表格无法生成"}},
    };
    for (const auto& c : cases) {
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        // Restores the three templates, because the previous case deleted one of them.
        for (const char* f : {"HEAD_T.dxf", "BODY_B.dxf", "SUM_S.dxf"})
            std::filesystem::copy_file(qvtest::BinFolder() / "QuarvelTables" / f, tables / f,
                                       std::filesystem::copy_options::overwrite_existing);
        threeSlabs();
        // Counted after the labels are drawn, so the comparison covers only what the command adds.
        const int before = entityCount();
        const std::vector<std::string> blocksBefore = blockNames();
        io.transcript.clear();
        // The file is removed by a line read after the selection and before OK, so the failure
        // arises while the table is being generated.
        summarise({(std::string("#rm ") + c.missing).c_str(), "~click 1", "300,300"});
        size_t at = 0;
        for (const char* m : c.messages) {
            // Searching on from the previous match checks the order as well as the presence of the
            // messages.
            at = io.transcript.find(m, at);
            EXPECT_NE(at, std::string::npos) << c.missing << ": " << m << "\n" << io.transcript;
        }
        // The expected messages share this ending, so an additional failure message would raise
        // the count.
        EXPECT_EQ(count("无法生成"), c.messages.size()) << c.missing;
        EXPECT_EQ(entityCount(), before) << c.missing;
        EXPECT_TRUE(parts().size() == static_cast<size_t>(before)) << c.missing;
        EXPECT_TRUE(groups().empty()) << c.missing;
        // Block definitions must go too: templates that were already inserted may not remain in
        // the block table.
        EXPECT_EQ(blockNames(), blocksBefore) << c.missing;
        EXPECT_EQ(io.lines.size(), 1u) << "no drag: the destination stays unread";
        // The unread destination would otherwise be taken as the first answer of the next case.
        io.lines.clear();
    }
}

TEST_F(TableGenerationTest, CommandEchoComesBackAfterwards)
{
    const struct {
        const char* what;
        // "#echo" writes the current CMDECHO value into the transcript. It is queued between OK
        // and the destination, so it reports the value in force during the drag.
        std::vector<const char*> lines;
        size_t sums;
    } cases[] = {
        {"drawn", {"~click 1", "#echo", "0,0"}, 1},
        {"failed", {"#rm HEAD_T.dxf", "~click 1", "0,0"}, 0},
        {"drag cancelled", {"~click 1", "#echo", "*cancel*"}, 1},
    };
    for (const auto& c : cases) {
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        for (const char* f : {"HEAD_T.dxf", "BODY_B.dxf", "SUM_S.dxf"})
            std::filesystem::copy_file(qvtest::BinFolder() / "QuarvelTables" / f, tables / f,
                                       std::filesystem::copy_options::overwrite_existing);
        sds_resbuf echo{};
        echo.restype = RTSHORT;
        // Starts from 1 because the command switches the variable to 0; a forgotten restore would
        // then show.
        echo.resval.rint = 1;
        ASSERT_EQ(icedSetVar("CMDECHO", &echo), RTNORM);
        threeSlabs();
        io.transcript.clear();
        script({"ALL", ""});
        for (const char* l : c.lines) io.lines.push_back(l);
        QV_SUMMARY();
        EXPECT_EQ(partsOf("SUM").size(), c.sums) << c.what;
        if (c.sums) {
            EXPECT_NE(io.transcript.find("[CMDECHO 0]"), std::string::npos) << "off during the drag\n" << io.transcript;
        }
        sds_resbuf now{};
        ASSERT_EQ(icedGetVar("CMDECHO", &now), RTNORM);
        EXPECT_EQ(now.resval.rint, 1) << c.what;
        // The failed case never reaches the drag, so its "0,0" stays in the queue.
        EXPECT_TRUE(io.lines.empty() || std::string(c.what) == "failed") << c.what;
        io.lines.clear();
    }
}

}  // namespace
