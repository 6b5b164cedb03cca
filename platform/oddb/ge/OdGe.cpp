/*
 * Defines the shared geometry constants and the larger matrix operations. The setTo functions
 * overwrite the whole matrix and return it, so calls can be chained and nothing of the old value
 * survives. Matrices act on column vectors: the upper left 3x3 part holds the linear map, the
 * fourth column the translation. The queries and the inverse read the entries without changing
 * them.
 */
#include <cmath>

#include "oddb/ge/OdGeExtents3d.h"
#include "oddb/ge/OdGeMatrix3d.h"
#include "oddb/ge/OdGePoint2d.h"
#include "oddb/ge/OdGePoint3d.h"
#include "oddb/ge/OdGeScale3d.h"
#include "oddb/ge/OdGeTol.h"

// Defined ahead of the constants below because objects in one source file are initialised from top
// to bottom.
OdGeTol OdGeContext::gTol(1.e-10);

const OdGeVector2d OdGeVector2d::kIdentity(0, 0);
const OdGeVector2d OdGeVector2d::kXAxis(1, 0);
const OdGeVector2d OdGeVector2d::kYAxis(0, 1);
const OdGePoint2d OdGePoint2d::kOrigin(0, 0);
const OdGeVector3d OdGeVector3d::kIdentity(0, 0, 0);
const OdGeVector3d OdGeVector3d::kXAxis(1, 0, 0);
const OdGeVector3d OdGeVector3d::kYAxis(0, 1, 0);
const OdGeVector3d OdGeVector3d::kZAxis(0, 0, 1);
const OdGePoint3d OdGePoint3d::kOrigin(0, 0, 0);
const OdGeScale3d OdGeScale3d::kIdentity(1, 1, 1);
const OdGeMatrix3d OdGeMatrix3d::kIdentity;
const OdGeExtents3d OdGeExtents3d::kInvalid;

OdGeMatrix3d::OdGeMatrix3d() { setToIdentity(); }

OdGeMatrix3d& OdGeMatrix3d::setToIdentity() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) entry[r][c] = r == c ? 1.0 : 0.0;
    return *this;
}

// In a product the right factor acts first: (A * B) * p equals A * (B * p). The sum goes into a
// separate matrix, so both operands stay intact while they are read.
OdGeMatrix3d OdGeMatrix3d::operator*(const OdGeMatrix3d& m) const {
    OdGeMatrix3d r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += entry[i][k] * m.entry[k][j];
            r.entry[i][j] = s;
        }
    return r;
}

// Compares entry by entry, with the vector tolerance for the translation column too.
bool OdGeMatrix3d::isEqualTo(const OdGeMatrix3d& m, const OdGeTol& tol) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::fabs(entry[i][j] - m.entry[i][j]) > tol.equalVector()) return false;
    return true;
}

OdGeMatrix3d& OdGeMatrix3d::setToTranslation(const OdGeVector3d& v) {
    setToIdentity();
    entry[0][3] = v.x;
    entry[1][3] = v.y;
    entry[2][3] = v.z;
    return *this;
}

OdGeMatrix3d& OdGeMatrix3d::setToRotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center) {
    // The axis may have any length above the tolerance, as it is scaled to a unit vector here; the
    // formula below holds only for unit axes.
    OdGeVector3d k = axis.normal();
    double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    setToIdentity();
    entry[0][0] = t * k.x * k.x + c;
    entry[0][1] = t * k.x * k.y - s * k.z;
    entry[0][2] = t * k.x * k.z + s * k.y;
    entry[1][0] = t * k.x * k.y + s * k.z;
    entry[1][1] = t * k.y * k.y + c;
    entry[1][2] = t * k.y * k.z - s * k.x;
    entry[2][0] = t * k.x * k.z - s * k.y;
    entry[2][1] = t * k.y * k.z + s * k.x;
    entry[2][2] = t * k.z * k.z + c;
    // p' = R (p - c) + c
    OdGeVector3d cv = center.asVector();
    // The linear part must be complete before this product. For a quarter turn about Z with centre
    // (1, 0, 0), rc is (0, 1, 0) and the translation becomes (1, -1, 0), which maps the centre
    // back onto itself.
    OdGeVector3d rc = *this * cv;
    entry[0][3] = cv.x - rc.x;
    entry[1][3] = cv.y - rc.y;
    entry[2][3] = cv.z - rc.z;
    return *this;
}

OdGeMatrix3d& OdGeMatrix3d::setToScaling(double s, const OdGePoint3d& center) {
    return setToScaling(OdGeScale3d(s, s, s), center);
}

OdGeMatrix3d& OdGeMatrix3d::setToScaling(const OdGeScale3d& s, const OdGePoint3d& center) {
    setToIdentity();
    entry[0][0] = s.sx;
    entry[1][1] = s.sy;
    entry[2][2] = s.sz;
    // The translation keeps the centre fixed. With centre x 10 and factor 2 it is 10 * (1 - 2) =
    // -10, so x 10 stays at 10 and x 12 moves to 14.
    entry[0][3] = center.x * (1.0 - s.sx);
    entry[1][3] = center.y * (1.0 - s.sy);
    entry[2][3] = center.z * (1.0 - s.sz);
    return *this;
}

