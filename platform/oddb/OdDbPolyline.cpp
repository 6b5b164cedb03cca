/*
 * Keeps a flat polyline as 2D vertices in the plane given by a normal and an elevation, each
 * vertex carrying the bulge and widths of the segment that starts there. toWorld and worldBulge
 * turn this into world terms, and getPieces builds from them one line or arc per segment. Drawing,
 * parameters, distances, snaps and exploding all work on those pieces, while the area and the
 * grips work on the vertices directly. A parameter is a segment index plus a fraction along it, so
 * piece i covers i to i + 1. Anything that changes the normal must also recompute the 2D points,
 * or the polyline moves in the world.
 */
#include "oddb/OdDbPolyline.h"

#include <cmath>

#include "oddb/OdDbArc.h"
#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbGeomUtil.h"
#include "oddb/OdDbLine.h"
#include "oddb/gi/OdGiWorldDraw.h"

using namespace oddbgeom;

ODDB_DEFINE_MEMBERS(OdDbPolyline, OdDbCurve, L"LWPOLYLINE")

unsigned int OdDbPolyline::numVerts() const { assertReadEnabled(); return m_verts.size(); }

void OdDbPolyline::addVertexAt(unsigned int index, const OdGePoint2d& pt, double bulge, double sw, double ew) {
    assertWriteEnabled();
    Vertex v;
    v.pt = pt;
    v.bulge = bulge;
    // A negative width means that the caller gave none, and the constant width is used; 0 is kept
    // as a real width.
    v.startWidth = sw < 0 ? m_constantWidth : sw;
    v.endWidth = ew < 0 ? m_constantWidth : ew;
    // An index past the end appends.
    if (index > m_verts.size()) index = m_verts.size();
    m_verts.insertAt(index, v);
}

void OdDbPolyline::removeVertexAt(unsigned int index) {
    assertWriteEnabled();
    if (index < m_verts.size()) m_verts.removeAt(index);
}

// With reuse the first n vertices are kept and the rest dropped. The list is never made longer: n
// = 10 on 4 vertices leaves the 4.
void OdDbPolyline::reset(bool reuse, unsigned int n) {
    assertWriteEnabled();
    if (!reuse)
        m_verts.clear();
    else if (n < m_verts.size())
        m_verts.resize(n);
}

void OdDbPolyline::getPointAt(unsigned int i, OdGePoint2d& pt) const {
    assertReadEnabled();
    pt = m_verts.at(i).pt;
}

void OdDbPolyline::getPointAt(unsigned int i, OdGePoint3d& pt) const {
    assertReadEnabled();
    pt = toWorld(m_verts.at(i).pt);
}

void OdDbPolyline::setPointAt(unsigned int i, const OdGePoint2d& pt) {
    assertWriteEnabled();
    m_verts.at(i).pt = pt;
}

double OdDbPolyline::getBulgeAt(unsigned int i) const { assertReadEnabled(); return m_verts.at(i).bulge; }
void OdDbPolyline::setBulgeAt(unsigned int i, double b) { assertWriteEnabled(); m_verts.at(i).bulge = b; }

void OdDbPolyline::getWidthsAt(unsigned int i, double& s, double& e) const {
    assertReadEnabled();
    s = m_verts.at(i).startWidth;
    e = m_verts.at(i).endWidth;
}

void OdDbPolyline::setWidthsAt(unsigned int i, double s, double e) {
    assertWriteEnabled();
    m_verts.at(i).startWidth = s;
    m_verts.at(i).endWidth = e;
}

// Four vertices give 3 segments when open and 4 when closed. The last segment of a closed polyline
// runs back to vertex 0, which is why the users of this count take the next vertex modulo n.
unsigned int OdDbPolyline::numSegs() const {
    unsigned n = m_verts.size();
    if (n < 2) return 0;
    return m_closed ? n : n - 1;
}

OdDbPolyline::SegType OdDbPolyline::segType(unsigned int i) const {
    assertReadEnabled();
    unsigned n = m_verts.size();
    if (n == 0) return kEmpty;
    if (n == 1) return kPoint;
    if (i >= numSegs()) return kEmpty;
    const Vertex& a = m_verts[i];
    const Vertex& b = m_verts[(i + 1) % n];
    // Tested before the bulge, so two equal points are never reported as an arc, whatever their
    // bulge.
    if (a.pt.isEqualTo(b.pt)) return kCoincident;
    return std::fabs(a.bulge) < 1e-12 ? kLine : kArc;
}

