#include "quarvel/geometry/Collect.h"

#include <algorithm>
#include <cmath>

#include "host/AdsName.h"
#include "host/icdb.h"
#include "host/iced.h"
#include "host/icut.h"
#include "oddb/OdDb.h"
#include "quarvel/geometry/EntityData.h"
#include "quarvel/geometry/GeomConst.h"
#include "quarvel/settings/Environment.h"
#include "quarvel/settings/LineFilter.h"

using geom::SBoundLines;
using geom::SPoint3;

namespace {

void AppendCircle(std::vector<SBoundLines>& pieces, const SPoint3& c, const SPoint3& p0, const SPoint3& pPi, double r)
{
    pieces.push_back(SBoundLines::Arc(c, p0, pPi, r));
    pieces.push_back(SBoundLines::Arc(c, pPi, p0, r));
}

SPoint3 PointOf(const sds_resbuf* rb) { return SPoint3(rb->resval.rpoint); }

SPoint3 PointOf(const OdGePoint3d& p) { return SPoint3(p.x, p.y, p.z); }

// The data list an old-style 2D polyline would have as a lightweight one:
// its drawn vertices with their widths and bulges, in its own plane.
sds_resbuf* LightweightListOf(const OdDb2dPolyline* polyline)
{
    const OdDbPolylinePtr p = polyline->asPolyline();
    sds_resbuf* head = icutBuildList(RTDXF0, "LWPOLYLINE", 90, static_cast<int>(p->numVerts()), 70,
                                     p->isClosed() ? 1 : 0, 38, p->elevation(), 0);
    sds_resbuf* tail = head;
    auto append = [&tail](sds_resbuf* more) {
        while (tail->rbnext)
            tail = tail->rbnext;
        tail->rbnext = more;
    };
    for (unsigned i = 0; i < p->numVerts(); ++i) {
        OdGePoint2d q;
        p->getPointAt(i, q);
        double sw = 0, ew = 0;
        p->getWidthsAt(i, sw, ew);
        const sds_point v = {q.x, q.y, 0};
        append(icutBuildList(10, v, 40, sw, 41, ew, 42, p->getBulgeAt(i), 0));
    }
    const OdGeVector3d n = p->normal();
    const sds_point normal = {n.x, n.y, n.z};
    append(icutBuildList(210, normal, 0));
    return head;
}

// The lightweight form of the old-style 2D polyline a name stands for; null
// for anything else.
sds_resbuf* LightweightListOf(const sds_name name)
{
    OdDbObjectId id;
    if (oddbGetObjectId(id, name) != eOk || id.isNull())
        return nullptr;
    OdDbObjectPtr object = id.openObject(OdDb::kForRead);
    const OdDb2dPolyline* polyline = OdDb2dPolyline::cast(object.get());
    return polyline ? LightweightListOf(polyline) : nullptr;
}

// The entity types that give pieces, as the group-0 text names them
// (compared ignoring case).
enum class EKind { kLine, kArc, kCircle, kLightweight, kOldPolyline, kInsert, kOther };

// b is upper-case ASCII.
bool SameNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if ((*a >= 'a' && *a <= 'z' ? *a - 'a' + 'A' : *a) != *b)
            return false;
    return *a == *b;
}

EKind KindOf(const sds_resbuf* list)
{
    const char* type = GetEntityText(list, 0);
    if (!type)
        return EKind::kOther;
    static const struct {
        const char* name;
        EKind kind;
    } kinds[] = {{"LINE", EKind::kLine},       {"ARC", EKind::kArc},       {"CIRCLE", EKind::kCircle},
                 {"LWPOLYLINE", EKind::kLightweight}, {"POLYLINE", EKind::kOldPolyline}, {"INSERT", EKind::kInsert}};
    for (const auto& k : kinds)
        if (SameNoCase(type, k.name))
            return k.kind;
    return EKind::kOther;
}

