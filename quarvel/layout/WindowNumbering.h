#pragma once
// Numbering every slab inside a window: the faces of the outline linework,
// an interior point of each, and the reading order of the slabs. Plain data
// in, plain data out; the command itself is CDlgNumberLayout::NumberWindow.
#include <cstddef>
#include <utility>
#include <vector>

#include "quarvel/geometry/Primitives.h"

namespace winnum {

using Ring = std::vector<geom::SPoint3>;

// A face: its outline, counter-clockwise, and the outlines of what lies
// inside it (other slabs drawn apart from it), clockwise.
struct SFace {
    Ring outer;
    std::vector<Ring> holes;
    SFace() = default;
    SFace(Ring ring) : outer(std::move(ring)) {}  // NOLINT: a face without holes
};

// The bounded faces of the linework of pieces: arcs as chords within
// chordTol of the arc (or, on small arcs, no shorter than three tolerances;
// sagitta, when given, receives the farthest a chord comes from its arc),
// ends and crossings within tol of each other joined, edges that bound no
// face dropped. Linework drawn apart inside a face is a hole of it (and
// gives faces of its own).
std::vector<SFace> PolygonizePieces(const std::vector<geom::SBoundLines>& pieces, double tol, double chordTol,
                                    double* sagitta = nullptr);

// Even-odd test of p against the ring.
bool RingContains(const Ring& ring, const geom::SPoint3& p);
// Inside the outline and in none of the holes.
bool FaceContains(const SFace& face, const geom::SPoint3& p);

// The point inside the face farthest from its outlines, within precision.
geom::SPoint3 PoleOfInaccessibility(const SFace& face, double precision);

// The centre of the face's extents when it lies inside, else its pole of
// inaccessibility.
geom::SPoint3 InteriorPoint(const SFace& face);

// A slab's extents in the frame of the label angle.
struct SFrameBox {
    double left = 0, bottom = 0, right = 0, top = 0;
};

// Indexes of the boxes in reading order: rows from the top down, left to
// right within a row. Boxes whose vertical extents overlap by more than half
// the lower of the two heights share a row: going down by top edges, a box
// joins the row whose highest box (its place) it overlaps so, the most where
// several do, or starts a row of its own. Within a row a box's place is its
// left edge (the higher first where left edges are level within 1e-6).
std::vector<std::size_t> ReadingOrder(const std::vector<SFrameBox>& boxes);

}  // namespace winnum
