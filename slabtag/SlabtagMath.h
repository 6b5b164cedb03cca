#pragma once
// Angle constants of the label: pi to ten decimals, as the system uses throughout.
namespace slabtag {
const double kPi = 3.1415926535;
const double kRightAngle = 1.57079632675;
inline double DegreesToRadians(double degrees) { return degrees * kPi / 180.0; }
}  // namespace slabtag
