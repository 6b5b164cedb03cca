/*
 * Models a leader as a chain of vertices with an optional filled arrow at the first one, and reads
 * and writes it as DXF. The arrow's shape is not stored: drawing and extents ask arrowHead for it,
 * which works from the first segment, the normal and the size in the named dimension style. DXF
 * groups without a field of their own are kept as text and written back at the end. The DXF
 * functions go through the public accessors, while dwgOutFields and dwgInFields handle the fields
 * directly in one shared order.
 */
#include "oddb/OdDbLeader.h"

#include <cmath>

#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDimStyleTable.h"
#include "oddb/OdDbDimStyleTableRecord.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/OdDbPointPath.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/gi/OdGiWorldDraw.h"

ODDB_DEFINE_MEMBERS(OdDbLeader, OdDbCurve, L"LEADER")

int OdDbLeader::numVertices() const { assertReadEnabled(); return static_cast<int>(m_vertices.size()); }
OdGePoint3d OdDbLeader::vertexAt(int i) const { assertReadEnabled(); return m_vertices.at(static_cast<unsigned>(i)); }
void OdDbLeader::appendVertex(const OdGePoint3d& p) { assertWriteEnabled(); m_vertices.append(p); }
bool OdDbLeader::hasArrowHead() const { assertReadEnabled(); return m_arrow; }
void OdDbLeader::enableArrowHead() { assertWriteEnabled(); m_arrow = true; }
void OdDbLeader::disableArrowHead() { assertWriteEnabled(); m_arrow = false; }
bool OdDbLeader::isSplined() const { assertReadEnabled(); return m_spline; }
void OdDbLeader::setSplined(bool on) { assertWriteEnabled(); m_spline = on; }
OdGeVector3d OdDbLeader::normal() const { assertReadEnabled(); return m_normal; }
// A zero vector gives the Z axis and any other is brought to unit length, so that arrowHead has a
// direction to cross with the first segment.
void OdDbLeader::setNormal(const OdGeVector3d& n) {
    assertWriteEnabled();
    m_normal = n.isZeroLength() ? OdGeVector3d::kZAxis : n.normal();
}
OdString OdDbLeader::dimensionStyle() const { assertReadEnabled(); return m_dimStyle; }
// Stored by name as given; arrowSize looks the style up at each call, so a later change to the
// style shows in the arrow.
void OdDbLeader::setDimensionStyle(const OdString& name) { assertWriteEnabled(); m_dimStyle = name; }

const std::vector<OdDbLeader::Kept>& OdDbLeader::keptGroups() const { assertReadEnabled(); return m_kept; }
// Appends without looking for the same code, since a code may repeat and the order is kept for
// writing.
void OdDbLeader::keepGroup(int code, const OdString& value) {
    assertWriteEnabled();
    m_kept.push_back(Kept{code, value});
}

// The style's arrow size times its overall scale: 0.18 at scale 48 gives 8.64. A scale of zero or
// less counts as 1, and without a database or a matching style the result is 2.5.
double OdDbLeader::arrowSize() const {
    assertReadEnabled();
    double size = 2.5, scale = 1;
    if (OdDbDatabase* db = database()) {
        OdDbObjectPtr t = db->getDimStyleTableId().openObject(OdDb::kForRead);
        if (const OdDbDimStyleTable* table = OdDbDimStyleTable::cast(t.get())) {
            OdDbObjectPtr r = table->getAt(m_dimStyle).openObject(OdDb::kForRead);
            if (const OdDbDimStyleTableRecord* s = OdDbDimStyleTableRecord::cast(r.get())) {
                size = s->dimasz();
                scale = s->dimscale() > 0 ? s->dimscale() : 1;
            }
        }
    }
    return size * scale;
}

// Gives the tip and the two base corners, or an empty array when there is no arrow. With vertices
// (0,0) and (10,0), normal Z and size 3, the corners are (3,0.5) and (3,-0.5).
OdGePoint3dArray OdDbLeader::arrowHead() const {
    assertReadEnabled();
    OdGePoint3dArray pts;
    if (!m_arrow || m_vertices.size() < 2) return pts;
    const OdGePoint3d tip = m_vertices[0];
    OdGeVector3d along = m_vertices[1] - tip;
    const double size = arrowSize();
    // No room for the arrow on a first segment shorter than it: none is drawn.
    if (along.length() < size || size <= 0) return pts;
    along = along.normal();
    // Half the width is a sixth of the length, so the base is a third as wide as the arrow is
    // long.
    const OdGeVector3d side = m_normal.crossProduct(along).normal() * (size / 6);
    const OdGePoint3d base = tip + along * size;
    pts.append(tip);
    pts.append(base + side);
    pts.append(base - side);
    return pts;
}


