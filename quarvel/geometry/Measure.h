#pragma once
// Measuring a traced slab loop in the frame of the label angle, and the two
// shape queries on the loop (parallel straight edges, concentric arcs).
#include <vector>

#include "quarvel/geometry/Primitives.h"

namespace geom {

// trunc(x * 10000 + 0.5) / 10000.
double Round4(double x);

// Directions of the loop's lines that have a parallel line two or more
// pieces further on. RTNORM, or RTERROR for an empty loop.
int FindParallelEdgeDirections(const std::vector<SBoundLines>& loop, std::vector<double>& directions);

// The first pair of arcs with centres within tolerance and radii more than
// maxGap apart: RTNORM with its centre, RTNONE when there is none, RTERROR
// for an empty loop. With aligned and labelPoint both given: aligned is 1
// when the two arcs start and end on the same radial directions, and then
// labelPoint moves to the middle of the annular slab.
int FindConcentricArcs(const std::vector<SBoundLines>& loop, double tolerance, double maxGap, SPoint3& centre,
                       int* aligned, SPoint3* labelPoint);

// The measuring angle: the radial direction of an annular slab through the
// (possibly moved) pick point, or a parallel edge direction, when within 5
// degrees of angle (or of its opposite); angle itself otherwise.
double SnapMeasureAngle(const std::vector<SBoundLines>& loop, double angle, SPoint3& pick, double tolerance,
                        double maxGap);

// Extents of the loop in the frame turned by angle (angle 0: the world).
SExtents2d LoopExtents(const std::vector<SBoundLines>& loop, double angle);

// Side of direction a relative to the label angle: 1 right, 2 up, 3 left, 4 down.
enum ESide { kSideRight = 1, kSideUp = 2, kSideLeft = 3, kSideDown = 4 };
int SideOf(double a, double angle);

}  // namespace geom
