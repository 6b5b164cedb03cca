// Curve entities: line, circle, arc, point, and the curve base.
#include <cmath>

#include "oddb/OdDbArc.h"
#include "oddb/OdDbCircle.h"
#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbCurve.h"
#include "oddb/OdDbGeomUtil.h"
#include "oddb/OdDbLine.h"
#include "oddb/OdDbPoint.h"
#include "oddb/gi/OdGiWorldDraw.h"

using namespace oddbgeom;

// Implements the curve base class and the line, circle, arc and point entities. Lines, circles and
// arcs describe their shape as pieces through getPieces, and the closest-point and perpendicular
// searches work on those pieces without knowing the kind of curve. Circles and arcs find a point
// by turning an angle into a direction in the plane of the normal, times the radius, from the
// centre. Grip indices given to moveGripPointsAt are places in the list that getGripPoints fills,
// so the two methods must change together.
ODDB_DEFINE_ABSTRACT_MEMBERS(OdDbCurve, OdDbEntity)
ODDB_DEFINE_MEMBERS(OdDbLine, OdDbCurve, L"LINE")
ODDB_DEFINE_MEMBERS(OdDbCircle, OdDbCurve, L"CIRCLE")
ODDB_DEFINE_MEMBERS(OdDbArc, OdDbCurve, L"ARC")
ODDB_DEFINE_MEMBERS(OdDbPoint, OdDbEntity, L"POINT")

// ---- curve ----------------------------------------------------------------

bool OdDbCurve::isClosed() const {
    OdGePoint3d s, e;
    // A curve that cannot give both ends counts as open.
    if (getStartPoint(s) != eOk || getEndPoint(e) != eOk) return false;
    return s.isEqualTo(e);
}
// A curve without an area of its own reports 0 and succeeds, so callers need no special case for
// it.
OdResult OdDbCurve::getArea(double& area) const {
    area = 0.0;
    return eOk;
}

// Goes by way of the parameter. For a point off the curve the error is passed on and dist is not
// set.
OdResult OdDbCurve::getDistAtPoint(const OdGePoint3d& p, double& dist) const {
    double t;
    OdResult r = getParamAtPoint(p, t);
    return r == eOk ? getDistAtParam(t, dist) : r;
}

// Asks for the nearest point on each piece in turn and keeps the best one. A curve without pieces
// gives eNotApplicable and leaves onCurve alone.
OdResult OdDbCurve::getClosestPointTo(const OdGePoint3d& given, OdGePoint3d& onCurve, bool extend) const {
    assertReadEnabled();
    OdArray<Piece> pieces;
    getPieces(pieces);
    if (pieces.isEmpty()) return eNotApplicable;
    if (extend && isClosed()) extend = false;  // no ends to extend
    // Distances are not negative, so -1 marks that no candidate has been found yet.
    double best = -1;
    for (unsigned i = 0; i < pieces.size(); ++i) {
        // Just the first and last pieces have a free end, so the inner ones are not extended: of
        // three pieces, 0 and 2 may be. A single piece is both first and last.
        bool ext = extend && (pieces.size() == 1 || i == 0 || i + 1 == pieces.size());
        OdGePoint3d q = closestPoint(pieces[i], given, ext);
        double d = q.distanceTo(given);
        // The strict comparison keeps the earlier piece when two are equally near.
        if (best < 0 || d < best) {
            best = d;
            onCurve = q;
        }
    }
    return eOk;
}

// ---- osnap helpers ----------------------------------------------------------

static void snapNear(const OdDbCurve* c, const OdGePoint3d& pick, OdGePoint3dArray& pts) {
    OdGePoint3d q;
    // Asked without extension, so the snap point stays on the part of the curve that is drawn.
    if (c->getClosestPointTo(pick, q) == eOk) pts.append(q);
}

// Feet of perpendiculars from the last point.
static void snapPerp(const OdDbEntity* c, const OdGePoint3d& last, OdGePoint3dArray& pts) {
    OdArray<OdDbEntity::Piece> pieces;
    c->getPieces(pieces);
    for (const auto& p : pieces) perpendicularFeet(p, last, pts);
}

// ---- line -----------------------------------------------------------------

