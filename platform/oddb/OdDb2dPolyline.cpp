/*
 * Stores a planar polyline as its own vertex list plus a normal, an elevation and default widths,
 * and moves it to and from database filers and DXF. Curve queries, drawing, snapping and exploding
 * build a temporary OdDbPolyline without the spline control points and forward the call to it,
 * while grips and vertexPosition work on the vertex list directly. In DXF the header record has to
 * be read before its vertices, because each vertex starts from the header's default widths. The
 * registration object at the end ties the DXF readers and writers to the POLYLINE record name.
 */
#include "oddb/OdDb2dPolyline.h"

#include <cmath>

#include "oddb/OdDb3dPolyline.h"
#include "oddb/OdDbPolyFaceMesh.h"
#include "oddb/OdDbPolygonMesh.h"
#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/OdDbGeomUtil.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/dxf/DxfStructure.h"

ODDB_DEFINE_MEMBERS(OdDb2dPolyline, OdDbCurve, L"POLYLINE")

OdDb2dPolyline::Poly2dType OdDb2dPolyline::polyType() const { assertReadEnabled(); return m_type; }
void OdDb2dPolyline::setPolyType(Poly2dType t) { assertWriteEnabled(); m_type = t; }
bool OdDb2dPolyline::isClosed() const { assertReadEnabled(); return m_closed; }
void OdDb2dPolyline::setClosed(bool c) { assertWriteEnabled(); m_closed = c; }
bool OdDb2dPolyline::isLinetypeGenerationOn() const { assertReadEnabled(); return m_plinegen; }
void OdDb2dPolyline::setLinetypeGeneration(bool on) { assertWriteEnabled(); m_plinegen = on; }
double OdDb2dPolyline::elevation() const { assertReadEnabled(); return m_elevation; }
void OdDb2dPolyline::setElevation(double e) { assertWriteEnabled(); m_elevation = e; }
OdGeVector3d OdDb2dPolyline::normal() const { assertReadEnabled(); return m_normal; }
// Stores a unit vector, which vertexPosition relies on when it multiplies the normal by the
// elevation: (0, 0, 5) is kept as (0, 0, 1). A zero vector has no direction, so it becomes the Z
// axis.
void OdDb2dPolyline::setNormal(const OdGeVector3d& n) {
    assertWriteEnabled();
    m_normal = n.isZeroLength() ? OdGeVector3d::kZAxis : n.normal();
}
double OdDb2dPolyline::thickness() const { assertReadEnabled(); return m_thickness; }
void OdDb2dPolyline::setThickness(double t) { assertWriteEnabled(); m_thickness = t; }
double OdDb2dPolyline::defaultStartWidth() const { assertReadEnabled(); return m_startWidth; }
double OdDb2dPolyline::defaultEndWidth() const { assertReadEnabled(); return m_endWidth; }
// Widths already held by vertices stay as they are. The DXF vertex reader copies these defaults
// into each vertex it starts, and the writer compares against them.
void OdDb2dPolyline::setDefaultWidths(double s, double e) {
    assertWriteEnabled();
    m_startWidth = s;
    m_endWidth = e;
}

unsigned int OdDb2dPolyline::numVerts() const { assertReadEnabled(); return m_verts.size(); }
const OdDb2dPolyline::Vertex& OdDb2dPolyline::vertexAt(unsigned int i) const {
    assertReadEnabled();
    return m_verts.at(i);
}
void OdDb2dPolyline::setVertexAt(unsigned int i, const Vertex& v) {
    assertWriteEnabled();
    m_verts.at(i) = v;
}
void OdDb2dPolyline::appendVertex(const Vertex& v) {
    assertWriteEnabled();
    m_verts.append(v);
}
// An index past the end is ignored and not reported.
void OdDb2dPolyline::removeVertexAt(unsigned int i) {
    assertWriteEnabled();
    if (i < m_verts.size()) m_verts.removeAt(i);
}

