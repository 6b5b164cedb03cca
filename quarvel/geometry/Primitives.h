#pragma once
// Boundary pieces and the small tests every slab-geometry routine uses.
#include "quarvel/geometry/Plane.h"

namespace geom {

// Equal within 1e-5 in x and in y; z is not compared.
int PointsEqual(const SPoint3& a, const SPoint3& b);

// Does direction a lie on the counter-clockwise sweep from start to end
// (none of them assumed normalised)? tol widens the sweep at both ends.
int AngleInSweep(double start, double end, double a, double tol);

// Does q lie within tol of the segment p1p2 (of its line when infinite)?
int PointOnSegment(const SPoint3& p1, const SPoint3& p2, const SPoint3& q, int infinite, double tol);

// Foot of the perpendicular from q onto the line p1p2: RTNORM, or RTERROR
// (out untouched) for a line without length.
int PerpendicularFoot(const SPoint3& p1, const SPoint3& p2, const SPoint3& q, SPoint3& out);

struct SExtents2d {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;

    static SExtents2d FromPoints(const SPoint3& a, const SPoint3& b);
    void Union(const SExtents2d& other);
    double Width() const { return maxX - minX; }
    double Height() const { return maxY - minY; }
};

// Extents of the arc counter-clockwise from s to e about c.
SExtents2d ArcExtents(const SPoint3& c, const SPoint3& s, const SPoint3& e);

// One boundary piece: a segment, or an arc stored counter-clockwise from
// ptStart to ptEnd. The work fields serve the loop search.
struct SBoundLines {
    SPoint3 ptCenter;
    SPoint3 ptStart;
    SPoint3 ptEnd;
    double dRadius = 0;
    int bArc = 0;
    int bValid = 0;
    double dDist = 0;      // distance along the ray or along the current piece
    SPoint3 ptCross;       // junction where the tracer would step onto this piece
    double dCrossDir = 0;  // heading along the current piece on arrival at ptCross
    int bReversed = 0;     // arcs: walked from ptEnd to ptStart (clockwise)
    int bChord = 0;        // lines: a chord of an elliptical arc, not a straight edge of the slab

    SBoundLines() = default;
    static SBoundLines Line(const SPoint3& start, const SPoint3& end);
    static SBoundLines Arc(const SPoint3& center, const SPoint3& start, const SPoint3& end, double radius);

    // Point where the loop enters and leaves the piece.
    const SPoint3& EntryPoint() const { return bArc && bReversed ? ptEnd : ptStart; }
    const SPoint3& ExitPoint() const { return bArc && bReversed ? ptStart : ptEnd; }
    SPoint3& EntryPoint() { return bArc && bReversed ? ptEnd : ptStart; }

    // Same kind, radius within 1e-5, and equal centre, start and end.
    int IsSame(const SBoundLines& other) const;
    // Extents after turning the piece by -angle about the drawing origin.
    SExtents2d ExtentsInFrame(double angle) const;
    // Undirected direction of the piece at p, in [0, pi).
    double DirectionAt(const SPoint3& p) const;
    // How far a traveller at from heading dir goes along the piece to reach
    // to (0: not ahead); dirTo is the heading on arrival, always written.
    double DistanceAlong(const SPoint3& from, double dir, const SPoint3& to, double& dirTo) const;
};

// Centre and radius of the arc of a polyline segment p1p2 with bulge b != 0.
void BulgeToArc(const SPoint3& p1, double bulge, const SPoint3& p2, SPoint3& center, double& radius);

}  // namespace geom