// Pieces of one entity's data list: LINE, ARC and CIRCLE here, LWPOLYLINE
// through DecomposePolyline.
void AppendFromList(std::vector<SBoundLines>& pieces, const sds_resbuf* list, EKind kind)
{
    if (kind == EKind::kLine) {
        sds_point a = {0, 0, 0}, b = {0, 0, 0};
        GetEntityPoint(list, 10, 0, a);
        GetEntityPoint(list, 11, 0, b);
        pieces.push_back(SBoundLines::Line(SPoint3(a), SPoint3(b)));
    } else if (kind == EKind::kArc) {
        sds_point c = {0, 0, 0};
        double r = 0, a1 = 0, a2 = 0;
        GetEntityPoint(list, 10, 0, c);
        GetEntityReal(list, 40, 0, r);
        GetEntityReal(list, 50, 0, a1);
        GetEntityReal(list, 51, 0, a2);
        const SPoint3 centre(c);
        pieces.push_back(SBoundLines::Arc(centre, geom::Polar(centre, a1, r), geom::Polar(centre, a2, r), r));
    } else if (kind == EKind::kCircle) {
        sds_point c = {0, 0, 0};
        double r = 0;
        GetEntityPoint(list, 10, 0, c);
        GetEntityReal(list, 40, 0, r);
        const SPoint3 centre(c);
        AppendCircle(pieces, centre, geom::Polar(centre, 0, r), geom::Polar(centre, geom::kPi, r), r);
    } else if (kind == EKind::kLightweight) {
        DecomposePolyline(pieces, list);
    }
}

// A block reference's placement as it maps the block's plane figures.
// Under a similarity (turn, mirror, one scale) a circle stays a circle; under
// a non-uniform scale it becomes an ellipse.
struct SBlockMap {
    OdGeMatrix3d toWorld;
    double scale = 1;
    bool mirrored = false;
    bool similar = true;

    explicit SBlockMap(const OdDbBlockReference* ref) : toWorld(ref->blockTransform())
    {
        const double ux = toWorld(0, 0), uy = toWorld(1, 0), vx = toWorld(0, 1), vy = toWorld(1, 1);
        const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
        mirrored = ux * vy - vx * uy < 0;
        similar = std::fabs(lu - lv) <= 1e-9 * std::max(lu, lv) && std::fabs(ux * vx + uy * vy) <= 1e-9 * lu * lv;
        scale = lu;
    }
    SPoint3 operator()(const SPoint3& p) const
    {
        OdGePoint3d q(p.x, p.y, p.z);
        q.transformBy(toWorld);
        return SPoint3(q.x, q.y, q.z);
    }
};

// Parameter step along an ellipse with axes u and v (the images of the
// circle's radii) whose chords stay within tol of the curve: the circle's
// chord sagitta grows at most by the ellipse's longest semi-axis.
double ChordStep(double ux, double uy, double vx, double vy, double tol)
{
    const double uu = ux * ux + uy * uy, vv = vx * vx + vy * vy, uv = ux * vx + uy * vy;
    const double longest = std::sqrt((uu + vv) / 2 + std::sqrt((uu - vv) * (uu - vv) / 4 + uv * uv));
    double step = longest > 0 && tol > 0 ? 2 * std::acos(std::max(-1.0, 1 - tol / longest)) : geom::kPi / 8;
    if (!(step <= geom::kPi / 8))
        step = geom::kPi / 8;
    return std::max(step, 2 * M_PI / 4096);
}

