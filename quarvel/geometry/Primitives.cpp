#include "quarvel/geometry/Primitives.h"

#include <algorithm>
#include <cmath>

#include "host/sds.h"
#include "quarvel/geometry/GeomConst.h"

namespace geom {

namespace {

// Adds whole turns to value until it is no longer below floor. Up to a few
// turns the steps are the plain repeated additions; beyond that (values
// from a broken drawing) the turns are counted at once, so the loop ends.
double RaiseAbove(double value, double floor)
{
    for (int i = 0; i < 8 && floor > value; ++i)
        value += k2Pi;
    if (floor > value)
        value += std::ceil((floor - value) / k2Pi) * k2Pi;
    return value;
}

double LowerBelow(double value, double ceiling)
{
    for (int i = 0; i < 8 && ceiling < value; ++i)
        value -= k2Pi;
    if (ceiling < value)
        value -= std::ceil((value - ceiling) / k2Pi) * k2Pi;
    return value;
}

// A turn by -angle about the origin as one rotation. Its cosine and sine
// are exact at quarter turns (given with the ten-decimal pi or the full
// one), so a frame of 0 or 90 degrees keeps every coordinate as drawn.
struct SFrameTurn {
    double c = 1, s = 0;
    explicit SFrameTurn(double angle)
    {
        const double quarters = std::nearbyint(angle / (M_PI / 2));
        if (std::fabs(angle - quarters * (M_PI / 2)) <= 1e-9 * (1 + std::fabs(angle))) {
            const long q = static_cast<long>(std::fmod(quarters, 4.0) + 4) % 4;
            c = q == 0 ? 1 : q == 2 ? -1 : 0;
            s = q == 1 ? 1 : q == 3 ? -1 : 0;
        } else {
            c = std::cos(angle);
            s = std::sin(angle);
        }
    }
    SPoint3 operator()(const SPoint3& p) const { return SPoint3(p.x * c + p.y * s, p.y * c - p.x * s, p.z); }
};

}  // namespace

int PointsEqual(const SPoint3& a, const SPoint3& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return -kPointTol <= dx && dx <= kPointTol && -kPointTol <= dy && dy <= kPointTol;
}

int AngleInSweep(double start, double end, double a, double tol)
{
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(a))
        return 0;
    end = RaiseAbove(end, start);           // while start > end: end += 2pi
    a = RaiseAbove(a, start - tol);         // while start - tol > a: a += 2pi
    a = LowerBelow(a, end + tol);           // while end + tol < a: a -= 2pi
    return start - tol <= a;
}

int PointOnSegment(const SPoint3& p1in, const SPoint3& p2in, const SPoint3& qin, int infinite, double tol)
{
    const SPoint3 p1 = p1in.Flat(), p2 = p2in.Flat(), q = qin.Flat();
    if (!infinite) {
        // The foot lies on the segment's line at most tol past either end and
        // q at most tol from it: a point farther than 2 tol off the segment's
        // box (and more than rounding could move the foot) is not on it.
        const double slack = 2 * tol + 1e-9 * (1 + std::fabs(p1.x) + std::fabs(p1.y) + std::fabs(p2.x) +
                                               std::fabs(p2.y) + std::fabs(q.x) + std::fabs(q.y));
        if (q.x < std::min(p1.x, p2.x) - slack || q.x > std::max(p1.x, p2.x) + slack ||
            q.y < std::min(p1.y, p2.y) - slack || q.y > std::max(p1.y, p2.y) + slack)
            return 0;
    }
    const double d = Angle(p1, p2);
    const SPoint3 q2 = Polar(q, d + kHalfPi, kPolarReach);
    SPoint3 f = p1;  // a segment without length stands for its point
    CrossLines(p1, p2, q, q2, f);
    if (Distance(q, f) > tol)
        return 0;
    if (infinite)
        return 1;
    const double reach = Distance(p1, p2) + tol;
    return !(Distance(p1, f) > reach || Distance(p2, f) > reach);
}

int PerpendicularFoot(const SPoint3& p1in, const SPoint3& p2in, const SPoint3& qin, SPoint3& out)
{
    const SPoint3 p1 = p1in.Flat(), p2 = p2in.Flat(), q = qin.Flat();
    const SPoint3 q2 = Polar(q, Angle(p1, p2) + kHalfPi, kPolarReach);
    return CrossLines(p1, p2, q, q2, out) ? RTNORM : RTERROR;
}

SExtents2d SExtents2d::FromPoints(const SPoint3& a, const SPoint3& b)
{
    SExtents2d e;
    e.minX = a.x < b.x ? a.x : b.x;
    e.maxX = a.x < b.x ? b.x : a.x;
    e.minY = a.y < b.y ? a.y : b.y;
    e.maxY = a.y < b.y ? b.y : a.y;
    return e;
}

