/*
 * Holds one scale factor for each axis, 1 by default.
 */
#pragma once
// Three scale factors, as a block reference carries them.
class OdGeScale3d {
public:
    double sx = 1.0, sy = 1.0, sz = 1.0;
    OdGeScale3d() = default;
    // Explicit, so a plain number does not silently become a scale.
    explicit OdGeScale3d(double s) : sx(s), sy(s), sz(s) {}
    OdGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}
    static const OdGeScale3d kIdentity;
    OdGeScale3d operator*(double s) const { return {sx * s, sy * s, sz * s}; }
    // Compares exactly, unlike the points and vectors, which allow a tolerance.
    bool operator==(const OdGeScale3d& o) const { return sx == o.sx && sy == o.sy && sz == o.sz; }
    bool operator!=(const OdGeScale3d& o) const { return !(*this == o); }
    OdGeScale3d& set(double x, double y, double z) { sx = x; sy = y; sz = z; return *this; }
};