// Copies geometry only: tangents, vertex flags, linetype generation and entity properties such as
// the layer do not reach the result. With everyVertex true the indices match m_verts, which
// transformBy needs; with false the control points are left out.
OdDbPolylinePtr OdDb2dPolyline::build(bool everyVertex) const {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->setNormal(m_normal);
    p->setElevation(m_elevation);
    p->setThickness(m_thickness);
    p->setClosed(m_closed);
    // k counts the vertices added, not those visited. If vertex 1 of four is a control point,
    // vertices 0, 2 and 3 become 0, 1 and 2.
    unsigned k = 0;
    for (const Vertex& v : m_verts)
        if (everyVertex || !(v.flags & kControlPoint))
            p->addVertexAt(k++, v.position, v.bulge, v.startWidth, v.endWidth);
    return p;
}

OdDbPolylinePtr OdDb2dPolyline::asPolyline() const {
    assertReadEnabled();
    return build(false);
}

// i counts control points too, unlike a grip index. The plane coordinates are laid along the axes
// derived from the normal, then lifted by the elevation: with axes X and Y, normal Z and elevation
// 5, the position (2, 3) becomes (2, 3, 5).
OdGePoint3d OdDb2dPolyline::vertexPosition(unsigned int i) const {
    assertReadEnabled();
    const OdGePoint2d& p = m_verts.at(i).position;
    OdGeVector3d x, y;
    oddbgeom::planeAxes(m_normal, x, y);
    return OdGePoint3d::kOrigin + x * p.x + y * p.y + m_normal * m_elevation;
}

// This and the forwards below build a new temporary polyline on each call, so a caller making many
// queries does better to hold one asPolyline() result. Parameters belong to that polyline, where
// control points do not exist.
OdResult OdDb2dPolyline::getStartParam(double& t) const { return asPolyline()->getStartParam(t); }
OdResult OdDb2dPolyline::getEndParam(double& t) const { return asPolyline()->getEndParam(t); }
OdResult OdDb2dPolyline::getStartPoint(OdGePoint3d& p) const { return asPolyline()->getStartPoint(p); }
OdResult OdDb2dPolyline::getEndPoint(OdGePoint3d& p) const { return asPolyline()->getEndPoint(p); }
OdResult OdDb2dPolyline::getPointAtParam(double t, OdGePoint3d& p) const { return asPolyline()->getPointAtParam(t, p); }
OdResult OdDb2dPolyline::getParamAtPoint(const OdGePoint3d& p, double& t) const {
    return asPolyline()->getParamAtPoint(p, t);
}
OdResult OdDb2dPolyline::getDistAtParam(double t, double& d) const { return asPolyline()->getDistAtParam(t, d); }
OdResult OdDb2dPolyline::getArea(double& a) const { return asPolyline()->getArea(a); }
OdResult OdDb2dPolyline::getGeomExtents(OdGeExtents3d& e) const { return asPolyline()->getGeomExtents(e); }
bool OdDb2dPolyline::worldDraw(OdGiWorldDraw* wd) const { return asPolyline()->worldDraw(wd); }
void OdDb2dPolyline::getPieces(OdArray<Piece>& pieces) const { asPolyline()->getPieces(pieces); }

OdResult OdDb2dPolyline::explode(OdRxObjectPtrArray& out) const {
    OdDbPolylinePtr p = asPolyline();
    // build() sets geometry only, so the entity properties must be put on the temporary before it
    // is exploded.
    p->setPropertiesFrom(this);
    return p->explode(out);
}

OdResult OdDb2dPolyline::getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pick,
                                        const OdGePoint3d& last, const OdGeMatrix3d& view, OdGePoint3dArray& points,
                                        OdDbIntArray& geomIds) const {
    return asPolyline()->getOsnapPoints(mode, marker, pick, last, view, points, geomIds);
}

// Gives one grip per drawn vertex, so grip numbers skip control points. moveGripPointsAt counts
// the same way, and the two must use the same test.
OdResult OdDb2dPolyline::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    for (unsigned i = 0; i < m_verts.size(); ++i)
        if (!(m_verts[i].flags & kControlPoint)) g.append(vertexPosition(i));
    return eOk;
}

