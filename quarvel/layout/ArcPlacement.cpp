/*
 * Numbers the slabs that an arc dragged by the user runs across. The region around the start point
 * decides the input: an arc edge in its loop gives the centre and one drag sets the sweep,
 * otherwise two drags give the other points of a three-point arc. ArcDragSampler reports back
 * through g_ArcDrag, which is reset before a run and read after each drag. The run, lengthened at
 * both ends, is intersected with the outlines near it, the crossings become arc lengths from its
 * origin, and the middle of each stretch that passes ArcStretchMiddles gets a label.
 */
#include "quarvel/layout/ArcPlacement.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "host/icad.h"
#include "oddb/OdDbArc.h"
#include "oddb/OdDbCircle.h"
#include "oddb/OdError.h"
#include "quarvel/geometry/SlabRegion.h"
#include "quarvel/layout/DlgNumberLayout.h"
#include "quarvel/layout/LinePlacement.h"
#include "quarvel/layout/PlacementSupport.h"
#include "quarvel/settings/Environment.h"
#include "quarvel/settings/LayoutSettings.h"
#include "quarvel/settings/LineFilter.h"
#include "sharekit/ImDatabase.h"
#include "slabtag/AcSlabtag.h"
#include "win/Codepage.h"

SArcDragState g_ArcDrag;

namespace {

using geom::SPoint3;
using placement::kUcs;
using placement::kWorld;
using placement::Trans;

const double kPi = 3.1415926535;
const double kTurn = 2 * M_PI;
// Largest turn of one straight piece of a drawn band or of one selection box.
const double kBandStep = M_PI / 72;
const double kBoxStep = M_PI / 90;

double Wrap(double a) {
    a = std::fmod(a, kTurn);
    return a < 0 ? a + kTurn : a;
}

SPoint3 OnCircle(const SArcRun& run, double angle) { return geom::Polar(run.centre, angle, run.radius); }

void ToUcs(const SPoint3& world, sds_point ucs) {
    sds_point w;
    world.CopyTo(w);
    Trans(w, kWorld, kUcs, ucs);
}

void DrawBand(const SPoint3& from, const SPoint3& to) {
    sds_point a, b;
    ToUcs(from, a);
    ToUcs(to, b);
    icedGrDraw(a, b, 7, 0);
}

// The arc of the run as straight pieces of at most kBandStep.
void DrawArcBand(const SArcRun& run) {
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(run.sweep) / kBandStep)));
    SPoint3 prev = OnCircle(run, run.startAngle);
    for (int i = 1; i <= pieces; ++i) {
        const SPoint3 next = OnCircle(run, run.startAngle + run.sweep * i / pieces);
        DrawBand(prev, next);
        prev = next;
    }
}

// The centre of the run about the start slab: that of its concentric pair of
// arc edges, else of its longest arc edge. False when the loop has no arc.
bool ArcEdgeCentre(const CSlabRegion& region, SPoint3& centre) {
    if (region.FindConcentricArcs(centre, nullptr, nullptr) == RTNORM) return true;
    double longest = -1;
    for (const geom::SBoundLines& piece : region.Loop()) {
        if (!piece.bArc) continue;
        // Wrap gives the counter-clockwise angle even across direction 0: an edge from 350 to 10
        // degrees counts as 20, not -340. With longest starting at -1, even an edge of length 0
        // counts as found.
        const double length =
            piece.dRadius * Wrap(geom::Angle(piece.ptCenter, piece.ptEnd) - geom::Angle(piece.ptCenter, piece.ptStart));
        if (length > longest) {
            longest = length;
            centre = piece.ptCenter;
        }
    }
    return longest >= 0;
}

// One drag with the sampler in the given stage; the point it computed last.
bool Drag(int stage, const char* prompt) {
    // Set first, because the sampler receives only the cursor and a matrix. Callers take the
    // result from g_ArcDrag, not from released, and a cancelled drag is cleaned up too.
    g_ArcDrag.stage = stage;
    sds_name carrier;
    placement::MakeDragCarrier(carrier);
    sds_point released;
    const int dragged = icedDragGen(carrier, prompt, 0, &ArcDragSampler, released);
    icedRedraw(nullptr, 1);
    icedSSFree(carrier);
    return dragged == RTNORM;
}