// Looks only at bulges that shape a segment; one on the last vertex of an open polyline is
// ignored. With no segments the answer is true.
bool OdDbPolyline::isOnlyLines() const {
    assertReadEnabled();
    for (unsigned i = 0; i < numSegs(); ++i)
        if (std::fabs(m_verts[i].bulge) >= 1e-12) return false;
    return true;
}

OdResult OdDbPolyline::getArcSegAt(unsigned int i, OdGePoint3d& c, double& r, double& sa, double& ea) const {
    assertReadEnabled();
    // On anything but an arc the output arguments are left untouched.
    if (segType(i) != kArc) return eInvalidIndex;
    unsigned n = m_verts.size();
    Piece p = bulgePiece(toWorld(m_verts[i].pt), toWorld(m_verts[(i + 1) % n].pt), worldBulge(i));
    c = p.center;
    r = p.radius;
    sa = p.startAngle;
    ea = p.endAngle;
    return eOk;
}

bool OdDbPolyline::isClosed() const { assertReadEnabled(); return m_closed; }
void OdDbPolyline::setClosed(bool c) { assertWriteEnabled(); m_closed = c; }
double OdDbPolyline::elevation() const { assertReadEnabled(); return m_elevation; }
void OdDbPolyline::setElevation(double e) { assertWriteEnabled(); m_elevation = e; }
OdGeVector3d OdDbPolyline::normal() const { assertReadEnabled(); return m_normal; }
void OdDbPolyline::setNormal(const OdGeVector3d& n) { assertWriteEnabled(); m_normal = n.normal(); }
double OdDbPolyline::thickness() const { assertReadEnabled(); return m_thickness; }
void OdDbPolyline::setThickness(double t) { assertWriteEnabled(); m_thickness = t; }
double OdDbPolyline::getConstantWidth() const { assertReadEnabled(); return m_constantWidth; }
// Overwrites the widths of every vertex, so any set one by one are lost.
void OdDbPolyline::setConstantWidth(double w) {
    assertWriteEnabled();
    m_constantWidth = w;
    for (auto& v : m_verts) v.startWidth = v.endWidth = w;
}

OdGePoint3d OdDbPolyline::toWorld(const OdGePoint2d& p) const {
    // With the normal along Z the plane axes are the world axes, so the point needs only its
    // elevation.
    if (m_normal.isEqualTo(OdGeVector3d::kZAxis)) return OdGePoint3d(p.x, p.y, m_elevation);
    OdGeVector3d x, y;
    planeAxes(m_normal, x, y);
    return OdGePoint3d::kOrigin + x * p.x + y * p.y + m_normal * m_elevation;
}

// A bulge is positive for a counter-clockwise arc about the polyline's own normal, but pieces are
// measured about +Z. With the normal pointing down the turn looks reversed, so the sign changes.
double OdDbPolyline::worldBulge(unsigned int i) const {
    return m_normal.z < 0 ? -m_verts[i].bulge : m_verts[i].bulge;
}

void OdDbPolyline::getPieces(OdArray<Piece>& ps) const {
    unsigned n = m_verts.size();
    for (unsigned i = 0; i < numSegs(); ++i) {
        const Vertex& a = m_verts[i];
        const Vertex& b = m_verts[(i + 1) % n];
        ps.append(bulgePiece(toWorld(a.pt), toWorld(b.pt), worldBulge(i)));
    }
    // A single vertex has no segment, yet gives one piece of zero length so that it can still be
    // evaluated. An empty polyline gives none.
    if (n == 1) {
        Piece p;
        p.start = p.end = toWorld(m_verts[0].pt);
        ps.append(p);
    }
}

OdResult OdDbPolyline::getStartParam(double& p) const { assertReadEnabled(); p = 0; return eOk; }
OdResult OdDbPolyline::getEndParam(double& p) const {
    assertReadEnabled();
    if (m_verts.isEmpty()) return eDegenerateGeometry;
    // The end parameter is the number of segments: 0 for a single vertex, 3 for an open polyline
    // of 4.
    p = numSegs();
    return eOk;
}
OdResult OdDbPolyline::getStartPoint(OdGePoint3d& p) const {
    assertReadEnabled();
    if (m_verts.isEmpty()) return eDegenerateGeometry;
    p = toWorld(m_verts[0].pt);
    return eOk;
}
OdResult OdDbPolyline::getEndPoint(OdGePoint3d& p) const {
    assertReadEnabled();
    if (m_verts.isEmpty()) return eDegenerateGeometry;
    p = toWorld(m_closed ? m_verts[0].pt : m_verts.last().pt);
    return eOk;
}

