/*
 * Stores an M x N vertex grid, draws it as polylines, and moves it through filers and DXF records.
 * The vertices sit in one flat array whose order alone gives their grid place, so reading, writing
 * and filing must all keep that order. Drawing and edge extraction both go through lines(), which
 * checks the grid size against the array, while extents, transforms and grips work on the array
 * itself. In DXF the head record is read by readMesh, and the VERTEX and SEQEND records after it
 * by readMeshVertices; the two write functions mirror them. The sizes and the vertices are set
 * separately, so they can disagree until both are in.
 */
#include "oddb/OdDbPolygonMesh.h"

#include "oddb/OdDb2dPolyline.h"
#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/OdDbMeshVertices.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/gi/OdGiWorldDraw.h"

ODDB_DEFINE_MEMBERS(OdDbPolygonMesh, OdDbEntity, L"POLYLINE")

namespace {
// A stored surface type as one the mesh knows; anything else is a simple mesh.
OdDbPolygonMesh::PolyMeshType meshTypeFrom(int type) {
    // The cast is reached only by a value equal to one of the listed types, so m_type never gets a
    // number outside the enum from a file: 6 stays cubic, while 7 becomes simple.
    return type == OdDbPolygonMesh::kQuadSurfaceMesh || type == OdDbPolygonMesh::kCubicSurfaceMesh ||
                   type == OdDbPolygonMesh::kBezierSurfaceMesh
               ? static_cast<OdDbPolygonMesh::PolyMeshType>(type)
               : OdDbPolygonMesh::kSimpleMesh;
}
}  // namespace

int OdDbPolygonMesh::flags() const { assertReadEnabled(); return m_flags; }
// The mesh bit is forced on, so setFlags(0) stores 16 and setFlags(1) stores 17.
void OdDbPolygonMesh::setFlags(int f) { assertWriteEnabled(); m_flags = f | kMeshFlag; }
OdDbPolygonMesh::PolyMeshType OdDbPolygonMesh::polyMeshType() const { assertReadEnabled(); return m_type; }
void OdDbPolygonMesh::setPolyMeshType(PolyMeshType t) { assertWriteEnabled(); m_type = t; }
int OdDbPolygonMesh::mSize() const { assertReadEnabled(); return m_m; }
int OdDbPolygonMesh::nSize() const { assertReadEnabled(); return m_n; }
// Changes the counts only; no vertices are added or dropped. Until the array holds at least m * n
// of them, lines() returns nothing.
void OdDbPolygonMesh::setSize(int m, int n) {
    assertWriteEnabled();
    m_m = m;
    m_n = n;
}
int OdDbPolygonMesh::mSurfaceDensity() const { assertReadEnabled(); return m_mDensity; }
int OdDbPolygonMesh::nSurfaceDensity() const { assertReadEnabled(); return m_nDensity; }
void OdDbPolygonMesh::setSurfaceDensity(int m, int n) {
    assertWriteEnabled();
    m_mDensity = m;
    m_nDensity = n;
}
bool OdDbPolygonMesh::isMClosed() const { assertReadEnabled(); return m_flags & kMClosed; }
bool OdDbPolygonMesh::isNClosed() const { assertReadEnabled(); return m_flags & kNClosed; }
void OdDbPolygonMesh::setMClosed(bool c) { assertWriteEnabled(); m_flags = c ? m_flags | kMClosed : m_flags & ~kMClosed; }
void OdDbPolygonMesh::setNClosed(bool c) { assertWriteEnabled(); m_flags = c ? m_flags | kNClosed : m_flags & ~kNClosed; }
OdGePoint3d OdDbPolygonMesh::elevationPoint() const { assertReadEnabled(); return m_elevation; }
void OdDbPolygonMesh::setElevationPoint(const OdGePoint3d& p) { assertWriteEnabled(); m_elevation = p; }
OdGeVector3d OdDbPolygonMesh::normal() const { assertReadEnabled(); return m_normal; }
void OdDbPolygonMesh::setNormal(const OdGeVector3d& n) { assertWriteEnabled(); m_normal = n; }

