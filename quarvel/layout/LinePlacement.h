#pragma once
// Line placement: the run's crossings with the outline lines and the state
// of the end-point drag (module-wide, used only while a run is dragged).
#include "host/sds.h"
#include "mfc/Arrays.h"

// One crossing of the lengthened run with an entity of the fence selection.
struct DoubleIntPair {
    double distance = 0;   // from the lengthened run's start
    int index = -1;        // of the crossed entity in the fence selection
    double direction = 0;  // of the crossed entity when it is a line, else 0
};

struct SLineDragState {
    sds_point base = {0, 0, 0};  // start point (world), base of the rubber band
    sds_point end = {0, 0, 0};   // end point the last sample computed (world)
    CArray<double, double> directions;  // edge directions of the start slab
};

extern SLineDragState g_LineDrag;

// The drag's sampler: snaps the cursor (UCS) to the nearest edge direction
// through the base and draws the rubber band; answers RTNORM and leaves the
// matrix alone.
int LineDragSampler(sds_point cursor, sds_matrix matrix);

// Exchange sort of the crossings by distance, ascending.
void SortCrossings(CArray<DoubleIntPair, DoubleIntPair>& crossings);