OdGePoint3d OdDbLine::startPoint() const { assertReadEnabled(); return m_start; }
void OdDbLine::setStartPoint(const OdGePoint3d& p) { assertWriteEnabled(); m_start = p; }
OdGePoint3d OdDbLine::endPoint() const { assertReadEnabled(); return m_end; }
void OdDbLine::setEndPoint(const OdGePoint3d& p) { assertWriteEnabled(); m_end = p; }
double OdDbLine::thickness() const { assertReadEnabled(); return m_thickness; }
void OdDbLine::setThickness(double t) { assertWriteEnabled(); m_thickness = t; }
OdGeVector3d OdDbLine::normal() const { assertReadEnabled(); return m_normal; }
// Kept at unit length because the extents multiply it by the thickness; another length would
// change how far the line is extruded.
void OdDbLine::setNormal(const OdGeVector3d& n) { assertWriteEnabled(); m_normal = n.normal(); }

OdResult OdDbLine::getStartParam(double& p) const { assertReadEnabled(); p = 0; return eOk; }
// The parameter of a line is the distance from its start, so it runs from 0 to the length, and
// getDistAtParam can hand it back unchanged.
OdResult OdDbLine::getEndParam(double& p) const { assertReadEnabled(); p = m_start.distanceTo(m_end); return eOk; }
OdResult OdDbLine::getStartPoint(OdGePoint3d& p) const { assertReadEnabled(); p = m_start; return eOk; }
OdResult OdDbLine::getEndPoint(OdGePoint3d& p) const { assertReadEnabled(); p = m_end; return eOk; }

OdResult OdDbLine::getPointAtParam(double t, OdGePoint3d& p) const {
    assertReadEnabled();
    double len = m_start.distanceTo(m_end);
    // The small margin accepts parameters that rounding has pushed just past an end.
    if (t < -1e-9 || t > len + 1e-9) return eInvalidInput;
    // A line of zero length gives its start, which avoids dividing by zero. From (0,0,0) to
    // (10,0,0), parameter 4 gives 4/10 of the way, (4,0,0).
    p = len > 0 ? m_start + (m_end - m_start) * (t / len) : m_start;
    return eOk;
}

OdResult OdDbLine::getParamAtPoint(const OdGePoint3d& p, double& t) const {
    assertReadEnabled();
    OdArray<Piece> ps;
    getPieces(ps);
    // A line adds exactly one piece, so index 0 exists.
    OdGePoint3d q = closestPoint(ps[0], p, false);
    // The tolerance grows with the point's distance from the origin, as rounding in large
    // coordinates does: 1e-7 up to a distance of 1, and 0.1 at a distance of a million.
    if (q.distanceTo(p) > 1e-7 * std::max(1.0, p.asVector().length())) return eInvalidInput;
    // Measured to the point on the line and not to the given one, so a small offset to the side
    // does not lengthen the parameter.
    t = m_start.distanceTo(q);
    return eOk;
}

OdResult OdDbLine::getDistAtParam(double t, double& d) const {
    assertReadEnabled();
    d = t;
    return eOk;
}

void OdDbLine::getPieces(OdArray<Piece>& ps) const {
    Piece p;
    p.start = m_start;
    p.end = m_end;
    ps.append(p);
}

OdResult OdDbLine::getGeomExtents(OdGeExtents3d& e) const {
    assertReadEnabled();
    e = OdGeExtents3d(m_start, m_end);
    // Thickness extrudes the line along its normal, so both shifted ends belong to the extents. It
    // may be negative, hence the test against zero.
    if (m_thickness != 0) {
        e.addPoint(m_start + m_normal * m_thickness);
        e.addPoint(m_end + m_normal * m_thickness);
    }
    return eOk;
}

OdResult OdDbLine::transformBy(const OdGeMatrix3d& m) {
    assertWriteEnabled();
    m_start.transformBy(m);
    m_end.transformBy(m);
    OdGeVector3d n = m * m_normal;
    // The stretch of the normal goes into the thickness, so the normal stays at unit length:
    // scaling by 2 turns a thickness of 3 into 6. If the matrix flattens the normal to nothing,
    // the old normal and thickness are kept.
    if (!n.isZeroLength()) {
        m_thickness *= n.length();
        m_normal = n.normal();
    }
    return eOk;
}

bool OdDbLine::worldDraw(OdGiWorldDraw* wd) const {
    OdGePoint3d pts[2] = {m_start, m_end};
    wd->geometry().polyline(2, pts);
    return true;
}

