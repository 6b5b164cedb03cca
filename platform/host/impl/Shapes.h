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
    bool contains(const Box2& b) const;
};

struct Shape {
    enum Kind { kSegment, kArc, kPoint, kRegion };
    Kind kind = kSegment;
    P2 a, b;                 // segment ends; point in a
    P2 center;               // arc
    double radius = 0;
    double start = 0, end = 0;   // arc angles, counter-clockwise; full circle when full
    bool full = false;
    std::vector<P2> polygon; // region outline (closed, any orientation)
};

// The shapes' exact bounding box.
Box2 boundsOf(const std::vector<Shape>& shapes);
// Any shape meets the closed rectangle.
bool crossesBox(const std::vector<Shape>& shapes, const Box2& box);
// Any shape meets the open polyline.
bool crossesFence(const std::vector<Shape>& shapes, const std::vector<P2>& fence);
// Smallest distance from p to the shapes (0 inside a region); 1e300 for none.
double distanceTo(const std::vector<Shape>& shapes, const P2& p);

}  // namespace ichost
