/*
 * Holds an ellipse or elliptical arc as a centre, a normal, a major axis vector, a ratio and two
 * end parameters, and answers curve queries from these. Points come from pointAt, and the stretch
 * the arc covers comes from sweep, which runs upward from m_start. The samples chords feed both
 * drawing and getPieces, so the base class intersects those chords and not the exact curve. set
 * and transformBy check their input before storing it, so a refusal leaves the geometry as it was.
 * A DXF record is gathered into local values, adjusted and passed through set, while the DWG
 * methods move the fields directly.
 */
#include "oddb/OdDbEllipse.h"

#include <algorithm>
#include <cmath>

#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/gi/OdGiWorldDraw.h"
#include "oddb/ge/OdGeTol.h"

ODDB_DEFINE_MEMBERS(OdDbEllipse, OdDbCurve, L"ELLIPSE")

namespace {

// A parameter moved into [from, from + 2 pi).
double upFrom(double t, double from) {
    // fmod keeps the sign of its first operand, so a t below from gives a negative d that needs
    // one more turn. With t = 0 and from = 3 pi / 2, d is -3 pi / 2, then pi / 2, and the result
    // is 2 pi.
    double d = std::fmod(t - from, Oda2PI);
    if (d < 0) d += Oda2PI;
    return from + d;
}

}  // namespace

OdGePoint3d OdDbEllipse::center() const { assertReadEnabled(); return m_center; }
void OdDbEllipse::setCenter(const OdGePoint3d& c) { assertWriteEnabled(); m_center = c; }
OdGeVector3d OdDbEllipse::normal() const { assertReadEnabled(); return m_normal; }
OdGeVector3d OdDbEllipse::majorAxis() const { assertReadEnabled(); return m_major; }
OdGeVector3d OdDbEllipse::minorAxis() const {
    assertReadEnabled();
    // The normal is of unit length and perpendicular to the major axis, so the cross product is as
    // long as the major axis and the ratio shortens it. Normal (0, 0, 1), major (4, 0, 0) and
    // ratio 0.25 give (0, 1, 0).
    return m_normal.crossProduct(m_major) * m_ratio;
}
double OdDbEllipse::radiusRatio() const { assertReadEnabled(); return m_ratio; }
double OdDbEllipse::startParam() const { assertReadEnabled(); return m_start; }
double OdDbEllipse::endParam() const { assertReadEnabled(); return m_end; }

OdResult OdDbEllipse::set(const OdGePoint3d& c, const OdGeVector3d& n, const OdGeVector3d& major, double ratio,
                          double start, double end) {
    assertWriteEnabled();
    // Writing the test as !(ratio > 0) also turns away a NaN ratio, which ratio <= 0 would let
    // through. A ratio up to 1e-9 above 1 counts as rounding and is stored as 1.
    if (major.isZeroLength() || n.isZeroLength() || !(ratio > 0) || ratio > 1 + 1e-9 || !std::isfinite(start) ||
        !std::isfinite(end))
        return eInvalidInput;
    const OdGeVector3d unit = n.normal();
    // Dividing the dot product by the major length gives the sine of the tilt out of the plane, so
    // the tolerance is the same for small and large ellipses.
    if (std::fabs(unit.dotProduct(major)) > 1e-9 * major.length()) return eInvalidInput;
    m_center = c;
    m_normal = unit;
    m_major = major;
    m_ratio = std::min(ratio, 1.0);
    m_start = start;
    m_end = end;
    return eOk;
}

// The stored ends may be in either order or turns apart; this reduces them to one upward stretch.
// Start 3 pi / 2 and end pi / 2 differ by -pi, which becomes pi. The default 0 and 2 pi leave a
// remainder of 0, which is read as a full turn and not as an empty arc.
double OdDbEllipse::sweep() const {
    double s = std::fmod(m_end - m_start, Oda2PI);
    if (s < 0) s += Oda2PI;
    return s < 1e-12 ? Oda2PI : s;  // equal ends: the whole ellipse
}

bool OdDbEllipse::isClosed() const { assertReadEnabled(); return sweep() >= Oda2PI - 1e-12; }

