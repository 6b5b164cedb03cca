/*
 * Represents a position in the plane, kept apart from OdGeVector2d so that the difference of two
 * points is a vector and only vectors can be added to a point.
 */
#pragma once
#include "oddb/ge/OdGeVector2d.h"

class OdGePoint2d {
public:
    double x = 0.0, y = 0.0;

    OdGePoint2d() = default;
    OdGePoint2d(double xx, double yy) : x(xx), y(yy) {}

    static const OdGePoint2d kOrigin;

    OdGePoint2d operator+(const OdGeVector2d& v) const { return {x + v.x, y + v.y}; }
    OdGePoint2d operator-(const OdGeVector2d& v) const { return {x - v.x, y - v.y}; }
    OdGeVector2d operator-(const OdGePoint2d& p) const { return {x - p.x, y - p.y}; }
    OdGePoint2d& operator+=(const OdGeVector2d& v) { x += v.x; y += v.y; return *this; }
    OdGePoint2d& operator-=(const OdGeVector2d& v) { x -= v.x; y -= v.y; return *this; }
    OdGePoint2d operator*(double s) const { return {x * s, y * s}; }
    /* Equal means no further apart than the point tolerance, not bitwise equal. */
    bool operator==(const OdGePoint2d& p) const { return isEqualTo(p); }
    bool operator!=(const OdGePoint2d& p) const { return !isEqualTo(p); }

    OdGeVector2d asVector() const { return {x, y}; }
    double distanceTo(const OdGePoint2d& p) const { return (*this - p).length(); }
    bool isEqualTo(const OdGePoint2d& p, const OdGeTol& tol = OdGeContext::gTol) const {
        return distanceTo(p) <= tol.equalPoint();
    }
    /* Turns the offset from base and adds it back: (2, 0) turned a quarter turn about (1, 0) has
       offset (1, 0), which becomes (0, 1), giving (1, 1). */
    OdGePoint2d& rotateBy(double a, const OdGePoint2d& base = kOrigin) {
        OdGeVector2d v = *this - base;
        v.rotateBy(a);
        return *this = base + v;
    }
    OdGePoint2d& set(double xx, double yy) { x = xx; y = yy; return *this; }
};
