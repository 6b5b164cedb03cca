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
bool OdDbHatch::hasBoundary() const { assertReadEnabled(); return m_whole; }
const std::vector<OdDbHatch::Tag>& OdDbHatch::tags() const { assertReadEnabled(); return m_tags; }

void OdDbHatch::setTags(std::vector<Tag> tags, const OdGeVector3d& n) {
    assertWriteEnabled();
    m_tags = std::move(tags);
    m_normal = n.isZeroLength() ? OdGeVector3d::kZAxis : n.normal();
    parse();
}

namespace {

// A walk over the hatch's own tags in the order the format gives them.
class Cursor {
public:
    explicit Cursor(std::vector<OdDbHatch::Tag>& tags) : t_(tags) {}
    void skip() { ++k_; }
    bool at(int code) const { return k_ < t_.size() && t_[k_].code == code; }
    // Moves to the next tag of a code (codes before it are passed over).
    bool seek(int code) {
        while (k_ < t_.size() && t_[k_].code != code) ++k_;
        return k_ < t_.size();
    }
    // The value of the tag here when it has the code; throws when it has not.
    double number(int code, int role = OdDbHatch::kKeep) {
        if (!at(code)) throw Bad();
        t_[k_].role = role;
        double v = 0;
        if (!dxf::parseDouble(t_[k_].value.toUtf8(), v) || !std::isfinite(v)) throw Bad();
        ++k_;
        return v;
    }
    int count(int code) {
        const double v = number(code);
        if (v < 0 || v > 1e7) throw Bad();
        return static_cast<int>(v);
    }
    OdGePoint2d point(int code, bool moves = true) {
        const double x = number(code, moves ? OdDbHatch::kX : OdDbHatch::kKeep);
        const double y = number(code + 10, moves ? OdDbHatch::kY : OdDbHatch::kKeep);
        return OdGePoint2d(x, y);
    }
    double optional(int code, double fallback) { return at(code) ? number(code) : fallback; }
    struct Bad {};

private:
    std::vector<OdDbHatch::Tag>& t_;
    size_t k_ = 0;
};

// Points along an arc of an ellipse (a circle when ratio is 1) from angle a0 to
// a1 (degrees), counter-clockwise or not.
void arcPoints(std::vector<OdGePoint2d>& out, const OdGePoint2d& c, const OdGeVector2d& major, double ratio, double a0,
               double a1, bool ccw) {
    const OdGeVector2d minor(-major.y * ratio, major.x * ratio);
    double s = a0 * OdaPI / 180, e = a1 * OdaPI / 180;
    if (!ccw) {  // clockwise edges give their angles mirrored
        s = -s;
        e = -e;
    }
    double sweep = ccw ? e - s : s - e;
    while (sweep <= 0) sweep += Oda2PI;
    while (sweep > Oda2PI + 1e-12) sweep -= Oda2PI;
    // Steps of a fiftieth of a radian: chords within 5e-5 of the radius.
    const int n = std::clamp(static_cast<int>(std::ceil(sweep / 0.02)), 2, 4096);
    for (int i = 0; i <= n; ++i) {
        const double t = s + (ccw ? 1 : -1) * sweep * i / n;
        out.push_back(c + major * std::cos(t) + minor * std::sin(t));
    }
}

void splinePoints(std::vector<OdGePoint2d>& out, Cursor& cur) {
    const int degree = cur.count(94);
    const int rational = static_cast<int>(cur.number(73));
    cur.number(74);
    const int nk = cur.count(95), nc = cur.count(96);
    std::vector<double> knots, weights;
    for (int i = 0; i < nk; ++i) knots.push_back(cur.number(40));
    OdGePoint3dArray ctrl;
    for (int i = 0; i < nc; ++i) {
        const OdGePoint2d p = cur.point(10);
        ctrl.append(OdGePoint3d(p.x, p.y, 0));
        if (cur.at(42)) weights.push_back(cur.number(42));
    }
    if (!rational) weights.clear();
    OdGePoint3dArray fit;
    if (cur.at(97)) {
        const int nf = cur.count(97);
        for (int i = 0; i < nf; ++i) {
            const OdGePoint2d p = cur.point(11);
            fit.append(OdGePoint3d(p.x, p.y, 0));
        }
        if (cur.at(12)) cur.point(12, false);
        if (cur.at(13)) cur.point(13, false);
    }
    OdDbSplinePtr s = OdDbSpline::createObject();
    if (nc > 0) {
        if (s->setNurbsData(degree, rational ? 4 : 0, knots, ctrl, weights) != eOk) throw Cursor::Bad();
    } else if (s->setFitData(fit, OdGeVector3d(), OdGeVector3d()) != eOk) {
        throw Cursor::Bad();
    }
    OdArray<OdDbEntity::Piece> pieces;
    s->getPieces(pieces);
    for (const auto& p : pieces) {
        if (out.empty()) out.push_back(OdGePoint2d(p.start.x, p.start.y));
        out.push_back(OdGePoint2d(p.end.x, p.end.y));
    }
}

void edgeLoop(std::vector<OdGePoint2d>& loop, Cursor& cur) {
    const int edges = cur.count(93);
    for (int i = 0; i < edges; ++i) {
        const int type = cur.count(72);
        std::vector<OdGePoint2d> pts;
        if (type == 1) {
            pts.push_back(cur.point(10));
            pts.push_back(cur.point(11));
        } else if (type == 2) {
            const OdGePoint2d c = cur.point(10);
            const double r = cur.number(40), a0 = cur.number(50), a1 = cur.number(51);
            const bool ccw = cur.optional(73, 1) != 0;
            arcPoints(pts, c, OdGeVector2d(r, 0), 1, a0, a1, ccw);
        } else if (type == 3) {
            const OdGePoint2d c = cur.point(10);
            const OdGePoint2d m = cur.point(11, false);
            const double ratio = cur.number(40), a0 = cur.number(50), a1 = cur.number(51);
            const bool ccw = cur.optional(73, 1) != 0;
            arcPoints(pts, c, OdGeVector2d(m.x, m.y), ratio, a0, a1, ccw);
        } else if (type == 4) {
            splinePoints(pts, cur);
        } else {
            throw Cursor::Bad();
        }
        // Each edge starts where the one before it ends.
        for (const OdGePoint2d& p : pts)
            if (loop.empty() || !loop.back().isEqualTo(p)) loop.push_back(p);
    }
}

void polylineLoop(std::vector<OdGePoint2d>& loop, Cursor& cur) {
    const bool bulges = cur.number(72) != 0;
    cur.number(73);
    const int n = cur.count(93);
    std::vector<OdGePoint2d> v;
    std::vector<double> b;
    for (int i = 0; i < n; ++i) {
        v.push_back(cur.point(10));
        b.push_back(bulges && cur.at(42) ? cur.number(42) : 0.0);
    }
    for (int i = 0; i < n; ++i) {
        const OdGePoint2d p = v[i], q = v[(i + 1) % n];
        loop.push_back(p);
        if (b[i] == 0 || p.isEqualTo(q)) continue;
        // An arc of the bulge: its included angle is 4 atan(bulge).
        const double theta = 4 * std::atan(b[i]);
        const OdGeVector2d chord = q - p;
        const double d = chord.length();
        const OdGeVector2d left(-chord.y / d, chord.x / d);
        const OdGePoint2d c = p + chord * 0.5 + left * (d / 4 * (1 / b[i] - b[i]));
        const double r = c.distanceTo(p), a0 = std::atan2(p.y - c.y, p.x - c.x);
        const int steps = std::clamp(static_cast<int>(std::ceil(std::fabs(theta) / 0.02)), 2, 4096);
        for (int k = 1; k < steps; ++k) {
            const double a = a0 + theta * k / steps;
            loop.push_back(OdGePoint2d(c.x + r * std::cos(a), c.y + r * std::sin(a)));
        }
    }
}

}  // namespace