OdGePoint3d OdDbEllipse::pointAt(double t) const {
    return m_center + m_major * std::cos(t) + m_normal.crossProduct(m_major) * (m_ratio * std::sin(t));
}

OdResult OdDbEllipse::getStartParam(double& t) const { assertReadEnabled(); t = m_start; return eOk; }
// Reports the end as start plus sweep, so it is above the start even where m_end is not: start 3
// pi / 2 with end pi / 2 answers 5 pi / 2. endParam gives the stored number instead.
OdResult OdDbEllipse::getEndParam(double& t) const { assertReadEnabled(); t = m_start + sweep(); return eOk; }
OdResult OdDbEllipse::getStartPoint(OdGePoint3d& p) const { assertReadEnabled(); p = pointAt(m_start); return eOk; }
OdResult OdDbEllipse::getEndPoint(OdGePoint3d& p) const { assertReadEnabled(); p = pointAt(m_end); return eOk; }

OdResult OdDbEllipse::getPointAtParam(double t, OdGePoint3d& p) const {
    assertReadEnabled();
    if (!std::isfinite(t)) return eInvalidInput;
    p = pointAt(t);
    return eOk;
}

// Projects the point on both axes, where u and v are cos t and sin t for a point on the curve, and
// moves the angle into the turn that begins at m_start. The guess is then turned back into a
// point, which rejects points off the curve or out of its plane. On failure t is left alone.
OdResult OdDbEllipse::getParamAtPoint(const OdGePoint3d& p, double& t) const {
    assertReadEnabled();
    const OdGeVector3d minor = minorAxis(), d = p - m_center;
    const double a = m_major.length(), b = minor.length();
    const double u = d.dotProduct(m_major) / (a * a), v = d.dotProduct(minor) / (b * b);
    const double guess = upFrom(std::atan2(v, u), m_start);
    if (pointAt(guess).distanceTo(p) > 1e-7 * std::max(1.0, a) || guess - m_start > sweep() + 1e-9)
        return eInvalidInput;
    t = guess;
    return eOk;
}

OdResult OdDbEllipse::getDistAtParam(double t, double& dist) const {
    assertReadEnabled();
    if (!std::isfinite(t) || t < m_start - 1e-9 || t > m_start + sweep() + 1e-9) return eInvalidInput;
    // Simpson's rule on the speed |d point / dt|, fine enough for lengths.
    const OdGeVector3d minor = minorAxis();
    auto speed = [&](double s) { return (m_major * -std::sin(s) + minor * std::cos(s)).length(); };
    // Simpson's rule needs an even number of intervals. For a circle of radius 1 the speed is 1,
    // the weights add up to 2 + 256 * 4 + 255 * 2 = 1536, and 1536 * h / 3 is exactly t - m_start.
    const int n = 512;
    const double h = (t - m_start) / n;
    double sum = speed(m_start) + speed(t);
    for (int i = 1; i < n; ++i) sum += speed(m_start + i * h) * (i % 2 ? 4 : 2);
    dist = sum * h / 3;
    return eOk;
}

OdResult OdDbEllipse::getArea(double& area) const {
    assertReadEnabled();
    const double a = m_major.length(), b = a * m_ratio;
    if (isClosed()) {
        area = OdaPI * a * b;
        return eOk;
    }
    // The sector of the parameter range less the triangle to the chord.
    const double s = sweep();
    // Past half a turn sin s is negative, so the triangle is added instead of taken away. Half an
    // ellipse, s = pi, gives pi a b / 2.
    area = std::fabs(0.5 * a * b * (s - std::sin(s)));
    return eOk;
}

OdResult OdDbEllipse::getGeomExtents(OdGeExtents3d& e) const {
    assertReadEnabled();
    OdGeExtents3d box;
    box.addPoint(pointAt(m_start));
    box.addPoint(pointAt(m_start + sweep()));
    const OdGeVector3d minor = minorAxis();
    const double M[3] = {m_major.x, m_major.y, m_major.z}, m[3] = {minor.x, minor.y, minor.z};
    // Each coordinate is extreme where tan t = minor / major of it.
    for (int k = 0; k < 3; ++k) {
        // The two solutions lie half a turn apart, one the maximum and one the minimum. Each
        // counts only if the arc passes through it; the ends were added above.
        const double t0 = std::atan2(m[k], M[k]);
        for (double t : {t0, t0 + OdaPI})
            if (upFrom(t, m_start) - m_start <= sweep()) box.addPoint(pointAt(t));
    }
    e = box;
    return eOk;
}

