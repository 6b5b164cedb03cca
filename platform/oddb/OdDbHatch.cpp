/*
 * Keeps a hatch as its raw list of tags and derives the rest from them: parse() walks the tags and
 * fills the flattened loops, pattern lines and source handles. Drawing and extents work on those
 * loops, 2D points in the plane of m_normal and m_elevation that toWorld() lifts into space. Edits
 * parse into a Boundary, change it, splice freshly written tags over the old ranges and parse
 * again, so whoever changes m_tags must call parse() afterwards. The DXF functions at the end
 * carry the tags between a record and the entity; a 210 tag there only marks a place, its value
 * being m_normal.
 */
#include "oddb/OdDbHatch.h"

#include <algorithm>
#include <cmath>

#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/OdDbSpline.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/gi/OdGiWorldDraw.h"

ODDB_DEFINE_MEMBERS(OdDbHatch, OdDbEntity, L"HATCH")

OdString OdDbHatch::patternName() const { assertReadEnabled(); return m_pattern; }
bool OdDbHatch::isSolidFill() const { assertReadEnabled(); return m_solid; }
OdGeVector3d OdDbHatch::normal() const { assertReadEnabled(); return m_normal; }
double OdDbHatch::elevation() const { assertReadEnabled(); return m_elevation; }
const std::vector<std::vector<OdGePoint2d>>& OdDbHatch::loops() const { assertReadEnabled(); return m_loops; }
const std::vector<OdDbHatch::PatternLine>& OdDbHatch::patternLines() const { assertReadEnabled(); return m_lines; }
// True when the last parse() reached its end. A hatch whose tags do not read still keeps and
// writes them, but answers false here and shows nothing.
bool OdDbHatch::hasBoundary() const { assertReadEnabled(); return m_whole; }
const std::vector<OdDbHatch::Tag>& OdDbHatch::tags() const { assertReadEnabled(); return m_tags; }

void OdDbHatch::setTags(std::vector<Tag> tags, const OdGeVector3d& n) {
    assertWriteEnabled();
    m_tags = std::move(tags);
    // m_normal is kept at unit length, and a zero vector, which has no direction, becomes the Z
    // axis.
    m_normal = n.isZeroLength() ? OdGeVector3d::kZAxis : n.normal();
    parse();
}

// The boundary paths, pattern lines and seed points as read, and where their
// tags are, so that a transform writes them anew in place.
struct OdDbHatch::Boundary {
    // Stands for "no such tag"; compare a position with it before using it as an index.
    static constexpr size_t npos = static_cast<size_t>(-1);
    struct Edge {
        int type = 1;  // 1 line, 2 circular arc, 3 elliptical arc, 4 spline
        OdGePoint2d a, b;     // a line's ends; an arc's centre (a)
        OdGeVector2d major;   // an elliptical arc's major axis
        double size = 0;      // radius, or minor to major ratio
        double a0 = 0, a1 = 0;  // as written (degrees; a clockwise arc's mirrored)
        bool ccw = true;
        int degree = 3, rational = 0, periodic = 0;
        std::vector<double> knots, weights;  // weights NaN where a point has none
        std::vector<OdGePoint2d> control, fit;
        // Whether the fit count and the tangents were written at all, so that pathTags() writes
        // back just what was there, a count of 0 included.
        bool fitCount = false, startTangent = false, endTangent = false;
        OdGeVector2d t0, t1;
    };
    struct Path {
        // A half-open range of tag indexes: from is the path's 92, to is one past its last tag.
        size_t from = 0, to = 0;  // its tags
        // Bit 2 says the path is a polyline; it must change together with the polyline member,
        // since the next parse goes by the bit.
        int flags = 0;
        bool polyline = false, bulged = false;
        int closed = 1;
        std::vector<OdGePoint2d> vertices;
        // Runs parallel to vertices, with 0 for a straight side.
        std::vector<double> bulges;
        std::vector<Edge> edges;
        // Set when the path had a 97, so that an emptied source list is still written with a count
        // of 0.
        bool sourceCount = false;
        std::vector<OdString> sources;
    };
    size_t planeAt = 0;  // past the elevation point: where a missing 30 or 210 goes
    bool elevationPoint = false;
    // These are indexes into the tags that were parsed; they no longer fit once tags have been
    // inserted or removed.
    size_t elevationAt = npos, normalAt = npos, associativeAt = npos;
    size_t angleAt = npos, scaleAt = npos, gradientAngleAt = npos;
    std::vector<Path> paths;
    size_t linesFrom = npos, linesTo = npos;
    size_t seedsFrom = npos, seedsTo = npos;
    std::vector<OdGePoint2d> seeds;
};