static OdGePoint3d pointOnPiece(const OdDbEntity::Piece& p, double f) {
    if (!p.isArc) return p.start + (p.end - p.start) * f;
    // Along the drawing direction, which for a clockwise arc runs from endAngle down.
    OdGeVector3d v0 = p.start - p.center;
    double a0 = std::atan2(v0.y, v0.x);
    double sw = sweep(p.startAngle, p.endAngle);
    // A piece stores its angles counter-clockwise, so the direction is found by checking whether
    // its start point lies at startAngle. Rounding can make a zero difference come out as almost a
    // full turn, hence the second test.
    bool ccw = std::fabs(normAngle(a0 - p.startAngle)) < 1e-9 || std::fabs(normAngle(a0 - p.startAngle) - Oda2PI) < 1e-9;
    double a = ccw ? a0 + f * sw : a0 - f * sw;
    return p.center + OdGeVector3d(std::cos(a), std::sin(a), 0) * p.radius;
}

static double pieceLength(const OdDbEntity::Piece& p) {
    return p.isArc ? p.radius * sweep(p.startAngle, p.endAngle) : p.start.distanceTo(p.end);
}

OdResult OdDbPolyline::getPointAtParam(double t, OdGePoint3d& pt) const {
    assertReadEnabled();
    OdArray<Piece> ps;
    getPieces(ps);
    if (ps.isEmpty() || t < -1e-9 || t > numSegs() + 1e-9) return eInvalidInput;
    unsigned i = static_cast<unsigned>(std::floor(t));
    // The end parameter has no piece of its own. With 2 segments, t = 2 gives i = 2, which becomes
    // 1, and the fraction 2 - 1 = 1 is the end of the last piece.
    if (i >= ps.size()) i = ps.size() - 1;
    pt = pointOnPiece(ps[i], std::min(1.0, std::max(0.0, t - i)));
    return eOk;
}

OdResult OdDbPolyline::getParamAtPoint(const OdGePoint3d& q, double& t) const {
    assertReadEnabled();
    OdArray<Piece> ps;
    getPieces(ps);
    // The tolerance grows with the distance from the origin, as rounding does: 1e-7 up to length
    // 1, and 1e-4 at length 1000.
    double tol = 1e-7 * std::max(1.0, q.asVector().length());
    for (unsigned i = 0; i < ps.size(); ++i) {
        OdGePoint3d c = closestPoint(ps[i], q, false);
        // The first piece within tolerance wins, so a vertex shared by two segments is usually
        // found as the end of the earlier one.
        if (c.distanceTo(q) > tol) continue;
        double len = pieceLength(ps[i]);
        double along;
        if (!ps[i].isArc) {
            along = ps[i].start.distanceTo(c);
        } else {
            OdGeVector3d v0 = ps[i].start - ps[i].center, v1 = c - ps[i].center;
            double d = normAngle(std::atan2(v1.y, v1.x) - std::atan2(v0.y, v0.x));
            bool ccw = worldBulge(i) > 0;
            // The angle is measured counter-clockwise from the start; for a clockwise arc it is
            // reversed to give the part really travelled.
            if (!ccw) d = normAngle(-d);
            along = d * ps[i].radius;
        }
        // A piece of zero length gives the parameter of its start and avoids a division by zero.
        t = i + (len > 0 ? std::min(1.0, along / len) : 0.0);
        return eOk;
    }
    return eInvalidInput;
}

OdResult OdDbPolyline::getDistAtParam(double t, double& d) const {
    assertReadEnabled();
    OdArray<Piece> ps;
    getPieces(ps);
    if (t < -1e-9 || t > numSegs() + 1e-9) return eInvalidInput;
    d = 0;
    // Whole pieces before t count in full and the one holding t by its fraction: t = 2.5 adds
    // pieces 0 and 1 and half of piece 2.
    for (unsigned i = 0; i < ps.size() && i < t; ++i) d += pieceLength(ps[i]) * std::min(1.0, t - i);
    return eOk;
}

