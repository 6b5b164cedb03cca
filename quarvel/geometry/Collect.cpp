#include "quarvel/geometry/Collect.h"

#include <cmath>

#include "host/AdsName.h"
#include "host/icdb.h"
#include "host/iced.h"
#include "host/icut.h"
#include "oddb/OdDb.h"
#include "quarvel/geometry/EntityData.h"
#include "quarvel/geometry/GeomConst.h"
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

// Pieces of one entity's data list: LINE, ARC and CIRCLE here, LWPOLYLINE
// through DecomposePolyline.
void AppendFromList(std::vector<SBoundLines>& pieces, const sds_resbuf* list, const CString& type)
{
    if (type.CompareNoCase("LINE") == 0) {
        sds_point a = {0, 0, 0}, b = {0, 0, 0};
        GetEntityPoint(list, 10, 0, a);
        GetEntityPoint(list, 11, 0, b);
        pieces.push_back(SBoundLines::Line(SPoint3(a), SPoint3(b)));
    } else if (type.CompareNoCase("ARC") == 0) {
        sds_point c = {0, 0, 0};
        double r = 0, a1 = 0, a2 = 0;
        GetEntityPoint(list, 10, 0, c);
        GetEntityReal(list, 40, 0, r);
        GetEntityReal(list, 50, 0, a1);
        GetEntityReal(list, 51, 0, a2);
        const SPoint3 centre(c);
        pieces.push_back(SBoundLines::Arc(centre, geom::Polar(centre, a1, r), geom::Polar(centre, a2, r), r));
    } else if (type.CompareNoCase("CIRCLE") == 0) {
        sds_point c = {0, 0, 0};
        double r = 0;
        GetEntityPoint(list, 10, 0, c);
        GetEntityReal(list, 40, 0, r);
        const SPoint3 centre(c);
        AppendCircle(pieces, centre, geom::Polar(centre, 0, r), geom::Polar(centre, geom::kPi, r), r);
    } else if (type.CompareNoCase("LWPOLYLINE") == 0) {
        DecomposePolyline(pieces, list);
    }
}

}  // namespace

int SelectAround(const SPoint3& pick, sds_name ss, const sds_resbuf* filter, double h)
{
    sds_point c1 = {0, 0, 0}, c2 = {0, 0, 0};
    WorldWindowToUser(pick.x - h, pick.y - h, pick.x + h, pick.y + h, pick.z, c1, c2);
    return icedSSGet("C", c1, c2, filter, ss);
}

int CollectBoundaryPieces(const SPoint3& pick, const sds_resbuf* filter, double halfSize,
                          std::vector<SBoundLines>& pieces)
{
    sds_name ss = {0, 0};
    if (SelectAround(pick, ss, filter, halfSize) != RTNORM)
        return 0;
    sds_name e;
    for (long i = 0; icedSSName(ss, i, e) == RTNORM; ++i) {
        sds_resbuf* list = icdbEntGet(e);
        if (!list)
            continue;
        CString type;
        GetEntityString(list, 0, type);
        AppendFromList(pieces, list, type);
        icutRelRb(list);
        if (type.CompareNoCase("INSERT") == 0)
            DecomposeBlockReference(pieces, e, filter);
    }
    icedSSFree(ss);
    return 1;
}

int DecomposePolyline(std::vector<SBoundLines>& pieces, const sds_resbuf* list)
{
    CString type;
    if (!GetEntityString(list, 0, type) || type.CompareNoCase("LWPOLYLINE") != 0)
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
    const double sx = std::fabs(ref->scaleFactors().sx);
    const OdGeMatrix3d toWorld = ref->blockTransform();
    auto world = [&toWorld](SPoint3 p) {
        OdGePoint3d q(p.x, p.y, p.z);
        q.transformBy(toWorld);
        return SPoint3(q.x, q.y, q.z);
    };
    // A mirrored reference turns counter-clockwise arcs clockwise: their ends
    // exchange, and polyline bulges change sign.
    const bool mirrored = toWorld(0, 0) * toWorld(1, 1) - toWorld(0, 1) * toWorld(1, 0) < 0;
    auto arc = [mirrored](const SPoint3& c, const SPoint3& s, const SPoint3& e, double r) {
        return mirrored ? SBoundLines::Arc(c, e, s, r) : SBoundLines::Arc(c, s, e, r);
    };
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
        OdDbEntityPtr e = it->entity(OdDb::kForRead);
        if (!e || !EntityMatchesLineFilter(e.get(), filter))
            continue;
        if (const OdDbLine* line = OdDbLine::cast(e.get())) {
            pieces.push_back(SBoundLines::Line(world(PointOf(line->startPoint())), world(PointOf(line->endPoint()))));
        } else if (const OdDbArc* a = OdDbArc::cast(e.get())) {
            const SPoint3 c = PointOf(a->center());
            const double r = a->radius();
            pieces.push_back(arc(world(c), world(geom::Polar(c, a->startAngle(), r)),
                                 world(geom::Polar(c, a->endAngle(), r)), r * sx));
        } else if (const OdDbCircle* circle = OdDbCircle::cast(e.get())) {
            const SPoint3 c = PointOf(circle->center());
            const double r = circle->radius();
            AppendCircle(pieces, world(c), world(geom::Polar(c, 0, r)), world(geom::Polar(c, geom::kPi, r)), r * sx);
        } else if (OdDbPolyline::cast(e.get())) {
            sds_name name;
            if (oddbGetAdsName(name, it->objectId()) != eOk)
                continue;
            sds_resbuf* list = icdbEntGet(name);
            for (sds_resbuf* rb = list; rb; rb = rb->rbnext)
                if (rb->restype == 10) {
                    SPoint3 p = world(PointOf(rb));
                    p.CopyTo(rb->resval.rpoint);
                } else if (rb->restype == 42 && mirrored) {
                    rb->resval.rreal = -rb->resval.rreal;
                }
            DecomposePolyline(pieces, list);
            icutRelRb(list);
        }
    }
    return 1;
}
