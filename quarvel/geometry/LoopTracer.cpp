#include "quarvel/geometry/LoopTracer.h"

#include <cmath>
#include <utility>

#include "quarvel/geometry/GeomConst.h"

namespace geom {

namespace {

// fmax and fmin (a number wins over a NaN), without a call into libm.
inline double Larger(double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : (a < b ? b : a); }
inline double Smaller(double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : (b < a ? b : a); }

}  // namespace

struct CLoopTracer::Frame {
    SBoundLines cur;
    std::vector<SBoundLines> candidates;
    std::size_t next = 0;
};

CLoopTracer::CLoopTracer(std::vector<SBoundLines> pieces, const SGeomTolerance& tol, double rayLength)
    : m_pieces(std::move(pieces)), m_tol(tol), m_rayLength(rayLength)
{
    m_bounds.reserve(m_pieces.size());
    for (const SBoundLines& p : m_pieces)
        m_bounds.push_back(BoundsOf(p));
}

CLoopTracer::SBounds CLoopTracer::BoundsOf(const SBoundLines& p) const
{
    SBounds b;
    if (p.bArc) {
        const double r =
            Larger(std::fabs(p.dRadius), Larger(Distance(p.ptCenter, p.ptStart), Distance(p.ptCenter, p.ptEnd)));
        b = SBounds{p.ptCenter.x - r, p.ptCenter.y - r, p.ptCenter.x + r, p.ptCenter.y + r};
    } else {
        b = SBounds{Smaller(p.ptStart.x, p.ptEnd.x), Smaller(p.ptStart.y, p.ptEnd.y),
                    Larger(p.ptStart.x, p.ptEnd.x), Larger(p.ptStart.y, p.ptEnd.y)};
    }
    // The tolerances reach this far; rounding at large coordinates a little further.
    const double size =
        Larger(Larger(std::fabs(b.minX), std::fabs(b.maxX)), Larger(std::fabs(b.minY), std::fabs(b.maxY)));
    const double margin = std::fabs(m_tol.work) + std::fabs(m_tol.fixed) + kNearMiss + 1e-9 * size + 1e-9;
    if (!(margin < 1e300))  // not a number: no bound at all
        return SBounds{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
    b.minX -= margin;
    b.minY -= margin;
    b.maxX += margin;
    b.maxY += margin;
    if (std::isnan(b.minX) || std::isnan(b.minY) || std::isnan(b.maxX) || std::isnan(b.maxY))
        return SBounds{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
    return b;
}

int CLoopTracer::FindRegion(const SPoint3& pick)
{
    m_loop.clear();
    m_steps = 0;
    const SBoundLines ray = SBoundLines::Line(pick, Polar(pick, kOneDegree, m_rayLength));
    const SBounds rayBounds = BoundsOf(ray);
    int nearest = -1;
    SPoint3 hit;
    bool hitAsDrawn = false;
    int nearestDrawn = -1;  // the nearest piece hit where it is drawn
    SPoint3 hitDrawn;
    // Is q on the piece itself, not only within the tolerance past a line's
    // end (the ray's arc crossings are on the arc as drawn)?
    auto asDrawn = [](const SBoundLines& piece, const SPoint3& q) {
        return piece.bArc || PointOnSegment(piece.ptStart, piece.ptEnd, q, 0, kPointTol);
    };
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        if (!rayBounds.Meets(m_bounds[i]))
            continue;
        SPoint3 q1, q2;
        if (IntersectPieces(ray, m_pieces[i], q1, q2, nullptr, m_tol) > 0) {
            const double d = Distance(pick, q1);
            m_pieces[i].dDist = d;
            const bool drawn = asDrawn(m_pieces[i], q1);
            bool nearer = nearest < 0 || d < m_pieces[static_cast<std::size_t>(nearest)].dDist;
            // Two pieces hit at one point, one of them only past its end (an
            // edge drawn as collinear lines, hit just past their junction):
            // the walk starts on the piece the point lies on, since from the
            // other every junction is behind.
            if (nearest >= 0 && PointsEqual(q1, hit) && drawn != hitAsDrawn)
                nearer = drawn;
            if (nearer) {
                nearest = static_cast<int>(i);
                hit = q1;
                hitAsDrawn = drawn;
            }
            if (drawn && (nearestDrawn < 0 || d < m_pieces[static_cast<std::size_t>(nearestDrawn)].dDist)) {
                nearestDrawn = static_cast<int>(i);
                hitDrawn = q1;
            }
        }
    }
    if (nearest < 0) {
        m_outcome = kNoPieceHit;
        return 0;
    }
    // A pick on an outline belongs to no slab.
    if (Distance(pick, hit) <= kPointTol) {
        m_outcome = kOnOutline;
        return 0;
    }
    auto walkFrom = [&](const SBoundLines& first, const SPoint3& at) {
        double d0 = first.DirectionAt(at);
        // Start so that the pick point is on the walker's left.
        const double side = std::cos(d0) * (pick.y - at.y) - std::sin(d0) * (pick.x - at.x);
        if (side < 0)
            d0 += kPi;
        return TraceLoop(first, at, d0);
    };
    // A ray passing within the tolerance past the end of a line, beyond a
    // corner, finds every junction of that line behind it: the walk then
    // starts again from the nearest piece the ray meets where it is drawn.
    if (!walkFrom(m_pieces[static_cast<std::size_t>(nearest)], hit) &&
        (hitAsDrawn || nearestDrawn < 0 || !walkFrom(m_pieces[static_cast<std::size_t>(nearestDrawn)], hitDrawn))) {
        m_outcome = kNotClosed;
        return 0;
    }
    if (!ContainsPickPoint(pick)) {
        m_outcome = kOutside;
        return 0;
    }
    m_outcome = kFound;
    return 1;
}

int CLoopTracer::TurnProbe(const SBoundLines& a, const SBoundLines& b, const SPoint3& p, double inDir,
                           double& outDir) const
{
    const double T = m_tol.work;
    SGeomTolerance probeTol = m_tol;
    probeTol.work = kPointTol;
    // Crossings of a piece with the probe circle; an arc is replaced by its
    // tangent at p, cut where it would leave the arc's sweep.
    auto crossings = [&](const SBoundLines& piece, double tangentReach, const SPoint3& ps, const SPoint3& pe,
                         SPoint3& q1, SPoint3& q2) {
        if (!piece.bArc)
            return IntersectLineArc(piece.ptStart, piece.ptEnd, ps, pe, p, p, q1, &q2, probeTol);
        const double t = Angle(piece.ptCenter, p);
        SPoint3 t1 = Polar(p, t + kHalfPi, tangentReach);
        SPoint3 t2 = Polar(p, t - kHalfPi, tangentReach);
        const double as = Angle(piece.ptCenter, piece.ptStart), ae = Angle(piece.ptCenter, piece.ptEnd);
        if (!AngleInSweep(as, ae, Angle(piece.ptCenter, t1), kSweepTolFine))
            t1 = p;
        if (!AngleInSweep(as, ae, Angle(piece.ptCenter, t2), kSweepTolFine))
            t2 = p;
        return IntersectLineArc(t1, t2, ps, pe, p, p, q1, &q2, probeTol);
    };
    SPoint3 A1, A2, B1, B2;
    int na = 0, nb = 0;
    for (double rad = kProbeStep;; rad += kProbeStep) {
        const SPoint3 ps = Polar(p, kPointTol, rad);
        const SPoint3 pe = Polar(p, 0, rad);
        na = crossings(a, rad, ps, pe, A1, A2);
        // b's tangent reaches twice the working tolerance, but never stops
        // short of the probe circle: with a tolerance under a quarter of the
        // probe radius it would miss it, and no arc could be left.
        nb = crossings(b, std::fmax(2 * T, rad), ps, pe, B1, B2);
        if (na > 0 && nb > 0)
            break;
        if (!(rad <= 2 * T))
            return -1;
    }
    // Straight back, within one turn: a heading along an arc is whole turns
    // above its direction when the walk crossed angle 0 on the way.
    double back = inDir + kPi;
    if (back > k2Pi)
        back -= k2Pi;
    if (std::isfinite(back) && (back > k2Pi || back < 0))
        back -= std::floor(back / k2Pi) * k2Pi;
    double D[4] = {Angle(p, A1), na > 1 ? Angle(p, A2) : kNoDirection, Angle(p, B1),
                   nb > 1 ? Angle(p, B2) : kNoDirection};
    int best = 0;
    double least = 100.0;
    for (int k = 0; k < 4; ++k) {
        if (D[k] > back)
            D[k] -= k2Pi;
        const double t = back - D[k];
        if (t >= kPointTol && t < least) {
            least = t;
            best = k;
        }
    }
    outDir = D[best] < 0 ? D[best] + k2Pi : D[best];
    return best <= 1 ? 0 : 1;
}

int CLoopTracer::IsLoopEnd(const SPoint3& q) const
{
    return !m_loop.empty() && PointsEqual(q, m_loop.back().ExitPoint());
}

int CLoopTracer::ClosesLoop(const SPoint3& q)
{
    if (m_loop.empty() || !PointsEqual(q, m_loop.front().ExitPoint()))
        return 0;
    const SPoint3 last = m_loop.back().ExitPoint();
    m_loop.front().EntryPoint() = last;
    return 1;
}

int CLoopTracer::EnterStep(const SBoundLines& cur, const SBoundLines& prev, const SPoint3& p, double inDir, bool first,
                           Frame& frame)
{
    if (++m_steps > kMaxSteps)
        return 0;
    // The first step heads along the hit piece as chosen; a probe there
    // would compare the piece with itself and, within a probe radius of the
    // piece's end, see only the way back.
    double outDir = inDir;
    if (!first) {
        const int r = TurnProbe(cur, prev, p, inDir, outDir);
        if (r != 0)
            return 0;  // no decision, or staying on prev is the sharper left turn
    }
    frame.cur = cur;
    frame.candidates.clear();
    frame.next = 0;
    const SBounds curBounds = BoundsOf(cur);
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        const SBoundLines& e = m_pieces[i];
        if (!curBounds.Meets(m_bounds[i]) || e.IsSame(cur))
            continue;
        SPoint3 q[2];
        const int n = IntersectPieces(cur, e, q[0], q[1], &p, m_tol);
        for (int k = 0; k < n && k < 2; ++k) {
            if (IsLoopEnd(q[k]))
                continue;
            double dq = 0;
            const double d = cur.DistanceAlong(p, outDir, q[k], dq);
            if (!(d > kPointTol))
                continue;
            if (ClosesLoop(q[k]))
                return 1;
            SBoundLines c = e;
            c.dDist = d;
            c.ptCross = q[k];
            c.dCrossDir = dq;
            frame.candidates.push_back(c);
        }
    }
    std::vector<SBoundLines>& cs = frame.candidates;
    for (std::size_t pass = 0; pass < cs.size(); ++pass) {
        bool exchanged = false;
        for (std::size_t j = 0; j + 1 < cs.size(); ++j) {
            const double dj = cs[j].dDist, dk = cs[j + 1].dDist;
            bool swap;
            if (std::fabs(dj - dk) >= m_tol.work) {
                swap = dk < dj;
            } else {
                // Two branches at practically one junction: the sharper left
                // turn first, judged from the heading on arrival there (along
                // an arc that is not the heading where the walk left p).
                double ignored = 0;
                swap = TurnProbe(cs[j], cs[j + 1], cs[j].ptCross, cs[j].dCrossDir, ignored) == 1;
            }
            if (swap) {
                std::swap(cs[j], cs[j + 1]);
                exchanged = true;
            }
        }
        if (!exchanged)
            break;
    }
    return 2;
}

int CLoopTracer::TraceLoop(const SBoundLines& start, const SPoint3& p, double inDir)
{
    std::vector<Frame> stack(1);
    const int r = EnterStep(start, start, p, inDir, true, stack.back());
    if (r != 2)
        return r;
    const std::size_t baseSize = m_loop.size();
    // Each frame above the first stands on the piece its parent appended;
    // leaving a frame without success takes that piece off again.
    auto leaveFrame = [&]() {
        stack.pop_back();
        if (!stack.empty())
            m_loop.pop_back();
    };
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.candidates.size()) {
            leaveFrame();
            continue;
        }
        const SBoundLines c = f.candidates[f.next++];
        bool revisited = false;
        for (const SBoundLines& v : m_loop)
            if (PointsEqual(v.ptEnd, c.ptCross)) {
                revisited = true;
                break;
            }
        if (revisited) {
            leaveFrame();
            continue;
        }
        const SPoint3 s = m_loop.empty() ? p : m_loop.back().ExitPoint();
        const SBoundLines& cur = f.cur;
        if (!cur.bArc) {
            m_loop.push_back(SBoundLines::Line(s, c.ptCross));
            m_loop.back().bChord = cur.bChord;
        } else {
            const double a1 = Angle(cur.ptCenter, cur.ptStart);
            double a2 = Angle(cur.ptCenter, cur.ptEnd);
            if (a1 > a2)
                a2 += k2Pi;
            auto normalise = [&](double a) {
                if (a > a2 + kAngularSlack)
                    a -= k2Pi;
                if (a < a1 - kAngularSlack)
                    a += k2Pi;
                return a;
            };
            const double as = normalise(Angle(cur.ptCenter, s));
            const double ae = normalise(Angle(cur.ptCenter, c.ptCross));
            SBoundLines walked = SBoundLines::Arc(cur.ptCenter, s, c.ptCross, cur.dRadius);
            if (ae < as) {
                walked.bReversed = 1;
                std::swap(walked.ptStart, walked.ptEnd);
            }
            m_loop.push_back(walked);
        }
        Frame child;
        const int step = EnterStep(c, cur, c.ptCross, c.dCrossDir, false, child);
        if (step == 1)
            return 1;
        if (step == 0) {
            m_loop.pop_back();
            continue;
        }
        stack.push_back(std::move(child));
    }
    m_loop.resize(baseSize);
    return 0;
}

