/*
 * Checks which entities a window, crossing, fence, pick or typed answer selects, and how the
 * resulting sets behave. Most tests draw through the fixture's helpers, select through crossing or
 * fence, and compare the ids found with those drawn. Selections draw on an index that is built at
 * a selection and has to keep up with later edits, undo and a change of drawing, so the order of
 * drawing, selecting and changing matters in the index tests. Other tests cover tolerance, UCS,
 * hidden layers and scripted input.
 */
#include <algorithm>
#include <cmath>

#include "DrawingFixture.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "win/Codepage.h"

namespace {

using hosttest::DrawingTest;
using hosttest::Style;
typedef std::vector<OdDbObjectId> Ids;

// Both helpers turn a failed selection into an empty list, so an empty answer here can also mean
// an error status. The set is freed before the ids are returned.
class Selection : public DrawingTest {
protected:
    Ids crossing(double x1, double y1, double x2, double y2, bool crossingMode = true)
    {
        const sds_point a = {x1, y1, 0}, b = {x2, y2, 0};
        sds_name ss;
        const int st = icedSSGet(crossingMode ? "C" : "W", a, b, nullptr, ss);
        if (st != RTNORM)
            return Ids();
        Ids ids = members(ss);
        EXPECT_EQ(icedSSFree(ss), RTNORM);
        return ids;
    }
    Ids fence(std::initializer_list<std::pair<double, double>> pts)
    {
        // The points are chained as one node each, with tail marking where the next is hung on.
        // The list stays the caller's: it is released after icedSSGet has returned, whatever the
        // status.
        sds_resbuf* head = nullptr;
        sds_resbuf* tail = nullptr;
        for (const auto& p : pts) {
            const sds_point q = {p.first, p.second, 0};
            sds_resbuf* rb = icutBuildList(RT3DPOINT, q, 0);
            if (tail) tail->rbnext = rb;
            else head = rb;
            tail = rb;
        }
        sds_name ss;
        const int st = icedSSGet("F", head, nullptr, nullptr, ss);
        icutRelRb(head);
        if (st != RTNORM)
            return Ids();
        Ids ids = members(ss);
        icedSSFree(ss);
        return ids;
    }
};

// Each case: one entity and a window or fence; the extents box alone would
// give the opposite answer in the first cases of each kind.
TEST_F(Selection, CrossingTestsRealGeometryNotTheExtentsBox)
{
    const double pi = 3.14159265358979323846;
    const OdDbObjectId diagonal = line(0, 0, 10, 10);
    const OdDbObjectId quarter = arc(100, 0, 10, 0, pi / 2);          // box 100..110 x 0..10
    const OdDbObjectId ring = circle(200, 0, 10);
    const OdDbObjectId vee = polyline({{300, 0}, {305, 10}, {310, 0}}, false);
    const OdDbObjectId wrap = arc(400, 0, 10, 1.5 * pi, 0.25 * pi);   // through angle 0
    // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle: centre (515,
    // 0), radius 5, lowest point (515, -5). A positive one runs counter-clockwise, which puts it
    // below a segment drawn left to right.
    const OdDbObjectId bulge = polyline({{500, 0}, {510, 0, 1}, {520, 0}}, false);   // half circle below 510..520
    struct Case { double x1, y1, x2, y2; OdDbObjectId id; bool selected; const char* what; };
    // The first two quarter cases miss from either side: the window corner (102, 2) is 2.8 from
    // the centre, well inside radius 10, and the corner (108, 8) is 11.3 away, outside it. The
    // shapes stand 100 apart in x, so a window reaches just one of them.
    const Case cases[] = {
        {8, 0, 10, 2, diagonal, false, "window in the line's box corner, off the line"},
        {4, 4, 6, 6, diagonal, true, "window on the line"},
        {100.5, 0.5, 102, 2, quarter, false, "inside the arc's box, inside the circle"},
        {108, 8, 110, 10, quarter, false, "arc box corner outside the arc"},
        {109, 4, 112, 5, quarter, true, "window across the arc"},
        {195, -5, 205, 5, ring, false, "window inside the circle"},
        {185, -20, 215, 20, ring, true, "window holding the circle"},
        {209, -1, 212, 1, ring, true, "window across the circle"},
        {304, 0, 306, 3, vee, false, "between the legs of the vee"},
        {301, 0, 302, 5, vee, true, "across the left leg"},
        {409, -1, 411, 1, wrap, true, "across the arc where it passes angle 0"},
        {389, -1, 391, 1, wrap, false, "where the arc's circle is, but not the arc"},
        {400.5, -0.5, 401.5, 0.5, wrap, false, "inside the arc's box at its centre"},
        {514, -6, 516, -4, bulge, true, "across the bulged segment's lowest point"},
        {514, 4, 516, 6, bulge, false, "above it, where a bulge of the other sign would be"},
    };
    for (const Case& c : cases) {
        const Ids ids = crossing(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), c.id) == 1, c.selected) << c.what;
    }
}