// Outline entities that may cross the circle of the run between from and
// from + sweep: crossing boxes along its chords, each widened by the chord's
// bulge, so every entity through the arc touches one of them.
std::vector<OdDbObjectId> OutlinesNearArc(const SArcRun& run, double from, double sweep) {
    std::vector<OdDbObjectId> ids;
    std::unordered_set<OdDbObjectId> seen;
    const int boxes = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kBoxStep)));
    const double step = sweep / boxes;
    // The bulge of a chord is r(1 - cos(step / 2)): about 0.46 for a radius of 3000 and a step of
    // 2 degrees. The extra 1 keeps a box from being flat where the chord runs along an axis.
    const double widen = run.radius * (1 - std::cos(step / 2)) + 1.0 + g_Environment.dTolerance;
    sds_point prev;
    ToUcs(OnCircle(run, from), prev);
    for (int i = 1; i <= boxes; ++i) {
        sds_point next;
        ToUcs(OnCircle(run, from + step * i), next);
        const sds_point low = {std::min(prev[0], next[0]) - widen, std::min(prev[1], next[1]) - widen, 0};
        const sds_point high = {std::max(prev[0], next[0]) + widen, std::max(prev[1], next[1]) + widen, 0};
        sds_name ss = {0, 0};
        if (icedSSGet("C", low, high, GetLineFilter(kOutlineFilter), ss) == RTNORM) {
            sds_name entity = {0, 0};
            for (long k = 0; icedSSName(ss, k, entity) == RTNORM; ++k) {
                OdDbObjectId id;
                oddbGetObjectId(id, entity);
                if (!id.isNull() && seen.insert(id).second) ids.push_back(id);
            }
            icedSSFree(ss);
        }
        placement::CopyPoint(next, prev);
    }
    return ids;
}

}  // namespace

// The shorter way round: 350 to 10 degrees gives 20, while 10 to 350 wraps to 340 and becomes -20.
// The direction is right as long as the cursor turns less than half a turn between two samples.
double AngleStep(double from, double to) {
    double d = Wrap(to - from);
    if (d > M_PI) d -= kTurn;
    return d;
}

bool ArcThroughPoints(const SPoint3& a, const SPoint3& b, const SPoint3& c, SArcRun& run) {
    const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    const double cross = bx * cy - by * cx;
    const double scale = std::max(bx * bx + by * by, cx * cx + cy * cy);
    // Compared with the squared size of the triangle, so the test for a straight line does not
    // depend on the drawing's units.
    if (!(scale > 0) || std::fabs(cross) <= 1e-12 * scale) return false;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    // Centre relative to a. For a (0,0), b (1,1), c (2,0): cross is -2, u is (1,0) and the radius
    // 1; the start angle is 180 degrees, ccw is 180, and as cross is negative the sweep is -180,
    // clockwise over the top through b.
    const double ux = (cy * b2 - by * c2) / (2 * cross), uy = (bx * c2 - cx * b2) / (2 * cross);
    run.centre = SPoint3(a.x + ux, a.y + uy, 0);
    run.radius = std::sqrt(ux * ux + uy * uy);
    run.startAngle = geom::Angle(run.centre, a);
    // Through b to c: counter-clockwise when a, b, c turn left.
    const double ccw = Wrap(geom::Angle(run.centre, c) - run.startAngle);
    run.sweep = cross > 0 ? ccw : -(ccw > 0 ? kTurn - ccw : 0.0);
    return true;
}