OdResult OdDb2dPolyline::moveGripPointsAt(const OdDbIntArray& idx, const OdGeVector3d& off) {
    assertWriteEnabled();
    OdGeVector3d x, y;
    oddbgeom::planeAxes(m_normal, x, y);
    for (int i : idx) {
        int k = -1;   // the grip's vertex: the i-th drawn one
        // i is a copy of the grip number and, thanks to the short-circuit, is decremented only at
        // drawn vertices. For drawn, control, drawn and grip 1: j = 0 lowers i to 0, j = 1 is
        // skipped, and j = 2 matches, so k = 2.
        for (unsigned j = 0; j < m_verts.size() && k < 0; ++j)
            if (!(m_verts[j].flags & kControlPoint) && i-- == 0) k = static_cast<int>(j);
        // A negative grip number, or one beyond the drawn vertices, matches nothing and is
        // skipped.
        if (k < 0) continue;
        // Only the part of the offset lying in the plane is applied. With axes X and Y, an offset
        // of (1, 2, 3) adds 1 and 2 and leaves the elevation alone.
        m_verts[k].position.x += off.dotProduct(x);
        m_verts[k].position.y += off.dotProduct(y);
    }
    return eOk;
}

// Control points go through the temporary polyline as well, so its vertices map back index for
// index. Write access is asserted only after that transform succeeds, so a failure leaves this
// object unchanged.
OdResult OdDb2dPolyline::transformBy(const OdGeMatrix3d& m) {
    assertReadEnabled();
    // The frame moves with the figure: transform every vertex as a
    // lightweight polyline does, then take the result back.
    OdDbPolylinePtr p = build(true);
    const OdResult r = p->transformBy(m);
    if (r != eOk) return r;
    assertWriteEnabled();
    // Saved before m_normal is overwritten, because the tangents and the width scale below are
    // still measured in the old plane.
    const OdGeVector3d oldNormal = m_normal;
    m_normal = p->normal();
    m_elevation = p->elevation();
    // Copying back by index is valid only while both lists have the same length.
    if (p->numVerts() == m_verts.size()) {
        for (unsigned i = 0; i < m_verts.size(); ++i) {
            Vertex& v = m_verts[i];
            p->getPointAt(i, v.position);
            v.bulge = p->getBulgeAt(i);
            p->getWidthsAt(i, v.startWidth, v.endWidth);
            // A tangent is an angle within the plane, so it is turned into a direction in the old
            // plane, transformed, and measured again in the new one.
            if (v.flags & kTangent)
                v.tangent = oddbgeom::angleInPlane(m * oddbgeom::dirInPlane(v.tangent, oldNormal), m_normal);
        }
    }
    OdGeVector3d x, y;
    oddbgeom::planeAxes(oldNormal, x, y);
    // The temporary polyline received only vertex widths, so the defaults are scaled here, by the
    // stretch of the old plane's x axis. A uniform scale of 2 turns a default width of 0.5 into 1.
    const double scale = (m * x).length();
    m_startWidth *= scale;
    m_endWidth *= scale;
    return eOk;
}

// dwgInFields reads these fields back by position, so any change of order or type has to be made
// in both.
OdResult OdDb2dPolyline::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    const bool handles = f->filerType() == OdDbDwgFiler::kUndoFiler;
    f->wrInt8(static_cast<OdInt8>(m_type));
    f->wrBool(m_closed);
    f->wrBool(m_plinegen);
    f->wrDouble(m_elevation);
    f->wrDouble(m_thickness);
    f->wrDouble(m_startWidth);
    f->wrDouble(m_endWidth);
    f->wrVector3d(m_normal);
    // Handles go out only to the undo filer, which restores this same object; other filers get 0.
    // The field is written either way, so the layout does not depend on the filer.
    f->wrInt64(static_cast<OdInt64>(handles ? m_seqendHandle : 0));
    // The count precedes the vertices because the reader uses it to know how many to expect.
    f->wrInt32(static_cast<OdInt32>(m_verts.size()));
    for (const Vertex& v : m_verts) {
        f->wrPoint2d(v.position);
        f->wrDouble(v.bulge);
        f->wrDouble(v.startWidth);
        f->wrDouble(v.endWidth);
        f->wrDouble(v.tangent);
        f->wrInt32(v.flags);
        f->wrBool(v.ownWidths);
        f->wrInt64(static_cast<OdInt64>(handles ? v.fileHandle : 0));
        oddbkept::fileOut(f, v.own);
    }
    oddbkept::fileOut(f, m_seqend);
    oddbkept::fileOut(f, m_headTags);
    return f->filerStatus();
}