TEST_F(Selection, WindowNeedsTheWholeEntityInside)
{
    const double pi = 3.14159265358979323846;
    const OdDbObjectId a = line(0, 0, 10, 0);
    const OdDbObjectId half = arc(50, 0, 10, 0, pi);   // top half: y 0..10
    struct Case { double x1, y1, x2, y2; OdDbObjectId id; bool selected; };
    // The half arc fills x 40..60 and y 0..10, so a window from y -0.5 to 10.5 holds it, though
    // the full circle would reach down to -10. Lowering the top to 9.5 cuts off the arc's highest
    // point.
    const Case cases[] = {
        {-1, -1, 11, 1, a, true},
        {-1, -1, 9, 1, a, false},
        {39, -0.5, 61, 10.5, half, true},       // the arc's own extents, not the circle's
        {39, -0.5, 61, 9.5, half, false},
        {11, 1, -1, -1, a, true},               // corners in any order
        {9, 1, -1, -1, a, false},
    };
    for (const Case& c : cases) {
        const Ids ids = crossing(c.x1, c.y1, c.x2, c.y2, false);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), c.id) == 1, c.selected)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(Selection, FenceTestsRealGeometry)
{
    const OdDbObjectId diagonal = line(0, 0, 10, 10);
    const OdDbObjectId ring = circle(100, 0, 10);
    struct Case { std::initializer_list<std::pair<double, double>> pts; OdDbObjectId id; bool selected; const char* what; };
    // The fence past the start runs along x + y = -3 while the line begins at x + y = 0. Inside
    // the circle both fence ends are 5.8 from the centre, short of radius 10; the added leg at y =
    // 3 meets the circle at x = 109.5.
    const Case cases[] = {
        {{{7, 1}, {9, 3}}, diagonal, false, "fence in the box, parallel to the line"},
        {{{0, 10}, {10, 0}}, diagonal, true, "fence across the line"},
        {{{-5, 2}, {5, -8}}, diagonal, false, "fence past the line's start"},
        {{{95, -3}, {105, 3}}, ring, false, "fence inside the circle"},
        {{{95, -3}, {105, 3}, {120, 3}}, ring, true, "second leg leaves the circle"},
        {{{90, 10}, {110, 10}}, ring, true, "fence touching the top"},
    };
    for (const Case& c : cases) {
        const Ids ids = fence(c.pts);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), c.id) == 1, c.selected) << c.what;
    }
}