int CLoopTracer::ContainsPickPoint(const SPoint3& pick) const
{
    return LoopContainsPoint(m_loop, pick, 5 * m_rayLength);
}

int LoopContainsPoint(const std::vector<SBoundLines>& loop, const SPoint3& pick, double reach)
{
    const double py = pick.y;
    const double xMin = pick.x, xMax = pick.x + reach;
    auto above = [py](const SPoint3& q) { return q.y > py; };
    auto counts = [&](double x) { return x > xMin && x <= xMax; };
    int crossings = 0;
    for (const SBoundLines& piece : loop) {
        if (!piece.bArc) {
            const SPoint3& a = piece.ptStart;
            const SPoint3& b = piece.ptEnd;
            if (above(a) != above(b) && counts(a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y)))
                ++crossings;
            continue;
        }
        // An arc, cut at its highest and lowest points into pieces that run
        // monotonically in y, each tested like a segment.
        const SPoint3& c = piece.ptCenter;
        const double r = Distance(c, piece.ptStart);
        const double a1 = Angle(c, piece.ptStart);
        double a2 = Angle(c, piece.ptEnd);
        if (a2 == a1)
            continue;
        if (a2 < a1)
            a2 += 2 * M_PI;
        std::vector<std::pair<double, SPoint3>> cuts;
        cuts.emplace_back(a1, piece.ptStart);
        for (double q = M_PI / 2; q < a2; q += M_PI)
            if (q > a1)
                cuts.emplace_back(q, Polar(c, q, r));
        cuts.emplace_back(a2, piece.ptEnd);
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            const SPoint3& u = cuts[i].second;
            const SPoint3& v = cuts[i + 1].second;
            if (above(u) == above(v))
                continue;
            const double mid = (cuts[i].first + cuts[i + 1].first) / 2;
            const double dy = py - c.y;
            const double h = std::sqrt(std::fmax(0.0, r * r - dy * dy));
            if (counts(std::cos(mid) > 0 ? c.x + h : c.x - h))
                ++crossings;
        }
    }
    return crossings % 2 == 1;
}

}  // namespace geom
