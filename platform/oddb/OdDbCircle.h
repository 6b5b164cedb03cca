/*
 * Declares a circle entity held as centre, radius, normal and thickness, from which it answers the
 * questions of the curve base class. Points are found by an angle in the plane that the normal
 * sets, so a full turn leads back to the start point.
 */
#pragma once
#include "oddb/OdDbCurve.h"

class OdDbCircle : public OdDbCurve {
    ODRX_DECLARE_MEMBERS(OdDbCircle);

public:
    OdDbCircle() = default;
    // The radius is taken as given; the test for a positive value is in setRadius.
    OdDbCircle(const OdGePoint3d& center, double radius) : m_center(center), m_radius(radius) {}

    OdGePoint3d center() const;
    void setCenter(const OdGePoint3d& c);
    double radius() const;
    // eInvalidInput for a radius that is not positive.
    OdResult setRadius(double r);
    OdGeVector3d normal() const;
    void setNormal(const OdGeVector3d& n);
    double thickness() const;
    void setThickness(double t);

    // Fixed, so the base class's comparison of the end points is not needed.
    bool isClosed() const { return true; }
    bool isPeriodic() const { return true; }
    // Parameter: angle from the X axis, 0 to 2 pi.
    OdResult getStartParam(double& param) const;
    OdResult getEndParam(double& param) const;
    OdResult getStartPoint(OdGePoint3d& p) const;
    OdResult getEndPoint(OdGePoint3d& p) const;
    OdResult getPointAtParam(double param, OdGePoint3d& p) const;
    OdResult getParamAtPoint(const OdGePoint3d& p, double& param) const;
    OdResult getDistAtParam(double param, double& dist) const;
    OdResult getArea(double& area) const;

    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    OdResult transformBy(const OdGeMatrix3d& xform);
    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pick,
                            const OdGePoint3d& last, const OdGeMatrix3d& view, OdGePoint3dArray& points,
                            OdDbIntArray& geomIds) const;
    // The centre has index 0 and the quadrant points 1 to 4; moveGripPointsAt counts on this
    // order.
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    OdResult moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset);
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    void getPieces(OdArray<Piece>& pieces) const;

private:
    OdGePoint3d m_center;
    double m_radius = 0.0;
    // Must have a direction, because the plane of the circle comes from it.
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    double m_thickness = 0.0;
};
typedef OdSmartPtr<OdDbCircle> OdDbCirclePtr;
