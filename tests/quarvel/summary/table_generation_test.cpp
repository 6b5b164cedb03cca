// Drawing the table on the summary dialog's OK: the blocks from the templates
// stacked up from the total, their cells, their tags, the group with the base
// point, the table scale and the drag; failures that leave nothing behind.
#include <algorithm>

#include "SummaryFixture.h"
#include "quarvel/summary/SummaryCommands.h"

namespace {

using qvtest::DrawnPart;

class TableGenerationTest : public qvtest::SummaryTest {
protected:
    // Three slabs: A (two labels), B, C, in this order in the drawing.
    void threeSlabs()
    {
        slab("A", "1", 600, 300, 0);
        slab("A", "2", 600, 300, 1);
        slab("B", "3", 800, 400, 2);
        slab("C", "4", 500, 500, 3);
    }
    // qs over every label, then the dialog lines and the answers after it.
    void summarise(std::initializer_list<const char*> lines)
    {
        script({"ALL", ""});
        script(lines);
        QV_SUMMARY();
    }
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
    double y = 2000 + height(sums[0]);
    for (int row = 3; row >= 1; --row) {
        auto b = std::find_if(bodies.begin(), bodies.end(), [&](const DrawnPart& p) { return p.number == row; });
        ASSERT_NE(b, bodies.end());
        EXPECT_DOUBLE_EQ(b->position.x, 1000);
        EXPECT_NEAR(b->position.y, y, 1e-9) << "row " << row;
        EXPECT_NEAR(height(*b), 400, 1e-9);
        y += height(*b);
    }
    EXPECT_NEAR(titles[0].position.y, y, 1e-9);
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
    EXPECT_EQ(row1->attributes.at("L1"), "1.2");
    EXPECT_EQ(row1->attributes.at("H2"), "0.6");
    auto row3 = std::find_if(bodies.begin(), bodies.end(), [](const DrawnPart& p) { return p.number == 3; });
    EXPECT_EQ(row3->attributes.at("序号"), "3");
    EXPECT_EQ(row3->attributes.at("产品名称"), "C");
    EXPECT_EQ(sums[0].attributes.at("块数"), "4");
    EXPECT_EQ(sums[0].attributes.at("面积"), "0.93");  // 2 x 0.18 + 0.32 + 0.25
    EXPECT_EQ(sums[0].attributes.at("L1"), "2.5");
    EXPECT_EQ(titles[0].attributes.at("标题文字"), "");  // the TABLE Title default

    // One anonymous group of the six parts.
    const auto g = groups();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_TRUE(g[0].first);
    EXPECT_EQ(g[0].second.size(), 6u);
    for (const DrawnPart& p : all)
        if (!p.role.empty()) {
            EXPECT_TRUE(std::find(g[0].second.begin(), g[0].second.end(), p.id) != g[0].second.end());
        }
}

}  // namespace
