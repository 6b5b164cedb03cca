#pragma once
// Angle constants and fixed tolerances of slab geometry. Pi is the
// ten-decimal value 3.1415926535 and every angle constant derives from it.

namespace geom {

constexpr double kPi = 3.1415926535;
constexpr double k2Pi = 6.283185307;
constexpr double kHalfPi = 1.57079632675;
constexpr double kQuarterPi = 0.785398163375;
constexpr double k3QuarterPi = 2.356194490125;
constexpr double k5QuarterPi = 3.926990816875;
constexpr double k7QuarterPi = 5.4977871436250005;
constexpr double kOneDegree = 0.017453292519444445;
// Direction sentinel of the turn probe: "no second crossing".
constexpr double kNoDirection = -12.566370614;

constexpr double kPointTol = 1e-5;        // equal points, parallel tests, least travel
constexpr double kSweepTolFine = 1e-11;   // sweep test of arc extents and tangent probes
constexpr double kSweepTol = 1e-5;        // sweep test of travel and intersections
constexpr double kAngularSlack = 0.01;    // normalising angles on walked arcs
constexpr double kNearMiss = 0.01;        // line passing just outside a circle still meets it
constexpr double kProbeStep = 0.5;        // turn probe radius and its growth, drawing units
constexpr double kPolarReach = 1000.0;    // length of the perpendicular used to find feet

// Degrees as the user gives them to radians.
inline double DegreesToRadians(double degrees) { return degrees * kPi / 180; }

}  // namespace geom
