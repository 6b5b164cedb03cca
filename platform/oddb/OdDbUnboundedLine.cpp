/*
 * Implements what lines without an end have in common, from a base point and a unit direction.
 * hasStart() tells the two kinds apart: with a start, parameters run from 0 upwards, otherwise in
 * both directions. Because the direction has unit length, a parameter is also a distance from the
 * base point, which the point, distance and snap methods rely on. Directions set by callers, read
 * from a filer or transformed therefore pass through unitOf().
 */
#include "oddb/OdDbUnboundedLine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/dxf/DxfError.h"
#include "oddb/dxf/DxfIo.h"

ODDB_DEFINE_ABSTRACT_MEMBERS(OdDbUnboundedLine, OdDbCurve)

namespace {

// The direction of v as a unit vector, false when it has none. Scaled by its
// largest component first, so that no length overflows or underflows.
bool unitOf(const OdGeVector3d& v, OdGeVector3d& unit) {
    const double m = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    // Rejects a zero vector and an infinite component. For (3e200, 4e200, 0) the scaled vector is
    // (0.75, 1, 0) with length 1.25, giving (0.6, 0.8, 0), where squaring the original components
    // would overflow.
    if (!(m > 0) || !std::isfinite(m)) return false;
    const OdGeVector3d s = v / m;
    unit = s / s.length();
    return true;
}

}  // namespace

OdGePoint3d OdDbUnboundedLine::basePoint() const { assertReadEnabled(); return m_base; }
void OdDbUnboundedLine::setBasePoint(const OdGePoint3d& p) { assertWriteEnabled(); m_base = p; }
OdGeVector3d OdDbUnboundedLine::unitDir() const { assertReadEnabled(); return m_dir; }
OdGePoint3d OdDbUnboundedLine::secondPoint() const { assertReadEnabled(); return m_base + m_dir; }

OdResult OdDbUnboundedLine::setUnitDir(const OdGeVector3d& dir) {
    assertWriteEnabled();
    OdGeVector3d unit;
    if (!unitOf(dir, unit)) return eInvalidInput;
    m_dir = unit;
    return eOk;
}

OdResult OdDbUnboundedLine::getStartParam(double& t) const {
    assertReadEnabled();
    if (!hasStart()) return eNotApplicable;
    t = 0;
    return eOk;
}

OdResult OdDbUnboundedLine::getEndParam(double&) const { assertReadEnabled(); return eNotApplicable; }

OdResult OdDbUnboundedLine::getStartPoint(OdGePoint3d& p) const {
    assertReadEnabled();
    if (!hasStart()) return eNotApplicable;
    p = m_base;
    return eOk;
}

OdResult OdDbUnboundedLine::getEndPoint(OdGePoint3d&) const { assertReadEnabled(); return eNotApplicable; }

OdResult OdDbUnboundedLine::getPointAtParam(double t, OdGePoint3d& p) const {
    assertReadEnabled();
    // The small negative margin lets a parameter that rounding has pushed just below 0 still count
    // as the start.
    if (!std::isfinite(t) || (hasStart() && t < -1e-9)) return eInvalidInput;
    p = m_base + m_dir * t;
    return eOk;
}

// Projects p onto the line. From the origin along X, the point (-4, 3, 0) projects to -4, which
// becomes 0 on a line with a start unless extend is set.
double OdDbUnboundedLine::paramNear(const OdGePoint3d& p, bool extend) const {
    const double t = (p - m_base).dotProduct(m_dir);
    return hasStart() && !extend ? std::max(0.0, t) : t;
}

OdResult OdDbUnboundedLine::getParamAtPoint(const OdGePoint3d& p, double& t) const {
    assertReadEnabled();
    const double s = paramNear(p, false);
    // The tolerance grows with the distance from the origin, as rounding error does: 1e-7 near it,
    // 1e-4 at 1000. A point behind the start is compared with the start itself and so fails.
    if ((m_base + m_dir * s).distanceTo(p) > 1e-7 * std::max(1.0, p.asVector().length())) return eInvalidInput;
    t = s;
    return eOk;
}

OdResult OdDbUnboundedLine::getDistAtParam(double t, double& dist) const {
    assertReadEnabled();
    if (!hasStart()) return eNotApplicable;
    if (!std::isfinite(t) || t < -1e-9) return eInvalidInput;
    dist = std::max(0.0, t);
    return eOk;
}

