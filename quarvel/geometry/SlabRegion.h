#pragma once
// The slab region finder: built from a pick point and the label angle, it
// collects the outline pieces around the point, traces the closed loop that
// holds it and measures the slab (width, height, area, ground edges).
// Everything runs in the constructor; after a failure every measurement is 0.
#include <vector>

#include "host/sds.h"
#include "oddb/ge/OdGePoint3d.h"
#include "quarvel/geometry/LoopTracer.h"

class CSlabRegion {
public:
    // angle in radians (degrees x 3.1415926535 / 180).
    CSlabRegion(const geom::SPoint3& pick, double angle);
    CSlabRegion(const sds_point pick, double angle);
    CSlabRegion(const OdGePoint3d& pick, double angle);
    // The same detection and measurement from candidate pieces already
    // gathered (those of the drawing that may bound the slab around pick)
    // instead of a collection window.
    CSlabRegion(const geom::SPoint3& pick, double angle, std::vector<geom::SBoundLines> pieces);
    ~CSlabRegion();
    CSlabRegion(const CSlabRegion&) = delete;
    CSlabRegion& operator=(const CSlabRegion&) = delete;

    // Paper units (drawing units / GetEffectiveScale()), four decimals.
    double GetSlabWidth() const;
    double GetSlabHeight() const;
    // Width x height: the bounding rectangle in the label's frame.
    double GetSlabArea() const;
    double GetGrindUp() const { return m_grindUp; }
    double GetGrindDown() const { return m_grindDown; }
    double GetGrindLeft() const { return m_grindLeft; }
    double GetGrindRight() const { return m_grindRight; }

    // Shape queries on the loop (see geom::FindParallelEdgeDirections and
    // geom::FindConcentricArcs): RTNORM, RTNONE, RTERROR for an empty loop.
    int FindParallelEdgeDirections(std::vector<double>& directions) const;
    int FindConcentricArcs(geom::SPoint3& centre, int* aligned, geom::SPoint3* labelPoint) const;
    // 1 right, 2 up, 3 left, 4 down, relative to the label angle.
    int SideOf(double a) const;

    bool Found() const { return m_found; }
    geom::CLoopTracer::EOutcome Outcome() const { return m_outcome; }
    const geom::SPoint3& PickPoint() const { return m_pick; }
    double Angle() const { return m_angle; }
    double RawWidth() const { return m_width; }
    double RawHeight() const { return m_height; }
    const std::vector<geom::SBoundLines>& Pieces() const { return m_pieces; }
    const std::vector<geom::SBoundLines>& Loop() const { return m_loop; }

private:
    int FindRegion();
    int TraceAndMeasure();
    void Measure();
    void ScanGrinding(const geom::SExtents2d& world);

    geom::SPoint3 m_pick;
    double m_angle;
    double m_width = 0;
    double m_height = 0;
    double m_grindUp = 0, m_grindDown = 0, m_grindLeft = 0, m_grindRight = 0;
    std::vector<geom::SBoundLines> m_pieces;
    std::vector<geom::SBoundLines> m_loop;
    bool m_found = false;
    geom::CLoopTracer::EOutcome m_outcome = geom::CLoopTracer::kNoPieceHit;
};