OdResult OdDbPolyline::getArea(double& area) const {
    assertReadEnabled();
    // Shoelace over the vertices plus the circular segments of the bulges.
    unsigned n = m_verts.size();
    // The sum keeps its sign until the end, positive for a counter-clockwise outline. The index
    // wraps, so the chord from the last vertex to the first is included for an open polyline too.
    double a = 0;
    for (unsigned i = 0; i < n; ++i) {
        const OdGePoint2d& p = m_verts[i].pt;
        const OdGePoint2d& q = m_verts[(i + 1) % n].pt;
        a += p.x * q.y - q.x * p.y;
    }
    a *= 0.5;
    for (unsigned i = 0; i < n; ++i) {
        double b = m_verts[i].bulge;
        if (std::fabs(b) < 1e-12) continue;
        double c = m_verts[i].pt.distanceTo(m_verts[(i + 1) % n].pt);
        // A bulge is the tangent of a quarter of the arc's angle. For bulge 1 and chord 2 the
        // angle is pi, the radius 2 * 2 / 4 = 1 and the segment pi / 2, half a disc.
        double sw = 4 * std::atan(std::fabs(b));
        double r = c * (1 + b * b) / (4 * std::fabs(b));
        double seg = 0.5 * r * r * (sw - std::sin(sw));
        // An arc that turns the same way as the outline bulges outwards and adds to the area; one
        // that turns the other way cuts into it. The signs agree for clockwise outlines as well,
        // since the total is negative there.
        a += b > 0 ? seg : -seg;
    }
    area = std::fabs(a);
    return eOk;
}

OdResult OdDbPolyline::getGeomExtents(OdGeExtents3d& e) const {
    if (m_verts.isEmpty()) return eInvalidExtents;
    return OdDbEntity::getGeomExtents(e);
}

OdResult OdDbPolyline::transformBy(const OdGeMatrix3d& m) {
    // Bulges can describe only circular arcs, so a transform that would distort them is refused
    // before anything is changed. Straight segments have no such limit.
    if (!isOnlyLines() && !keepsCircles(m, m_normal)) return eNotApplicable;
    assertWriteEnabled();
    OdGeVector3d x, y;
    planeAxes(m_normal, x, y);
    OdGeVector3d tx = m * x, ty = m * y;
    OdGeVector3d nn = tx.crossProduct(ty);
    // The plane has collapsed to a line or a point and has no normal left.
    if (nn.isZeroLength()) return eNotApplicable;
    nn.normalize();
    OdGeVector3d tn = m * m_normal;
    // The normal is turned back when the matrix mirrors, or when it would point largely against
    // the old one. Mirroring x in the XY plane makes nn = -Z while the moved normal stays +Z, so
    // +Z is kept and the bulges change sign instead.
    bool flip = nn.dotProduct(tn) < 0 || (nn.dotProduct(m_normal) < 0 && std::fabs(nn.dotProduct(m_normal)) > 0.5);
    OdGeVector3d newNormal = flip ? -nn : nn;
    OdArray<OdGePoint3d> world;
    // World points must be taken before m_normal changes, because toWorld uses the old normal and
    // elevation.
    for (const auto& v : m_verts) world.append(m * toWorld(v.pt));
    OdGeVector3d nx, ny;
    planeAxes(newNormal, nx, ny);
    m_normal = newNormal;
    double wscale = tx.length();
    for (unsigned i = 0; i < m_verts.size(); ++i) {
        OdGeVector3d w = world[i].asVector();
        m_verts[i].pt.set(w.dotProduct(nx), w.dotProduct(ny));
        if (flip) m_verts[i].bulge = -m_verts[i].bulge;
        m_verts[i].startWidth *= wscale;
        m_verts[i].endWidth *= wscale;
    }
    // All vertices share one plane, so the first gives the elevation for all.
    if (!m_verts.isEmpty()) m_elevation = world[0].asVector().dotProduct(newNormal);
    m_constantWidth *= wscale;
    return eOk;
}

bool OdDbPolyline::worldDraw(OdGiWorldDraw* wd) const {
    OdArray<Piece> ps;
    getPieces(ps);
    OdArray<OdGePoint3d> run;
    auto flush = [&]() {
        // Consecutive lines are gathered into one polyline call; an arc or the end of the loop
        // sends out what has been gathered.
        if (run.size() >= 2) wd->geometry().polyline(static_cast<std::int32_t>(run.size()), run.asArrayPtr());
        run.clear();
    };
    for (unsigned i = 0; i < ps.size(); ++i) {
        const Piece& p = ps[i];
        if (!p.isArc) {
            if (run.isEmpty()) run.append(p.start);
            run.append(p.end);
            continue;
        }
        flush();
        // Pieces run counter-clockwise about +Z from startAngle.
        double sw = sweep(p.startAngle, p.endAngle);
        bool ccw = worldBulge(i) > 0;
        // The arc is drawn counter-clockwise, so a clockwise one is started from its end point.
        wd->geometry().circularArc(p.center, p.radius, OdGeVector3d::kZAxis, ccw ? p.start - p.center : p.end - p.center,
                                   sw);
    }
    flush();
    return true;
}