namespace {

using Boundary = OdDbHatch::Boundary;

// A walk over the hatch's own tags in the order the format gives them.
class Cursor {
public:
    // Holds a reference, so the tag list must outlive the cursor and stay unchanged while it
    // walks.
    explicit Cursor(const std::vector<OdDbHatch::Tag>& tags) : t_(tags) {}
    size_t pos() const { return k_; }
    void skip() { ++k_; }
    // False past the last tag too, which is how number() and text() come to throw at the end
    // instead of reading beyond it.
    bool at(int code) const { return k_ < t_.size() && t_[k_].code == code; }
    // Moves to the next tag of a code (codes before it are passed over).
    bool seek(int code) {
        while (k_ < t_.size() && t_[k_].code != code) ++k_;
        // A failed search leaves the cursor at the end of the tags; it does not go back to where
        // it began.
        return k_ < t_.size();
    }
    // The value of the tag here when it has the code; throws when it has not.
    double number(int code) {
        if (!at(code)) throw Bad();
        double v = 0;
        // Infinities and NaN count as unreadable. transformBy() relies on this to notice a result
        // that has overflowed.
        if (!dxf::parseDouble(t_[k_].value.toUtf8(), v) || !std::isfinite(v)) throw Bad();
        ++k_;
        return v;
    }
    int count(int code) {
        const double v = number(code);
        // The range is checked before the cast, because converting a double that does not fit an
        // int is undefined. The upper bound also keeps a damaged count from asking for endless
        // items.
        if (v < 0 || v > 1e7) throw Bad();
        return static_cast<int>(v);
    }
    OdGePoint2d point(int code) {
        // x is read in a statement of its own: C++ does not fix the order in which a call's
        // arguments are evaluated, and the x tag comes first.
        const double x = number(code);
        return OdGePoint2d(x, number(code + 10));
    }
    double optional(int code, double fallback) { return at(code) ? number(code) : fallback; }
    OdString text(int code) {
        if (!at(code)) throw Bad();
        return t_[k_++].value;
    }
    // Thrown by the reading and flattening helpers and caught in OdDbHatch::parse(), which then
    // drops the boundary as a whole.
    struct Bad {};

private:
    const std::vector<OdDbHatch::Tag>& t_;
    size_t k_ = 0;
};

const double kDeg = OdaPI / 180;

// The way round an arc edge, from its written angles: where it starts and
// how far it turns (degrees, negative clockwise).
void arcTurn(const Boundary::Edge& e, double& start, double& sweep) {
    // The end angle may be smaller than the start. From 350 to 10 gives -340, then 20; equal
    // angles give a full 360. The small tolerance keeps a full turn with a rounding error from
    // shrinking to almost nothing.
    double sw = e.a1 - e.a0;
    while (sw <= 0) sw += 360;
    while (sw > 360 + 1e-10) sw -= 360;
    // So a clockwise edge written 30 to 90 starts at -30 and turns by -60.
    start = e.ccw ? e.a0 : -e.a0;  // clockwise edges give their angles mirrored
    sweep = e.ccw ? sw : -sw;
}

void setArcTurn(Boundary::Edge& e, double start, double sweep) {
    // The inverse of arcTurn(): start -30 and sweep -60 become a clockwise edge written 30 to 90.
    // The end angle may pass 360, as in 350 to 370, which arcTurn() reads back as a turn of 20.
    e.ccw = sweep >= 0;
    e.a0 = std::fmod(e.ccw ? start : -start, 360.0);
    if (e.a0 < 0) e.a0 += 360;
    e.a1 = e.a0 + std::fabs(sweep);
}

// An ellipse's parameter (degrees) at an angle from its major axis, and back,
// whole turns kept.
double paramAt(double ratio, double angle) {
    const double a = angle * kDeg;
    // atan2 alone loses whole turns, so only its difference from the angle, brought to within half
    // a turn, is added. With ratio 0.5 an angle of 405 gives atan2(2, 1), or 63.43; the difference
    // of -341.57 becomes 18.43 and the result is 423.43.
    return (a + std::remainder(std::atan2(std::sin(a) / ratio, std::cos(a)) - a, Oda2PI)) / kDeg;
}
double angleAt(double ratio, double param) {
    const double t = param * kDeg;
    // The same correction the other way: ratio 0.5 and parameter 423.43 give 405 again.
    return (t + std::remainder(std::atan2(std::sin(t) * ratio, std::cos(t)) - t, Oda2PI)) / kDeg;
}

// An elliptical edge's turn in its parameters.
void ellipseTurn(const Boundary::Edge& e, double& start, double& sweep) {
    arcTurn(e, start, sweep);
    const double p0 = paramAt(e.size, start);
    // Both ends are converted and then subtracted, because equal angles do not cover equal
    // parameters on an ellipse. A full turn stays 360.
    sweep = paramAt(e.size, start + sweep) - p0;
    start = p0;
}

void setEllipseTurn(Boundary::Edge& e, double start, double sweep) {
    // Expects e.size to hold the final ratio already, since the angles are worked out from it.
    const double a0 = angleAt(e.size, start);
    setArcTurn(e, a0, angleAt(e.size, start + sweep) - a0);
}

// Points along an arc of an ellipse (a circle when ratio is 1) from parameter
// start, turning by sweep (degrees).
void arcPoints(std::vector<OdGePoint2d>& out, const OdGePoint2d& c, const OdGeVector2d& major, double ratio,
               double start, double sweep) {
    const OdGeVector2d minor = major.perpVector() * ratio;
    // Steps of a fiftieth of a radian: chords within 5e-5 of the radius.
    const int n = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep * kDeg) / 0.02)), 2, 4096);
    // Both ends are included, so n steps give n + 1 points: a quarter turn is 1.5708 / 0.02,
    // rounded up to 79 steps and 80 points.
    for (int i = 0; i <= n; ++i) {
        const double t = (start + sweep * i / n) * kDeg;
        out.push_back(c + major * std::cos(t) + minor * std::sin(t));
    }
}

void readSpline(Boundary::Edge& e, Cursor& cur) {
    e.degree = cur.count(94);
    e.rational = static_cast<int>(cur.number(73));
    e.periodic = static_cast<int>(cur.number(74));
    // Both counts stand before the first knot, so they have to be taken together here.
    const int nk = cur.count(95), nc = cur.count(96);
    for (int i = 0; i < nk; ++i) e.knots.push_back(cur.number(40));
    for (int i = 0; i < nc; ++i) {
        e.control.push_back(cur.point(10));
        // NaN rather than 1 marks a missing weight, so that pathTags() does not write a 42 that
        // was not there.
        e.weights.push_back(cur.at(42) ? cur.number(42) : std::nan(""));
    }
    if (cur.at(97)) {
        e.fitCount = true;
        const int nf = cur.count(97);
        for (int i = 0; i < nf; ++i) e.fit.push_back(cur.point(11));
        // The assignment inside the condition is meant: it records whether the tangent was present
        // and reads it if so.
        if ((e.startTangent = cur.at(12))) e.t0 = cur.point(12).asVector();
        if ((e.endTangent = cur.at(13))) e.t1 = cur.point(13).asVector();
    }
}

void splinePoints(std::vector<OdGePoint2d>& out, const Boundary::Edge& e) {
    // The edge is evaluated by a temporary spline entity lying in the plane z = 0.
    OdGePoint3dArray ctrl, fit;
    for (const OdGePoint2d& p : e.control) ctrl.append(OdGePoint3d(p.x, p.y, 0));
    for (const OdGePoint2d& p : e.fit) fit.append(OdGePoint3d(p.x, p.y, 0));
    std::vector<double> weights;
    if (e.rational) weights = e.weights;
    // A rational spline needs a weight at each control point; one without makes the whole boundary
    // unreadable.
    for (double w : weights)
        if (std::isnan(w)) throw Cursor::Bad();
    OdDbSplinePtr s = OdDbSpline::createObject();
    // Control points win over fit points, which define the curve only when there are no control
    // points.
    if (!ctrl.isEmpty()) {
        if (s->setNurbsData(e.degree, e.rational ? 4 : 0, e.knots, ctrl, weights) != eOk) throw Cursor::Bad();
    } else if (s->setFitData(fit, OdGeVector3d(), OdGeVector3d()) != eOk) {
        throw Cursor::Bad();
    }
    OdArray<OdDbEntity::Piece> pieces;
    s->getPieces(pieces);
    for (const auto& p : pieces) {
        // The pieces join end to end, so the first start and then each end are enough: n pieces
        // give n + 1 points.
        if (out.empty()) out.push_back(OdGePoint2d(p.start.x, p.start.y));
        out.push_back(OdGePoint2d(p.end.x, p.end.y));
    }
}

void readEdges(Boundary::Path& path, Cursor& cur) {
    const int edges = cur.count(93);
    for (int i = 0; i < edges; ++i) {
        Boundary::Edge e;
        e.type = cur.count(72);
        if (e.type == 1) {
            e.a = cur.point(10);
            e.b = cur.point(11);
        } else if (e.type == 2 || e.type == 3) {
            e.a = cur.point(10);
            // The major axis is a vector from the centre, not a point, so a transform must map it
            // without the translation.
            if (e.type == 3) e.major = cur.point(11).asVector();
            e.size = cur.number(40);
            e.a0 = cur.number(50);
            e.a1 = cur.number(51);
            // An arc without a 73 turns counter-clockwise.
            e.ccw = cur.optional(73, 1) != 0;
            // paramAt() divides by the ratio, so zero and negative values are refused here.
            if (e.type == 3 && !(e.size > 0)) throw Cursor::Bad();
        } else if (e.type == 4) {
            readSpline(e, cur);
        } else {
            throw Cursor::Bad();
        }
        path.edges.push_back(std::move(e));
    }
}

