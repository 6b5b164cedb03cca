/*
 * A 3D point held as three plain doubles, kept apart from vectors: point minus point gives a
 * vector, and point plus or minus vector gives a point. Rotation and scaling build on these
 * operators by taking the offset from a centre, changing it and adding it back. The changing
 * methods return the point itself, so calls chain.
 */
#pragma once
#include "oddb/ge/OdGePoint2d.h"
#include "oddb/ge/OdGeVector3d.h"

class OdGeMatrix3d;

class OdGePoint3d {
public:
    double x = 0.0, y = 0.0, z = 0.0;

    OdGePoint3d() = default;
    OdGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    /* Declared only, since the class is still incomplete here; the definition has to stand outside
       it. */
    static const OdGePoint3d kOrigin;

    OdGePoint3d operator+(const OdGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    OdGePoint3d operator-(const OdGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    OdGeVector3d operator-(const OdGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
    OdGePoint3d& operator+=(const OdGeVector3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
    OdGePoint3d& operator-=(const OdGeVector3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    OdGePoint3d operator*(double s) const { return {x * s, y * s, z * s}; }
    OdGePoint3d operator/(double s) const { return {x / s, y / s, z / s}; }
    /* Equality within the default tolerance, so it isn't transitive: a may equal b and b equal c
       while a differs from c. That makes it unfit as a match for an exact hash. */
    bool operator==(const OdGePoint3d& p) const { return isEqualTo(p); }
    bool operator!=(const OdGePoint3d& p) const { return !isEqualTo(p); }
    /* Any index other than 0 or 1 gives z; there is no range check. */
    double operator[](unsigned i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](unsigned i) { return i == 0 ? x : (i == 1 ? y : z); }

    OdGeVector3d asVector() const { return {x, y, z}; }
    OdGePoint2d convert2d() const { return {x, y}; }
    double distanceTo(const OdGePoint3d& p) const { return (*this - p).length(); }
    /* The limit itself still counts as equal. */
    bool isEqualTo(const OdGePoint3d& p, const OdGeTol& tol = OdGeContext::gTol) const {
        return distanceTo(p) <= tol.equalPoint();
    }
    OdGePoint3d& transformBy(const OdGeMatrix3d& m);
    OdGePoint3d& rotateBy(double angle, const OdGeVector3d& axis = OdGeVector3d::kZAxis,
                          const OdGePoint3d& center = kOrigin) {
        OdGeVector3d v = *this - center;
        v.rotateBy(angle, axis);
        return *this = center + v;
    }
    /* With s = 3 and a centre at x = 2, x = 5 becomes 2 + 3 * 3 = 11. */
    OdGePoint3d& scaleBy(double s, const OdGePoint3d& center = kOrigin) {
        return *this = center + (*this - center) * s;
    }
    OdGePoint3d& set(double xx, double yy, double zz) { x = xx; y = yy; z = zz; return *this; }
};

inline OdGePoint3d operator*(double s, const OdGePoint3d& p) { return p * s; }
