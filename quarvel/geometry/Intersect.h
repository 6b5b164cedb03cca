#pragma once
// Meeting points of boundary pieces. Points count as on a piece within the
// working tolerance; arc end points count as on their circle within the
// fixed tolerance. Every input point is taken with z = 0.
#include "quarvel/geometry/Primitives.h"

namespace geom {

struct SGeomTolerance {
    double work = 2.0;   // on-segment tolerance, equal junction distances
    double fixed = 2.0;  // arc radius consistency, concentric centres
};

// Segments a1a2 and b1b2: 0 or 1. Collinear overlapping segments meet in one
// end point of the overlap.
int IntersectLines(const SPoint3& a1, const SPoint3& a2, const SPoint3& b1, const SPoint3& b2, SPoint3& p,
                   const SGeomTolerance& tol);

// Segment l1l2 with the arc about c counter-clockwise from s to e: -1 for an
// arc whose end is off its circle, else the number of points (p1 the nearer
// the hint when there are two). p2 may be null.
int IntersectLineArc(const SPoint3& l1, const SPoint3& l2, const SPoint3& s, const SPoint3& e, const SPoint3& c,
                     const SPoint3& hint, SPoint3& p1, SPoint3* p2, const SGeomTolerance& tol);

// Two arcs: 0, 1 or 2 points, each on both arcs.
int IntersectArcs(const SPoint3& s1, const SPoint3& e1, const SPoint3& c1, const SPoint3& s2, const SPoint3& e2,
                  const SPoint3& c2, SPoint3& p1, SPoint3& p2, const SGeomTolerance& tol);

// Dispatches on the kinds of a and b; hint may be null. An answer <= 0
// means no meeting point.
int IntersectPieces(const SBoundLines& a, const SBoundLines& b, SPoint3& p1, SPoint3& p2, const SPoint3* hint,
                    const SGeomTolerance& tol);

}  // namespace geom