void readPolyline(Boundary::Path& path, Cursor& cur) {
    // In a polyline path 72 tells whether bulges follow; in an edge path the same code is the type
    // of an edge.
    path.bulged = cur.number(72) != 0;
    path.closed = static_cast<int>(cur.number(73));
    const int n = cur.count(93);
    for (int i = 0; i < n; ++i) {
        path.vertices.push_back(cur.point(10));
        // A value is added for each vertex, read or not, to keep bulges[i] beside vertices[i].
        path.bulges.push_back(path.bulged && cur.at(42) ? cur.number(42) : 0.0);
    }
}

// The arc of a bulge from p to q: its centre, radius and the angle at p.
void bulgeArc(const OdGePoint2d& p, const OdGePoint2d& q, double bulge, OdGePoint2d& c, double& r, double& a0) {
    // Needs p and q apart and a bulge other than 0, as it divides by both; the callers check this
    // first.
    const OdGeVector2d chord = q - p;
    const double d = chord.length();
    const OdGeVector2d left(-chord.y / d, chord.x / d);
    // The centre lies on the chord's perpendicular through its middle. From (0,0) to (2,0) with
    // bulge 0.5 it is 2 / 4 * (2 - 0.5) = 0.75 to the left, at (1, 0.75), and the radius is 1.25.
    // With bulge 1, a half circle, it is the middle itself.
    c = p + chord * 0.5 + left * (d / 4 * (1 / bulge - bulge));
    r = c.distanceTo(p);
    a0 = std::atan2(p.y - c.y, p.x - c.x);
}

void flatten(const Boundary::Path& path, std::vector<OdGePoint2d>& loop) {
    if (path.polyline) {
        const size_t n = path.vertices.size();
        for (size_t i = 0; i < n; ++i) {
            // The index wraps round, so the last vertex is joined to the first whatever
            // path.closed says.
            const OdGePoint2d p = path.vertices[i], q = path.vertices[(i + 1) % n];
            const double b = path.bulges[i];
            loop.push_back(p);
            if (b == 0 || p.isEqualTo(q)) continue;
            // An arc of the bulge: its included angle is 4 atan(bulge).
            const double theta = 4 * std::atan(b);
            OdGePoint2d c;
            double r = 0, a0 = 0;
            bulgeArc(p, q, b, c, r, a0);
            const int steps = std::clamp(static_cast<int>(std::ceil(std::fabs(theta) / 0.02)), 2, 4096);
            // Just the points between the ends: p is already in the loop and q is added as the
            // next vertex. A bulge of 1 turns by pi, giving 158 steps and 157 points here.
            for (int k = 1; k < steps; ++k) {
                const double a = a0 + theta * k / steps;
                loop.push_back(OdGePoint2d(c.x + r * std::cos(a), c.y + r * std::sin(a)));
            }
        }
        return;
    }
    for (const Boundary::Edge& e : path.edges) {
        // The points of an edge are gathered apart, then added without those equal to the loop's
        // last point, so joints between edges are not doubled.
        std::vector<OdGePoint2d> pts;
        double start = 0, sweep = 0;
        if (e.type == 1) {
            pts.push_back(e.a);
            pts.push_back(e.b);
        } else if (e.type == 2) {
            arcTurn(e, start, sweep);
            // A circle is passed as an ellipse of ratio 1 whose major axis is the radius along x;
            // angle and parameter are then the same.
            arcPoints(pts, e.a, OdGeVector2d(e.size, 0), 1, start, sweep);
        } else if (e.type == 3) {
            ellipseTurn(e, start, sweep);
            arcPoints(pts, e.a, e.major, e.size, start, sweep);
        } else {
            splinePoints(pts, e);
        }
        // Each edge starts where the one before it ends.
        for (const OdGePoint2d& p : pts)
            if (loop.empty() || !loop.back().isEqualTo(p)) loop.push_back(p);
    }
}

}  // namespace

void OdDbHatch::parse() {
    Boundary b;
    // For callers that need the derived members but not the positions of the tags.
    parse(b);
}

void OdDbHatch::parse(Boundary& b) {
    // Rebuilds the derived members from m_tags and changes neither the tags nor m_normal. After a
    // failure b is filled only in part, so callers must look at m_whole before using it.
    b = Boundary();
    m_loops.clear();
    m_lines.clear();
    m_sources.clear();
    m_pattern = OdString();
    m_solid = false;
    m_whole = false;
    m_elevation = 0;
    // The name and the normal's place are found by their codes in a pass of their own; the rest
    // depends on order and is read by the cursor. The first 2 that is not empty gives the name.
    for (size_t i = 0; i < m_tags.size(); ++i) {
        const Tag& t = m_tags[i];
        if (t.code == 2 && m_pattern.isEmpty()) m_pattern = t.value;
        if (t.code == 210 && b.normalAt == Boundary::npos) b.normalAt = i;
    }
    Cursor cur(m_tags);
    try {
        while (cur.at(100)) cur.skip();
        // The elevation point is optional, and its 30 counts only when it follows directly;
        // elevationAt remembers it so that transformBy() can overwrite the value.
        if (cur.at(10)) {
            b.elevationPoint = true;
            cur.point(10);
            if (cur.at(30)) {
                b.elevationAt = cur.pos();
                m_elevation = cur.number(30);
            }
        }
        b.planeAt = cur.pos();
        if (!cur.seek(70)) throw Cursor::Bad();
        m_solid = cur.number(70) != 0;
        // Recorded only when 71 stands right behind the 70.
        if (cur.at(71)) b.associativeAt = cur.pos();
        if (!cur.seek(91)) throw Cursor::Bad();
        const int loops = cur.count(91);
        for (int i = 0; i < loops; ++i) {
            Boundary::Path path;
            path.from = cur.pos();
            path.flags = cur.count(92);
            // This bit decides which of the two layouts follows, so it must be known before
            // anything else of the path is read.
            path.polyline = (path.flags & 2) != 0;
            if (path.polyline) readPolyline(path, cur);
            else readEdges(path, cur);
            if ((path.sourceCount = cur.at(97))) {
                const int sources = cur.count(97);
                // Stops early if there are fewer 330 tags than announced; pathTags() later writes
                // the number actually found.
                for (int k = 0; k < sources && cur.at(330); ++k) path.sources.push_back(cur.text(330));
            }
            path.to = cur.pos();
            // Handles are collected path by path in tag order, the order setSourceHandles() counts
            // on.
            for (const OdString& h : path.sources) m_sources.push_back(OdDbHandle(h));
            std::vector<OdGePoint2d> loop;
            flatten(path, loop);
            // The users of m_loops join the last point to the first themselves, so a repeated
            // closing point would add an empty side.
            if (loop.size() > 1 && loop.front().isEqualTo(loop.back())) loop.pop_back();
            // Fewer than three points enclose no area and give no loop. The path is still kept in
            // b, or its tags would be lost on the next edit.
            if (loop.size() >= 3) m_loops.push_back(std::move(loop));
            b.paths.push_back(std::move(path));
        }
        // Kept because the searches below move the cursor on, while the angle and scale sought
        // later start from here.
        const size_t afterPaths = cur.pos();
        if (!m_solid && cur.seek(78)) {
            b.linesFrom = cur.pos();
            const int n = cur.count(78);
            for (int i = 0; i < n; ++i) {
                PatternLine l;
                // Tags hold the line angles in degrees, m_lines in radians.
                l.angle = cur.number(53) * kDeg;
                // Read ahead of the constructor call so that 43 is taken before 44; the offset
                // below does the same.
                const double bx = cur.number(43);
                l.base = OdGePoint2d(bx, cur.number(44));
                const double ox = cur.number(45);
                l.offset = OdGeVector2d(ox, cur.number(46));
                const int dashes = cur.count(79);
                for (int k = 0; k < dashes; ++k) l.dashes.push_back(cur.number(49));
                m_lines.push_back(std::move(l));
            }
            b.linesTo = cur.pos();
        }
        if (cur.seek(98)) {
            b.seedsFrom = cur.pos();
            const int seeds = cur.count(98);
            for (int i = 0; i < seeds; ++i) b.seeds.push_back(cur.point(10));
            b.seedsTo = cur.pos();
        }
        // The pattern's angle and scale come before its lines, the gradient's
        // angle after the seeds.
        for (size_t i = afterPaths; i < m_tags.size(); ++i) {
            const int code = m_tags[i].code;
            if (code == 52 && b.angleAt == Boundary::npos) b.angleAt = i;
            if (code == 41 && b.scaleAt == Boundary::npos) b.scaleAt = i;
            if (code == 460 && b.gradientAngleAt == Boundary::npos) b.gradientAngleAt = i;
        }
        // Set last, so that a throw anywhere above leaves it false.
        m_whole = true;
    } catch (const Cursor::Bad&) {
        // A boundary that does not read: the tags are kept, nothing is shown.
        m_loops.clear();
        m_lines.clear();
        m_sources.clear();
    }
}