void SExtents2d::Union(const SExtents2d& o)
{
    if (o.minX <= minX) minX = o.minX;
    if (o.minY <= minY) minY = o.minY;
    if (o.maxX >= maxX) maxX = o.maxX;
    if (o.maxY >= maxY) maxY = o.maxY;
}

SExtents2d ArcExtents(const SPoint3& c, const SPoint3& s, const SPoint3& e)
{
    SExtents2d r = SExtents2d::FromPoints(s, e);
    const double a1 = Angle(c, s);
    double a2 = Angle(c, e);
    const double radius = Distance(c, s);
    if (a2 < a1)
        a2 += k2Pi;
    // The quadrant points exactly on the axes through the centre.
    const SPoint3 quadrant[5] = {{c.x + radius, c.y}, {c.x, c.y + radius}, {c.x - radius, c.y},
                                 {c.x, c.y - radius}, {c.x + radius, c.y}};
    int k = 0;
    for (double q = 0; q < 6.383185307; q += kHalfPi, ++k)
        if (AngleInSweep(a1, a2, q, kSweepTolFine))
            r.Union(SExtents2d::FromPoints(s, quadrant[k]));
    return r;
}

SBoundLines SBoundLines::Line(const SPoint3& start, const SPoint3& end)
{
    SBoundLines b;
    b.ptStart = start;
    b.ptEnd = end;
    b.bValid = 1;
    return b;
}

SBoundLines SBoundLines::Arc(const SPoint3& center, const SPoint3& start, const SPoint3& end, double radius)
{
    SBoundLines b;
    b.ptCenter = center;
    b.ptStart = start;
    b.ptEnd = end;
    b.dRadius = radius;
    b.bArc = 1;
    b.bValid = 1;
    return b;
}

int SBoundLines::IsSame(const SBoundLines& o) const
{
    if (bArc != o.bArc)
        return 0;
    if (std::fabs(dRadius - o.dRadius) > kPointTol)
        return 0;
    return PointsEqual(ptCenter, o.ptCenter) && PointsEqual(ptStart, o.ptStart) && PointsEqual(ptEnd, o.ptEnd);
}

SExtents2d SBoundLines::ExtentsInFrame(double angle) const
{
    if (angle == 0)
        return bArc ? ArcExtents(ptCenter, ptStart, ptEnd) : SExtents2d::FromPoints(ptStart, ptEnd);
    const SFrameTurn turn(angle);
    const SPoint3 s = turn(ptStart), e = turn(ptEnd);
    if (!bArc)
        return SExtents2d::FromPoints(s, e);
    return ArcExtents(turn(ptCenter), s, e);
}

double SBoundLines::DirectionAt(const SPoint3& p) const
{
    double d = bArc ? Angle(ptCenter, p) + kHalfPi : Angle(ptStart, ptEnd);
    if (d > k2Pi)
        d -= k2Pi;
    if (d >= kPi)
        d -= kPi;
    return d;
}

double SBoundLines::DistanceAlong(const SPoint3& from, double dir, const SPoint3& to, double& dirTo) const
{
    if (!bArc) {
        dirTo = dir;
        return std::cos(Angle(from, to) - dir) > 0 ? Distance(from, to) : 0;
    }
    double af = Angle(ptCenter, from);
    double at = Angle(ptCenter, to);
    double sweep;
    if (std::sin(dir - af) < 0) {  // clockwise
        if (at > af)
            af += k2Pi;
        sweep = af - at;
        dirTo = at - kHalfPi;
        if (!AngleInSweep(Angle(ptCenter, ptStart), af, at, kSweepTol))
            return 0;
    } else {
        if (af > at)
            at += k2Pi;
        sweep = at - af;
        dirTo = at + kHalfPi;
        if (!AngleInSweep(af, Angle(ptCenter, ptEnd), at, kSweepTol))
            return 0;
    }
    return std::fabs(dRadius * sweep);
}

void BulgeToArc(const SPoint3& p1, double b, const SPoint3& p2, SPoint3& center, double& radius)
{
    const SPoint3 m((p1.x + p2.x) / 2, (p1.y + p2.y) / 2, (p1.z + p2.z) / 2);
    const double c = Distance(p1, p2);
    const double r = 0.25 * c * (b * b + 1) / b;
    center = Polar(m, Angle(p1, p2) + kHalfPi, r - 0.5 * b * c);
    radius = std::fabs(r);
}

}  // namespace geom