OdGePoint3dArray OdDbEllipse::samples() const {
    // Chords of the circle of the major radius stray by R (1 - cos(step / 2)).
    // The ellipse is that circle squeezed, so its chords stray no farther.
    const double step = 2 * std::acos(1 - 1e-4);
    // The step is about 0.0283, so a whole ellipse takes 223 chords and half of one 112. The lower
    // bound gives even a tiny arc four chords. The loop runs to n inclusive, so both ends are in
    // the list.
    const int n = std::max(4, std::min(4096, static_cast<int>(std::ceil(sweep() / step))));
    OdGePoint3dArray pts;
    for (int i = 0; i <= n; ++i) pts.append(pointAt(m_start + sweep() * i / n));
    return pts;
}

void OdDbEllipse::getPieces(OdArray<Piece>& pieces) const {
    const OdGePoint3dArray pts = samples();
    for (unsigned i = 1; i < pts.size(); ++i) {
        Piece p;
        p.start = pts[i - 1];
        p.end = pts[i];
        pieces.append(p);
    }
}

bool OdDbEllipse::worldDraw(OdGiWorldDraw* wd) const {
    const OdGePoint3dArray pts = samples();
    wd->geometry().polyline(static_cast<std::int32_t>(pts.size()), pts.asArrayPtr());
    return true;
}

// Both axes are transformed from the old state before a field changes, because minorAxis depends
// on m_normal and m_major. Tripling a major of 2 with ratio 0.5 along its minor axis gives a minor
// of 3, which is refused.
OdResult OdDbEllipse::transformBy(const OdGeMatrix3d& m) {
    assertReadEnabled();
    const OdGeVector3d major = m * m_major, minor = m * minorAxis();
    // Axes that stay perpendicular keep it an ellipse with the same parameters.
    if (major.isZeroLength() || minor.isZeroLength() ||
        std::fabs(major.dotProduct(minor)) > 1e-9 * major.length() * minor.length())
        return eNotApplicable;
    const double ratio = minor.length() / major.length();
    if (ratio > 1 + 1e-9) return eNotApplicable;  // the minor axis would outgrow the major one
    assertWriteEnabled();
    m_center.transformBy(m);
    // Rebuilding the normal from the new axes keeps normal x major pointing along the new minor
    // axis, even under a mirror, so the end parameters stay valid.
    m_normal = major.crossProduct(minor).normal();
    m_major = major;
    m_ratio = std::min(ratio, 1.0);
    return eOk;
}

OdResult OdDbEllipse::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    g.append(m_center);
    // The centre comes first, then the ends of the major and minor axes in parameter order. They
    // are listed for an arc too, even where it does not reach them.
    for (double t : {0.0, OdaPI2, OdaPI, 3 * OdaPI2}) g.append(pointAt(t));
    return eOk;
}

OdResult OdDbEllipse::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    f->wrPoint3d(m_center);
    f->wrVector3d(m_normal);
    f->wrVector3d(m_major);
    f->wrDouble(m_ratio);
    f->wrDouble(m_start);
    f->wrDouble(m_end);
    return f->filerStatus();
}

OdResult OdDbEllipse::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    // The reads must follow the order of the writes in dwgOutFields. A zero normal is replaced by
    // +Z, since it would make the minor axis zero and getParamAtPoint divides by its length.
    m_center = f->rdPoint3d();
    m_normal = f->rdVector3d();
    m_major = f->rdVector3d();
    m_ratio = f->rdDouble();
    m_start = f->rdDouble();
    m_end = f->rdDouble();
    if (m_normal.isZeroLength()) m_normal = OdGeVector3d::kZAxis;
    return f->filerStatus();
}

