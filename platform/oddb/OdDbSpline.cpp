/*
 * Evaluates, samples, measures and files spline curves given by control points or by fit points.
 * Every geometric query first calls curve(), which copies the control data or, without any, solves
 * for a cubic through the fit points; the result is not cached. Callers test usable() before
 * evaluating with at(). Drawing, pieces and extents share visitSamples, which halves the knot
 * spans adaptively. On the DXF side parseSpline serves both the trial creation of an entity and
 * the real read, and setNurbsData decides whether the definition holds together.
 */
#include "oddb/OdDbSpline.h"

#include <algorithm>
#include <cmath>

#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/gi/OdGiWorldDraw.h"

ODDB_DEFINE_MEMBERS(OdDbSpline, OdDbCurve, L"SPLINE")

namespace {

// Index of the knot span [k, k+1) holding t, among degree..n-1.
int spanOf(const std::vector<double>& knots, int degree, int n, double t) {
    // The spans are half open, so the end parameter lies in none of them and gets the last span
    // with a length. With knots 0,0,0,0,0.5,1,1,1,1, degree 3 and n = 5, t = 1 gives span 4.
    if (t >= knots[n]) {
        int k = n - 1;
        while (k > degree && knots[k] >= knots[n]) --k;  // the last span that is not empty
        return k;
    }
    // Walking on while t reaches the next knot also steps over repeated knots. With the same knots
    // t = 0.5 gives span 4, not 3. Callers keep t at or above knots[degree].
    int k = degree;
    while (k < n - 1 && t >= knots[k + 1]) ++k;
    return k;
}

// The non-zero basis functions of degree p at t in span k (N[k-p .. k]),
// into N, with left and right as room to work (p + 1 each).
void basisInto(const std::vector<double>& knots, int p, int k, double t, double* N, double* left, double* right) {
    for (int j = 0; j <= p; ++j) N[j] = 0.0;
    N[0] = 1;
    // Each pass raises the degree by one, reusing N in place; saved carries the part of the old
    // value that belongs to the next function. For p = 1, knots 0,0,1,1, k = 1 and t = 0.25,
    // left[1] is 0.25 and right[1] is 0.75, so N becomes 0.75, 0.25.
    for (int j = 1; j <= p; ++j) {
        left[j] = t - knots[k + 1 - j];
        right[j] = knots[k + j] - t;
        double saved = 0;
        for (int r = 0; r < j; ++r) {
            const double d = right[r + 1] + left[j - r];
            // Repeated knots can make the width zero; such a term counts as zero instead of being
            // divided.
            const double temp = d != 0 ? N[r] / d : 0;
            N[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
}

std::vector<double> basisAt(const std::vector<double>& knots, int p, int k, double t) {
    std::vector<double> N(p + 1), left(p + 1), right(p + 1);
    basisInto(knots, p, k, t, N.data(), left.data(), right.data());
    return N;
}

// Solves a * x = b in place (partial pivoting); false when singular.
bool solve(std::vector<std::vector<double>>& a, std::vector<OdGePoint3d>& b) {
    const size_t n = a.size();
    for (size_t c = 0; c < n; ++c) {
        size_t best = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[best][c])) best = r;
        // The largest remaining entry is the pivot; if even that is practically zero the rows do
        // not determine the points.
        if (std::fabs(a[best][c]) < 1e-14) return false;
        std::swap(a[c], a[best]);
        std::swap(b[c], b[best]);
        // The column is cleared above the pivot as well as below it, so no back substitution is
        // needed: the final loop just divides by the diagonal. Both a and b are overwritten, and b
        // ends as the solution.
        for (size_t r = 0; r < n; ++r) {
            if (r == c || a[r][c] == 0) continue;
            const double f = a[r][c] / a[c][c];
            for (size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
            b[r] = OdGePoint3d(b[r].x - f * b[c].x, b[r].y - f * b[c].y, b[r].z - f * b[c].z);
        }
    }
    for (size_t r = 0; r < n; ++r) b[r] = OdGePoint3d(b[r].x / a[r][r], b[r].y / a[r][r], b[r].z / a[r][r]);
    return true;
}

}  // namespace

bool OdDbSpline::Nurbs::usable() const {
    // A cubic with 5 points needs 9 knots. The knot count is tested before knots[n] is read, so
    // the order of the conditions matters. The curve runs from knots[degree] to knots[n], which
    // must have a length. That the knots ascend is checked in setNurbsData, not here.
    const int n = static_cast<int>(points.size());
    return degree >= 1 && n > degree && static_cast<int>(knots.size()) == n + degree + 1 &&
           knots[n] > knots[degree] && (weights.empty() || static_cast<int>(weights.size()) == n);
}

OdGePoint3d OdDbSpline::Nurbs::at(double t) const {
    const int n = static_cast<int>(points.size()), p = degree;
    // Parameters beyond the ends are pulled back to them, which absorbs the rounding slack that
    // callers allow.
    t = std::max(knots[p], std::min(knots[n], t));
    const int k = spanOf(knots, p, n, t);
    // Common degrees work on the stack: a point is evaluated very often.
    constexpr int kSmall = 8;
    // Holds N, left and right one after another, p + 1 values each. Degree 7 needs 3 * 8 = 24 and
    // just fits; from degree 8 on the vector takes over.
    double small[3 * kSmall];
    std::vector<double> big;
    double* N = small;
    if (p >= kSmall) {
        big.resize(3 * static_cast<size_t>(p + 1));
        N = big.data();
    }
    basisInto(knots, p, k, t, N, N + p + 1, N + 2 * (p + 1));
    double x = 0, y = 0, z = 0, w = 0;
    for (int j = 0; j <= p; ++j) {
        // Of all control points just the p + 1 from k - p to k have influence in span k.
        const int i = k - p + j;
        const double wi = weights.empty() ? 1.0 : weights[i];
        const double f = N[j] * wi;
        x += f * points[i].x;
        y += f * points[i].y;
        z += f * points[i].z;
        w += f;
    }
    // Dividing by the summed weights makes the curve rational; without weights the sum is 1 apart
    // from rounding. A zero sum falls back to a control point.
    return w != 0 ? OdGePoint3d(x / w, y / w, z / w) : points[k];
}

OdDbSpline::Nurbs OdDbSpline::curve() const {
    Nurbs c;
    // Control points take precedence: fit points shape the curve when there are none. The early
    // returns below leave the points empty, which usable() rejects.
    if (!m_control.isEmpty()) {
        c.degree = m_degree;
        c.knots = m_knots;
        c.weights = m_weights;
        c.points.assign(m_control.begin(), m_control.end());
        return c;
    }
    // Through the fit points: chord-length parameters; a cubic takes the end
    // directions too (the file's, else those of the parabola through the
    // three points at each end), and its inner knots are the inner parameters.
    const int m = static_cast<int>(m_fit.size());
    if (m < 2) return c;
    std::vector<double> u(m, 0.0);
    double total = 0;
    for (int i = 1; i < m; ++i) total += m_fit[i].distanceTo(m_fit[i - 1]);
    if (total <= 0) return c;
    // Fit points (0,0), (3,0), (3,1) have a total of 4 and get the parameters 0, 0.75 and 1.
    for (int i = 1; i < m; ++i) u[i] = u[i - 1] + m_fit[i].distanceTo(m_fit[i - 1]) / total;
    // Rounding in the running sum could miss 1, the value of the end knots.
    u[m - 1] = 1;
    // Two points give a straight segment, whatever the tangents; the estimate below needs three
    // points.
    if (m == 2) {
        c.degree = 1;
        c.knots = {0, 0, 1, 1};
        c.points.assign(m_fit.begin(), m_fit.end());
        return c;
    }
    // The parabola's derivative at its first point, for parameters a < b < d.
    auto bessel = [](const OdGePoint3d& q0, const OdGePoint3d& q1, const OdGePoint3d& q2, double h1, double h2) {
        // Combines the slopes of the two chords. For values 0, 1, 4 at steps of 1 the slopes are 1
        // and 3, and 1 * 1.5 - 3 * 0.5 = 0, the slope of the square function at 0.
        const OdGeVector3d d1 = (q1 - q0) / h1, d2 = (q2 - q1) / h2;
        return d1 * ((2 * h1 + h2) / (h1 + h2)) - d2 * (h1 / (h1 + h2));
    };
    OdGeVector3d d0 = bessel(m_fit[0], m_fit[1], m_fit[2], u[1] - u[0], u[2] - u[1]);
    // The points are taken from the end backwards, so the result points back into the curve and is
    // negated to follow the direction of travel.
    OdGeVector3d dn = -bessel(m_fit[m - 1], m_fit[m - 2], m_fit[m - 3], u[m - 1] - u[m - 2], u[m - 2] - u[m - 3]);
    // The parameters run over the whole length: so long are the end derivatives.
    d0 = (m_startTangent.isZeroLength() ? d0 : m_startTangent).normal() * total;
    dn = (m_endTangent.isZeroLength() ? dn : m_endTangent).normal() * total;
    // One unknown for each fit point and one for each end derivative.
    const int p = 3, n = m + 2;  // control points
    c.degree = p;
    // Four zeros, m - 2 inner parameters and four ones make m + 6 knots, which is n + p + 1 as
    // usable() demands. The repeated ends make the curve start and finish at its outer control
    // points.
    c.knots.assign(p + 1, 0.0);
    for (int i = 1; i < m - 1; ++i) c.knots.push_back(u[i]);
    c.knots.insert(c.knots.end(), p + 1, 1.0);
    // Rows: the ends, the end derivatives, the inner fit points.
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
    std::vector<OdGePoint3d> b(n);
    a[0][0] = 1;
    b[0] = m_fit[0];
    a[1][0] = -1;
    a[1][1] = 1;
    // The start derivative is p * (P1 - P0) / knots[p + 1], solved here for P1 - P0. With a
    // derivative of length 4 and a first inner knot of 0.5, P1 lies 4 * 0.5 / 3, about 0.67, from
    // P0.
    b[1] = OdGePoint3d::kOrigin + d0 * (c.knots[p + 1] / p);
    for (int r = 1; r < m - 1; ++r) {
        const int k = spanOf(c.knots, p, n, u[r]);
        const std::vector<double> N = basisAt(c.knots, p, k, u[r]);
        // Says that the curve at u[r] passes through fit point r. Row r + 1 is used because rows 0
        // and 1 hold the start conditions.
        for (int j = 0; j <= p; ++j) a[r + 1][k - p + j] = N[j];
        b[r + 1] = m_fit[r];
    }
    a[n - 2][n - 2] = -1;
    a[n - 2][n - 1] = 1;
    // The mirror of row 1, with the length of the last knot span.
    b[n - 2] = OdGePoint3d::kOrigin + dn * ((1 - c.knots[n - 1]) / p);
    a[n - 1][n - 1] = 1;
    b[n - 1] = m_fit[m - 1];
    // The empty curve is not usable, so visitSamples hands out the bare fit points and the
    // parameter queries report an error.
    if (!solve(a, b)) return Nurbs();
    c.points = b;
    return c;
}

namespace {

// Each span halved until its middle lies within tol of the chord.
template <class Curve, class Sink>
struct Splitter {
    const Curve& c;
    double tol;
    Sink& sink;

    // The points come out in rising parameter order. The start p0 is not passed on, since the
    // caller or the piece before has already done so.
    void split(double t0, const OdGePoint3d& p0, double t1, const OdGePoint3d& p1, int depth) {
        const double tm = (t0 + t1) / 2;
        const OdGePoint3d pm = c.at(tm);
        const OdGeVector3d chord = p1 - p0;
        const double len = chord.length();
        const OdGeVector3d off = pm - p0;
        // Distance of the middle from the line through both ends. When the ends coincide, as on a
        // closed span, there is no line and the distance from p0 is used.
        const double dev = len > 0 ? off.crossProduct(chord).length() / len : off.length();
        // Two halvings are forced, because an S-shaped span can have its middle right on the chord
        // and would pass for straight. A straight span thus yields 8 points after its start. The
        // depth limit ends the recursion where the tolerance cannot be met.
        if (depth < 18 && (depth < 2 || dev > tol)) {
            split(t0, p0, tm, pm, depth + 1);
            split(tm, pm, t1, p1, depth + 1);
        } else {
            sink(pm);
            sink(p1);
        }
    }
};

}  // namespace

// Passes points along the curve to sink in order. When no curve can be formed, the defining points
// themselves are passed, so a degenerate spline still has something to show.
template <class Sink>
void OdDbSpline::visitSamples(double relativeDeviation, Sink&& sink) const {
    const Nurbs c = curve();
    if (!c.usable()) {
        for (const OdGePoint3d& p : m_control.isEmpty() ? m_fit : m_control) sink(p);
        return;
    }
    OdGeExtents3d box;
    for (const OdGePoint3d& p : c.points) box.addPoint(p);
    // The deviation is relative to the diagonal of the control points' box: 1e-4 on a diagonal of
    // 100 allows 0.01. The lower bound keeps the tolerance above zero when all points coincide.
    const double size = std::max(1e-12, box.minPoint().distanceTo(box.maxPoint()));
    Splitter<Nurbs, Sink> splitter{c, relativeDeviation * size, sink};
    const int n = static_cast<int>(c.points.size());
    sink(c.at(c.knots[c.degree]));
    for (int k = c.degree; k < n; ++k) {
        const double a = c.knots[k], b = c.knots[k + 1];
        // Repeated knots form spans without length, which add no points.
        if (b > a) splitter.split(a, c.at(a), b, c.at(b), 0);
    }
}

OdGePoint3dArray OdDbSpline::samples(double relativeDeviation) const {
    OdGePoint3dArray out;
    visitSamples(relativeDeviation, [&](const OdGePoint3d& p) { out.append(p); });
    return out;
}

int OdDbSpline::degree() const { assertReadEnabled(); return m_degree; }
// The flags are kept as given. isRational and its neighbours answer from them, while curve() goes
// by the weights themselves.
int OdDbSpline::flags() const { assertReadEnabled(); return m_flags; }
bool OdDbSpline::isRational() const { assertReadEnabled(); return (m_flags & kRational) != 0; }
bool OdDbSpline::isClosed() const { assertReadEnabled(); return (m_flags & kClosed) != 0; }
bool OdDbSpline::isPeriodic() const { assertReadEnabled(); return (m_flags & kPeriodic) != 0; }
OdGeVector3d OdDbSpline::normal() const { assertReadEnabled(); return m_normal; }
void OdDbSpline::setNormal(const OdGeVector3d& n) {
    assertWriteEnabled();
    m_normal = n.isZeroLength() ? OdGeVector3d::kZAxis : n.normal();
}
const std::vector<double>& OdDbSpline::knots() const { assertReadEnabled(); return m_knots; }
const std::vector<double>& OdDbSpline::weights() const { assertReadEnabled(); return m_weights; }
const OdGePoint3dArray& OdDbSpline::controlPoints() const { assertReadEnabled(); return m_control; }
const OdGePoint3dArray& OdDbSpline::fitPoints() const { assertReadEnabled(); return m_fit; }
OdGeVector3d OdDbSpline::startTangent() const { assertReadEnabled(); return m_startTangent; }
OdGeVector3d OdDbSpline::endTangent() const { assertReadEnabled(); return m_endTangent; }
double OdDbSpline::tolerance(int which) const { assertReadEnabled(); return which >= 0 && which < 3 ? m_tol[which] : 0; }
void OdDbSpline::setTolerance(int which, double t) {
    assertWriteEnabled();
    if (which >= 0 && which < 3) m_tol[which] = t;
}

// Checks everything before storing anything, so a refused call leaves the spline as it was.
OdResult OdDbSpline::setNurbsData(int degree, int flags, const std::vector<double>& knots,
                                  const OdGePoint3dArray& controlPoints, const std::vector<double>& weights) {
    assertWriteEnabled();
    Nurbs c;
    c.degree = degree;
    c.knots = knots;
    c.weights = weights;
    c.points.assign(controlPoints.begin(), controlPoints.end());
    // The negated comparison also refuses knots that are not numbers, which a plain "less than"
    // would let through; the weights are tested in the same way.
    for (size_t i = 1; i < knots.size(); ++i)
        if (!(knots[i] >= knots[i - 1])) return eInvalidInput;
    for (double w : weights)
        if (!(w > 0)) return eInvalidInput;
    // No control points is a valid state: the spline may be defined by fit points, and curve()
    // then derives its own knots.
    if (!controlPoints.isEmpty() && !c.usable()) return eInvalidInput;
    m_degree = degree;
    m_flags = flags;
    m_knots = knots;
    m_weights = weights;
    m_control = controlPoints;
    return eOk;
}

// A zero tangent means that none is given, and curve() estimates it. While control points exist
// this data does not change the curve's shape.
OdResult OdDbSpline::setFitData(const OdGePoint3dArray& fit, const OdGeVector3d& s, const OdGeVector3d& e) {
    assertWriteEnabled();
    m_fit = fit;
    m_startTangent = s;
    m_endTangent = e;
    return eOk;
}

OdResult OdDbSpline::getStartParam(double& t) const {
    assertReadEnabled();
    const Nurbs c = curve();
    if (!c.usable()) return eDegenerateGeometry;
    // The curve begins at knots[degree], not at the first knot. Degree 3 with 4 points and knots 0
    // to 7 runs from 3 to 4.
    t = c.knots[c.degree];
    return eOk;
}

OdResult OdDbSpline::getEndParam(double& t) const {
    assertReadEnabled();
    const Nurbs c = curve();
    if (!c.usable()) return eDegenerateGeometry;
    t = c.knots[c.points.size()];
    return eOk;
}

OdResult OdDbSpline::getStartPoint(OdGePoint3d& p) const {
    double t = 0;
    const OdResult r = getStartParam(t);
    return r == eOk ? getPointAtParam(t, p) : r;
}

OdResult OdDbSpline::getEndPoint(OdGePoint3d& p) const {
    double t = 0;
    const OdResult r = getEndParam(t);
    return r == eOk ? getPointAtParam(t, p) : r;
}

OdResult OdDbSpline::getPointAtParam(double t, OdGePoint3d& p) const {
    assertReadEnabled();
    const Nurbs c = curve();
    // The small slack accepts end parameters that suffered from rounding; at() then clamps them.
    if (!c.usable() || !std::isfinite(t) || t < c.knots[c.degree] - 1e-12 || t > c.knots[c.points.size()] + 1e-12)
        return eInvalidInput;
    p = c.at(t);
    return eOk;
}

OdResult OdDbSpline::getParamAtPoint(const OdGePoint3d& q, double& t) const {
    assertReadEnabled();
    const Nurbs c = curve();
    if (!c.usable()) return eDegenerateGeometry;
    // The nearest of many parameters, then narrowed between its neighbours.
    const double lo = c.knots[c.degree], hi = c.knots[c.points.size()];
    const int n = 2048;
    int best = 0;
    double bestD = 1e300;
    for (int i = 0; i <= n; ++i) {
        const double d = c.at(lo + (hi - lo) * i / n).distanceTo(q);
        if (d < bestD) bestD = d, best = i;
    }
    // The bracket reaches one step to each side of the best sample, cut off at the curve's ends.
    double a = lo + (hi - lo) * std::max(0, best - 1) / n, b = lo + (hi - lo) * std::min(n, best + 1) / n;
    for (int k = 0; k < 100; ++k) {
        // Each pass drops the third beside the worse of the two probes, so after 100 passes the
        // bracket has shrunk as far as doubles allow. This relies on the distance having a single
        // minimum within it.
        const double m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
        if (c.at(m1).distanceTo(q) < c.at(m2).distanceTo(q)) b = m2;
        else a = m1;
    }
    t = (a + b) / 2;
    OdGeExtents3d box;
    for (const OdGePoint3d& p : c.points) box.addPoint(p);
    // The point must lie on the curve within 1e-7 of its size, or 1e-7 outright for sizes under 1.
    // t already holds the nearest parameter found, even when the answer is eInvalidInput.
    return c.at(t).distanceTo(q) <= 1e-7 * std::max(1.0, box.minPoint().distanceTo(box.maxPoint())) ? eOk
                                                                                                    : eInvalidInput;
}

OdResult OdDbSpline::getDistAtParam(double t, double& dist) const {
    assertReadEnabled();
    const Nurbs c = curve();
    if (!c.usable()) return eDegenerateGeometry;
    const double lo = c.knots[c.degree];
    if (!std::isfinite(t) || t < lo - 1e-12 || t > c.knots[c.points.size()] + 1e-12) return eInvalidInput;
    // The length is the sum of 4096 chords between the start and t, so on curved stretches it
    // falls slightly short of the true arc.
    const int n = 4096;
    dist = 0;
    OdGePoint3d prev = c.at(lo);
    for (int i = 1; i <= n; ++i) {
        const OdGePoint3d p = c.at(lo + (t - lo) * i / n);
        dist += p.distanceTo(prev);
        prev = p;
    }
    return eOk;
}

OdResult OdDbSpline::getGeomExtents(OdGeExtents3d& e) const {
    assertReadEnabled();
    OdGeExtents3d box;
    bool any = false;
    // Sampled a hundred times finer than for drawing. The box encloses curve points, since control
    // points can lie well outside the curve.
    visitSamples(1e-6, [&](const OdGePoint3d& p) {
        box.addPoint(p);
        any = true;
    });
    if (!any) return eInvalidExtents;
    e = box;
    return eOk;
}

void OdDbSpline::getPieces(OdArray<Piece>& pieces) const {
    const OdGePoint3dArray pts = samples(1e-4);
    // Starting at 1 makes an empty or single-point sample yield no pieces.
    for (unsigned i = 1; i < pts.size(); ++i) {
        Piece p;
        p.start = pts[i - 1];
        p.end = pts[i];
        pieces.append(p);
    }
}

bool OdDbSpline::worldDraw(OdGiWorldDraw* wd) const {
    const OdGePoint3dArray pts = samples(1e-4);
    if (pts.size() >= 2) wd->geometry().polyline(static_cast<std::int32_t>(pts.size()), pts.asArrayPtr());
    return true;
}

OdResult OdDbSpline::transformBy(const OdGeMatrix3d& m) {
    assertWriteEnabled();
    // A NURBS curve follows its control points under any affine map.
    for (OdGePoint3d& p : m_control) p.transformBy(m);
    // Knots and weights stay as they are. A curve made from fit points is solved anew from the
    // moved ones, so uneven scaling can shift its inner parameters.
    for (OdGePoint3d& p : m_fit) p.transformBy(m);
    m_startTangent = m * m_startTangent;
    m_endTangent = m * m_endTangent;
    const OdGeVector3d n = m * m_normal;
    if (!n.isZeroLength()) m_normal = n.normal();
    return eOk;
}

OdResult OdDbSpline::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    // Fit points come first here, the reverse of the choice in curve().
    for (const OdGePoint3d& p : m_fit.isEmpty() ? m_control : m_fit) g.append(p);
    return eOk;
}

OdResult OdDbSpline::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    f->wrInt32(m_degree);
    f->wrInt32(m_flags);
    f->wrVector3d(m_normal);
    f->wrVector3d(m_startTangent);
    f->wrVector3d(m_endTangent);
    for (double t : m_tol) f->wrDouble(t);
    // Each list is preceded by its count, which dwgInFields needs to know where the list ends.
    f->wrInt32(static_cast<OdInt32>(m_knots.size()));
    for (double k : m_knots) f->wrDouble(k);
    f->wrInt32(static_cast<OdInt32>(m_weights.size()));
    for (double w : m_weights) f->wrDouble(w);
    f->wrInt32(static_cast<OdInt32>(m_control.size()));
    for (const OdGePoint3d& p : m_control) f->wrPoint3d(p);
    f->wrInt32(static_cast<OdInt32>(m_fit.size()));
    for (const OdGePoint3d& p : m_fit) f->wrPoint3d(p);
    return f->filerStatus();
}

