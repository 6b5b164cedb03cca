/*
 * Keeps a filled plane as four world corners, a normal and a thickness, and draws, files and
 * converts it. A triangle is stored with its last two corners equal; outline() turns the stored
 * order into the order round the edge, and drawing and getPieces both build on it. DXF holds the
 * corners in the plane's own coordinates, so readDxf and writeDxf convert them with the normal,
 * while the binary filer stores world points directly.
 */
#include "oddb/OdDbSolid.h"

#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/gi/OdGiWorldDraw.h"

ODDB_DEFINE_MEMBERS(OdDbSolid, OdDbEntity, L"SOLID")

OdResult OdDbSolid::getPointAt(OdUInt16 i, OdGePoint3d& p) const {
    assertReadEnabled();
    if (i > 3) return eInvalidIndex;
    p = m_corners[i];
    return eOk;
}

OdResult OdDbSolid::setPointAt(OdUInt16 i, const OdGePoint3d& p) {
    assertWriteEnabled();
    if (i > 3) return eInvalidIndex;
    m_corners[i] = p;
    return eOk;
}

double OdDbSolid::thickness() const { assertReadEnabled(); return m_thickness; }
void OdDbSolid::setThickness(double t) { assertWriteEnabled(); m_thickness = t; }
OdGeVector3d OdDbSolid::normal() const { assertReadEnabled(); return m_normal; }
void OdDbSolid::setNormal(const OdGeVector3d& n) {
    assertWriteEnabled();
    m_normal = n.isZeroLength() ? OdGeVector3d::kZAxis : n.normal();
}

// Corners 2 and 3 change places to go round the edge: stored (0,0), (1,0), (0,1), (1,1) come out
// as (0,0), (1,0), (1,1), (0,1). In stored order the sides would cross. Equal corners 2 and 3 give
// three points.
OdGePoint3dArray OdDbSolid::outline() const {
    assertReadEnabled();
    OdGePoint3dArray pts;
    pts.append(m_corners[0]);
    pts.append(m_corners[1]);
    pts.append(m_corners[3]);
    if (!m_corners[2].isEqualTo(m_corners[3])) pts.append(m_corners[2]);
    return pts;
}

void OdDbSolid::getPieces(OdArray<Piece>& pieces) const {
    const OdGePoint3dArray pts = outline();
    for (unsigned i = 0; i < pts.size(); ++i) {
        Piece p;
        p.start = pts[i];
        // The remainder closes the loop: of four points the last piece runs from point 3 back to
        // point 0.
        p.end = pts[(i + 1) % pts.size()];
        pieces.append(p);
    }
}

OdResult OdDbSolid::getGeomExtents(OdGeExtents3d& e) const {
    assertReadEnabled();
    OdGeExtents3d box;
    for (const OdGePoint3d& p : m_corners) box.addPoint(p);
    e = box;
    return eOk;
}

OdResult OdDbSolid::transformBy(const OdGeMatrix3d& m) {
    assertWriteEnabled();
    for (OdGePoint3d& p : m_corners) p.transformBy(m);
    const OdGeVector3d n = m * m_normal;
    // A matrix that flattens the normal to nothing leaves the old one in place, so the normal
    // keeps a direction.
    if (!n.isZeroLength()) m_normal = n.normal();
    return eOk;
}

bool OdDbSolid::worldDraw(OdGiWorldDraw* wd) const {
    const OdGePoint3dArray pts = outline();
    OdGiSubEntityTraits& traits = wd->subEntityTraits();
    // The traits are reached by reference, so the fill type is put back for whatever is drawn with
    // them next.
    const OdGiFillType fill = traits.fillType();
    traits.setFillType(kOdGiFillAlways);
    wd->geometry().polygon(static_cast<std::int32_t>(pts.size()), pts.asArrayPtr());
    traits.setFillType(fill);
    return true;
}

OdResult OdDbSolid::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    for (const OdGePoint3d& p : m_corners) g.append(p);
    return eOk;
}

OdResult OdDbSolid::moveGripPointsAt(const OdDbIntArray& idx, const OdGeVector3d& off) {
    assertWriteEnabled();
    // An index is the corner number, in the order getGripPoints lists them; others are passed
    // over. Moving just one of a triangle's two equal corners gives it a fourth side.
    for (int i : idx)
        if (i >= 0 && i < 4) m_corners[i] += off;
    return eOk;
}

OdResult OdDbSolid::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    for (const OdGePoint3d& p : m_corners) f->wrPoint3d(p);
    f->wrDouble(m_thickness);
    f->wrVector3d(m_normal);
    return f->filerStatus();
}

OdResult OdDbSolid::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    // The reading order must match dwgOutFields: corners, thickness, normal.
    for (OdGePoint3d& p : m_corners) p = f->rdPoint3d();
    m_thickness = f->rdDouble();
    m_normal = f->rdVector3d();
    if (m_normal.isZeroLength()) m_normal = OdGeVector3d::kZAxis;
    return f->filerStatus();
}

// ---- DXF: corners 10..13 in the plane's own coordinates
void OdDbSolid::readDxf(OdDbEntity* e, const dxf::Record& r, dxf::ReadCtx& c) {
    OdDbSolid* s = static_cast<OdDbSolid*>(e);
    OdGePoint3d corners[4];
    bool fourth = false;
    OdGeVector3d normal = OdGeVector3d::kZAxis;
    for (size_t i = 0; i < r.tags.size(); ++i) {
        const int code = r.tags[i].code;
        if (code >= 10 && code <= 13) {
            corners[code - 10] = dxf::readPoint(r, i);
            fourth = fourth || code == 13;
        } else if (code == 39) {
            s->setThickness(r.tags[i].toDouble());
        } else if (code == 210) {
            normal = dxf::readVector(r, i);
        } else if (!dxf::readCommonTag(e, r, i, c)) {
            break;
        }
    }
    // Repeating corner 2 is what makes outline() return three points.
    if (!fourth) corners[3] = corners[2];  // a triangle
    // The corners wait until the loop is done because group 210 may follow them, and their
    // conversion needs the final normal at unit length.
    s->setNormal(normal);
    for (OdUInt16 k = 0; k < 4; ++k) s->setPointAt(k, dxf::ocsToWcs(corners[k], s->normal()));
}

void OdDbSolid::writeDxf(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDbSolid* s = static_cast<const OdDbSolid*>(e);
    c.w.raw(100, s->isA()->dxfName() == L"TRACE" ? "AcDbTrace" : "AcDbSolid");
    dxf::writeThickness(c.w, s->thickness());
    for (OdUInt16 k = 0; k < 4; ++k) {
        OdGePoint3d p;
        s->getPointAt(k, p);
        dxf::writePoint(c.w, 10 + k, dxf::wcsToOcs(p, s->normal()));
    }
    dxf::writeNormal(c.w, s->normal());
}

namespace {
const dxf::EntityTypeRegistration kSolid({"SOLID", [] { return OdDbSolid::desc(); },
                                          [] { return OdDbEntityPtr(OdDbSolid::createObject()); }, OdDbSolid::readDxf,
                                          OdDbSolid::writeDxf});
}  // namespace
