// Geometry: matrices, intersections, closest points, transforms of entities.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "db_testing.h"

namespace {

// Checks the geometry of matrices, curves and entities against results that can be worked out by
// hand. The factories below build entities that belong to no database, and the tables hold them as
// functions so that each case starts with fresh ones. Intersections and closest points are tested
// with and without extension, then curve parameters, a polyline that faces down, and the effect of
// transformBy on each kind of entity. The domed square serves several tests, so a change to its
// corners changes the expected numbers in all of them.
const double kPi = 3.14159265358979323846;

TEST(DbGe, MatricesComposeAndInvert) {
    OdGeMatrix3d r;
    // Seen from the centre (1,1) the point (2,1) lies at (1,0); a quarter turn takes that to
    // (0,1), which is (1,2) in the plane.
    r.setToRotation(kPi / 2, OdGeVector3d::kZAxis, OdGePoint3d(1, 1, 0));
    expectNear(r * OdGePoint3d(2, 1, 0), OdGePoint3d(1, 2, 0));
    OdGeMatrix3d s;
    // Scaling about (1,0,0) doubles the distance from there: x = 2 becomes 1 + 2 * 1 = 3.
    s.setToScaling(2.0, OdGePoint3d(1, 0, 0));
    expectNear(s * OdGePoint3d(2, 0, 0), OdGePoint3d(3, 0, 0));
    OdGeMatrix3d t;
    t.setToTranslation(OdGeVector3d(5, -1, 2));
    // Products apply from right to left: the rotation first, then the scaling, then the
    // translation.
    OdGeMatrix3d all = t * s * r;
    OdGePoint3d p(0.3, -4, 7);
    OdGePoint3d q = all * p;
    expectNear(all.inverse() * q, p);
    EXPECT_TRUE((all * all.inverse()).isEqualTo(OdGeMatrix3d::kIdentity, OdGeTol(1e-9)));
    // preMultBy applies the argument after this transform.
    OdGeMatrix3d m = s;
    m.preMultBy(t);
    expectNear(m * p, t * (s * p));
    // preMultBy changed m in place, so it is set back to s before the opposite order is tried.
    m = s;
    // postMultBy applies its argument before the transform already held.
    m.postMultBy(t);
    expectNear(m * p, s * (t * p));
    // Points and vectors.
    OdGePoint3d rp(2, 0, 0);
    rp.rotateBy(kPi, OdGeVector3d::kZAxis, OdGePoint3d(1, 0, 0));
    expectNear(rp, OdGePoint3d(0, 0, 0));
    OdGeVector3d v(1, 0, 0);
    v.rotateBy(kPi / 2, OdGeVector3d::kZAxis);
    EXPECT_NEAR(v.y, 1.0, 1e-12);
    // With a reference axis the angle runs counter-clockwise about it, so from +X to -Y it is 270
    // degrees and not the shorter 90.
    EXPECT_NEAR(OdGeVector3d(1, 0, 0).angleTo(OdGeVector3d(0, -1, 0), OdGeVector3d::kZAxis), 1.5 * kPi, 1e-12);
    EXPECT_NEAR(OdGePoint3d(1, 1, 1).distanceTo(OdGePoint3d(4, 5, 1)), 5.0, 1e-12);
    // The mirror plane is x = 1, given by a point and its normal, so x = 3 goes to 2 * 1 - 3 = -1.
    OdGeMatrix3d mirror = OdGeMatrix3d::mirroring(OdGePoint3d(1, 0, 0), OdGeVector3d::kXAxis);
    expectNear(mirror * OdGePoint3d(3, 2, 0), OdGePoint3d(-1, 2, 0));
    // A mirroring reverses handedness, which shows as a negative determinant.
    EXPECT_LT(mirror.det(), 0);
}

OdDbEntityPtr line(double x1, double y1, double x2, double y2) {
    return OdDbEntityPtr(new OdDbLine(OdGePoint3d(x1, y1, 0), OdGePoint3d(x2, y2, 0)));
}
// Angles are in radians and the arc runs counter-clockwise from a0 to a1.
OdDbEntityPtr arc(double cx, double cy, double r, double a0, double a1) {
    return OdDbEntityPtr(new OdDbArc(OdGePoint3d(cx, cy, 0), r, a0, a1));
}
OdDbEntityPtr circle(double cx, double cy, double r) {
    return OdDbEntityPtr(new OdDbCircle(OdGePoint3d(cx, cy, 0), r));
}
// Square 0..2 whose top edge is a semicircle bulging up to y = 3.
OdDbEntityPtr domedSquare() {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->addVertexAt(0, OdGePoint2d(0, 0));
    p->addVertexAt(1, OdGePoint2d(2, 0));
    // The bulge belongs to the segment that leaves this vertex and is the tangent of a quarter of
    // its angle, so 1.0 is a half circle. Going from (2,2) to (0,2) counter-clockwise it has
    // centre (1,2) and radius 1 and reaches (1,3).
    p->addVertexAt(2, OdGePoint2d(2, 2), 1.0);
    p->addVertexAt(3, OdGePoint2d(0, 2));
    p->setClosed(true);
    return p;
}

// The order of the points does not matter, but their number does: a point reported twice makes the
// sizes differ and fails the comparison.
bool sameSet(const OdGePoint3dArray& got, const std::vector<OdGePoint3d>& want) {
    if (got.size() != want.size()) return false;
    for (const auto& w : want) {
        bool found = false;
        for (const auto& g : got) found = found || g.distanceTo(w) < 1e-7;
        if (!found) return false;
    }
    return true;
}

std::string show(const OdGePoint3dArray& pts) {
    std::string s;
    for (const auto& p : pts) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ") ";
    return s;
}

TEST(DbGe, IntersectionsWithAndWithoutExtension) {
    // Half the square root of 3 is the x of the unit circle at y = 0.5. It is also the height at
    // which unit circles around (0,0) and (1,0) cross, at x = 0.5.
    const double h = std::sqrt(3.0) / 2;
    struct Case {
        const char* name;
        std::function<OdDbEntityPtr()> a, b;
        // The mode is meant from the side of a, whose intersectWith is called first.
        OdDb::Intersect mode;
        std::vector<OdGePoint3d> want;
    } cases[] = {
        {"crossing lines", [] { return line(0, 0, 2, 2); }, [] { return line(0, 2, 2, 0); }, OdDb::kOnBothOperands, {{1, 1, 0}}},
        {"short of each other", [] { return line(0, 0, 1, 0); }, [] { return line(2, -1, 2, 1); }, OdDb::kOnBothOperands, {}},
        {"this extended", [] { return line(0, 0, 1, 0); }, [] { return line(2, -1, 2, 1); }, OdDb::kExtendThis, {{2, 0, 0}}},
        {"argument extended misses", [] { return line(0, 0, 1, 0); }, [] { return line(2, -1, 2, 1); }, OdDb::kExtendArg, {}},
        {"both extended", [] { return line(0, 0, 1, 0); }, [] { return line(3, 1, 3, 2); }, OdDb::kExtendBoth, {{3, 0, 0}}},
        {"parallel", [] { return line(0, 0, 1, 0); }, [] { return line(0, 1, 1, 1); }, OdDb::kExtendBoth, {}},
        {"overlapping", [] { return line(0, 0, 2, 0); }, [] { return line(1, 0, 3, 0); }, OdDb::kOnBothOperands, {{1, 0, 0}, {2, 0, 0}}},
        {"line and arc", [] { return line(-2, 0.5, 2, 0.5); }, [] { return arc(0, 0, 1, 0, kPi / 2); }, OdDb::kOnBothOperands, {{h, 0.5, 0}}},
        {"line and arc extended", [] { return line(-2, 0.5, 2, 0.5); }, [] { return arc(0, 0, 1, 0, kPi / 2); }, OdDb::kExtendArg, {{h, 0.5, 0}, {-h, 0.5, 0}}},
        {"tangent line", [] { return line(-1, 1, 1, 1); }, [] { return circle(0, 0, 1); }, OdDb::kOnBothOperands, {{0, 1, 0}}},
        {"arc and circle", [] { return arc(1, 0, 1, kPi / 2, 1.5 * kPi); }, [] { return circle(0, 0, 1); }, OdDb::kOnBothOperands, {{0.5, h, 0}, {0.5, -h, 0}}},
        {"arc misses circle", [] { return arc(1, 0, 1, 0, kPi / 2); }, [] { return circle(0, 0, 1); }, OdDb::kOnBothOperands, {}},
        {"arc extended meets circle", [] { return arc(1, 0, 1, 0, kPi / 2); }, [] { return circle(0, 0, 1); }, OdDb::kExtendThis, {{0.5, h, 0}, {0.5, -h, 0}}},
        {"circles touching", [] { return circle(0, 0, 1); }, [] { return circle(2, 0, 1); }, OdDb::kOnBothOperands, {{1, 0, 0}}},
        {"polyline with bulge", domedSquare, [] { return line(1, -1, 1, 5); }, OdDb::kOnBothOperands, {{1, 0, 0}, {1, 3, 0}}},
        {"closed polyline has no ends to extend", domedSquare, [] { return line(3, -1, 3, 1); }, OdDb::kExtendBoth, {}},
        {"open polyline extends at its ends", [] {
             // The first segment, carried on backwards from (0,0), meets the line x = -2 at
             // (-2,0). The last one runs up along x = 1 and never gets there.
             OdDbPolylinePtr p = OdDbPolyline::createObject();
             p->addVertexAt(0, OdGePoint2d(0, 0));
             p->addVertexAt(1, OdGePoint2d(1, 0));
             p->addVertexAt(2, OdGePoint2d(1, 1));
             return OdDbEntityPtr(p);
         }, [] { return line(-2, -1, -2, 1); }, OdDb::kExtendThis, {{-2, 0, 0}}},
        {"polyline corner counted once", domedSquare, [] { return line(-1, -1, 3, 3); }, OdDb::kOnBothOperands, {{0, 0, 0}, {2, 2, 0}}},
    };
    for (const auto& c : cases) {
        OdDbEntityPtr a = c.a(), b = c.b();
        OdGePoint3dArray pts;
        // Finding no points is still eOk; the parallel and the missing cases expect an empty list
        // and no error.
        ASSERT_EQ(a->intersectWith(b, c.mode, pts), eOk) << c.name;
        EXPECT_TRUE(sameSet(pts, c.want)) << c.name << ": " << show(pts);
        // Swapping the operands and the extension gives the same points.
        OdDb::Intersect swapped = c.mode == OdDb::kExtendThis ? OdDb::kExtendArg
                                  : c.mode == OdDb::kExtendArg ? OdDb::kExtendThis
                                                               : c.mode;
        OdGePoint3dArray back;
        ASSERT_EQ(b->intersectWith(a, swapped, back), eOk) << c.name;
        EXPECT_TRUE(sameSet(back, c.want)) << c.name << " swapped: " << show(back);
    }
    OdGePoint3dArray none;
    // A point is not a curve that can be crossed, so the call is refused instead of returning an
    // empty list.
    EXPECT_EQ(line(0, 0, 1, 1)->intersectWith(OdDbEntityPtr(new OdDbPoint), OdDb::kOnBothOperands, none), eNotApplicable);
}

TEST(DbGe, ClosestPointsStayOnTheCurveUnlessExtended) {
    // The cosine of 45 degrees: (2,2) lies on the diagonal, so its nearest point on the unit arc
    // is (r2, r2).
    const double r2 = std::sqrt(0.5);
    // When the foot falls outside the curve and extend is false, the nearer end is taken. From
    // (0.2,-5) the arc's end (1,0) is about 5.06 away and (0,1) about 6.0, so (1,0) is wanted.
    struct Case {
        const char* name;
        std::function<OdDbEntityPtr()> curve;
        OdGePoint3d given;
        bool extend;
        OdGePoint3d want;
    } cases[] = {
        {"line inside", [] { return line(0, 0, 10, 0); }, {5, 3, 0}, false, {5, 0, 0}},
        {"line beyond start", [] { return line(0, 0, 10, 0); }, {-5, 3, 0}, false, {0, 0, 0}},
        {"line extended", [] { return line(0, 0, 10, 0); }, {-5, 3, 0}, true, {-5, 0, 0}},
        {"arc inside", [] { return arc(0, 0, 1, 0, kPi / 2); }, {2, 2, 0}, false, {r2, r2, 0}},
        {"arc outside its sweep", [] { return arc(0, 0, 1, 0, kPi / 2); }, {0.2, -5, 0}, false, {1, 0, 0}},
        {"arc extended", [] { return arc(0, 0, 1, 0, kPi / 2); }, {0, -5, 0}, true, {0, -1, 0}},
        {"circle", [] { return circle(0, 0, 1); }, {3, 4, 0}, false, {0.6, 0.8, 0}},
        {"polyline bulge", domedSquare, {1, 5, 0}, false, {1, 3, 0}},
        {"polyline side", domedSquare, {3, 1, 0}, false, {2, 1, 0}},
    };
    for (const auto& c : cases) {
        OdDbCurvePtr curve = c.curve();
        OdGePoint3d got;
        ASSERT_EQ(curve->getClosestPointTo(c.given, got, c.extend), eOk) << c.name;
        EXPECT_LT(got.distanceTo(c.want), 1e-9) << c.name << " got " << got.x << "," << got.y;
    }
}

TEST(DbGe, CurveEndsAndParameters) {
    OdDbArcPtr a = OdDbArc::cast(arc(0, 0, 2, 0, kPi / 2));
    OdGePoint3d s, e;
    a->getStartPoint(s);
    a->getEndPoint(e);
    expectNear(s, OdGePoint3d(2, 0, 0));
    expectNear(e, OdGePoint3d(0, 2, 0));
    double len = 0, endParam = 0;
    a->getEndParam(endParam);
    // The distance at the end parameter is the whole length, radius 2 times a quarter turn, which
    // is pi.
    a->getDistAtParam(endParam, len);
    EXPECT_NEAR(len, kPi, 1e-12);
    OdDbPolylinePtr p = OdDbPolyline::cast(domedSquare());
    p->getStartPoint(s);
    p->getEndPoint(e);
    expectNear(s, OdGePoint3d(0, 0, 0));
    expectNear(e, OdGePoint3d(0, 0, 0));  // closed
    double area = 0;
    p->getArea(area);
    // A square of 2 by 2 plus half a disc of radius 1.
    EXPECT_NEAR(area, 4 + kPi / 2, 1e-9);
    OdGePoint3d mid;
    // The whole part of the parameter picks the segment after vertex 2 and the fraction goes
    // halfway along it, to the top of the dome.
    p->getPointAtParam(2.5, mid);
    expectNear(mid, OdGePoint3d(1, 3, 0));
}

// A polyline whose plane faces down (extrusion 0,0,-1, as mirrored drawings
// hold them): its X axis is world -X, so its counter-clockwise bulges turn
// clockwise seen from above. A semicircle from OCS (-10,40) to (-50,40).
TEST(DbGe, APolylineFacingDownBulgesToTheMirroredSide) {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->setNormal(OdGeVector3d(0, 0, -1));
    // The plane's x axis is reversed, so this vertex is (10,40) in the world and the next one
    // (50,40).
    p->addVertexAt(0, OdGePoint2d(-10, 40), 1.0);
    p->addVertexAt(1, OdGePoint2d(-50, 40));
    OdGePoint3d s, mid;
    p->getStartPoint(s);
    expectNear(s, OdGePoint3d(10, 40, 0));
    // In the plane the arc has centre (-30,40) and radius 20. Counter-clockwise from its right end
    // it passes (-30,60), which is (30,60) in the world.
    p->getPointAtParam(0.5, mid);
    expectNear(mid, OdGePoint3d(30, 60, 0));
    // A value that cannot be the answer shows that the call really set it.
    double t = -1;
    ASSERT_EQ(p->getParamAtPoint(OdGePoint3d(30, 60, 0), t), eOk);
    EXPECT_NEAR(t, 0.5, 1e-9);
    OdGeExtents3d box;
    ASSERT_EQ(p->getGeomExtents(box), eOk);
    // Both vertices lie at y = 40, so a box made from the vertices alone would miss the 20 units
    // of the arc.
    EXPECT_NEAR(box.maxPoint().y, 60, 1e-9);
    EXPECT_NEAR(box.minPoint().y, 40, 1e-9);
}

struct DbTransform : DbFixture {};

TEST_F(DbTransform, EveryEntityTypeFollowsTheTransform) {
    OdGeMatrix3d rot90 = OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis);
    OdGeMatrix3d mirrorX = OdGeMatrix3d::mirroring(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis);
    OdGeMatrix3d scale2 = OdGeMatrix3d::scaling(2.0);