// An entity that touches the window, or lies on its edge, is in it at any
// distance from the origin: the tolerance grows with the coordinates
// (1e-9 x (|coordinate| + 1)), and no further.
TEST_F(Selection, TouchingTheWindowCountsAtEveryDistanceFromTheOrigin)
{
    const double pi = 3.14159265358979323846;
    for (double o : {0.0, 1e6 + 0.3, 1e7 + 0.7}) {
        // A new drawing for each distance keeps the shapes of the last one out of the answers. The
        // fixture's db and the host's working database are switched together.
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        // This is taken from a coordinate beyond those used, so 3 x tol is outside at each of
        // them, while 0.3 x tol must still fit the smaller tolerance at o + 500. For o = 0, tol is
        // 1.001e-6: 0.3 of it is 3.0e-7, under the 5.01e-7 that the formula above allows at 500.
        const double tol = 1e-9 * (std::fabs(o) + 1000 + 1);
        const OdDbObjectId edge = line(o, o + 500, o + 300, o + 500);          // a zero-width box
        const OdDbObjectId side = line(o + 300, o + 200, o + 300, o + 500);
        const OdDbObjectId ring = arc(o + 600, o + 300, 100, 0, pi);            // top at o + 400
        struct Case { double x1, y1, x2, y2; bool window; OdDbObjectId id; bool selected; const char* what; };
        const Case cases[] = {
            {o, o + 500, o + 300, o + 600, false, edge, true, "crossing whose bottom edge is the line"},
            {o - 10, o + 500, o + 400, o + 520, true, edge, true, "window whose bottom edge is the line"},
            {o - 10, o + 500 + 0.3 * tol, o + 400, o + 520, false, edge, true, "a crossing a fraction of the tolerance off"},
            {o - 10, o + 500 + 3 * tol, o + 400, o + 520, false, edge, false, "three tolerances off"},
            {o + 300, o + 100, o + 400, o + 600, false, side, true, "crossing whose left edge is the line"},
            {o + 300, o + 200, o + 400, o + 500, true, side, true, "window exactly the line's box"},
            {o + 500, o + 400, o + 700, o + 450, false, ring, true, "crossing resting on the arc's top"},
            {o + 500, o + 400 + 3 * tol, o + 700, o + 450, false, ring, false, "three tolerances above it"},
        };
        for (const Case& c : cases) {
            const Ids ids = crossing(c.x1, c.y1, c.x2, c.y2, !c.window);
            EXPECT_EQ(std::count(ids.begin(), ids.end(), c.id) == 1, c.selected) << c.what << " at " << o;
        }
        // The fence overlaps the line rather than crossing it: it starts 5 before the line and
        // ends in its middle, so a test for a single crossing point would not do.
        const Ids along = fence({{o - 5, o + 500}, {o + 150, o + 500}});
        EXPECT_EQ(std::count(along.begin(), along.end(), edge), 1) << "a fence along the line, at " << o;
        const Ids top = fence({{o + 500, o + 400}, {o + 700, o + 400}});
        EXPECT_EQ(std::count(top.begin(), top.end(), ring), 1) << "a fence on the arc's tangent, at " << o;
        const Ids above = fence({{o + 500, o + 400 + 3 * tol}, {o + 700, o + 400 + 3 * tol}});
        EXPECT_EQ(std::count(above.begin(), above.end(), ring), 0) << "a fence above the arc, at " << o;
    }
}

TEST_F(Selection, WindowAndCrossingAreInTheCurrentUcs)
{
    const OdDbObjectId a = line(100, 0, 100, 10);
    // UCS x is world y and UCS y is world -x, measured from (100, 0). The line's end (100, 10)
    // becomes (10, 0), and the band y 2..3 of the second query is world x 97..98, left of the
    // line.
    const double origin[3] = {100, 0, 0}, x[3] = {0, 1, 0}, y[3] = {-1, 0, 0};
    ichost::session().setUcs(origin, x, y);
    // In this UCS the line runs along the x axis from 0 to 10.
    EXPECT_EQ(crossing(-1, -1, 11, 1, false), Ids{a});
    EXPECT_TRUE(crossing(-1, 2, 11, 3, true).empty());
}