OdResult OdDb2dPolyline::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    const int type = f->rdInt8();
    // A type outside the enum range falls back to a simple polyline, so the cast cannot yield an
    // unlisted value.
    m_type = type >= k2dSimplePoly && type <= k2dCubicSplinePoly ? static_cast<Poly2dType>(type) : k2dSimplePoly;
    m_closed = f->rdBool();
    m_plinegen = f->rdBool();
    m_elevation = f->rdDouble();
    m_thickness = f->rdDouble();
    m_startWidth = f->rdDouble();
    m_endWidth = f->rdDouble();
    m_normal = f->rdVector3d();
    // The same zero-vector fallback as in setNormal, needed here because the field is assigned
    // directly.
    if (m_normal.isZeroLength()) m_normal = OdGeVector3d::kZAxis;
    m_seqendHandle = static_cast<OdUInt64>(f->rdInt64());
    const OdInt32 n = f->rdInt32();
    m_verts.clear();
    // The status test ends the loop as soon as reading fails, whatever the count says. A zero or
    // negative count gives no vertices.
    for (OdInt32 i = 0; i < n && f->filerStatus() == eOk; ++i) {
        Vertex v;
        v.position = f->rdPoint2d();
        v.bulge = f->rdDouble();
        v.startWidth = f->rdDouble();
        v.endWidth = f->rdDouble();
        v.tangent = f->rdDouble();
        v.flags = f->rdInt32();
        v.ownWidths = f->rdBool();
        v.fileHandle = static_cast<OdUInt64>(f->rdInt64());
        oddbkept::fileIn(f, v.own);
        // Tested again so that a vertex cut off midway is not added.
        if (f->filerStatus() == eOk) m_verts.append(v);
    }
    oddbkept::fileIn(f, m_seqend);
    oddbkept::fileIn(f, m_headTags);
    return f->filerStatus();
}

// POLYLINE stands for the 2D polyline and the 3D kinds; each reads itself.
OdDbEntityPtr OdDb2dPolyline::kindFor(const dxf::Record& r) {
    // Without a 70 tag the flags count as 0, which gives the 2D polyline. The mesh bits are tested
    // before the 3D bit: 9 (8 + 1) gives a 3D polyline, but 24 (16 + 8) gives a polygon mesh.
    const dxf::Tag* f = r.find(70);
    const int flags = f ? static_cast<int>(f->toInt()) : 0;
    if ((flags & 16) && (flags & 64)) return OdDbEntityPtr();  // both kinds of mesh: kept as read
    if (flags & 16) return OdDbPolygonMesh::createObject();
    if (flags & 64) return OdDbPolyFaceMesh::createObject();
    if (flags & 8) return OdDb3dPolyline::createObject();
    return OdDb2dPolyline::createObject();
}