// One straight piece between neighbouring vertices: four vertices give three pieces, and fewer
// than two give none.
void OdDbLeader::getPieces(OdArray<Piece>& pieces) const {
    for (unsigned i = 1; i < m_vertices.size(); ++i) {
        Piece p;
        p.start = m_vertices[i - 1];
        p.end = m_vertices[i];
        pieces.append(p);
    }
}

OdResult OdDbLeader::getStartParam(double& t) const { assertReadEnabled(); t = 0; return eOk; }
// The parameter counts vertices from 0, so four vertices end at 3. An empty leader has no last
// vertex and is refused before the subtraction.
OdResult OdDbLeader::getEndParam(double& t) const {
    assertReadEnabled();
    if (m_vertices.isEmpty()) return eDegenerateGeometry;
    t = m_vertices.size() - 1;
    return eOk;
}
OdResult OdDbLeader::getStartPoint(OdGePoint3d& p) const {
    assertReadEnabled();
    if (m_vertices.isEmpty()) return eDegenerateGeometry;
    p = m_vertices[0];
    return eOk;
}
OdResult OdDbLeader::getEndPoint(OdGePoint3d& p) const {
    assertReadEnabled();
    if (m_vertices.isEmpty()) return eDegenerateGeometry;
    p = m_vertices.last();
    return eOk;
}
OdResult OdDbLeader::getPointAtParam(double t, OdGePoint3d& p) const {
    assertReadEnabled();
    return oddbgeom::pathPointAt(m_vertices, t, p);
}
OdResult OdDbLeader::getParamAtPoint(const OdGePoint3d& p, double& t) const {
    assertReadEnabled();
    return oddbgeom::pathParamAt(m_vertices, p, t);
}
OdResult OdDbLeader::getDistAtParam(double t, double& d) const {
    assertReadEnabled();
    return oddbgeom::pathDistAt(m_vertices, t, d);
}

// The arrow's base corners lie beside the first segment and can reach outside the box of the
// vertices, so they are added too. On failure e is left as it was.
OdResult OdDbLeader::getGeomExtents(OdGeExtents3d& e) const {
    assertReadEnabled();
    if (m_vertices.isEmpty()) return eInvalidExtents;
    OdGeExtents3d box;
    for (const OdGePoint3d& p : m_vertices) box.addPoint(p);
    for (const OdGePoint3d& p : arrowHead()) box.addPoint(p);
    e = box;
    return eOk;
}

// Only the vertices and the normal follow the transform; the arrow's size still comes from the
// style. With size 2.5, a first segment of length 2 has no arrow, but scaled by 2 it is 4 long and
// gets one.
OdResult OdDbLeader::transformBy(const OdGeMatrix3d& m) {
    assertWriteEnabled();
    for (OdGePoint3d& p : m_vertices) p.transformBy(m);
    const OdGeVector3d n = m * m_normal;
    // A transform that reduces the normal to zero leaves the old one in place, so the normal does
    // not become zero here.
    if (!n.isZeroLength()) m_normal = n.normal();
    return eOk;
}

bool OdDbLeader::worldDraw(OdGiWorldDraw* wd) const {
    if (m_vertices.size() >= 2) wd->geometry().polyline(static_cast<std::int32_t>(m_vertices.size()), m_vertices.asArrayPtr());
    const OdGePoint3dArray arrow = arrowHead();
    if (!arrow.isEmpty()) {
        OdGiSubEntityTraits& traits = wd->subEntityTraits();
        // The fill type is saved and put back after the arrow, so that what is drawn next with
        // these traits is not filled by accident.
        const OdGiFillType fill = traits.fillType();
        traits.setFillType(kOdGiFillAlways);
        wd->geometry().polygon(3, arrow.asArrayPtr());
        traits.setFillType(fill);
    }
    return true;
}

// Grips are the vertices in order, so grip i is vertex i; moveGripPointsAt relies on this.
OdResult OdDbLeader::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    for (const OdGePoint3d& p : m_vertices) g.append(p);
    return eOk;
}

OdResult OdDbLeader::moveGripPointsAt(const OdDbIntArray& idx, const OdGeVector3d& off) {
    assertWriteEnabled();
    // Indices outside the vertices are passed over, and an index given twice moves its vertex
    // twice.
    for (int i : idx)
        if (i >= 0 && static_cast<unsigned>(i) < m_vertices.size()) m_vertices[i] += off;
    return eOk;
}

