#pragma once
// Gathering the outline pieces around a point from the drawing: a crossing
// window through a line filter, and each line, arc, circle and lightweight
// polyline (also those inside block references, one level deep) turned
// into boundary pieces, in selection order.
#include <vector>

#include "host/sds.h"
#include "quarvel/geometry/Primitives.h"

class OdDbBlockReference;

// Fills pieces from the window of half size halfSize around pick; 1 when the
// selection succeeded (even with no piece), 0 when it failed.
int CollectBoundaryPieces(const geom::SPoint3& pick, const sds_resbuf* filter, double halfSize,
                          std::vector<geom::SBoundLines>& pieces);

// Appends the pieces of every entity of a selection set, in selection
// order (block references through the filter); the number of entities.
int CollectSelectionPieces(const sds_name ss, const sds_resbuf* filter, std::vector<geom::SBoundLines>& pieces);

// Crossing selection of the square of half size h around pick (world), the
// corners passed in user coordinates. The host's status.
int SelectAround(const geom::SPoint3& pick, sds_name ss, const sds_resbuf* filter, double h);

// Segments of a LWPOLYLINE data list; 0 when the list is not one.
int DecomposePolyline(std::vector<geom::SBoundLines>& pieces, const sds_resbuf* list);

// Pieces of the entities of a block reference's definition that match the
// filter; 0 when the reference or its definition cannot be opened.
int DecomposeBlockReference(std::vector<geom::SBoundLines>& pieces, const sds_name reference,
                            const sds_resbuf* filter);

// Block coordinates to world: from the block's base point, scaled per axis,
// turned, to the insertion point (the reference's own placement).
void BlockToWorld(geom::SPoint3& p, const OdDbBlockReference* reference);