OdResult OdDbSpline::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    m_degree = f->rdInt32();
    m_flags = f->rdInt32();
    m_normal = f->rdVector3d();
    m_startTangent = f->rdVector3d();
    m_endTangent = f->rdVector3d();
    for (double& t : m_tol) t = f->rdDouble();
    // A negative count is read as an empty list.
    auto count = [f]() { return std::max<OdInt32>(0, f->rdInt32()); };
    m_knots.clear();
    // The count is read once, at the start of the loop. Testing the filer status on each round
    // stops a damaged count from adding values after reading has failed.
    for (OdInt32 i = 0, n = count(); i < n && f->filerStatus() == eOk; ++i) m_knots.push_back(f->rdDouble());
    m_weights.clear();
    for (OdInt32 i = 0, n = count(); i < n && f->filerStatus() == eOk; ++i) m_weights.push_back(f->rdDouble());
    m_control.clear();
    for (OdInt32 i = 0, n = count(); i < n && f->filerStatus() == eOk; ++i) m_control.append(f->rdPoint3d());
    m_fit.clear();
    for (OdInt32 i = 0, n = count(); i < n && f->filerStatus() == eOk; ++i) m_fit.append(f->rdPoint3d());
    if (m_normal.isZeroLength()) m_normal = OdGeVector3d::kZAxis;
    return f->filerStatus();
}

