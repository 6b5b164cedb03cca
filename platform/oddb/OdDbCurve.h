#pragma once
// Curves: parameters, end points, closest points. Each kind of curve
// answers its own parameters; the base only builds on them.
#include "oddb/OdDbEntity.h"

class OdDbCurve : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(OdDbCurve);

public:
    virtual bool isClosed() const;
    virtual bool isPeriodic() const { return false; }
    virtual OdResult getStartParam(double& param) const = 0;
    virtual OdResult getEndParam(double& param) const = 0;
    virtual OdResult getStartPoint(OdGePoint3d& p) const = 0;
    virtual OdResult getEndPoint(OdGePoint3d& p) const = 0;
    virtual OdResult getPointAtParam(double param, OdGePoint3d& p) const = 0;
    // eInvalidInput when the point is not on the curve.
    virtual OdResult getParamAtPoint(const OdGePoint3d& p, double& param) const = 0;
    virtual OdResult getDistAtParam(double param, double& dist) const = 0;
    virtual OdResult getDistAtPoint(const OdGePoint3d& p, double& dist) const;
    // The point of the curve nearest to givenPoint; with extend, of the curve
    // extended (lines infinite, arcs full circles).
    virtual OdResult getClosestPointTo(const OdGePoint3d& givenPoint, OdGePoint3d& pointOnCurve,
                                       bool extend = false) const;
    virtual OdResult getArea(double& area) const;
};
typedef OdSmartPtr<OdDbCurve> OdDbCurvePtr;
