#pragma once
// Arc placement: a run of labels along an arc, about the centre of the start
// slab's arc edges or through three picked points, and the state of its
// drags (module-wide, used only while a run is dragged).
#include <vector>

#include "host/sds.h"
#include "quarvel/geometry/Plane.h"

// A run along a circle: from the point at startAngle about centre, sweep
// radians round (positive counter-clockwise), never more than one turn.
struct SArcRun {
    geom::SPoint3 centre;
    double radius = 0;
    double startAngle = 0;
    double sweep = 0;
};

// Stage of the drag: 0 end point about a known centre, 1 second point of a
// three-point arc, 2 its end point.
enum EArcDragStage { kArcDragAboutCentre = 0, kArcDragSecondPoint = 1, kArcDragThirdPoint = 2 };

struct SArcDragState {
    int stage = kArcDragAboutCentre;
    SArcRun run;               // about a centre: the run so far
    double lastAngle = 0;      // cursor direction of the previous sample
    geom::SPoint3 start;       // world
    geom::SPoint3 second;      // three-point arcs: the second point (world)
    geom::SPoint3 end;         // end point the last sample computed (world)
};

extern SArcDragState g_ArcDrag;

// The turn from direction from to direction to, in (-pi, pi].
double AngleStep(double from, double to);

// The drag's sampler, cursor in the UCS. About a centre it adds the turn
// since the previous sample to the sweep (at most one turn either way) and
// puts the end on the circle at the cursor's direction; at the second point
// it draws a straight band; at the third the arc through the three points.
// Answers RTNORM and leaves the matrix alone.
int ArcDragSampler(sds_point cursor, sds_matrix matrix);

// The arc from a through b to c; false when the three points lie on one
// line (or two of them coincide).
bool ArcThroughPoints(const geom::SPoint3& a, const geom::SPoint3& b, const geom::SPoint3& c, SArcRun& run);

// The stretches of a run between successive crossings (arc lengths, sorted
// ascending) that are at least minLength long and touch the picked part
// [pickedFrom, pickedTo]; their middles, in order of travel. circumference
// > 0 closes the run into a full circle: the stretch from the last crossing
// round to the first (through 0) is taken first.
std::vector<double> ArcStretchMiddles(const std::vector<double>& crossings, double pickedFrom, double pickedTo,
                                      double minLength, double circumference);
