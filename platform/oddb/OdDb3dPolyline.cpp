/*
 * Keeps a 3D polyline as a list of vertices and answers geometry from the points that are drawn.
 * The curve queries, pieces, extents and display go through drawn(), which leaves out control
 * points and closes the figure; transforming, filing and DXF output work on the full vertex list,
 * so a spline frame survives them. DXF input comes in two steps, read3d for the head and then
 * read3dVertices for the records after it, and write3d and write3dVertices mirror that split.
 */
#include "oddb/OdDb3dPolyline.h"

#include <cmath>

#include "oddb/OdDb2dPolyline.h"
#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/OdDbPointPath.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/gi/OdGiWorldDraw.h"

ODDB_DEFINE_MEMBERS(OdDb3dPolyline, OdDbCurve, L"POLYLINE")

bool OdDb3dPolyline::isClosed() const { assertReadEnabled(); return m_closed; }
void OdDb3dPolyline::setClosed(bool c) { assertWriteEnabled(); m_closed = c; }
int OdDb3dPolyline::splineType() const { assertReadEnabled(); return m_splineType; }
void OdDb3dPolyline::setSplineType(int t) { assertWriteEnabled(); m_splineType = t; }
unsigned int OdDb3dPolyline::numVerts() const { assertReadEnabled(); return m_verts.size(); }
// The reference points into m_verts, so don't hold it across appendVertex or dwgInFields, which
// change that array.
const OdDb3dPolyline::Vertex& OdDb3dPolyline::vertexAt(unsigned int i) const {
    assertReadEnabled();
    return m_verts.at(i);
}
void OdDb3dPolyline::appendVertex(const Vertex& v) { assertWriteEnabled(); m_verts.append(v); }

// A closed figure repeats its first point at the end, so three drawn vertices give four points and
// three segments. With one or two drawn vertices the closed flag adds nothing.
OdGePoint3dArray OdDb3dPolyline::drawn() const {
    OdGePoint3dArray pts;
    for (const Vertex& v : m_verts)
        if (!(v.flags & kControlPoint)) pts.append(v.position);
    if (m_closed && pts.size() > 2) pts.append(pts[0]);
    return pts;
}

void OdDb3dPolyline::getPieces(OdArray<Piece>& pieces) const {
    const OdGePoint3dArray pts = drawn();
    // Starting at 1 pairs each point with the one before it and does nothing for an empty list.
    for (unsigned i = 1; i < pts.size(); ++i) {
        Piece p;
        p.start = pts[i - 1];
        p.end = pts[i];
        pieces.append(p);
    }
    // A lone point makes no segment above, so it is given as one piece of zero length.
    if (pts.size() == 1) {
        Piece p;
        p.start = p.end = pts[0];
        pieces.append(p);
    }
}

OdResult OdDb3dPolyline::getStartParam(double& t) const { assertReadEnabled(); t = 0; return eOk; }
OdResult OdDb3dPolyline::getEndParam(double& t) const {
    assertReadEnabled();
    const OdGePoint3dArray pts = drawn();
    // Must come before the subtraction below, which has no meaning for an empty list.
    if (pts.isEmpty()) return eDegenerateGeometry;
    // Each segment spans one unit of parameter: four drawn vertices end at 3 when open and at 4
    // when closed.
    t = pts.size() - 1;
    return eOk;
}
OdResult OdDb3dPolyline::getStartPoint(OdGePoint3d& p) const {
    const OdGePoint3dArray pts = drawn();
    if (pts.isEmpty()) return eDegenerateGeometry;
    p = pts[0];
    return eOk;
}
OdResult OdDb3dPolyline::getEndPoint(OdGePoint3d& p) const {
    const OdGePoint3dArray pts = drawn();
    if (pts.isEmpty()) return eDegenerateGeometry;
    // With three or more drawn vertices a closed polyline ends on the repeated first point, so
    // start and end coincide.
    p = pts.last();
    return eOk;
}
// The point list is built anew on every call, so sampling many parameters walks all the vertices
// each time.
OdResult OdDb3dPolyline::getPointAtParam(double t, OdGePoint3d& p) const {
    return oddbgeom::pathPointAt(drawn(), t, p);
}
OdResult OdDb3dPolyline::getParamAtPoint(const OdGePoint3d& p, double& t) const {
    return oddbgeom::pathParamAt(drawn(), p, t);
}
OdResult OdDb3dPolyline::getDistAtParam(double t, double& d) const { return oddbgeom::pathDistAt(drawn(), t, d); }