// ---- DXF: POLYLINE, its VERTEX records and SEQEND
namespace {


// Polyline flags (70) and curve types (75).
enum { kClosed = 1, kCurveFit = 2, kSplineFit = 4, k3d = 8, kMesh = 16, kPolyface = 64, kPlinegen = 128 };

// Flags, curve type and widths are gathered in locals and applied after the loop, because the
// polyline type depends on both 70 and 75 and the tags may come in either order.
void read2d(OdDbEntity* e, const dxf::Record& r, dxf::ReadCtx& c) {
    OdDb2dPolyline* p = static_cast<OdDb2dPolyline*>(e);
    int flags = 0, curve = 0;
    double sw = 0, ew = 0;
    OdDbKeptTags kept;
    for (size_t i = 0; i < r.tags.size(); ++i) {
        const dxf::Tag& t = r.tags[i];
        switch (t.code) {
        // Only z of the header point is used, as the elevation; x and y are ignored.
        case 10: p->setElevation(dxf::readPoint(r, i).z); break;
        case 30: p->setElevation(t.toDouble()); break;  // the elevation alone
        case 39: p->setThickness(t.toDouble()); break;
        case 40: sw = t.toDouble(); break;
        case 41: ew = t.toDouble(); break;
        case 70: flags = static_cast<int>(t.toInt()); break;
        case 75: curve = static_cast<int>(t.toInt()); break;
        // Dropped on purpose instead of reaching the default branch, since write2d always writes
        // its own 66.
        case 66: break;
        case 210: p->setNormal(dxf::readVector(r, i)); break;
        // When the helper returns false, moving i to the end stops the scan of this record.
        default: if (!dxf::readCommonOrKeep(e, r, i, c, kept)) i = r.tags.size(); break;
        }
    }
    p->setHeadTags(std::move(kept));
    p->setClosed(flags & kClosed);
    p->setLinetypeGeneration(flags & kPlinegen);
    p->setDefaultWidths(sw, ew);
    OdDb2dPolyline::Poly2dType type = OdDb2dPolyline::k2dSimplePoly;
    // The spline bit wins over the curve-fit bit, and any curve type other than 5 counts as cubic.
    // Flags 6 (4 + 2) with curve 5 give a quadratic spline; flags 4 with no 75 tag give a cubic
    // one.
    if (flags & kSplineFit) type = curve == 5 ? OdDb2dPolyline::k2dQuadSplinePoly : OdDb2dPolyline::k2dCubicSplinePoly;
    else if (flags & kCurveFit) type = OdDb2dPolyline::k2dFitCurvePoly;
    p->setPolyType(type);
}

// Tells keepSubRecord which codes the vertex reader handles itself; 20 and 30 are the y and z that
// go with 10. A code added to the switch in read2dVertices belongs here too.
bool modelled2dVertexCode(int code) {
    switch (code) {
    case 10: case 20: case 30: case 40: case 41: case 42: case 50: case 70: return true;
    default: return false;
    }
}

// Consumes the run of VERTEX records starting at from, plus a SEQEND directly after it, and
// returns the index of the first record not consumed.
size_t read2dVertices(OdDbEntity* e, const std::vector<dxf::Record>& recs, size_t from, size_t to, dxf::ReadCtx& c) {
    OdDb2dPolyline* p = static_cast<OdDb2dPolyline*>(e);
    size_t k = from;
    for (; k < to && recs[k].type == "VERTEX"; ++k) {
        const dxf::Record& r = recs[k];
        OdDb2dPolyline::Vertex v;
        // A vertex without 40 or 41 takes the header's width. With defaults of 0.5 and only 41 = 1
        // in the record, the segment runs from 0.5 to 1.
        v.startWidth = p->defaultStartWidth();
        v.endWidth = p->defaultEndWidth();
        v.fileHandle = dxf::keptHandle(r, c);
        v.own = dxf::keepSubRecord(r, c, modelled2dVertexCode);
        for (size_t i = 0; i < r.tags.size(); ++i) {
            const dxf::Tag& t = r.tags[i];
            switch (t.code) {
            case 10: {
                const OdGePoint3d q = dxf::readPoint(r, i);
                v.position.set(q.x, q.y);
                break;
            }
            // ownWidths records that the file stated a width, so the writer repeats it even when
            // it equals the default.
            case 40: v.startWidth = t.toDouble(); v.ownWidths = true; break;
            case 41: v.endWidth = t.toDouble(); v.ownWidths = true; break;
            case 42: v.bulge = t.toDouble(); break;
            // Tangents are held in radians and written back in degrees.
            case 50: v.tangent = dxf::radiansFromDegrees(t.toDouble()); break;
            case 70: v.flags = static_cast<int>(t.toInt()); break;
            default: break;
            }
        }
        // A vertex with an infinite or NaN coordinate is left out, and reading goes on with the
        // next record.
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y)) continue;
        p->appendVertex(v);
    }
    // SEQEND is optional here. When present, its handle and tags are stored so that
    // write2dVertices can write them out again.
    if (k < to && recs[k].type == "SEQEND") {
        p->setSeqendFileHandle(dxf::keptHandle(recs[k], c));
        // The predicate rejects every code, as nothing in SEQEND is modelled.
        p->setSeqendTags(dxf::keepSubRecord(recs[k], c, [](int) { return false; }));
        ++k;
    }
    return k;
}

