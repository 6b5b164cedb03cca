/*
 * Finds the closed regions in the outline linework that a picked window touches and labels those
 * lying wholly inside it that hold no label yet. PolygonizePieces turns lines and arcs into
 * chords, cuts them where they meet, joins the cuts into nodes and walks the resulting graph for
 * faces. NumberWindow drops unsuitable faces, takes an InteriorPoint of each of the others and
 * keeps it when CSlabRegion finds the same extents from there. ReadingOrder needs the boxes of all
 * kept faces, so labels are made only after the last face has been checked.
 */
#include "quarvel/layout/WindowNumbering.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <queue>
#include <unordered_map>
#include <unordered_set>

#include "host/icad.h"
#include "quarvel/geometry/Collect.h"
#include "quarvel/geometry/Measure.h"
#include "quarvel/geometry/SlabRegion.h"
#include "quarvel/layout/DlgNumberLayout.h"
#include "quarvel/layout/LayoutMeasure.h"
#include "quarvel/layout/PlacementSupport.h"
#include "quarvel/settings/Environment.h"
#include "quarvel/settings/LayoutSettings.h"
#include "quarvel/settings/LineFilter.h"
#include "slabtag/AcSlabtag.h"
#include "win/Codepage.h"

namespace winnum {

using geom::SPoint3;

namespace {

struct SBox {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    static SBox Of(const SPoint3& a, const SPoint3& b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    SBox Widened(double by) const { return {minX - by, minY - by, maxX + by, maxY + by}; }
};

// Items by the cells their boxes cover; a query answers each item once.
class CBoxGrid {
public:
    // A cell size of zero or less falls back to 1, because Index divides by it. Boxes are filed
    // under their position in the vector, and Query answers with those positions.
    CBoxGrid(const std::vector<SBox>& boxes, double cell) : m_cell(cell > 0 ? cell : 1), m_stamp(boxes.size(), 0) {
        for (std::size_t i = 0; i < boxes.size(); ++i)
            Cover(boxes[i], [&](std::int64_t key) { m_cells[key].push_back(i); });
    }
    // The items whose cells meet box, each once, in no particular order.
    void Query(const SBox& box, std::vector<std::size_t>& out) {
        out.clear();
        // The round goes up before it is used, so the stamps, zero at first, do not match the
        // first query. An item covering several of the cells is stamped at the first and skipped
        // at the rest, with no set to clear between queries.
        ++m_round;
        Cover(box, [&](std::int64_t key) {
            auto it = m_cells.find(key);
            if (it == m_cells.end()) return;
            for (std::size_t i : it->second)
                if (m_stamp[i] != m_round) {
                    m_stamp[i] = m_round;
                    out.push_back(i);
                }
        });
    }

private:
    template <class F>
    void Cover(const SBox& b, F f) const {
        // Both end cells are included: with cells of 10, a box from x 5 to 25 and y 3 to 8 covers
        // columns 0 to 2 of row 0, three cells in all.
        const std::int64_t x0 = Index(b.minX), x1 = Index(b.maxX), y0 = Index(b.minY), y1 = Index(b.maxY);
        // Cells far apart can share a key. That only adds items whose boxes lie elsewhere, so the
        // answer of a query is a set of candidates that still need an exact test.
        for (std::int64_t x = x0; x <= x1; ++x)
            for (std::int64_t y = y0; y <= y1; ++y) f(x * 4000037 + y);
    }
    // Rounding down, not toward zero, keeps the cells equally wide across the origin: -0.5 goes to
    // cell -1 and 0.5 to cell 0.
    std::int64_t Index(double v) const { return static_cast<std::int64_t>(std::floor(v / m_cell)); }