    OdDbLinePtr l = OdDbLine::cast(line(1, 0, 2, 0));
    ASSERT_EQ(l->transformBy(rot90), eOk);
    expectNear(l->startPoint(), OdGePoint3d(0, 1, 0));
    expectNear(l->endPoint(), OdGePoint3d(0, 2, 0));

    OdDbArcPtr a = OdDbArc::cast(arc(2, 0, 1, 0, kPi / 2));
    // The arc's ends (3,0) and (2,1) are mirrored to (-3,0) and (-2,1), and the second of these
    // becomes the start.
    ASSERT_EQ(a->transformBy(mirrorX), eOk);
    OdGePoint3d s, e;
    a->getStartPoint(s);
    a->getEndPoint(e);
    expectNear(a->center(), OdGePoint3d(-2, 0, 0));
    expectNear(s, OdGePoint3d(-2, 1, 0));  // the ends swap so the arc stays counter-clockwise
    expectNear(e, OdGePoint3d(-3, 0, 0));
    // The mirrored arc keeps its upward normal; exchanging the ends is what takes care of the
    // reversed turn.
    EXPECT_NEAR(a->normal().z, 1.0, 1e-12);
    OdDbArcPtr a2 = OdDbArc::cast(arc(2, 0, 1, 0, kPi / 2));
    ASSERT_EQ(a2->transformBy(rot90), eOk);
    EXPECT_NEAR(a2->startAngle(), kPi / 2, 1e-12);
    EXPECT_NEAR(a2->endAngle(), kPi, 1e-12);
    expectNear(a2->center(), OdGePoint3d(0, 2, 0));