OdResult OdDb3dPolyline::getGeomExtents(OdGeExtents3d& e) const {
    assertReadEnabled();
    const OdGePoint3dArray pts = drawn();
    if (pts.isEmpty()) return eInvalidExtents;
    OdGeExtents3d box;
    for (const OdGePoint3d& p : pts) box.addPoint(p);
    // Replaces what e held rather than growing it.
    e = box;
    return eOk;
}

OdResult OdDb3dPolyline::transformBy(const OdGeMatrix3d& m) {
    assertWriteEnabled();
    // Control points move too, which keeps the frame in step with the curve fitted to it.
    for (Vertex& v : m_verts) v.position.transformBy(m);
    return eOk;
}

bool OdDb3dPolyline::worldDraw(OdGiWorldDraw* wd) const {
    const OdGePoint3dArray pts = drawn();
    if (pts.size() >= 2) wd->geometry().polyline(static_cast<std::int32_t>(pts.size()), pts.asArrayPtr());
    return true;
}

OdResult OdDb3dPolyline::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    // Walks m_verts rather than drawn(), since the repeated closing point would put a second grip
    // on the first vertex.
    for (const Vertex& v : m_verts)
        if (!(v.flags & kControlPoint)) g.append(v.position);
    return eOk;
}

// The order and types of the writes must match the reads in dwgInFields, because nothing in the
// stream names a field.
OdResult OdDb3dPolyline::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    // Only undo gets the handles back. Other filers receive 0, the mark of a new vertex, so a copy
    // doesn't claim the handles of its source.
    const bool handles = f->filerType() == OdDbDwgFiler::kUndoFiler;
    f->wrBool(m_closed);
    f->wrInt32(m_splineType);
    f->wrInt64(static_cast<OdInt64>(handles ? m_seqendHandle : 0));
    f->wrInt32(static_cast<OdInt32>(m_verts.size()));
    for (const Vertex& v : m_verts) {
        f->wrPoint3d(v.position);
        f->wrInt32(v.flags);
        f->wrInt64(static_cast<OdInt64>(handles ? v.fileHandle : 0));
        oddbkept::fileOut(f, v.own);
    }
    oddbkept::fileOut(f, m_seqend);
    oddbkept::fileOut(f, m_headTags);
    return f->filerStatus();
}

OdResult OdDb3dPolyline::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    m_closed = f->rdBool();
    m_splineType = f->rdInt32();
    m_seqendHandle = static_cast<OdUInt64>(f->rdInt64());
    m_verts.clear();
    // The status test ends the loop at the first failed read, however large the count is.
    for (OdInt32 i = 0, n = f->rdInt32(); i < n && f->filerStatus() == eOk; ++i) {
        Vertex v;
        v.position = f->rdPoint3d();
        v.flags = f->rdInt32();
        v.fileHandle = static_cast<OdUInt64>(f->rdInt64());
        oddbkept::fileIn(f, v.own);
        // A vertex cut short by a failed read is dropped rather than stored half filled.
        if (f->filerStatus() == eOk) m_verts.append(v);
    }
    oddbkept::fileIn(f, m_seqend);
    oddbkept::fileIn(f, m_headTags);
    return f->filerStatus();
}