int ArcDragSampler(sds_point cursor, sds_matrix) {
    const placement::CUndoOff undoOff;
    sds_point w;
    Trans(cursor, kUcs, kWorld, w);
    const SPoint3 c(w[0], w[1], 0);
    SArcDragState& s = g_ArcDrag;
    icedRedraw(nullptr, 1);
    switch (s.stage) {
        case kArcDragAboutCentre: {
            const double at = geom::Angle(s.run.centre, c);
            // The sweep is summed from small turns because the end direction alone cannot tell 10
            // degrees from 370. At 350 a further 20 is held at 360; lastAngle still follows the
            // cursor, so turning back shortens the sweep at once.
            s.run.sweep = std::clamp(s.run.sweep + AngleStep(s.lastAngle, at), -kTurn, kTurn);
            s.lastAngle = at;
            s.end = OnCircle(s.run, at);
            DrawArcBand(s.run);
            break;
        }
        case kArcDragSecondPoint:
            s.end = c;
            DrawBand(s.start, c);
            break;
        default: {
            s.end = c;
            SArcRun run;
            if (ArcThroughPoints(s.start, s.second, c, run))
                DrawArcBand(run);
            else
                DrawBand(s.start, c);
            break;
        }
    }
    return RTNORM;
}

std::vector<double> ArcStretchMiddles(const std::vector<double>& crossings, double pickedFrom, double pickedTo,
                                      double minLength, double circumference) {
    std::vector<double> at = crossings;
    // For a circumference of 6000 and crossings at 500, 2500 and 4500 this puts -1500 in front;
    // the stretch -1500 to 500 has its middle at -500, the same point as 5500. One crossing yields
    // a single stretch of a whole turn.
    if (circumference > 0 && !at.empty()) at.insert(at.begin(), at.back() - circumference);
    std::vector<double> middles;
    const double slack = 0.01;
    for (std::size_t k = 0; k + 1 < at.size(); ++k) {
        const double a = at[k], b = at[k + 1];
        // Closer than the largest seam: the two sides of a seam, not a slab.
        if (b - a < minLength) continue;
        if (a > pickedTo + slack || b < pickedFrom - slack) continue;
        middles.push_back((a + b) / 2);
    }
    return middles;
}

