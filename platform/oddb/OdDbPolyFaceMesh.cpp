/*
 * Stores a mesh as a vertex list and a face list whose faces name their corners by 1-based vertex
 * number, then draws it, files it and exchanges it as DXF. The vertices have to be there first:
 * appendFace() and dwgInFields() check corners against the vertex count through isUsableFace(),
 * and getPieces() relies on that check when it indexes. For DXF, readPolyface() takes the POLYLINE
 * header and readPolyfaceRecords() the records after it, with two writers to match. File handles
 * and kept tags travel with the vertices, the faces and SEQEND so that they can be written back.
 */
#include "oddb/OdDbPolyFaceMesh.h"

#include <cstdlib>

#include "oddb/OdDb2dPolyline.h"
#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/OdDbMeshVertices.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/gi/OdGiWorldDraw.h"

ODDB_DEFINE_MEMBERS(OdDbPolyFaceMesh, OdDbEntity, L"POLYLINE")

unsigned OdDbPolyFaceMesh::Face::corners() const {
    unsigned k = 0;
    while (k < 4 && index[k] != 0) ++k;
    return k;
}

// A face needs at least two corners, zeros only at the end and no number beyond the vertex count;
// the sign is ignored. With three vertices {1, -2, 3, 0} passes, while {1, 2, 0, 3} fails for the
// corner after a zero and {1, 2, 4, 0} for naming a fourth vertex.
bool OdDbPolyFaceMesh::isUsableFace(const int (&index)[4], unsigned vertexCount) {
    if (index[0] == 0 || index[1] == 0) return false;
    bool ended = false;
    for (int i : index) {
        if (i == 0) ended = true;
        else if (ended || static_cast<unsigned>(std::abs(i)) > vertexCount) return false;
    }
    return true;
}

int OdDbPolyFaceMesh::flags() const { assertReadEnabled(); return m_flags; }
// The polyface bit is forced on, so a caller's flags cannot turn the mesh into another kind of
// polyline.
void OdDbPolyFaceMesh::setFlags(int f) { assertWriteEnabled(); m_flags = f | kPolyfaceFlag; }
OdGePoint3d OdDbPolyFaceMesh::elevationPoint() const { assertReadEnabled(); return m_elevation; }
void OdDbPolyFaceMesh::setElevationPoint(const OdGePoint3d& p) { assertWriteEnabled(); m_elevation = p; }
OdGeVector3d OdDbPolyFaceMesh::normal() const { assertReadEnabled(); return m_normal; }
void OdDbPolyFaceMesh::setNormal(const OdGeVector3d& n) { assertWriteEnabled(); m_normal = n; }

unsigned int OdDbPolyFaceMesh::numVertices() const { assertReadEnabled(); return m_verts.size(); }
unsigned int OdDbPolyFaceMesh::numFaces() const { assertReadEnabled(); return m_faces.size(); }
const OdDbPolyFaceMesh::Vertex& OdDbPolyFaceMesh::vertexAt(unsigned int i) const {
    assertReadEnabled();
    return m_verts.at(i);
}
const OdDbPolyFaceMesh::Face& OdDbPolyFaceMesh::faceAt(unsigned int i) const {
    assertReadEnabled();
    return m_faces.at(i);
}
void OdDbPolyFaceMesh::appendVertex(const Vertex& v) { assertWriteEnabled(); m_verts.append(v); }
OdResult OdDbPolyFaceMesh::appendFace(const Face& f) {
    assertWriteEnabled();
    // Append the vertices a face names before the face itself, or it is refused here.
    if (!isUsableFace(f.index, m_verts.size())) return eInvalidIndex;
    m_faces.append(f);
    return eOk;
}