// ---- DXF: POLYLINE (flag 8), its VERTEX records and SEQEND
namespace {

void read3d(OdDbEntity* e, const dxf::Record& r, dxf::ReadCtx& c) {
    OdDb3dPolyline* p = static_cast<OdDb3dPolyline*>(e);
    OdDbKeptTags kept;
    for (size_t i = 0; i < r.tags.size(); ++i) {
        const dxf::Tag& t = r.tags[i];
        switch (t.code) {
        // Only the closed bit is kept; write3d rebuilds the others from the kind and the spline
        // type.
        case 70: p->setClosed(t.toInt() & 1); break;
        case 75: p->setSplineType(static_cast<int>(t.toInt())); break;
        case 10: dxf::readPoint(r, i); break;  // always the origin
        // Dropped here because write3d writes its own 66, as it does the origin point; keeping
        // either would write it twice.
        case 66: break;
        // A false result ends the loop by moving i past the last tag.
        default: if (!dxf::readCommonOrKeep(e, r, i, c, kept)) i = r.tags.size(); break;
        }
    }
    p->setHeadTags(std::move(kept));
}

// Takes the run of VERTEX records starting at from, then a SEQEND if one follows, and returns the
// index of the first record it did not use.
size_t read3dVertices(OdDbEntity* e, const std::vector<dxf::Record>& recs, size_t from, size_t to, dxf::ReadCtx& c) {
    OdDb3dPolyline* p = static_cast<OdDb3dPolyline*>(e);
    size_t k = from;
    for (; k < to && recs[k].type == "VERTEX"; ++k) {
        const dxf::Record& r = recs[k];
        OdDb3dPolyline::Vertex v;
        v.fileHandle = dxf::keptHandle(r, c);
        // Names the codes the loop below reads into fields, so they are not also kept among the
        // vertex's other tags.
        v.own = dxf::keepSubRecord(r, c, [](int code) { return code == 10 || code == 20 || code == 30 || code == 70; });
        for (size_t i = 0; i < r.tags.size(); ++i) {
            if (r.tags[i].code == 10) v.position = dxf::readPoint(r, i);
            else if (r.tags[i].code == 70) v.flags = static_cast<int>(r.tags[i].toInt());
        }
        p->appendVertex(v);
    }
    if (k < to && recs[k].type == "SEQEND") {
        p->setSeqendFileHandle(dxf::keptHandle(recs[k], c));
        // Steps past the SEQEND, so its handle has to be taken first.
        p->setSeqendTags(dxf::keepSubRecord(recs[k++], c, [](int) { return false; }));
    }
    return k;
}

void write3d(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDb3dPolyline* p = static_cast<const OdDb3dPolyline*>(e);
    dxf::TagWriter& w = c.w;
    w.raw(100, "AcDb3dPolyline");
    w.integer(66, 1);
    w.point(10, 0, 0, 0);
    // 8 marks a 3D polyline, 1 a closed one and 4 a spline-fitted one: a closed cubic spline gives
    // 8 + 1 + 4 = 13, with 6 in group 75.
    w.integer(70, 8 | (p->isClosed() ? 1 : 0) | (p->splineType() ? 4 : 0));
    if (p->splineType()) w.integer(75, p->splineType());
    dxf::writeKeptTags(w, p->headTags());
}

void write3dVertices(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDb3dPolyline* p = static_cast<const OdDb3dPolyline*>(e);
    dxf::TagWriter& w = c.w;
    const uint64_t owner = static_cast<OdUInt64>(p->handle());
    const std::wstring layer = p->layer().str();
    for (unsigned i = 0; i < p->numVerts(); ++i) {
        const OdDb3dPolyline::Vertex& v = p->vertexAt(i);
        dxf::writeFollowingHead(c, "VERTEX", v.fileHandle, owner, layer, v.own);
        w.raw(100, "AcDbVertex");
        w.raw(100, "AcDb3dPolylineVertex");
        dxf::writePoint(w, 10, v.position);
        // The 3D bit is added even if the stored flags lack it, so a control point held as 16 is
        // written as 48.
        w.integer(70, v.flags | OdDb3dPolyline::k3dVertex);
        dxf::writeKeptTags(w, v.own.rest);
    }
    // Written even when there are no vertices, since the head has announced with 66 that records
    // follow.
    dxf::writeFollowingHead(c, "SEQEND", p->seqendFileHandle(), owner, layer, p->seqendTags());
    dxf::writeKeptTags(w, p->seqendTags().rest);
}

// Both POLYLINE entries make the kind the record's flags say.
const dxf::EntityTypeRegistration kPolyline3d({"POLYLINE", [] { return OdDb3dPolyline::desc(); },
                                               [] { return OdDbEntityPtr(OdDb3dPolyline::createObject()); }, read3d,
                                               write3d, OdDb2dPolyline::kindFor, read3dVertices,
                                               write3dVertices});

}  // namespace
