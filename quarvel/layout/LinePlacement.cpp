/*
 * Numbers the slabs along a run from a picked start to a dragged end. The start slab's edge
 * directions go into g_LineDrag, where the drag sampler reads them and leaves the snapped end
 * point. The placement code then lengthens the run, crosses it with the outline lines, sorts the
 * crossings and puts a label midway between suitable neighbours. Working points are world
 * coordinates, converted where the host takes or gives user coordinates.
 */
#include "quarvel/layout/LinePlacement.h"

#include <cmath>
#include <vector>

#include "host/icad.h"
#include "oddb/OdDbLine.h"
#include "quarvel/geometry/Primitives.h"
#include "quarvel/geometry/SlabRegion.h"
#include "quarvel/layout/DlgNumberLayout.h"
#include "quarvel/layout/LayoutMeasure.h"
#include "quarvel/layout/PlacementSupport.h"
#include "quarvel/settings/Environment.h"
#include "quarvel/settings/LayoutSettings.h"
#include "quarvel/settings/LineFilter.h"
#include "sharekit/ImDatabase.h"
#include "slabtag/AcSlabtag.h"
#include "win/Codepage.h"

SLineDragState g_LineDrag;

namespace {

using placement::CopyPoint;
using placement::kUcs;
using placement::kWorld;
using placement::OpenEntity;
using placement::Trans;

const double kPi = 3.1415926535;

// Start (10) and end (11) of an entity's data list, z set to 0.
bool ReadLineEnds(const sds_name line, sds_point start, sds_point end) {
    sds_resbuf* list = icdbEntGet(line);
    if (!list) return false;
    int found = 0;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext) {
        if (rb->restype == 10) {
            CopyPoint(rb->resval.rpoint, start);
            found |= 1;
        } else if (rb->restype == 11) {
            CopyPoint(rb->resval.rpoint, end);
            found |= 2;
        }
    }
    icutRelRb(list);
    start[2] = end[2] = 0;
    // Bit 1 stands for the start and bit 2 for the end, so a list with only one of them gives 1 or
    // 2 and fails.
    return found == 3;
}

// The crossings of every fence entity with the probe line.
void CollectCrossings(const sds_name fence, const OdDbLine* probe, const sds_point from,
                      CArray<DoubleIntPair, DoubleIntPair>& crossings) {
    sds_name entity = {0, 0};
    for (long i = 0; icedSSName(fence, i, entity) == RTNORM; ++i) {
        OdDbEntityPtr e = OpenEntity(entity);
        // An entity that cannot be opened is passed over, but i still advances, so index remains a
        // position in the fence selection.
        if (e.isNull()) continue;
        OdGePoint3dArray points;
        // Only points lying on both the entity and the probe count. One entity may give several
        // crossings, which then share its index.
        e->intersectWith(probe, OdDb::kOnBothOperands, points);
        double direction = 0;
        if (const OdDbLine* line = OdDbLine::cast(e.get())) {
            const OdGePoint3d s = line->startPoint(), t = line->endPoint();
            const sds_point a = {s.x, s.y, s.z}, b = {t.x, t.y, t.z};
            direction = icutAngle(a, b);
        }
        for (unsigned k = 0; k < points.size(); ++k) {
            const sds_point x = {points[k].x, points[k].y, points[k].z};
            DoubleIntPair pair;
            pair.distance = icutDistance(from, x);
            pair.index = static_cast<int>(i);
            pair.direction = direction;
            crossings.Add(pair);
        }
    }
}

}  // namespace

int LineDragSampler(sds_point cursor, sds_matrix) {
    const placement::CUndoOff undoOff;
    sds_point c;
    Trans(cursor, kUcs, kWorld, c);
    SLineDragState& s = g_LineDrag;
    if (s.directions.GetSize() == 0) {
        // Without edge directions the end simply follows the cursor.
        CopyPoint(c, s.end);
    } else {
        double best = 0;
        double bestValue = 1.0;
        // The sine of the angle between cursor and edge is smallest for the nearest direction.
        // With the cursor at 80 degrees and edges at 0 and 90, the values are about 0.98 and 0.17,
        // so 90 is chosen; on a tie the earlier direction stays.
        const double toCursor = icutAngle(s.base, c);
        for (INT_PTR i = 0; i < s.directions.GetSize(); ++i) {
            // A direction and its opposite snap alike.
            const double v = std::fabs(std::sin(toCursor - s.directions[i]));
            if (v < bestValue) {
                best = s.directions[i];
                bestValue = v;
            }
        }
        // This second point only fixes the line through the base. The end becomes the foot of the
        // cursor's perpendicular on that line, or the cursor itself when no foot is found.
        sds_point along;
        icutPolar(s.base, best, 1000.0, along);
        geom::SPoint3 foot;
        if (geom::PerpendicularFoot(geom::SPoint3(s.base), geom::SPoint3(along), geom::SPoint3(c), foot) == RTNORM)
            foot.CopyTo(s.end);
        else
            CopyPoint(c, s.end);
    }
    // The redraw wipes the band of the previous sample, because vectors from icedGrDraw are not
    // part of the drawing.
    icedRedraw(nullptr, 1);
    sds_point from, to;
    Trans(s.base, kWorld, kUcs, from);
    Trans(s.end, kWorld, kUcs, to);
    icedGrDraw(from, to, 7, 0);
    return RTNORM;
}