// A UCS that looks at the plan from below (its Y axis turned over): an arc's
// angles run the other way round in it.
TEST_F(Selection, ArcsInAUcsSeenFromBelow)
{
    const double pi = 3.14159265358979323846;
    const OdDbObjectId a = arc(0, 0, 10, 0, pi / 2);   // world: the upper right quarter
    // x cross y points along -z here. The arc's middle, world (7.07, 7.07), becomes (7.07, -7.07),
    // and its extents become x 0..10, y -10..0, which the third case holds and the fourth does
    // not.
    const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, -1, 0};
    ichost::session().setUcs(origin, x, y);
    // In this UCS the quarter lies at x > 0, y < 0.
    struct Case { double x1, y1, x2, y2; bool crossingMode; Ids ids; };
    const Case cases[] = {
        {6, -8, 8, -6, true, {a}},     // on the middle of the arc
        {6, 6, 8, 8, true, {}},        // where the arc lies in the world
        {-1, -11, 11, 1, false, {a}},  // the whole quarter inside
        {-1, -1, 11, 11, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crossing(c.x1, c.y1, c.x2, c.y2, c.crossingMode), c.ids) << c.x1 << "," << c.y1;
}

// What a layer hides cannot be picked or windowed; "X" and ALL still take it.
TEST_F(Selection, HiddenLayersAreNotPickedOrWindowed)
{
    const OdDbObjectId shownLine = line(0, 0, 10, 0);
    const OdDbObjectId offLine = line(0, 20, 10, 20, Style{L"OFF"});
    const OdDbObjectId frozenLine = line(0, 4, 10, 4, Style{L"FROZEN"});
    const OdDbObjectId lockedLine = line(0, 6, 10, 6, Style{L"LOCKED"});
    {
        // The records are changed inside a block of their own: its end lets go of the smart
        // pointers, and with them the write access, before the first selection is made.
        OdDbObjectPtr t = db->getLayerTableId().safeOpenObject();
        const OdDbSymbolTable* table = OdDbSymbolTable::cast(t.get());
        OdSmartPtr<OdDbLayerTableRecord> off = table->getAt(L"OFF").safeOpenObject(OdDb::kForWrite);
        off->setIsOff(true);
        OdSmartPtr<OdDbLayerTableRecord> frozen = table->getAt(L"FROZEN").safeOpenObject(OdDb::kForWrite);
        frozen->setIsFrozen(true);
        OdSmartPtr<OdDbLayerTableRecord> locked = table->getAt(L"LOCKED").safeOpenObject(OdDb::kForWrite);
        locked->setIsLocked(true);
    }
    EXPECT_EQ(crossing(-1, -1, 11, 21), (Ids{shownLine, lockedLine}));
    EXPECT_EQ(crossing(-1, -1, 11, 21, false), (Ids{shownLine, lockedLine}));
    EXPECT_EQ(fence({{5, -1}, {5, 21}}), (Ids{shownLine, lockedLine}));
    sds_name e;
    sds_point p;
    // The point lies right on the hidden line, so the error comes from the layer and not from a
    // miss.
    script({"5,20"});
    EXPECT_EQ(icedEntSel(nullptr, e, p), RTERROR);   // the line on the layer that is off
    sds_name ss;
    ASSERT_EQ(icedSSGet("X", nullptr, nullptr, nullptr, ss), RTNORM);
    EXPECT_EQ(members(ss), (Ids{shownLine, offLine, frozenLine, lockedLine}));
}

TEST_F(Selection, IndexFollowsChangesToTheDrawing)
{
    const OdDbObjectId a = line(0, 0, 1, 1);
    EXPECT_EQ(crossing(-1, -1, 2, 2), Ids{a});
    const OdDbObjectId b = line(0.5, 0, 0.5, 1);
    EXPECT_EQ(crossing(-1, -1, 2, 2), (Ids{a, b}));
    sds_name n;
    oddbGetAdsName(n, a);
    ASSERT_EQ(icdbEntDel(n), RTNORM);
    EXPECT_EQ(crossing(-1, -1, 2, 2), Ids{b});
    // icdbEntDel toggles, so the same call brings the line back, and at its old place in the
    // drawing order: a before b again.
    ASSERT_EQ(icdbEntDel(n), RTNORM);   // unerase
    EXPECT_EQ(crossing(-1, -1, 2, 2), (Ids{a, b}));
    // Moved through its data list: found at the new place only.
    sds_resbuf* list = icdbEntGet(n);
    // Codes 10 and 11 hold the line's two ends. Both move by 100, which takes the line from x 0..1
    // to 100..101.
    for (sds_resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == 10 || rb->restype == 11)
            rb->resval.rpoint[0] += 100;
    ASSERT_EQ(icdbEntMod(list), RTNORM);
    icutRelRb(list);
    EXPECT_EQ(crossing(-1, -1, 2, 2), Ids{b});
    EXPECT_EQ(crossing(99, -1, 102, 2), Ids{a});
}