OdResult OdDbLine::getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pick, const OdGePoint3d& last,
                                  const OdGeMatrix3d&, OdGePoint3dArray& pts, OdDbIntArray&) const {
    assertReadEnabled();
    switch (mode) {
    case OdDb::kOsModeEnd: pts.append(m_start); pts.append(m_end); return eOk;
    case OdDb::kOsModeMid: pts.append(m_start + (m_end - m_start) * 0.5); return eOk;
    case OdDb::kOsModeNear: snapNear(this, pick, pts); return eOk;
    case OdDb::kOsModePerp: snapPerp(this, last, pts); return eOk;
    default: return eOk;
    }
}

// The order is start, middle, end, which gives the indices 0, 1 and 2 in moveGripPointsAt.
OdResult OdDbLine::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    g.append(m_start);
    g.append(m_start + (m_end - m_start) * 0.5);
    g.append(m_end);
    return eOk;
}

OdResult OdDbLine::moveGripPointsAt(const OdDbIntArray& idx, const OdGeVector3d& off) {
    assertWriteEnabled();
    for (int i : idx) {
        if (i == 0) m_start += off;
        if (i == 2) m_end += off;
        // The middle grip moves both ends, so the line keeps its length and direction.
        if (i == 1) {
            m_start += off;
            m_end += off;
        }
    }
    return eOk;
}

// dwgInFields reads these fields back in the same order: start, end, normal, thickness.
OdResult OdDbLine::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    f->wrPoint3d(m_start);
    f->wrPoint3d(m_end);
    f->wrVector3d(m_normal);
    f->wrDouble(m_thickness);
    return f->filerStatus();
}

OdResult OdDbLine::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    m_start = f->rdPoint3d();
    m_end = f->rdPoint3d();
    m_normal = f->rdVector3d();
    // A zero normal has no direction to extrude along, so world Z takes its place.
    if (m_normal.isZeroLength()) m_normal = OdGeVector3d::kZAxis;
    m_thickness = f->rdDouble();
    return f->filerStatus();
}

// ---- circle ---------------------------------------------------------------

OdGePoint3d OdDbCircle::center() const { assertReadEnabled(); return m_center; }
void OdDbCircle::setCenter(const OdGePoint3d& c) { assertWriteEnabled(); m_center = c; }
double OdDbCircle::radius() const { assertReadEnabled(); return m_radius; }
OdResult OdDbCircle::setRadius(double r) {
    // Written as a negation so that NaN is refused along with zero and negative values. The radius
    // is unchanged in that case.
    if (!(r > 0)) return eInvalidInput;
    assertWriteEnabled();
    m_radius = r;
    return eOk;
}
OdGeVector3d OdDbCircle::normal() const { assertReadEnabled(); return m_normal; }
void OdDbCircle::setNormal(const OdGeVector3d& n) { assertWriteEnabled(); m_normal = n.normal(); }
double OdDbCircle::thickness() const { assertReadEnabled(); return m_thickness; }
void OdDbCircle::setThickness(double t) { assertWriteEnabled(); m_thickness = t; }

OdResult OdDbCircle::getStartParam(double& p) const { assertReadEnabled(); p = 0; return eOk; }
OdResult OdDbCircle::getEndParam(double& p) const { assertReadEnabled(); p = Oda2PI; return eOk; }
OdResult OdDbCircle::getStartPoint(OdGePoint3d& p) const { return getPointAtParam(0, p); }
// Uses angle 0 and not a full turn, so both end points come from the same calculation and are
// exactly equal.
OdResult OdDbCircle::getEndPoint(OdGePoint3d& p) const { return getPointAtParam(0, p); }
// There is no range check: the parameter is an angle, and one past a full turn simply goes round
// again.
OdResult OdDbCircle::getPointAtParam(double t, OdGePoint3d& p) const {
    assertReadEnabled();
    p = m_center + dirInPlane(t, m_normal) * m_radius;
    return eOk;
}
OdResult OdDbCircle::getParamAtPoint(const OdGePoint3d& p, double& t) const {
    assertReadEnabled();
    // The tolerance grows with the radius: 1e-7 up to radius 1, and 1e-4 at radius 1000.
    if (std::fabs(p.distanceTo(m_center) - m_radius) > 1e-7 * std::max(1.0, m_radius)) return eInvalidInput;
    t = angleInPlane(p - m_center, m_normal);
    return eOk;
}
OdResult OdDbCircle::getDistAtParam(double t, double& d) const {
    assertReadEnabled();
    // Arc length is angle times radius: half a turn at radius 2 gives 2 pi, about 6.28.
    d = t * m_radius;
    return eOk;
}
OdResult OdDbCircle::getArea(double& a) const {
    assertReadEnabled();
    a = OdaPI * m_radius * m_radius;
    return eOk;
}

