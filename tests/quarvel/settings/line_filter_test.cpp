/*
 * Checks the line filter from its rows to the entities it selects. Rows in a CLineFilterModel are
 * built into a linked list of sds_resbuf nodes, which the tests compare as text, put into one of
 * the two filter slots, or run against a drawing. The rows also go to the settings file and back,
 * one section for each kind. A built list belongs to the caller, who frees it with icutRelRb
 * unless SetLineFilter has taken it over. The slots outlive a single test, so tests that fill them
 * clear them at the end.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "QvDrawing.h"
#include "SettingsFixture.h"
#include "quarvel/settings/LineFilter.h"
#include "win/Codepage.h"

namespace {

using settingstest::SettingsTest;

// "code:value" for each node, values in UTF-8.
std::vector<std::string> Describe(const sds_resbuf* list)
{
    // A null list gives an empty vector.
    std::vector<std::string> out;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext) {
        std::string v;
        // Code 62 holds an integer and the other codes in these lists hold strings. Reading
        // rstring from an integer node would take the number for a pointer.
        if (rb->restype == 62)
            v = std::to_string(rb->resval.rint);
        else
            v = GbkToUtf8(rb->resval.rstring ? rb->resval.rstring : "");
        out.push_back(std::to_string(rb->restype) + ":" + v);
    }
    return out;
}

// The node that opens every row clause and limits it to these four kinds of entity.
const std::string kTypes = "5020:LINE,ARC,CIRCLE,LWPOLYLINE";

TEST(LineFilterModel, BuildsTheRowClausesThenEveryBlockReference)
{
    CLineFilterModel m(kOutlineFilter);
    ASSERT_EQ(m.AddFilterRow("0", GBK("红"), "Continuous", 1), 1);
    // Any fields add no node, so this clause holds only the types and the linetype, while the
    // first row also has 8:0 and 62:1.
    ASSERT_EQ(m.AddFilterRow(AnyFilterText(), AnyFilterText(), "Continuous", -1), 1);
    sds_resbuf* list = m.BuildLineFilter();
    const std::vector<std::string> expected = {"-4:<OR", "-4:<AND", kTypes, "8:0", "62:1", "6:Continuous", "-4:AND>",
                                               "-4:<AND", kTypes, "6:Continuous", "-4:AND>", "5020:INSERT", "-4:OR>"};
    EXPECT_EQ(Describe(list), expected);
    // The list was never handed to a slot, so the test has to release it.
    icutRelRb(list);

    // Without rows the block reference entry remains alone in the OR group, which gives three
    // nodes.
    CLineFilterModel empty(kGrindFilter);
    list = empty.BuildLineFilter();
    EXPECT_EQ(Describe(list), (std::vector<std::string>{"-4:<OR", "5020:INSERT", "-4:OR>"}));
    icutRelRb(list);
}

TEST(LineFilterModel, EqualRowsIgnoreCaseAndTheColourIndex)
{
    struct Case {
        const char* layer;
        const char* color;
        const char* linetype;
        int index;
        int added;
    };
    // Two rows are equal when layer, colour text and linetype agree regardless of case. The index
    // takes no part: the second case has 5 instead of 1 and is still refused. Four of the six
    // calls add a row.
    const Case cases[] = {
        {"Stone", "red", "Dashed", 1, 1},
        {"STONE", "red", "Dashed", 5, 0},   // layer differs only in case, index differs
        {"stone", "RED", "dashed", 1, 0},
        {"Stone", "red", "Continuous", 1, 1},
        {"Stone2", "red", "Dashed", 1, 1},
        {"Stone", "blue", "Dashed", 5, 1},
    };
    CLineFilterModel m(kOutlineFilter);
    for (const Case& c : cases)
        EXPECT_EQ(m.AddFilterRow(c.layer, c.color, c.linetype, c.index), c.added) << c.layer << c.linetype;
    ASSERT_EQ(m.Rows().size(), 4u);
    EXPECT_STREQ(m.Rows()[0].layer, "Stone") << "the first row stays as added";
    EXPECT_EQ(m.Rows()[0].colorIndex, 1);
    // Removing row 0 moves the Continuous row to the front. Three rows are left then, so position
    // 7 is out of range and the call must change nothing.
    m.RemoveRow(0);
    m.RemoveRow(7);
    EXPECT_STREQ(m.Rows()[0].linetype, "Continuous");
}

TEST(LineFilterSlots, OnlyKindsZeroAndOneHaveAFilter)
{
    CLineFilterModel m(kOutlineFilter);
    m.AddFilterRow("A", AnyFilterText(), AnyFilterText(), -1);
    sds_resbuf* first = m.BuildLineFilter();
    // The slot owns the list from here on, so the test does not free it.
    SetLineFilter(kOutlineFilter, first);
    EXPECT_EQ(GetLineFilter(kOutlineFilter), first);
    SetLineFilter(kOutlineFilter, first);  // the same list again is kept, not released
    // The nodes are the OR pair, the AND pair, the types, 8:A and the INSERT entry, seven in all.
    // Walking them also shows that the list was not released by the call above.
    EXPECT_EQ(Describe(GetLineFilter(kOutlineFilter)).size(), 7u);
    // Another list takes the place of the first one, whose pointer is not used again below.
    SetLineFilter(kOutlineFilter, m.BuildLineFilter());
    EXPECT_NE(GetLineFilter(kOutlineFilter), nullptr);
    EXPECT_EQ(GetLineFilter(2), nullptr);
    EXPECT_EQ(GetLineFilter(-1), nullptr);
    // The list is handed over even for a kind without a slot, so the caller must not free it in
    // this case either.
    SetLineFilter(2, m.BuildLineFilter());  // released, not kept
    EXPECT_EQ(GetLineFilter(2), nullptr);
    SetLineFilter(kOutlineFilter, nullptr);
    EXPECT_EQ(GetLineFilter(kOutlineFilter), nullptr);
}

TEST_F(SettingsTest, FilterRowsRoundTripAndShrinkingLeavesNoOldKeys)
{
    CLineFilterModel m(kGrindFilter);
    // Five rows come first so that the shorter save below has old keys to remove.
    for (int i = 0; i < 5; ++i)
        m.AddFilterRow(CString(("L" + std::to_string(i)).c_str()), GBK("不限"), "Continuous", -1);
    m.SetHighColor(3);
    m.WriteLineFilterSettings();
    EXPECT_TRUE(iniHasLine("[ZIGZAG]"));
    EXPECT_TRUE(iniHasLine("Count=5"));
    EXPECT_TRUE(iniHasLine("Layer_4=L4"));
    EXPECT_TRUE(iniHasLine("ColorIndex_4=-1"));

    // A separate model of the same kind knows nothing of the five rows. It must find the old keys
    // through the file itself.
    CLineFilterModel two(kGrindFilter);
    two.AddFilterRow(GBK("石材"), GBK("红"), "Dashed", 1);
    two.AddFilterRow("B", GBK("不限"), GBK("不限"), -1);
    two.SetHighColor(4);
    two.WriteLineFilterSettings();
    EXPECT_TRUE(iniHasLine("Count=2"));
    // Rows 0 and 1 are overwritten, so the leftovers to look for are those of rows 2 to 4.
    for (int i = 2; i < 5; ++i)
        for (const char* k : {"Layer_", "Color_", "LineType_", "ColorIndex_"})
            EXPECT_FALSE(iniHasKey(k + std::to_string(i))) << k << i;

    CLineFilterModel back(kGrindFilter);
    back.ReadLineFilterSettings();
    EXPECT_EQ(back.HighColor(), 4);
    ASSERT_EQ(back.Rows().size(), 2u);
    EXPECT_STREQ(back.Rows()[0].layer, GBK("石材"));
    EXPECT_STREQ(back.Rows()[0].colorText, GBK("红"));
    EXPECT_EQ(back.Rows()[0].colorIndex, 1);
    EXPECT_STREQ(back.Rows()[1].linetype, GBK("不限"));

    CLineFilterModel outline(kOutlineFilter);
    outline.ReadLineFilterSettings();
    // Nothing was written for the outline kind, so it has no rows and the default highlight colour
    // 6.
    EXPECT_TRUE(outline.Rows().empty()) << "the other kind has its own section";
    EXPECT_EQ(outline.HighColor(), 6);
}

TEST_F(SettingsTest, ACountBeyondTheStoredRowsGivesOneEmptyRow)
{
    // Rows 1 to 3 are missing and would all read alike. Equal rows are kept once, so they come out
    // as a single row with empty texts and index -1.
    writeIni("[OUTLINE]\r\nCount=4\r\nLayer_0=A\r\nColor_0=x\r\nLineType_0=y\r\nColorIndex_0=2\r\n");
    CLineFilterModel m(kOutlineFilter);
    m.ReadLineFilterSettings();
    ASSERT_EQ(m.Rows().size(), 2u);
    EXPECT_STREQ(m.Rows()[1].layer, "");
    EXPECT_EQ(m.Rows()[1].colorIndex, -1);
}

// A damaged "Count" far beyond the stored rows reads the rows that are there,
// in row order, with one row of empty texts for all the missing ones; saving
// over it removes every old row. Neither walks the missing rows one by one.
TEST_F(SettingsTest, AHugeCountReadsAndClearsOnlyTheStoredRows)
{
    const std::string row0 = "Layer_0=A\r\nColor_0=x\r\nLineType_0=y\r\nColorIndex_0=2\r\n";
    const std::string row2 = "Layer_2=B\r\nColor_2=x\r\nLineType_2=y\r\nColorIndex_2=3\r\n";
    // The layer key is in lower case on purpose, and the colour and linetype keys are missing, so
    // the row reads as C///4.
    const std::string row7 = "layer_7=C\r\nColorIndex_7=4\r\n";
    struct Case {
        const char* what;
        std::string count, rows;
        std::vector<std::string> read;
        bool row7Kept;  // beyond the old count: not an old row
    };
    // In the first case row 1 is missing and gives the empty row between A and B; the rows after 2
    // are missing too, but an equal row is there already. With rows 0 to 2 stored, the empty row
    // comes last. With a count of 3, row 7 lies outside the old rows, so it is neither read nor
    // removed.
    const Case cases[] = {
        {"a gap between stored rows", "2147483647", row0 + row2, {"A/x/y/2", "///-1", "B/x/y/3"}, false},
        {"no stored row", "2147483647", "", {"///-1"}, false},
        {"the rows 0 to 2 all stored", "2147483647", row0 + "Layer_1=M\r\n" + row2,
         {"A/x/y/2", "M///-1", "B/x/y/3", "///-1"}, false},
        {"a stored row beyond the count is not read", "3", row0 + row7, {"A/x/y/2", "///-1"}, true},
        {"a key name of either case", "2147483647", row7, {"///-1", "C///4"}, false},
    };
    for (const Case& c : cases) {
        // The TABLE section follows directly so that clearing old rows can be seen to stop at the
        // end of its own section.
        writeIni("[OUTLINE]\r\nCount=" + c.count + "\r\n" + c.rows + "[TABLE]\r\nTitle=kept\r\n");
        CLineFilterModel m(kOutlineFilter);
        m.ReadLineFilterSettings();
        std::vector<std::string> rows;
        for (const SLineFilterRow& r : m.Rows())
            rows.push_back(std::string(r.layer) + "/" + std::string(r.colorText) + "/" + std::string(r.linetype) +
                           "/" + std::to_string(r.colorIndex));
        EXPECT_EQ(rows, c.read) << c.what;

        // Saving a single row over the damaged file has to set the count right and clear the old
        // rows in one go.
        CLineFilterModel one(kOutlineFilter);
        one.AddFilterRow("N", "n", "t", 5);
        one.WriteLineFilterSettings();
        EXPECT_TRUE(iniHasLine("Count=1")) << c.what;
        EXPECT_TRUE(iniHasLine("Layer_0=N")) << c.what;
        // Row 0 is rewritten by the save, so old rows are looked for from 1 on.
        for (const char* k : {"Layer_", "layer_", "Color_", "LineType_", "ColorIndex_"})
            for (int i : {1, 2})
                EXPECT_FALSE(iniHasKey(k + std::to_string(i))) << c.what << " " << k << i << "\n" << readIni();
        // Row 7 goes when the old count covered it and stays when it did not. Cases that never
        // stored it expect false as well.
        EXPECT_EQ(iniHasLine("layer_7=C"), c.row7Kept) << c.what;
        EXPECT_EQ(iniHasLine("ColorIndex_7=4"), c.row7Kept) << c.what;
        EXPECT_TRUE(iniHasLine("Title=kept")) << c.what;
    }
}

TEST_F(SettingsTest, ModuleFiltersAreBuiltFromTheFile)
{
    // The text 不限 in the file must be recognised as any, so the filter has no colour or linetype
    // node.
    writeIni("[OUTLINE]\r\nCount=1\r\nLayer_0=A\r\nColor_0=" + std::string(GBK("不限")) +
             "\r\nLineType_0=" + GBK("不限") + "\r\nColorIndex_0=-1\r\n");
    LoadLineFiltersFromSettings();
    EXPECT_EQ(Describe(GetLineFilter(0)),
              (std::vector<std::string>{"-4:<OR", "-4:<AND", kTypes, "8:A", "-4:AND>", "5020:INSERT", "-4:OR>"}));
    // The file has no section for the second kind, yet its slot gets the three nodes of a filter
    // without rows.
    EXPECT_EQ(Describe(GetLineFilter(1)).size(), 3u);
    SetLineFilter(0, nullptr);
    SetLineFilter(1, nullptr);
}

// Runs built filters against a drawing that holds the entities of the test.
class FilterOnDrawing : public ::testing::Test {
protected:
    qvtest::Drawing d;
    static std::vector<OdDbObjectId> selectAll(const sds_resbuf* filter)
    {
        std::vector<OdDbObjectId> ids;
        sds_name ss;
        // When nothing matches, the call does not return RTNORM and there is no selection set to
        // free, so the empty vector is returned at once.
        if (icedSSGet("X", nullptr, nullptr, filter, ss) != RTNORM)
            return ids;
        sds_name e;
        // icedSSName fails for a position past the last entity, which ends the loop.
        for (long i = 0; icedSSName(ss, i, e) == RTNORM; ++i) {
            OdDbObjectId id;
            oddbGetObjectId(id, e);
            ids.push_back(id);
        }
        // A selection set stays allocated until it is freed, and the number that may be open at
        // once is limited.
        icedSSFree(ss);
        return ids;
    }
};

TEST_F(FilterOnDrawing, AnyRowSelectsEveryLineKindAndEveryBlockReference)
{
    // Each entity has a different layer and colour, so one row can select them all only if its any
    // fields really put no limit on them.
    const OdDbObjectId l = d.line(0, 0, 10, 0, {L"A", 1});
    const OdDbObjectId a = d.arc(0, 0, 5, 0, 1, {L"B", 2});
    const OdDbObjectId c = d.circle(0, 0, 5, {L"C", 3});
    const OdDbObjectId p = d.polyline({{0, 0}, {1, 1}}, false, {L"D", 4});
    const OdDbObjectId t = d.text(0, 0, L"x");
    const OdDbObjectId pt = d.point(3, 3);
    const OdDbObjectId b = d.block(L"B1");
    // The reference is taken through the INSERT entry and not through the row, whose types do not
    // include it.
    const OdDbObjectId r = d.insert(b, 0, 0);
    CLineFilterModel m(kOutlineFilter);
    m.AddFilterRow(AnyFilterText(), AnyFilterText(), AnyFilterText(), -1);
    sds_resbuf* f = m.BuildLineFilter();
    const std::vector<OdDbObjectId> ids = selectAll(f);
    icutRelRb(f);
    // The count must be exactly 1: an entity selected twice would be as wrong as one left out.
    for (OdDbObjectId id : {l, a, c, p, r})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1);
    for (OdDbObjectId id : {t, pt})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0);
}

TEST_F(FilterOnDrawing, EntitiesInsideABlockMatchByLayerColourAndLinetype)
{
    // A selection over the drawing does not reach into block definitions, so entities inside a
    // block are tested one at a time with EntityMatchesLineFilter.
    const OdDbObjectId b = d.block(L"B1");
    struct Case {
        const wchar_t* layer;
        int color;
        const wchar_t* linetype;
        int matches;
    };
    // An entity matches when all set fields of one row agree. The fifth case passes through the
    // second row alone, which asks for nothing but Center, and the sixth fails both: its layer and
    // colour miss the first row and Dashed misses the second.
    const Case cases[] = {
        {L"Stone", 1, L"Dashed", 1},   // row 1
        {L"STONE", 1, L"dashed", 1},   // case ignored
        {L"Stone", 2, L"Dashed", 0},   // colour differs
        {L"Stone", 1, L"Hidden", 0},   // linetype differs
        {L"Other", 5, L"Center", 1},   // row 2: any layer and colour, Center
        {L"Other", 5, L"Dashed", 0},
        {L"Other", 256, nullptr, 0},
    };
    CLineFilterModel m(kOutlineFilter);
    // The row uses other letter cases than the entities, so both the layer and the linetype must
    // be compared without regard to case.
    m.AddFilterRow("stone", GBK("红"), "DASHED", 1);
    m.AddFilterRow(AnyFilterText(), AnyFilterText(), "Center", -1);
    sds_resbuf* f = m.BuildLineFilter();
    for (const Case& c : cases) {
        const OdDbObjectId id = d.line(0, 0, 1, 1, {c.layer, c.color, c.linetype}, b);
        // The line is opened for reading, and the smart pointer closes it at the end of each
        // round.
        OdDbEntityPtr e = OdDbEntity::cast(id.safeOpenObject(OdDb::kForRead));
        EXPECT_EQ(EntityMatchesLineFilter(e.get(), f), c.matches)
            << WideToUtf8(c.layer) << " " << c.color << " " << (c.linetype ? WideToUtf8(c.linetype) : "bylayer");
    }
    CLineFilterModel none(kOutlineFilter);
    sds_resbuf* onlyInsert = none.BuildLineFilter();
    OdDbEntityPtr e = OdDbEntity::cast(d.line(0, 0, 1, 1, {}, b).safeOpenObject(OdDb::kForRead));
    EXPECT_EQ(EntityMatchesLineFilter(e.get(), onlyInsert), 0) << "the INSERT entry matches nothing";
    // A null entity is allowed and matches nothing.
    EXPECT_EQ(EntityMatchesLineFilter(nullptr, f), 0);
    icutRelRb(onlyInsert);
    icutRelRb(f);
}

}  // namespace