// Changes made straight through the database, with no word to the host,
// reach its index: the database tells it of each.
TEST_F(Selection, IndexFollowsChangesMadeBehindTheHostsBack)
{
    const OdDbObjectId a = line(0, 0, 1, 1);
    const OdDbObjectId b = block(L"B");
    line(0, 0, 1, 0, Style(), b);
    const OdDbObjectId ref = insert(b, 50, 50);
    EXPECT_EQ(crossing(-1, -1, 2, 2), Ids{a});   // the index is built here
    auto moveLine = [](const OdDbObjectId& id, double dx) {
        OdDbLinePtr l = id.safeOpenObject(OdDb::kForWrite);
        l->setStartPoint(l->startPoint() + OdGeVector3d(dx, 0, 0));
        l->setEndPoint(l->endPoint() + OdGeVector3d(dx, 0, 0));
    };
    // The undo below has to take back what is written from here on, the move by 100 as well as
    // both end points set while the line is open, and return the line to (0, 0)-(1, 1).
    db->startUndoRecord();
    moveLine(a, 100);
    EXPECT_TRUE(crossing(-1, -1, 2, 2).empty()) << "moved away";
    EXPECT_EQ(crossing(99, -1, 102, 2), Ids{a}) << "found where it went";
    {
        // The object stays open for write across these selections, so a change has to show in the
        // answers before the close. The repeated query must not lose the change that the first one
        // already took in.
        OdDbLinePtr open = a.safeOpenObject(OdDb::kForWrite);
        open->setEndPoint(OdGePoint3d(300, 1, 0));
        EXPECT_EQ(crossing(299, -1, 302, 2), Ids{a}) << "while it is still open for write";
        EXPECT_EQ(crossing(299, -1, 302, 2), Ids{a}) << "asked again with nothing written meanwhile";
        open->setEndPoint(OdGePoint3d(400, 1, 0));
        EXPECT_EQ(crossing(399, -1, 402, 2), Ids{a}) << "changed again while still open";
    }
    db->undo();
    EXPECT_EQ(crossing(-1, -1, 2, 2), Ids{a}) << "undo puts it back";
    EXPECT_TRUE(crossing(99, -1, 102, 2).empty());
    // A line added to the block definition moves every reference's extents.
    line(0, 20, 1, 20, Style(), b);
    // The new line at y 20 in the block shows at world y 70 for a reference inserted at (50, 50),
    // so the reference is found there though it was not itself written.
    EXPECT_EQ(crossing(49, 69, 52, 71), Ids{ref});
    {
        OdDbObjectPtr o = ref.safeOpenObject(OdDb::kForWrite);
        o->erase();
    }
    EXPECT_TRUE(crossing(49, 69, 52, 71).empty()) << "erased";
    const OdDbObjectId c = line(0.5, 0, 0.5, 1);
    EXPECT_EQ(crossing(-1, -1, 2, 2), (Ids{a, c})) << "appended, in drawing order";
    // Another drawing: the index starts over with it.
    db = OdDbDatabase::createObject();
    oddbHostApplicationServices()->setWorkingDatabase(db.get());
    EXPECT_TRUE(crossing(-1, -1, 2, 2).empty());
    const OdDbObjectId d = line(0, 0, 2, 2);
    EXPECT_EQ(crossing(-1, -1, 2, 2), Ids{d});
}