void write2d(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDb2dPolyline* p = static_cast<const OdDb2dPolyline*>(e);
    dxf::TagWriter& w = c.w;
    w.raw(100, "AcDb2dPolyline");
    w.integer(66, 1);
    // The header point carries only the elevation, in z, which is where read2d looks for it.
    w.point(10, 0, 0, p->elevation());
    dxf::writeThickness(w, p->thickness());
    int flags = (p->isClosed() ? kClosed : 0) | (p->isLinetypeGenerationOn() ? kPlinegen : 0);
    switch (p->polyType()) {
    case OdDb2dPolyline::k2dFitCurvePoly: flags |= kCurveFit; break;
    case OdDb2dPolyline::k2dQuadSplinePoly: case OdDb2dPolyline::k2dCubicSplinePoly: flags |= kSplineFit; break;
    case OdDb2dPolyline::k2dSimplePoly: break;
    }
    w.integer(70, flags);
    // A zero width can be omitted because read2d starts both widths at 0.
    if (p->defaultStartWidth() != 0) w.real(40, p->defaultStartWidth());
    if (p->defaultEndWidth() != 0) w.real(41, p->defaultEndWidth());
    // Both spline types share one flag bit, so 75 is what tells them apart on reading.
    if (p->polyType() == OdDb2dPolyline::k2dQuadSplinePoly) w.integer(75, 5);
    if (p->polyType() == OdDb2dPolyline::k2dCubicSplinePoly) w.integer(75, 6);
    dxf::writeNormal(w, p->normal());
    dxf::writeKeptTags(w, p->headTags());
}

void write2dVertices(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDb2dPolyline* p = static_cast<const OdDb2dPolyline*>(e);
    dxf::TagWriter& w = c.w;
    const uint64_t owner = static_cast<OdUInt64>(p->handle());
    const std::wstring layer = p->layer().str();
    for (unsigned i = 0; i < p->numVerts(); ++i) {
        const OdDb2dPolyline::Vertex& v = p->vertexAt(i);
        dxf::writeFollowingHead(c, "VERTEX", v.fileHandle, owner, layer, v.own);
        w.raw(100, "AcDbVertex");
        w.raw(100, "AcDb2dVertex");
        w.point(10, v.position.x, v.position.y, 0);
        // The widths are written as a pair even if only one differs: with zero defaults, a vertex
        // going from 0 to 0.5 writes 40 = 0 and 41 = 0.5. When both are omitted, the reader fills
        // them from the header.
        if (v.ownWidths || v.startWidth != p->defaultStartWidth() || v.endWidth != p->defaultEndWidth()) {
            w.real(40, v.startWidth);
            w.real(41, v.endWidth);
        }
        if (v.bulge != 0) w.real(42, v.bulge);
        w.integer(70, v.flags);
        // The angle means something only with the tangent flag set, the same condition transformBy
        // uses.
        if (v.flags & OdDb2dPolyline::kTangent) w.real(50, dxf::degreesFromRadians(v.tangent));
        dxf::writeKeptTags(w, v.own.rest);
    }
    // SEQEND is written even when none was read, since it closes the vertex list.
    dxf::writeFollowingHead(c, "SEQEND", p->seqendFileHandle(), owner, layer, p->seqendTags());
    dxf::writeKeptTags(w, p->seqendTags().rest);
}

// Being at namespace scope, this object is constructed during static initialisation. kindFor is
// passed alongside the plain factory because one record name covers four classes, chosen from the
// record's flags.
const dxf::EntityTypeRegistration kPolyline2d({"POLYLINE", [] { return OdDb2dPolyline::desc(); },
                                               [] { return OdDbEntityPtr(OdDb2dPolyline::createObject()); }, read2d,
                                               write2d, OdDb2dPolyline::kindFor, read2dVertices,
                                               write2dVertices});

}  // namespace