OdGePoint3d OdDbHatch::toWorld(const OdGePoint2d& p) const {
    // The stored points are 2D, with m_elevation as their height along the normal.
    return dxf::ocsToWcs(OdGePoint3d(p.x, p.y, m_elevation), m_normal);
}

OdResult OdDbHatch::getGeomExtents(OdGeExtents3d& e) const {
    assertReadEnabled();
    OdGeExtents3d box;
    for (const auto& loop : m_loops)
        for (const OdGePoint2d& p : loop) box.addPoint(toWorld(p));
    // e is written only on success; without loops the caller's box stays as it was.
    if (!box.isValidExtents()) return eInvalidExtents;
    e = box;
    return eOk;
}

void OdDbHatch::getPieces(OdArray<Piece>& pieces) const {
    for (const auto& loop : m_loops)
        for (size_t i = 0; i < loop.size(); ++i) {
            Piece p;
            p.start = toWorld(loop[i]);
            // The wrap-around index yields the closing side, from the last point back to the
            // first.
            p.end = toWorld(loop[(i + 1) % loop.size()]);
            pieces.append(p);
        }
}

namespace {

// Where the loops cross the line p + t u: the values of t, sorted, so that
// (t0, t1), (t2, t3) ... lie inside (even-odd).
std::vector<double> crossings(const std::vector<std::vector<OdGePoint2d>>& loops, const OdGePoint2d& p,
                              const OdGeVector2d& u) {
    // n is square to the line, so the dot products below tell which side of it a point lies on. u
    // must have unit length for the returned t to be distances.
    const OdGeVector2d n(-u.y, u.x);
    const double c = p.asVector().dotProduct(n);
    std::vector<double> ts;
    for (const auto& loop : loops)
        for (size_t i = 0; i < loop.size(); ++i) {
            const OdGePoint2d& a = loop[i];
            const OdGePoint2d& b = loop[(i + 1) % loop.size()];
            const double ya = a.asVector().dotProduct(n) - c, yb = b.asVector().dotProduct(n) - c;
            // A point exactly on the line counts as below it. A line through a vertex thus meets
            // the two sides there once when it passes through, and not at all or twice when it
            // only touches, so the pairs stay even. It also keeps ya - yb from being 0.
            if ((ya > 0) == (yb > 0)) continue;
            // For the square (0,0) to (4,4) and the line y = 1, the right side has ya = -1 and yb
            // = 3, so s = 1/4 and the crossing is at t = 4. With the left side the result is 0, 4.
            const double s = ya / (ya - yb);
            const OdGePoint2d x = a + (b - a) * s;
            ts.push_back((x - p).dotProduct(u));
        }
    std::sort(ts.begin(), ts.end());
    return ts;
}

// Lines of a pattern family more than this many across the boundary are not
// drawn; the work of a picture (lines or rows of fill times edges) is bounded.
constexpr long kMaxLines = 20000;
// A budget for the whole hatch, shared by its families of lines.
constexpr long kMaxDashes = 200000;
constexpr double kMaxWork = 5e7;

size_t edgeCount(const std::vector<std::vector<OdGePoint2d>>& loops) {
    size_t n = 0;
    for (const auto& l : loops) n += l.size();
    return n;
}

}  // namespace