void OdDbCircle::getPieces(OdArray<Piece>& ps) const {
    Piece p;
    p.isArc = true;
    // The flag marks a whole circle, whose start and end points coincide, apart from an arc with
    // two ends.
    p.fullCircle = true;
    p.center = m_center;
    p.radius = m_radius;
    p.startAngle = 0;
    p.endAngle = Oda2PI;
    p.start = p.end = m_center + OdGeVector3d(m_radius, 0, 0);
    ps.append(p);
}

OdResult OdDbCircle::getGeomExtents(OdGeExtents3d& e) const {
    assertReadEnabled();
    // Extent of a circle in its plane: centre +- r * sqrt(1 - n_i^2) per axis.
    OdGeVector3d n = m_normal.normal();
    // With the normal on Z and radius 5 this gives (5, 5, 0): no extent along the normal. The
    // lower limit of 0 keeps rounding from putting a negative number under the root.
    OdGeVector3d d(m_radius * std::sqrt(std::max(0.0, 1 - n.x * n.x)),
                   m_radius * std::sqrt(std::max(0.0, 1 - n.y * n.y)),
                   m_radius * std::sqrt(std::max(0.0, 1 - n.z * n.z)));
    e = OdGeExtents3d(m_center - d, m_center + d);
    return eOk;
}

OdResult OdDbCircle::transformBy(const OdGeMatrix3d& m) {
    // A matrix that would turn the circle into another shape, such as an uneven scale within its
    // plane, is refused before anything changes, since centre and radius could not hold the
    // result.
    if (!keepsCircles(m, m_normal)) return eNotApplicable;
    assertWriteEnabled();
    // transformArc works on arcs and wants end angles. A whole circle has none to keep, so these
    // are dropped afterwards.
    double s = 0, e = Oda2PI;
    transformArc(m, m_center, m_radius, s, e, m_normal);
    return eOk;
}

bool OdDbCircle::worldDraw(OdGiWorldDraw* wd) const {
    wd->geometry().circle(m_center, m_radius, m_normal);
    return true;
}

OdResult OdDbCircle::getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pick, const OdGePoint3d& last,
                                    const OdGeMatrix3d&, OdGePoint3dArray& pts, OdDbIntArray&) const {
    assertReadEnabled();
    switch (mode) {
    case OdDb::kOsModeCen: pts.append(m_center); return eOk;
    case OdDb::kOsModeQuad:
        // Quarter turns from the X axis of the plane, so the order is 0, 90, 180 and 270 degrees.
        for (int q = 0; q < 4; ++q) pts.append(m_center + dirInPlane(q * OdaPI2, m_normal) * m_radius);
        return eOk;
    case OdDb::kOsModeNear: snapNear(this, pick, pts); return eOk;
    case OdDb::kOsModePerp: snapPerp(this, last, pts); return eOk;
    default: return eOk;
    }
}

OdResult OdDbCircle::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    // The centre comes first, at index 0, and the quadrant points take 1 to 4.
    g.append(m_center);
    for (int q = 0; q < 4; ++q) g.append(m_center + dirInPlane(q * OdaPI2, m_normal) * m_radius);
    return eOk;
}

OdResult OdDbCircle::moveGripPointsAt(const OdDbIntArray& idx, const OdGeVector3d& off) {
    assertWriteEnabled();
    for (int i : idx) {
        if (i == 0) {
            m_center += off;
        } else if (i >= 1 && i <= 4) {
            // A quadrant grip leaves the centre in place and sets the radius to the distance of
            // the moved grip. At radius 5 with the plane in world axes, moving grip 1 from (5,0)
            // by (3,0) gives 8, and by (0,12) gives 13.
            OdGePoint3d g = m_center + dirInPlane((i - 1) * OdaPI2, m_normal) * m_radius + off;
            double r = g.distanceTo(m_center);
            // A grip dropped exactly on the centre would leave no circle, so the old radius stays.
            if (r > 0) m_radius = r;
        }
    }
    return eOk;
}