unsigned int OdDbPolygonMesh::numVerts() const { assertReadEnabled(); return m_verts.size(); }
const OdDbPolygonMesh::Vertex& OdDbPolygonMesh::vertexAt(unsigned int i) const {
    assertReadEnabled();
    return m_verts.at(i);
}
void OdDbPolygonMesh::appendVertex(const Vertex& v) { assertWriteEnabled(); m_verts.append(v); }

OdArray<OdGePoint3dArray> OdDbPolygonMesh::lines() const {
    OdArray<OdGePoint3dArray> out;
    // A negative count is taken as 0 before the conversion, which would otherwise turn it into a
    // huge unsigned number.
    const unsigned m = m_m > 0 ? static_cast<unsigned>(m_m) : 0, n = m_n > 0 ? static_cast<unsigned>(m_n) : 0;
    // The product is formed in 64 bits so that large counts cannot wrap round and pass the check.
    // Extra vertices are allowed, and the index formulas below never reach them.
    if (static_cast<unsigned long long>(m) * n > m_verts.size()) return out;  // not a grid: nothing drawn
    auto line = [&](unsigned count, bool closed, auto at) {
        OdGePoint3dArray pts;
        for (unsigned k = 0; k < count; ++k) pts.append(m_verts[at(k)].position);
        // A line of two points is not closed, since the closing edge would only run back over the
        // first.
        if (closed && count > 2) pts.append(pts[0]);
        out.append(pts);
    };
    for (unsigned i = 0; i < m; ++i) line(n, m_flags & kNClosed, [&](unsigned k) { return i * n + k; });
    for (unsigned j = 0; j < n; ++j) line(m, m_flags & kMClosed, [&](unsigned k) { return k * n + j; });
    return out;
}

// A line of k points gives k - 1 pieces, and one with no points or a single point gives none. An
// open 3 x 2 grid has three lines of one edge and two lines of two, 7 pieces in all.
void OdDbPolygonMesh::getPieces(OdArray<Piece>& pieces) const {
    for (const OdGePoint3dArray& pts : lines())
        for (unsigned i = 1; i < pts.size(); ++i) {
            Piece p;
            p.start = pts[i - 1];
            p.end = pts[i];
            pieces.append(p);
        }
}

// Works on all the vertices rather than on lines(), so fitted vertices past the grid count too and
// the grid check plays no part.
OdResult OdDbPolygonMesh::getGeomExtents(OdGeExtents3d& e) const {
    assertReadEnabled();
    return oddbmesh::extents(m_verts, e);
}

OdResult OdDbPolygonMesh::transformBy(const OdGeMatrix3d& m) {
    assertWriteEnabled();
    oddbmesh::transform(m_verts, m);
    return eOk;
}

bool OdDbPolygonMesh::worldDraw(OdGiWorldDraw* wd) const {
    for (const OdGePoint3dArray& pts : lines())
        if (pts.size() >= 2) wd->geometry().polyline(static_cast<std::int32_t>(pts.size()), pts.asArrayPtr());
    return true;
}

OdResult OdDbPolygonMesh::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    oddbmesh::grips(m_verts, g);
    return eOk;
}

OdResult OdDbPolygonMesh::moveGripPointsAt(const OdDbIntArray& idx, const OdGeVector3d& off) {
    assertWriteEnabled();
    oddbmesh::moveGrips(m_verts, idx, off);
    return eOk;
}

