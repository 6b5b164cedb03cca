// Splines: the NURBS curve of their definition (a rational quarter circle
// is exact), the cubic through fit points, extents to a millionth of their
// size, and definitions that do not fit refused.
#include <cmath>

#include "db_testing.h"

namespace {

// Checks spline entities against shapes whose answers are known beforehand. This helper builds a
// quarter circle of radius 10 that the first test samples, measures and rotates. The other tests
// define splines by fit points, with and without end tangents, and pass definitions that must be
// turned down.
OdDbSplinePtr quarterCircle() {
    OdDbSplinePtr s = OdDbSpline::createObject();
    OdGePoint3dArray cps;
    cps.append(OdGePoint3d(10, 0, 0));
    cps.append(OdGePoint3d(10, 10, 0));
    cps.append(OdGePoint3d(0, 10, 0));
    // Six knots are three control points plus degree 2 plus 1. The middle weight is the cosine of
    // half the 90 degree arc, and with another value the curve would leave the circle.
    EXPECT_EQ(s->setNurbsData(2, OdDbSpline::kRational, {0, 0, 0, 1, 1, 1}, cps, {1, std::sqrt(0.5), 1}), eOk);
    return s;
}

TEST(Spline, ARationalQuarterCircleIsExact) {
    OdDbSplinePtr s = quarterCircle();
    double t0 = 0, t1 = 0;
    ASSERT_EQ(s->getStartParam(t0), eOk);
    ASSERT_EQ(s->getEndParam(t1), eOk);
    for (int i = 0; i <= 20; ++i) {
        OdGePoint3d p;
        ASSERT_EQ(s->getPointAtParam(t0 + (t1 - t0) * i / 20, p), eOk);
        EXPECT_NEAR(p.distanceTo(OdGePoint3d::kOrigin), 10, 1e-12) << i;
    }
    OdGeExtents3d box;
    ASSERT_EQ(s->getGeomExtents(box), eOk);
    expectNear(box.minPoint(), OdGePoint3d(0, 0, 0), 1e-5);
    expectNear(box.maxPoint(), OdGePoint3d(10, 10, 0), 1e-5);
    double length = 0;
    ASSERT_EQ(s->getDistAtParam(t1, length), eOk);
    // A quarter of the circumference 2 * pi * 10 is 5 * pi, about 15.708.
    EXPECT_NEAR(length, 5 * OdaPI, 1e-4);
    // Moved and turned with its control points.
    OdGeMatrix3d m;
    // Half a turn about the origin takes the arc from the first quadrant into the third, so the
    // low corner becomes (-10, -10).
    m.setToRotation(OdaPI, OdGeVector3d::kZAxis);
    ASSERT_EQ(s->transformBy(m), eOk);
    ASSERT_EQ(s->getGeomExtents(box), eOk);
    expectNear(box.minPoint(), OdGePoint3d(-10, -10, 0), 1e-5);
}

TEST(Spline, TheCubicThroughItsFitPoints) {
    OdGePoint3dArray fit;
    for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(20, 50, 0), OdGePoint3d(50, 10, 0),
                                 OdGePoint3d(90, 60, 0), OdGePoint3d(120, 0, 0)})
        fit.append(p);
    struct Case {
        const char* what;
        OdGeVector3d start, end;
    };
    // Zero vectors stand for tangents that are not given, and the direction check below is skipped
    // for them.
    for (const Case& c : {Case{"tangents estimated", OdGeVector3d(), OdGeVector3d()},
                          Case{"tangents given", OdGeVector3d(1, 0, 0), OdGeVector3d(0, -1, 0)}}) {
        OdDbSplinePtr s = OdDbSpline::createObject();
        s->setFitData(fit, c.start, c.end);
        OdGePoint3d a, b;
        ASSERT_EQ(s->getStartPoint(a), eOk) << c.what;
        ASSERT_EQ(s->getEndPoint(b), eOk) << c.what;
        expectNear(a, fit[0]);
        expectNear(b, fit[4]);
        for (const OdGePoint3d& p : fit) {
            double t = 0;
            // Finding a parameter for a point shows that the curve passes through it, inner fit
            // points included.
            EXPECT_EQ(s->getParamAtPoint(p, t), eOk) << c.what << " " << p.x;
        }
        if (!c.start.isZeroLength()) {
            // Leaves along its start tangent.
            OdGePoint3d q;
            double t0 = 0;
            s->getStartParam(t0);
            // Over so short a step the chord has nearly the direction of the tangent, which for
            // (1, 0, 0) is an angle of 0.
            s->getPointAtParam(t0 + 1e-6, q);
            EXPECT_NEAR(std::atan2(q.y - a.y, q.x - a.x), 0, 1e-3) << c.what;
        }
    }
}

TEST(Spline, DefinitionsThatDoNotFitAreRefused) {
    OdGePoint3dArray cps;
    for (int i = 0; i < 4; ++i) cps.append(OdGePoint3d(i, i * i, 0));
    struct Case {
        const char* what;
        int degree;
        std::vector<double> knots, weights;
    };
    // Each entry breaks one rule. Degree 3 with four points needs 3 + 4 + 1 = 8 knots, and the
    // first case has 6. The last has the 9 knots that degree 4 asks for, but that degree needs at
    // least five points.
    const Case cases[] = {
        {"too few knots", 3, {0, 0, 0, 1, 1, 1}, {}},
        {"knots going down", 3, {0, 0, 0, 0, 1, 1, 0.5, 1}, {}},
        {"a weight of zero", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 0, 1, 1}},
        {"weights short", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 1}},
        {"degree beyond the points", 4, {0, 0, 0, 0, 0, 1, 1, 1, 1}, {}},
    };
    for (const Case& c : cases) {
        OdDbSplinePtr s = OdDbSpline::createObject();
        // The flags are 0 even where weights are passed, so bad weights must be refused without
        // the rational flag.
        EXPECT_EQ(s->setNurbsData(c.degree, 0, c.knots, cps, c.weights), eInvalidInput) << c.what;
    }
}

}  // namespace