// The order centre, radius, normal, thickness has to match dwgInFields.
OdResult OdDbCircle::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    f->wrPoint3d(m_center);
    f->wrDouble(m_radius);
    f->wrVector3d(m_normal);
    f->wrDouble(m_thickness);
    return f->filerStatus();
}

OdResult OdDbCircle::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    m_center = f->rdPoint3d();
    m_radius = f->rdDouble();
    m_normal = f->rdVector3d();
    // The plane of the circle comes from the normal, so one without a direction is replaced by
    // world Z.
    if (m_normal.isZeroLength()) m_normal = OdGeVector3d::kZAxis;
    m_thickness = f->rdDouble();
    return f->filerStatus();
}

// ---- arc ------------------------------------------------------------------

OdGePoint3d OdDbArc::center() const { assertReadEnabled(); return m_center; }
void OdDbArc::setCenter(const OdGePoint3d& c) { assertWriteEnabled(); m_center = c; }
double OdDbArc::radius() const { assertReadEnabled(); return m_radius; }
OdResult OdDbArc::setRadius(double r) {
    // NaN fails this test too, and the arc is left as it was.
    if (!(r > 0)) return eInvalidInput;
    assertWriteEnabled();
    m_radius = r;
    return eOk;
}
double OdDbArc::startAngle() const { assertReadEnabled(); return m_startAngle; }
void OdDbArc::setStartAngle(double a) { assertWriteEnabled(); m_startAngle = normAngle(a); }
double OdDbArc::endAngle() const { assertReadEnabled(); return m_endAngle; }
void OdDbArc::setEndAngle(double a) { assertWriteEnabled(); m_endAngle = normAngle(a); }
// Measured counter-clockwise from start to end, also across angle 0: from 270 to 90 degrees is
// half a turn.
double OdDbArc::totalAngle() const { assertReadEnabled(); return sweep(m_startAngle, m_endAngle); }
OdGeVector3d OdDbArc::normal() const { assertReadEnabled(); return m_normal; }
void OdDbArc::setNormal(const OdGeVector3d& n) { assertWriteEnabled(); m_normal = n.normal(); }
double OdDbArc::thickness() const { assertReadEnabled(); return m_thickness; }
void OdDbArc::setThickness(double t) { assertWriteEnabled(); m_thickness = t; }

OdResult OdDbArc::getStartParam(double& p) const { assertReadEnabled(); p = normAngle(m_startAngle); return eOk; }
OdResult OdDbArc::getEndParam(double& p) const {
    assertReadEnabled();
    // The sweep is added to the start and the end angle is not used directly, so the end parameter
    // does not fall below the start one. From 270 to 90 degrees the parameters run from 270 to
    // 450.
    p = normAngle(m_startAngle) + sweep(m_startAngle, m_endAngle);
    return eOk;
}
OdResult OdDbArc::getStartPoint(OdGePoint3d& p) const {
    assertReadEnabled();
    p = m_center + dirInPlane(m_startAngle, m_normal) * m_radius;
    return eOk;
}
OdResult OdDbArc::getEndPoint(OdGePoint3d& p) const {
    assertReadEnabled();
    p = m_center + dirInPlane(m_endAngle, m_normal) * m_radius;
    return eOk;
}
OdResult OdDbArc::getPointAtParam(double t, OdGePoint3d& p) const {
    assertReadEnabled();
    p = m_center + dirInPlane(t, m_normal) * m_radius;
    return eOk;
}
OdResult OdDbArc::getParamAtPoint(const OdGePoint3d& p, double& t) const {
    assertReadEnabled();
    double tol = 1e-7 * std::max(1.0, m_radius);
    // First the distance from the centre is checked, then the angle, since a point on the full
    // circle may still lie outside the arc.
    if (std::fabs(p.distanceTo(m_center) - m_radius) > tol) return eInvalidInput;
    double a = angleInPlane(p - m_center, m_normal);
    // Dividing the length tolerance by the radius turns it into an angle.
    if (!angleOnArc(a, m_startAngle, m_endAngle, tol / m_radius)) return eInvalidInput;
    double s = normAngle(m_startAngle);
    double d = normAngle(a - s);
    if (d > sweep(m_startAngle, m_endAngle) + 1e-12) d = 0;  // just before the start
    t = s + d;
    return eOk;
}
OdResult OdDbArc::getDistAtParam(double t, double& d) const {
    assertReadEnabled();
    // The parameter is an angle that begins at the start angle, so that is taken off first. With
    // the start at 90 degrees, parameter 180 degrees and radius 2, the distance is pi.
    d = (t - normAngle(m_startAngle)) * m_radius;
    return eOk;
}
OdResult OdDbArc::getArea(double& a) const {
    assertReadEnabled();
    double sw = sweep(m_startAngle, m_endAngle);
    // The area between the arc and its chord, not the sector out to the centre. Half a turn at
    // radius 2 has sine 0 and gives 2 pi.
    a = 0.5 * m_radius * m_radius * (sw - std::sin(sw));
    return eOk;
}