// The order and width of these writes must match dwgInFields exactly, because the values carry no
// labels.
OdResult OdDbPolygonMesh::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    const bool handles = f->filerType() == OdDbDwgFiler::kUndoFiler;
    f->wrInt32(m_flags);
    f->wrInt32(m_m);
    f->wrInt32(m_n);
    f->wrInt32(m_mDensity);
    f->wrInt32(m_nDensity);
    f->wrInt32(m_type);
    f->wrPoint3d(m_elevation);
    f->wrVector3d(m_normal);
    // The SEQEND handle goes out only to the undo filer, which restores this same object. Any
    // other filer gets 0, so an object filled from it does not take over the handle.
    f->wrInt64(static_cast<OdInt64>(handles ? m_seqendHandle : 0));
    oddbmesh::fileOut(f, m_verts);
    oddbkept::fileOut(f, m_seqend);
    oddbkept::fileOut(f, m_headTags);
    return f->filerStatus();
}

OdResult OdDbPolygonMesh::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    // Filed flags and type pass through the same corrections as those from DXF: the mesh bit is
    // set and an unknown type becomes simple.
    m_flags = f->rdInt32() | kMeshFlag;
    m_m = f->rdInt32();
    m_n = f->rdInt32();
    m_mDensity = f->rdInt32();
    m_nDensity = f->rdInt32();
    m_type = meshTypeFrom(f->rdInt32());
    m_elevation = f->rdPoint3d();
    m_normal = f->rdVector3d();
    m_seqendHandle = static_cast<OdUInt64>(f->rdInt64());
    oddbmesh::fileIn(f, m_verts);
    oddbkept::fileIn(f, m_seqend);
    oddbkept::fileIn(f, m_headTags);
    return f->filerStatus();
}

