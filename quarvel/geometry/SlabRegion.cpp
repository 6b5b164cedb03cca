#include "quarvel/geometry/SlabRegion.h"

#include <cmath>
#include <utility>

#include "host/AdsName.h"
#include "host/iced.h"
#include "oddb/OdDbArc.h"
#include "oddb/OdDbCurve.h"
#include "quarvel/geometry/Collect.h"
#include "quarvel/geometry/EntityData.h"
#include "quarvel/geometry/Measure.h"
#include "quarvel/settings/Environment.h"
#include "quarvel/settings/LineFilter.h"

using geom::SPoint3;

namespace {

geom::SGeomTolerance ModuleTolerance()
{
    geom::SGeomTolerance t;
    t.work = g_Environment.dWorkTolerance;
    t.fixed = g_Environment.dTolerance;
    return t;
}

// Is q within tol of a corner of the extents w?
bool AtCorner(const geom::SExtents2d& w, const SPoint3& q, double tol)
{
    for (int k = 0; k < 4; ++k)
        if (geom::Distance(q, SPoint3(k & 1 ? w.maxX : w.minX, k & 2 ? w.maxY : w.minY)) <= tol)
            return true;
    return false;
}

}  // namespace

CSlabRegion::CSlabRegion(const SPoint3& pick, double angle) : m_pick(pick), m_angle(angle)
{
    FindRegion();
}

CSlabRegion::CSlabRegion(const sds_point pick, double angle) : CSlabRegion(SPoint3(pick), angle) {}

CSlabRegion::CSlabRegion(const OdGePoint3d& pick, double angle) : CSlabRegion(SPoint3(pick.x, pick.y, pick.z), angle)
{
}

CSlabRegion::CSlabRegion(const SPoint3& pick, double angle, std::vector<geom::SBoundLines> pieces)
    : m_pick(pick), m_angle(angle), m_pieces(std::move(pieces))
{
    TraceAndMeasure();
}

CSlabRegion::~CSlabRegion()
{
    m_pieces.clear();
    m_loop.clear();
}

int CSlabRegion::FindRegion()
{
    if (!CollectBoundaryPieces(m_pick, GetLineFilter(kOutlineFilter), g_Environment.nMaxWidth, m_pieces)) {
        m_outcome = geom::CLoopTracer::kNoPieceHit;
        return 0;
    }
    return TraceAndMeasure();
}

int CSlabRegion::TraceAndMeasure()
{
    geom::CLoopTracer tracer(m_pieces, ModuleTolerance(), g_Environment.nMaxWidth);
    const int found = tracer.FindRegion(m_pick);
    m_outcome = tracer.Outcome();
    m_loop = tracer.Loop();
    if (!found)
        return 0;
    m_found = true;
    Measure();
    return 1;
}

void CSlabRegion::Measure()
{
    const double labelAngle = m_angle;
    m_angle = geom::SnapMeasureAngle(m_loop, m_angle, m_pick, g_Environment.dTolerance, g_Environment.nMaxGap);
    const geom::SExtents2d e = geom::LoopExtents(m_loop, m_angle);
    m_width = e.Width();
    m_height = e.Height();
    m_angle = labelAngle;
    ScanGrinding(geom::LoopExtents(m_loop, 0));
}

void CSlabRegion::ScanGrinding(const geom::SExtents2d& w)
{
    // The host reads the window in user coordinates.
    sds_point c1 = {0, 0, 0}, c2 = {0, 0, 0};
    WorldWindowToUser(w.minX, w.minY, w.maxX, w.maxY, 0, c1, c2);
    const SPoint3 centre((w.minX + w.maxX) / 2, (w.minY + w.maxY) / 2, 0);
    // Drawn corners are as exact as the tolerance; a slab's own edges keep
    // three quarters of their length whatever its size.
    const double cornerTol = std::fmin(g_Environment.dTolerance, std::fmin(w.Width(), w.Height()) / 8);
    sds_name ss = {0, 0};
    if (icedSSGet("C", c1, c2, GetLineFilter(kGrindFilter), ss) != RTNORM)
        return;
    sds_name e;
    for (long i = 0; icedSSName(ss, i, e) == RTNORM; ++i) {
        // A candidate that is not a curve (every block reference passes the
        // filter) or cannot be read is skipped; the scan goes on.
        if (e[0] == 0 && e[1] == 0)
            continue;
        OdDbObjectId id;
        if (oddbGetObjectId(id, e) != eOk || id.isNull())
            continue;
        OdDbObjectPtr object = id.openObject(OdDb::kForRead);
        const OdDbCurve* curve = OdDbCurve::cast(object.get());
        if (!curve)
            continue;
        OdGePoint3d q;
        if (curve->getClosestPointTo(OdGePoint3d(centre.x, centre.y, centre.z), q, false) != eOk)
            continue;
        // Every point of an arc about the centre is nearest it: the arc lies
        // on the side of its middle.
        if (const OdDbArc* arc = OdDbArc::cast(curve)) {
            const OdGePoint3d ac = arc->center();
            if (geom::Distance(centre, SPoint3(ac.x, ac.y)) <= g_Environment.dTolerance) {
                double a2 = arc->endAngle();
                while (a2 < arc->startAngle())
                    a2 += 2 * M_PI;
                const SPoint3 mid = geom::Polar(SPoint3(ac.x, ac.y), (arc->startAngle() + a2) / 2, arc->radius());
                q = OdGePoint3d(mid.x, mid.y, 0);
            }
        }
        // Every point of the extents but its corners is nearer the centre
        // than they are: a curve nearest at a corner meets the slab only
        // there, as the edge line of the next slab does.
        if (AtCorner(w, SPoint3(q.x, q.y, 0), cornerTol))
            continue;
        switch (SideOf(geom::Angle(centre, SPoint3(q.x, q.y, q.z)))) {
        case geom::kSideUp:
            if (m_grindUp <= 0) m_grindUp = GetSlabWidth();
            break;
        case geom::kSideDown:
            if (m_grindDown <= 0) m_grindDown = GetSlabWidth();
            break;
        case geom::kSideLeft:
            if (m_grindLeft <= 0) m_grindLeft = GetSlabHeight();
            break;
        default:
            if (m_grindRight <= 0) m_grindRight = GetSlabHeight();
            break;
        }
    }
    icedSSFree(ss);
}

double CSlabRegion::GetSlabWidth() const { return geom::Round4(m_width) / GetEffectiveScale(); }

double CSlabRegion::GetSlabHeight() const { return geom::Round4(m_height) / GetEffectiveScale(); }

double CSlabRegion::GetSlabArea() const { return GetSlabWidth() * GetSlabHeight(); }

int CSlabRegion::FindParallelEdgeDirections(std::vector<double>& directions) const
{
    return geom::FindParallelEdgeDirections(m_loop, directions);
}

int CSlabRegion::FindConcentricArcs(SPoint3& centre, int* aligned, SPoint3* labelPoint) const
{
    return geom::FindConcentricArcs(m_loop, g_Environment.dTolerance, g_Environment.nMaxGap, centre, aligned,
                                    labelPoint);
}

int CSlabRegion::SideOf(double a) const { return geom::SideOf(a, m_angle); }