    OdDbCirclePtr c = OdDbCircle::cast(circle(1, 1, 1));
    ASSERT_EQ(c->transformBy(scale2), eOk);
    expectNear(c->center(), OdGePoint3d(2, 2, 0));
    EXPECT_NEAR(c->radius(), 2.0, 1e-12);
    // Unequal scaling would turn the circle into an ellipse, which this type cannot hold. The call
    // is refused and the radius of 2 stays.
    EXPECT_EQ(c->transformBy(OdGeMatrix3d::scaling(OdGeScale3d(1, 3, 1))), eNotApplicable);
    EXPECT_NEAR(c->radius(), 2.0, 1e-12);

    OdDbPolylinePtr p = OdDbPolyline::cast(domedSquare());
    ASSERT_EQ(p->transformBy(mirrorX), eOk);
    OdGePoint3d v2;
    p->getPointAt(2, v2);
    expectNear(v2, OdGePoint3d(-2, 2, 0));
    // The mirroring reverses the direction of the turn, so the bulge changes its sign.
    EXPECT_NEAR(p->getBulgeAt(2), -1.0, 1e-12);
    OdGePoint3d top;
    p->getClosestPointTo(OdGePoint3d(-1, 10, 0), top);
    expectNear(top, OdGePoint3d(-1, 3, 0));  // the dome still bulges up

