/*
 * Google Test cases for measuring a slab: its width, height and area, its concentric arcs, and the
 * sides that grinding lines mark. The fixture tests draw outlines and grinding lines, then
 * construct a CSlabRegion from a pick point and a label angle and read its results. Drawing, scale
 * and user coordinate system must be in place before that construction, because the region is
 * const and is handed only the pick and the angle. Tests that draw anew for every table row call
 * d.renew() first, so the row before leaves no outline behind. The last three tests call geom
 * functions directly, without a drawing.
 */
#include <cmath>
#include <vector>

#include "GeomDrawing.h"
#include "quarvel/geometry/GeomConst.h"
#include "quarvel/geometry/Measure.h"

namespace {

using geom::SBoundLines;
using geom::SPoint3;
using geomtest::Deg;
using geomtest::GeomDrawingTest;
using geomtest::kGrind;
using geomtest::kOther;
using geomtest::kSlab;

// TEST_F needs a class with the suite's name. Google Test builds a new fixture object for each
// test, so the tests share the helpers of the base but no member state.
class Measure : public GeomDrawingTest {};

// A label angle near an edge direction gives way to that direction for measuring: 3, 183 and -4
// degrees measure like 0, while 6 degrees is taken as it stands. Width runs along the angle, so 90
// degrees swaps the two sizes.
TEST_F(Measure, RectangleAtLabelAnglesAndScales)
{
    struct Case { double scale; double angleDeg; double width, height; const char* what; };
    // Without snapping the size is the bounding box in the turned frame. At 6 degrees that is 1200
    // * 0.9945 + 600 * 0.1045, about 1256.14, by 1200 * 0.1045 + 600 * 0.9945, about 722.15.
    const double c6 = std::cos(Deg(6)), s6 = std::sin(Deg(6));
    const Case cases[] = {
        {1, 0, 1200, 600, "angle 0"},
        {1, 90, 600, 1200, "angle 90: width along the angle"},
        {1, 3, 1200, 600, "3 degrees snaps to the edges"},
        {1, 183, 1200, 600, "183 degrees snaps as well"},
        {1, -4, 1200, 600, "-4 degrees snaps"},
        {1, 6, 1200 * c6 + 600 * s6, 1200 * s6 + 600 * c6, "6 degrees does not snap"},
        {10, 0, 1200, 600, "drawn ten times larger at scale 10"},
        {10, 93, 600, 1200, "scale 10, 93 degrees"},
    };
    for (const Case& c : cases) {
        d.renew();
        setScale(c.scale);
        // Drawn lengths and the pick grow with the scale while the expected sizes do not: at scale
        // 10 the outline is 12000 by 6000 and still has to measure 1200 by 600.
        rect(0, 0, 1200 * c.scale, 600 * c.scale);
        const CSlabRegion r(SPoint3(500 * c.scale, 300 * c.scale), Deg(c.angleDeg));
        ASSERT_TRUE(r.Found()) << c.what;
        EXPECT_NEAR(r.GetSlabWidth(), c.width, 1e-3) << c.what;
        EXPECT_NEAR(r.GetSlabHeight(), c.height, 1e-3) << c.what;
        EXPECT_NEAR(r.GetSlabArea(), r.GetSlabWidth() * r.GetSlabHeight(), 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(r.Angle(), Deg(c.angleDeg)) << "the label angle comes back after measuring";
        EXPECT_EQ(r.GetGrindUp() + r.GetGrindDown() + r.GetGrindLeft() + r.GetGrindRight(), 0) << c.what;
    }
}

TEST_F(Measure, WidthAndHeightAreRoundedToFourDecimals)
{
    rect(0, 0, 1200.123456, 600.000049);
    const CSlabRegion r(SPoint3(500, 300), 0);
    ASSERT_TRUE(r.Found());
    // The drawn 1200.123456 goes up to 1200.1235, and the 0.000049 on the height is less than half
    // a unit of the fourth decimal, so it vanishes. EXPECT_DOUBLE_EQ allows only a few last-place
    // steps, so an unrounded size would fail.
    EXPECT_DOUBLE_EQ(r.GetSlabWidth(), 1200.1235);
    EXPECT_DOUBLE_EQ(r.GetSlabHeight(), 600.0);
}

TEST_F(Measure, AnLShapeMeasuresAsItsBoundingRectangle)
{
    d.polyline({{0, 0}, {1200, 0}, {1200, 300}, {500, 300}, {500, 800}, {0, 800}}, true, kSlab);
    const CSlabRegion r(SPoint3(200, 400), 0);
    ASSERT_TRUE(r.Found());
    EXPECT_EQ(r.Loop().size(), 6u);
    EXPECT_NEAR(r.GetSlabWidth(), 1200, 1e-9);
    EXPECT_NEAR(r.GetSlabHeight(), 800, 1e-9);
    // Area is width times height of the box, not the area enclosed: the L itself covers 1200 * 300
    // + 500 * 500 = 610000, but 960000 is expected.
    EXPECT_NEAR(r.GetSlabArea(), 1200 * 800, 1e-6);
}

TEST_F(Measure, AnAnnularSectorSnapsToItsMiddleRadius)
{
    // Radii 1000 and 2000 (farther apart than the largest seam), from 30 to 60 degrees.
    const double a0 = Deg(30), a1 = Deg(60);
    // The four pieces are drawn once, before the loop, since the cases differ only in the label
    // angle.
    d.arc(0, 0, 1000, a0, a1, kSlab);
    d.arc(0, 0, 2000, a0, a1, kSlab);
    d.line(1000 * std::cos(a0), 1000 * std::sin(a0), 2000 * std::cos(a0), 2000 * std::sin(a0), kSlab);
    d.line(1000 * std::cos(a1), 1000 * std::sin(a1), 2000 * std::cos(a1), 2000 * std::sin(a1), kSlab);
    const SPoint3 pick(1400 * std::cos(Deg(40)), 1400 * std::sin(Deg(40)));
    // Along the middle radius (45 degrees): from the inner arc's ends to the outer arc's middle.
    const double along = 2000 - 1000 * std::cos(Deg(15));
    // The outer arc spans 30 degrees, so its chord is 2 * 2000 * sin(15), about 1035.28. The inner
    // chord is half as long, which leaves the outer arc to set the extent across.
    const double across = 2 * 2000 * std::sin(Deg(15));
    struct Case { double angleDeg; bool snaps; };
    // The middle radius lies at 45 degrees. 42 and 48 are 3 degrees away and snap, 225 is the same
    // line seen from the other end, and 52 is 7 degrees away and stays unsnapped.
    const Case cases[] = {{45, true}, {48, true}, {42, true}, {225, true}, {52, false}};
    for (const Case& c : cases) {
        const CSlabRegion r(pick, Deg(c.angleDeg));
        ASSERT_TRUE(r.Found()) << c.angleDeg;
        // The label starts at the pick, at radius 1400 and 40 degrees, and aligned starts at -1,
        // so the checks below pass only if the call has written both.
        SPoint3 centre, label = pick;
        int aligned = -1;
        // Arcs, alignment flag and label position are expected for 52 degrees as well: finding the
        // concentric arcs does not depend on whether the label angle snaps.
        ASSERT_EQ(r.FindConcentricArcs(centre, &aligned, &label), 5100);
        EXPECT_EQ(aligned, 1);
        EXPECT_NEAR(label.x, 1500 * std::cos(Deg(45)), 1e-6) << "the middle of the annular slab";
        EXPECT_NEAR(label.y, 1500 * std::sin(Deg(45)), 1e-6);
        if (c.snaps) {
            EXPECT_NEAR(r.GetSlabWidth(), along, 1e-3) << c.angleDeg;
            EXPECT_NEAR(r.GetSlabHeight(), across, 1e-3) << c.angleDeg;
        } else {
            EXPECT_GT(std::fabs(r.GetSlabWidth() - along), 1) << c.angleDeg;
        }
    }
}

// A 300 x 300 rectangle capped on the right by a half circle (450 x 300 in
// the block), drawn by references of several scales: an elliptical cap
// measures as the ellipse reaches.
TEST_F(Measure, ABlockScaledUnevenlyMeasuresToItsEllipticalCap)
{
    struct Case { double sx, sy, rotationDeg; double width, height; const char* what; };
    // The sizes follow from the block's 450 by 300 times the factors: 3 and 0.5 give 1350 by 150.
    // Labelling along the rotation keeps width on the block's x axis, so the turn does not swap
    // them.
    const Case cases[] = {
        {2, 1, 0, 900, 300, "scale 2, 1"},
        {1, 2, 0, 450, 600, "scale 1, 2"},
        {-2, 1, 0, 900, 300, "scale 2, 1, mirrored"},
        {2, 1, 30, 900, 300, "scale 2, 1, turned by 30 degrees, labelled along it"},
        {3, 0.5, 90, 1350, 150, "scale 3, 0.5, turned by 90 degrees, labelled along it"},
        {2, 2, 0, 900, 600, "uniform scale 2: the cap stays a half circle"},
    };
    for (const Case& c : cases) {
        d.renew();
        const OdDbObjectId b = d.block(L"CAP");
        d.line(0, 0, 300, 0, kSlab, b);
        d.arc(300, 150, 150, -M_PI / 2, M_PI / 2, kSlab, b);
        d.line(300, 300, 0, 300, kSlab, b);
        d.line(0, 300, 0, 0, kSlab, b);
        // The reference is on kOther and only the entities within the block are on kSlab. The slab
        // must still be found, so the layer of the reference must not rule its contents out.
        const OdDbObjectId ref = d.insert(b, 5000, 7000, 1, Deg(c.rotationDeg), kOther);
        OdGeMatrix3d m;
        {
            // The inner scope ends the smart pointer's life, which closes the reference opened for
            // writing before the region reads the drawing.
            OdDbObjectPtr o = ref.safeOpenObject(OdDb::kForWrite);
            OdDbBlockReference::cast(o.get())->setScaleFactors(OdGeScale3d(c.sx, c.sy, 1));
            // The matrix is read after the scale factors are set. Taken earlier, it would lack the
            // stretch and the mirroring, and the pick could land outside the slab.
            m = OdDbBlockReference::cast(o.get())->blockTransform();
        }
        OdGePoint3d pick(100, 150, 0);
        pick.transformBy(m);
        const CSlabRegion r(SPoint3(pick.x, pick.y), Deg(c.rotationDeg));
        ASSERT_TRUE(r.Found()) << c.what;
        EXPECT_NEAR(r.GetSlabWidth(), c.width, 1e-4) << c.what;
        EXPECT_NEAR(r.GetSlabHeight(), c.height, 1e-4) << c.what;
    }
    // A round slab drawn at scale 2, 1 is an ellipse: its chords are no
    // straight edges to snap the measuring angle to.
    for (double angleDeg : {0.0, 3.0, 40.0}) {
        d.renew();
        const OdDbObjectId b = d.block(L"ROUND");
        d.circle(0, 0, 100, kSlab, b);
        const OdDbObjectId ref = d.insert(b, 3000, 0, 1, 0, kOther);
        {
            OdDbObjectPtr o = ref.safeOpenObject(OdDb::kForWrite);
            OdDbBlockReference::cast(o.get())->setScaleFactors(OdGeScale3d(2, 1, 1));
        }
        const CSlabRegion r(SPoint3(3010, 5), Deg(angleDeg));
        ASSERT_TRUE(r.Found()) << angleDeg;
        // An ellipse with half axes 200 and 100 reaches sqrt(200² c² + 100² s²) from its centre
        // along the angle. At 3 degrees the size is about 399.59 by 200.82; had the angle snapped
        // to 0 it would be 400 by 200.
        const double t = Deg(angleDeg), c = std::cos(t), s = std::sin(t);
        // Chords keep within a tenth of the tolerance on each side of the extent.
        const double tol = angleDeg == 0 ? 1e-4 : 2 * g_Environment.dTolerance / 10;
        EXPECT_NEAR(r.GetSlabWidth(), 2 * std::sqrt(200 * 200 * c * c + 100 * 100 * s * s), tol) << angleDeg;
        EXPECT_NEAR(r.GetSlabHeight(), 2 * std::sqrt(200 * 200 * s * s + 100 * 100 * c * c), tol) << angleDeg;
    }
}

TEST_F(Measure, GrindingLinesMarkTheSidesTheyLieOn)
{
    struct Line { double x1, y1, x2, y2; };
    // The expected values are the slab's width for up and down and its height for left and right,
    // never the length of the grinding line: the line from (650, 280) to (650, 320) is 40 long and
    // gives right 600.
    struct Case { std::vector<Line> lines; double angleDeg; double up, down, left, right; const char* what; };
    // The slab's centre is (600, 300), and inner lines take the side on which they pass it.
    // Contact at a corner does not count: the line from (0, 599) to (0, 1200) overlaps the left
    // edge by 1, within the tolerance. The line from (1100, 500) counts because it runs 100 units
    // deep into the slab in x and y.
    const Case cases[] = {
        {{{0, 600, 1200, 600}}, 0, 1200, 0, 0, 0, "along the top edge"},
        {{{1200, 0, 1200, 600}}, 0, 0, 0, 0, 600, "along the right edge"},
        {{{0, 0, 1200, 0}, {0, 600, 1200, 600}}, 0, 1200, 1200, 0, 0, "top and bottom"},
        {{{0, 600, 500, 600}, {600, 600, 1200, 600}}, 0, 1200, 0, 0, 0, "two on the top set it once"},
        {{{0, 0, 0, 600}}, 0, 0, 0, 600, 0, "left"},
        {{{650, 280, 650, 320}}, 0, 0, 0, 0, 600, "inside, just right of the centre: right"},
        {{{560, 250, 640, 250}}, 0, 0, 1200, 0, 0, "inside, just below the centre: down"},
        {{{1200, 0, 1200, 600}}, 90, 0, 600, 0, 0, "the right edge is down at 90 degrees; width 600 runs along the angle"},
        {{{0, 900, 1200, 900}}, 0, 0, 0, 0, 0, "outside the slab's extents"},
        {{{0, 600, 1200, 600}, {1200, 600, 2400, 600}}, 0, 1200, 0, 0, 0,
         "the next slab's top line meets ours at the corner: still only up"},
        {{{0, 600, 0, 1200}}, 0, 0, 0, 0, 0, "a line rising from the top-left corner touches the slab only there"},
        {{{1200, 600, 1500, 900}, {-300, -300, 0, 0}}, 0, 0, 0, 0, 0, "lines ending at corners from outside"},
        {{{1100, 500, 1300, 700}}, 0, 0, 0, 0, 600, "a line through a corner into the slab counts"},
        {{{0, 599, 0, 1200}}, 0, 0, 0, 0, 0, "a line touching a corner within the tolerance"},
    };
    for (const Case& c : cases) {
        d.renew();
        rect(0, 0, 1200, 600);
        for (const Line& l : c.lines)
            d.line(l.x1, l.y1, l.x2, l.y2, kGrind);
        const CSlabRegion r(SPoint3(300, 300), Deg(c.angleDeg));
        ASSERT_TRUE(r.Found()) << c.what;
        EXPECT_NEAR(r.GetGrindUp(), c.up, 1e-9) << c.what;
        EXPECT_NEAR(r.GetGrindDown(), c.down, 1e-9) << c.what;
        EXPECT_NEAR(r.GetGrindLeft(), c.left, 1e-9) << c.what;
        EXPECT_NEAR(r.GetGrindRight(), c.right, 1e-9) << c.what;
    }
}

TEST_F(Measure, GrindingLinesAreFoundUnderAnyUserCoordinateSystem)
{
    // The host reads window corners in user coordinates: the slab's world
    // extents must reach it converted, or the grinding window lands beside
    // the slab.
    struct Case { SPoint3 origin; double xAxisDeg; const char* what; };
    const Case cases[] = {
        {{0, 0}, 0, "world"},
        {{5000, 0}, 0, "moved 5000 along x"},
        {{-300, 200}, 0, "moved into the slab"},
        {{3000, -2000}, 30, "moved and turned by 30 degrees"},
        {{-4000, 0}, 90, "moved and turned by 90 degrees"},
        {{0, 0}, 180, "turned by 180 degrees"},
    };
    for (const Case& c : cases) {
        d.renew();
        const double origin[3] = {c.origin.x, c.origin.y, 0};
        const double x[3] = {std::cos(Deg(c.xAxisDeg)), std::sin(Deg(c.xAxisDeg)), 0};
        // The y axis is the x axis turned a quarter counter-clockwise, so the pair stays
        // perpendicular and of unit length: at 30 degrees x is (0.866, 0.5) and y is (-0.5,
        // 0.866).
        const double y[3] = {-std::sin(Deg(c.xAxisDeg)), std::cos(Deg(c.xAxisDeg)), 0};
        // Set for every row, the world one included, so no system carries over from the row
        // before. Outline, grinding lines and pick keep the same world coordinates throughout, and
        // so do the expected values.
        ichost::session().setUcs(origin, x, y);
        rect(0, 0, 1200, 600);
        d.line(0, 600, 1200, 600, kGrind);
        d.line(0, 0, 0, 600, kGrind);
        d.line(0, 900, 1200, 900, kGrind);  // beyond the slab: on no side
        const CSlabRegion r(SPoint3(300, 300), 0);
        ASSERT_TRUE(r.Found()) << c.what;
        EXPECT_DOUBLE_EQ(r.GetGrindUp(), 1200) << c.what;
        EXPECT_DOUBLE_EQ(r.GetGrindLeft(), 600) << c.what;
        EXPECT_EQ(r.GetGrindDown(), 0) << c.what;
        EXPECT_EQ(r.GetGrindRight(), 0) << c.what;
    }
}

TEST_F(Measure, SlabsAreFoundAndMeasuredUnderATurnedUserCoordinateSystem)
{
    // The collection window is a square about the pick in the world; its
    // corners go to the host in user coordinates. Under a user system turned
    // by 45 degrees two opposite corners alone span a window without height.
    for (double turn : {0.0, 30.0, 45.0, 90.0, 135.0}) {
        d.renew();
        const double origin[3] = {250, -40, 0};
        const double x[3] = {std::cos(Deg(turn)), std::sin(Deg(turn)), 0};
        // Opposite corners of the square differ by (h, h). Against the y axis at 45 degrees,
        // (-0.707, 0.707), that comes to 0, so the window has no height; at 135 degrees the same
        // happens with x.
        const double y[3] = {-std::sin(Deg(turn)), std::cos(Deg(turn)), 0};
        ichost::session().setUcs(origin, x, y);
        rect(0, 0, 1200, 600);
        const CSlabRegion r(SPoint3(300, 300), 0);
        EXPECT_TRUE(r.Found()) << turn;
        EXPECT_DOUBLE_EQ(r.GetSlabWidth(), 1200) << turn;
        EXPECT_DOUBLE_EQ(r.GetSlabHeight(), 600) << turn;
    }
}

TEST_F(Measure, OnASmallSlabAGrindingLineNearACornerStillCounts)
{
    // 4 x 8 units with the tolerance 2: a line on the top edge ending 1.5
    // from the corner is on the slab, not a neighbour's line touching it.
    rect(0, 0, 4, 8);
    // The whole line is 1.5 long, shorter than the tolerance, so a fixed tolerance around the
    // corner (4, 8) would swallow it. It must count here, and up becomes the full width 4.
    d.line(2.5, 8, 4, 8, kGrind);
    const CSlabRegion r(SPoint3(1, 3), 0);
    ASSERT_TRUE(r.Found());
    EXPECT_DOUBLE_EQ(r.GetGrindUp(), 4);
}

TEST_F(Measure, AGrindingArcAroundARoundSlabLiesOnTheSideOfItsMiddle)
{
    // Every point of an arc about the slab's centre is nearest the centre:
    // the side is the one its middle lies on.
    struct Case { double fromDeg, toDeg; double up, down, left, right; };
    // The middle is the start plus half the counter-clockwise sweep. From 350 to 120 the sweep is
    // 130, so the middle is 350 + 65 = 415, that is 55. A plain average of the two angles would
    // give 235 and the wrong side, down.
    const Case cases[] = {
        {30, 150, 1000, 0, 0, 0},
        {-40, 40, 0, 0, 0, 1000},
        {200, 340, 0, 1000, 0, 0},
        {100, 260, 0, 0, 1000, 0},
        {350, 120, 1000, 0, 0, 0},  // through 0, middle at 55: up
    };
    for (const Case& c : cases) {
        d.renew();
        d.circle(0, 0, 500, kSlab);
        d.arc(0, 0, 500, Deg(c.fromDeg), Deg(c.toDeg), kGrind);
        const CSlabRegion r(SPoint3(-100, 50), 0);
        ASSERT_TRUE(r.Found()) << c.fromDeg;
        EXPECT_DOUBLE_EQ(r.GetGrindUp(), c.up) << c.fromDeg;
        EXPECT_DOUBLE_EQ(r.GetGrindDown(), c.down) << c.fromDeg;
        EXPECT_DOUBLE_EQ(r.GetGrindLeft(), c.left) << c.fromDeg;
        EXPECT_DOUBLE_EQ(r.GetGrindRight(), c.right) << c.fromDeg;
    }
}

TEST_F(Measure, ABlockReferenceBeforeTheGrindingLinesHidesNone)
{
    const OdDbObjectId b = d.block(L"MARK");
    d.line(0, 0, 10, 0, kGrind, b);
    rect(0, 0, 1200, 600);
    d.insert(b, 100, 100, 1, 0, kSlab);  // every block reference passes the grinding filter
    // Both lines are added after the reference, so a search that stopped at the first entity it
    // cannot use would miss them.
    d.line(0, 600, 1200, 600, kGrind);
    d.line(1200, 0, 1200, 600, kGrind);
    const CSlabRegion r(SPoint3(300, 300), 0);
    ASSERT_TRUE(r.Found());
    EXPECT_DOUBLE_EQ(r.GetGrindUp(), 1200);
    EXPECT_DOUBLE_EQ(r.GetGrindRight(), 600);
}

TEST_F(Measure, GrindValuesAreInPaperUnits)
{
    setScale(10);
    rect(0, 0, 12000, 6000);
    d.line(0, 6000, 12000, 6000, kGrind);
    const CSlabRegion r(SPoint3(3000, 3000), 0);
    ASSERT_TRUE(r.Found());
    // The value is the slab's width divided by the scale, 12000 / 10.
    EXPECT_DOUBLE_EQ(r.GetGrindUp(), 1200);
}

TEST(SideOfTest, QuarterBoundaries)
{
    struct Case { double a, angle; int side; };
    // The side follows from a minus angle with whole turns dropped. Each quarter includes its
    // lower bound: exactly pi/4 is up, a hair less is right. For 0.1 against 0.1 + pi/2 the
    // difference is -pi/2, the same as 3pi/2, so down.
    const Case cases[] = {
        {geom::kQuarterPi, 0, geom::kSideUp},
        {geom::k3QuarterPi, 0, geom::kSideLeft},
        {geom::k5QuarterPi, 0, geom::kSideDown},
        {geom::k7QuarterPi, 0, geom::kSideRight},
        {geom::kQuarterPi - 1e-9, 0, geom::kSideRight},
        {0, 0, geom::kSideRight},
        {geom::kHalfPi + 1, 1, geom::kSideUp},
        {0.1, 0.1 + geom::kHalfPi, geom::kSideDown},
        {0.1 + 5 * geom::k2Pi, 0.1, geom::kSideRight},
        {-geom::kHalfPi, 0, geom::kSideDown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(geom::SideOf(c.a, c.angle), c.side) << c.a << " " << c.angle;
}

TEST(ShapeQueries, ParallelEdgesAndConcentricArcsOfALoop)
{
    const std::vector<SBoundLines> rectangle = {
        SBoundLines::Line({1200, 0}, {1200, 600}), SBoundLines::Line({1200, 600}, {0, 600}),
        SBoundLines::Line({0, 600}, {0, 0}), SBoundLines::Line({0, 0}, {1200, 0})};
    // The stale 99 shows that the list is cleared before it is filled. Each pair of parallel edges
    // gives one entry, here the heading of its first edge: up, then west as pi rather than 0.
    std::vector<double> dirs = {99};
    ASSERT_EQ(geom::FindParallelEdgeDirections(rectangle, dirs), 5100);
    ASSERT_EQ(dirs.size(), 2u);
    EXPECT_NEAR(dirs[0], M_PI / 2, 1e-12);
    EXPECT_NEAR(dirs[1], M_PI, 1e-12);
    EXPECT_EQ(geom::FindParallelEdgeDirections({}, dirs), -5001);
    EXPECT_TRUE(dirs.empty());
    SPoint3 c;
    EXPECT_EQ(geom::FindConcentricArcs({}, 2, 50, c, nullptr, nullptr), -5001);
    EXPECT_EQ(geom::FindConcentricArcs(rectangle, 2, 50, c, nullptr, nullptr), 5000);
    const std::vector<SBoundLines> ring = {
        SBoundLines::Arc({0, 0}, {1000, 0}, {0, 1000}, 1000), SBoundLines::Line({0, 1000}, {0, 1030}),
        SBoundLines::Arc({0, 0}, {1030, 0}, {0, 1030}, 1030), SBoundLines::Line({1030, 0}, {1000, 0})};
    // The third argument is compared with the gap between the radii, 1030 - 1000 = 30. With 50 the
    // arcs count as one seam and the result is 5000; with 20 they are a pair and it is 5100. An
    // empty list gives -5001.
    EXPECT_EQ(geom::FindConcentricArcs(ring, 2, 50, c, nullptr, nullptr), 5000) << "30 apart: one seam, not a slab";
    EXPECT_EQ(geom::FindConcentricArcs(ring, 2, 20, c, nullptr, nullptr), 5100);
}

TEST(Round4Test, HalfUpAtTheFourthDecimal)
{
    struct Case { double x, r; };
    // 500000.00006 becomes 5000000000.6 in units of the fourth decimal, beyond 32-bit integers, so
    // rounding must not pass through such a type.
    const Case cases[] = {{1.23454, 1.2345}, {1.23456, 1.2346}, {1200, 1200}, {0.00004, 0}, {500000.00006, 500000.0001}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(geom::Round4(c.x), c.r) << c.x;
}

}  // namespace