// Hundreds of changes after the first selection: the changed boxes are
// kept apart at first and packed in with the rest once they are many; the
// answers stay those of the drawing as it stands.
TEST_F(Selection, IndexKeepsItsAnswersThroughManyChanges)
{
    std::vector<OdDbObjectId> lines;
    for (int i = 0; i < 20; ++i)
        lines.push_back(line(i * 10, 0, i * 10 + 1, 1));
    EXPECT_EQ(crossing(-1, -1, 12, 2), (Ids{lines[0], lines[1]}));   // the index is built here
    auto moveLine = [](const OdDbObjectId& id, double dy) {
        OdDbLinePtr l = id.safeOpenObject(OdDb::kForWrite);
        l->setStartPoint(l->startPoint() + OdGeVector3d(0, dy, 0));
        l->setEndPoint(l->endPoint() + OdGeVector3d(0, dy, 0));
    };
    // A few changes, then enough to pack them in, then a few after that.
    for (int round : {0, 1, 2}) {
        // The row grows from 20 lines to 50, then 450, then 480, so the middle round brings the
        // many changes and the last one adds a few after them.
        const int appended = round == 1 ? 400 : 30;
        for (int i = 0; i < appended; ++i)
            lines.push_back(line(static_cast<int>(lines.size()) * 10, 0, static_cast<int>(lines.size()) * 10 + 1, 1));
        // Away and back: the line's box changes twice and ends where it was, and the line must
        // still be reported exactly once.
        moveLine(lines[1], 1000);
        moveLine(lines[1], -1000);
        moveLine(lines[3], round == 0 ? 50 : 1);   // to 50, then 51, then 52
        const OdDbObjectId last = lines.back();
        const double lastX = (static_cast<double>(lines.size()) - 1) * 10;
        EXPECT_EQ(crossing(-1, -1, 12, 2), (Ids{lines[0], lines[1]})) << "round " << round;
        EXPECT_EQ(crossing(29, 49.5 + round, 32, 50.5 + round), Ids{lines[3]}) << "round " << round;
        EXPECT_TRUE(crossing(29, 48.5 + round, 32, 49.5 + round - 1e-6).empty()) << "round " << round;
        EXPECT_EQ(crossing(lastX - 1, -1, lastX + 2, 2), Ids{last}) << "round " << round;
        EXPECT_EQ(crossing(-1, -1, lastX + 2, 2).size(), lines.size() - 1) << "round " << round;
    }
    sds_name n;
    oddbGetAdsName(n, lines[0]);
    ASSERT_EQ(icdbEntDel(n), RTNORM);
    EXPECT_EQ(crossing(-1, -1, 12, 2), Ids{lines[1]});
}

TEST_F(Selection, EmptyAnswerIsAnErrorAndSetsWorkLikeLists)
{
    line(0, 0, 1, 1);
    const sds_point a = {50, 50, 0}, b = {60, 60, 0};
    sds_name ss = {1, 1};
    EXPECT_EQ(icedSSGet("C", a, b, nullptr, ss), RTERROR);
    EXPECT_EQ(icedSSGet("Q", a, b, nullptr, ss), RTERROR);

    sds_name set, e, out;
    // Null names ask for a new, empty set, which is valid: its length is 0, whereas a selection
    // that finds nothing is an error.
    ASSERT_EQ(icedSSAdd(nullptr, nullptr, set), RTNORM);
    long n = -1;
    ASSERT_EQ(icedSSLength(set, &n), RTNORM);
    EXPECT_EQ(n, 0);
    ASSERT_EQ(icdbEntLast(e), RTNORM);
    ASSERT_EQ(icedSSAdd(e, set, out), RTNORM);
    ASSERT_EQ(icedSSAdd(e, set, out), RTNORM);   // once only
    ASSERT_EQ(icedSSLength(set, &n), RTNORM);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(icedSSMemb(e, set), RTNORM);
    sds_name got;
    // The set holds one entity, so 0 is the one good index; the length itself and a negative
    // number are refused.
    EXPECT_EQ(icedSSName(set, 0, got), RTNORM);
    EXPECT_EQ(icedSSName(set, 1, got), RTERROR);
    EXPECT_EQ(icedSSName(set, -1, got), RTERROR);
    EXPECT_EQ(icedSSDel(e, set), RTNORM);
    EXPECT_EQ(icedSSMemb(e, set), RTERROR);
    EXPECT_EQ(icedSSFree(set), RTNORM);
    EXPECT_EQ(icedSSFree(set), RTERROR);
    EXPECT_EQ(icedSSLength(set, &n), RTERROR);
}

