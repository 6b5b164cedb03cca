#include <cmath>
#include <string>

#include "GeomDrawing.h"
#include "quarvel/geometry/GeomConst.h"
#include "quarvel/geometry/Measure.h"

namespace {

using geom::CLoopTracer;
using geom::SBoundLines;
using geom::SPoint3;
using geomtest::Deg;
using geomtest::GeomDrawingTest;
using geomtest::kSlab;

void ExpectPoint(const SPoint3& p, double x, double y, const std::string& what)
{
    EXPECT_NEAR(p.x, x, 1e-6) << what;
    EXPECT_NEAR(p.y, y, 1e-6) << what;
}

class Region : public GeomDrawingTest {};

TEST_F(Region, RectangleLoopRunsCounterClockwiseFromTheLastJunction)
{
    rect(0, 0, 1200, 600);
    const CSlabRegion r(SPoint3(600, 300), 0);
    ASSERT_TRUE(r.Found());
    ASSERT_EQ(r.Loop().size(), 4u);
    EXPECT_GT(geomtest::SignedArea(r.Loop()), 0);
    // The ray hits the right edge; the first piece, closed, runs from the
    // last junction (1200, 0) up to the first (1200, 600).
    ExpectPoint(r.Loop()[0].EntryPoint(), 1200, 0, "first piece entry");
    ExpectPoint(r.Loop()[0].ExitPoint(), 1200, 600, "first piece exit");
    ExpectPoint(r.Loop()[1].ExitPoint(), 0, 600, "second");
    ExpectPoint(r.Loop()[2].ExitPoint(), 0, 0, "third");
    ExpectPoint(r.Loop()[3].ExitPoint(), 1200, 0, "fourth");
    for (std::size_t i = 0; i < 4; ++i)
        ExpectPoint(r.Loop()[i].ExitPoint(), r.Loop()[(i + 1) % 4].EntryPoint().x,
                    r.Loop()[(i + 1) % 4].EntryPoint().y, "pieces join " + std::to_string(i));
    EXPECT_DOUBLE_EQ(r.GetSlabWidth(), 1200);
    EXPECT_DOUBLE_EQ(r.GetSlabHeight(), 600);
}

TEST_F(Region, LoopsOfTheTypicalLayouts)
{
    struct Case {
        const char* what;
        void (*draw)(GeomDrawingTest&, qvtest::Drawing&);
        SPoint3 pick;
        bool found;
        double width, height;
    };
    const Case cases[] = {
        {"split rectangle, left part",
         [](GeomDrawingTest& t, qvtest::Drawing& d) {
             t.rect(0, 0, 1200, 600);
             d.line(500, 0, 500, 600, kSlab);
         },
         {300, 300}, true, 500, 600},
        {"split rectangle, right part",
         [](GeomDrawingTest& t, qvtest::Drawing& d) {
             t.rect(0, 0, 1200, 600);
             d.line(500, 0, 500, 600, kSlab);
         },
         {900, 100}, true, 700, 600},
        {"two rectangles sharing an edge, pick in the right one",
         [](GeomDrawingTest& t, qvtest::Drawing& d) {
             t.rect(0, 0, 1200, 600);
             d.line(1200, 0, 2400, 0, kSlab);
             d.line(2400, 0, 2400, 600, kSlab);
             d.line(2400, 600, 1200, 600, kSlab);
         },
         {1800, 300}, true, 1200, 600},
        {"two rectangles sharing an edge, pick in the left one",
         [](GeomDrawingTest& t, qvtest::Drawing& d) {
             t.rect(0, 0, 1200, 600);
             d.line(1200, 0, 2400, 0, kSlab);
             d.line(2400, 0, 2400, 600, kSlab);
             d.line(2400, 600, 1200, 600, kSlab);
         },
         {600, 300}, true, 1200, 600},
        {"outlines overshooting at the corners",
         [](GeomDrawingTest&, qvtest::Drawing& d) {
             d.line(-50, 0, 1250, 0, kSlab);
             d.line(1200, -50, 1200, 650, kSlab);
             d.line(1250, 600, -50, 600, kSlab);
             d.line(0, 650, 0, -50, kSlab);
         },
         {600, 300}, true, 1200, 600},
        {"outlines stopping 1 unit short of the corners (tolerance 2)",
         [](GeomDrawingTest&, qvtest::Drawing& d) {
             d.line(1, 0, 1199, 0, kSlab);
             d.line(1200, 1, 1200, 599, kSlab);
             d.line(1199, 600, 1, 600, kSlab);
             d.line(0, 599, 0, 1, kSlab);
         },
         {600, 300}, true, 1200, 600},
        {"a right edge of two overlapping lines, one turned by a hair",
         [](GeomDrawingTest&, qvtest::Drawing& d) {
             d.line(0, 0, 1200, 0, kSlab);
             d.line(1200, 0, 1200, 400, kSlab);
             d.line(1200 + 3e-7, 300, 1200 - 3e-7, 600, kSlab);
             d.line(1200, 600, 0, 600, kSlab);
             d.line(0, 600, 0, 0, kSlab);
         },
         {600, 300}, true, 1200, 600},
        {"a gap of 10 in the top edge and nothing else",
         [](GeomDrawingTest&, qvtest::Drawing& d) {
             d.line(0, 0, 1200, 0, kSlab);
             d.line(1200, 0, 1200, 600, kSlab);
             d.line(1200, 600, 610, 600, kSlab);
             d.line(600, 600, 0, 600, kSlab);
             d.line(0, 600, 0, 0, kSlab);
         },
         {300, 300}, false, 0, 0},
        {"outline circle, pick off the centre's level",
         [](GeomDrawingTest&, qvtest::Drawing& d) { d.circle(0, 0, 500, kSlab); },
         {-100, 50}, true, 1000, 1000},
        {"outline circle, pick level with its centre",
         [](GeomDrawingTest&, qvtest::Drawing& d) { d.circle(0, 0, 500, kSlab); },
         {-100, 0}, true, 1000, 1000},
        {"pick level with a junction on the right edge",
         [](GeomDrawingTest&, qvtest::Drawing& d) {
             d.line(0, 0, 1200, 0, kSlab);
             d.line(1200, 0, 1200, 300, kSlab);
             d.line(1200, 300, 1200, 600, kSlab);
             d.line(1200, 600, 0, 600, kSlab);
             d.line(0, 600, 0, 0, kSlab);
         },
         {600, 300}, true, 1200, 600},
        {"pick level with a reflex corner of an L shape",
         [](GeomDrawingTest&, qvtest::Drawing& d) {
             d.polyline({{0, 0}, {1200, 0}, {1200, 300}, {600, 300}, {600, 600}, {0, 600}}, true, kSlab);
         },
         {300, 300}, true, 1200, 600},
        {"pick just below the top edge, nothing above",
         [](GeomDrawingTest& t, qvtest::Drawing&) { t.rect(0, 0, 1200, 600); },
         {100, 599.5}, true, 1200, 600},
        {"pick just above the bottom edge",
         [](GeomDrawingTest& t, qvtest::Drawing&) { t.rect(0, 0, 1200, 600); },
         {100, 0.5}, true, 1200, 600},
        {"nothing to the right along the one-degree ray within the largest width",
         [](GeomDrawingTest& t, qvtest::Drawing&) { t.rect(0, 0, 5000, 600); },
         {100, 300}, false, 0, 0},
        {"a slab wider than the window closes when every entity crosses it",
         [](GeomDrawingTest&, qvtest::Drawing& d) {
             d.polyline({{0, 0}, {8000, 0}, {8000, 1000}, {0, 1000}}, true, kSlab);
         },
         {7000, 500}, true, 8000, 1000},
        {"an outline entity wholly outside the window is missing",
         [](GeomDrawingTest& t, qvtest::Drawing&) { t.rect(0, 0, 8000, 1000); },
         {7000, 500}, false, 0, 0},
        {"lines of other layers are no outlines",
         [](GeomDrawingTest& t, qvtest::Drawing&) { t.rect(0, 0, 1200, 600, geomtest::kOther); },
         {600, 300}, false, 0, 0},
    };
    for (const Case& c : cases) {
        d.renew();  // a new working database per case
        c.draw(*this, d);
        const CSlabRegion r(c.pick, 0);
        EXPECT_EQ(r.Found(), c.found) << c.what;
        EXPECT_NEAR(r.GetSlabWidth(), c.width, 1e-3) << c.what;
        EXPECT_NEAR(r.GetSlabHeight(), c.height, 1e-3) << c.what;
        if (c.found) {
            EXPECT_GT(geomtest::SignedArea(r.Loop()), 0) << c.what;
        }
    }
}

TEST_F(Region, PickJustBelowATopEdgeWithASlabAboveFindsItsOwnSlab)
{
    rect(0, 0, 1200, 600);
    d.line(0, 600, 0, 1200, kSlab);
    d.line(0, 1200, 1200, 1200, kSlab);
    d.line(1200, 1200, 1200, 600, kSlab);
    // The one-degree ray meets the top edge 57 units to the right, long
    // before the right edge: the walk must still keep the pick on its left.
    const CSlabRegion low(SPoint3(100, 599), 0);
    ASSERT_TRUE(low.Found());
    EXPECT_DOUBLE_EQ(low.GetSlabWidth(), 1200);
    EXPECT_DOUBLE_EQ(low.GetSlabHeight(), 600);
    // The walk starts west along the top edge, the lower slab on its left.
    ExpectPoint(low.Loop()[0].EntryPoint(), 1200, 600, "first piece entry");
    ExpectPoint(low.Loop()[0].ExitPoint(), 0, 600, "first piece exit");
    EXPECT_GT(geomtest::SignedArea(low.Loop()), 0);
    const CSlabRegion high(SPoint3(100, 1199), 0);
    ASSERT_TRUE(high.Found());
    EXPECT_NEAR(geom::LoopExtents(high.Loop(), 0).minY, 600, 1e-6);
}

TEST_F(Region, AJunctionReachedAlongAnArcTurnsByTheHeadingThere)
{
    // Annular sectors 0-150, 150-270 and 270-360 degrees, radii 500 and 1000,
    // sharing their radial lines. Walking the outer arc of the first sector
    // from near 0 degrees, the heading at 150 degrees differs by 140 degrees
    // from the heading where the walk began: the radial line is the sharper
    // left turn only when judged from the heading at the junction.
    const double cuts[] = {0, 150, 270, 360};
    for (int i = 0; i < 3; ++i) {
        const double a = Deg(cuts[i]), b = Deg(cuts[i + 1]);
        d.arc(0, 0, 500, a, b, kSlab);
        d.arc(0, 0, 1000, a, b, kSlab);
        d.line(500 * std::cos(a), 500 * std::sin(a), 1000 * std::cos(a), 1000 * std::sin(a), kSlab);
    }
    const CSlabRegion r(SPoint3(750 * std::cos(Deg(10)), 750 * std::sin(Deg(10))), 0);
    ASSERT_TRUE(r.Found());
    const geom::SExtents2d e = geom::LoopExtents(r.Loop(), 0);
    EXPECT_NEAR(e.minX, 1000 * std::cos(Deg(150)), 1e-3);
    EXPECT_NEAR(e.maxX, 1000, 1e-3);
    EXPECT_NEAR(e.minY, 0, 1e-3);
    EXPECT_NEAR(e.maxY, 1000, 1e-3);
    EXPECT_EQ(r.Loop().size(), 4u);
    EXPECT_GT(geomtest::SignedArea(r.Loop()), 0);
}

TEST_F(Region, SlabsWithArcsCloseUnderSmallTolerances)
{
    // Leaving an arc, the turn probe follows the arc's tangent; under a
    // tolerance below a quarter of the probe radius that tangent must still
    // reach the probe circle, or no slab bounded by an arc is ever found.
    struct Case {
        const char* what;
        void (*draw)(qvtest::Drawing&);
        SPoint3 pick;
        double width, height;
    };
    const Case cases[] = {
        {"a circle", [](qvtest::Drawing& d) { d.circle(0, 0, 500, kSlab); }, {-100, 50}, 1000, 1000},
        {"a half disc",
         [](qvtest::Drawing& d) {
             d.arc(0, 0, 500, 0, Deg(180), kSlab);
             d.line(-500, 0, 500, 0, kSlab);
         },
         {-100, 50}, 1000, 500},
        {"a rectangle with rounded corners",
         [](qvtest::Drawing& d) {
             const double b = std::tan(Deg(90) / 4);  // quarter-circle bulge
             d.polyline({{50, 0, 0}, {1150, 0, b}, {1200, 50, 0}, {1200, 550, b}, {1150, 600, 0}, {50, 600, b},
                         {0, 550, 0}, {0, 50, b}},
                        true, kSlab);
         },
         {600, 300}, 1200, 600},
    };
    for (double error : {0.2, 0.1, 0.01}) {
        g_Environment.Error = error;
        UpdateDerivedSettings();
        for (const Case& c : cases) {
            d.renew();
            c.draw(d);
            const CSlabRegion r(c.pick, 0);
            EXPECT_TRUE(r.Found()) << c.what << ", tolerance " << error;
            EXPECT_NEAR(r.GetSlabWidth(), c.width, 1e-3) << c.what << ", tolerance " << error;
            EXPECT_NEAR(r.GetSlabHeight(), c.height, 1e-3) << c.what << ", tolerance " << error;
        }
    }
}

TEST_F(Region, AnArcWalkedAcrossAngleZeroStillTurnsLeftAtItsEnd)
{
    // Annular sectors (radii 500 and 1150) sharing their radial lines, the
    // last from 297.8 degrees through 0 to 212. From the pick at 341 degrees
    // the walk runs counter-clockwise along its outer arc through 0 to the
    // radial line at 212, where it must turn in rather than run on into the
    // next sector: the heading there comes a whole turn above 212 + 90.
    const double cuts[] = {212, 252.6, 252.9, 286.4, 297.8};
    for (int i = 0; i < 5; ++i) {
        const double a = Deg(cuts[i]), b = Deg(cuts[(i + 1) % 5]);
        d.arc(0, 0, 500, a, b, kSlab);
        d.arc(0, 0, 1150, a, b, kSlab);
        d.line(500 * std::cos(a), 500 * std::sin(a), 1150 * std::cos(a), 1150 * std::sin(a), kSlab);
    }
    const CSlabRegion r(SPoint3(650 * std::cos(Deg(341)), 650 * std::sin(Deg(341))), 0);
    ASSERT_TRUE(r.Found());
    EXPECT_EQ(r.Loop().size(), 4u);
    const geom::SExtents2d e = geom::LoopExtents(r.Loop(), 0);
    EXPECT_NEAR(e.minX, -1150, 1e-3);
    EXPECT_NEAR(e.maxX, 1150, 1e-3);
    EXPECT_NEAR(e.minY, 1150 * std::sin(Deg(297.8)), 1e-3);
    EXPECT_NEAR(e.maxY, 1150, 1e-3);
    EXPECT_GT(geomtest::SignedArea(r.Loop()), 0);
}

TEST_F(Region, ARayHittingJustBeforeAJunctionStillStartsForward)
{
    // The one-degree ray from (600, 300) meets x = 1200 at y = 310.47; the
    // lower part of the right edge ends 0.3 above that, closer than the
    // turn probe's radius, where another slab's edge begins.
    const double split = 300 + 600 * std::tan(geom::kOneDegree) + 0.3;
    d.line(0, 0, 1200, 0, kSlab);
    d.line(1200, 0, 1200, split, kSlab);
    d.line(1200, split, 1200, 600, kSlab);
    d.line(1200, 600, 0, 600, kSlab);
    d.line(0, 600, 0, 0, kSlab);
    d.line(1200, split, 2400, split, kSlab);
    d.line(2400, split, 2400, 0, kSlab);
    d.line(2400, 0, 1200, 0, kSlab);
    const CSlabRegion r(SPoint3(600, 300), 0);
    ASSERT_TRUE(r.Found());
    EXPECT_DOUBLE_EQ(r.GetSlabWidth(), 1200);
    EXPECT_DOUBLE_EQ(r.GetSlabHeight(), 600);
}

TEST_F(Region, ARayHittingJustPastTheEndOfAnEdgePieceTakesThePieceItLiesOn)
{
    // The right edge is two collinear lines meeting at (1200, 300), where a
    // neighbour's edge begins. The one-degree ray meets x = 1200 a little
    // above that junction: on the upper line, and within the tolerance past
    // the end of the lower one, both at one distance. Walking on from the
    // lower line, every junction would lie behind; the upper line goes on.
    for (double above : {0.05, 0.3, 1.5}) {
        for (bool lowerFirst : {true, false}) {
            d.renew();
            if (lowerFirst)
                d.line(1200, 0, 1200, 300, kSlab);
            d.line(1200, 300, 1200, 600, kSlab);
            if (!lowerFirst)
                d.line(1200, 0, 1200, 300, kSlab);
            d.line(1200, 300, 2400, 300, kSlab);
            d.line(0, 0, 2400, 0, kSlab);
            d.line(1200, 600, 0, 600, kSlab);
            d.line(0, 600, 0, 0, kSlab);
            const CSlabRegion r(SPoint3(600, 300 + above - 600 * std::tan(geom::kOneDegree)), 0);
            const std::string what = std::to_string(above) + (lowerFirst ? ", lower line first" : ", upper line first");
            EXPECT_TRUE(r.Found()) << what;
            EXPECT_DOUBLE_EQ(r.GetSlabWidth(), 1200) << what;
            EXPECT_DOUBLE_EQ(r.GetSlabHeight(), 600) << what;
        }
    }
}

TEST_F(Region, ARayPassingJustPastAReflexCornerStartsFromTheEdgeBeyond)
{
    // An L-shaped slab: the line x = 600 below the reflex corner (600, 300)
    // ends there. The one-degree ray passes a little above that corner,
    // within the tolerance past the line's end, on to the right edge.
    for (double above : {0.05, 0.5, 1.5}) {
        d.renew();
        d.line(0, 0, 600, 0, kSlab);
        d.line(600, 0, 600, 300, kSlab);
        d.line(600, 300, 1200, 300, kSlab);
        d.line(1200, 300, 1200, 600, kSlab);
        d.line(1200, 600, 0, 600, kSlab);
        d.line(0, 600, 0, 0, kSlab);
        const CSlabRegion r(SPoint3(300, 300 + above - 300 * std::tan(geom::kOneDegree)), 0);
        EXPECT_TRUE(r.Found()) << above;
        EXPECT_DOUBLE_EQ(r.GetSlabWidth(), 1200) << above;
        EXPECT_DOUBLE_EQ(r.GetSlabHeight(), 600) << above;
        EXPECT_EQ(r.Loop().size(), 6u) << above;
    }
}

TEST_F(Region, DegenerateInputGivesNoSlab)
{
    struct Case {
        const char* what;
        void (*draw)(qvtest::Drawing&);
        SPoint3 pick;
        CLoopTracer::EOutcome outcome;
    };
    const Case cases[] = {
        {"zero-length lines only",
         [](qvtest::Drawing& d) {
             for (int i = 0; i < 5; ++i)
                 d.line(100 + i * 50, 10, 100 + i * 50, 10, kSlab);
         },
         {0, 0}, CLoopTracer::kNoPieceHit},
        {"zero-radius arcs and circles",
         [](qvtest::Drawing& d) {
             d.arc(200, 3, 0, 0, 1, kSlab);
             d.circle(300, 5, 0, kSlab);
         },
         {0, 0}, CLoopTracer::kNoPieceHit},
        {"a pick on the right edge",
         [](qvtest::Drawing& d) { d.polyline({{0, 0}, {1200, 0}, {1200, 600}, {0, 600}}, true, kSlab); },
         {1200, 300}, CLoopTracer::kOnOutline},
        {"a pick on the bottom edge",
         [](qvtest::Drawing& d) { d.polyline({{0, 0}, {1200, 0}, {1200, 600}, {0, 600}}, true, kSlab); },
         {600, 0}, CLoopTracer::kOnOutline},
        {"a dangling line only",
         [](qvtest::Drawing& d) { d.line(100, -500, 100, 500, kSlab); },
         {0, 0}, CLoopTracer::kNotClosed},
        {"a closed figure far from the pick, hit by the ray from outside",
         [](qvtest::Drawing& d) { d.polyline({{500, -100}, {900, -100}, {900, 100}, {500, 100}}, true, kSlab); },
         {0, 0}, CLoopTracer::kOutside},
    };
    for (const Case& c : cases) {
        d.renew();
        c.draw(d);
        const CSlabRegion r(c.pick, 0);
        EXPECT_FALSE(r.Found()) << c.what;
        EXPECT_EQ(r.Outcome(), c.outcome) << c.what;
        EXPECT_EQ(r.GetSlabWidth(), 0) << c.what;
        EXPECT_EQ(r.GetSlabHeight(), 0) << c.what;
        EXPECT_EQ(r.GetSlabArea(), 0) << c.what;
    }
}

TEST_F(Region, DuplicatedAndZeroLengthPiecesDoNotChangeTheSlab)
{
    rect(0, 0, 1200, 600);
    rect(0, 0, 1200, 600);                          // every edge twice
    d.line(1200, 600, 1200, 600, kSlab);            // a zero-length line in a corner
    d.arc(0, 0, 0, 0, 1, kSlab);                     // a zero-radius arc in another
    const CSlabRegion r(SPoint3(600, 300), 0);
    ASSERT_TRUE(r.Found());
    EXPECT_DOUBLE_EQ(r.GetSlabWidth(), 1200);
    EXPECT_DOUBLE_EQ(r.GetSlabHeight(), 600);
}

TEST_F(Region, VeryLargeCoordinatesEndWithoutASlabOrWithTheRightOne)
{
    for (double offset : {1e9, 1e13, 1e18}) {
        d.renew();
        rect(offset, offset, offset + 1200, offset + 600);
        const CSlabRegion r(SPoint3(offset + 600, offset + 300), 0);
        if (r.Found()) {
            EXPECT_NEAR(r.GetSlabWidth(), 1200, 1e-2) << offset;
            EXPECT_NEAR(r.GetSlabHeight(), 600, 1e-2) << offset;
        } else {
            EXPECT_EQ(r.GetSlabWidth(), 0) << offset;
        }
    }
    d.renew();
    rect(1e9, 1e9, 1e9 + 1200, 1e9 + 600);
    EXPECT_TRUE(CSlabRegion(SPoint3(1e9 + 600, 1e9 + 300), 0).Found()) << "1e9 still has the precision";
}

TEST(LoopTracerTest, AWalkOfThousandsOfJunctionsNeedsNoDeepStack)
{
    // A regular polygon of 2000 sides: the walk goes through 2000 junctions.
    const int n = 2000;
    std::vector<SBoundLines> pieces;
    for (int i = 0; i < n; ++i) {
        const double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * (i + 1) / n;
        pieces.push_back(SBoundLines::Line(SPoint3(1000 * std::cos(a0), 1000 * std::sin(a0)),
                                           SPoint3(1000 * std::cos(a1), 1000 * std::sin(a1))));
    }
    CLoopTracer t(pieces, geom::SGeomTolerance{1e-3, 1e-3}, 3000);
    ASSERT_EQ(t.FindRegion(SPoint3(10, 20)), 1);
    EXPECT_EQ(t.Loop().size(), static_cast<std::size_t>(n));
    EXPECT_NEAR(geom::LoopExtents(t.Loop(), 0).Width(), 2000, 1e-6);
}

TEST(LoopTracerTest, TurnProbeTakesTheSharpestLeftTurn)
{
    const geom::CLoopTracer t({}, geom::SGeomTolerance{2, 2}, 3000);
    const SPoint3 p(0, 0);
    // Arriving at the origin heading east along the x axis.
    const SBoundLines along = SBoundLines::Line(SPoint3(-100, 0), SPoint3(100, 0));
    const SBoundLines up = SBoundLines::Line(SPoint3(0, -100), SPoint3(0, 100));
    const SBoundLines diagonal = SBoundLines::Line(SPoint3(-100, -100), SPoint3(100, 100));
    struct Case { const SBoundLines* a; const SBoundLines* b; int answer; double outDir; const char* what; };
    const Case cases[] = {
        {&along, &up, 1, M_PI / 2, "north beats straight on"},
        {&up, &along, 0, M_PI / 2, "the same with the pieces exchanged"},
        {&diagonal, &up, 1, M_PI / 2, "north beats north-east"},
        {&diagonal, &along, 0, M_PI / 4, "north-east beats straight on"},
    };
    for (const Case& c : cases) {
        // A heading along an arc comes whole turns above its direction
        // where the walk crossed angle 0; the turn is the same.
        for (double heading : {0.0, geom::k2Pi, 2 * geom::k2Pi, -geom::k2Pi}) {
            double out = -1;
            EXPECT_EQ(t.TurnProbe(*c.a, *c.b, p, heading, out), c.answer) << c.what << ", heading " << heading;
            EXPECT_NEAR(out, c.outDir, 1e-6) << c.what << ", heading " << heading;
        }
    }
    double out = 0;
    const SBoundLines far = SBoundLines::Line(SPoint3(50, 50), SPoint3(60, 50));
    EXPECT_EQ(t.TurnProbe(along, far, p, 0, out), -1) << "a piece that never reaches the probe";
}

TEST(LoopTracerTest, ContainmentCountsAJunctionOnTheRayOnce)
{
    struct Case { std::vector<SPoint3> corners; SPoint3 pick; int inside; const char* what; };
    const Case cases[] = {
        {{{0, -100}, {100, 0}, {0, 100}, {-100, 0}}, {0, 0}, 1, "through the diamond's right corner"},
        {{{0, -100}, {100, 0}, {0, 100}, {-100, 0}}, {-150, 0}, 0, "left of the diamond, through two corners"},
        {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {-50, 0}, 0, "along the bottom edge from outside"},
        {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {50, 0}, 1, "on the bottom edge's line, inside"},
        {{{0, 0}, {100, 0}, {50, 50}, {100, 100}, {0, 100}}, {20, 50}, 1, "through a reflex corner"},
        {{{0, 0}, {100, 0}, {100, 100}, {60, 50}, {0, 100}}, {20, 50}, 1, "a corner touching the ray from above"},
        {{{0, 0}, {100, 0}, {100, 100}, {60, 50}, {0, 100}}, {80, 90}, 0, "inside the notch"},
    };
    for (const Case& c : cases) {
        std::vector<SBoundLines> loop;
        for (std::size_t i = 0; i < c.corners.size(); ++i)
            loop.push_back(SBoundLines::Line(c.corners[i], c.corners[(i + 1) % c.corners.size()]));
        EXPECT_EQ(geom::LoopContainsPoint(loop, c.pick, 1e4), c.inside) << c.what;
        std::vector<SBoundLines> reversed;
        for (auto it = loop.rbegin(); it != loop.rend(); ++it)
            reversed.push_back(SBoundLines::Line(it->ptEnd, it->ptStart));
        EXPECT_EQ(geom::LoopContainsPoint(reversed, c.pick, 1e4), c.inside) << c.what << " (clockwise)";
    }
    // Arcs: a circle of two halves meeting on the ray's line, and an arc
    // whose top touches it.
    const std::vector<SBoundLines> circle = {SBoundLines::Arc({0, 0}, {100, 0}, {-100, 0}, 100),
                                             SBoundLines::Arc({0, 0}, {-100, 0}, {100, 0}, 100)};
    EXPECT_EQ(geom::LoopContainsPoint(circle, SPoint3(-30, 0), 1e4), 1);
    EXPECT_EQ(geom::LoopContainsPoint(circle, SPoint3(-130, 0), 1e4), 0);
    EXPECT_EQ(geom::LoopContainsPoint(circle, SPoint3(0, 99.9), 1e4), 1);
    EXPECT_EQ(geom::LoopContainsPoint(circle, SPoint3(-10, 100), 1e4), 0) << "touching the top";
    EXPECT_EQ(geom::LoopContainsPoint({}, SPoint3(0, 0), 1e4), 0);
}

}  // namespace