void OdDbHatch::patternSegments(std::vector<OdGePoint3d>& ends) const {
    assertReadEnabled();
    // The result is a flat list of point pairs, two for each segment, as worldDraw() consumes it.
    if (m_solid || m_loops.empty()) return;
    long dashesLeft = kMaxDashes;
    double work = 0;
    const double edges = static_cast<double>(edgeCount(m_loops));
    for (const PatternLine& l : m_lines) {
        const OdGeVector2d u(std::cos(l.angle), std::sin(l.angle)), n(-u.y, u.x);
        // The distance between neighbouring lines: the part of the offset across them. Its sign is
        // kept, for it tells to which side the family grows.
        const double spacing = l.offset.dotProduct(n);
        // Written as a negation so that NaN is skipped too; the spacing is divided by below.
        if (!(std::fabs(spacing) > 1e-9)) continue;
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (const auto& loop : m_loops)
            for (const OdGePoint2d& p : loop) {
                const double d = p.asVector().dotProduct(n);
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
        const double b = l.base.asVector().dotProduct(n);
        double k0 = (lo - b) / spacing, k1 = (hi - b) / spacing;
        if (k0 > k1) std::swap(k0, k1);
        // Tested on the doubles, before they are cast to long. A family that is too dense is
        // skipped alone, while running out of work below ends the drawing of the families still to
        // come.
        if (k1 - k0 > kMaxLines) continue;
        work += (k1 - k0 + 1) * edges;
        if (work > kMaxWork) break;
        double period = 0;
        // Gaps are negative lengths, so absolute values are summed: 2, -1 repeats every 3.
        for (double d : l.dashes) period += std::fabs(d);
        for (long k = static_cast<long>(std::ceil(k0)); k <= static_cast<long>(std::floor(k1)); ++k) {
            // The whole offset is applied, including its part along the line, which is what
            // staggers the dashes from one line to the next.
            const OdGePoint2d origin = l.base + OdGeVector2d(l.offset.x, l.offset.y) * static_cast<double>(k);
            const std::vector<double> ts = crossings(m_loops, origin, u);
            for (size_t i = 0; i + 1 < ts.size(); i += 2) {
                const double t0 = ts[i], t1 = ts[i + 1];
                auto add = [&](double a, double z) {
                    ends.push_back(toWorld(origin + u * a));
                    ends.push_back(toWorld(origin + u * z));
                    --dashesLeft;
                };
                // No dashes, or dashes that add up to nothing, mean a continuous line; a period of
                // 0 would also keep the loop below from advancing.
                if (l.dashes.empty() || !(period > 1e-9)) {
                    add(t0, t1);
                    continue;
                }
                // Dashes run from the line's origin, a period at a time.
                for (double start = std::floor(t0 / period) * period; start < t1 && dashesLeft > 0; start += period) {
                    // With dashes 2, -1 and an inside stretch from 4 to 9, the first period starts
                    // at 3: its dash 3 to 5 is clipped to 4 to 5, the next runs 6 to 8, and the
                    // period at 9 is not begun.
                    double at = start;
                    for (double d : l.dashes) {
                        const double a = at, z = at + std::fabs(d);
                        at = z;
                        // A gap has already moved the position on and draws nothing.
                        if (d < 0) continue;
                        if (d == 0) {
                            // A dash of length 0 is a dot, passed on as a segment whose two ends
                            // are equal.
                            if (a >= t0 && a <= t1) add(a, a);
                        } else if (z > t0 && a < t1) {
                            add(std::max(a, t0), std::min(z, t1));
                        }
                    }
                }
            }
        }
    }
}

void OdDbHatch::fillTrapezoids(std::vector<OdGePoint3d>& corners) const {
    assertReadEnabled();
    if (!m_solid) return;
    struct Edge { OdGePoint2d a, b; };
    std::vector<Edge> edges;
    std::vector<double> ys;
    for (const auto& loop : m_loops)
        for (size_t i = 0; i < loop.size(); ++i) {
            OdGePoint2d a = loop[i], b = loop[(i + 1) % loop.size()];
            // The height is noted before level sides are dropped, so that each vertex still begins
            // or ends a row.
            ys.push_back(a.y);
            if (a.y == b.y) continue;
            // Edges are stored lower end first, which the test for edges spanning a row depends
            // on.
            if (a.y > b.y) std::swap(a, b);
            edges.push_back(Edge{a, b});
        }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // Gives up without any corners, which worldDraw() takes as the sign to fill loop by loop.
    if (static_cast<double>(ys.size()) * static_cast<double>(edges.size()) > kMaxWork) return;
    // Divides by the edge's height, which is not 0 because level sides were left out.
    auto xAt = [](const Edge& e, double y) { return e.a.x + (e.b.x - e.a.x) * (y - e.a.y) / (e.b.y - e.a.y); };
    // Between two heights of the vertices no edge begins or ends: the area
    // inside is a row of trapezoids.
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        // Edges are ordered by where they cross the middle of the row, since at its top or bottom
        // two of them may share a vertex. The triangle (0,0), (4,0), (2,4) has one row with
        // crossings 1 and 3, and its trapezoid ends in (2,4) twice.
        const double y0 = ys[i], y1 = ys[i + 1], ym = (y0 + y1) / 2;
        // Points into edges, which must not grow from here on.
        std::vector<std::pair<double, const Edge*>> across;
        for (const Edge& e : edges)
            if (e.a.y <= y0 && e.b.y >= y1) across.push_back({xAt(e, ym), &e});
        std::sort(across.begin(), across.end(),
                  [](const auto& p, const auto& q) { return p.first < q.first; });
        // Taken in pairs, left and right, by the even-odd rule, so a loop inside another leaves a
        // hole.
        for (size_t k = 0; k + 1 < across.size(); k += 2) {
            const Edge& l = *across[k].second;
            const Edge& r = *across[k + 1].second;
            corners.push_back(toWorld(OdGePoint2d(xAt(l, y0), y0)));
            corners.push_back(toWorld(OdGePoint2d(xAt(r, y0), y0)));
            corners.push_back(toWorld(OdGePoint2d(xAt(r, y1), y1)));
            corners.push_back(toWorld(OdGePoint2d(xAt(l, y1), y1)));
        }
    }
}

bool OdDbHatch::worldDraw(OdGiWorldDraw* wd) const {
    std::vector<OdGePoint3d> pts;
    if (m_solid) {
        fillTrapezoids(pts);
        OdGiSubEntityTraits& traits = wd->subEntityTraits();
        // The caller's fill type is put back once the fill is drawn, so what is drawn next is
        // unaffected.
        const OdGiFillType fill = traits.fillType();
        traits.setFillType(kOdGiFillAlways);
        for (size_t i = 0; i + 3 < pts.size(); i += 4) wd->geometry().polygon(4, &pts[i]);
        // Too large a boundary for rows of fill: each loop filled as it stands.
        if (pts.empty())
            for (const auto& loop : m_loops) {
                std::vector<OdGePoint3d> outline;
                for (const OdGePoint2d& p : loop) outline.push_back(toWorld(p));
                wd->geometry().polygon(static_cast<std::int32_t>(outline.size()), outline.data());
            }
        traits.setFillType(fill);
        return true;
    }
    patternSegments(pts);
    for (size_t i = 0; i + 1 < pts.size(); i += 2) wd->geometry().polyline(2, &pts[i]);
    return true;
}

