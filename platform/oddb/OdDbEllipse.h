#pragma once
// Ellipse or elliptical arc: a centre, the major axis (half of it, as a
// vector), the ratio of minor to major, and the parameters t of its ends:
// point(t) = centre + major cos t + minor sin t, minor = ratio (normal x major).
#include "oddb/OdDbCurve.h"

class OdDbEllipse : public OdDbCurve {
    ODRX_DECLARE_MEMBERS(OdDbEllipse);

public:
    OdDbEllipse() = default;

    OdGePoint3d center() const;
    void setCenter(const OdGePoint3d& c);
    OdGeVector3d normal() const;
    OdGeVector3d majorAxis() const;
    OdGeVector3d minorAxis() const;
    double radiusRatio() const;
    // Parameters of the ends; start 0 and end 2 pi is the whole ellipse.
    double startParam() const;
    double endParam() const;
    // eInvalidInput for a zero axis, a ratio outside (0, 1] or a normal not
    // perpendicular to the major axis.
    OdResult set(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& majorAxis,
                 double radiusRatio, double startParam = 0.0, double endParam = Oda2PI);
    bool isClosed() const;

    OdResult getStartParam(double& param) const;
    OdResult getEndParam(double& param) const;
    OdResult getStartPoint(OdGePoint3d& p) const;
    OdResult getEndPoint(OdGePoint3d& p) const;
    OdResult getPointAtParam(double param, OdGePoint3d& p) const;
    OdResult getParamAtPoint(const OdGePoint3d& p, double& param) const;
    OdResult getDistAtParam(double param, double& dist) const;
    OdResult getArea(double& area) const;

    // Exact: the ends and the extremes between them.
    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    OdResult transformBy(const OdGeMatrix3d& xform);
    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    // Chords that stray from the curve by at most a ten-thousandth of the major radius.
    void getPieces(OdArray<Piece>& pieces) const;

private:
    OdGePoint3d pointAt(double t) const;
    double sweep() const;  // (0, 2 pi]
    OdGePoint3dArray samples() const;

    OdGePoint3d m_center;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    OdGeVector3d m_major = OdGeVector3d::kXAxis;
    double m_ratio = 1.0, m_start = 0.0, m_end = Oda2PI;
};
typedef OdSmartPtr<OdDbEllipse> OdDbEllipsePtr;