// The block's arc about c, counter-clockwise from s to e, as the reference
// draws it: an arc under a similarity; otherwise the elliptical arc as
// chords within a tenth of the module tolerance, broken at the ellipse's
// vertices and where it is extreme in x and in y, so that its extents are
// exact in the world and along the reference's own axes.
void AppendMappedArc(std::vector<SBoundLines>& pieces, const SBlockMap& map, const SPoint3& c, const SPoint3& s,
                     const SPoint3& e, double r)
{
    if (map.similar) {
        const SPoint3 wc = map(c), ws = map(s), we = map(e);
        pieces.push_back(map.mirrored ? SBoundLines::Arc(wc, we, ws, r * map.scale)
                                      : SBoundLines::Arc(wc, ws, we, r * map.scale));
        return;
    }
    const double ux = map.toWorld(0, 0) * r, uy = map.toWorld(1, 0) * r;
    const double vx = map.toWorld(0, 1) * r, vy = map.toWorld(1, 1) * r;
    const double t0 = geom::Angle(c, s);
    double t1 = geom::Angle(c, e);
    if (t1 <= t0 + 1e-12)
        t1 += 2 * M_PI;
    std::vector<double> breaks = {t0};
    const double vertex = 0.5 * std::atan2(2 * (ux * vx + uy * vy), ux * ux + uy * uy - vx * vx - vy * vy);
    for (double base : {std::atan2(vx, ux), std::atan2(vy, uy), vertex, vertex + M_PI / 2})   // x, y, radius extreme
        for (int k = -4; k <= 4; ++k) {
            const double t = base + k * M_PI;
            if (t > t0 + 1e-9 && t < t1 - 1e-9)
                breaks.push_back(t);
        }
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end(), [](double a, double b) { return b - a < 1e-9; }),
                 breaks.end());
    breaks.push_back(t1);
    const double step = ChordStep(ux, uy, vx, vy, g_Environment.dTolerance / 10);
    SPoint3 from = map(s);
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        const int n = std::max(1, static_cast<int>(std::ceil((breaks[i + 1] - breaks[i]) / step)));
        for (int k = 1; k <= n; ++k) {
            const bool last = i + 2 == breaks.size() && k == n;
            const SPoint3 to = last ? map(e) : map(geom::Polar(c, breaks[i] + (breaks[i + 1] - breaks[i]) * k / n, r));
            pieces.push_back(SBoundLines::Line(from, to));
            pieces.back().bChord = 1;
            from = to;
        }
    }
}

}  // namespace

int SelectAround(const SPoint3& pick, sds_name ss, const sds_resbuf* filter, double h)
{
    sds_point c1 = {0, 0, 0}, c2 = {0, 0, 0};
    WorldWindowToUser(pick.x - h, pick.y - h, pick.x + h, pick.y + h, pick.z, c1, c2);
    return icedSSGet("C", c1, c2, filter, ss);
}

int CollectSelectionPieces(const sds_name ss, const sds_resbuf* filter, std::vector<SBoundLines>& pieces)
{
    sds_name e;
    long i = 0;
    for (; icedSSName(ss, i, e) == RTNORM; ++i) {
        sds_resbuf* list = icdbEntGet(e);
        if (!list)
            continue;
        EKind kind = KindOf(list);
        // An old-style 2D polyline counts as the lightweight one it equals.
        if (kind == EKind::kOldPolyline)
            if (sds_resbuf* lightweight = LightweightListOf(e)) {
                icutRelRb(list);
                list = lightweight;
                kind = EKind::kLightweight;
            }
        AppendFromList(pieces, list, kind);
        icutRelRb(list);
        if (kind == EKind::kInsert)
            DecomposeBlockReference(pieces, e, filter);
    }
    return static_cast<int>(i);
}

int CollectBoundaryPieces(const SPoint3& pick, const sds_resbuf* filter, double halfSize,
                          std::vector<SBoundLines>& pieces)
{
    sds_name ss = {0, 0};
    if (SelectAround(pick, ss, filter, halfSize) != RTNORM)
        return 0;
    CollectSelectionPieces(ss, filter, pieces);
    icedSSFree(ss);
    return 1;
}

int DecomposePolyline(std::vector<SBoundLines>& pieces, const sds_resbuf* list)
{
    if (KindOf(list) != EKind::kLightweight)
        return 0;
    int count = 0, flags = 0;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == 90) {
            count = rb->resval.rlong;
            break;
        }
    GetEntityInt(list, 70, flags);
    const bool closed = (flags & 1) != 0;
    // A polyline whose plane faces down (extrusion 0,0,-1) holds its vertices
    // mirrored in x, and its bulges turn the other way seen from above.
    bool facingDown = false;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == 210)
            facingDown = rb->resval.rpoint[2] < 0;
    const sds_resbuf* firstVertex = nullptr;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == 10) {
            firstVertex = rb;
            break;
        }
    int k = 0;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext) {
        if (rb->restype != 10)
            continue;
        const sds_resbuf* bulgeEntry = rb->rbnext ? rb->rbnext->rbnext : nullptr;
        bulgeEntry = bulgeEntry ? bulgeEntry->rbnext : nullptr;
        if (!bulgeEntry)
            continue;
        const double b = facingDown ? -bulgeEntry->resval.rreal : bulgeEntry->resval.rreal;
        const sds_resbuf* after = bulgeEntry->rbnext;
        const sds_resbuf* next = nullptr;
        if (!after) {
            if (!closed)
                break;
            next = firstVertex;
        } else if (after->restype != 10) {
            if (k == count - 1 && closed)
                next = firstVertex;
            else
                continue;
        } else {
            next = after;
        }
        SPoint3 v = PointOf(rb), w = PointOf(next);
        if (facingDown) {
            v.x = -v.x;
            w.x = -w.x;
        }
        if (std::fabs(b) < 1e-5) {
            pieces.push_back(SBoundLines::Line(v, w));
        } else {
            SPoint3 centre;
            double radius = 0;
            geom::BulgeToArc(v, b, w, centre, radius);
            pieces.push_back(b > 0 ? SBoundLines::Arc(centre, v, w, radius) : SBoundLines::Arc(centre, w, v, radius));
        }
        ++k;
    }
    return 1;
}