void OdDbHatch::parse() {
    m_loops.clear();
    m_lines.clear();
    m_pattern = OdString();
    m_solid = false;
    m_whole = false;
    m_elevation = 0;
    for (Tag& t : m_tags) {
        t.role = kKeep;
        if (t.code == 2 && m_pattern.isEmpty()) m_pattern = t.value;
    }
    Cursor cur(m_tags);
    try {
        while (cur.at(100)) cur.skip();
        if (cur.at(10)) {
            cur.point(10, false);
            if (cur.at(30)) m_elevation = cur.number(30, kZ);
        }
        if (!cur.seek(70)) throw Cursor::Bad();
        m_solid = cur.number(70) != 0;
        if (!cur.seek(91)) throw Cursor::Bad();
        const int loops = cur.count(91);
        for (int i = 0; i < loops; ++i) {
            const int flags = cur.count(92);
            std::vector<OdGePoint2d> loop;
            if (flags & 2) polylineLoop(loop, cur);
            else edgeLoop(loop, cur);
            if (loop.size() > 1 && loop.front().isEqualTo(loop.back())) loop.pop_back();
            if (cur.at(97)) {
                const int sources = cur.count(97);
                for (int k = 0; k < sources && cur.at(330); ++k) cur.number(330);
            }
            if (loop.size() >= 3) m_loops.push_back(std::move(loop));
        }
        if (!m_solid && cur.seek(78)) {
            const int n = cur.count(78);
            for (int i = 0; i < n; ++i) {
                PatternLine l;
                l.angle = cur.number(53) * OdaPI / 180;
                const double bx = cur.number(43, kX), by = cur.number(44, kY);
                l.base = OdGePoint2d(bx, by);
                const double ox = cur.number(45), oy = cur.number(46);
                l.offset = OdGeVector2d(ox, oy);
                const int dashes = cur.count(79);
                for (int k = 0; k < dashes; ++k) l.dashes.push_back(cur.number(49));
                m_lines.push_back(std::move(l));
            }
        }
        if (cur.seek(98)) {
            const int seeds = cur.count(98);
            for (int i = 0; i < seeds; ++i) cur.point(10);
        }
        m_whole = true;
    } catch (const Cursor::Bad&) {
        // A boundary that does not read: the tags are kept, nothing is shown.
        m_loops.clear();
        m_lines.clear();
        for (Tag& t : m_tags) t.role = kKeep;
    }
}