void OdDbPolyFaceMesh::getPieces(OdArray<Piece>& pieces) const {
    for (const Face& f : m_faces) {
        const unsigned k = f.corners();
        // Two corners make one edge, not the same edge twice.
        const unsigned edges = k == 2 ? 1 : k;
        for (unsigned i = 0; i < edges; ++i) {
            // A negative corner hides the edge that starts at it: {1, -2, 3, 0} yields 1 to 2 and
            // 3 back to 1, but not 2 to 3.
            if (f.index[i] < 0) continue;
            Piece p;
            p.start = m_verts[static_cast<unsigned>(std::abs(f.index[i])) - 1].position;
            // The remainder closes the loop from the last corner to the first; abs() and - 1 turn
            // a signed 1-based number into an array index.
            p.end = m_verts[static_cast<unsigned>(std::abs(f.index[(i + 1) % k])) - 1].position;
            pieces.append(p);
        }
    }
}

OdResult OdDbPolyFaceMesh::getGeomExtents(OdGeExtents3d& e) const {
    assertReadEnabled();
    return oddbmesh::extents(m_verts, e);
}

OdResult OdDbPolyFaceMesh::transformBy(const OdGeMatrix3d& m) {
    assertWriteEnabled();
    // Faces hold vertex numbers and no coordinates, so moving the vertices moves them as well.
    oddbmesh::transform(m_verts, m);
    return eOk;
}

bool OdDbPolyFaceMesh::worldDraw(OdGiWorldDraw* wd) const {
    OdArray<Piece> pieces;
    getPieces(pieces);
    for (const Piece& p : pieces) {
        const OdGePoint3d pts[2] = {p.start, p.end};
        wd->geometry().polyline(2, pts);
    }
    return true;
}

OdResult OdDbPolyFaceMesh::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    oddbmesh::grips(m_verts, g);
    return eOk;
}

OdResult OdDbPolyFaceMesh::moveGripPointsAt(const OdDbIntArray& idx, const OdGeVector3d& off) {
    assertWriteEnabled();
    oddbmesh::moveGrips(m_verts, idx, off);
    return eOk;
}

OdResult OdDbPolyFaceMesh::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    // File handles are filed for undo, which restores this same object. Other filers, such as the
    // one clone() uses, get 0, so a copy does not take over the source's handles.
    const bool handles = f->filerType() == OdDbDwgFiler::kUndoFiler;
    f->wrInt32(m_flags);
    f->wrPoint3d(m_elevation);
    f->wrVector3d(m_normal);
    f->wrInt64(static_cast<OdInt64>(handles ? m_seqendHandle : 0));
    oddbmesh::fileOut(f, m_verts);
    oddbkept::fileOut(f, m_seqend);
    oddbkept::fileOut(f, m_headTags);
    f->wrInt32(static_cast<OdInt32>(m_faces.size()));
    // Faces come after the vertices because dwgInFields() needs the vertex count to check them.
    for (const Face& face : m_faces) {
        for (int i : face.index) f->wrInt32(i);
        f->wrInt32(face.flags);
        f->wrInt32(face.colorIndex);
        f->wrInt64(static_cast<OdInt64>(handles ? face.fileHandle : 0));
        oddbkept::fileOut(f, face.own);
    }
    return f->filerStatus();
}

OdResult OdDbPolyFaceMesh::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    m_flags = f->rdInt32() | kPolyfaceFlag;
    m_elevation = f->rdPoint3d();
    m_normal = f->rdVector3d();
    m_seqendHandle = static_cast<OdUInt64>(f->rdInt64());
    oddbmesh::fileIn(f, m_verts);
    oddbkept::fileIn(f, m_seqend);
    oddbkept::fileIn(f, m_headTags);
    // Reading replaces the faces, so an object that already had some does not end up with both
    // sets.
    m_faces.clear();
    for (OdInt32 i = 0, n = f->rdInt32(); i < n && f->filerStatus() == eOk; ++i) {
        Face face;
        for (int& k : face.index) k = f->rdInt32();
        face.flags = f->rdInt32();
        face.colorIndex = f->rdInt32();
        face.fileHandle = static_cast<OdUInt64>(f->rdInt64());
        // The face is read to its end before it is judged, so leaving one out does not put the
        // filer out of step for the next.
        oddbkept::fileIn(f, face.own);
        // A filer's faces name this mesh's vertices; one that does not is left out.
        if (f->filerStatus() == eOk && isUsableFace(face.index, m_verts.size())) m_faces.append(face);
    }
    return f->filerStatus();
}

