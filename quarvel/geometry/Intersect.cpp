#include "quarvel/geometry/Intersect.h"

#include <cmath>

#include "quarvel/geometry/GeomConst.h"

namespace geom {

int IntersectLines(const SPoint3& a1in, const SPoint3& a2in, const SPoint3& b1in, const SPoint3& b2in, SPoint3& p,
                   const SGeomTolerance& tol)
{
    const SPoint3 a1 = a1in.Flat(), a2 = a2in.Flat(), b1 = b1in.Flat(), b2 = b2in.Flat();
    // Asked only when the crossing does not settle it.
    auto parallel = [&] { return std::fabs(std::sin(Angle(a1, a2) - Angle(b1, b2))) <= kPointTol; };
    if (CrossLines(a1, a2, b1, b2, p)) {
        if (PointOnSegment(a1, a2, p, 0, tol.work) && PointOnSegment(b1, b2, p, 0, tol.work))
            return 1;
        // Lines all but parallel cross far off, where rounding puts them;
        // they meet where they overlap, as parallel ones do.
        if (!parallel())
            return 0;
    } else if (!parallel()) {
        return 0;
    }
    const struct {
        const SPoint3& q;
        const SPoint3& s1;
        const SPoint3& s2;
    } overlap[] = {{b1, a1, a2}, {b2, a1, a2}, {a1, b1, b2}, {a2, b1, b2}};
    for (const auto& o : overlap)
        if (PointOnSegment(o.s1, o.s2, o.q, 0, tol.work)) {
            p = o.q;
            return 1;
        }
    return 0;
}

int IntersectLineArc(const SPoint3& l1in, const SPoint3& l2in, const SPoint3& sin_, const SPoint3& ein,
                     const SPoint3& cin, const SPoint3& hintIn, SPoint3& p1, SPoint3* p2, const SGeomTolerance& tol)
{
    const SPoint3 l1 = l1in.Flat(), l2 = l2in.Flat(), s = sin_.Flat(), e = ein.Flat(), c = cin.Flat();
    const SPoint3 hint = hintIn.Flat();
    const double r = Distance(c, s);
    if (std::fabs(Distance(c, e) - r) > tol.fixed)
        return -1;
    const double la = Angle(l1, l2);
    const double as = Angle(c, s);
    const double ae = Angle(c, e);
    SPoint3 f = c;  // a line without length: its foot stands at the centre
    CrossLines(l1, l2, c, Polar(c, la + kHalfPi, kPolarReach), f);
    const double dc = Distance(c, f);
    if (dc - kNearMiss > r) {
        p1 = Polar(c, Angle(c, f), r);
        return 0;
    }
    const double h = std::sqrt(std::fabs(r * r - dc * dc));
    const SPoint3 q1 = Polar(f, la, h);
    const SPoint3 q2 = Polar(f, la, -h);
    const bool q1First = Distance(hint, q1) <= Distance(hint, q2);
    p1 = q1First ? q1 : q2;
    if (p2)
        *p2 = q1First ? q2 : q1;
    const bool v1 = PointOnSegment(l1, l2, q1, 0, tol.work) && AngleInSweep(as, ae, Angle(c, q1), kSweepTol);
    const bool v2 = PointOnSegment(l1, l2, q2, 0, tol.work) && AngleInSweep(as, ae, Angle(c, q2), kSweepTol);
    if (v1 && !v2) {
        p1 = q1;
        if (p2)
            *p2 = q2;
    } else if (v2 && !v1) {
        p1 = q2;
        if (p2)
            *p2 = q1;
    }
    return (v1 ? 1 : 0) + (v2 ? 1 : 0);
}

namespace {

// Crossings of two circles whose centres are apart, kept when on both sweeps
// (widened by the working tolerance). Two crossings no farther apart than
// twice that tolerance count as one meeting: touching circles, or, on a
// small arc, a crossing at its end and a second one just past that end,
// which the widened sweep would take for a closed gap. The one on both
// sweeps as drawn is kept.
int CrossingCircles(const SPoint3& s1, const SPoint3& e1, const SPoint3& c1, double r1, const SPoint3& s2,
                    const SPoint3& e2, const SPoint3& c2, double r2, SPoint3& p1, SPoint3& p2,
                    const SGeomTolerance& tol)
{
    const double d = Distance(c1, c2);
    if (d > r1 + r2 + tol.work || d < std::fabs(r1 - r2) - tol.work || !(r1 > 0) || !(r2 > 0))
        return 0;
    const double a = ((r1 * r1 - r2 * r2) / d + d) / 2;
    const double base = Angle(c1, c2);
    const SPoint3 m = Polar(c1, base, a);
    const double hh = r1 * r1 - a * a;
    const double h = hh > 0 ? std::sqrt(hh) : 0;
    const SPoint3 candidates[2] = {Polar(m, base + kHalfPi, h), Polar(m, base - kHalfPi, h)};
    const double a1 = Angle(c1, s1), b1 = Angle(c1, e1), a2 = Angle(c2, s2), b2 = Angle(c2, e2);
    auto onBoth = [&](const SPoint3& q, double t1, double t2) {
        return AngleInSweep(a1, b1, Angle(c1, q), t1) && AngleInSweep(a2, b2, Angle(c2, q), t2);
    };
    bool valid[2], drawn[2];
    for (int i = 0; i < 2; ++i) {
        valid[i] = onBoth(candidates[i], tol.work / r1, tol.work / r2);
        drawn[i] = valid[i] && onBoth(candidates[i], kSweepTol, kSweepTol);
    }
    if (valid[0] && valid[1] && !(h > tol.work)) {
        const int keep = drawn[1] && !drawn[0] ? 1 : 0;
        valid[1 - keep] = false;
    }
    int n = 0;
    for (int i = 0; i < 2; ++i)
        if (valid[i]) {
            (n == 0 ? p1 : p2) = candidates[i];
            ++n;
        }
    return n;
}

}  // namespace

int IntersectArcs(const SPoint3& s1in, const SPoint3& e1in, const SPoint3& c1in, const SPoint3& s2in,
                  const SPoint3& e2in, const SPoint3& c2in, SPoint3& p1, SPoint3& p2, const SGeomTolerance& tol)
{
    const SPoint3 s1 = s1in.Flat(), e1 = e1in.Flat(), c1 = c1in.Flat();
    const SPoint3 s2 = s2in.Flat(), e2 = e2in.Flat(), c2 = c2in.Flat();
    const double r1 = Distance(s1, c1);
    if (std::fabs(Distance(e1, c1) - r1) > tol.fixed)
        return 0;
    const double r2 = Distance(s2, c2);
    if (std::fabs(Distance(e2, c2) - r2) > tol.fixed)
        return 0;
    if (Distance(c1, c2) >= tol.work)
        return CrossingCircles(s1, e1, c1, r1, s2, e2, c2, r2, p1, p2, tol);
    if (std::fabs(r1 - r2) >= tol.work)
        return 0;
    if (!(r1 > 0))
        return 0;  // both arcs are one point: nothing to sweep
    const double A1 = Angle(c1, s1), A2 = Angle(c1, e1), B1 = Angle(c2, s2), B2 = Angle(c2, e2);
    const double t = tol.work / r1;
    int n = 0;
    auto hit = [&](const SPoint3& q) { (n == 0 ? p1 : p2) = q; ++n; };
    if (AngleInSweep(A1, A2, B1, t))
        hit(s2);
    if (AngleInSweep(A1, A2, B2, t))
        hit(e2);
    if (n < 2 && AngleInSweep(B1, B2, A1, t))
        hit(s1);
    if (n < 2 && AngleInSweep(B1, B2, A2, t))
        hit(e1);
    return n;
}

int IntersectPieces(const SBoundLines& a, const SBoundLines& b, SPoint3& p1, SPoint3& p2, const SPoint3* hint,
                    const SGeomTolerance& tol)
{
    if (a.bArc && b.bArc)
        return IntersectArcs(a.ptStart, a.ptEnd, a.ptCenter, b.ptStart, b.ptEnd, b.ptCenter, p1, p2, tol);
    if (!a.bArc && !b.bArc)
        return IntersectLines(b.ptStart, b.ptEnd, a.ptStart, a.ptEnd, p1, tol);
    if (a.bArc)
        return IntersectLineArc(b.ptStart, b.ptEnd, a.ptStart, a.ptEnd, a.ptCenter, hint ? *hint : b.ptStart, p1,
                                &p2, tol);
    return IntersectLineArc(a.ptStart, a.ptEnd, b.ptStart, b.ptEnd, b.ptCenter, hint ? *hint : a.ptStart, p1, &p2,
                            tol);
}

}  // namespace geom