void OdDbArc::getPieces(OdArray<Piece>& ps) const {
    Piece p;
    p.isArc = true;
    p.center = m_center;
    p.radius = m_radius;
    // Pieces are in the XY plane; an arc whose normal points down turns the other way there.
    if (m_normal.z < 0) {
        // Seen in the XY plane, angle t of an arc whose normal is -Z lies at pi - t, which also
        // reverses the direction, so start and end change places. From 0 to 90 degrees becomes 90
        // to 180.
        p.startAngle = normAngle(OdaPI - m_endAngle);
        p.endAngle = normAngle(OdaPI - m_startAngle);
    } else {
        p.startAngle = normAngle(m_startAngle);
        p.endAngle = normAngle(m_endAngle);
    }
    getStartPoint(p.start);
    getEndPoint(p.end);
    ps.append(p);
}

// Begins with the two end points and adds those points where the circle reaches furthest along a
// world axis, as far as the arc covers them.
OdResult OdDbArc::getGeomExtents(OdGeExtents3d& e) const {
    assertReadEnabled();
    OdGePoint3d s, en;
    getStartPoint(s);
    getEndPoint(en);
    OdGeExtents3d r(s, en);
    double sw = sweep(m_startAngle, m_endAngle);
    // Extreme points of the circle along each world axis that lie on the arc.
    OdGeVector3d x, y;
    planeAxes(m_normal, x, y);
    for (int axis = 0; axis < 3; ++axis) {
        double ax = x[axis], ay = y[axis];
        // This axis runs along the normal, so the arc does not extend in it and there is no
        // extreme point to look for.
        if (std::hypot(ax, ay) < 1e-15) continue;
        // Along this axis the circle goes as ax * cos(a) + ay * sin(a), which is greatest at this
        // angle and least half a turn further on.
        double a0 = std::atan2(ay, ax);
        for (double a : {a0, a0 + OdaPI}) {
            double d = normAngle(a - m_startAngle);
            // Counts the angle from the start, so an arc across angle 0 needs no special case. For
            // 45 to 135 degrees with the normal on Z, the top at 90 is 45 into a sweep of 90 and
            // is added; 270 is 225 in and is not.
            if (d <= sw) r.addPoint(m_center + dirInPlane(a, m_normal) * m_radius);
        }
    }
    e = r;
    return eOk;
}

OdResult OdDbArc::transformBy(const OdGeMatrix3d& m) {
    // Checked before anything is changed: an arc whose circle would become another shape cannot be
    // held by one radius.
    if (!keepsCircles(m, m_normal)) return eNotApplicable;
    assertWriteEnabled();
    transformArc(m, m_center, m_radius, m_startAngle, m_endAngle, m_normal);
    // transformArc changes the angles in place, so they are normalised here as the setters do.
    m_startAngle = normAngle(m_startAngle);
    m_endAngle = normAngle(m_endAngle);
    return eOk;
}

bool OdDbArc::worldDraw(OdGiWorldDraw* wd) const {
    // Passed as a start direction and a sweep, which leaves no doubt about which way round the arc
    // goes.
    wd->geometry().circularArc(m_center, m_radius, m_normal, dirInPlane(m_startAngle, m_normal),
                               sweep(m_startAngle, m_endAngle));
    return true;
}