void CDlgNumberLayout::PlaceAlongArc() {
    sds_point picked;
    if (icedGetPoint(nullptr, GBK("\n请选择弧线多布的起点<退出>"), picked) != RTNORM) return;
    sds_point a;
    Trans(picked, kUcs, kWorld, a);
    const SPoint3 start(a[0], a[1], 0);

    SArcDragState& s = g_ArcDrag;
    // A full reset matters: the sampler adds to run.sweep, so a sweep left from an earlier run
    // would be carried into this one.
    s = SArcDragState();
    s.start = start;
    s.end = start;
    bool aboutCentre = false;
    {
        const CSlabRegion region(a, 0.0);
        if (region.Loop().empty()) {
            icutPrintf(GBK("\n没有失败出正确的板区域"));
            return;
        }
        SPoint3 centre;
        // A start point on the centre would give a radius of 0, by which the lengthening below
        // divides, so it goes to three picked points instead.
        if (ArcEdgeCentre(region, centre) && geom::Distance(centre, start) > 1e-5) {
            aboutCentre = true;
            s.run.centre = centre.Flat();
            s.run.radius = geom::Distance(centre, start);
            s.run.startAngle = geom::Angle(centre, start);
            s.lastAngle = s.run.startAngle;
        }
    }

    SArcRun run;
    if (aboutCentre) {
        if (!Drag(kArcDragAboutCentre, GBK("\n请选择弧线多布的终点<退出>"))) return;
        run = s.run;
    } else {
        if (!Drag(kArcDragSecondPoint, GBK("\n请选择弧线上的第二点<退出>"))) return;
        // Saved now, because the next drag overwrites end.
        s.second = s.end;
        if (!Drag(kArcDragThirdPoint, GBK("\n请选择弧线多布的终点<退出>"))) return;
        if (!ArcThroughPoints(s.start, s.second, s.end, run)) {
            icutPrintf(GBK("\n三点位于一条直线上,无法确定圆弧"));
            return;
        }
    }

    // Lengthened by half the largest slab at both ends, never past a turn;
    // a run that reaches round the whole circle closes on itself.
    const double direction = run.sweep < 0 ? -1.0 : 1.0;
    const double sweep = std::fabs(run.sweep);
    // Arc length over radius is the angle: half a slab of 600 at radius 3000 adds 0.2 at each end.
    // A sweep of 6 then reaches 6.4, more than a turn, and closes the run.
    const double extra = g_Environment.nHalfMaxWidth / run.radius;
    const bool closed = sweep + 2 * extra >= kTurn;
    const double origin = closed ? run.startAngle : run.startAngle - direction * extra;
    const double total = closed ? kTurn : sweep + 2 * extra;
    const double pickedFrom = closed ? 0.0 : extra * run.radius;
    const double pickedTo = pickedFrom + sweep * run.radius;
    const double length = total * run.radius;

    OdDbEntityPtr probe;
    if (closed) {
        OdDbCirclePtr circle = OdDbCircle::createObject();
        circle->setCenter(OdGePoint3d(run.centre.x, run.centre.y, 0));
        circle->setRadius(run.radius);
        probe = circle;
    } else {
        // Arc entities run counter-clockwise from start to end angle, so a clockwise run is
        // entered from its far end.
        const double low = direction > 0 ? origin : origin - total;
        OdDbArcPtr arc = OdDbArc::createObject();
        arc->setCenter(OdGePoint3d(run.centre.x, run.centre.y, 0));
        arc->setRadius(run.radius);
        arc->setStartAngle(Wrap(low));
        arc->setEndAngle(Wrap(low + total));
        probe = arc;
    }

    CArray<DoubleIntPair, DoubleIntPair> crossings;
    const std::vector<OdDbObjectId> outlines = OutlinesNearArc(run, origin, direction * total);
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        OdDbEntityPtr e;
        try {
            e = OdDbEntity::cast(outlines[i].openObject(OdDb::kForRead));
        } catch (const OdError&) {
            continue;
        }
        if (e.isNull()) continue;
        OdGePoint3dArray points;
        e->intersectWith(probe.get(), OdDb::kOnBothOperands, points);
        for (unsigned k = 0; k < points.size(); ++k) {
            const SPoint3 x(points[k].x, points[k].y, 0);
            // Multiplying by direction makes the distance grow along the travel: clockwise from 10
            // degrees, a crossing at 340 lies 30 on. One just before the start wraps to nearly a
            // turn; if it is farther past the end than short of the start, it becomes slightly
            // negative instead.
            double along = Wrap(direction * (geom::Angle(run.centre, x) - origin)) * run.radius;
            // A crossing at the lengthened start may come out a turn late.
            if (!closed && along > length && along - length > kTurn * run.radius - along)
                along -= kTurn * run.radius;
            DoubleIntPair pair;
            pair.distance = along;
            pair.index = static_cast<int>(i);
            crossings.Add(pair);
        }
    }
    SortCrossings(crossings);
    std::vector<double> distances;
    for (INT_PTR k = 0; k < crossings.GetSize(); ++k) distances.push_back(crossings[k].distance);

    const std::vector<double> middles = ArcStretchMiddles(distances, pickedFrom, pickedTo, g_Environment.nMaxGap,
                                                          closed ? kTurn * run.radius : 0.0);
    for (double middle : middles) {
        const double angle = origin + direction * middle / run.radius;
        const SPoint3 m = OnCircle(run, angle);
        const sds_point at = {m.x, m.y, 0};
        // Square to the radius, in the direction of travel: at angle 0 it is 90 degrees
        // counter-clockwise and 270 clockwise. CreateLabel drops it for m_dAngle unless
        // m_bFollowAngle is set.
        const double tangent = Wrap(angle + direction * M_PI / 2);
        AcSlabtag* label = CreateLabel(at, tangent * 180 / kPi, 1);
        placement::AppendLabel(label);
    }
    // CreateLabel has advanced m_nNumber past the last label, so it already is the next number.
    WriteNextNumber(m_nNumber);
}
