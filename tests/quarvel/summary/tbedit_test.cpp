// QV_TBEDIT: a drawn table selected in any order and redrawn in its place from
// the dialog filled from its own blocks; the composition check; the old parts
// gone, unselected rows and cancelled or failed edits left alone.
#include <algorithm>
#include <cstdio>

#include "SummaryFixture.h"
#include "quarvel/summary/SummaryCommands.h"

namespace {

using qvtest::DrawnPart;

// Fixture that draws one known table with QV_SUMMARY, then drives QV_TBEDIT by queueing its
// selection and dialog answers as text. The helpers read the drawing back as DrawnPart values.
// Those are snapshots, so a test has to take the ones it compares before it runs the edit.
class TbEditTest : public qvtest::SummaryTest {
protected:
    // Four labels in three rows (A twice, B, C), summed and dragged so that
    // the corner lands on dest.
    void drawTable(const char* dest, const char* corner = "右下", const char* layer = nullptr)
    {
        // The two A labels are equal in name and size and share one row, so four labels give three
        // body rows and a sum of 4. The tests rely on that order: A is row 1, B row 2 and C row 3.
        slab("A", "1", 600, 300, 0);
        slab("A", "2", 600, 300, 1);
        slab("B", "3", 800, 400, 2);
        slab("C", "4", 500, 500, 3);
        script({"ALL", ""});
        // The layer has to be queued ahead of the click on 1, which ends the dialog. The strings
        // built here live until the end of the statement, long enough for script to take them.
        if (layer) script({(std::string("~select 313 ") + layer).c_str()});
        script({(std::string("~select 314 ") + corner).c_str(), "~click 1", dest});
        QV_SUMMARY();
        // A failed ASSERT leaves this helper only; the calling test still runs on.
        ASSERT_EQ(partsOf("POINT").size(), 1u) << io.transcript;
        // Cleared so that a later search of the transcript sees the output of the edit and not
        // that of the drawing.
        io.transcript.clear();
    }
    // A selection window around exactly one part (and whatever lies inside its box).
    static std::string windowOf(const DrawnPart& p)
    {
        // One unit of margin on each side keeps the part's own edges inside the window. Extents
        // from 0,0 to 100,50 give "W -1.000000,-1.000000 101.000000,51.000000".
        char line[160];
        std::snprintf(line, sizeof line, "W %.6f,%.6f %.6f,%.6f", p.extents.minPoint().x - 1, p.extents.minPoint().y - 1,
                      p.extents.maxPoint().x + 1, p.extents.maxPoint().y + 1);
        return line;
    }
    // The number is compared for BODY alone. Other roles use theirs for something else (POINT
    // carries the corner, such as 2 for 右上), so the first part of the role is returned whatever
    // its number.
    DrawnPart part(const std::string& role, int number = 0)
    {
        for (const DrawnPart& p : partsOf(role))
            if (role != "BODY" || p.number == number) return p;
        // ADD_FAILURE does not stop the test; the caller goes on with an empty part.
        ADD_FAILURE() << "no " << role << number;
        return DrawnPart();
    }
    // qt with one window per part in the order given, then the dialog lines.
    void edit(const std::vector<DrawnPart>& selected, std::initializer_list<const char*> lines)
    {
        // The windows are built before anything is queued, and everything is queued before the
        // command starts, because it reads its input from io.lines. The order must be windows,
        // then the empty line that ends the selection, then the dialog lines.
        std::vector<std::string> windows;
        for (const DrawnPart& p : selected) windows.push_back(windowOf(p));
        for (const std::string& w : windows) io.lines.push_back(w);
        io.lines.push_back("");
        script(lines);
        QV_TBEDIT();
    }
    // The parts of a table by role and row, with their cells, for comparing two tables.
    static std::vector<std::string> describe(const std::vector<DrawnPart>& ps)
    {
        // Entity ids are left out on purpose: a redrawn table has new entities and must still
        // compare equal to the old one. Sorting removes the influence of drawing order, and
        // entities without a role are skipped.
        std::vector<std::string> out;
        for (const DrawnPart& p : ps) {
            if (p.role.empty()) continue;
            char where[96];
            std::snprintf(where, sizeof where, " @%.6f,%.6f", p.position.x, p.position.y);
            std::string d = p.role + std::to_string(p.number) + where + " " + p.layer;
            for (const auto& a : p.attributes) d += " " + a.first + "=" + a.second;
            out.push_back(d);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Opening an erased object without asking for erased ones yields null, which is what tells a
    // removed part from a kept one.
    bool live(OdDbObjectId id) { return !id.openObject(OdDb::kForRead).isNull(); }
    // The member counts of the groups that are not erased.
    std::vector<unsigned> liveGroupSizes()
    {
        std::vector<unsigned> sizes;
        OdDbDictionaryPtr groups = db->getGroupDictionaryId().safeOpenObject();
        for (const auto& entry : groups->entries()) {
            // The dictionary can still list a group that has been erased, so the entry's id is
            // checked before it is opened.
            if (entry.id.isErased()) continue;
            OdDbGroupPtr g = entry.id.safeOpenObject();
            sizes.push_back(g->numEntities());
        }
        return sizes;
    }
};

TEST_F(TbEditTest, AWholeTableInAnyOrderIsRedrawnInItsPlace)
{
    const std::vector<std::vector<std::string>> orders = {
        {"TITLE", "BODY1", "BODY2", "BODY3", "SUM", "POINT"},
        {"POINT", "BODY3", "SUM", "BODY1", "TITLE", "BODY2"},
        {"BODY2", "BODY3", "BODY1", "POINT", "TITLE", "SUM"},
    };
    for (const auto& order : orders) {
        // Each order gets a fresh database, made the working one as well, so that parts and groups
        // of the previous round cannot enter the counts.
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        drawTable("5000,5000", "右上");
        const std::vector<DrawnPart> old = parts();
        std::vector<DrawnPart> selected;
        // "BODY3" becomes part("BODY", 3) through its fifth character, so this notation handles a
        // single digit.
        for (const std::string& o : order)
            selected.push_back(o.compare(0, 4, "BODY") == 0 ? part("BODY", o[4] - '0') : part(o));
        edit(selected, {"~click 1"});
        const std::vector<DrawnPart> now = parts();
        // Same parts, cells, layers and places; none of the old entities is left.
        EXPECT_EQ(describe(now), describe(old)) << order[0] << "\n" << io.transcript;
        for (const DrawnPart& p : old)
            if (!p.role.empty()) {
                EXPECT_FALSE(live(p.id)) << p.role << p.number;
            }
        EXPECT_EQ(part("POINT").number, 2) << "the corner read back";
        EXPECT_DOUBLE_EQ(part("POINT").height, 400) << "the body height read back";
        EXPECT_NEAR(part("POINT").position.x, 5000, 1e-9);
        EXPECT_NEAR(part("POINT").position.y, 5000, 1e-9);
        // Counts the rows separately from the comparison above, which would also pass if both
        // tables lacked one.
        EXPECT_EQ(partsOf("BODY").size(), 3u);
        // The old table's group went with its last part.
        EXPECT_EQ(liveGroupSizes(), std::vector<unsigned>{6u});
        // Nothing left over means that the selection and the dialog together read each queued
        // line.
        EXPECT_TRUE(io.lines.empty()) << io.transcript;
    }
}

TEST_F(TbEditTest, EditedCellsAndTitleReachTheNewTable)
{
    // The environment holds GBK text while the attributes read back below are compared as UTF-8.
    // The title must be set before drawing, since the table takes it from here.
    g_Environment.Title = GBK("旧标题");
    drawTable("0,0");
    // Shipped body template: 产品名称 is column 1 of the grid, after the row number.
    edit({part("TITLE"), part("BODY", 1), part("BODY", 2), part("BODY", 3), part("SUM"), part("POINT")},
         {"~set 311 新标题", "~cell #1 1 1 花岗岩", "~click 1"});
    // The grid counts rows from 0, so "~cell #1 1 1" changes BODY 2, while BODY 1 keeps "A". The
    // sum still counts four pieces because no quantity was edited.
    EXPECT_EQ(part("TITLE").attributes.at("标题文字"), "新标题") << io.transcript;
    EXPECT_EQ(part("BODY", 2).attributes.at("产品名称"), "花岗岩");
    EXPECT_EQ(part("BODY", 1).attributes.at("产品名称"), "A");
    EXPECT_EQ(part("SUM").attributes.at("块数"), "4");
}

TEST_F(TbEditTest, ASelectionThatIsNotOneTableOpensNoDialog)
{
    drawTable("0,0");
    // A second table beside the first, from the same labels.
    script({"W -100000,-6000 100000,-4000", "", "~click 1", "100000,0"});
    QV_SUMMARY();
    // State of both tables, compared after each case to show that a refused selection changes
    // nothing.
    const std::vector<DrawnPart> both = parts();
    const std::vector<DrawnPart> titles = partsOf("TITLE");
    ASSERT_EQ(titles.size(), 2u);
    // Each case breaks one part of the composition rule. The wide window of the second runs from x
    // -200000 to 200000 and so takes in both base points, at 0 and at 100000.
    const struct {
        const char* what;
        std::vector<std::string> windows;
    } cases[] = {
        {"without the base point", {windowOf(part("TITLE")), windowOf(part("BODY", 1)), "W -100000,-1 -7000,1"}},
        {"two tables", {"W -200000,-1 200000,50000"}},
        {"no body", {windowOf(titles[0]), "W -100000,-1 1,401"}},
    };
    for (const auto& c : cases) {
        io.transcript.clear();
        for (const std::string& w : c.windows) io.lines.push_back(w);
        io.lines.push_back("");
        // This click is bait: a dialog would read it, so finding it still queued afterwards proves
        // that none opened.
        io.lines.push_back("~click 1");
        QV_TBEDIT();
        EXPECT_NE(io.transcript.find("请确认选择中包含表头块,合计块,基点实体各一个,以及表体块若干!!"), std::string::npos)
            << c.what << "\n" << io.transcript;
        EXPECT_EQ(io.lines.size(), 1u) << c.what << ": no dialog read the click";
        EXPECT_EQ(describe(parts()), describe(both)) << c.what;
        // Removes the unread click, which the next case would otherwise take as part of its
        // selection.
        io.lines.clear();
    }
}

TEST_F(TbEditTest, SomeBodyRowsOnlyMakeATableOfThoseRows)
{
    drawTable("0,0");
    // Both parts are copied before the edit, because afterwards SUM finds the new entity and the
    // old id is needed to check that it is gone.
    const DrawnPart row2 = part("BODY", 2);
    const DrawnPart oldSum = part("SUM");
    // Row 3 is selected before row 1, yet the new table has them in the order of the old one.
    edit({part("BODY", 3), part("TITLE"), part("BODY", 1), part("POINT"), part("SUM")}, {"~click 1"});
    const auto bodies = partsOf("BODY");
    ASSERT_EQ(bodies.size(), 3u) << "two new rows and the old row 2\n" << io.transcript;
    EXPECT_TRUE(live(row2.id)) << "the unselected row stays";
    std::vector<std::string> rows;
    // The text is part number, then the 序号 cell, then the product. Old row 3 becomes "2:3C": it is
    // renumbered as the second body part, but its cell keeps the 3 it was read with.
    for (const DrawnPart& b : bodies)
        if (b.id != row2.id) rows.push_back(std::to_string(b.number) + ":" + b.attributes.at("序号") + b.attributes.at("产品名称"));
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"1:1A", "2:3C"}));
    EXPECT_FALSE(live(oldSum.id));
    EXPECT_NEAR(part("SUM").position.x, oldSum.position.x, 1e-9);
    EXPECT_NEAR(part("SUM").position.y, oldSum.position.y, 1e-9) << "the corner stays where it was";
    EXPECT_EQ(partsOf("TITLE").size(), 1u);
    EXPECT_EQ(partsOf("POINT").size(), 1u);
}