// ---- DXF: knots 40, weights 41, control points 10, fit points 11
namespace {

// Reads the record's own groups into s; other groups go to common, which
// answers false to stop. False when the curve's definition does not hold
// together (its knots, points and weights do not fit its degree).
template <class Common>
bool parseSpline(OdDbSpline* s, const dxf::Record& r, Common common) {
    // Degree 3 applies when the record has no group 71.
    int flags = 0, degree = 3;
    std::vector<double> knots, weights;
    OdGePoint3dArray control, fit;
    OdGeVector3d start, end, normal = OdGeVector3d::kZAxis;
    for (size_t i = 0; i < r.tags.size(); ++i) {
        const dxf::Tag& t = r.tags[i];
        switch (t.code) {
        case 70: flags = static_cast<int>(t.toInt()); break;
        case 71: degree = static_cast<int>(t.toInt()); break;
        case 72: case 73: case 74: break;  // the counts follow from the lists
        case 42: s->setTolerance(0, t.toDouble()); break;
        case 43: s->setTolerance(1, t.toDouble()); break;
        case 44: s->setTolerance(2, t.toDouble()); break;
        case 40: knots.push_back(t.toDouble()); break;
        case 41: weights.push_back(t.toDouble()); break;
        case 10: control.append(dxf::readPoint(r, i)); break;
        case 11: fit.append(dxf::readPoint(r, i)); break;
        case 12: start = dxf::readVector(r, i); break;
        case 13: end = dxf::readVector(r, i); break;
        case 210: normal = dxf::readVector(r, i); break;
        // A break here leaves just the switch, so the index is moved to the end to finish the
        // loop.
        default: if (!common(i)) i = r.tags.size(); break;
        }
    }
    s->setNormal(normal);
    // The fit data follows only once the knots, points and weights are accepted. The tolerances
    // and the normal have been set by then, even on failure.
    if (s->setNurbsData(degree, flags, knots, control, weights) != eOk) return false;
    s->setFitData(fit, start, end);
    return true;
}

// A spline whose definition does not hold together is kept as read instead
// of stopping the drawing from opening.
OdDbEntityPtr createSplineFor(const dxf::Record& r) {
    OdDbSplinePtr s = OdDbSpline::createObject();
    // The callback accepts every foreign group, so the definition alone decides; a null pointer
    // reports that it failed.
    if (!parseSpline(s.get(), r, [](size_t&) { return true; })) return OdDbEntityPtr();
    return s;
}

void readSpline(OdDbEntity* e, const dxf::Record& r, dxf::ReadCtx& c) {
    OdDbSpline* s = static_cast<OdDbSpline*>(e);
    // The same parse as in createSplineFor, but foreign groups now go to the common entity reader,
    // and a failure is thrown with the record's line.
    if (!parseSpline(s, r, [&](size_t& i) { return dxf::readCommonTag(e, r, i, c); }))
        throw dxf::DxfError("SPLINE whose knots, control points and weights do not fit its degree", r.line);
}

void writeSpline(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDbSpline* s = static_cast<const OdDbSpline*>(e);
    dxf::TagWriter& w = c.w;
    w.raw(100, "AcDbSpline");
    const OdGeVector3d n = s->normal();
    w.point(210, n.x, n.y, n.z);
    w.integer(70, s->flags());
    w.integer(71, s->degree());
    // The counts are written from the lists; parseSpline skips them on reading.
    w.integer(72, static_cast<int64_t>(s->knots().size()));
    w.integer(73, s->controlPoints().size());
    w.integer(74, s->fitPoints().size());
    w.real(42, s->tolerance(0));
    w.real(43, s->tolerance(1));
    if (!s->fitPoints().isEmpty()) w.real(44, s->tolerance(2));
    const OdGeVector3d a = s->startTangent(), b = s->endTangent();
    // A zero tangent stands for none given and is left out.
    if (!a.isZeroLength()) w.point(12, a.x, a.y, a.z);
    if (!b.isZeroLength()) w.point(13, b.x, b.y, b.z);
    for (double k : s->knots()) w.real(40, k);
    for (double x : s->weights()) w.real(41, x);
    for (const OdGePoint3d& p : s->controlPoints()) dxf::writePoint(w, 10, p);
    for (const OdGePoint3d& p : s->fitPoints()) dxf::writePoint(w, 11, p);
}

// createSplineFor stands beside the plain factory because it needs the record to judge whether a
// spline can be built.
const dxf::EntityTypeRegistration kSpline({"SPLINE", [] { return OdDbSpline::desc(); },
                                           [] { return OdDbEntityPtr(OdDbSpline::createObject()); }, readSpline,
                                           writeSpline, createSplineFor});

}  // namespace