OdResult OdDbArc::getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pick, const OdGePoint3d& last,
                                 const OdGeMatrix3d&, OdGePoint3dArray& pts, OdDbIntArray&) const {
    assertReadEnabled();
    OdGePoint3d s, e;
    getStartPoint(s);
    getEndPoint(e);
    switch (mode) {
    case OdDb::kOsModeEnd: pts.append(s); pts.append(e); return eOk;
    case OdDb::kOsModeMid:
        // Half the sweep is added to the start instead of averaging the two angles. From 270 to 90
        // degrees the middle is at 360, that is 0, while the average of 180 would lie on the
        // opposite side.
        pts.append(m_center + dirInPlane(m_startAngle + sweep(m_startAngle, m_endAngle) / 2, m_normal) * m_radius);
        return eOk;
    case OdDb::kOsModeCen: pts.append(m_center); return eOk;
    case OdDb::kOsModeQuad:
        // Quadrant points off the arc are left out, so there may be none at all.
        for (int q = 0; q < 4; ++q)
            if (angleOnArc(q * OdaPI2, m_startAngle, m_endAngle, 0))
                pts.append(m_center + dirInPlane(q * OdaPI2, m_normal) * m_radius);
        return eOk;
    case OdDb::kOsModeNear: snapNear(this, pick, pts); return eOk;
    case OdDb::kOsModePerp: snapPerp(this, last, pts); return eOk;
    default: return eOk;
    }
}

OdResult OdDbArc::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    OdGePoint3d s, e;
    getStartPoint(s);
    getEndPoint(e);
    // The order is start, middle, end, centre, so moveGripPointsAt sees the indices 0 to 3.
    g.append(s);
    g.append(m_center + dirInPlane(m_startAngle + sweep(m_startAngle, m_endAngle) / 2, m_normal) * m_radius);
    g.append(e);
    g.append(m_center);
    return eOk;
}

// The centre grip moves the arc; an end or the middle grip makes it the arc
// through the moved grip and the other two (in its plane). Grips that would
// fall in a line leave the arc as it is.
OdResult OdDbArc::moveGripPointsAt(const OdDbIntArray& idx, const OdGeVector3d& off) {
    assertWriteEnabled();
    OdGePoint3d g[3];
    // The three points are worked out from the arc as it was, before any grip moves.
    getStartPoint(g[0]);
    g[1] = m_center + dirInPlane(m_startAngle + sweep(m_startAngle, m_endAngle) / 2, m_normal) * m_radius;
    getEndPoint(g[2]);
    bool reshaped = false;
    for (int i : idx) {
        if (i == 3) {
            m_center += off;
            // The points go along with the centre, so that an end or middle grip moved in the same
            // call is fitted to the arc in its new place.
            for (auto& p : g) p += off;
        }
        if (i >= 0 && i <= 2) {
            g[i] += off;
            reshaped = true;
        }
    }
    // With the centre grip alone, or no known index, radius and angles stay exactly as they were.
    if (!reshaped) return eOk;
    OdGeVector3d x, y;
    planeAxes(m_normal, x, y);
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
        // The work is done in two dimensions, in the axes of the arc's plane and relative to the
        // centre. Any part of a move along the normal drops out here.
        u[k] = (g[k] - m_center).dotProduct(x);
        v[k] = (g[k] - m_center).dotProduct(y);
    }
    // Four times the signed area of the triangle of the three points, so it is zero when they lie
    // in a line.
    const double d = 2 * (u[0] * (v[1] - v[2]) + u[1] * (v[2] - v[0]) + u[2] * (v[0] - v[1]));
    // The product of two side lengths, so that the test for a line depends on the shape of the
    // triangle and not on its size.
    const double scale = std::hypot(u[1] - u[0], v[1] - v[0]) * std::hypot(u[2] - u[1], v[2] - v[1]);
    // Written as a negation, so that NaN and coinciding points, where both sides are 0, are
    // refused as well.
    if (!(std::fabs(d) > 1e-12 * scale)) return eInvalidInput;
    double q[3];
    for (int k = 0; k < 3; ++k) q[k] = u[k] * u[k] + v[k] * v[k];
    // The centre of the circle through the three points. A half circle of radius 5 from (5,0) to
    // (-5,0) whose middle goes from (0,5) to (0,10) has d = 200, cu = 0 and cv = 750 / 200 = 3.75,
    // and the radius becomes 6.25.
    const double cu = (q[0] * (v[1] - v[2]) + q[1] * (v[2] - v[0]) + q[2] * (v[0] - v[1])) / d;
    const double cv = (q[0] * (u[2] - u[1]) + q[1] * (u[0] - u[2]) + q[2] * (u[1] - u[0])) / d;
    // cu and cv are measured from the old centre, so they are added to it.
    m_center += x * cu + y * cv;
    m_radius = std::hypot(u[0] - cu, v[0] - cv);
    double a0 = std::atan2(v[0] - cv, u[0] - cu), a2 = std::atan2(v[2] - cv, u[2] - cu);
    // Counter-clockwise from start through the middle to the end, or the other way round.
    const bool ccw = (u[1] - u[0]) * (v[2] - v[1]) - (v[1] - v[0]) * (u[2] - u[1]) > 0;
    // An arc runs counter-clockwise from start to end. If the points turn the other way, the two
    // angles are exchanged, and the grip that was the start becomes the end.
    m_startAngle = normAngle(ccw ? a0 : a2);
    m_endAngle = normAngle(ccw ? a2 : a0);
    return eOk;
}

