#include "host/impl/Shapes.h"

#include <algorithm>
#include <cmath>

namespace ichost {

namespace {

constexpr double kTwoPi = 6.283185307179586476925;
constexpr double kEps = 1e-10;

double cross(const P2& o, const P2& a, const P2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool inBox(const P2& p, const Box2& b)
{
    return p.x >= b.min.x - kEps && p.x <= b.max.x + kEps && p.y >= b.min.y - kEps && p.y <= b.max.y + kEps;
}

bool onSegment(const P2& a, const P2& b, const P2& p)
{
    return std::min(a.x, b.x) - kEps <= p.x && p.x <= std::max(a.x, b.x) + kEps && std::min(a.y, b.y) - kEps <= p.y &&
           p.y <= std::max(a.y, b.y) + kEps;
}

bool segmentsMeet(const P2& a, const P2& b, const P2& c, const P2& d)
{
    const double scale = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y), std::fabs(c.x),
                                   std::fabs(c.y), std::fabs(d.x), std::fabs(d.y), 1.0});
    const double tol = 1e-12 * scale * scale;
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    if (((d1 > tol && d2 < -tol) || (d1 < -tol && d2 > tol)) && ((d3 > tol && d4 < -tol) || (d3 < -tol && d4 > tol)))
        return true;
    if (std::fabs(d1) <= tol && onSegment(c, d, a)) return true;
    if (std::fabs(d2) <= tol && onSegment(c, d, b)) return true;
    if (std::fabs(d3) <= tol && onSegment(a, b, c)) return true;
    if (std::fabs(d4) <= tol && onSegment(a, b, d)) return true;
    return false;
}

// Liang-Barsky: does the segment a-b meet the closed box?
bool segmentMeetsBox(const P2& a, const P2& b, const Box2& box)
{
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.min.x + kEps, box.max.x + kEps - a.x, a.y - box.min.y + kEps, box.max.y + kEps - a.y};
    for (int i = 0; i < 4; ++i) {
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

double normAngle(double a)
{
    a = std::fmod(a, kTwoPi);
    if (a < 0)
        a += kTwoPi;
    return a;
}

bool angleInSweep(const Shape& arc, double angle)
{
    if (arc.full)
        return true;
    const double sweep = normAngle(arc.end - arc.start);
    const double off = normAngle(angle - arc.start);
    const double tol = 1e-12 + (arc.radius > 0 ? 1e-10 / arc.radius : 0);
    return off <= sweep + tol || off >= kTwoPi - tol;
}

P2 arcPoint(const Shape& arc, double angle)
{
    return P2{arc.center.x + arc.radius * std::cos(angle), arc.center.y + arc.radius * std::sin(angle)};
}

// Parameters t in [0,1] where the segment a-b meets the arc's circle, on the arc.
bool segmentMeetsArc(const P2& a, const P2& b, const Shape& arc)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double fx = a.x - arc.center.x, fy = a.y - arc.center.y;
    const double A = dx * dx + dy * dy;
    const double B = 2 * (fx * dx + fy * dy);
    const double C = fx * fx + fy * fy - arc.radius * arc.radius;
    if (A == 0) {
        const double d = std::hypot(fx, fy);
        return std::fabs(d - arc.radius) <= kEps * std::max(1.0, arc.radius) && angleInSweep(arc, std::atan2(fy, fx));
    }
    double disc = B * B - 4 * A * C;
    const double tol = 1e-12 * std::max(1.0, B * B);
    if (disc < -tol)
        return false;
    disc = std::max(0.0, disc);
    const double s = std::sqrt(disc);
    for (double t : {(-B - s) / (2 * A), (-B + s) / (2 * A)}) {
        if (t < -kEps || t > 1 + kEps)
            continue;
        const P2 p{a.x + t * dx, a.y + t * dy};
        if (angleInSweep(arc, std::atan2(p.y - arc.center.y, p.x - arc.center.x)))
            return true;
    }
    return false;
}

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

double segmentDistance(const P2& a, const P2& b, const P2& p)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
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
    for (int q = 0; q < 4; ++q) {
        const double angle = q * kTwoPi / 4;
        if (angleInSweep(arc, angle))
            b.add(arcPoint(arc, angle));
    }
    return b;
}

bool shapeMeetsSegment(const Shape& s, const P2& a, const P2& b)
{
    switch (s.kind) {
    case Shape::kSegment: return segmentsMeet(s.a, s.b, a, b);
    case Shape::kArc: return segmentMeetsArc(a, b, s);
    case Shape::kPoint: return segmentDistance(a, b, s.a) <= kEps;
    case Shape::kRegion:
        if (s.polygon.empty())
            return false;
        if (pointInPolygon(s.polygon, a))
            return true;
        for (std::size_t i = 0; i < s.polygon.size(); ++i)
            if (segmentsMeet(s.polygon[i], s.polygon[(i + 1) % s.polygon.size()], a, b))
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

bool Box2::contains(const Box2& b) const
{
    return !empty() && !b.empty() && b.min.x >= min.x - kEps && b.max.x <= max.x + kEps && b.min.y >= min.y - kEps &&
           b.max.y <= max.y + kEps;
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
        }
    }
    return box;
}

bool crossesBox(const std::vector<Shape>& shapes, const Box2& box)
{
    const P2 corners[4] = {box.min, P2{box.max.x, box.min.y}, box.max, P2{box.min.x, box.max.y}};
    for (const Shape& s : shapes) {
        switch (s.kind) {
        case Shape::kSegment:
            if (segmentMeetsBox(s.a, s.b, box)) return true;
            break;
        case Shape::kPoint:
            if (inBox(s.a, box)) return true;
            break;
        case Shape::kArc:
            if (inBox(arcPoint(s, s.full ? 0.0 : s.start), box)) return true;
            for (int i = 0; i < 4; ++i)
                if (segmentMeetsArc(corners[i], corners[(i + 1) % 4], s)) return true;
            break;
        case Shape::kRegion:
            for (const P2& p : s.polygon)
                if (inBox(p, box)) return true;
            if (!s.polygon.empty() && pointInPolygon(s.polygon, corners[0])) return true;
            for (int i = 0; i < 4; ++i)
                if (shapeMeetsSegment(s, corners[i], corners[(i + 1) % 4])) return true;
            break;
        }
    }
    return false;
}

bool crossesFence(const std::vector<Shape>& shapes, const std::vector<P2>& fence)
{
    for (std::size_t i = 0; i + 1 < fence.size(); ++i)
        for (const Shape& s : shapes)
            if (shapeMeetsSegment(s, fence[i], fence[i + 1]))
                return true;
    return false;
}

double distanceTo(const std::vector<Shape>& shapes, const P2& p)
{
    double best = 1e300;
    for (const Shape& s : shapes) {
        double d = 1e300;
        switch (s.kind) {
        case Shape::kSegment: d = segmentDistance(s.a, s.b, p); break;
        case Shape::kPoint: d = std::hypot(p.x - s.a.x, p.y - s.a.y); break;
        case Shape::kArc: {
            const double angle = std::atan2(p.y - s.center.y, p.x - s.center.x);
            if (angleInSweep(s, angle)) {
                d = std::fabs(std::hypot(p.x - s.center.x, p.y - s.center.y) - s.radius);
            } else {
                const P2 e1 = arcPoint(s, s.start), e2 = arcPoint(s, s.end);
                d = std::min(std::hypot(p.x - e1.x, p.y - e1.y), std::hypot(p.x - e2.x, p.y - e2.y));
            }
            break;
        }
        case Shape::kRegion:
            if (s.polygon.empty()) break;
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