namespace {

// An affine map of the plane: p' = L p + t, L's columns x and y.
struct PlaneMap {
    OdGeVector2d x, y, t;
    // Vectors are mapped without the translation, points with it; the argument's type chooses, so
    // directions and offsets must be passed as vectors.
    OdGeVector2d operator()(const OdGeVector2d& v) const { return x * v.x + y * v.y; }
    OdGePoint2d operator()(const OdGePoint2d& p) const { return OdGePoint2d::kOrigin + (*this)(p.asVector()) + t; }
    // Negative for a mirror; its absolute value is the factor by which areas grow.
    double det() const { return x.crossProduct(y); }
    // Lengths and right angles kept, up to one scale.
    bool similar() const {
        // Compared relative to the map's own size, so the answer does not depend on scale. Columns
        // (2,0) and (0,2) pass, (2,0) and (0,3) do not. Mirrors pass as well.
        const double size = x.lengthSqrd() + y.lengthSqrd();
        return std::fabs(x.lengthSqrd() - y.lengthSqrd()) <= 1e-10 * size && std::fabs(x.dotProduct(y)) <= 1e-10 * size;
    }
    // The direction at an angle (radians), mapped.
    double angle(double a) const {
        const OdGeVector2d u = (*this)(OdGeVector2d(std::cos(a), std::sin(a)));
        return std::atan2(u.y, u.x);
    }
};

double positiveDegrees(double a) {
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360 : a;
}

// The image of an elliptical edge: the mapped conjugate half axes give the
// new principal ones; a mirror turns the way round. False when flattened.
bool mapEllipse(Boundary::Edge& e, const PlaneMap& f) {
    double start = 0, sweep = 0;
    // Must come first: the turn is worked out from the old ratio, which is replaced below.
    ellipseTurn(e, start, sweep);
    const OdGeVector2d a = f(e.major), b = f(e.major.perpVector() * e.size);
    // The mapped half axes are in general no longer square to each other. This is the parameter at
    // which the new ellipse is farthest from its centre, so u becomes the major half axis and v
    // the minor. A unit circle stretched by 3 along y gives t0 = 90 degrees, u = (0,3) and ratio
    // 1/3.
    const double t0 = 0.5 * std::atan2(2 * a.dotProduct(b), a.lengthSqrd() - b.lengthSqrd());
    const OdGeVector2d u = a * std::cos(t0) + b * std::sin(t0), v = b * std::cos(t0) - a * std::sin(t0);
    const double turn = u.crossProduct(v);
    // Refused before e is touched; the negated comparisons also catch NaN.
    if (!(u.length() > 0) || !(std::fabs(turn) > 1e-12 * u.lengthSqrd())) return false;
    const double way = turn > 0 ? 1 : -1;
    e.a = f(e.a);
    e.major = u;
    // Rounding may make a near-circle's ratio slightly more than 1.
    e.size = std::min(1.0, v.length() / u.length());
    // Parameters now count from the new major axis, hence the shift by t0; in a mirror they also
    // run backwards.
    setEllipseTurn(e, way * (start - t0 / kDeg), way * sweep);
    return true;
}

// A polyline path as edges: lines, and arcs for its bulges.
void polylineToEdges(Boundary::Path& path) {
    const size_t n = path.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const OdGePoint2d p = path.vertices[i], q = path.vertices[(i + 1) % n];
        // Coincident vertices give no edge, and bulgeArc() could not divide by their distance.
        if (p.isEqualTo(q)) continue;
        Boundary::Edge e;
        if (path.bulges[i] == 0) {
            e.a = p;
            e.b = q;
        } else {
            e.type = 2;
            double a0 = 0;
            // Writes the centre and radius straight into the edge.
            bulgeArc(p, q, path.bulges[i], e.a, e.size, a0);
            setArcTurn(e, a0 / kDeg, 4 * std::atan(path.bulges[i]) / kDeg);
        }
        path.edges.push_back(std::move(e));
    }
    path.polyline = false;
    // Without this the rewritten path would be read as a polyline again.
    path.flags &= ~2;
    path.vertices.clear();
    path.bulges.clear();
}

bool mapPath(Boundary::Path& path, const PlaneMap& f) {
    // May fail with the path half changed, so the caller has to discard the whole Boundary then.
    const bool similar = f.similar(), mirror = f.det() < 0;
    if (path.polyline) {
        // Looks at the bulges themselves, since a path may be marked as bulged with none but
        // zeros.
        const bool bulged = std::any_of(path.bulges.begin(), path.bulges.end(), [](double b) { return b != 0; });
        if (similar || !bulged) {
            for (OdGePoint2d& p : path.vertices) p = f(p);
            // A bulge depends on the included angle alone, which an even scale keeps; a mirror
            // turns its sign.
            if (mirror)
                for (double& b : path.bulges) b = -b;
            return true;
        }
        // An arc scaled unevenly is an arc of an ellipse.
        polylineToEdges(path);
    }
    for (Boundary::Edge& e : path.edges) {
        if (e.type == 1) {
            e.a = f(e.a);
            e.b = f(e.b);
        } else if (e.type == 2 && similar) {
            double start = 0, sweep = 0;
            arcTurn(e, start, sweep);
            // The turn is the new direction of the x axis, and a mirrored angle counts backwards
            // from it. Mirrored in x, an arc from 0 by 90 starts at 180 and turns by -90.
            const double way = mirror ? -1 : 1, turn = std::atan2(f.x.y, f.x.x) / kDeg;
            e.a = f(e.a);
            // The root of the area factor is the scale of lengths.
            e.size *= std::sqrt(std::fabs(f.det()));
            setArcTurn(e, turn + way * start, way * sweep);
        } else if (e.type == 2 || e.type == 3) {
            // A circle under an uneven scale is first written as an ellipse of ratio 1; its angles
            // stay valid as they are.
            if (e.type == 2) {
                e.type = 3;
                e.major = OdGeVector2d(e.size, 0);
                e.size = 1;
            }
            if (!mapEllipse(e, f)) return false;
        } else {
            // Mapping the control points maps the curve, so knots and weights stay. Tangents are
            // directions and take no translation.
            for (OdGePoint2d& p : e.control) p = f(p);
            for (OdGePoint2d& p : e.fit) p = f(p);
            e.t0 = f(e.t0);
            e.t1 = f(e.t1);
        }
    }
    return true;
}

OdDbHatch::Tag number(int code, double v) { return OdDbHatch::Tag{code, false, OdString::fromUtf8(dxf::formatDouble(v))}; }
OdDbHatch::Tag integer(int code, long v) { return OdDbHatch::Tag{code, false, OdString::fromUtf8(std::to_string(v))}; }

void addPoint(std::vector<OdDbHatch::Tag>& out, int code, double x, double y) {
    out.push_back(number(code, x));
    // The y code is the x code plus 10, as Cursor::point() reads it.
    out.push_back(number(code + 10, y));
}

std::vector<OdDbHatch::Tag> pathTags(const Boundary::Path& path) {
    std::vector<OdDbHatch::Tag> out;
    // The tags must come in exactly the order readPolyline() and readEdges() take them; change
    // both sides together. Counts are taken from the lists, so they always match what follows.
    out.push_back(integer(92, path.flags));
    if (path.polyline) {
        out.push_back(integer(72, path.bulged));
        out.push_back(integer(73, path.closed));
        out.push_back(integer(93, static_cast<long>(path.vertices.size())));
        for (size_t i = 0; i < path.vertices.size(); ++i) {
            addPoint(out, 10, path.vertices[i].x, path.vertices[i].y);
            if (path.bulged) out.push_back(number(42, path.bulges[i]));
        }
    } else {
        out.push_back(integer(93, static_cast<long>(path.edges.size())));
        for (const Boundary::Edge& e : path.edges) {
            out.push_back(integer(72, e.type));
            if (e.type == 1) {
                addPoint(out, 10, e.a.x, e.a.y);
                addPoint(out, 11, e.b.x, e.b.y);
            } else if (e.type == 2 || e.type == 3) {
                addPoint(out, 10, e.a.x, e.a.y);
                if (e.type == 3) addPoint(out, 11, e.major.x, e.major.y);
                out.push_back(number(40, e.size));
                out.push_back(number(50, e.a0));
                out.push_back(number(51, e.a1));
                out.push_back(integer(73, e.ccw));
            } else {
                out.push_back(integer(94, e.degree));
                out.push_back(integer(73, e.rational));
                out.push_back(integer(74, e.periodic));
                out.push_back(integer(95, static_cast<long>(e.knots.size())));
                out.push_back(integer(96, static_cast<long>(e.control.size())));
                for (double k : e.knots) out.push_back(number(40, k));
                for (size_t i = 0; i < e.control.size(); ++i) {
                    addPoint(out, 10, e.control[i].x, e.control[i].y);
                    if (!std::isnan(e.weights[i])) out.push_back(number(42, e.weights[i]));
                }
                if (e.fitCount) {
                    out.push_back(integer(97, static_cast<long>(e.fit.size())));
                    for (const OdGePoint2d& p : e.fit) addPoint(out, 11, p.x, p.y);
                    if (e.startTangent) addPoint(out, 12, e.t0.x, e.t0.y);
                    if (e.endTangent) addPoint(out, 13, e.t1.x, e.t1.y);
                }
            }
        }
    }
    if (path.sourceCount) {
        out.push_back(integer(97, static_cast<long>(path.sources.size())));
        for (const OdString& h : path.sources) out.push_back(OdDbHatch::Tag{330, false, h});
    }
    return out;
}

