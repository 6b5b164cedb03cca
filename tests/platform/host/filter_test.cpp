/*
 * Checks which entities icedSSGet finds for a filter list of group codes. The fixture draws eight
 * known entities before each test, and the tests compare the ids found with those kept while
 * drawing. Ids are compared as vectors, so order counts too: a selection is expected in drawing
 * order. The filter lists belong to the test code, which releases them with icutRelRb once they
 * have been used.
 */
#include "DrawingFixture.h"
#include "win/Codepage.h"

namespace {

using hosttest::DrawingTest;
using hosttest::Style;
typedef std::vector<OdDbObjectId> Ids;

// A list whose first node is group 0 itself (the list builder takes 0 as the end).
sds_resbuf* asGroup0(sds_resbuf* list)
{
    // Overwriting the code after building leaves the string in place, so the list reads as group 0
    // with its type name.
    list->restype = 0;
    return list;
}

// A small drawing of lines, arcs, circles, texts and points on a few layers,
// colours and linetypes; every filter of the table selects a known subset.
class Filters : public DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        const double pi = 3.14159265358979323846;
        outlineRed = line(0, 0, 10, 0, Style{L"Outline", 1, nullptr});
        outlineByLayer = line(0, 1, 10, 1, Style{L"OUTLINE", 256, nullptr});
        outlineDashed = line(0, 2, 10, 2, Style{L"outline", 1, L"DASHED"});
        grindArc = arc(20, 0, 5, 0, pi, Style{L"Grind-1", 3, nullptr});
        grindCircle = circle(40, 0, 2, Style{L"Grind-2", 3, L"DASHED"});
        label = text(0, 10, 2.5, L"A1", Style{L"文字", 7, nullptr});
        dot = point(5, 5, Style{L"0", 0, nullptr});
        pline = polyline({{0, 20}, {10, 20}, {10, 30}}, true, Style{L"Outline", 2, L"HIDDEN2"});
    }

    Ids selectX(sds_resbuf* filter)
    {
        sds_name ss;
        const int st = icedSSGet("X", nullptr, nullptr, filter, ss);
        // The filter is released before the status is looked at, so both outcomes free it and a
        // list passed here serves one call only.
        icutRelRb(filter);
        if (st != RTNORM)
            return Ids();
        Ids ids = members(ss);
        icedSSFree(ss);
        return ids;
    }

    OdDbObjectId outlineRed, outlineByLayer, outlineDashed, grindArc, grindCircle, label, dot, pline;
};

