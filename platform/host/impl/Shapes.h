#pragma once
// Plane geometry of selections: an entity as segments, arcs, points and
// filled regions, tested against windows, fences and pick boxes exactly.
#include <vector>

namespace ichost {

struct P2 {
    double x = 0, y = 0;
};

struct Box2 {
    P2 min{1e300, 1e300}, max{-1e300, -1e300};
    bool empty() const { return min.x > max.x; }
    void add(const P2& p);
    void add(const Box2& b);
    bool intersects(const Box2& b) const;
    bool contains(const Box2& b, double tol) const;
};

// Selection tolerance at the box's place: 1e-9 x (|coordinate| + 1), so an
// entity touching a window 1e7 from the origin is as much in it as at 0.
double toleranceAt(const Box2& box);

struct Shape {
    // kLine runs without end both ways, kRay from a on.
    enum Kind { kSegment, kArc, kPoint, kRegion, kLine, kRay };
    Kind kind = kSegment;
    P2 a, b;                 // segment ends; point in a; kLine, kRay: a point and the unit direction
    P2 center;               // arc
    double radius = 0;
    double start = 0, end = 0;   // arc angles, counter-clockwise; full circle when full
    bool full = false;
    std::vector<P2> polygon; // region outline (closed, any orientation)
};

// The shapes' exact bounding box (infinite where a line runs without end).
Box2 boundsOf(const std::vector<Shape>& shapes);
// Any shape comes within tol of the closed rectangle.
bool crossesBox(const std::vector<Shape>& shapes, const Box2& box, double tol);
// Any shape comes within tol of the open polyline.
bool crossesFence(const std::vector<Shape>& shapes, const std::vector<P2>& fence, double tol);
// Smallest distance from p to the shapes (0 inside a region); 1e300 for none.
double distanceTo(const std::vector<Shape>& shapes, const P2& p);

}  // namespace ichost