    OdDbPointPtr pt = OdDbPoint::createObject();
    pt->setPosition(OdGePoint3d(1, 2, 3));
    pt->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 1, 1)));
    expectNear(pt->position(), OdGePoint3d(2, 3, 4));

    OdDbTextPtr t = OdDbText::createObject();
    t->setPosition(OdGePoint3d(1, 0, 0));
    t->setHeight(2.5);
    t->setTextString(L"AB");
    // The scaling comes first: (1,0) goes to (2,0) and is then turned to (0,2). The height
    // doubles, while equal scaling leaves the width factor at 1.
    ASSERT_EQ(t->transformBy(rot90 * scale2), eOk);
    expectNear(t->position(), OdGePoint3d(0, 2, 0));
    EXPECT_NEAR(t->rotation(), kPi / 2, 1e-12);
    EXPECT_NEAR(t->height(), 5.0, 1e-12);
    EXPECT_NEAR(t->widthFactor(), 1.0, 1e-12);

    // A mirrored text covers the mirror image of its box.
    for (const OdGeMatrix3d& m : {mirrorX, OdGeMatrix3d::mirroring(OdGePoint3d(0, 1, 0), OdGeVector3d::kYAxis)}) {
        OdDbTextPtr mt = OdDbText::createObject();
        mt->setTextString(L"Mirror");
        mt->setHeight(2);
        mt->setPosition(OdGePoint3d(3, 4, 0));
        mt->setRotation(0.3);
        OdGePoint3dArray before, after;
        mt->getBoundingPoints(before);
        ASSERT_EQ(mt->transformBy(m), eOk);
        mt->getBoundingPoints(after);
        ASSERT_EQ(after.size(), 4u);
        // Each corner is compared with the mirror image of the corner of the same index, so the
        // order of the corners must survive and not just the box.
        for (unsigned i = 0; i < 4; ++i) expectNear(after[i], m * before[i], 1e-9);
        EXPECT_NEAR(mt->height(), 2.0, 1e-12);
    }

    // No block is set, since these checks need only the reference's own position, rotation and
    // scale.
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setPosition(OdGePoint3d(1, 0, 0));
    ref->setScaleFactors(OdGeScale3d(2, 2, 2));
    OdGeMatrix3d before = ref->blockTransform();
    ASSERT_EQ(ref->transformBy(rot90), eOk);
    expectNear(ref->position(), OdGePoint3d(0, 1, 0));
    EXPECT_NEAR(ref->rotation(), kPi / 2, 1e-12);
    EXPECT_NEAR(ref->scaleFactors().sx, 2.0, 1e-12);
    // The new transform is applied after the one the reference had, so it stands on the left of
    // the product.
    EXPECT_TRUE(ref->blockTransform().isEqualTo(rot90 * before, OdGeTol(1e-9)));
    // Taken again because the rotation has already changed the reference.
    before = ref->blockTransform();
    ASSERT_EQ(ref->transformBy(mirrorX), eOk);
    EXPECT_TRUE(ref->blockTransform().isEqualTo(mirrorX * before, OdGeTol(1e-9)));
    // The reversed handedness is kept as a negative sign on one of the two plane scales.
    EXPECT_LT(ref->scaleFactors().sx * ref->scaleFactors().sy, 0);
}

}  // namespace
