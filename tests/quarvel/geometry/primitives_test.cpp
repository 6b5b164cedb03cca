/*
 * Google Test cases for the plane geometry beneath the slab search: angle constants, point and
 * angle predicates, extents, and the line and arc pieces an outline is made of. They need no
 * drawing: inputs are built by value, mostly as table rows, and the tests do not depend on one
 * another. Comparisons are exact where the bits matter, as with the constants and the extents at
 * quarter turns, and within a tolerance elsewhere. Predicates answer with the integers 0 and 1,
 * and arcs run counter-clockwise from start to end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "quarvel/geometry/GeomConst.h"
#include "quarvel/geometry/Primitives.h"

namespace {

using namespace geom;

// Uses the ten-decimal pi of the geometry code, which is about 9e-11 below M_PI. Expected values
// written with M_PI therefore need a tolerance.
double Deg(double d) { return DegreesToRadians(d); }

TEST(GeomConstants, DeriveFromTheTenDecimalPi)
{
    // EXPECT_EQ on doubles is exact, so a more precise pi, or another order of operations in a
    // derived constant, fails here.
    EXPECT_EQ(kPi, 3.1415926535);
    EXPECT_EQ(k2Pi, 6.283185307);
    EXPECT_EQ(kHalfPi, 1.57079632675);
    EXPECT_EQ(kQuarterPi, 0.785398163375);
    EXPECT_EQ(k3QuarterPi, 2.356194490125);
    EXPECT_EQ(k5QuarterPi, 3.926990816875);
    EXPECT_EQ(k7QuarterPi, 5.4977871436250005);
    EXPECT_EQ(kOneDegree, 0.017453292519444445);
    EXPECT_EQ(kNoDirection, -12.566370614);
    // The product is formed before the division. Multiplying by a rounded pi / 180 instead could
    // change the last bit and break the exact match.
    EXPECT_EQ(DegreesToRadians(90), 90 * 3.1415926535 / 180);
}

TEST(PointsEqualTest, ToleranceInXAndYOnly)
{
    struct Case { SPoint3 a, b; int equal; };
    // The tolerance is inclusive: 1e-5 apart is equal, 1.1e-5 is not. A difference of 100 in z
    // changes nothing.
    const Case cases[] = {
        {{0, 0}, {1e-5, 0}, 1},
        {{0, 0}, {1.1e-5, 0}, 0},
        {{0, 0}, {0, -1e-5}, 1},
        {{0, 0}, {0, -1.1e-5}, 0},
        {{5, 5, 0}, {5, 5, 100}, 1},
        {{-3, 2}, {-3, 2}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointsEqual(c.a, c.b), c.equal) << c.b.x << "," << c.b.y << "," << c.b.z;
}

TEST(AngleInSweepTest, UnnormalisedSweepsAndTolerance)
{
    struct Case { double start, end, a, tol; int inside; const char* what; };
    // The sweep runs counter-clockwise from start to end, so 350 to 10 covers 20 degrees and
    // contains 0, while 10 to 350 covers 340 and misses it. Taking 2 pi off 1e300 leaves the
    // double unchanged, so reducing by repeated subtraction would never end. A NaN must come out
    // as not inside.
    const Case cases[] = {
        {Deg(350), Deg(10), 0, 1e-11, 1, "sweep wrapping through 0"},
        {0, kHalfPi, kPi, 1e-11, 0, "outside a quarter"},
        {0, kHalfPi, Deg(45), 1e-11, 1, "inside a quarter"},
        {0, kHalfPi, Deg(45) + 4 * k2Pi, 1e-11, 1, "several turns above"},
        {0, kHalfPi, Deg(45) - 3 * k2Pi, 1e-11, 1, "several turns below"},
        {0, kHalfPi, -1e-6, 1e-5, 1, "just before the start within tolerance"},
        {0, kHalfPi, -1e-4, 1e-5, 0, "before the start beyond tolerance"},
        {0, kHalfPi, kHalfPi + 1e-6, 1e-5, 1, "just past the end within tolerance"},
        {Deg(10), Deg(350), 0, 1e-11, 0, "the long way round misses 0"},
        {1e300, 0, 0, 1e-5, 1, "huge values end, they do not spin"},
        {NAN, 0, 0, 1e-5, 0, "not a number"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AngleInSweep(c.start, c.end, c.a, c.tol), c.inside) << c.what;
}

TEST(PointOnSegmentTest, FiniteAndInfinite)
{
    struct Case { SPoint3 p1, p2, q; int infinite; double tol; int on; const char* what; };
    // The tolerance applies beside the line and, for a finite segment, past its ends too: with
    // tolerance 1, x = 10.9 is still on a segment ending at 10 and 11.1 is not. The infinite flag
    // lifts only the limit at the ends. A segment without length is treated as a point.
    const Case cases[] = {
        {{0, 0}, {10, 0}, {5, 0}, 0, 1e-5, 1, "middle"},
        {{0, 0}, {10, 0}, {1010, 0}, 0, 1e-5, 0, "1000 beyond the end"},
        {{0, 0}, {10, 0}, {1010, 0}, 1, 1e-5, 1, "1000 beyond the end, infinite"},
        {{0, 0}, {10, 0}, {5, 0.5}, 0, 1, 1, "off the line within tolerance"},
        {{0, 0}, {10, 0}, {5, 1.5}, 1, 1, 0, "off the line beyond tolerance"},
        {{0, 0}, {10, 0}, {10.9, 0}, 0, 1, 1, "past the end within tolerance"},
        {{0, 0}, {10, 0}, {11.1, 0}, 0, 1, 0, "past the end beyond tolerance"},
        {{0, 0}, {10, 10}, {5, 5, 30}, 0, 1e-5, 1, "z ignored"},
        {{3, 3}, {3, 3}, {3, 3}, 0, 1e-5, 1, "segment without length, its point"},
        {{3, 3}, {3, 3}, {4, 3}, 0, 1e-5, 0, "segment without length, another point"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointOnSegment(c.p1, c.p2, c.q, c.infinite, c.tol), c.on) << c.what;
}

// Random segments and points near them, at the origin and far from it:
// the answer is the geometric one (within tol of the line, the foot within
// tol past the ends) wherever the point is not within a hair of that edge.
TEST(PointOnSegmentTest, AgreesWithTheGeometryNearAndFar)
{
    // The fixed seed gives the same engine sequence on every run, so a failure reported with its
    // offset and case number can be reproduced.
    std::mt19937 rng(5);
    // Near 1e7 neighbouring doubles are about 2e-9 apart, so differences of coordinates lose
    // digits there; the answer must still agree with the geometry.
    for (const double offset : {0.0, 1e6, 1e7}) {
        std::uniform_real_distribution<double> at(-50, 50), tolOf(0.5, 3);
        int on = 0, off = 0;
        for (int k = 0; k < 20000; ++k) {
            const SPoint3 p1(offset + at(rng), offset + at(rng)), p2(offset + at(rng) / (k % 4 == 0 ? 50 : 1), offset + at(rng));
            const SPoint3 q(offset + at(rng), offset + at(rng));
            const double tol = tolOf(rng);
            const double dx = p2.x - p1.x, dy = p2.y - p1.y, len = std::hypot(dx, dy);
            // The lengths below are divided by len, so nearly coincident end points are left out.
            if (len < 1e-3)
                continue;
            const double along = ((q.x - p1.x) * dx + (q.y - p1.y) * dy) / len;
            const double beside = std::fabs((q.x - p1.x) * dy - (q.y - p1.y) * dx) / len;
            // Positive when the foot lies outside the segment: for length 10, a foot at 10.9 gives
            // max(-10.9, 0.9) = 0.9, and one at 3 gives max(-3, -7) = -3.
            const double pastEnds = std::max(-along, along - len);
            const double margin = std::min(std::fabs(beside - tol), std::fabs(pastEnds - tol));
            if (margin < 1e-6)
                continue;   // on the edge of the answer: rounding decides
            const int expected = beside <= tol && pastEnds <= tol ? 1 : 0;
            ASSERT_EQ(PointOnSegment(p1, p2, q, 0, tol), expected) << "offset " << offset << " case " << k;
            (expected ? on : off)++;
        }
        // Guards against an empty success: both answers must have come up often enough at every
        // offset.
        EXPECT_GT(on, 100);
        EXPECT_GT(off, 100);
    }
}

TEST(PerpendicularFootTest, FootOnTheInfiniteLine)
{
    SPoint3 f;
    // The foot at x = 25 lies well past the end at 10, which shows that the line is not cut off at
    // its end points. Two equal points define no line, so the last call must not report 5100.
    ASSERT_EQ(PerpendicularFoot({0, 0}, {10, 0}, {25, 7}, f), 5100);
    EXPECT_NEAR(f.x, 25, 1e-9);
    EXPECT_NEAR(f.y, 0, 1e-9);
    ASSERT_EQ(PerpendicularFoot({0, 0}, {10, 10}, {0, 10}, f), 5100);
    EXPECT_NEAR(f.x, 5, 1e-9);
    EXPECT_NEAR(f.y, 5, 1e-9);
    EXPECT_NE(PerpendicularFoot({1, 1}, {1, 1}, {0, 10}, f), 5100);
}

TEST(ExtentsTest, PointsUnionAndArcs)
{
    // The corners come in mixed order and must be sorted per axis into -2..5 by -1..3. The union
    // with 0..10 by 0..1 then gives -2..10 by -1..3, hence 12 by 4.
    SExtents2d e = SExtents2d::FromPoints({5, -1}, {-2, 3});
    EXPECT_DOUBLE_EQ(e.minX, -2);
    EXPECT_DOUBLE_EQ(e.maxY, 3);
    e.Union(SExtents2d::FromPoints({0, 0}, {10, 1}));
    EXPECT_DOUBLE_EQ(e.Width(), 12);
    EXPECT_DOUBLE_EQ(e.Height(), 4);

    struct Case { SPoint3 c, s, e; double minX, minY, maxX, maxY; const char* what; };
    // Swapping start and end selects the other part of the circle, as the two halves show. The box
    // takes in each axis point that the arc passes: from (10, 12) on to (12, 10) it goes through
    // 180 and 270 degrees, so 8 is reached on both axes.
    const Case cases[] = {
        {{0, 0}, {1, 0}, {0, 1}, 0, 0, 1, 1, "quarter"},
        {{0, 0}, {1, 0}, {-1, 0}, -1, 0, 1, 1, "upper half"},
        {{0, 0}, {-1, 0}, {1, 0}, -1, -1, 1, 0, "lower half"},
        {{10, 10}, {10, 12}, {12, 10}, 8, 8, 12, 12, "three quarters through 180 and 270"},
        {{0, 0}, {std::cos(0.1), std::sin(0.1)}, {std::cos(0.2), std::sin(0.2)}, std::cos(0.2), std::sin(0.1),
         std::cos(0.1), std::sin(0.2), "small arc, no axis crossing"},
    };
    for (const Case& c : cases) {
        const SExtents2d x = ArcExtents(c.c, c.s, c.e);
        EXPECT_NEAR(x.minX, c.minX, 1e-9) << c.what;
        EXPECT_NEAR(x.minY, c.minY, 1e-9) << c.what;
        EXPECT_NEAR(x.maxX, c.maxX, 1e-9) << c.what;
        EXPECT_NEAR(x.maxY, c.maxY, 1e-9) << c.what;
    }
}

TEST(BoundLinesTest, ConstructorsAndSameness)
{
    const SBoundLines empty;
    EXPECT_EQ(empty.bValid, 0);
    const SBoundLines l = SBoundLines::Line({0, 0}, {10, 0});
    EXPECT_EQ(l.bValid, 1);
    EXPECT_EQ(l.bArc, 0);
    EXPECT_EQ(l.dRadius, 0);
    const SBoundLines a = SBoundLines::Arc({0, 0}, {1, 0}, {0, 1}, 1);
    EXPECT_EQ(a.bArc, 1);
    EXPECT_EQ(a.bReversed, 0);

    struct Case { SBoundLines other; int same; const char* what; };
    // Sameness depends on the order of the end points and on the kind of piece, not on coordinates
    // alone: a reversed line differs, and so does an arc with the line's points.
    const Case cases[] = {
        {SBoundLines::Line({0, 0}, {10, 0}), 1, "same line"},
        {SBoundLines::Line({0, 0}, {10, 1e-6}), 1, "within the point tolerance"},
        {SBoundLines::Line({10, 0}, {0, 0}), 0, "reversed line"},
        {SBoundLines::Arc({0, 0}, {0, 0}, {10, 0}, 0), 0, "an arc with the line's points"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(l.IsSame(c.other), c.same) << c.what;
    EXPECT_EQ(a.IsSame(SBoundLines::Arc({0, 0}, {1, 0}, {0, 1}, 1 + 2e-5)), 0) << "radius differs";
}

TEST(BoundLinesTest, ExtentsInTheTurnedFrame)
{
    const SBoundLines l = SBoundLines::Line({0, 0}, {1200, 0});
    const SExtents2d e0 = l.ExtentsInFrame(0);
    EXPECT_NEAR(e0.Width(), 1200, 1e-9);
    const SExtents2d e90 = l.ExtentsInFrame(kHalfPi);
    EXPECT_NEAR(e90.Width(), 0, 1e-6);
    EXPECT_NEAR(e90.Height(), 1200, 1e-6);
    // A half circle about (100, 0) turned by 90 degrees: in that frame it runs from x -1 to +1 around y -100.
    const SBoundLines half = SBoundLines::Arc({100, 0}, {101, 0}, {99, 0}, 1);
    // In this frame (x, y) becomes (y, -x): the ends (101, 0) and (99, 0) go to (0, -101) and (0,
    // -99), the top (100, 1) to (1, -100). That gives width 1 and height 2.
    const SExtents2d h = half.ExtentsInFrame(kHalfPi);
    EXPECT_NEAR(h.Width(), 1, 1e-6);
    EXPECT_NEAR(h.Height(), 2, 1e-6);
    EXPECT_NEAR(h.minY, -101, 1e-6) << "the frame turns about the drawing origin";
}

// In frame 0 and at quarter turns the extents are the drawn coordinates
// themselves, bit for bit, however far from the origin the piece lies.
TEST(BoundLinesTest, ExtentsAtQuarterTurnsAreExact)
{
    struct Case { double angle; int quarter; const char* what; };
    // Both kHalfPi and M_PI / 2 must be taken as an exact quarter turn. They differ by about
    // 4.5e-11, which at coordinates of 1e7 would already shift a result by some 4e-4.
    const Case cases[] = {
        {0, 0, "frame 0"},
        {kHalfPi, 1, "90 degrees, ten-decimal pi"},
        {M_PI / 2, 1, "90 degrees, full pi"},
        {kPi, 2, "180 degrees"},
        {3 * kHalfPi, 3, "270 degrees"},
        {-kHalfPi, 3, "-90 degrees"},
        {k2Pi, 0, "a whole turn"},
    };
    const double x0 = 1e7 + 135.80982175730753, y0 = 1e7 + 4329.8063923940545;
    const double x1 = x0 + 656.7336298658099, y1 = y0 + 214.4815712172448;
    const SBoundLines pieces[] = {SBoundLines::Line({x0, y0}, {x1, y0}), SBoundLines::Line({x1, y0}, {x1, y1}),
                                  SBoundLines::Arc({x0, y0}, {x0 + 300, y0}, {x0, y0 + 300}, 300)};
    for (const Case& c : cases) {
        for (const SBoundLines& p : pieces) {
            const SExtents2d e = p.ExtentsInFrame(c.angle);
            // Turning by -angle: a quarter turn sends (x, y) to (y, -x).
            double mnx = p.bArc ? x0 : std::min(p.ptStart.x, p.ptEnd.x), mxx = p.bArc ? x0 + 300 : std::max(p.ptStart.x, p.ptEnd.x);
            double mny = p.bArc ? y0 : std::min(p.ptStart.y, p.ptEnd.y), mxy = p.bArc ? y0 + 300 : std::max(p.ptStart.y, p.ptEnd.y);
            for (int q = 0; q < c.quarter; ++q) {
                // Negation swaps the ends of a range, so the new lower y is minus the old upper x.
                // It is also exact in floating point, so the expected values stay bit for bit
                // those drawn.
                const double nx0 = mny, nx1 = mxy, ny0 = -mxx, ny1 = -mnx;
                mnx = nx0; mxx = nx1; mny = ny0; mxy = ny1;
            }
            EXPECT_EQ(e.minX, mnx) << c.what;
            EXPECT_EQ(e.maxX, mxx) << c.what;
            EXPECT_EQ(e.minY, mny) << c.what;
            EXPECT_EQ(e.maxY, mxy) << c.what;
        }
    }
    // Between quarter turns the frame still turns: a unit line at 0.5 radians.
    const SExtents2d t = SBoundLines::Line({0, 0}, {std::cos(0.5), std::sin(0.5)}).ExtentsInFrame(0.5);
    EXPECT_NEAR(t.Width(), 1, 1e-15);
    EXPECT_NEAR(t.Height(), 0, 1e-15);
}

TEST(BoundLinesTest, DirectionAtIsUndirected)
{
    struct Case { SBoundLines piece; SPoint3 at; double expected; const char* what; };
    // Opposite headings fold into one value from 0 up to but not including pi. South, -pi/2,
    // becomes pi/2, and the counter-clockwise tangent at the top of the arc, which points west,
    // becomes 0 rather than pi.
    const Case cases[] = {
        {SBoundLines::Line({0, 0}, {1, 0}), {0, 0}, 0, "east"},
        {SBoundLines::Line({0, 0}, {-1, 0}), {0, 0}, 0, "west equals east"},
        {SBoundLines::Line({0, 0}, {0, -1}), {0, 0}, M_PI / 2, "south is pi/2"},
        {SBoundLines::Line({0, 0}, {1, 1}), {0, 0}, M_PI / 4, "north-east"},
        {SBoundLines::Arc({0, 0}, {1, 0}, {-1, 0}, 1), {1, 0}, M_PI / 2, "arc tangent at 0"},
        {SBoundLines::Arc({0, 0}, {1, 0}, {-1, 0}, 1), {0, 1}, 0, "arc tangent at the top"},
    };
    for (const Case& c : cases) {
        const double d = c.piece.DirectionAt(c.at);
        EXPECT_NEAR(d, c.expected, 1e-9) << c.what;
        EXPECT_GE(d, 0) << c.what;
        EXPECT_LT(d, kPi) << c.what;
    }
}

TEST(BoundLinesTest, DistanceAlongAheadOrZero)
{
    const SBoundLines line = SBoundLines::Line({0, 0}, {10, 0});
    const SBoundLines upper = SBoundLines::Arc({0, 0}, {10, 0}, {-10, 0}, 10);  // upper half
    struct Case { const SBoundLines* piece; SPoint3 from; double dir; SPoint3 to; double distance; double dirTo; const char* what; };
    // A target behind the heading, or off the end of the arc, gives distance 0. A quarter of
    // radius 10 measures 10 * pi / 2, about 15.71. The heading on arrival is not brought into one
    // turn: going clockwise from heading 0 through a quarter ends at -pi/2.
    const Case cases[] = {
        {&line, {2, 0}, 0, {7, 0}, 5, 0, "ahead on a line"},
        {&line, {7, 0}, 0, {2, 0}, 0, 0, "behind on a line"},
        {&line, {7, 0}, kPi, {2, 0}, 5, kPi, "turned round"},
        {&upper, {10, 0}, kHalfPi, {0, 10}, 10 * M_PI / 2, M_PI / 2 + kHalfPi, "counter-clockwise quarter"},
        {&upper, {0, 10}, kPi, {-10, 0}, 10 * M_PI / 2, M_PI + kHalfPi, "counter-clockwise to the end"},
        {&upper, {0, 10}, 0, {10, 0}, 10 * M_PI / 2, -kHalfPi, "clockwise back to the start"},
        {&upper, {0, 10}, kPi, {0, -10}, 0, 3 * M_PI / 2 + kHalfPi, "beyond the arc's end"},
    };
    for (const Case& c : cases) {
        // No row expects -99, so the check shows that dirTo is written even when the distance is
        // 0.
        double dirTo = -99;
        const double d = c.piece->DistanceAlong(c.from, c.dir, c.to, dirTo);
        EXPECT_NEAR(d, c.distance, 1e-6) << c.what;
        EXPECT_NEAR(dirTo, c.dirTo, 1e-6) << c.what;
    }
}

TEST(BulgeToArcTest, CentreAndRadius)
{
    struct Case { SPoint3 p1; double bulge; SPoint3 p2; SPoint3 centre; double radius; };
    // A bulge is the tangent of a quarter of the arc's angle, so tan(pi/8) means 90 degrees: chord
    // 10 gives radius 5 / sin(45), about 7.07. A positive bulge puts this centre left of the chord
    // at (5, 5), a negative one mirrors it to (5, -5), and the radius stays positive. At 1 and -1
    // the centre is the chord's midpoint.
    const Case cases[] = {
        {{0, 0}, 1, {2, 0}, {1, 0}, 1},
        {{0, 0}, -1, {2, 0}, {1, 0}, 1},
        {{0, 0}, std::tan(M_PI / 8), {10, 0}, {5, 5}, 5 * std::sqrt(2.0)},  // counter-clockwise quarter below the chord
        {{0, 0}, -std::tan(M_PI / 8), {10, 0}, {5, -5}, 5 * std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        SPoint3 centre;
        double r = 0;
        BulgeToArc(c.p1, c.bulge, c.p2, centre, r);
        EXPECT_NEAR(centre.x, c.centre.x, 1e-6) << c.bulge;
        EXPECT_NEAR(centre.y, c.centre.y, 1e-6) << c.bulge;
        EXPECT_NEAR(r, c.radius, 1e-9) << c.bulge;
    }
}

}  // namespace