OdGePoint3d OdDbHatch::toWorld(const OdGePoint2d& p) const {
    return dxf::ocsToWcs(OdGePoint3d(p.x, p.y, m_elevation), m_normal);
}

OdResult OdDbHatch::getGeomExtents(OdGeExtents3d& e) const {
    assertReadEnabled();
    OdGeExtents3d box;
    for (const auto& loop : m_loops)
        for (const OdGePoint2d& p : loop) box.addPoint(toWorld(p));
    if (!box.isValidExtents()) return eInvalidExtents;
    e = box;
    return eOk;
}

void OdDbHatch::getPieces(OdArray<Piece>& pieces) const {
    for (const auto& loop : m_loops)
        for (size_t i = 0; i < loop.size(); ++i) {
            Piece p;
            p.start = toWorld(loop[i]);
            p.end = toWorld(loop[(i + 1) % loop.size()]);
            pieces.append(p);
        }
}

namespace {

// Where the loops cross the line p + t u: the values of t, sorted, so that
// (t0, t1), (t2, t3) ... lie inside (even-odd).
std::vector<double> crossings(const std::vector<std::vector<OdGePoint2d>>& loops, const OdGePoint2d& p,
                              const OdGeVector2d& u) {
    const OdGeVector2d n(-u.y, u.x);
    const double c = p.asVector().dotProduct(n);
    std::vector<double> ts;
    for (const auto& loop : loops)
        for (size_t i = 0; i < loop.size(); ++i) {
            const OdGePoint2d& a = loop[i];
            const OdGePoint2d& b = loop[(i + 1) % loop.size()];
            const double ya = a.asVector().dotProduct(n) - c, yb = b.asVector().dotProduct(n) - c;
            if ((ya > 0) == (yb > 0)) continue;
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
    if (m_solid || m_loops.empty()) return;
    long dashesLeft = kMaxDashes;
    double work = 0;
    const double edges = static_cast<double>(edgeCount(m_loops));
    for (const PatternLine& l : m_lines) {
        const OdGeVector2d u(std::cos(l.angle), std::sin(l.angle)), n(-u.y, u.x);
        const double spacing = l.offset.dotProduct(n);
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
        if (k1 - k0 > kMaxLines) continue;
        work += (k1 - k0 + 1) * edges;
        if (work > kMaxWork) break;
        double period = 0;
        for (double d : l.dashes) period += std::fabs(d);
        for (long k = static_cast<long>(std::ceil(k0)); k <= static_cast<long>(std::floor(k1)); ++k) {
            const OdGePoint2d origin = l.base + OdGeVector2d(l.offset.x, l.offset.y) * static_cast<double>(k);
            const std::vector<double> ts = crossings(m_loops, origin, u);
            for (size_t i = 0; i + 1 < ts.size(); i += 2) {
                const double t0 = ts[i], t1 = ts[i + 1];
                auto add = [&](double a, double z) {
                    ends.push_back(toWorld(origin + u * a));
                    ends.push_back(toWorld(origin + u * z));
                    --dashesLeft;
                };
                if (l.dashes.empty() || !(period > 1e-9)) {
                    add(t0, t1);
                    continue;
                }
                // Dashes run from the line's origin, a period at a time.
                for (double start = std::floor(t0 / period) * period; start < t1 && dashesLeft > 0; start += period) {
                    double at = start;
                    for (double d : l.dashes) {
                        const double a = at, z = at + std::fabs(d);
                        at = z;
                        if (d < 0) continue;
                        if (d == 0) {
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
            ys.push_back(a.y);
            if (a.y == b.y) continue;
            if (a.y > b.y) std::swap(a, b);
            edges.push_back(Edge{a, b});
        }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    if (static_cast<double>(ys.size()) * static_cast<double>(edges.size()) > kMaxWork) return;
    auto xAt = [](const Edge& e, double y) { return e.a.x + (e.b.x - e.a.x) * (y - e.a.y) / (e.b.y - e.a.y); };
    // Between two heights of the vertices no edge begins or ends: the area
    // inside is a row of trapezoids.
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const double y0 = ys[i], y1 = ys[i + 1], ym = (y0 + y1) / 2;
        std::vector<std::pair<double, const Edge*>> across;
        for (const Edge& e : edges)
            if (e.a.y <= y0 && e.b.y >= y1) across.push_back({xAt(e, ym), &e});
        std::sort(across.begin(), across.end(),
                  [](const auto& p, const auto& q) { return p.first < q.first; });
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

OdResult OdDbHatch::transformBy(const OdGeMatrix3d& m) {
    assertWriteEnabled();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::fabs(m(r, c) - (r == c ? 1.0 : 0.0)) > 1e-12) return eNotApplicable;
    // The move in the plane's own coordinates.
    const OdGePoint3d d = dxf::wcsToOcs(OdGePoint3d::kOrigin + m.translation(), m_normal) -
                          dxf::wcsToOcs(OdGePoint3d::kOrigin, m_normal).asVector();
    const double by[4] = {0, d.x, d.y, d.z};
    for (Tag& t : m_tags) {
        if (t.role == kKeep) continue;
        double v = 0;
        dxf::parseDouble(t.value.toUtf8(), v);
        t.value = OdString::fromUtf8(dxf::formatDouble(v + by[t.role]));
    }
    parse();
    return eOk;
}

OdResult OdDbHatch::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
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
    for (OdInt32 i = 0; i < n && f->filerStatus() == eOk; ++i) {
        Tag t;
        t.code = f->rdInt32();
        t.text = f->rdBool();
        t.value = f->rdString();
        m_tags.push_back(t);
    }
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
            own = own || t.trimmed() != "AcDbEntity";
            if (!own) continue;
        }
        if (t.code >= 1000 || (!own && dxf::isCommonPartCode(t.code)) ||
            (own && (t.code == 8 || t.code == 62 || t.code == 420 || t.code == 6 || t.code == 370))) {
            if (!dxf::readCommonTag(e, r, i, c)) break;
            continue;
        }
        own = true;
        if (t.code == 210) {
            tags.push_back(OdDbHatch::Tag{210, false, OdString(), 0});
            normal = dxf::readVector(r, i);
            continue;
        }
        const bool text = dxf::valueKind(t.code) == dxf::ValueKind::String;
        tags.push_back(OdDbHatch::Tag{t.code, text,
                                      text ? OdString(c.text(t)) : OdString::fromUtf8(t.trimmed()), 0});
    }
    static_cast<OdDbHatch*>(e)->setTags(std::move(tags), normal);
}

void writeHatch(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDbHatch* h = static_cast<const OdDbHatch*>(e);
    dxf::TagWriter& w = c.w;
    for (const OdDbHatch::Tag& t : h->tags()) {
        if (t.code == 210) {
            const OdGeVector3d n = h->normal();
            w.point(210, n.x, n.y, n.z);
        } else if (t.text) {
            w.text(t.code, t.value.str());
        } else {
            w.raw(t.code, t.value.toUtf8());
        }
    }
}

const dxf::EntityTypeRegistration kHatch({"HATCH", [] { return OdDbHatch::desc(); },
                                          [] { return OdDbEntityPtr(OdDbHatch::createObject()); }, readHatch,
                                          writeHatch});

}  // namespace
