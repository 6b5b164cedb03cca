/*
 * Provides space vector arithmetic, angles, rotation and direction tests. Tests of direction
 * normalise both vectors first, so their limits do not depend on length; equality compares the
 * vectors as they are. Lengths and comparisons use the vector part of the tolerance, by default
 * the global one.
 */
#pragma once
#include <cmath>
#include "oddb/ge/OdGeTol.h"

// A forward declaration is enough here, as transformBy is only declared; its body follows in
// OdGeMatrix3d.h, which callers must include.
class OdGeMatrix3d;

class OdGeVector3d {
public:
    double x = 0.0, y = 0.0, z = 0.0;

    OdGeVector3d() = default;
    OdGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    static const OdGeVector3d kIdentity, kXAxis, kYAxis, kZAxis;

    OdGeVector3d operator+(const OdGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    OdGeVector3d operator-(const OdGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    OdGeVector3d operator-() const { return {-x, -y, -z}; }
    OdGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    OdGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
    OdGeVector3d& operator+=(const OdGeVector3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
    OdGeVector3d& operator-=(const OdGeVector3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    OdGeVector3d& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
    OdGeVector3d& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
    bool operator==(const OdGeVector3d& v) const { return isEqualTo(v); }
    bool operator!=(const OdGeVector3d& v) const { return !isEqualTo(v); }
    // There is no range check: any index above 1 gives z.
    double operator[](unsigned i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](unsigned i) { return i == 0 ? x : (i == 1 ? y : z); }

    double length() const { return std::sqrt(x * x + y * y + z * z); }
    double lengthSqrd() const { return x * x + y * y + z * z; }
    double dotProduct(const OdGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    // Follows the right-hand rule, X cross Y being Z; swapping the operands flips the sign.
    OdGeVector3d crossProduct(const OdGeVector3d& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    // Unsigned angle between the vectors, 0 to pi.
    double angleTo(const OdGeVector3d& v) const {
        // Uses atan2 instead of an arc cosine, so vectors need no normalising and small angles
        // keep their precision.
        return std::atan2(crossProduct(v).length(), dotProduct(v));
    }
    // Angle from this vector to v measured counter-clockwise about reference, 0 to 2 pi.
    double angleTo(const OdGeVector3d& v, const OdGeVector3d& reference) const {
        OdGeVector3d c = crossProduct(v);
        double a = std::atan2(c.length(), dotProduct(v));
        // The cross product's length loses the turning sense, which its side of reference
        // restores. From X to Y about -Z, c is (0, 0, 1) and a is pi/2; the dot product with
        // reference is -1, so the result is 3 pi/2.
        if (c.dotProduct(reference) < 0.0) a = Oda2PI - a;
        // A tiny angle taken from 2 pi can round to 2 pi itself, which is brought back to 0.
        return a >= Oda2PI ? a - Oda2PI : a;
    }
    // A vector no longer than the tolerance is returned unchanged, so callers that need a unit
    // vector must rule out zero length first.
    OdGeVector3d normal(const OdGeTol& tol = OdGeContext::gTol) const {
        double l = length();
        return l <= tol.equalVector() ? *this : OdGeVector3d(x / l, y / l, z / l);
    }
    OdGeVector3d& normalize(const OdGeTol& tol = OdGeContext::gTol) { return *this = normal(tol); }
    // Rotation about axis through the origin, right-hand rule.
    OdGeVector3d& rotateBy(double angle, const OdGeVector3d& axis) {
        // The terms below assume a unit axis: the part along the axis stays, and the part across
        // it turns by the angle.
        OdGeVector3d k = axis.normal();
        double c = std::cos(angle), s = std::sin(angle);
        *this = (*this) * c + k.crossProduct(*this) * s + k * (k.dotProduct(*this) * (1.0 - c));
        return *this;
    }
    OdGeVector3d perpVector() const {
        // Arbitrary-axis rule: a vector perpendicular to this one.
        if (std::fabs(x) < 1.0 / 64 && std::fabs(y) < 1.0 / 64) return OdGeVector3d::kYAxis.crossProduct(*this);
        return OdGeVector3d::kZAxis.crossProduct(*this);
    }
    OdGeVector3d& transformBy(const OdGeMatrix3d& m);
    bool isZeroLength(const OdGeTol& tol = OdGeContext::gTol) const { return length() <= tol.equalVector(); }
    bool isUnitLength(const OdGeTol& tol = OdGeContext::gTol) const {
        return std::fabs(length() - 1.0) <= tol.equalVector();
    }
    bool isEqualTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
        return (*this - v).length() <= tol.equalVector();
    }
    // Accepts opposite directions: (1, 0, 0) and (-2, 0, 0) are parallel, but isCodirectionalTo
    // rejects them because their unit vectors differ.
    bool isParallelTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
        return normal().crossProduct(v.normal()).length() <= tol.equalVector();
    }
    bool isCodirectionalTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
        return normal().isEqualTo(v.normal(), tol);
    }
    // A zero vector counts as perpendicular to every vector, as its dot product is zero.
    bool isPerpendicularTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
        return std::fabs(normal().dotProduct(v.normal())) <= tol.equalVector();
    }
    OdGeVector3d& set(double xx, double yy, double zz) { x = xx; y = yy; z = zz; return *this; }
};

inline OdGeVector3d operator*(double s, const OdGeVector3d& v) { return v * s; }