// Both angles stand between the radius and the normal, and dwgInFields relies on that order.
OdResult OdDbArc::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    f->wrPoint3d(m_center);
    f->wrDouble(m_radius);
    f->wrDouble(m_startAngle);
    f->wrDouble(m_endAngle);
    f->wrVector3d(m_normal);
    f->wrDouble(m_thickness);
    return f->filerStatus();
}

OdResult OdDbArc::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    m_center = f->rdPoint3d();
    m_radius = f->rdDouble();
    m_startAngle = f->rdDouble();
    m_endAngle = f->rdDouble();
    m_normal = f->rdVector3d();
    // Angles are measured in the plane of the normal, so a zero one is replaced by world Z.
    if (m_normal.isZeroLength()) m_normal = OdGeVector3d::kZAxis;
    m_thickness = f->rdDouble();
    return f->filerStatus();
}

// ---- point ----------------------------------------------------------------

OdGePoint3d OdDbPoint::position() const { assertReadEnabled(); return m_position; }
void OdDbPoint::setPosition(const OdGePoint3d& p) { assertWriteEnabled(); m_position = p; }
double OdDbPoint::thickness() const { assertReadEnabled(); return m_thickness; }
void OdDbPoint::setThickness(double t) { assertWriteEnabled(); m_thickness = t; }
OdGeVector3d OdDbPoint::normal() const { assertReadEnabled(); return m_normal; }
void OdDbPoint::setNormal(const OdGeVector3d& n) { assertWriteEnabled(); m_normal = n.normal(); }

OdResult OdDbPoint::getGeomExtents(OdGeExtents3d& e) const {
    assertReadEnabled();
    // Both corners are the same point, which gives valid extents of zero size.
    e = OdGeExtents3d(m_position, m_position);
    return eOk;
}

OdResult OdDbPoint::transformBy(const OdGeMatrix3d& m) {
    assertWriteEnabled();
    m_position.transformBy(m);
    OdGeVector3d n = m * m_normal;
    // If the matrix flattens the normal to nothing, the old one is kept, as a zero vector cannot
    // be normalised.
    if (!n.isZeroLength()) m_normal = n.normal();
    return eOk;
}

bool OdDbPoint::worldDraw(OdGiWorldDraw* wd) const {
    // Drawn as a line from the point to itself, so it passes through the same polyline call as a
    // line entity.
    OdGePoint3d pts[2] = {m_position, m_position};
    wd->geometry().polyline(2, pts);
    return true;
}

OdResult OdDbPoint::getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                   const OdGeMatrix3d&, OdGePoint3dArray& pts, OdDbIntArray&) const {
    assertReadEnabled();
    // The nearest place on a point is the point itself, so both modes give the same answer and the
    // pick position does not matter.
    if (mode == OdDb::kOsModeNode || mode == OdDb::kOsModeNear) pts.append(m_position);
    return eOk;
}

OdResult OdDbPoint::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    g.append(m_position);
    return eOk;
}

// Index 0, the position, is the one grip there is; other indices have no effect.
OdResult OdDbPoint::moveGripPointsAt(const OdDbIntArray& idx, const OdGeVector3d& off) {
    assertWriteEnabled();
    for (int i : idx)
        if (i == 0) m_position += off;
    return eOk;
}

// Position, normal, thickness: the order in which dwgInFields takes them back.
OdResult OdDbPoint::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    f->wrPoint3d(m_position);
    f->wrVector3d(m_normal);
    f->wrDouble(m_thickness);
    return f->filerStatus();
}

OdResult OdDbPoint::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    m_position = f->rdPoint3d();
    m_normal = f->rdVector3d();
    // Keeps the rule that the normal has a direction, even when the stored one is zero.
    if (m_normal.isZeroLength()) m_normal = OdGeVector3d::kZAxis;
    m_thickness = f->rdDouble();
    return f->filerStatus();
}
