// Lines without end, XLINE and RAY: no extents, their own primitives, points
// and parameters along them, the transforms of the editing commands, and
// their DXF groups.
#include <cmath>
#include <string>

#include "db_testing.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/dxf/DxfKeep.h"
#include "oddb/dxf/DxfReader.h"
#include "oddb/gi/OdGiPrimitiveRecorder.h"

namespace {

// The direction may have any nonzero length, because setUnitDir normalises it. The check is EXPECT
// and not ASSERT, since gtest's ASSERT macros return without a value and cannot be used in a
// function that returns one.
OdDbUnboundedLinePtr make(bool ray, const OdGePoint3d& base, const OdGeVector3d& dir) {
    OdDbUnboundedLinePtr l = ray ? OdDbUnboundedLinePtr(OdDbRay::createObject())
                                 : OdDbUnboundedLinePtr(OdDbXline::createObject());
    l->setBasePoint(base);
    EXPECT_EQ(l->setUnitDir(dir), eOk);
    return l;
}

// Adding each vector to the origin lets the point comparison serve for vectors. The default
// tolerance is tighter than the one for points, as unit components are at most 1 in size.
void expectNearV(const OdGeVector3d& a, const OdGeVector3d& b, double tol = 1e-12) {
    expectNear(OdGePoint3d::kOrigin + a, OdGePoint3d::kOrigin + b, tol);
}

TEST(Unbounded, NoExtentsButTheirOwnPrimitives) {
    for (bool ray : {false, true}) {
        OdDbUnboundedLinePtr l = make(ray, OdGePoint3d(1, 2, 0), OdGeVector3d(0, 5, 0));
        OdGeExtents3d box;
        EXPECT_EQ(l->getGeomExtents(box), eInvalidExtents);
        OdArray<OdDbEntity::Piece> pieces;
        l->getPieces(pieces);
        EXPECT_TRUE(pieces.isEmpty()) << "no finite pieces for intersections or outlines";
        OdGiPrimitiveRecorder rec;
        l->worldDraw(&rec);
        // A hard stop, because the next line takes element 0, which must exist.
        ASSERT_EQ(rec.primitives().size(), 1u);
        const OdGiPrimitive& p = rec.primitives()[0];
        EXPECT_EQ(p.kind, ray ? OdGiPrimitive::kRay : OdGiPrimitive::kXline);
        ASSERT_EQ(p.points.size(), 2u);
        expectNear(p.points[0], OdGePoint3d(1, 2, 0));
        // The second point is the base plus the unit direction: the given (0, 5, 0) becomes (0, 1,
        // 0), so (1, 2, 0) leads to (1, 3, 0) and not to (1, 7, 0).
        expectNear(p.points[1], OdGePoint3d(1, 3, 0));
        EXPECT_FALSE(rec.extents().isValidExtents()) << "nothing with an end was drawn";
    }
}

TEST(Unbounded, DirectionsAreUnitAndAZeroOneIsRefused) {
    struct Case {
        OdGeVector3d given;
        OdResult result;
        OdGeVector3d unit;
    };
    // About 0.7071, each component of the unit vector halfway between the x and y axes.
    const double r = std::sqrt(0.5);
    // The refused rows expect (1, 0, 0), the direction a new line starts with, so a refusal must
    // leave the old direction alone. Squaring 1e300 gives 1e600, far past the largest double, and
    // squaring 1e-300 gives zero, so a plain square root of the sum of squares would fail both of
    // those rows.
    const Case cases[] = {
        {{3, 4, 0}, eOk, {0.6, 0.8, 0}},
        {{1e300, 1e300, 0}, eOk, {r, r, 0}},       // its length overflows
        {{0, -1e-300, 0}, eOk, {0, -1, 0}},        // its square underflows
        {{0, 0, 0}, eInvalidInput, {1, 0, 0}},
        {{HUGE_VAL, 0, 0}, eInvalidInput, {1, 0, 0}},
        {{NAN, 1, 0}, eInvalidInput, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new line for each row, so that a refused direction is compared with the initial one
        // and not with the result of the row before.
        OdDbXlinePtr l = OdDbXline::createObject();
        EXPECT_EQ(l->setUnitDir(c.given), c.result) << c.given.x;
        expectNearV(l->unitDir(), c.unit);
    }
}

TEST(Unbounded, PointsAndParametersAlongThem) {
    // The given direction has length 2 but is stored as a unit one, so a parameter is a distance
    // from the base: parameter 7 is the point (10, 7, 0), not (10, 14, 0).
    OdDbUnboundedLinePtr ray = make(true, OdGePoint3d(10, 0, 0), OdGeVector3d(0, 2, 0));
    OdDbUnboundedLinePtr xline = make(false, OdGePoint3d(10, 0, 0), OdGeVector3d(0, 2, 0));
    OdGePoint3d p;
    double t = 0;
    ASSERT_EQ(ray->getStartPoint(p), eOk);
    expectNear(p, OdGePoint3d(10, 0, 0));
    EXPECT_EQ(xline->getStartPoint(p), eNotApplicable);
    EXPECT_EQ(ray->getEndPoint(p), eNotApplicable);
    EXPECT_EQ(ray->getEndParam(t), eNotApplicable);
    EXPECT_FALSE(ray->isClosed());
    ASSERT_EQ(xline->getPointAtParam(-5, p), eOk);
    expectNear(p, OdGePoint3d(10, -5, 0));
    EXPECT_EQ(ray->getPointAtParam(-5, p), eInvalidInput) << "behind the ray's start";
    ASSERT_EQ(ray->getParamAtPoint(OdGePoint3d(10, 7, 0), t), eOk);
    EXPECT_DOUBLE_EQ(t, 7);
    // This point is on the ray's carrier line but at parameter -7, before the start. The next one
    // has a valid parameter but lies one unit off the line. Both are refused with the same result.
    EXPECT_EQ(ray->getParamAtPoint(OdGePoint3d(10, -7, 0), t), eInvalidInput);
    EXPECT_EQ(ray->getParamAtPoint(OdGePoint3d(11, 7, 0), t), eInvalidInput);
    double d = 0;
    ASSERT_EQ(ray->getDistAtPoint(OdGePoint3d(10, 7, 0), d), eOk);
    EXPECT_DOUBLE_EQ(d, 7);
    EXPECT_EQ(xline->getDistAtParam(7, d), eNotApplicable) << "no start to count from";
    // Nearest points: a ray's is its base behind it, unless extended.
    ASSERT_EQ(ray->getClosestPointTo(OdGePoint3d(0, -4, 0), p), eOk);
    expectNear(p, OdGePoint3d(10, 0, 0));
    // With the last argument true the ray counts as a full line. The foot of (0, -4, 0) on x = 10
    // is then (10, -4, 0), at parameter -4, where the plain call above stopped at the base.
    ASSERT_EQ(ray->getClosestPointTo(OdGePoint3d(0, -4, 0), p, true), eOk);
    expectNear(p, OdGePoint3d(10, -4, 0));
    ASSERT_EQ(xline->getClosestPointTo(OdGePoint3d(0, -4, 0), p), eOk);
    expectNear(p, OdGePoint3d(10, -4, 0));
}

TEST(Unbounded, TransformsOfTheEditingCommands) {
    OdGeMatrix3d move, rotate, scale, mirror, flatten;
    move.setToTranslation(OdGeVector3d(5, -3, 0));
    rotate.setToRotation(OdaPI2, OdGeVector3d::kZAxis, OdGePoint3d(1, 1, 0));
    scale.setToScaling(3.0, OdGePoint3d(1, 1, 0));
    mirror.setToMirroring(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis);  // in the plane x = 0
    // Scaling y by zero turns the direction (0, 1, 0) used below into a zero vector, which has no
    // unit form, so this transform has to be refused.
    flatten.setToScaling(OdGeScale3d(1, 0, 1));
    struct Case {
        const char* what;
        OdGeMatrix3d m;
        OdResult result;
    };
    const Case cases[] = {
        {"moved", move, eOk},
        {"rotated a quarter about (1, 1)", rotate, eOk},
        {"scaled three times", scale, eOk},
        {"mirrored in x = 0", mirror, eOk},
        {"flattened onto its own direction's normal", flatten, eNotApplicable},
    };
    const OdGePoint3d base(4, 2, 0);
    const OdGeVector3d dir(0, 1, 0);
    for (bool ray : {false, true})
        for (const Case& c : cases) {
            OdDbUnboundedLinePtr l = make(ray, base, dir);
            ASSERT_EQ(l->transformBy(c.m), c.result) << c.what;
            // A refused transform must leave both base and direction as they were. The comparison
            // below is skipped because the two transformed points coincide here and their
            // difference cannot be normalised.
            if (c.result != eOk) {
                expectNear(l->basePoint(), base);
                expectNearV(l->unitDir(), dir);
                continue;
            }
            // The base and the point one unit on go where the transform takes them.
            const OdGePoint3d b = c.m * base, s = c.m * (base + dir);
            expectNear(l->basePoint(), b);
            // The difference is normalised because scaling stretches it. Scaling by 3 about (1, 1)
            // takes (4, 2) to (10, 4) and (4, 3) to (10, 7); the difference (0, 3, 0) gives the
            // direction (0, 1, 0) again.
            expectNearV(l->unitDir(), (s - b).normal());
        }
}

TEST(Unbounded, CopiesGripsAndSnaps) {
    OdDbUnboundedLinePtr ray = make(true, OdGePoint3d(1, 1, 0), OdGeVector3d(1, 0, 0));
    OdDbEntityPtr copy;
    OdGeMatrix3d up;
    up.setToTranslation(OdGeVector3d(0, 10, 0));
    ASSERT_EQ(ray->getTransformedCopy(up, copy), eOk);
    OdDbRay* moved = OdDbRay::cast(copy.get());
    ASSERT_NE(moved, nullptr) << "a copy is a ray too";
    expectNear(moved->basePoint(), OdGePoint3d(1, 11, 0));
    // The original stays where it was; the transform went to the copy alone.
    expectNear(ray->basePoint(), OdGePoint3d(1, 1, 0));
    OdGePoint3dArray grips;
    OdDbIntArray modes, ids;
    ASSERT_EQ(ray->getGripPoints(grips, modes, ids), eOk);
    ASSERT_EQ(grips.size(), 1u);
    expectNear(grips[0], OdGePoint3d(1, 1, 0));
    // Index 0 is the ray's single grip, its base. Moving it shifts the whole ray and keeps the
    // direction.
    OdDbIntArray first;
    first.append(0);
    ASSERT_EQ(ray->moveGripPointsAt(first, OdGeVector3d(2, 3, 0)), eOk);
    expectNear(ray->basePoint(), OdGePoint3d(3, 4, 0));
    expectNearV(ray->unitDir(), OdGeVector3d(1, 0, 0));
    OdGePoint3dArray snaps;
    // The ray now starts at (3, 4, 0) and runs along +x. The perpendicular from (0, 0, 0) meets
    // its carrier line at (0, 4, 0), parameter -3, so no snap point is given.
    ASSERT_EQ(ray->getOsnapPoints(OdDb::kOsModePerp, 0, OdGePoint3d(), OdGePoint3d(0, 0, 0), OdGeMatrix3d::kIdentity,
                                  snaps, ids), eOk);
    EXPECT_TRUE(snaps.isEmpty()) << "the foot lies behind the ray";
    // From (9, 0, 0) the foot is (9, 4, 0), parameter 6, which is on the ray. The array was left
    // empty by the call before, so its size counts this call's points.
    ASSERT_EQ(ray->getOsnapPoints(OdDb::kOsModePerp, 0, OdGePoint3d(), OdGePoint3d(9, 0, 0), OdGeMatrix3d::kIdentity,
                                  snaps, ids), eOk);
    ASSERT_EQ(snaps.size(), 1u);
    expectNear(snaps[0], OdGePoint3d(9, 4, 0));
}

class UnboundedDxf : public DbFixture {};

TEST_F(UnboundedDxf, ReadAndWrittenWithTheirGroupsAndHandles) {
    // (3, 0, 4) has length 5, so the direction expected back is (0.6, 0, 0.8). The temporary
    // pointer lives until the end of the statement and keeps the entity alive while add uses it.
    OdDbObjectId xline = add(make(false, OdGePoint3d(1, 2, 3), OdGeVector3d(3, 0, 4)).get());
    OdDbObjectId ray = add(make(true, OdGePoint3d(-1, 0, 0), OdGeVector3d(0, -1, 0)).get());
    const std::string text = dxf::writeDxf(*db);
    EXPECT_NE(text.find("AcDbXline"), std::string::npos);
    EXPECT_NE(text.find("AcDbRay"), std::string::npos);
    OdDbDatabasePtr back = OdDbDatabase::createObject(false);
    dxf::readDxf(*back, text);
    struct Case {
        OdDbObjectId id;
        OdRxClass* cls;
        OdGePoint3d base;
        OdGeVector3d dir;
    };
    const Case cases[] = {{xline, OdDbXline::desc(), {1, 2, 3}, {0.6, 0, 0.8}},
                          {ray, OdDbRay::desc(), {-1, 0, 0}, {0, -1, 0}}};
    for (const Case& c : cases) {
        // An object id belongs to its own database, but the handle goes through the file, so the
        // handle is what finds the same object in the other database.
        OdDbObjectId id = back->getOdDbObjectId(c.id.getHandle());
        ASSERT_FALSE(id.isNull());
        OdDbObjectPtr o = id.safeOpenObject();
        // isA compares the exact class. The cast to the common base below would accept either kind
        // and could not tell a ray from an xline.
        ASSERT_EQ(o->isA(), c.cls);
        const OdDbUnboundedLine* l = OdDbUnboundedLine::cast(o.get());
        expectNear(l->basePoint(), c.base);
        expectNearV(l->unitDir(), c.dir);
    }
    // No box reaches the header: the drawing has no extents.
    OdGeExtents3d ext;
    EXPECT_FALSE(dxf::modelSpaceExtents(*back, ext));

    // A direction of zero: the record is kept as it was read.
    std::string zero = text;
    // Searching from the ray's marker keeps the xline's own group 11 from being found first.
    const size_t at = zero.find("AcDbRay");
    const size_t dir = zero.find("\n 11\n", at);
    const size_t end = zero.find("\n  0\n", dir);
    // Everything from group 11 to the end of the record is replaced. The new text has no final
    // newline, because the one at end is kept and starts the next record's group 0.
    zero.replace(dir, end - dir, "\n 11\n0\n 21\n0\n 31\n0");
    OdDbDatabasePtr kept = OdDbDatabase::createObject(false);
    dxf::readDxf(*kept, zero);
    OdDbObjectPtr raw = kept->getOdDbObjectId(ray.getHandle()).safeOpenObject();
    ASSERT_NE(dxf::OdDbRawEntity::cast(raw.get()), nullptr);
    EXPECT_EQ(dxf::OdDbRawEntity::cast(raw.get())->dxfName(), "RAY");
    // The ray's part from its marker to the end of the record, which must appear unchanged,
    // character for character, when the kept record is written again.
    const std::string own = zero.substr(at, zero.find("\n  0\n", at) - at);
    EXPECT_NE(dxf::writeDxf(*kept).find(own), std::string::npos) << own;
}

}  // namespace