TEST_F(Filters, TableOfFilters)
{
    struct Case { const char* what; sds_resbuf* filter; Ids expected; };
    const sds_point dotAt = {5, 5, 0};
    // Groups are joined by AND unless a pair of -4 groups says otherwise. For XOR, colour 1 fits
    // outlineRed and outlineDashed while DASHED fits outlineDashed and grindCircle; outlineDashed
    // fits both and drops out. A relation in a -4 group applies to the group after it: radius
    // above 3.0 keeps the arc of 5 and drops the circle of 2. Colour below 3 compares the entity's
    // own number, so 0, 1 and 2 pass and 256 fails.
    const Case cases[] = {
        {"type LINE as group 0", asGroup0(icutBuildList(RTDXF0, "LINE", 0)), {outlineRed, outlineByLayer, outlineDashed}},
        {"type as RTDXF0, any case", icutBuildList(RTDXF0, "line", 0), {outlineRed, outlineByLayer, outlineDashed}},
        {"type list", icutBuildList(RTDXF0, "ARC,CIRCLE", 0), {grindArc, grindCircle}},
        {"type wildcard", icutBuildList(RTDXF0, "*POLYLINE", 0), {pline}},
        {"type negated", icutBuildList(RTDXF0, "~LINE", 0), {grindArc, grindCircle, label, dot, pline}},
        {"layer ignores case", icutBuildList(8, "outline", 0), {outlineRed, outlineByLayer, outlineDashed, pline}},
        {"layer wildcard", icutBuildList(8, "GRIND-#", 0), {grindArc, grindCircle}},
        {"layer set", icutBuildList(8, "Grind-[2-9]", 0), {grindCircle}},
        {"layer GBK name", icutBuildList(8, GBK("文字"), 0), {label}},
        {"colour", icutBuildList(62, 1, 0), {outlineRed, outlineDashed}},
        {"colour by layer", icutBuildList(62, 256, 0), {outlineByLayer}},
        {"colour by block", icutBuildList(62, 0, 0), {dot}},
        {"linetype", icutBuildList(6, "dashed", 0), {outlineDashed, grindCircle}},
        {"linetype wildcard", icutBuildList(6, "HIDDEN?", 0), {pline}},
        {"implicit AND", icutBuildList(8, "OUTLINE", 62, 1, 0), {outlineRed, outlineDashed}},
        {"OR of two types",
         icutBuildList(-4, "<OR", RTDXF0, "ARC", RTDXF0, "TEXT", -4, "OR>", 0), {grindArc, label}},
        {"nested AND in OR",
         icutBuildList(-4, "<OR", -4, "<AND", RTDXF0, "LINE", 62, 1, -4, "AND>", -4, "<AND", 8, "Grind*", 6, "DASHED",
                       -4, "AND>", -4, "OR>", 0),
         {outlineRed, outlineDashed, grindCircle}},
        {"NOT", icutBuildList(8, "OUTLINE", -4, "<NOT", 62, 1, -4, "NOT>", 0), {outlineByLayer, pline}},
        {"XOR", icutBuildList(-4, "<XOR", 62, 1, 6, "DASHED", -4, "XOR>", 0), {outlineRed, grindCircle}},
        {"NOT of OR",
         icutBuildList(-4, "<NOT", -4, "<OR", RTDXF0, "LINE", RTDXF0, "LWPOLYLINE", -4, "OR>", -4, "NOT>", 0),
         {grindArc, grindCircle, label, dot}},
        {"relational radius", icutBuildList(RTDXF0, "ARC,CIRCLE", -4, ">", 40, 3.0, 0), {grindArc}},
        {"relational colour", icutBuildList(-4, "<", 62, 3, 0), {outlineRed, outlineDashed, dot, pline}},
        {"point group", icutBuildList(RTDXF0, "POINT", 10, dotAt, 0), {dot}},
        {"text string", icutBuildList(1, "a?", 0), {label}},
        {"nothing matches", icutBuildList(RTDXF0, "INSERT", 0), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selectX(c.filter), c.expected) << c.what;
}

TEST_F(Filters, BadFiltersAreRefused)
{
    // Each list breaks a rule of the operators: what is opened must be closed by its own closer,
    // NOT takes one operand, XOR needs more than one, and unknown operators or relations are
    // refused.
    sds_resbuf* bad[] = {
        icutBuildList(-4, "<OR", RTDXF0, "LINE", 0),                                 // not closed
        icutBuildList(-4, "<NOT", RTDXF0, "LINE", RTDXF0, "ARC", -4, "NOT>", 0),           // two operands
        icutBuildList(-4, "<XOR", RTDXF0, "LINE", -4, "XOR>", 0),                     // one operand
        icutBuildList(RTDXF0, "LINE", -4, "OR>", 0),                                  // closes nothing
        icutBuildList(-4, "<AND", RTDXF0, "LINE", -4, "OR>", 0),                      // wrong closer
        icutBuildList(-4, "<FOO", RTDXF0, "LINE", -4, "FOO>", 0),
        icutBuildList(-4, "~~", 62, 1, 0),                                       // unknown relation
    };
    for (sds_resbuf* f : bad) {
        sds_name ss;
        EXPECT_EQ(icedSSGet("X", nullptr, nullptr, f, ss), RTERROR);
        icutRelRb(f);
    }
    // At least one message for each of the seven lists above; adding a list means raising this
    // number.
    EXPECT_GE(countInTranscript("选择过滤器无效"), 7);
}

TEST_F(Filters, FilterAppliesToWindowsAndPicks)
{
    const sds_point a = {-1, -1, 0}, b = {11, 3, 0};
    sds_resbuf* f = icutBuildList(62, 1, 0);
    sds_name ss;
    // The window from (-1,-1) to (11,3) takes in the lines at y 0, 1 and 2; the filter then drops
    // the middle one, whose colour is 256.
    ASSERT_EQ(icedSSGet("C", a, b, f, ss), RTNORM);
    EXPECT_EQ(members(ss), (Ids{outlineRed, outlineDashed}));
    // A pick on the yellow polyline finds nothing under this filter.
    script({"10,25", ""});
    // The point lies on the side from (10,20) to (10,30), but colour 2 fails the filter. The empty
    // answer ends the picking, and a selection without members is reported as RTERROR.
    EXPECT_EQ(icedSSGet(nullptr, nullptr, nullptr, f, ss), RTERROR);
    icutRelRb(f);
}

// One filter list asked with again and again is known again, and each
// selection still judges the drawing as it stands: a renamed layer, a new
// value in the same list, a new entity.
TEST_F(Filters, TheSameListAgainJudgesTheDrawingAsItStands)
{
    sds_resbuf* f = icutBuildList(-4, "<OR", -4, "<AND", RTDXF0, "LINE,ARC", 8, "OUTLINE", -4, "AND>", 8, "Grind-2", -4,
                                  "OR>", 0);
    // Unlike selectX this leaves the filter alive, because the test passes the very same list
    // again.
    auto selectWith = [this](sds_resbuf* filter) {
        sds_name ss;
        const int st = icedSSGet("X", nullptr, nullptr, filter, ss);
        if (st != RTNORM)
            return Ids();
        Ids ids = members(ss);
        icedSSFree(ss);
        return ids;
    };
    const Ids before = {outlineRed, outlineByLayer, outlineDashed, grindCircle};
    EXPECT_EQ(selectWith(f), before);
    EXPECT_EQ(selectWith(f), before) << "asked again";
    {
        // The smart pointers close the entity and the layer at the end of this block, before the
        // next selection. The three lines share this one layer record, so renaming it takes them
        // all out of the first branch.
        OdDbEntityPtr e = outlineRed.safeOpenObject(OdDb::kForRead);
        OdDbObjectPtr layer = e->layerId().safeOpenObject(OdDb::kForWrite);
        ASSERT_EQ(OdDbSymbolTableRecord::cast(layer.get())->setName(L"Renamed"), eOk);
    }
    EXPECT_EQ(selectWith(f), Ids{grindCircle}) << "the layer was renamed";
    const OdDbObjectId added = line(0, 50, 1, 50, Style{L"Grind-2", 1, nullptr});
    EXPECT_EQ(selectWith(f), (Ids{grindCircle, added})) << "a new entity";
    // The same groups with another value are another filter.
    for (sds_resbuf* rb = f; rb; rb = rb->rbnext)
        if (rb->restype == 8 && std::string(rb->resval.rstring) == "OUTLINE") {
            // The list owns its strings and icutRelRb frees them at the end, so the new value has
            // to come from icutNewString and not be a literal.
            icutDelString(rb->resval.rstring);
            rb->resval.rstring = icutNewString("RENAMED");
        }
    EXPECT_EQ(selectWith(f), (Ids{outlineRed, outlineByLayer, outlineDashed, grindCircle, added}));
    icutRelRb(f);
}

}  // namespace