// Crossings arrive in the order of the fence selection, but the pairing in PlaceAlongLine takes
// neighbours in the array as neighbours along the run, so it must sort first.
void SortCrossings(CArray<DoubleIntPair, DoubleIntPair>& crossings) {
    const INT_PTR n = crossings.GetSize();
    for (INT_PTR i = 0; i + 1 < n; ++i)
        for (INT_PTR j = i + 1; j < n; ++j)
            if (crossings[i].distance > crossings[j].distance) {
                const DoubleIntPair t = crossings[i];
                crossings[i] = crossings[j];
                crossings[j] = t;
            }
}

void CDlgNumberLayout::PlaceAlongLine() {
    sds_point picked;
    if (icedGetPoint(nullptr, GBK("\n请选择直线多布的起点<退出>"), picked) != RTNORM) return;
    sds_point a;
    Trans(picked, kUcs, kWorld, a);

    SLineDragState& s = g_LineDrag;
    // The state outlives a command, so the directions of an earlier run have to go before new ones
    // are added.
    s.directions.RemoveAll();
    {
        const CSlabRegion region(a, 0.0);
        std::vector<double> directions;
        if (region.FindParallelEdgeDirections(directions) != RTNORM) {
            icutPrintf(GBK("\n没有失败出正确的板区域"));
            return;
        }
        for (double d : directions) s.directions.Add(d);
    }
    CopyPoint(a, s.base);
    CopyPoint(a, s.end);

    sds_name carrier;
    placement::MakeDragCarrier(carrier);
    sds_point released;
    const int dragged = icedDragGen(carrier, GBK("\n请选择直线多布的终点<退出>"), 0, &LineDragSampler, released);
    icedRedraw(nullptr, 1);
    icedSSFree(carrier);
    if (dragged != RTNORM) return;

    sds_point b;
    // The end comes from the sampler and not from released, so that the labels follow the snapped
    // band the user saw.
    CopyPoint(s.end, b);
    const double d = icutAngle(a, b);
    const double halfWidth = g_Environment.nHalfMaxWidth;
    sds_point p1, p2;
    // Both ends move outwards so that the outer edges of the first and last slab are crossed too.
    // With a at 0, b at 1000 and halfWidth 300, the probe runs from -300 to 1300.
    icutPolar(a, d, -halfWidth, p1);
    icutPolar(b, d, halfWidth, p2);

    sds_resbuf* lineData = icutBuildList(RTDXF0, "LINE", 10, p1, 11, p2, 62, 250, 0);
    const int made = icdbEntMake(lineData);
    icutRelRb(lineData);
    if (made != RTNORM) return;
    sds_name temporary = {0, 0};
    // The line just made is the newest entity. It is only a helper, so each way out below has to
    // erase it.
    icdbEntLast(temporary);

    sds_point u1, u2;
    // icedSSGet expects its fence points in user coordinates, while p1 and p2 are world points.
    Trans(p1, kWorld, kUcs, u1);
    Trans(p2, kWorld, kUcs, u2);
    sds_resbuf* fencePoints = icutBuildList(RT3DPOINT, u1, RT3DPOINT, u2, 0);
    sds_name fence = {0, 0};
    const int selected = icedSSGet("F", fencePoints, nullptr, GetLineFilter(kOutlineFilter), fence);
    icutRelRb(fencePoints);
    if (selected != RTNORM) {
        icdbEntDel(temporary);
        return;
    }

    CArray<DoubleIntPair, DoubleIntPair> crossings;
    sds_point q1 = {p1[0], p1[1], 0}, q2 = {p2[0], p2[1], 0};
    if (ReadLineEnds(temporary, q1, q2)) {
        OdDbLinePtr probe = OdDbLine::createObject();
        probe->setStartPoint(OdGePoint3d(q1[0], q1[1], 0));
        probe->setEndPoint(OdGePoint3d(q2[0], q2[1], 0));
        // Distances count from p1, the same origin from which the loop below turns them back into
        // points.
        CollectCrossings(fence, probe.get(), p1, crossings);
    }
    SortCrossings(crossings);
    icdbEntDel(temporary);

    long count = 0;
    icedSSLength(fence, &count);
    const geom::SPoint3 segA(a), segB(b);
    // Each crossing is paired with the next, so fewer than two give no label. With nMaxGap 10 and
    // crossings at 300, 900, 905 and 1300 on the run, the pair 900/905 is skipped and labels go to
    // 600 and 1102.5.
    for (INT_PTR k = 0; k + 1 < crossings.GetSize(); ++k) {
        const DoubleIntPair& first = crossings[k];
        const DoubleIntPair& second = crossings[k + 1];
        if (first.index < 0 || first.index >= count || second.index < 0 || second.index >= count) continue;
        // Closer than the largest seam: the two sides of a seam, not a slab.
        if (std::fabs(second.distance - first.distance) < g_Environment.nMaxGap) continue;
        sds_point xa, xb;
        icutPolar(p1, d, first.distance, xa);
        icutPolar(p1, d, second.distance, xb);
        // One crossing on the unlengthened run is enough. If the run covers 300 to 1300 of the
        // probe, the pair 100/700 counts, while 1400/2000 was met only by the lengthening and is
        // dropped.
        if (!geom::PointOnSegment(segA, segB, geom::SPoint3(xa), 0, 0.01) &&
            !geom::PointOnSegment(segA, segB, geom::SPoint3(xb), 0, 0.01))
            continue;
        sds_point middle;
        icutPolar(p1, d, (first.distance + second.distance) / 2, middle);
        // d is in radians and CreateLabel takes degrees. The new label belongs to this code until
        // AppendLabel takes it over.
        AcSlabtag* label = CreateLabel(middle, d * 180 / kPi, 1);
        placement::AppendLabel(label);
    }
    icedSSFree(fence);
    // This also runs when no pair qualified; the early returns above skip it.
    WriteNextNumber(m_nNumber);
}
