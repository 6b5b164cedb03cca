/*
 * Checks the intersection of lines, arcs and the pieces that hold either. IntersectLines,
 * IntersectLineArc and IntersectArcs are tested directly with their own tolerances, then
 * IntersectPieces, which chooses among them by the kinds of its two pieces. The return value is
 * the number of meeting points, and the points are written to the output arguments. Many cases sit
 * just inside or just outside a tolerance, so changing a coordinate slightly can change what a
 * case tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "quarvel/geometry/GeomConst.h"
#include "quarvel/geometry/Intersect.h"

namespace {

using namespace geom;

// The first value is the working tolerance, which closes gaps between pieces; the second is the
// fixed one, which bounds how far an arc's end may lie off its circle.
SGeomTolerance Tol(double work, double fixed = 2) { return SGeomTolerance{work, fixed}; }

// Gaps are closed up to the working tolerance of 2: a line at x = 11.5 is 1.5 past the end and
// meets at (11.5, 0), while one at 12.5 does not. Nearly collinear segments are judged by their
// overlap, not their crossing, which may lie far outside both.
TEST(IntersectLinesTest, CrossingsGapsAndOverlaps)
{
    struct Case { SPoint3 a1, a2, b1, b2; double work; int n; SPoint3 p; const char* what; };
    const Case cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, 2, 1, {5, 5}, "cross inside both"},
        {{0, 0}, {10, 0}, {20, -5}, {20, 5}, 2, 0, {}, "lines cross outside the first"},
        {{0, 0}, {10, 0}, {11.5, -5}, {11.5, 5}, 2, 1, {11.5, 0}, "gap closes within the tolerance"},
        {{0, 0}, {10, 0}, {12.5, -5}, {12.5, 5}, 2, 0, {}, "gap wider than the tolerance"},
        {{0, 0}, {10, 0}, {5, 0}, {20, 0}, 2, 1, {5, 0}, "collinear overlap meets at an end of the overlap"},
        {{5, 0}, {20, 0}, {0, 0}, {10, 0}, 2, 1, {10, 0}, "overlap the other way: b2 on a"},
        {{0, 0}, {10, 0}, {0, 3}, {10, 3}, 2, 0, {}, "parallel, farther than the tolerance"},
        {{0, 0}, {10, 0}, {-5, 1}, {5, 1}, 2, 1, {5, 1}, "parallel, closer: an end point"},
        {{0, 0}, {10, 0}, {30, 0}, {40, 0}, 2, 0, {}, "collinear without overlap"},
        {{0, 0}, {0, 0}, {0, 0}, {10, 0}, 2, 1, {0, 0}, "a segment without length on the other"},
        {{0, 0}, {10, 0}, {5, 1e-8}, {20, -1e-8}, 2, 1, {5, 1e-8},
         "all but collinear, crossing 2.5 past the end: meets at an end of the overlap"},
        {{0, 400}, {0, 0}, {3e-7, 300}, {-3e-7, 600}, 2, 1, {3e-7, 300}, "all but collinear, overlapping by 100"},
        {{0, 0}, {10, 0}, {-5, 1}, {5, 1 + 1e-7}, 2, 1, {5, 1 + 1e-7}, "all but parallel, closer: an end point"},
        {{0, 0}, {10, 0}, {0, 3}, {10, 3 + 1e-7}, 2, 0, {}, "all but parallel, farther than the tolerance"},
        {{0, 0}, {10, 0}, {20, 0.01}, {40, -0.01}, 2, 0, {}, "a shallow crossing past the end stays apart"},
    };
    for (const Case& c : cases) {
        SPoint3 p(-99, -99);
        ASSERT_EQ(IntersectLines(c.a1, c.a2, c.b1, c.b2, p, Tol(c.work)), c.n) << c.what;
        // The point is compared when there is a meeting; its value after an answer of 0 is left
        // open here.
        if (c.n) {
            EXPECT_NEAR(p.x, c.p.x, 1e-9) << c.what;
            EXPECT_NEAR(p.y, c.p.y, 1e-9) << c.what;
        }
    }
}

TEST(IntersectLineArcTest, TheCasesOfTheCircle)
{
    const SPoint3 c(0, 0);
    struct Case {
        SPoint3 l1, l2, s, e, hint;
        int n;
        SPoint3 p1, p2;
        double tol;  // of the expected points
        const char* what;
    };
    const Case cases[] = {
        {{0, -200}, {0, 200}, {100, 0}, {-100, 0}, {0, 200}, 1, {0, 100}, {}, 1e-9, "vertical through an upper half"},
        {{-200, 0}, {200, 0}, {100, 0}, {-100, 0}, {-200, 0}, 2, {-100, 0}, {100, 0}, 1e-6,
         "horizontal through the centre meets both ends"},
        {{-200, 0}, {200, 0}, {100, 0}, {-100, 0}, {200, 0}, 2, {100, 0}, {-100, 0}, 1e-6, "the hint orders them"},
        {{-200, -100.005}, {200, -100.005}, {-100, 0}, {100, 0}, {-200, -100.005}, 2, {-1, -100}, {1, -100}, 0.05,
         "a near miss under the lower half, about 1 either side of the foot"},
        {{-200, -100.02}, {200, -100.02}, {-100, 0}, {100, 0}, {0, 0}, 0, {0, -100}, {}, 1e-6,
         "a clear miss: p1 is the nearest circle point"},
        {{0, -200}, {0, 0}, {100, 0}, {-100, 0}, {0, 0}, 0, {}, {}, 0, "segment ends below the upper half"},
    };
    for (const Case& k : cases) {
        SPoint3 p1(-99, -99), p2(-99, -99);
        const int n = IntersectLineArc(k.l1, k.l2, k.s, k.e, c, k.hint, p1, &p2, Tol(2));
        ASSERT_EQ(n, k.n) << k.what;
        // With no meeting, p1 is checked for the clear miss alone; a tol of 0 marks the case whose
        // point is not looked at.
        if (k.n >= 1 || (k.n == 0 && k.tol > 0)) {
            EXPECT_NEAR(p1.x, k.p1.x, k.tol) << k.what;
            EXPECT_NEAR(p1.y, k.p1.y, k.tol) << k.what;
        }
        if (k.n == 2) {
            EXPECT_NEAR(p2.x, k.p2.x, k.tol) << k.what;
            EXPECT_NEAR(p2.y, k.p2.y, k.tol) << k.what;
        }
    }
    // The end at -103 is 3 off the radius of 100 and is refused with -1, which differs from 0 for
    // arcs that are sound but not met. The end at -101 is 1 off and accepted. A null second output
    // is allowed.
    SPoint3 p1;
    EXPECT_EQ(IntersectLineArc({0, -200}, {0, 200}, {100, 0}, {-103, 0}, c, {0, 0}, p1, nullptr, Tol(2, 2)), -1)
        << "an end off its circle by more than the fixed tolerance";
    EXPECT_EQ(IntersectLineArc({0, -200}, {0, 200}, {100, 0}, {-101, 0}, c, {0, 0}, p1, nullptr, Tol(2, 2)), 1);
}

// Unlike IntersectLineArc, IntersectArcs answers 0 for an arc whose end is off its circle, so a
// bad arc and arcs that do not meet look alike to the caller.
TEST(IntersectArcsTest, SameCircleDifferentCirclesAndCrossings)
{
    const SPoint3 c(0, 0);
    SPoint3 p1, p2;
    // The two halves of one circle meet at their shared end points.
    ASSERT_EQ(IntersectArcs({10, 0}, {-10, 0}, c, {-10, 0}, {10, 0}, c, p1, p2, Tol(2)), 2);
    EXPECT_NEAR(p1.x, -10, 1e-9);
    EXPECT_NEAR(p2.x, 10, 1e-9);
    // Concentric arcs of different radii never meet.
    EXPECT_EQ(IntersectArcs({10, 0}, {-10, 0}, c, {-20, 0}, {20, 0}, c, p1, p2, Tol(2)), 0);
    // Overlapping arcs of one circle meet at the ends that lie on the other.
    ASSERT_EQ(IntersectArcs({10, 0}, {-10, 0}, c, {0, 10}, {0, -10}, c, p1, p2, Tol(1e-3)), 2);
    // The first arc covers 0 to 180 degrees and the second 90 to 270. They share 90 to 180, so the
    // ends of that stretch are the answer.
    EXPECT_NEAR(p1.y, 10, 1e-9);
    EXPECT_NEAR(p2.x, -10, 1e-9);
    // An arc whose end is off its circle.
    EXPECT_EQ(IntersectArcs({10, 0}, {-13, 0}, c, {-10, 0}, {10, 0}, c, p1, p2, Tol(2)), 0);
    // Two circles with centres apart: the crossings on both sweeps.
    ASSERT_EQ(IntersectArcs({10, 0}, {-10, 0}, c, {22, 0}, {-2, 0}, {10, 0}, p1, p2, Tol(1e-3)), 1);
    // x = (10 * 10 - 12 * 12 + 10 * 10) / (2 * 10) = 2.8 and y = sqrt(100 - 7.84) = 9.6. The
    // mirror crossing at y = -9.6 is on neither arc, as both are upper halves.
    EXPECT_NEAR(p1.x, 2.8, 1e-9);  // radii 10 and 12, centres 10 apart
    EXPECT_NEAR(p1.y, 9.6, 1e-9);
    EXPECT_EQ(IntersectArcs({10, 0}, {-10, 0}, c, {-2, 0}, {22, 0}, {10, 0}, p1, p2, Tol(1e-3)), 0)
        << "the second arc is the lower half: the crossings are not on it";
    EXPECT_EQ(IntersectArcs({10, 0}, {-10, 0}, c, {130, 0}, {90, 0}, {110, 0}, p1, p2, Tol(1e-3)), 0)
        << "circles apart";
}

TEST(IntersectArcsTest, ASmallArcMeetsAnotherAtItsEndNotAtATolerancePhantom)
{
    // A fillet of radius 1 (0 to 90 degrees about the origin) and an arc of
    // radius 20 that starts at the fillet's end (1, 0) and crosses the
    // fillet's circle again at -55 degrees, outside the fillet. Within the
    // working tolerance 2 that second crossing is as near the fillet's end
    // as a gap the tolerance closes, but the two arcs meet at (1, 0) alone.
    const SPoint3 c1(0, 0), s1(1, 0), e1(0, 1);
    const SPoint3 q(std::cos(-55 * M_PI / 180), std::sin(-55 * M_PI / 180));
    // The large centre is set 20 off the middle of the chord from (1, 0) to q, on the side that
    // makes the counter-clockwise sweep from (1, 0) pass through q. The true radius r2 is
    // therefore slightly over 20 and is measured, not assumed.
    const double chord = Distance(s1, q);
    const SPoint3 mid((s1.x + q.x) / 2, (s1.y + q.y) / 2);
    const SPoint3 c2(mid.x - 20 * (q.y - s1.y) / chord, mid.y + 20 * (q.x - s1.x) / chord);
    const double r2 = Distance(c2, s1);
    const SPoint3 e2 = Polar(c2, 170 * M_PI / 180, r2);  // from (1, 0) on through the crossing at -55 degrees
    ASSERT_TRUE(AngleInSweep(Angle(c2, s1), Angle(c2, e2), Angle(c2, q), 1e-11)) << "the phantom lies on the large arc";
    // The chord is 2 * sin(27.5 degrees), about 0.92. The second crossing is thus within a
    // tolerance of 2 and beyond one of 0.5, and both must give the single point.
    for (double work : {2.0, 0.5}) {
        SPoint3 p1(-99, -99), p2(-99, -99);
        ASSERT_EQ(IntersectArcs(s1, e1, c1, s1, e2, c2, p1, p2, Tol(work)), 1) << work;
        EXPECT_NEAR(p1.x, 1, 1e-9) << work;
        EXPECT_NEAR(p1.y, 0, 1e-9) << work;
        // The answer must not depend on which arc is passed first.
        ASSERT_EQ(IntersectArcs(s1, e2, c2, s1, e1, c1, p1, p2, Tol(work)), 1) << work << ", arcs exchanged";
        EXPECT_NEAR(p1.x, 1, 1e-9) << work;
        EXPECT_NEAR(p1.y, 0, 1e-9) << work;
    }
    // Circles that touch within the tolerance still meet once.
    SPoint3 p1, p2;
    // The second circle has centre 20.25 and radius 9.75, so it begins at x = 10.5, a gap of 0.5
    // from the first. The wide 0.3 below lets the answer lie anywhere up to the middle of the gap.
    ASSERT_EQ(IntersectArcs({10, 0}, {-10, 0}, c1, {30, 0}, {10.5, 0}, {20.25, 0}, p1, p2, Tol(2)), 1);
    EXPECT_NEAR(p1.x, 10, 0.3);
}

// The line and the arc are passed in both orders, and the result must be the same. The line runs
// through the centre and meets both ends of the upper half, so which point comes first depends on
// the hint alone.
TEST(IntersectPiecesTest, DispatchAndHint)
{
    const SBoundLines ray = SBoundLines::Line({-200, 0}, {200, 0});
    const SBoundLines upper = SBoundLines::Arc({0, 0}, {100, 0}, {-100, 0}, 100);
    const SBoundLines lower = SBoundLines::Arc({0, 0}, {-100, 0}, {100, 0}, 100);
    const SBoundLines vertical = SBoundLines::Line({50, -50}, {50, 50});
    SPoint3 p1, p2;
    ASSERT_EQ(IntersectPieces(ray, upper, p1, p2, nullptr, Tol(2)), 2);
    EXPECT_NEAR(p1.x, -100, 1e-6) << "no hint: the line's start serves";
    ASSERT_EQ(IntersectPieces(upper, ray, p1, p2, nullptr, Tol(2)), 2);
    EXPECT_NEAR(p1.x, -100, 1e-6);
    // The hint is 50 from (100, 0) and 250 from (-100, 0), so it turns round the order that the
    // line's start gave.
    const SPoint3 hint(150, 0);
    ASSERT_EQ(IntersectPieces(upper, ray, p1, p2, &hint, Tol(2)), 2);
    EXPECT_NEAR(p1.x, 100, 1e-6);
    EXPECT_EQ(IntersectPieces(upper, lower, p1, p2, nullptr, Tol(2)), 2);
    ASSERT_EQ(IntersectPieces(vertical, ray, p1, p2, nullptr, Tol(2)), 1);
    EXPECT_NEAR(p1.x, 50, 1e-9);
    // A zero-radius arc and a zero-length line never crash and meet nothing far away.
    const SBoundLines dot = SBoundLines::Arc({500, 500}, {500, 500}, {500, 500}, 0);
    const SBoundLines nothing = SBoundLines::Line({600, 600}, {600, 600});
    // Either 0 or the refusal -1 will do for these degenerate pieces, so the test asks for no
    // positive count.
    EXPECT_LE(IntersectPieces(dot, ray, p1, p2, nullptr, Tol(2)), 0);
    EXPECT_LE(IntersectPieces(nothing, ray, p1, p2, nullptr, Tol(2)), 0);
    EXPECT_LE(IntersectPieces(dot, upper, p1, p2, nullptr, Tol(2)), 0);
}

}  // namespace