// Tags in place of the ones from..to of a record.
struct Splice {
    // Half-open; equal values insert without removing anything.
    size_t from, to;
    std::vector<OdDbHatch::Tag> tags;
};

std::vector<OdDbHatch::Tag> spliced(const std::vector<OdDbHatch::Tag>& tags, std::vector<Splice> splices) {
    // Ranges must not overlap. A stable sort keeps splices at the same place in the order they
    // were added.
    std::stable_sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) { return a.from < b.from; });
    std::vector<OdDbHatch::Tag> out;
    size_t at = 0;
    for (const Splice& s : splices) {
        // Copies the untouched tags up to the splice, then the new ones: A B C D with X in place
        // of 1..3 becomes A X D.
        out.insert(out.end(), tags.begin() + static_cast<long>(at), tags.begin() + static_cast<long>(s.from));
        out.insert(out.end(), s.tags.begin(), s.tags.end());
        at = s.to;
    }
    out.insert(out.end(), tags.begin() + static_cast<long>(at), tags.end());
    return out;
}

void addPaths(std::vector<Splice>& splices, const Boundary& b) {
    // The ranges refer to the tags b was parsed from, so splice into that list or a copy with the
    // same positions.
    for (const Boundary::Path& p : b.paths) splices.push_back(Splice{p.from, p.to, pathTags(p)});
}

}  // namespace

bool OdDbHatch::isAssociative() const {
    assertReadEnabled();
    for (const Tag& t : m_tags) {
        // Read from the tags directly, so it also answers for a boundary that does not parse. A 71
        // after the path count is not considered.
        if (t.code == 91) break;
        if (t.code == 71) return t.value.toUtf8().find_first_not_of(" 0") != std::string::npos;
    }
    return false;
}

std::vector<OdDbHandle> OdDbHatch::sourceHandles() const {
    assertReadEnabled();
    return m_sources;
}

void OdDbHatch::removeAssociativity() {
    assertWriteEnabled();
    Boundary b;
    parse(b);
    if (!m_whole) return;
    // Changing a value in place moves no tag, so the positions in b still hold for the splices.
    if (b.associativeAt != Boundary::npos) m_tags[b.associativeAt].value = OdString::fromUtf8("0");
    // sourceCount stays set, so each path that had a count is written with a count of 0.
    for (Boundary::Path& p : b.paths) p.sources.clear();
    std::vector<Splice> splices;
    addPaths(splices, b);
    m_tags = spliced(m_tags, std::move(splices));
    parse();
}

OdResult OdDbHatch::setSourceHandles(const std::vector<OdDbHandle>& handles) {
    assertWriteEnabled();
    Boundary b;
    parse(b);
    // One new handle for each old one; checked before anything changes, so a refusal leaves the
    // hatch as it was.
    if (!m_whole || handles.size() != m_sources.size()) return eInvalidInput;
    size_t k = 0;
    for (Boundary::Path& p : b.paths)
        for (OdString& h : p.sources) h = handles[k++].ascii();
    std::vector<Splice> splices;
    addPaths(splices, b);
    m_tags = spliced(m_tags, std::move(splices));
    parse();
    return eOk;
}