    double m_cell;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> m_cells;
    std::vector<unsigned> m_stamp;
    unsigned m_round = 0;
};

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

struct SSegment {
    SPoint3 a, b;
};

// Lines as they stand, arcs as chords no farther than chordTol from the arc
// but longer than three tolerances (shorter ones would be joined into one
// node); sagitta: the farthest any chord comes from its arc.
std::vector<SSegment> Chords(const std::vector<geom::SBoundLines>& pieces, double tol, double chordTol,
                             double& sagitta) {
    sagitta = 0;
    std::vector<SSegment> out;
    for (const geom::SBoundLines& p : pieces) {
        if (!p.bArc) {
            out.push_back({p.ptStart.Flat(), p.ptEnd.Flat()});
            continue;
        }
        const double r = p.dRadius;
        const double a0 = geom::Angle(p.ptCenter, p.ptStart);
        double sweep = geom::Angle(p.ptCenter, p.ptEnd) - a0;
        // Arcs run counter-clockwise from start to end, so an end angle at or below the start
        // angle has passed zero. Equal angles give a full circle.
        if (sweep <= 0) sweep += 2 * M_PI;
        double step = M_PI / 18;
        // A chord over the angle s leaves its arc by r * (1 - cos(s / 2)); solving for chordTol
        // gives this step. For r = 100 and chordTol = 0.05 it is about 0.0632 rad, so a quarter
        // circle takes 25 chords. Small radii keep the cap of 10 degrees.
        if (r > chordTol) step = std::min(step, 2 * std::acos(1 - chordTol / r));
        // A chord of length 3 * tol spans 2 * asin(1.5 * tol / r). The condition keeps the
        // argument below 1; an arc too small for such a chord keeps the step it has.
        if (3 * tol < 2 * r) step = std::max(step, 2 * std::asin(1.5 * tol / r));
        const int n = std::max(1, static_cast<int>(std::ceil(sweep / step)));
        sagitta = std::max(sagitta, r * (1 - std::cos(sweep / n / 2)));
        SPoint3 prev = p.ptStart.Flat();
        for (int k = 1; k <= n; ++k) {
            // The last chord ends on the stored end point, not on a computed one, so rounding in
            // the angles cannot pull the arc away from the line it meets.
            const SPoint3 next = k == n ? p.ptEnd.Flat() : geom::Polar(p.ptCenter.Flat(), a0 + sweep * k / n, r);
            out.push_back({prev, next});
            prev = next;
        }
    }
    return out;
}

// Nodes joined within tol: the first node made stands for all near it.
class CNodes {
public:
    explicit CNodes(double tol) : m_tol(tol > 0 ? tol : 1e-9) {}
    int Of(const SPoint3& p) {
        // Cells are one tolerance wide, so a node within tol of p lies in p's own cell or one of
        // its eight neighbours. Looking only in p's cell would miss a near node just across a cell
        // border.
        const std::int64_t cx = Cell(p.x), cy = Cell(p.y);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                auto it = m_cells.find((cx + dx) * 4000037 + (cy + dy));
                if (it == m_cells.end()) continue;
                for (int n : it->second)
                    if (geom::Distance(points[n], p) <= m_tol) return n;
            }
        points.push_back(p);
        m_cells[cx * 4000037 + cy].push_back(static_cast<int>(points.size() - 1));
        return static_cast<int>(points.size() - 1);
    }
    std::vector<SPoint3> points;

private:
    std::int64_t Cell(double v) const { return static_cast<std::int64_t>(std::floor(v / m_tol)); }
    double m_tol;
    std::unordered_map<std::int64_t, std::vector<int>> m_cells;
};

// Where segment s is cut: parameters along it with the point of the cut.
struct SCut {
    double t;
    SPoint3 at;
};

// Solves s.a + t * d1 = o.a + u * d2 by cross products. For s from (0,0) to (10,0) and o from
// (4,-2) to (4,6), denom is 80, t = 32 / 80 = 0.4 and u = 20 / 80 = 0.25, which is the point (4,0)
// on both. Segments without length get no cuts.
void CutPair(const SSegment& s, const SSegment& o, double tol, std::vector<SCut>& cs, std::vector<SCut>& co) {
    const double dx1 = s.b.x - s.a.x, dy1 = s.b.y - s.a.y, dx2 = o.b.x - o.a.x, dy2 = o.b.y - o.a.y;
    const double l1 = std::hypot(dx1, dy1), l2 = std::hypot(dx2, dy2);
    if (l1 <= 0 || l2 <= 0) return;
    const double denom = Cross(dx1, dy1, dx2, dy2);
    const double ex = o.a.x - s.a.x, ey = o.a.y - s.a.y;
    // Dividing by both lengths leaves the sine of the angle between the segments, so the test for
    // parallel does not depend on how long they are.
    if (std::fabs(denom) > 1e-9 * l1 * l2) {
        const double t = Cross(ex, ey, dx2, dy2) / denom, u = Cross(ex, ey, dx1, dy1) / denom;
        // Within tol of both segments: a gap up to tol closes.
        if (t < -tol / l1 || t > 1 + tol / l1 || u < -tol / l2 || u > 1 + tol / l2) return;
        const SPoint3 x(s.a.x + t * dx1, s.a.y + t * dy1);
        // Only the parameter is clamped, to keep the cut in order along the segment. The point
        // stays the true crossing, even when it lies slightly past an end, and both segments
        // receive the same point and so share a node.
        cs.push_back({std::clamp(t, 0.0, 1.0), x});
        co.push_back({std::clamp(u, 0.0, 1.0), x});
        return;
    }
    // Parallel: collinear overlaps meet at the ends lying on the other.
    if (std::fabs(Cross(dx1, dy1, ex, ey)) / l1 > tol) return;
    auto along = [](const SSegment& g, double len, const SPoint3& p) {
        return ((p.x - g.a.x) * (g.b.x - g.a.x) + (p.y - g.a.y) * (g.b.y - g.a.y)) / (len * len);
    };
    // Each segment is cut at the ends of the other that fall on it. The shared stretch then runs
    // between the same nodes on both, and PolygonizePieces keeps it as one edge.
    for (const SPoint3& p : {o.a, o.b}) {
        const double t = along(s, l1, p);
        if (t > -tol / l1 && t < 1 + tol / l1) cs.push_back({std::clamp(t, 0.0, 1.0), p});
    }
    for (const SPoint3& p : {s.a, s.b}) {
        const double u = along(o, l2, p);
        if (u > -tol / l2 && u < 1 + tol / l2) co.push_back({std::clamp(u, 0.0, 1.0), p});
    }
}

// Shoelace sum, positive for a counter-clockwise ring: the unit square gives 1, walked the other
// way -1. PolygonizePieces tells faces from outer outlines by this sign.
double SignedArea(const Ring& ring) {
    double a = 0;
    for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
        const SPoint3& p = ring[i];
        const SPoint3& q = ring[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

double SegmentDistance(const SPoint3& p, const SPoint3& a, const SPoint3& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    // A segment without length counts as its start point, which avoids dividing by zero.
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Distance to the outlines, positive inside.
double SignedDistance(const SFace& face, const SPoint3& p) {
    double d = 1e300;
    const auto along = [&](const Ring& ring) {
        for (std::size_t i = 0, n = ring.size(); i < n; ++i)
            d = std::min(d, SegmentDistance(p, ring[i], ring[(i + 1) % n]));
    };
    along(face.outer);
    for (const Ring& hole : face.holes) along(hole);
    return FaceContains(face, p) ? d : -d;
}

SBox RingBox(const Ring& ring) {
    // The box starts inside out, so the first point sets all four sides. An empty ring leaves it
    // that way, with negative width and height.
    SBox b{1e300, 1e300, -1e300, -1e300};
    for (const SPoint3& p : ring) {
        b.minX = std::min(b.minX, p.x), b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x), b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

}  // namespace

std::vector<SFace> PolygonizePieces(const std::vector<geom::SBoundLines>& pieces, double tol, double chordTol,
                                    double* sagitta) {
    double farthest = 0;
    const std::vector<SSegment> segments = Chords(pieces, tol, chordTol, farthest);
    if (sagitta) *sagitta = farthest;
    std::vector<SBox> boxes;
    double total = 0;
    for (const SSegment& s : segments) {
        // Widening by tol lets segments that stop just short of each other still meet in the grid,
        // so that CutPair can close the gap.
        boxes.push_back(SBox::Of(s.a, s.b).Widened(tol));
        total += geom::Distance(s.a, s.b);
    }
    std::vector<std::vector<SCut>> cuts(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // The segment's own ends come first in its list, at positions 0 and 1. The node pass below
        // relies on this to tell ends from crossings.
        cuts[i].push_back({0, segments[i].a});
        cuts[i].push_back({1, segments[i].b});
    }
    {
        // Cells are about as large as the average segment, so a typical one covers few of them.
        // The lower limit of 4 * tol keeps very short segments from making the widened boxes span
        // many cells.
        CBoxGrid grid(boxes, segments.empty() ? 1 : std::max(total / segments.size(), 4 * tol));
        std::vector<std::size_t> near;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            grid.Query(boxes[i], near);
            for (std::size_t j : near)
                if (j > i) CutPair(segments[i], segments[j], tol, cuts[i], cuts[j]);
        }
    }

    // Edges between successive cuts of each segment, each pair of nodes once.
    // Crossings stand for the ends near them: a corner lies where the
    // outlines cross, as the tracer finds it.
    CNodes nodes(tol);
    // This pass has to run before the lists are sorted, while entries from 2 on are still the
    // crossings. The first point registered gives a node its place, so ends handled later fall
    // onto a crossing within tol.
    for (const std::vector<SCut>& c : cuts)
        for (std::size_t k = 2; k < c.size(); ++k) nodes.Of(c[k].at);
    std::vector<std::pair<int, int>> edges;
    std::unordered_set<std::uint64_t> seen;
    for (std::vector<SCut>& c : cuts) {
        std::sort(c.begin(), c.end(), [](const SCut& x, const SCut& y) { return x.t < y.t; });
        int prev = nodes.Of(c.front().at);
        for (std::size_t k = 1; k < c.size(); ++k) {
            const int next = nodes.Of(c[k].at);
            if (next == prev) continue;
            // The smaller node number goes in the upper half, so an edge from 7 to 3 has the same
            // key as one from 3 to 7 and is stored once.
            const std::uint64_t key = (static_cast<std::uint64_t>(std::min(prev, next)) << 32) |
                                      static_cast<std::uint32_t>(std::max(prev, next));
            if (seen.insert(key).second) edges.emplace_back(prev, next);
            prev = next;
        }
    }

    // Dangling edges bound no face: drop them until none is left.
    const std::size_t nodeCount = nodes.points.size();
    std::vector<std::vector<int>> incident(nodeCount);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        incident[edges[e].first].push_back(static_cast<int>(e));
        incident[edges[e].second].push_back(static_cast<int>(e));
    }
    std::vector<int> degree(nodeCount);
    for (std::size_t n = 0; n < nodeCount; ++n) degree[n] = static_cast<int>(incident[n].size());
    std::vector<char> alive(edges.size(), 1);
    std::vector<int> loose;
    for (std::size_t n = 0; n < nodeCount; ++n)
        if (degree[n] == 1) loose.push_back(static_cast<int>(n));
    while (!loose.empty()) {
        const int n = loose.back();
        loose.pop_back();
        // A node can lose its last edge while it waits on the stack. An edge standing alone puts
        // both its ends there; handling one removes the edge, and the other is then skipped with
        // degree 0.
        if (degree[n] != 1) continue;
        for (int e : incident[n])
            if (alive[e]) {
                alive[e] = 0;
                const int other = edges[e].first == n ? edges[e].second : edges[e].first;
                --degree[n];
                if (--degree[other] == 1) loose.push_back(other);
                break;
            }
    }

    // Half-edges 2e (first to second) and 2e + 1 (back), sorted round each
    // node counter-clockwise; a walk turns at each node as sharply left as
    // it can, so it goes round the face on its left.
    const auto from = [&](int h) { return h % 2 == 0 ? edges[h / 2].first : edges[h / 2].second; };
    const auto to = [&](int h) { return h % 2 == 0 ? edges[h / 2].second : edges[h / 2].first; };
    std::vector<std::vector<std::pair<double, int>>> around(nodeCount);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (!alive[e]) continue;
        for (int h : {static_cast<int>(2 * e), static_cast<int>(2 * e + 1)})
            around[from(h)].emplace_back(geom::Angle(nodes.points[from(h)], nodes.points[to(h)]), h);
    }
    std::vector<int> slot(2 * edges.size(), -1);
    for (auto& list : around) {
        std::sort(list.begin(), list.end());
        for (std::size_t k = 0; k < list.size(); ++k) slot[list[k].second] = static_cast<int>(k);
    }
    std::vector<char> walked(2 * edges.size(), 0);
    std::vector<SFace> faces;
    std::vector<Ring> outsides;  // clockwise: the outlines of connected linework
    for (std::size_t h0 = 0; h0 < 2 * edges.size(); ++h0) {
        if (!alive[h0 / 2] || walked[h0]) continue;
        Ring ring;
        int h = static_cast<int>(h0);
        // Each half-edge has exactly one successor and one predecessor, so the walk closes where
        // it began and no half-edge belongs to two rings.
        while (!walked[h]) {
            walked[h] = 1;
            ring.push_back(nodes.points[from(h)]);
            const int v = to(h);
            const auto& list = around[v];
            // h ^ 1 is the same edge walked back, which also leaves v. The entry before it in the
            // counter-clockwise list is the sharpest left turn: arriving eastward, the way back
            // points west, and the next direction clockwise from it is north. Adding the size
            // before subtracting 1 keeps the unsigned index from going below zero.
            const int back = slot[h ^ 1];
            h = list[(back + list.size() - 1) % list.size()].second;
        }
        if (ring.size() < 3) continue;
        const double area = SignedArea(ring);
        // Rings whose area is no more than tol squared either way are slivers left by joining and
        // are dropped. Each kept face therefore has a positive area, which the square root below
        // needs.
        if (area > tol * tol)
            faces.emplace_back(std::move(ring));
        else if (area < -tol * tol)
            outsides.push_back(std::move(ring));
    }

    // Linework drawn apart inside a face is a hole of the smallest face
    // holding it that is larger than it.
    std::vector<SBox> faceBoxes;
    std::vector<double> areas;
    double side = 0;
    for (const SFace& f : faces) {
        faceBoxes.push_back(RingBox(f.outer));
        areas.push_back(SignedArea(f.outer));
        side += std::sqrt(areas.back());
    }
    CBoxGrid grid(faceBoxes, faces.empty() ? 1 : side / faces.size());
    std::vector<std::size_t> near;
    for (Ring& outside : outsides) {
        // Separate pieces of linework do not cross, so one corner decides whether the whole
        // outline lies inside a face.
        const SPoint3& p = outside.front();
        const double area = -SignedArea(outside);
        grid.Query(SBox::Of(p, p), near);
        std::size_t best = faces.size();
        // The area condition keeps an outline from becoming a hole of the face it encloses, whose
        // area is the same. With nested squares of 100, 50 and 10, the outline of the smallest
        // becomes a hole of the 50 square, not of the 100 one.
        for (std::size_t f : near)
            if (areas[f] > area * (1 + 1e-9) + tol * tol && (best == faces.size() || areas[f] < areas[best]) &&
                RingContains(faces[f].outer, p))
                best = f;
        if (best < faces.size()) faces[best].holes.push_back(std::move(outside));
    }
    return faces;
}

bool RingContains(const Ring& ring, const SPoint3& p) {
    bool inside = false;
    for (std::size_t i = 0, n = ring.size(), j = n - 1; i < n; j = i++) {
        const SPoint3& a = ring[i];
        const SPoint3& b = ring[j];
        // Counts edges crossed by a ray going right from p. An end level with p counts as below,
        // so a corner shared by two edges is not counted twice, and level edges never reach the
        // division.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

bool FaceContains(const SFace& face, const SPoint3& p) {
    if (!RingContains(face.outer, p)) return false;
    for (const Ring& hole : face.holes)
        if (RingContains(hole, p)) return false;
    return true;
}

// Best-first search over square cells: the cell with the highest possible distance is taken first,
// and is split in four while it could still beat the best centre by more than precision. A larger
// precision therefore means fewer splits and a rougher point.
SPoint3 PoleOfInaccessibility(const SFace& face, double precision) {
    const SBox b = RingBox(face.outer);
    const double size = std::min(b.maxX - b.minX, b.maxY - b.minY);
    // Written as a negation so that an empty ring, whose box is inside out, also ends here along
    // with a flat one. Zero-sized cells would never advance the loops below.
    if (!(size > 0)) return face.outer.empty() ? SPoint3() : face.outer.front();
    struct SCell {
        SPoint3 c;
        double h, d, max;
    };
    const auto make = [&](double x, double y, double h) {
        SCell cell{SPoint3(x, y), h, 0, 0};
        cell.d = SignedDistance(face, cell.c);
        // Distance to the outlines changes by at most the distance moved, and a corner lies h *
        // sqrt(2) from the centre, so no point of the cell can do better than this.
        cell.max = cell.d + h * M_SQRT2;
        return cell;
    };
    const auto lower = [](const SCell& a, const SCell& c) { return a.max < c.max; };
    std::priority_queue<SCell, std::vector<SCell>, decltype(lower)> queue(lower);
    const double h = size / 2;
    for (double x = b.minX; x < b.maxX; x += size)
        for (double y = b.minY; y < b.maxY; y += size) queue.push(make(x + h, y + h, h));
    // The middle of the box is the first candidate. A good start lets more cells be discarded
    // without splitting.
    SCell best = make((b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2, 0);
    while (!queue.empty()) {
        const SCell cell = queue.top();
        queue.pop();
        if (cell.d > best.d) best = cell;
        if (cell.max - best.d <= precision) continue;
        const double q = cell.h / 2;
        for (int k = 0; k < 4; ++k) queue.push(make(cell.c.x + (k & 1 ? q : -q), cell.c.y + (k & 2 ? q : -q), q));
    }
    return best.c;
}

SPoint3 InteriorPoint(const SFace& face) {
    const SBox b = RingBox(face.outer);
    const SPoint3 centre((b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2);
    if (FaceContains(face, centre)) return centre;
    // The search stops at a thousandth of the shorter side, but not finer than 0.001: a face 3000
    // by 1200 is searched to within 1.2.
    return PoleOfInaccessibility(face, std::max(1e-3, std::min(b.maxX - b.minX, b.maxY - b.minY) / 1000));
}

std::vector<std::size_t> ReadingOrder(const std::vector<SFrameBox>& boxes) {
    const double kLevel = 1e-6;
    const std::size_t n = boxes.size();
    std::vector<std::size_t> byTop(n);
    std::iota(byTop.begin(), byTop.end(), 0);
    std::sort(byTop.begin(), byTop.end(), [&](std::size_t a, std::size_t b) {
        return boxes[a].top != boxes[b].top ? boxes[a].top > boxes[b].top : a < b;
    });
    double tallest = 0;
    for (const SFrameBox& b : boxes) tallest = std::max(tallest, b.top - b.bottom);

    // Rows from the top down: a row is led by its highest box; a box joins
    // the row whose leader it overlaps most, by more than half the lower of
    // the two heights, or leads a new row.
    std::vector<std::size_t> leaders;  // in order of their tops, highest first
    std::vector<std::size_t> rowOf(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = byTop[k];
        const SFrameBox& s = boxes[i];
        std::size_t best = leaders.size();
        double bestOverlap = 0;
        // Leaders more than the tallest height above s cannot reach down to it.
        for (std::size_t r = leaders.size(); r-- > 0;) {
            const SFrameBox& o = boxes[leaders[r]];
            if (o.top - s.top > tallest) break;
            const double overlap = std::min(s.top, o.top) - std::max(s.bottom, o.bottom);
            // Leaders are tried from the lowest up, so >= gives an equal overlap to the higher
            // row. A box from 100 down to 0 overlaps a leader from 130 to 30 by 70, more than 50,
            // and joins it; one from 160 to 60 gives only 40.
            if (overlap > 0.5 * std::min(s.top - s.bottom, o.top - o.bottom) && overlap >= bestOverlap) {
                best = r;
                bestOverlap = overlap;
            }
        }
        // best was read before the new leader is added, so it already equals the index that leader
        // receives.
        if (best == leaders.size()) leaders.push_back(i);
        rowOf[i] = best;
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (rowOf[a] != rowOf[b]) return rowOf[a] < rowOf[b];
        // Left edges level within rounding: the higher slab first.
        if (std::fabs(boxes[a].left - boxes[b].left) > kLevel) return boxes[a].left < boxes[b].left;
        if (boxes[a].top != boxes[b].top) return boxes[a].top > boxes[b].top;
        return a < b;
    });
    return order;
}

}  // namespace winnum

namespace {

using geom::SPoint3;

const double kPi = 3.1415926535;

// World to UCS as an affine map, from three points the host converts.
struct SUcsMap {
    SPoint3 origin, ex, ey;
    // Three conversions fix the map, and each corner then costs only arithmetic. With the UCS
    // origin at world (100,50) and no rotation, origin becomes (-100,-50) and world (130,70) maps
    // to (30,20). If the host cannot convert, the map leaves points as they are.
    SUcsMap() {
        const SPoint3 o = Ucs(SPoint3(0, 0, 0)), x = Ucs(SPoint3(1, 0, 0)), y = Ucs(SPoint3(0, 1, 0));
        origin = o;
        ex = SPoint3(x.x - o.x, x.y - o.y);
        ey = SPoint3(y.x - o.x, y.y - o.y);
    }
    SPoint3 operator()(const SPoint3& w) const {
        return SPoint3(origin.x + w.x * ex.x + w.y * ey.x, origin.y + w.x * ex.y + w.y * ey.y);
    }
    static SPoint3 Ucs(const SPoint3& w) {
        sds_point in, out;
        w.CopyTo(in);
        placement::Trans(in, placement::kWorld, placement::kUcs, out);
        return SPoint3(out[0], out[1], 0);
    }
};

// Positions (world) of the labels touching the window, sorted by x.
std::vector<SPoint3> LabelsInWindow(const sds_point c1, const sds_point c2) {
    std::vector<SPoint3> out;
    sds_resbuf* filter = icutBuildList(RTDXF0, SLABTAG_DXF_NAME, 0);
    sds_name ss = {0, 0};
    const int status = icedSSGet("C", c1, c2, filter, ss);
    // The filter list is released before the status is looked at, so it is freed whether or not
    // the selection succeeded.
    icutRelRb(filter);
    if (status != RTNORM) return out;
    sds_name e;
    for (long i = 0; icedSSName(ss, i, e) == RTNORM; ++i) {
        OdDbEntityPtr entity = placement::OpenEntity(e);
        if (const AcSlabtag* label = AcSlabtag::cast(entity.get())) {
            const OdGePoint3d p = label->GetPosition();
            out.emplace_back(p.x, p.y);
        }
    }
    icedSSFree(ss);
    std::sort(out.begin(), out.end(), [](const SPoint3& a, const SPoint3& b) { return a.x < b.x; });
    return out;
}

bool HoldsLabel(const winnum::SFace& face, double minX, double maxX, const std::vector<SPoint3>& labels) {
    // Needs labels sorted by x, as LabelsInWindow leaves them: the search jumps to the first label
    // at or right of minX and stops past maxX. A label lying in a hole of the face does not count.
    auto it = std::lower_bound(labels.begin(), labels.end(), minX,
                               [](const SPoint3& p, double x) { return p.x < x; });
    for (; it != labels.end() && it->x <= maxX; ++it)
        if (winnum::FaceContains(face, *it)) return true;
    return false;
}

// The region is kept with its point so that the measures stored on the label come from the same
// search that was checked against the face.
struct SFound {
    SPoint3 at;
    std::unique_ptr<CSlabRegion> region;
};

}  // namespace

void CDlgNumberLayout::NumberWindow() {
    sds_point c1, c2;
    if (icedGetPoint(nullptr, GBK("\n请指定窗口的第一角点<退出>"), c1) != RTNORM) return;
    if (icedGetCorner(c1, GBK("\n请指定对角点<退出>"), c2) != RTNORM) return;
    // Picked corners are in the current UCS and may come in either order. They are compared only
    // with corners that have gone through toUcs.
    const double lowX = std::min(c1[0], c2[0]), highX = std::max(c1[0], c2[0]);
    const double lowY = std::min(c1[1], c2[1]), highY = std::max(c1[1], c2[1]);

    std::vector<geom::SBoundLines> pieces;
    {
        sds_name ss = {0, 0};
        if (icedSSGet("C", c1, c2, GetLineFilter(kOutlineFilter), ss) == RTNORM) {
            CollectSelectionPieces(ss, GetLineFilter(kOutlineFilter), pieces);
            icedSSFree(ss);
        }
    }
    const double tol = g_Environment.dWorkTolerance;
    const double chordTol = 0.05;
    double sagitta = 0;
    const std::vector<winnum::SFace> faces = winnum::PolygonizePieces(pieces, tol, chordTol, &sagitta);
    const std::vector<SPoint3> labels = LabelsInWindow(c1, c2);

    // Candidate pieces of each face: those whose bounds come near it.
    std::vector<geom::SExtents2d> bounds;
    double span = 0;
    for (const geom::SBoundLines& p : pieces) {
        // An arc can bulge beyond the box of its two end points, so its bounds need the centre as
        // well.
        bounds.push_back(p.bArc ? geom::ArcExtents(p.ptCenter, p.ptStart, p.ptEnd)
                                : geom::SExtents2d::FromPoints(p.ptStart, p.ptEnd));
        span += std::max(bounds.back().Width(), bounds.back().Height());
    }
    const SUcsMap toUcs;
    const double angle = m_dAngle * kPi / 180;
    const double reach = 2 * tol + 1;
    // The face is built from chords and joined nodes while the region's loop is not, so their
    // extents may differ by the chord sagitta plus the joining tolerance, with a little room for
    // rounding.
    const double agree = tol + sagitta + 1e-6;

    std::vector<SFound> found;
    std::vector<winnum::SFrameBox> frames;
    {
        std::vector<winnum::SBox> pieceBoxes;
        for (const geom::SExtents2d& e : bounds) pieceBoxes.push_back({e.minX, e.minY, e.maxX, e.maxY});
        winnum::CBoxGrid grid(pieceBoxes, pieces.empty() ? 1 : std::max(span / pieces.size(), 4 * reach));
        std::vector<std::size_t> near;
        for (const winnum::SFace& face : faces) {
            const winnum::Ring& ring = face.outer;
            bool inside = true;
            // The window is convex and toUcs is affine, so when all corners are inside, the edges
            // between them are too. Corners on the window's border count as inside.
            for (const SPoint3& p : ring) {
                const SPoint3 u = toUcs(p);
                if (u.x < lowX || u.x > highX || u.y < lowY || u.y > highY) {
                    inside = false;
                    break;
                }
            }
            if (!inside) continue;
            const winnum::SBox box = winnum::RingBox(ring);
            if (HoldsLabel(face, box.minX, box.maxX, labels)) continue;
            const SPoint3 at = winnum::InteriorPoint(face);
            grid.Query(box.Widened(reach), near);
            // The grid answers in cell order; sorting hands the pieces to CSlabRegion in the order
            // they were collected.
            std::sort(near.begin(), near.end());
            std::vector<geom::SBoundLines> candidates;
            for (std::size_t i : near) candidates.push_back(pieces[i]);
            auto region = std::make_unique<CSlabRegion>(at, angle, std::move(candidates));
            if (!region->Found()) continue;
            // The slab a pick there finds must be this face.
            const geom::SExtents2d w = geom::LoopExtents(region->Loop(), 0);
            if (std::fabs(w.minX - box.minX) > agree || std::fabs(w.maxX - box.maxX) > agree ||
                std::fabs(w.minY - box.minY) > agree || std::fabs(w.maxY - box.maxY) > agree)
                continue;
            const geom::SExtents2d f = geom::LoopExtents(region->Loop(), angle);
            // frames and found grow together and only here, so an index from ReadingOrder is valid
            // for both.
            frames.push_back({f.minX, f.minY, f.maxX, f.maxY});
            found.push_back({at, std::move(region)});
        }
    }

    int numbered = 0;
    for (std::size_t i : winnum::ReadingOrder(frames)) {
        const sds_point at = {found[i].at.x, found[i].at.y, 0};
        // The label takes the angle in degrees as held in the dialog, whereas CSlabRegion above
        // was given radians.
        AcSlabtag* label = CreateLabel(at, m_dAngle, 0);
        // The measures go in before AppendLabel, which closes the label or deletes it; label must
        // not be used after that call.
        StoreSlabMeasures(label, *found[i].region);
        placement::AppendLabel(label);
        ++numbered;
    }
    WriteNextNumber(m_nNumber);
    CString done;
    done.Format(GBK("\n共编号%d块板"), numbered);
    // The text is passed as an argument, not as the format, so a percent sign in it would be
    // printed as it stands.
    icutPrintf("%s", done.GetString());
}