// ---- DXF: centre 10 and major axis 11 in the world, ratio 40, parameters 41 and 42
namespace {

// Reads the record's own groups into el; other groups go to common, which
// answers false to stop. False when the axes or ratio are unusable.
template <class Common>
bool parseEllipse(OdDbEllipse* el, const dxf::Record& r, Common common) {
    OdGePoint3d center;
    OdGeVector3d major = OdGeVector3d::kXAxis, normal = OdGeVector3d::kZAxis;
    double ratio = 1, start = 0, end = Oda2PI;
    for (size_t i = 0; i < r.tags.size(); ++i) {
        const dxf::Tag& t = r.tags[i];
        switch (t.code) {
        case 10: center = dxf::readPoint(r, i); break;
        case 11: major = dxf::readVector(r, i); break;
        case 210: normal = dxf::readVector(r, i); break;
        case 40: ratio = t.toDouble(); break;
        case 41: start = t.toDouble(); break;
        case 42: end = t.toDouble(); break;
        // A break here leaves just the switch, so the loop is ended by pushing i past the last
        // tag. common gets i by reference and can move it over tags it has used.
        default: if (!common(i)) i = r.tags.size(); break;
        }
    }
    // A file's axis a little off the plane is put back into it.
    if (!normal.isZeroLength()) {
        const OdGeVector3d n = normal.normal();
        // Takes away the part of the axis along the normal, which set would otherwise refuse. With
        // normal (0, 0, 1), major (2, 0, 0.001) becomes (2, 0, 0).
        major = major - n * major.dotProduct(n);
    }
    // A minor axis longer than the major one: the axes change places.
    if (ratio > 1 && !normal.isZeroLength()) {
        // The old minor axis becomes the major one, and the parameters go back a quarter turn so
        // that they name the same points. Major (1, 0, 0) with ratio 2 becomes (0, 2, 0) with
        // ratio 0.5, and parameter 0 becomes -pi / 2, still at (1, 0, 0) from the centre.
        major = normal.normal().crossProduct(major) * ratio;
        ratio = 1 / ratio;
        start -= OdaPI2;
        end -= OdaPI2;
    }
    return el->set(center, normal, major, ratio, start, end) == eOk;
}

// An ellipse with unusable axes is kept as read instead of stopping the
// drawing from opening.
OdDbEntityPtr createEllipseFor(const dxf::Record& r) {
    OdDbEllipsePtr el = OdDbEllipse::createObject();
    // A trial parse: the callback accepts and ignores the other groups, so the ellipse's own
    // values alone decide. A null pointer reports that they cannot be used.
    if (!parseEllipse(el.get(), r, [](size_t&) { return true; })) return OdDbEntityPtr();
    return el;
}

void readEllipse(OdDbEntity* e, const dxf::Record& r, dxf::ReadCtx& c) {
    OdDbEllipse* el = static_cast<OdDbEllipse*>(e);
    // Common groups are applied to the entity while the tags are walked, before set judges the
    // axes at the end.
    if (!parseEllipse(el, r, [&](size_t& i) { return dxf::readCommonTag(e, r, i, c); }))
        throw dxf::DxfError("ELLIPSE with an unusable axis or ratio", r.line);
}

void writeEllipse(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDbEllipse* el = static_cast<const OdDbEllipse*>(e);
    dxf::TagWriter& w = c.w;
    w.raw(100, "AcDbEllipse");
    dxf::writePoint(w, 10, el->center());
    const OdGeVector3d major = el->majorAxis(), n = el->normal();
    w.point(11, major.x, major.y, major.z);
    w.point(210, n.x, n.y, n.z);
    w.real(40, el->radiusRatio());
    // The parameters go out as stored, not as start plus sweep, so the end may be below the start;
    // sweep gives the same arc after reading.
    w.real(41, el->startParam());
    w.real(42, el->endParam());
}

// The reader and writer cast the entity to OdDbEllipse without a check, so they must stay paired
// with this class's descriptor and factory.
const dxf::EntityTypeRegistration kEllipse({"ELLIPSE", [] { return OdDbEllipse::desc(); },
                                            [] { return OdDbEntityPtr(OdDbEllipse::createObject()); }, readEllipse,
                                            writeEllipse, createEllipseFor});

}  // namespace
