// Ellipses and elliptical arcs: exact extents, points and lengths by
// parameter, and the transforms that keep them ellipses.
#include <cmath>

#include "db_testing.h"

namespace {

// Every ellipse made here is centred at (10, 20, 0), an offset the tests must allow for. A refused
// definition is recorded as a failure, but the object is still returned.
OdDbEllipsePtr make(const OdGeVector3d& major, double ratio, double start, double end,
                    const OdGeVector3d& normal = OdGeVector3d::kZAxis) {
    OdDbEllipsePtr e = OdDbEllipse::createObject();
    EXPECT_EQ(e->set(OdGePoint3d(10, 20, 0), normal, major, ratio, start, end), eOk);
    return e;
}

TEST(Ellipse, ExtentsAreExact) {
    struct Case {
        const char* what;
        OdGeVector3d major;
        double ratio, start, end;
        OdGeVector3d normal;
        double x0, y0, x1, y1;  // about the centre
    };
    // The half width of a turned ellipse is hypot(a * cos(turn), b * sin(turn)). With a = 30, b =
    // 15 and half a radian this is about 27.29; swapping sine and cosine gives the half height,
    // about 19.50.
    const double r = std::sqrt(50.0 * 50 + 0.0), tilt = std::hypot(30 * std::cos(0.5), 15 * std::sin(0.5));
    // The arc across the start runs from 3/4 of a turn through 0 to 1/4, so its end parameter is
    // smaller than its start. With the normal facing down the minor axis points to -y, and
    // parameters 0 to pi pass through y = -25.
    const Case cases[] = {
        {"whole", OdGeVector3d(50, 0, 0), 0.5, 0, Oda2PI, OdGeVector3d::kZAxis, -50, -25, 50, 25},
        {"upper half", OdGeVector3d(50, 0, 0), 0.5, 0, OdaPI, OdGeVector3d::kZAxis, -50, 0, 50, 25},
        {"across the start", OdGeVector3d(50, 0, 0), 0.5, 3 * OdaPI2, OdaPI2, OdGeVector3d::kZAxis, 0, -25, r, 25},
        {"facing down: the upper half turns the other way", OdGeVector3d(50, 0, 0), 0.5, 0, OdaPI,
         OdGeVector3d(0, 0, -1), -50, -25, 50, 0},
        {"turned half a radian", OdGeVector3d(30 * std::cos(0.5), 30 * std::sin(0.5), 0), 0.5, 0, Oda2PI,
         OdGeVector3d::kZAxis, -tilt, -std::hypot(30 * std::sin(0.5), 15 * std::cos(0.5)), tilt,
         std::hypot(30 * std::sin(0.5), 15 * std::cos(0.5))},
    };
    for (const Case& c : cases) {
        OdDbEllipsePtr e = make(c.major, c.ratio, c.start, c.end, c.normal);
        OdGeExtents3d box;
        ASSERT_EQ(e->getGeomExtents(box), eOk) << c.what;
        EXPECT_NEAR(box.minPoint().x - 10, c.x0, 1e-9) << c.what;
        EXPECT_NEAR(box.minPoint().y - 20, c.y0, 1e-9) << c.what;
        EXPECT_NEAR(box.maxPoint().x - 10, c.x1, 1e-9) << c.what;
        EXPECT_NEAR(box.maxPoint().y - 20, c.y1, 1e-9) << c.what;
        // The chords stay within a ten-thousandth of the major radius of the box.
        OdArray<OdDbEntity::Piece> pieces;
        e->getPieces(pieces);
        OdGeExtents3d chords;
        // The ends of the chords lie on the curve, so their box can fall short of the exact one.
        // For a major radius of 50 the allowance is 0.005.
        for (const auto& p : pieces) chords.addPoint(p.start).addPoint(p.end);
        EXPECT_LE(box.maxPoint().x - chords.maxPoint().x, 1e-4 * c.major.length()) << c.what;
        EXPECT_LE(chords.minPoint().y - box.minPoint().y, 1e-4 * c.major.length()) << c.what;
    }
}

TEST(Ellipse, ParametersPointsAndLengths) {
    // A ratio of 1 makes a circle of radius 5, whose length 10 * pi is known exactly, unlike that
    // of a general ellipse.
    OdDbEllipsePtr circle = make(OdGeVector3d(5, 0, 0), 1, 0, Oda2PI);
    double end = 0, length = 0;
    ASSERT_EQ(circle->getEndParam(end), eOk);
    ASSERT_EQ(circle->getDistAtParam(end, length), eOk);
    EXPECT_NEAR(length, 10 * OdaPI, 1e-9);
    OdDbEllipsePtr arc = make(OdGeVector3d(0, 40, 0), 0.25, 0.5, 2);
    OdGePoint3d p;
    ASSERT_EQ(arc->getPointAtParam(1.2, p), eOk);
    double t = 0;
    // The point was computed from parameter 1.2, so finding the parameter again must lead back to
    // 1.2, which lies within the arc's 0.5 to 2.
    ASSERT_EQ(arc->getParamAtPoint(p, t), eOk);
    EXPECT_NEAR(t, 1.2, 1e-9);
    // A point of the ellipse outside the arc, and one off the curve.
    ASSERT_EQ(arc->getPointAtParam(3, p), eOk);
    // Parameter 3 lies past the arc's end at 2. getPointAtParam() still answers there, while
    // getParamAtPoint() accepts only points on the arc itself.
    EXPECT_EQ(arc->getParamAtPoint(p, t), eInvalidInput);
    EXPECT_EQ(arc->getParamAtPoint(OdGePoint3d(10, 20, 0), t), eInvalidInput);
    // Unusable definitions are refused.
    OdDbEllipsePtr bad = OdDbEllipse::createObject();
    // Refused in turn: a ratio above 1, a major axis of no length, and a major axis not
    // perpendicular to the normal.
    EXPECT_EQ(bad->set(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d(1, 0, 0), 1.5), eInvalidInput);
    EXPECT_EQ(bad->set(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d(0, 0, 0), 0.5), eInvalidInput);
    EXPECT_EQ(bad->set(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d(1, 0, 1), 0.5), eInvalidInput);
}

TEST(Ellipse, TransformsThatKeepItAnEllipse) {
    OdGeMatrix3d move, mirror, uneven;
    move.setToTranslation(OdGeVector3d(5, 5, 0));
    mirror.setToMirroring(OdGePoint3d(10, 0, 0), OdGeVector3d::kXAxis);
    // The axes here are (30, 40) and (-10, 7.5). Doubling x makes them (60, 40) and (-20, 7.5),
    // whose dot product is -900 instead of 0.
    uneven.setToScaling(OdGeScale3d(2, 1, 1));
    // Half an ellipse about (10, 20): moved, mirrored in x = 10, stretched in
    // x (its axes no longer perpendicular: an ellipse no more).
    struct Case {
        const char* what;
        OdGeMatrix3d m;
        OdResult result;
    };
    const Case cases[] = {
        {"moved", move, eOk},
        {"mirrored", mirror, eOk},
        {"stretched unevenly, turned axes", uneven, eNotApplicable},
    };
    for (const Case& c : cases) {
        OdDbEllipsePtr e = make(OdGeVector3d(30, 40, 0), 0.25, 0, OdaPI);
        ASSERT_EQ(e->transformBy(c.m), c.result) << c.what;
        if (c.result != eOk) continue;
        // The ends and the middle go where the transform takes them.
        for (double t : {0.0, OdaPI2, OdaPI}) {
            OdGePoint3d got, want;
            e->getPointAtParam(t, got);
            // The wanted point comes from an untransformed ellipse at the same parameter. This
            // checks more than the shape: a mirror that swapped the ends or reversed the direction
            // would fail.
            make(OdGeVector3d(30, 40, 0), 0.25, 0, OdaPI)->getPointAtParam(t, want);
            want.transformBy(c.m);
            expectNear(got, want);
        }
    }
}

}  // namespace
