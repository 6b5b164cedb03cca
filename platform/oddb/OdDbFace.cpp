/*
 * Keeps a face as four corners plus a bit mask of hidden edges, with a triangle stored as a face
 * whose last two corners coincide. Drawing takes its segments from getPieces, which applies the
 * mask, while extents, grips and transforms work on the four corners whatever the mask says. The
 * filer methods write and read the corners and then the mask, after the base class fields, so both
 * must keep the same order. The DXF functions go through the public accessors and reach the
 * program through a static registration object.
 */
#include "oddb/OdDbFace.h"

#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/gi/OdGiWorldDraw.h"

ODDB_DEFINE_MEMBERS(OdDbFace, OdDbEntity, L"3DFACE")

OdResult OdDbFace::getVertexAt(OdUInt16 i, OdGePoint3d& p) const {
    assertReadEnabled();
    if (i > 3) return eInvalidIndex;
    p = m_corners[i];
    return eOk;
}

OdResult OdDbFace::setVertexAt(OdUInt16 i, const OdGePoint3d& p) {
    assertWriteEnabled();
    if (i > 3) return eInvalidIndex;
    m_corners[i] = p;
    return eOk;
}

// An index above 3 answers false, the same as a hidden edge. With a mask of 5, edges 0 and 2 are
// hidden and edges 1 and 3 are visible.
bool OdDbFace::isEdgeVisibleAt(OdUInt16 i) const { assertReadEnabled(); return i < 4 && !(m_invisible & (1 << i)); }
void OdDbFace::makeEdgeVisibleAt(OdUInt16 i) {
    assertWriteEnabled();
    if (i < 4) m_invisible &= ~(1 << i);
}
void OdDbFace::makeEdgeInvisibleAt(OdUInt16 i) {
    assertWriteEnabled();
    if (i < 4) m_invisible |= 1 << i;
}
int OdDbFace::invisibleEdges() const { assertReadEnabled(); return m_invisible; }

// A triangle still fills four slots, so coinciding corners 2 and 3 are what mark it.
unsigned OdDbFace::edgeCount() const { return m_corners[2].isEqualTo(m_corners[3]) ? 3 : 4; }

void OdDbFace::getPieces(OdArray<Piece>& pieces) const {
    const unsigned n = edgeCount();
    for (unsigned i = 0; i < n; ++i) {
        if (m_invisible & (1 << i)) continue;
        Piece p;
        p.start = m_corners[i];
        // The modulo closes the outline: edge 3 of a quadrilateral returns to corner 0, and in a
        // triangle edge 2 does. Bit 3 of a triangle's mask is therefore never looked at here.
        p.end = m_corners[(i + 1) % n];
        pieces.append(p);
    }
}

OdResult OdDbFace::getGeomExtents(OdGeExtents3d& e) const {
    assertReadEnabled();
    OdGeExtents3d box;
    for (const OdGePoint3d& p : m_corners) box.addPoint(p);
    e = box;
    return eOk;
}

OdResult OdDbFace::transformBy(const OdGeMatrix3d& m) {
    assertWriteEnabled();
    for (OdGePoint3d& p : m_corners) p.transformBy(m);
    return eOk;
}

bool OdDbFace::worldDraw(OdGiWorldDraw* wd) const {
    OdArray<Piece> pieces;
    getPieces(pieces);
    for (const Piece& p : pieces) {
        const OdGePoint3d pts[2] = {p.start, p.end};
        wd->geometry().polyline(2, pts);
    }
    return true;
}

OdResult OdDbFace::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    for (const OdGePoint3d& p : m_corners) g.append(p);
    return eOk;
}

OdResult OdDbFace::moveGripPointsAt(const OdDbIntArray& idx, const OdGeVector3d& off) {
    assertWriteEnabled();
    for (int i : idx)
        if (i >= 0 && i < 4) m_corners[i] += off;
    return eOk;
}

OdResult OdDbFace::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    for (const OdGePoint3d& p : m_corners) f->wrPoint3d(p);
    f->wrInt16(static_cast<OdInt16>(m_invisible));
    return f->filerStatus();
}

OdResult OdDbFace::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    for (OdGePoint3d& p : m_corners) p = f->rdPoint3d();
    // Keeps the four edge bits and drops the rest, so a stored 18 becomes 2.
    m_invisible = f->rdInt16() & 15;
    return f->filerStatus();
}

// ---- DXF: corners 10..13 in the world, invisible edges 70
namespace {

void readFace(OdDbEntity* e, const dxf::Record& r, dxf::ReadCtx& c) {
    OdDbFace* f = static_cast<OdDbFace*>(e);
    OdGePoint3d corners[4];
    bool fourth = false;
    for (size_t i = 0; i < r.tags.size(); ++i) {
        const int code = r.tags[i].code;
        if (code >= 10 && code <= 13) {
            corners[code - 10] = dxf::readPoint(r, i);
            fourth = fourth || code == 13;
        } else if (code == 70) {
            const int flags = static_cast<int>(r.tags[i].toInt());
            for (OdUInt16 k = 0; k < 4; ++k)
                if (flags & (1 << k)) f->makeEdgeInvisibleAt(k);
        } else if (!dxf::readCommonTag(e, r, i, c)) {
            break;
        }
    }
    // A record without code 13 describes a triangle, so corner 2 is repeated to satisfy the test
    // in edgeCount.
    if (!fourth) corners[3] = corners[2];
    for (OdUInt16 k = 0; k < 4; ++k) f->setVertexAt(k, corners[k]);
}

void writeFace(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDbFace* f = static_cast<const OdDbFace*>(e);
    c.w.raw(100, "AcDbFace");
    for (OdUInt16 k = 0; k < 4; ++k) {
        OdGePoint3d p;
        f->getVertexAt(k, p);
        dxf::writePoint(c.w, 10 + k, p);
    }
    // A zero mask is left out; a new face starts with no hidden edges, so it reads back the same.
    if (f->invisibleEdges()) c.w.integer(70, f->invisibleEdges());
}

const dxf::EntityTypeRegistration kFace({"3DFACE", [] { return OdDbFace::desc(); },
                                         [] { return OdDbEntityPtr(OdDbFace::createObject()); }, readFace, writeFace});

}  // namespace
