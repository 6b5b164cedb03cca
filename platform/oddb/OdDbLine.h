/*
 * Declares a straight segment as a curve entity: two end points, a normal and a thickness are its
 * whole state. The curve queries, snapping, grips, drawing and filing declared here have no other
 * fields to work from, so nothing derived has to be kept in step when an end point changes.
 */
#pragma once
#include "oddb/OdDbCurve.h"

class OdDbLine : public OdDbCurve {
    ODRX_DECLARE_MEMBERS(OdDbLine);

public:
    OdDbLine() = default;
    /* Sets the end points only; the normal stays the Z axis and the thickness 0, from the
       initialisers below. */
    OdDbLine(const OdGePoint3d& start, const OdGePoint3d& end) : m_start(start), m_end(end) {}

    OdGePoint3d startPoint() const;
    void setStartPoint(const OdGePoint3d& p);
    OdGePoint3d endPoint() const;
    void setEndPoint(const OdGePoint3d& p);
    double thickness() const;
    void setThickness(double t);
    OdGeVector3d normal() const;
    void setNormal(const OdGeVector3d& n);

    OdResult getStartParam(double& param) const;
    OdResult getEndParam(double& param) const;
    OdResult getStartPoint(OdGePoint3d& p) const;
    OdResult getEndPoint(OdGePoint3d& p) const;
    OdResult getPointAtParam(double param, OdGePoint3d& p) const;
    OdResult getParamAtPoint(const OdGePoint3d& p, double& param) const;
    OdResult getDistAtParam(double param, double& dist) const;

    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    OdResult transformBy(const OdGeMatrix3d& xform);
    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pick,
                            const OdGePoint3d& last, const OdGeMatrix3d& view, OdGePoint3dArray& points,
                            OdDbIntArray& geomIds) const;
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    /* The indices count the grips in the order getGripPoints() lists them, so the two must change
       together. */
    OdResult moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset);
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    void getPieces(OdArray<Piece>& pieces) const;

private:
    OdGePoint3d m_start, m_end;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    double m_thickness = 0.0;
};
typedef OdSmartPtr<OdDbLine> OdDbLinePtr;