// A set made by a selection answers membership, additions and removals
// for each of its members, not only for those added one by one.
TEST_F(Selection, SetsFromSelectionsKnowTheirMembers)
{
    Ids drawn;
    for (int k = 0; k < 30; ++k)
        drawn.push_back(line(k, 0, k, 1));
    const OdDbObjectId outside = line(100, 100, 101, 101);
    const sds_point a = {-1, -1, 0}, b = {50, 2, 0};
    sds_name ss;
    ASSERT_EQ(icedSSGet("C", a, b, nullptr, ss), RTNORM);
    EXPECT_EQ(members(ss), drawn);
    sds_name e, out;
    for (const OdDbObjectId& id : drawn) {
        ASSERT_EQ(oddbGetAdsName(e, id), eOk);
        EXPECT_EQ(icedSSMemb(e, ss), RTNORM);
        // Adding a member again must leave the order alone too, which the later comparison with
        // the drawn order checks.
        ASSERT_EQ(icedSSAdd(e, ss, out), RTNORM);   // already there: no repeat
    }
    ASSERT_EQ(oddbGetAdsName(e, outside), eOk);
    EXPECT_EQ(icedSSMemb(e, ss), RTERROR);
    EXPECT_EQ(icedSSDel(e, ss), RTERROR);
    ASSERT_EQ(oddbGetAdsName(e, drawn[7]), eOk);
    EXPECT_EQ(icedSSDel(e, ss), RTNORM);
    EXPECT_EQ(icedSSMemb(e, ss), RTERROR);
    Ids expected = drawn;
    // Removal closes the gap and keeps the order of the others, so the 30 members become 29 and
    // the one at index 8 moves to 7.
    expected.erase(expected.begin() + 7);
    EXPECT_EQ(members(ss), expected);

    // Two sets read in turn, then one freed: each answers for itself only.
    const sds_point c = {99, 99, 0}, d = {102, 102, 0};
    sds_name other;
    ASSERT_EQ(icedSSGet("C", c, d, nullptr, other), RTNORM);
    sds_name got;
    // Index 0 is good in both sets, 1 and 2 in the first alone, so a read position shared between
    // the two sets would show up as a wrong status.
    for (long i = 0; i < 3; ++i) {
        ASSERT_EQ(icedSSName(ss, i, got), RTNORM);
        EXPECT_EQ(icedSSName(other, i, got), i == 0 ? RTNORM : RTERROR);
    }
    EXPECT_EQ(icedSSFree(other), RTNORM);
    EXPECT_EQ(icedSSName(other, 0, got), RTERROR);
    long n = 0;
    EXPECT_EQ(icedSSLength(ss, &n), RTNORM);
    EXPECT_EQ(n, 29);
    EXPECT_EQ(icedSSFree(ss), RTNORM);
    EXPECT_EQ(icedSSName(ss, 0, got), RTERROR);
}

