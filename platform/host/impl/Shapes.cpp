/*
 * Answers how plane shapes lie to boxes, fences and points, and how far they reach. The public
 * functions go through a list of shapes and pick a helper by kind; the yes-or-no tests stop at the
 * first shape that meets. Lines and rays are first cut to a finite piece, so that the segment
 * tests serve for them too. Arcs run counterclockwise from start to end in radians, and a region's
 * polygon closes from its last point to its first. Tolerances are lengths in the units of the
 * coordinates and are passed down from the caller.
 */
#include "host/impl/Shapes.h"

#include <algorithm>
#include <cmath>

namespace ichost {

namespace {

constexpr double kTwoPi = 6.283185307179586476925;

// Positive when b lies left of the direction from o to a, negative to the right, zero on the line.
// Its size is the distance from that line times the length of o-a, so it is no distance by itself.
double cross(const P2& o, const P2& a, const P2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool inBox(const P2& p, const Box2& b, double tol)
{
    return p.x >= b.min.x - tol && p.x <= b.max.x + tol && p.y >= b.min.y - tol && p.y <= b.max.y + tol;
}

// Projects p on the segment's line and holds the foot between the ends. A segment of no length
// counts as the point a.
double segmentDistance(const P2& a, const P2& b, const P2& p)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The segments cross, or one of them ends within tol of the other.
bool segmentsMeet(const P2& a, const P2& b, const P2& c, const P2& d, double tol)
{
    // Each segment must have its ends strictly on opposite sides of the other. Touching or
    // collinear segments give a zero here and are left to the distance tests below, which also
    // apply tol as a true length.
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return segmentDistance(c, d, a) <= tol || segmentDistance(c, d, b) <= tol || segmentDistance(a, b, c) <= tol ||
           segmentDistance(a, b, d) <= tol;
}

// Liang-Barsky: cuts a + t (dx, dy), t in [t0, t1], to the box grown by
// tol; false when none of it is in it.
bool clipToBox(const P2& a, double dx, double dy, const Box2& box, double tol, double& t0, double& t1)
{
    // One entry for each side: left, right, bottom, top. A negative p means the line enters across
    // that side and raises t0, a positive one that it leaves and lowers t1. From (0, 0) with dx =
    // 10 and a box from x = 2 to 5, tol 0, the left side gives -2 / -10 = 0.2 and the right side 5
    // / 10 = 0.5.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.min.x + tol, box.max.x + tol - a.x, a.y - box.min.y + tol, box.max.y + tol - a.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: no t to work out, and a start beyond the side can never come in.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
            if (t0 > t1)
                return false;
        }
    }
    return true;
}

bool segmentMeetsBox(const P2& a, const P2& b, const Box2& box, double tol)
{
    // The whole segment is t from 0 to 1. One lying entirely inside keeps that range, and one of
    // no length becomes a test of its single point.
    double t0 = 0, t1 = 1;
    return clipToBox(a, b.x - a.x, b.y - a.y, box, tol, t0, t1);
}

// The part of a line or ray inside the box grown by tol, as a segment.
bool lineInBox(const Shape& s, const Box2& box, double tol, P2& from, P2& to)
{
    // A direction of zero length cuts nothing, so an end of the range stays infinite and the shape
    // is refused instead of yielding infinite coordinates.
    double t0 = s.kind == Shape::kRay ? 0 : -HUGE_VAL, t1 = HUGE_VAL;
    if (!clipToBox(s.a, s.b.x, s.b.y, box, tol, t0, t1) || !std::isfinite(t0) || !std::isfinite(t1))
        return false;
    from = P2{s.a.x + t0 * s.b.x, s.a.y + t0 * s.b.y};
    to = P2{s.a.x + t1 * s.b.x, s.a.y + t1 * s.b.y};
    return true;
}

// Does the line or ray come within tol of the segment c-d? Only its part
// near the segment can.
bool lineMeetsSegment(const Shape& s, const P2& c, const P2& d, double tol)
{
    // The box is grown by twice tol, so the piece cut out reaches past whatever could lie within
    // tol of the segment.
    Box2 near;
    near.add(c);
    near.add(d);
    P2 from, to;
    return lineInBox(s, near, 2 * tol, from, to) && segmentsMeet(from, to, c, d, tol);
}

double normAngle(double a)
{
    // fmod keeps the sign of a, so a negative remainder is moved up by one turn: -90 degrees
    // becomes 270.
    a = std::fmod(a, kTwoPi);
    if (a < 0)
        a += kTwoPi;
    return a;
}

// Is the direction on the arc's sweep, widened at both ends by tol along the arc?
bool angleInSweep(const Shape& arc, double angle, double tol)
{
    if (arc.full)
        return true;
    // Measuring from the start lets a sweep pass through angle 0: from 350 to 10 degrees the sweep
    // is 20, and the direction 5 lies 15 along it.
    const double sweep = normAngle(arc.end - arc.start);
    const double off = normAngle(angle - arc.start);
    // Dividing tol by the radius turns a length along the arc into an angle; the small constant
    // absorbs rounding when tol is 0. A direction just before the start has an offset near a full
    // turn, hence the second test below.
    const double turn = 1e-12 + (arc.radius > 0 ? tol / arc.radius : 0);
    return off <= sweep + turn || off >= kTwoPi - turn;
}

bool onArc(const Shape& arc, const P2& p, double tol)
{
    const double dx = p.x - arc.center.x, dy = p.y - arc.center.y;
    return std::fabs(std::hypot(dx, dy) - arc.radius) <= tol && angleInSweep(arc, std::atan2(dy, dx), tol);
}

P2 arcPoint(const Shape& arc, double angle)
{
    return P2{arc.center.x + arc.radius * std::cos(angle), arc.center.y + arc.radius * std::sin(angle)};
}

// Does the segment a-b come within tol of the arc? Its ends on the arc, the
// arc's ends on it, a crossing of the circle on the arc, or the segment's
// nearest approach to the centre touching the arc.
bool segmentMeetsArc(const P2& a, const P2& b, const Shape& arc, double tol)
{
    if (onArc(arc, a, tol) || onArc(arc, b, tol))
        return true;
    // A full circle has no ends to test.
    if (!arc.full && (segmentDistance(a, b, arcPoint(arc, arc.start)) <= tol ||
                      segmentDistance(a, b, arcPoint(arc, arc.end)) <= tol))
        return true;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double A = dx * dx + dy * dy;
    // A segment of no length is only its point, which the first test has already decided; going on
    // would divide by zero.
    if (A == 0)
        return false;
    const double fx = a.x - arc.center.x, fy = a.y - arc.center.y;
    const double B = 2 * (fx * dx + fy * dy);
    const double C = fx * fx + fy * fy - arc.radius * arc.radius;
    // Roots of |a + t (b - a) - center|² = radius². For radius 5 about the origin and a segment
    // from (-10, 3) to (10, 3), A = 400, B = -400 and C = 84, so t is 0.3 and 0.7, the points (-4,
    // 3) and (4, 3).
    const double disc = B * B - 4 * A * C;
    if (disc >= 0) {
        const double s = std::sqrt(disc);
        for (double t : {(-B - s) / (2 * A), (-B + s) / (2 * A)})
            if (t >= 0 && t <= 1 && angleInSweep(arc, std::atan2(fy + t * dy, fx + t * dx), tol))
                return true;
    }
    // A segment passing just outside the circle has no roots yet may be within tol; its point
    // nearest the centre decides that.
    const double t = std::clamp(-B / (2 * A), 0.0, 1.0);
    return onArc(arc, P2{a.x + t * dx, a.y + t * dy}, tol);
}

// Counts the edges to the right of p; an odd number means inside. An edge counts only when exactly
// one end is above p, so a vertex shared by two edges is not counted twice, and horizontal edges,
// which would divide by zero, are skipped. An empty polygon holds nothing.
bool pointInPolygon(const std::vector<P2>& poly, const P2& p)
{
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const P2& a = poly[i];
        const P2& b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

Box2 arcBounds(const Shape& arc)
{
    Box2 b;
    if (arc.full) {
        b.add(P2{arc.center.x - arc.radius, arc.center.y - arc.radius});
        b.add(P2{arc.center.x + arc.radius, arc.center.y + arc.radius});
        return b;
    }
    b.add(arcPoint(arc, arc.start));
    b.add(arcPoint(arc, arc.end));
    // Between its ends an arc can reach furthest only at the four axis directions. From 45 to 135
    // degrees both ends are at about 0.71 of the radius above the centre, and the point at 90
    // degrees adds the true top.
    for (int q = 0; q < 4; ++q) {
        const double angle = q * kTwoPi / 4;
        if (angleInSweep(arc, angle, 0))
            b.add(arcPoint(arc, angle));
    }
    return b;
}

bool shapeMeetsSegment(const Shape& s, const P2& a, const P2& b, double tol)
{
    switch (s.kind) {
    case Shape::kSegment: return segmentsMeet(s.a, s.b, a, b, tol);
    case Shape::kArc: return segmentMeetsArc(a, b, s, tol);
    case Shape::kPoint: return segmentDistance(a, b, s.a) <= tol;
    case Shape::kLine:
    case Shape::kRay: return lineMeetsSegment(s, a, b, tol);
    case Shape::kRegion:
        if (s.polygon.empty())
            return false;
        // A segment wholly inside the region meets none of its edges, so one end is tested first.
        // If that end is outside, the segment must meet an edge to get in.
        if (pointInPolygon(s.polygon, a))
            return true;
        for (std::size_t i = 0; i < s.polygon.size(); ++i)
            if (segmentsMeet(s.polygon[i], s.polygon[(i + 1) % s.polygon.size()], a, b, tol))
                return true;
        return false;
    }
    return false;
}

}  // namespace

void Box2::add(const P2& p)
{
    min.x = std::min(min.x, p.x);
    min.y = std::min(min.y, p.y);
    max.x = std::max(max.x, p.x);
    max.y = std::max(max.y, p.y);
}

void Box2::add(const Box2& b)
{
    if (b.empty())
        return;
    add(b.min);
    add(b.max);
}

bool Box2::intersects(const Box2& b) const
{
    return !empty() && !b.empty() && min.x <= b.max.x && b.min.x <= max.x && min.y <= b.max.y && b.min.y <= max.y;
}

bool Box2::contains(const Box2& b, double tol) const
{
    return !empty() && !b.empty() && b.min.x >= min.x - tol && b.max.x <= max.x + tol && b.min.y >= min.y - tol &&
           b.max.y <= max.y + tol;
}

double toleranceAt(const Box2& b)
{
    if (b.empty())
        return 1e-9;
    const double m = std::max({std::fabs(b.min.x), std::fabs(b.min.y), std::fabs(b.max.x), std::fabs(b.max.y)});
    // Grows with the largest coordinate, as rounding errors do: about 0.0005 at 500000. The added
    // 1 keeps it above zero at the origin.
    return 1e-9 * (m + 1);
}

Box2 boundsOf(const std::vector<Shape>& shapes)
{
    Box2 box;
    for (const Shape& s : shapes) {
        switch (s.kind) {
        case Shape::kSegment: box.add(s.a); box.add(s.b); break;
        case Shape::kArc: box.add(arcBounds(s)); break;
        case Shape::kPoint: box.add(s.a); break;
        case Shape::kRegion: for (const P2& p : s.polygon) box.add(p); break;
        case Shape::kLine:
        case Shape::kRay: {
            // A coordinate the line does not change stays; one it does runs
            // to infinity its way, and the other way too without a start.
            const bool both = s.kind == Shape::kLine;
            // A ray from (2, 3) in direction (1, 0) gives x from 2 to infinity and y from 3 to 3.
            P2 lo = s.a, hi = s.a;
            if (s.b.x > 0 || (both && s.b.x != 0)) hi.x = HUGE_VAL;
            if (s.b.x < 0 || (both && s.b.x != 0)) lo.x = -HUGE_VAL;
            if (s.b.y > 0 || (both && s.b.y != 0)) hi.y = HUGE_VAL;
            if (s.b.y < 0 || (both && s.b.y != 0)) lo.y = -HUGE_VAL;
            box.add(lo);
            box.add(hi);
            break;
        }
        }
    }
    return box;
}

bool crossesBox(const std::vector<Shape>& shapes, const Box2& box, double tol)
{
    // In order around the box, so that each corner and the next, wrapping at the end, make one
    // side.
    const P2 corners[4] = {box.min, P2{box.max.x, box.min.y}, box.max, P2{box.min.x, box.max.y}};
    for (const Shape& s : shapes) {
        switch (s.kind) {
        case Shape::kSegment:
            if (segmentMeetsBox(s.a, s.b, box, tol)) return true;
            break;
        case Shape::kPoint:
            if (inBox(s.a, box, tol)) return true;
            break;
        case Shape::kArc:
            // An arc wholly inside the box meets none of its sides. One of its points is enough to
            // find this, since an arc partly inside must meet a side.
            if (inBox(arcPoint(s, s.full ? 0.0 : s.start), box, tol)) return true;
            for (int i = 0; i < 4; ++i)
                if (segmentMeetsArc(corners[i], corners[(i + 1) % 4], s, tol)) return true;
            break;
        case Shape::kLine:
        case Shape::kRay: {
            P2 from, to;
            if (lineInBox(s, box, tol, from, to)) return true;
            break;
        }
        case Shape::kRegion:
            // Three cases are needed: a region with a vertex in the box, a box wholly within the
            // region, found by one corner, and edges that pass through the box with no vertex in
            // it.
            for (const P2& p : s.polygon)
                if (inBox(p, box, tol)) return true;
            if (!s.polygon.empty() && pointInPolygon(s.polygon, corners[0])) return true;
            for (int i = 0; i < 4; ++i)
                if (shapeMeetsSegment(s, corners[i], corners[(i + 1) % 4], tol)) return true;
            break;
        }
    }
    return false;
}

bool crossesFence(const std::vector<Shape>& shapes, const std::vector<P2>& fence, double tol)
{
    // The fence is open: its last point is not joined to the first. Fewer than two points cross
    // nothing; adding to i instead of subtracting from the size keeps an empty fence from wrapping
    // around.
    for (std::size_t i = 0; i + 1 < fence.size(); ++i)
        for (const Shape& s : shapes)
            if (shapeMeetsSegment(s, fence[i], fence[i + 1], tol))
                return true;
    return false;
}

double distanceTo(const std::vector<Shape>& shapes, const P2& p)
{
    // Stays the answer when there are no shapes, or only regions without points, so it loses to
    // any ordinary distance.
    double best = 1e300;
    for (const Shape& s : shapes) {
        double d = 1e300;
        switch (s.kind) {
        case Shape::kSegment: d = segmentDistance(s.a, s.b, p); break;
        case Shape::kPoint: d = std::hypot(p.x - s.a.x, p.y - s.a.y); break;
        case Shape::kArc: {
            const double angle = std::atan2(p.y - s.center.y, p.x - s.center.x);
            // Within the sweep the nearest point lies straight along the radius; outside it, one
            // of the two ends is nearest.
            if (angleInSweep(s, angle, 0)) {
                d = std::fabs(std::hypot(p.x - s.center.x, p.y - s.center.y) - s.radius);
            } else {
                const P2 e1 = arcPoint(s, s.start), e2 = arcPoint(s, s.end);
                d = std::min(std::hypot(p.x - e1.x, p.y - e1.y), std::hypot(p.x - e2.x, p.y - e2.y));
            }
            break;
        }
        case Shape::kLine:
        case Shape::kRay: {
            const double along = (p.x - s.a.x) * s.b.x + (p.y - s.a.y) * s.b.y;
            d = s.kind == Shape::kRay && along < 0 ? std::hypot(p.x - s.a.x, p.y - s.a.y)
                                                   : std::fabs(cross(s.a, P2{s.a.x + s.b.x, s.a.y + s.b.y}, p));
            break;
        }
        case Shape::kRegion:
            if (s.polygon.empty()) break;
            // A region counts as filled, so a point inside is at distance 0 however far its edges
            // are.
            if (pointInPolygon(s.polygon, p)) { d = 0; break; }
            for (std::size_t i = 0; i < s.polygon.size(); ++i)
                d = std::min(d, segmentDistance(s.polygon[i], s.polygon[(i + 1) % s.polygon.size()], p));
            break;
        }
        best = std::min(best, d);
    }
    return best;
}

}  // namespace ichost