OdResult OdDbPolyline::explode(OdRxObjectPtrArray& out) const {
    assertReadEnabled();
    OdArray<Piece> ps;
    getPieces(ps);
    for (const auto& p : ps) {
        OdDbEntityPtr e;
        if (p.isArc)
            e = OdDbEntityPtr(new OdDbArc(p.center, p.radius, p.startAngle, p.endAngle));
        else
            e = OdDbEntityPtr(new OdDbLine(p.start, p.end));
        e->setPropertiesFrom(this);
        out.append(OdRxObjectPtr(e.get()));
    }
    return eOk;
}

OdResult OdDbPolyline::getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pick, const OdGePoint3d& last,
                                      const OdGeMatrix3d&, OdGePoint3dArray& pts, OdDbIntArray&) const {
    assertReadEnabled();
    OdArray<Piece> ps;
    getPieces(ps);
    switch (mode) {
    case OdDb::kOsModeEnd:
        // Taken from the vertices rather than the pieces, so a point shared by two segments is
        // given once.
        for (const auto& v : m_verts) pts.append(toWorld(v.pt));
        return eOk;
    case OdDb::kOsModeMid:
        for (const auto& p : ps) pts.append(pointOnPiece(p, 0.5));
        return eOk;
    case OdDb::kOsModeCen:
        for (const auto& p : ps)
            if (p.isArc) pts.append(p.center);
        return eOk;
    case OdDb::kOsModeQuad:
        for (const auto& p : ps) quadrantPoints(p, pts);
        return eOk;
    case OdDb::kOsModePerp:
        for (const auto& p : ps) perpendicularFeet(p, last, pts);
        return eOk;
    case OdDb::kOsModeNear: {
        OdGePoint3d q;
        if (getClosestPointTo(pick, q) == eOk) pts.append(q);
        return eOk;
    }
    default: return eOk;
    }
}

OdResult OdDbPolyline::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    // Grip i is vertex i; moveGripPointsAt relies on this order.
    for (const auto& v : m_verts) g.append(toWorld(v.pt));
    return eOk;
}

OdResult OdDbPolyline::moveGripPointsAt(const OdDbIntArray& idx, const OdGeVector3d& off) {
    assertWriteEnabled();
    OdGeVector3d x, y;
    planeAxes(m_normal, x, y);
    // Only the part of the offset that lies in the plane is used, so a grip cannot change the
    // elevation: on a flat polyline (1, 2, 5) moves the vertex by (1, 2). Indices outside the list
    // are skipped.
    for (int i : idx)
        if (i >= 0 && static_cast<unsigned>(i) < m_verts.size()) {
            m_verts[i].pt.x += off.dotProduct(m_normal.isEqualTo(OdGeVector3d::kZAxis) ? OdGeVector3d::kXAxis : x);
            m_verts[i].pt.y += off.dotProduct(m_normal.isEqualTo(OdGeVector3d::kZAxis) ? OdGeVector3d::kYAxis : y);
        }
    return eOk;
}

OdResult OdDbPolyline::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    f->wrBool(m_closed);
    f->wrDouble(m_elevation);
    f->wrDouble(m_thickness);
    f->wrDouble(m_constantWidth);
    f->wrVector3d(m_normal);
    f->wrInt32(static_cast<OdInt32>(m_verts.size()));
    for (const auto& v : m_verts) {
        f->wrPoint2d(v.pt);
        f->wrDouble(v.bulge);
        f->wrDouble(v.startWidth);
        f->wrDouble(v.endWidth);
    }
    return f->filerStatus();
}

OdResult OdDbPolyline::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    m_closed = f->rdBool();
    m_elevation = f->rdDouble();
    m_thickness = f->rdDouble();
    m_constantWidth = f->rdDouble();
    m_normal = f->rdVector3d();
    // A zero normal defines no plane, so it is replaced by +Z before toWorld can use it.
    if (m_normal.isZeroLength()) m_normal = OdGeVector3d::kZAxis;
    OdInt32 n = f->rdInt32();
    m_verts.clear();
    // The loop ends at the first filer error, so a wrong count cannot keep it running past the
    // data, and a vertex read only in part is not added.
    for (OdInt32 i = 0; i < n && f->filerStatus() == eOk; ++i) {
        Vertex v;
        v.pt = f->rdPoint2d();
        v.bulge = f->rdDouble();
        v.startWidth = f->rdDouble();
        v.endWidth = f->rdDouble();
        if (f->filerStatus() == eOk) m_verts.append(v);
    }
    return f->filerStatus();
}
