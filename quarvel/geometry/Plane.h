#pragma once
// Points of the plane and the host's plane helpers (direction, distance,
// polar point, crossing of two infinite lines) as plain functions with the
// same mathematics, so the algorithms run without a host.
#include <cmath>

namespace geom {

// z is carried where points are copied; no test reads it.
struct SPoint3 {
    double x = 0, y = 0, z = 0;
    SPoint3() = default;
    SPoint3(double x_, double y_, double z_ = 0) : x(x_), y(y_), z(z_) {}
    explicit SPoint3(const double* p) : x(p[0]), y(p[1]), z(p[2]) {}
    void CopyTo(double* p) const { p[0] = x; p[1] = y; p[2] = z; }
    SPoint3 Flat() const { return SPoint3(x, y, 0); }
};

// Direction from a to b in [0, 2pi) (full-precision pi, as the host answers).
inline double Angle(const SPoint3& a, const SPoint3& b)
{
    double angle = std::atan2(b.y - a.y, b.x - a.x);
    if (angle < 0)
        angle += 2 * M_PI;
    if (angle >= 2 * M_PI)
        angle -= 2 * M_PI;
    return angle;
}

// Distance in the XY plane.
inline double Distance(const SPoint3& a, const SPoint3& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// base moved by distance along angle; z of base kept.
inline SPoint3 Polar(const SPoint3& base, double angle, double distance)
{
    return SPoint3(base.x + distance * std::cos(angle), base.y + distance * std::sin(angle), base.z);
}

// Crossing of the infinite lines a1a2 and b1b2; false (out untouched) when
// they are parallel or one of them has no length.
bool CrossLines(const SPoint3& a1, const SPoint3& a2, const SPoint3& b1, const SPoint3& b2, SPoint3& out);

}  // namespace geom