OdResult OdDbHatch::transformBy(const OdGeMatrix3d& m) {
    assertWriteEnabled();
    Boundary b;
    // The mapping works on b and on a copy of the tags; m_tags and m_normal are replaced only near
    // the end, so the earlier returns leave the hatch untouched.
    parse(b);
    if (!m_whole) return eNotApplicable;
    // The plane's axes, mapped; the new normal is square to them and points
    // the way the old one went.
    auto axis = [&](double x, double y) { return m * (dxf::ocsToWcs(OdGePoint3d(x, y, 0), m_normal) - OdGePoint3d::kOrigin); };
    const OdGeVector3d ux = axis(1, 0), uy = axis(0, 1);
    OdGeVector3d n = ux.crossProduct(uy);
    // Relative to the axes' lengths: a transform that squeezes the plane to a line has no normal
    // to offer.
    if (!(n.length() > 1e-12 * ux.length() * uy.length())) return eInvalidInput;
    n = n.normal();
    // A mirror in x turns the cross product to -Z while the mapped normal stays +Z, so n is
    // flipped back. The mirror then shows as a negative determinant of the plane map.
    if (n.dotProduct(m * m_normal) < 0) n = -n;
    auto inPlane = [&](const OdGeVector3d& v) {
        const OdGePoint3d p = dxf::wcsToOcs(OdGePoint3d::kOrigin + v, n);
        return OdGeVector2d(p.x, p.y);
    };
    // The image of the plane's origin gives both the translation within the new plane and, in z,
    // the new elevation.
    const OdGePoint3d origin = dxf::wcsToOcs(m * toWorld(OdGePoint2d::kOrigin), n);
    PlaneMap f;
    f.x = inPlane(ux);
    f.y = inPlane(uy);
    f.t = OdGeVector2d(origin.x, origin.y);
    for (Boundary::Path& p : b.paths)
        if (!mapPath(p, f)) return eInvalidInput;

    std::vector<Splice> splices;
    addPaths(splices, b);
    std::vector<Tag> tags = m_tags;
    auto setNumber = [&](size_t at, double v) {
        // Overwrites in place; a tag that was absent is left absent.
        if (at != Boundary::npos) tags[at].value = OdString::fromUtf8(dxf::formatDouble(v));
    };
    auto valueAt = [&](size_t at) {
        double v = 0;
        if (at != Boundary::npos) dxf::parseDouble(tags[at].value.toUtf8(), v);
        return v;
    };
    // The pattern: each family of lines mapped whole, its dashes along it.
    const double scale = std::sqrt(std::fabs(f.det()));
    setNumber(b.angleAt, positiveDegrees(f.angle(valueAt(b.angleAt) * kDeg) / kDeg));
    setNumber(b.scaleAt, valueAt(b.scaleAt) * scale);
    if (b.gradientAngleAt != Boundary::npos) {
        // The gradient's angle is in radians, unlike the pattern's angle above, which is in
        // degrees.
        const double a = f.angle(valueAt(b.gradientAngleAt));
        setNumber(b.gradientAngleAt, a < 0 ? a + Oda2PI : a);
    }
    if (b.linesFrom != Boundary::npos) {
        std::vector<Tag> lines{integer(78, static_cast<long>(m_lines.size()))};
        for (const PatternLine& l : m_lines) {
            // Not brought back to unit length: its length is the stretch along this line, and the
            // dashes are multiplied by it. Doubling x turns a dash of 0.5 on a level line into 1.
            const OdGeVector2d u = f(OdGeVector2d(std::cos(l.angle), std::sin(l.angle)));
            const OdGePoint2d base = f(l.base);
            const OdGeVector2d offset = f(l.offset);
            lines.push_back(number(53, positiveDegrees(std::atan2(u.y, u.x) / kDeg)));
            lines.push_back(number(43, base.x));
            lines.push_back(number(44, base.y));
            lines.push_back(number(45, offset.x));
            lines.push_back(number(46, offset.y));
            lines.push_back(integer(79, static_cast<long>(l.dashes.size())));
            for (double d : l.dashes) lines.push_back(number(49, d * u.length()));
        }
        splices.push_back(Splice{b.linesFrom, b.linesTo, std::move(lines)});
    }
    if (b.seedsFrom != Boundary::npos) {
        std::vector<Tag> seeds{integer(98, static_cast<long>(b.seeds.size()))};
        for (const OdGePoint2d& p : b.seeds) {
            const OdGePoint2d q = f(p);
            addPoint(seeds, 10, q.x, q.y);
        }
        splices.push_back(Splice{b.seedsFrom, b.seedsTo, std::move(seeds)});
    }
    // The plane: its elevation, and its normal (written from m_normal).
    std::vector<Tag> plane;
    if (b.elevationAt != Boundary::npos) {
        setNumber(b.elevationAt, origin.z);
    } else if (origin.z != 0) {
        // parse() looks for the 30 only behind an elevation point, so one is supplied when there
        // is none.
        if (!b.elevationPoint) addPoint(plane, 10, 0, 0);
        plane.push_back(number(30, origin.z));
    }
    if (b.normalAt == Boundary::npos && !n.isEqualTo(OdGeVector3d::kZAxis, OdGeTol(1e-12)))
        plane.push_back(Tag{210, false, OdString()});
    // An insertion at planeAt, removing nothing.
    if (!plane.empty()) splices.push_back(Splice{b.planeAt, b.planeAt, std::move(plane)});
    std::vector<Tag> before = std::move(m_tags);
    const OdGeVector3d wasNormal = m_normal;
    // Built from the copy, which already holds the changed angles, scale and elevation.
    m_tags = spliced(tags, std::move(splices));
    m_normal = n;
    parse();
    // The second parse serves as the check of the written numbers.
    if (m_whole) return eOk;
    // Numbers out of range (a transform too large): left as it was.
    m_tags = std::move(before);
    m_normal = wasNormal;
    parse();
    return eInvalidInput;
}

OdResult OdDbHatch::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    // dwgInFields() reads in this same order: normal, count, then code, text flag and value for
    // each tag.
    f->wrVector3d(m_normal);
    f->wrInt32(static_cast<OdInt32>(m_tags.size()));
    for (const Tag& t : m_tags) {
        f->wrInt32(t.code);
        f->wrBool(t.text);
        f->wrString(t.value);
    }
    return f->filerStatus();
}

OdResult OdDbHatch::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    m_normal = f->rdVector3d();
    if (m_normal.isZeroLength()) m_normal = OdGeVector3d::kZAxis;
    const OdInt32 n = f->rdInt32();
    m_tags.clear();
    // Also stops at the first filer error, so a count larger than the data does not run on.
    for (OdInt32 i = 0; i < n && f->filerStatus() == eOk; ++i) {
        Tag t;
        t.code = f->rdInt32();
        t.text = f->rdBool();
        t.value = f->rdString();
        m_tags.push_back(t);
    }
    // Only the tags and the normal are stored; the loops and lines are worked out anew.
    parse();
    return f->filerStatus();
}

// ---- DXF: the record's own tags as read; the plane's normal 210.
namespace {


void readHatch(OdDbEntity* e, const dxf::Record& r, dxf::ReadCtx& c) {
    std::vector<OdDbHatch::Tag> tags;
    OdGeVector3d normal = OdGeVector3d::kZAxis;
    bool own = false;  // past the common part (330 and 92 mean other things there)
    for (size_t i = 0; i < r.tags.size(); ++i) {
        const dxf::Tag& t = r.tags[i];
        if (t.code == 100) {
            // The common part's own marker is dropped, while the first different one opens the
            // hatch's part and is kept as a tag, which parse() passes over.
            own = own || t.trimmed() != "AcDbEntity";
            if (!own) continue;
        }
        if (t.code >= 1000 || (!own && dxf::isCommonPartCode(t.code)) ||
            (own && (t.code == 8 || t.code == 62 || t.code == 420 || t.code == 6 || t.code == 370))) {
            if (!dxf::readCommonTag(e, r, i, c)) break;
            continue;
        }
        // A tag that is not a common one opens the hatch's part even without a marker.
        own = true;
        if (t.code == 210) {
            // Holds the place of the normal so that writeHatch() puts it back at the same point in
            // the record.
            tags.push_back(OdDbHatch::Tag{210, false, OdString()});
            normal = dxf::readVector(r, i);
            continue;
        }
        const bool text = dxf::valueKind(t.code) == dxf::ValueKind::String;
        // Values other than strings are kept as their trimmed text, not converted, so untouched
        // numbers are written back digit for digit.
        tags.push_back(OdDbHatch::Tag{t.code, text,
                                      text ? OdString(c.text(t)) : OdString::fromUtf8(t.trimmed())});
    }
    static_cast<OdDbHatch*>(e)->setTags(std::move(tags), normal);
}

void writeHatch(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDbHatch* h = static_cast<const OdDbHatch*>(e);
    dxf::TagWriter& w = c.w;
    for (const OdDbHatch::Tag& t : h->tags()) {
        if (t.code == 210) {
            const OdGeVector3d n = h->normal();
            // Written from the entity, so a transformed normal needs no change to the tag itself.
            w.point(210, n.x, n.y, n.z);
        } else if (t.text) {
            w.text(t.code, t.value.str());
        } else {
            w.raw(t.code, t.value.toUtf8());
        }
    }
}

// Constructing this constant registers the HATCH name with its class, its factory and the two
// functions above.
const dxf::EntityTypeRegistration kHatch({"HATCH", [] { return OdDbHatch::desc(); },
                                          [] { return OdDbEntityPtr(OdDbHatch::createObject()); }, readHatch,
                                          writeHatch});

}  // namespace