// The order and types here must match dwgInFields, as the values carry no labels; a new field has
// to go into both at the same place. Both lists are preceded by their counts.
OdResult OdDbLeader::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    f->wrBool(m_arrow);
    f->wrBool(m_spline);
    f->wrVector3d(m_normal);
    f->wrString(m_dimStyle);
    f->wrInt32(static_cast<OdInt32>(m_vertices.size()));
    for (const OdGePoint3d& p : m_vertices) f->wrPoint3d(p);
    f->wrInt32(static_cast<OdInt32>(m_kept.size()));
    for (const Kept& k : m_kept) {
        f->wrInt32(k.code);
        f->wrString(k.value);
    }
    return f->filerStatus();
}

OdResult OdDbLeader::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    m_arrow = f->rdBool();
    m_spline = f->rdBool();
    m_normal = f->rdVector3d();
    m_dimStyle = f->rdString();
    // Emptied first, since the object may already hold vertices that the read is to replace.
    m_vertices.clear();
    // The status is tested on every pass, so a count larger than the data ends the loop at the
    // first failed read.
    for (OdInt32 i = 0, n = f->rdInt32(); i < n && f->filerStatus() == eOk; ++i) m_vertices.append(f->rdPoint3d());
    m_kept.clear();
    for (OdInt32 i = 0, n = f->rdInt32(); i < n && f->filerStatus() == eOk; ++i) {
        const int code = f->rdInt32();
        m_kept.push_back(Kept{code, f->rdString()});
    }
    // The same fallback as in setNormal, which this read bypasses.
    if (m_normal.isZeroLength()) m_normal = OdGeVector3d::kZAxis;
    return f->filerStatus();
}

// ---- DXF: vertices 10 in the world, arrow 71, path type 72, style 3
namespace {

// Applies the record's tags one by one through the setters. The cast relies on the registration
// below, which pairs this reader with objects made by OdDbLeader::createObject.
void readLeader(OdDbEntity* e, const dxf::Record& r, dxf::ReadCtx& c) {
    OdDbLeader* l = static_cast<OdDbLeader*>(e);
    for (size_t i = 0; i < r.tags.size(); ++i) {
        const dxf::Tag& t = r.tags[i];
        switch (t.code) {
        case 10: l->appendVertex(dxf::readPoint(r, i)); break;
        case 71: if (t.toInt()) l->enableArrowHead(); else l->disableArrowHead(); break;
        // Only the value 1 means splined; any other is taken as straight.
        case 72: l->setSplined(t.toInt() == 1); break;
        case 3: l->setDimensionStyle(OdString(c.text(t))); break;
        case 210: l->setNormal(dxf::readVector(r, i)); break;
        // Groups without a field of their own are kept in the order read. The vectors among them
        // are kept one coordinate per tag, as 211, 221 and 231, and so go back out unchanged. 76
        // is listed to keep it from the common tags.
        case 40: case 41: case 73: case 74: case 75: case 76: case 77: case 340:
        case 211: case 221: case 231: case 212: case 222: case 232: case 213: case 223: case 233:
            if (t.code != 76) l->keepGroup(t.code, OdString(c.text(t)));  // the count follows from the vertices
            break;
        // A tag that readCommonTag does not accept ends the reading: i is set to the tag count, so
        // the loop stops.
        default: if (!dxf::readCommonTag(e, r, i, c)) i = r.tags.size(); break;
        }
    }
}

void writeLeader(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDbLeader* l = static_cast<const OdDbLeader*>(e);
    dxf::TagWriter& w = c.w;
    w.raw(100, "AcDbLeader");
    w.text(3, l->dimensionStyle().str());
    w.integer(71, l->hasArrowHead() ? 1 : 0);
    w.integer(72, l->isSplined() ? 1 : 0);
    // A leader read with a 73 has it among the kept groups, written at the end; writing one here
    // as well would give the record two.
    bool created = false;
    for (const OdDbLeader::Kept& k : l->keptGroups()) created = created || k.code == 73;
    if (!created) w.integer(73, 3);  // made without an annotation
    // Taken from the vertices themselves, so it stays right after vertices have been appended
    // since the read.
    w.integer(76, l->numVertices());
    for (int i = 0; i < l->numVertices(); ++i) dxf::writePoint(w, 10, l->vertexAt(i));
    const OdGeVector3d n = l->normal();
    w.point(210, n.x, n.y, n.z);
    // Written last and in the order kept, so that the coordinates of each kept vector stay
    // together.
    for (const OdDbLeader::Kept& k : l->keptGroups()) w.text(k.code, k.value.str());
}

// Constructed during static initialisation; it ties the record name LEADER to the class, its
// factory and the two functions above.
const dxf::EntityTypeRegistration kLeader({"LEADER", [] { return OdDbLeader::desc(); },
                                           [] { return OdDbEntityPtr(OdDbLeader::createObject()); }, readLeader,
                                           writeLeader});

}  // namespace