void BlockToWorld(SPoint3& p, const OdDbBlockReference* reference)
{
    // The reference's own placement, as the drawing shows it: the block's
    // base point goes to the insertion point, each axis has its own scale.
    OdGePoint3d q(p.x, p.y, p.z);
    q.transformBy(reference->blockTransform());
    p = SPoint3(q.x, q.y, q.z);
}

int DecomposeBlockReference(std::vector<SBoundLines>& pieces, const sds_name reference, const sds_resbuf* filter)
{
    OdDbObjectId id;
    if (oddbGetObjectId(id, reference) != eOk || id.isNull())
        return 0;
    OdDbObjectPtr refObject = id.openObject(OdDb::kForRead);
    const OdDbBlockReference* ref = OdDbBlockReference::cast(refObject.get());
    if (!ref)
        return 0;
    OdDbObjectPtr blockObject = ref->blockTableRecord().openObject(OdDb::kForRead);
    const OdDbBlockTableRecord* block = OdDbBlockTableRecord::cast(blockObject.get());
    if (!block)
        return 0;
    const SBlockMap map(ref);
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
        OdDbEntityPtr e = it->entity(OdDb::kForRead);
        if (!e || !EntityMatchesLineFilter(e.get(), filter))
            continue;
        if (const OdDbLine* line = OdDbLine::cast(e.get())) {
            pieces.push_back(SBoundLines::Line(map(PointOf(line->startPoint())), map(PointOf(line->endPoint()))));
        } else if (const OdDbArc* a = OdDbArc::cast(e.get())) {
            const SPoint3 c = PointOf(a->center());
            const double r = a->radius();
            AppendMappedArc(pieces, map, c, geom::Polar(c, a->startAngle(), r), geom::Polar(c, a->endAngle(), r), r);
        } else if (const OdDbCircle* circle = OdDbCircle::cast(e.get())) {
            const SPoint3 c = PointOf(circle->center());
            const double r = circle->radius();
            const SPoint3 p0 = geom::Polar(c, 0, r), pPi = geom::Polar(c, geom::kPi, r);
            if (map.similar) {
                AppendCircle(pieces, map(c), map(p0), map(pPi), r * map.scale);
            } else {
                AppendMappedArc(pieces, map, c, p0, pPi, r);
                AppendMappedArc(pieces, map, c, pPi, p0, r);
            }
        } else if (OdDbPolyline::cast(e.get()) || OdDb2dPolyline::cast(e.get())) {
            // The polyline's pieces in the block's plane, then each mapped.
            sds_name name;
            if (oddbGetAdsName(name, it->objectId()) != eOk)
                continue;
            const OdDb2dPolyline* old = OdDb2dPolyline::cast(e.get());
            sds_resbuf* list = old ? LightweightListOf(old) : icdbEntGet(name);
            std::vector<SBoundLines> own;
            DecomposePolyline(own, list);
            icutRelRb(list);
            for (const SBoundLines& p : own)
                if (p.bArc)
                    AppendMappedArc(pieces, map, p.ptCenter, p.ptStart, p.ptEnd, p.dRadius);
                else
                    pieces.push_back(SBoundLines::Line(map(p.ptStart), map(p.ptEnd)));
        }
    }
    return 1;
}