// A scale of -1 about the centre sends x to 2 * center.x - x: with the centre at 3, x 1 goes to 5.
OdGeMatrix3d& OdGeMatrix3d::setToMirroring(const OdGePoint3d& center) { return setToScaling(-1.0, center); }

OdGeMatrix3d& OdGeMatrix3d::setToMirroring(const OdGePoint3d& planePoint, const OdGeVector3d& planeNormal) {
    OdGeVector3d n = planeNormal.normal();
    setToIdentity();
    double nn[3] = {n.x, n.y, n.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) entry[i][j] -= 2.0 * nn[i] * nn[j];
    // The normal enters every term twice, so its sign does not matter. For the plane x = 3 with
    // normal (1, 0, 0), d is 6 and the x row becomes -x + 6, which sends 1 to 5 and leaves 3 in
    // place.
    double d = 2.0 * n.dotProduct(planePoint.asVector());
    for (int i = 0; i < 3; ++i) entry[i][3] = d * nn[i];
    return *this;
}

// The axes become the columns as given: they are neither normalised nor checked for being
// perpendicular, so their lengths act as scale factors.
OdGeMatrix3d& OdGeMatrix3d::setCoordSystem(const OdGePoint3d& o, const OdGeVector3d& xa, const OdGeVector3d& ya,
                                           const OdGeVector3d& za) {
    setToIdentity();
    const OdGeVector3d* ax[3] = {&xa, &ya, &za};
    for (int c = 0; c < 3; ++c) {
        entry[0][c] = ax[c]->x;
        entry[1][c] = ax[c]->y;
        entry[2][c] = ax[c]->z;
    }
    entry[0][3] = o.x;
    entry[1][3] = o.y;
    entry[2][3] = o.z;
    return *this;
}

void OdGeMatrix3d::getCoordSystem(OdGePoint3d& o, OdGeVector3d& xa, OdGeVector3d& ya, OdGeVector3d& za) const {
    o.set(entry[0][3], entry[1][3], entry[2][3]);
    xa.set(entry[0][0], entry[1][0], entry[2][0]);
    ya.set(entry[0][1], entry[1][1], entry[2][1]);
    za.set(entry[0][2], entry[1][2], entry[2][2]);
}

// Swaps all sixteen entries, so a translation ends up in the bottom row, which the point and
// vector products do not read.
OdGeMatrix3d OdGeMatrix3d::transpose() const {
    OdGeMatrix3d r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.entry[i][j] = entry[j][i];
    return r;
}

// Negative when the transform mirrors. A uniform scale of 2 gives 8, since the value measures
// volume.
double OdGeMatrix3d::det() const {
    const double(*m)[4] = entry;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The limit applies to the volume factor, not to a length: a uniform scale of 0.0001 has
// determinant 1e-12 and counts as singular at a tolerance of 1e-10, although inverse() can still
// invert it.
bool OdGeMatrix3d::isSingular(const OdGeTol& tol) const { return std::fabs(det()) <= tol.equalVector(); }

OdGeMatrix3d OdGeMatrix3d::inverse() const {
    // Gauss-Jordan with partial pivoting on the full 4x4.
    double a[4][8];
    // The left half starts as this matrix and the right half as the identity; the row steps that
    // turn the left into the identity turn the right into the inverse.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = entry[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        int p = c;
        // Taking the largest entry in the column as pivot avoids dividing by a zero or tiny
        // diagonal entry, as a quarter turn about Z would have in its first column.
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        if (std::fabs(a[p][c]) < 1e-300) return OdGeMatrix3d();
        if (p != c)
            for (int j = 0; j < 8; ++j) std::swap(a[p][j], a[c][j]);
        // Copied first, because the loop overwrites a[c][c] with 1 while later columns still need
        // the old divisor. The factor f below is copied for the same reason.
        double d = a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] /= d;
        for (int r = 0; r < 4; ++r)
            if (r != c) {
                double f = a[r][c];
                if (f != 0.0)
                    for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
            }
    }
    OdGeMatrix3d r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.entry[i][j] = a[i][j + 4];
    return r;
}

double OdGeMatrix3d::scale() const {
    double s = 0;
    for (int c = 0; c < 3; ++c) {
        OdGeVector3d v(entry[0][c], entry[1][c], entry[2][c]);
        s = std::max(s, v.length());
    }
    return s;
}

// The length limit grows with l above 1 and the dot product limit with l squared, so large scales
// are not rejected for rounding. At l = 1000 and tolerance 1e-10 the limits are 1e-7 and 1e-4.
// Handedness is not tested, so a mirrored frame passes as well.
bool OdGeMatrix3d::isUniScaledOrtho(const OdGeTol& tol) const {
    OdGeVector3d v[3];
    for (int c = 0; c < 3; ++c) v[c].set(entry[0][c], entry[1][c], entry[2][c]);
    double l = v[0].length();
    for (int c = 0; c < 3; ++c)
        if (std::fabs(v[c].length() - l) > tol.equalVector() * std::max(1.0, l)) return false;
    return std::fabs(v[0].dotProduct(v[1])) <= tol.equalVector() * l * l &&
           std::fabs(v[0].dotProduct(v[2])) <= tol.equalVector() * l * l &&
           std::fabs(v[1].dotProduct(v[2])) <= tol.equalVector() * l * l;
}
