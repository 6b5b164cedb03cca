/*
 * Declares a circular arc held as a centre, a radius, two angles and a normal. The curve queries
 * share one parameter, an angle in radians that grows counter-clockwise from the start angle, so a
 * value from getParamAtPoint can be passed to getPointAtParam or getDistAtParam.
 */
#pragma once
#include "oddb/OdDbCurve.h"

// Circular arc, counter-clockwise from startAngle to endAngle about its normal.
class OdDbArc : public OdDbCurve {
    ODRX_DECLARE_MEMBERS(OdDbArc);

public:
    OdDbArc() = default;
    // Stores the values as given, without going through setRadius; the normal stays the Z axis and
    // the thickness 0.
    OdDbArc(const OdGePoint3d& center, double radius, double startAngle, double endAngle)
        : m_center(center), m_radius(radius), m_startAngle(startAngle), m_endAngle(endAngle) {}

    OdGePoint3d center() const;
    void setCenter(const OdGePoint3d& c);
    double radius() const;
    // The one setter here that returns a result, so callers should check whether the radius was
    // taken.
    OdResult setRadius(double r);
    double startAngle() const;
    void setStartAngle(double a);
    double endAngle() const;
    void setEndAngle(double a);
    // Counter-clockwise sweep, in (0, 2 pi].
    double totalAngle() const;
    OdGeVector3d normal() const;
    void setNormal(const OdGeVector3d& n);
    double thickness() const;
    void setThickness(double t);

    // Parameter: angle from the X axis; end parameter is start + sweep.
    OdResult getStartParam(double& param) const;
    // Can exceed a full turn: an arc from 3 pi/2 to pi/2 sweeps pi and ends at 5 pi/2, not at
    // endAngle().
    OdResult getEndParam(double& param) const;
    OdResult getStartPoint(OdGePoint3d& p) const;
    OdResult getEndPoint(OdGePoint3d& p) const;
    OdResult getPointAtParam(double param, OdGePoint3d& p) const;
    OdResult getParamAtPoint(const OdGePoint3d& p, double& param) const;
    OdResult getDistAtParam(double param, double& dist) const;
    OdResult getArea(double& area) const;

    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    // Mirrors swap the ends so the arc stays counter-clockwise.
    OdResult transformBy(const OdGeMatrix3d& xform);
    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pick,
                            const OdGePoint3d& last, const OdGeMatrix3d& view, OdGePoint3dArray& points,
                            OdDbIntArray& geomIds) const;
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    OdResult moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset);
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    void getPieces(OdArray<Piece>& pieces) const;

private:
    OdGePoint3d m_center;
    // Angles are in radians. The end may be smaller than the start, which means the arc passes
    // through angle 0.
    double m_radius = 0.0, m_startAngle = 0.0, m_endAngle = 0.0;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    double m_thickness = 0.0;
};
typedef OdSmartPtr<OdDbArc> OdDbArcPtr;