OdResult OdDbUnboundedLine::getClosestPointTo(const OdGePoint3d& given, OdGePoint3d& onCurve, bool extend) const {
    assertReadEnabled();
    onCurve = m_base + m_dir * paramNear(given, extend);
    return eOk;
}

OdResult OdDbUnboundedLine::getGeomExtents(OdGeExtents3d&) const { assertReadEnabled(); return eInvalidExtents; }

OdResult OdDbUnboundedLine::transformBy(const OdGeMatrix3d& m) {
    assertReadEnabled();
    OdGeVector3d unit;
    // The new direction is checked before write access is asserted or a field changes, so a matrix
    // that collapses it leaves the line as it was.
    if (!unitOf(m * m_dir, unit)) return eNotApplicable;
    assertWriteEnabled();
    m_base.transformBy(m);
    m_dir = unit;
    return eOk;
}

OdResult OdDbUnboundedLine::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    g.append(m_base);
    return eOk;
}

OdResult OdDbUnboundedLine::moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset) {
    assertWriteEnabled();
    for (int i : indices)
        if (i == 0) m_base += offset;
    return eOk;
}

OdResult OdDbUnboundedLine::getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pick,
                                           const OdGePoint3d& last, const OdGeMatrix3d&, OdGePoint3dArray& pts,
                                           OdDbIntArray&) const {
    assertReadEnabled();
    switch (mode) {
    case OdDb::kOsModeEnd:
        if (hasStart()) pts.append(m_base);
        return eOk;
    case OdDb::kOsModeNear: pts.append(m_base + m_dir * paramNear(pick, false)); return eOk;
    case OdDb::kOsModePerp: {
        const double t = (last - m_base).dotProduct(m_dir);
        // Unlike the nearest snap, a perpendicular foot behind the start is dropped and not
        // clamped, since the start would not be perpendicular.
        if (!hasStart() || t >= 0) pts.append(m_base + m_dir * t);
        return eOk;
    }
    default: return eOk;
    }
}

OdResult OdDbUnboundedLine::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    f->wrPoint3d(m_base);
    f->wrVector3d(m_dir);
    return f->filerStatus();
}

OdResult OdDbUnboundedLine::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    m_base = f->rdPoint3d();
    // unitOf() leaves its output alone on failure, so the X axis is set here to keep the direction
    // at unit length.
    if (!unitOf(f->rdVector3d(), m_dir)) m_dir = OdGeVector3d::kXAxis;
    return f->filerStatus();
}

namespace {

// The record's own groups into l; the others go to c when given. False for
// an unusable direction.
bool parseDxf(OdDbUnboundedLine* l, const dxf::Record& r, dxf::ReadCtx* c) {
    OdGePoint3d base;
    OdGeVector3d dir = OdGeVector3d::kXAxis;
    for (size_t i = 0; i < r.tags.size(); ++i) {
        switch (r.tags[i].code) {
        case 10: base = dxf::readPoint(r, i); break;
        case 11: dir = dxf::readVector(r, i); break;
        default:
            // A false result from readCommonTag() ends the loop by moving i to the end of the
            // tags.
            if (c && !dxf::readCommonTag(l, r, i, *c)) i = r.tags.size();
            break;
        }
    }
    l->setBasePoint(base);
    return l->setUnitDir(dir) == eOk;
}

}  // namespace

void OdDbUnboundedLine::readDxf(OdDbEntity* e, const dxf::Record& r, dxf::ReadCtx& c) {
    if (!parseDxf(static_cast<OdDbUnboundedLine*>(e), r, &c))
        throw dxf::DxfError(std::string(r.type) + " without a direction", r.line);
}

// Runs the same parse without a context, so common groups are skipped, and reports an unusable
// direction as a null pointer where readDxf() throws.
OdDbEntityPtr OdDbUnboundedLine::declined(OdDbUnboundedLinePtr made, const dxf::Record& r) {
    if (!parseDxf(made.get(), r, nullptr)) return OdDbEntityPtr();
    return made;
}

void OdDbUnboundedLine::writeDxf(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDbUnboundedLine* l = static_cast<const OdDbUnboundedLine*>(e);
    c.w.raw(100, l->hasStart() ? "AcDbRay" : "AcDbXline");
    dxf::writePoint(c.w, 10, l->basePoint());
    // Group 11 holds the unit direction, not a second point, matching what parseDxf() reads.
    const OdGeVector3d d = l->unitDir();
    c.w.point(11, d.x, d.y, d.z);
}