TEST_F(TbEditTest, TheBasePointsLayerIsTheNewTablesLayer)
{
    addLayer(L"TABLE");
    addLayer(L"ZZ");
    drawTable("0,0", "左下", "TABLE");
    // Checks the premise: without the base point on TABLE the edit below would prove nothing about
    // where the layer comes from.
    ASSERT_EQ(part("POINT").layer, "TABLE");
    edit({part("TITLE"), part("BODY", 1), part("BODY", 2), part("BODY", 3), part("SUM"), part("POINT")},
         {"~click 1"});
    for (const DrawnPart& p : parts())
        if (!p.role.empty()) {
            EXPECT_EQ(p.layer, "TABLE") << p.role << p.number;
        }
    // The corner 左下 is read back as 1, so the redrawn table again has its lower left corner at
    // 0,0.
    EXPECT_EQ(part("POINT").number, 1);
    EXPECT_NEAR(part("POINT").position.x, 0, 1e-9);
    EXPECT_NEAR(part("POINT").position.y, 0, 1e-9);
    // Another layer chosen in the dialog wins.
    edit({part("TITLE"), part("BODY", 1), part("BODY", 2), part("BODY", 3), part("SUM"), part("POINT")},
         {"~select 313 ZZ", "~click 1"});
    for (const DrawnPart& p : parts())
        if (!p.role.empty()) {
            EXPECT_EQ(p.layer, "ZZ") << p.role << p.number;
        }
}