// ---- DXF: POLYLINE (flag 16) with M x N counts 71 72, densities 73 74,
// surface type 75; its VERTEX records and SEQEND
namespace {

// Codes 71 to 75 are collected first and applied after the loop, so their order in the record does
// not matter and a missing one counts as 0.
void readMesh(OdDbEntity* e, const dxf::Record& r, dxf::ReadCtx& c) {
    OdDbPolygonMesh* p = static_cast<OdDbPolygonMesh*>(e);
    int counts[5] = {};
    OdDbKeptTags kept;
    for (size_t i = 0; i < r.tags.size(); ++i) {
        const dxf::Tag& t = r.tags[i];
        switch (t.code) {
        case 10: p->setElevationPoint(dxf::readPoint(r, i)); break;
        case 70: p->setFlags(static_cast<int>(t.toInt())); break;
        case 71: case 72: case 73: case 74: case 75: counts[t.code - 71] = static_cast<int>(t.toInt()); break;
        case 210: p->setNormal(dxf::readVector(r, i)); break;
        case 66: break;
        // A false result ends the reading of this record: the index is moved to the end, so the
        // loop stops and what was gathered so far is still applied.
        default: if (!dxf::readCommonOrKeep(e, r, i, c, kept)) i = r.tags.size(); break;
        }
    }
    p->setHeadTags(std::move(kept));
    p->setSize(counts[0], counts[1]);
    p->setSurfaceDensity(counts[2], counts[3]);
    p->setPolyMeshType(meshTypeFrom(counts[4]));
}

// The vertices make the M x N grid; a surface-fitted mesh holds more.
bool acceptsMesh(const dxf::Record& r, const std::vector<dxf::Record>& recs, size_t from, size_t to) {
    const dxf::Tag* m = r.find(71);
    const dxf::Tag* n = r.find(72);
    const dxf::Tag* f = r.find(70);
    // Flags and both counts must be present, since the grid cannot be checked without them.
    if (!m || !n || !f) return false;
    if (m->toInt() < 1 || n->toInt() < 1 || m->toInt() > 32767 || n->toInt() > 32767) return false;
    const int64_t cells = m->toInt() * n->toInt();
    const int64_t verts = static_cast<int64_t>(dxf::vertexRecordCount(recs, from, to));
    // A 4 x 3 mesh needs 12 VERTEX records. With 20 it is accepted only if the surface-fit bit is
    // set, and with 11 it is refused either way.
    return verts == cells || (verts > cells && (f->toInt() & OdDbPolygonMesh::kSurfaceFit));
}

// Appends the VERTEX records in file order and returns the index of the first record it did not
// use. It stops at any other type; a SEQEND found there is used up as well.
size_t readMeshVertices(OdDbEntity* e, const std::vector<dxf::Record>& recs, size_t from, size_t to,
                        dxf::ReadCtx& c) {
    OdDbPolygonMesh* p = static_cast<OdDbPolygonMesh*>(e);
    size_t k = from;
    for (; k < to && recs[k].type == "VERTEX"; ++k) {
        const dxf::VertexRecord r = dxf::readVertexRecord(recs[k]);
        OdDbPolygonMesh::Vertex v;
        v.position = r.position;
        v.flags = r.flags;
        v.colorIndex = r.color;
        v.fileHandle = dxf::keptHandle(recs[k], c);
        v.own = dxf::keepSubRecord(recs[k], c, oddbmesh::isModelledCode);
        p->appendVertex(v);
    }
    if (k < to && recs[k].type == "SEQEND") {
        p->setSeqendFileHandle(dxf::keptHandle(recs[k], c));
        // The predicate is false for every code, as the mesh models none of the SEQEND's tags. The
        // index moves on here, so the handle has to be read first.
        p->setSeqendTags(dxf::keepSubRecord(recs[k++], c, [](int) { return false; }));
    }
    return k;
}

void writeMesh(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDbPolygonMesh* p = static_cast<const OdDbPolygonMesh*>(e);
    dxf::TagWriter& w = c.w;
    w.raw(100, "AcDbPolygonMesh");
    w.integer(66, 1);
    dxf::writePoint(w, 10, p->elevationPoint());
    w.integer(70, p->flags());
    w.integer(71, p->mSize());
    w.integer(72, p->nSize());
    // Zero densities and type 0 are left out; readMesh gives the same zeros back when the tags are
    // missing.
    if (p->mSurfaceDensity()) w.integer(73, p->mSurfaceDensity());
    if (p->nSurfaceDensity()) w.integer(74, p->nSurfaceDensity());
    if (p->polyMeshType()) w.integer(75, p->polyMeshType());
    dxf::writeNormal(w, p->normal());
    dxf::writeKeptTags(w, p->headTags());
}

void writeMeshVertices(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDbPolygonMesh* p = static_cast<const OdDbPolygonMesh*>(e);
    dxf::TagWriter& w = c.w;
    const uint64_t owner = static_cast<OdUInt64>(p->handle());
    const std::wstring layer = p->layer().str();
    // Written in array order, because a record carries no grid position of its own.
    for (unsigned i = 0; i < p->numVerts(); ++i) {
        const OdDbPolygonMesh::Vertex& v = p->vertexAt(i);
        dxf::writeVertexHead(c, v.fileHandle, owner, layer, v.colorIndex, v.own);
        w.raw(100, "AcDbPolygonMeshVertex");
        dxf::writePoint(w, 10, v.position);
        w.integer(70, v.flags);
        dxf::writeKeptTags(w, v.own.rest);
    }
    dxf::writeFollowingHead(c, "SEQEND", p->seqendFileHandle(), owner, layer, p->seqendTags());
    dxf::writeKeptTags(w, p->seqendTags().rest);
}

// POLYLINE names more than one kind of entity, so the registration also carries kindFor and
// acceptsMesh besides the functions that read and write the head and the records after it.
const dxf::EntityTypeRegistration kPolygonMesh({"POLYLINE", [] { return OdDbPolygonMesh::desc(); },
                                                [] { return OdDbEntityPtr(OdDbPolygonMesh::createObject()); },
                                                readMesh, writeMesh, OdDb2dPolyline::kindFor, readMeshVertices,
                                                writeMeshVertices, acceptsMesh});

}  // namespace