TEST_F(Selection, UserSelectionAnswers)
{
    const OdDbObjectId a = line(0, 0, 10, 0);
    const OdDbObjectId b = line(0, 5, 10, 5);
    const OdDbObjectId c = circle(50, 50, 5);
    const OdDbObjectId d = line(100, 0, 110, 0);
    struct Case { std::vector<const char*> lines; int status; Ids ids; };
    // Each string is one typed line, and an empty one is Enter, which ends the selection. The
    // order of the ids counts: an entity removed and added again goes to the end, hence a, c, d,
    // b. A cancel or the end of the input gives RTCAN even when something was already picked, and
    // Enter with nothing picked gives RTERROR.
    const Case cases[] = {
        {{"5,0.5", ""}, RTNORM, {a}},                          // pick within the pick box
        {{"5,30", ""}, RTERROR, {}},                           // nothing under the point
        {{"W -1,-1 11,6", ""}, RTNORM, {a, b}},
        {{"C 5,-1 6,1", ""}, RTNORM, {a}},
        {{"c", "5,-1", "6,6", ""}, RTNORM, {a, b}},             // corners asked for
        {{"F 2,-1 2,6", ""}, RTNORM, {a, b}},
        {{"ALL", ""}, RTNORM, {a, b, c, d}},
        {{"ALL", "R", "5,5", ""}, RTNORM, {a, c, d}},
        {{"ALL", "R", "5,5", "A", "5,5", ""}, RTNORM, {a, c, d, b}},
        {{"L", ""}, RTNORM, {d}},
        {{"bogus", "5,0", ""}, RTNORM, {a}},
        {{"5,0", "*cancel*"}, RTCAN, {}},
        {{"W", "*cancel*", "L", ""}, RTCAN, {}},               // Escape at a corner ends the selection
        {{"5,0", "c", "5,-1", "*cancel*", "L", ""}, RTCAN, {}},
        {{"5,0"}, RTCAN, {}},                                  // the input ends
    };
    for (const Case& cs : cases) {
        ichost::session().reset();
        ichost::session().setUserIo(&io);
        // Assigning drops input left unread by the case before, such as the L and Enter that
        // follow a cancel.
        io.lines.assign(cs.lines.begin(), cs.lines.end());
        sds_name ss;
        const int st = icedSSGet(nullptr, nullptr, nullptr, nullptr, ss);
        EXPECT_EQ(st, cs.status) << cs.lines[0];
        if (st == RTNORM) {
            EXPECT_EQ(members(ss), cs.ids) << cs.lines[0];
            icedSSFree(ss);
        }
    }
    EXPECT_GE(countInTranscript("*无效选择*"), 1);
}

TEST_F(Selection, PreviousSelectionAndPick)
{
    const OdDbObjectId a = line(0, 0, 10, 0);
    const OdDbObjectId b = line(0, 1, 10, 1);
    // The window stops at y = 0.5, so it takes the line at y 0 and leaves the one at 1. The first
    // icedSSGet reads up to the first empty line; P and Enter are left for the second.
    script({"W -1,-1 11,0.5", "", "P", ""});
    sds_name ss;
    ASSERT_EQ(icedSSGet(nullptr, nullptr, nullptr, nullptr, ss), RTNORM);
    EXPECT_EQ(members(ss), Ids{a});
    ASSERT_EQ(icedSSGet(nullptr, nullptr, nullptr, nullptr, ss), RTNORM);
    EXPECT_EQ(members(ss), Ids{a});
    // The nearer entity wins when two lie in the pick box.
    script({"5,0.7"});
    sds_name e;
    sds_point p;
    ASSERT_EQ(icedEntSel(GBK("\n选择: "), e, p), RTNORM);
    OdDbObjectId id;
    ASSERT_EQ(oddbGetObjectId(id, e), eOk);
    // From y = 0.7 line a is 0.7 away and line b 0.3, so b is the nearer.
    EXPECT_EQ(id, b);
    EXPECT_EQ(p[0], 5);
    // One answer for each of the three calls: a point with nothing under it, Enter, and a cancel.
    // They give RTERROR, RTNONE and RTCAN. The name e held line b before, so the zeros checked
    // after the miss have to be written by that call.
    script({"500,500", "", "*cancel*"});
    EXPECT_EQ(icedEntSel(nullptr, e, p), RTERROR);
    EXPECT_EQ(e[0], 0);
    EXPECT_EQ(e[1], 0);
    EXPECT_EQ(icedEntSel(nullptr, e, p), RTNONE);
    EXPECT_EQ(icedEntSel(nullptr, e, p), RTCAN);
}

}  // namespace