// ---- DXF: POLYLINE (flag 64) with its vertex and face counts 71 72, its
// VERTEX records (vertices, then faces with corners 71..74) and SEQEND
namespace {

bool isVertex(const dxf::VertexRecord& r) { return r.flags & OdDbPolyFaceMesh::kMeshVertex; }
// The vertex bit decides first: a record with both bits set is a vertex.
bool isFace(const dxf::VertexRecord& r) { return !isVertex(r) && (r.flags & OdDbPolyFaceMesh::kFaceRecord); }

void readPolyface(OdDbEntity* e, const dxf::Record& r, dxf::ReadCtx& c) {
    OdDbPolyFaceMesh* p = static_cast<OdDbPolyFaceMesh*>(e);
    OdDbKeptTags kept;
    for (size_t i = 0; i < r.tags.size(); ++i) {
        const dxf::Tag& t = r.tags[i];
        switch (t.code) {
        case 10: p->setElevationPoint(dxf::readPoint(r, i)); break;
        case 70: p->setFlags(static_cast<int>(t.toInt())); break;
        case 210: p->setNormal(dxf::readVector(r, i)); break;
        // The counts are those of the records that follow.
        case 66: case 71: case 72: break;
        // A false result ends the loop by moving the index to the end of the tags.
        default: if (!dxf::readCommonOrKeep(e, r, i, c, kept)) i = r.tags.size(); break;
        }
    }
    p->setHeadTags(std::move(kept));
}

// Every record a vertex or a face, every face's corners vertices of the mesh.
bool acceptsPolyface(const dxf::Record&, const std::vector<dxf::Record>& recs, size_t from, size_t to) {
    // Works in two passes, since a face's corners can be checked only once all vertices in the run
    // are counted. One record that is neither vertex nor face, or one unusable face, refuses the
    // whole polyline.
    const size_t n = dxf::vertexRecordCount(recs, from, to);
    std::vector<dxf::VertexRecord> records;
    unsigned vertices = 0;
    for (size_t k = from; k < from + n; ++k) {
        records.push_back(dxf::readVertexRecord(recs[k]));
        if (isVertex(records.back())) ++vertices;
        else if (!isFace(records.back())) return false;
    }
    for (const dxf::VertexRecord& r : records)
        if (isFace(r) && !OdDbPolyFaceMesh::isUsableFace(r.index, vertices)) return false;
    return true;
}

size_t readPolyfaceRecords(OdDbEntity* e, const std::vector<dxf::Record>& recs, size_t from, size_t to,
                           dxf::ReadCtx& c) {
    OdDbPolyFaceMesh* p = static_cast<OdDbPolyFaceMesh*>(e);
    size_t k = from;
    std::vector<OdDbPolyFaceMesh::Face> faces;  // after every vertex, which they may name
    // Vertices go into the mesh at once while faces wait in the list, so appendFace() later checks
    // them against the full vertex count even if a face record came early.
    for (; k < to && recs[k].type == "VERTEX"; ++k) {
        const dxf::VertexRecord r = dxf::readVertexRecord(recs[k]);
        if (isVertex(r)) {
            OdDbPolyFaceMesh::Vertex v;
            v.position = r.position;
            v.flags = r.flags;
            v.colorIndex = r.color;
            v.fileHandle = dxf::keptHandle(recs[k], c);
            v.own = dxf::keepSubRecord(recs[k], c, oddbmesh::isModelledCode);
            p->appendVertex(v);
        } else {
            OdDbPolyFaceMesh::Face f;
            for (int i = 0; i < 4; ++i) f.index[i] = r.index[i];
            f.flags = r.flags;
            f.colorIndex = r.color;
            f.fileHandle = dxf::keptHandle(recs[k], c);
            f.own = dxf::keepSubRecord(recs[k], c, oddbmesh::isModelledCode);
            faces.push_back(f);
        }
    }
    for (const OdDbPolyFaceMesh::Face& f : faces) p->appendFace(f);
    // SEQEND is optional here. When present it is consumed by k++, and the result is the index of
    // the first record left for the caller.
    if (k < to && recs[k].type == "SEQEND") {
        p->setSeqendFileHandle(dxf::keptHandle(recs[k], c));
        p->setSeqendTags(dxf::keepSubRecord(recs[k++], c, [](int) { return false; }));
    }
    return k;
}

void writePolyface(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDbPolyFaceMesh* p = static_cast<const OdDbPolyFaceMesh*>(e);
    dxf::TagWriter& w = c.w;
    w.raw(100, "AcDbPolyFaceMesh");
    w.integer(66, 1);
    dxf::writePoint(w, 10, p->elevationPoint());
    w.integer(70, p->flags());
    // Both counts are taken from the lists as they are now, so they agree with the records
    // writePolyfaceRecords() puts out.
    w.integer(71, p->numVertices());
    w.integer(72, p->numFaces());
    dxf::writeNormal(w, p->normal());
    dxf::writeKeptTags(w, p->headTags());
}

void writePolyfaceRecords(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDbPolyFaceMesh* p = static_cast<const OdDbPolyFaceMesh*>(e);
    dxf::TagWriter& w = c.w;
    const uint64_t owner = static_cast<OdUInt64>(p->handle());
    const std::wstring layer = p->layer().str();
    // Vertices are written ahead of faces, in list order, because face corners refer to a vertex
    // by its place in that order.
    for (unsigned i = 0; i < p->numVertices(); ++i) {
        const OdDbPolyFaceMesh::Vertex& v = p->vertexAt(i);
        dxf::writeVertexHead(c, v.fileHandle, owner, layer, v.colorIndex, v.own);
        w.raw(100, "AcDbPolyFaceMeshVertex");
        dxf::writePoint(w, 10, v.position);
        w.integer(70, v.flags);
        dxf::writeKeptTags(w, v.own.rest);
    }
    for (unsigned i = 0; i < p->numFaces(); ++i) {
        const OdDbPolyFaceMesh::Face& f = p->faceAt(i);
        dxf::writeVertexHead(c, f.fileHandle, owner, layer, f.colorIndex, f.own);
        w.raw(100, "AcDbFaceRecord");
        // A face has no position of its own, so its point is written as zeros.
        w.point(10, 0, 0, 0);
        w.integer(70, f.flags);
        // Unused corners are left out. As zeros stand only at the end, a triangle writes 71, 72
        // and 73 with no gap, and negative numbers keep their sign and so their hidden edges.
        for (int k = 0; k < 4; ++k)
            if (f.index[k] != 0) w.integer(71 + k, f.index[k]);
        dxf::writeKeptTags(w, f.own.rest);
    }
    dxf::writeFollowingHead(c, "SEQEND", p->seqendFileHandle(), owner, layer, p->seqendTags());
    dxf::writeKeptTags(w, p->seqendTags().rest);
}

// Ties the functions above to the DXF name POLYLINE, which other kinds of polyline use too;
// kindFor is passed along for that shared name. The order of the initialisers matters, as they are
// matched by position.
const dxf::EntityTypeRegistration kPolyFaceMesh({"POLYLINE", [] { return OdDbPolyFaceMesh::desc(); },
                                                 [] { return OdDbEntityPtr(OdDbPolyFaceMesh::createObject()); },
                                                 readPolyface, writePolyface, OdDb2dPolyline::kindFor,
                                                 readPolyfaceRecords, writePolyfaceRecords, acceptsPolyface});

}  // namespace