TEST_F(TbEditTest, CancelOrAFailedGenerationLeavesTheOldTable)
{
    drawTable("0,0");
    const std::vector<DrawnPart> old = parts();
    const std::vector<std::string> oldBlocks = blockNames();
    // Used for both edits below, which works because the cancelled first one leaves these entities
    // in place.
    const std::vector<DrawnPart> all = {part("TITLE"), part("BODY", 1), part("BODY", 2), part("BODY", 3), part("SUM"),
                                        part("POINT")};
    edit(all, {"~click 2"});
    EXPECT_EQ(describe(parts()), describe(old));
    // The title template is removed before the dialog is accepted, so generation fails after the
    // old table has been read.
    edit(all, {"#rm HEAD_T.dxf", "~click 1"});
    EXPECT_NE(io.transcript.find("表头文件没有找到,表格无法生成"), std::string::npos) << io.transcript;
    EXPECT_EQ(describe(parts()), describe(old));
    for (const DrawnPart& p : old)
        if (!p.role.empty()) {
            EXPECT_TRUE(live(p.id));
        }
    // A failed generation must not leave block definitions behind either, and the old table keeps
    // its one group.
    EXPECT_EQ(blockNames(), oldBlocks);
    EXPECT_EQ(groups().size(), 1u);
}

TEST_F(TbEditTest, TheBasePointsLayerIsFoundByItsWholeName)
{
    // Layers whose names begin with the base point's layer come first in the list.
    addLayer(L"TABLE-OLD");
    // Differs in case as well, so a prefix match that ignores case would also stop here too early.
    addLayer(L"table2");
    addLayer(L"TABLE");
    drawTable("0,0", "右下", "TABLE");
    ASSERT_EQ(part("POINT").layer, "TABLE") << io.transcript;
    // "~show" writes the dialog's state to the transcript and has to come before the click that
    // closes it. This shows the layer preselected, not merely the one the table ended up on.
    edit({part("TITLE"), part("BODY", 1), part("BODY", 2), part("BODY", 3), part("SUM"), part("POINT")},
         {"~show", "~click 1"});
    EXPECT_NE(io.transcript.find("313 droplist value=\"TABLE\""), std::string::npos) << io.transcript;
    for (const DrawnPart& p : parts())
        if (!p.role.empty()) {
            EXPECT_EQ(p.layer, "TABLE") << p.role << p.number;
        }
}

}  // namespace
