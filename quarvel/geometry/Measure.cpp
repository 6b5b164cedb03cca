/*
 * Turns a traced loop into label measurements. SnapMeasureAngle tries concentric arcs first, then
 * parallel straight edges, and falls back to the caller's angle; LoopExtents then measures in a
 * frame turned by such an angle. Nothing is kept between calls.
 */
#include "quarvel/geometry/Measure.h"

#include <cmath>

#include "host/sds.h"
#include "quarvel/geometry/GeomConst.h"

namespace geom {

double Round4(double x) { return std::trunc(x * 10000 + 0.5) / 10000; }

int FindParallelEdgeDirections(const std::vector<SBoundLines>& loop, std::vector<double>& directions)
{
    directions.clear();
    // An empty loop is an error, while one or two pieces give RTNORM with no directions.
    if (loop.empty())
        return RTERROR;
    const std::size_t n = loop.size();
    for (std::size_t i = 0; i + 2 < n; ++i) {
        if (loop[i].bArc || loop[i].bChord)
            continue;
        const double di = Angle(loop[i].ptStart, loop[i].ptEnd);
        // The sine is near zero for equal and for opposite directions, so sides traced in opposite
        // senses still match.
        for (std::size_t j = i + 2; j < n; ++j)
            if (!loop[j].bArc && !loop[j].bChord && std::fabs(std::sin(di - Angle(loop[j].ptStart, loop[j].ptEnd))) < kPointTol) {
                directions.push_back(di);
                break;
            }
    }
    return RTNORM;
}

int FindConcentricArcs(const std::vector<SBoundLines>& loop, double tolerance, double maxGap, SPoint3& centre,
                       int* aligned, SPoint3* labelPoint)
{
    if (loop.empty())
        return RTERROR;
    const std::size_t n = loop.size();
    for (std::size_t i = 0; i + 2 < n; ++i) {
        const SBoundLines& a = loop[i];
        if (!a.bArc)
            continue;
        for (std::size_t j = i + 2; j < n; ++j) {
            const SBoundLines& b = loop[j];
            // Written as negated comparisons so that a NaN distance or radius rejects the pair.
            if (!b.bArc || !(Distance(a.ptCenter, b.ptCenter) < tolerance) ||
                !(std::fabs(a.dRadius - b.dRadius) > maxGap))
                continue;
            centre = a.ptCenter;
            if (aligned && labelPoint) {
                const double si = Angle(centre, a.ptStart), sj = Angle(centre, b.ptStart);
                double ei = Angle(centre, a.ptEnd);
                const double ej = Angle(centre, b.ptEnd);
                if (std::fabs(std::cos(si - sj)) > 0.999 && std::fabs(std::cos(ei - ej)) > 0.999) {
                    *aligned = 1;
                    // An arc across direction zero needs a full turn added: 350 and 10 degrees
                    // become 350 and 370, middle 360, not 180.
                    if (si > ei)
                        ei += k2Pi;
                    *labelPoint = Polar(centre, (si + ei) / 2, (a.dRadius + b.dRadius) / 2);
                } else {
                    *aligned = 0;
                }
            }
            return RTNORM;
        }
    }
    return RTNONE;
}

double SnapMeasureAngle(const std::vector<SBoundLines>& loop, double angle, SPoint3& pick, double tolerance,
                        double maxGap)
{
    const double s5 = std::sin(5 * kPi / 180);
    SPoint3 centre;
    int aligned = 0;
    // pick stays moved for an aligned pair even if the radial direction is then refused below.
    if (FindConcentricArcs(loop, tolerance, maxGap, centre, &aligned, &pick) == RTNORM) {
        const double a = Angle(centre, pick);
        // The result may point opposite to angle: for angle 0, a radial direction of 183 degrees
        // is returned as 183.
        if (std::fabs(std::sin(a - angle)) < s5)
            return a;
    }
    std::vector<double> directions;
    if (FindParallelEdgeDirections(loop, directions) == RTNORM)
        for (double d : directions)
            if (std::fabs(std::sin(d - angle)) < s5)
                return d;
    return angle;
}

SExtents2d LoopExtents(const std::vector<SBoundLines>& loop, double angle)
{
    SExtents2d e;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const SExtents2d x = loop[i].ExtentsInFrame(angle);
        // The first box is copied, since uniting with the default zero box would pull in the
        // origin.
        if (i == 0)
            e = x;
        else
            e.Union(x);
    }
    return e;
}

int SideOf(double a, double angle)
{
    double r = a - angle;
    if (!std::isfinite(r))
        return kSideRight;
    for (int i = 0; i < 8 && r > k2Pi; ++i)
        r -= k2Pi;
    for (int i = 0; i < 8 && r < 0; ++i)
        r += k2Pi;
    // Still out of range after eight turns, so the remaining turns are removed at once.
    if (r > k2Pi || r < 0)
        r -= std::floor(r / k2Pi) * k2Pi;
    // Quarters are half-open, so a boundary belongs to one side only. Direction 10 against angle
    // 300 gives -290, then 70 degrees: up.
    if (kQuarterPi <= r && r < k3QuarterPi)
        return kSideUp;
    if (k3QuarterPi <= r && r < k5QuarterPi)
        return kSideLeft;
    if (k5QuarterPi <= r && r < k7QuarterPi)
        return kSideDown;
    return kSideRight;
}

}  // namespace geom
