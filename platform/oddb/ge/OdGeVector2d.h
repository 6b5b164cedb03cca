/*
 * Provides plane vector arithmetic, angles and comparisons that allow a tolerance. Comparisons and
 * normalising take an optional OdGeTol and otherwise use the global one. Angles are in radians and
 * run counter-clockwise.
 */
#pragma once
#include <cmath>
#include "oddb/ge/OdGeTol.h"

class OdGeVector2d {
public:
    double x = 0.0, y = 0.0;

    OdGeVector2d() = default;
    OdGeVector2d(double xx, double yy) : x(xx), y(yy) {}

    static const OdGeVector2d kIdentity, kXAxis, kYAxis;

    OdGeVector2d operator+(const OdGeVector2d& v) const { return {x + v.x, y + v.y}; }
    OdGeVector2d operator-(const OdGeVector2d& v) const { return {x - v.x, y - v.y}; }
    OdGeVector2d operator-() const { return {-x, -y}; }
    OdGeVector2d operator*(double s) const { return {x * s, y * s}; }
    OdGeVector2d operator/(double s) const { return {x / s, y / s}; }
    OdGeVector2d& operator+=(const OdGeVector2d& v) { x += v.x; y += v.y; return *this; }
    OdGeVector2d& operator-=(const OdGeVector2d& v) { x -= v.x; y -= v.y; return *this; }
    OdGeVector2d& operator*=(double s) { x *= s; y *= s; return *this; }
    bool operator==(const OdGeVector2d& v) const { return isEqualTo(v); }
    bool operator!=(const OdGeVector2d& v) const { return !isEqualTo(v); }

    double length() const { return std::sqrt(x * x + y * y); }
    double lengthSqrd() const { return x * x + y * y; }
    double dotProduct(const OdGeVector2d& v) const { return x * v.x + y * v.y; }
    // Positive when v lies counter-clockwise of this vector, negative when clockwise, and zero
    // when they are parallel.
    double crossProduct(const OdGeVector2d& v) const { return x * v.y - y * v.x; }
    // Angle from the X axis, 0 to 2 pi.
    double angle() const {
        double a = std::atan2(y, x);
        return a < 0 ? a + Oda2PI : a;
    }
    // Counter-clockwise angle from this vector to v, 0 to 2 pi.
    double angleTo(const OdGeVector2d& v) const {
        // Neither vector needs unit length, since a common factor cancels in atan2. From (0, 1) to
        // (1, 0) the cross product is -1 and the dot product 0, so a is -pi/2 and the result 3
        // pi/2.
        double a = std::atan2(crossProduct(v), dotProduct(v));
        return a < 0 ? a + Oda2PI : a;
    }
    OdGeVector2d normal(const OdGeTol& tol = OdGeContext::gTol) const {
        double l = length();
        // A vector too short to have a reliable direction comes back unchanged, which avoids a
        // division by zero; the result is then not of unit length.
        return l <= tol.equalVector() ? *this : OdGeVector2d(x / l, y / l);
    }
    OdGeVector2d& normalize(const OdGeTol& tol = OdGeContext::gTol) { return *this = normal(tol); }
    OdGeVector2d& rotateBy(double a) {
        double c = std::cos(a), s = std::sin(a);
        // Kept aside because the y line still needs the old x.
        double nx = x * c - y * s;
        y = x * s + y * c;
        x = nx;
        return *this;
    }
    // A quarter turn counter-clockwise with the length kept: (1, 0) gives (0, 1).
    OdGeVector2d perpVector() const { return {-y, x}; }
    bool isZeroLength(const OdGeTol& tol = OdGeContext::gTol) const { return length() <= tol.equalVector(); }
    bool isEqualTo(const OdGeVector2d& v, const OdGeTol& tol = OdGeContext::gTol) const {
        return (*this - v).length() <= tol.equalVector();
    }
    // Opposite directions count as parallel too, and so does a zero vector, whose cross product is
    // zero.
    bool isParallelTo(const OdGeVector2d& v, const OdGeTol& tol = OdGeContext::gTol) const {
        return std::fabs(normal().crossProduct(v.normal())) <= tol.equalVector();
    }
    OdGeVector2d& set(double xx, double yy) { x = xx; y = yy; return *this; }
};

inline OdGeVector2d operator*(double s, const OdGeVector2d& v) { return v * s; }
