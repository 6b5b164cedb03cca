#pragma once
// A straight line without end on one side (RAY) or either (XLINE): a base
// point and a unit direction, point(t) = base + t direction. It has no
// extents: what measures a drawing leaves it out, and the host tests it on
// its own rather than by a box.
#include "oddb/OdDbCurve.h"

namespace dxf {
struct Record;
class ReadCtx;
class WriteCtx;
}  // namespace dxf

class OdDbUnboundedLine;
typedef OdSmartPtr<OdDbUnboundedLine> OdDbUnboundedLinePtr;

class OdDbUnboundedLine : public OdDbCurve {
    ODRX_DECLARE_MEMBERS(OdDbUnboundedLine);

public:
    OdGePoint3d basePoint() const;
    void setBasePoint(const OdGePoint3d& p);
    OdGeVector3d unitDir() const;
    // Any length; eInvalidInput for a zero or non-finite direction.
    OdResult setUnitDir(const OdGeVector3d& dir);
    // The base point moved one unit along the direction.
    OdGePoint3d secondPoint() const;
    // Whether the line starts at its base point (a ray) or runs on both ways.
    virtual bool hasStart() const = 0;

    bool isClosed() const { return false; }
    // A ray's start is its base point, parameter 0; an xline has no start;
    // neither has an end (eNotApplicable).
    OdResult getStartParam(double& param) const;
    OdResult getEndParam(double& param) const;
    OdResult getStartPoint(OdGePoint3d& p) const;
    OdResult getEndPoint(OdGePoint3d& p) const;
    OdResult getPointAtParam(double param, OdGePoint3d& p) const;
    OdResult getParamAtPoint(const OdGePoint3d& p, double& param) const;
    // From the start: a ray's parameter; an xline has none to count from.
    OdResult getDistAtParam(double param, double& dist) const;
    OdResult getClosestPointTo(const OdGePoint3d& givenPoint, OdGePoint3d& pointOnCurve, bool extend = false) const;

    // eInvalidExtents: no box holds it.
    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    // Any transform that keeps the direction a direction (not one that
    // flattens it to nothing).
    OdResult transformBy(const OdGeMatrix3d& xform);
    // The grip is the base point.
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    OdResult moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset);
    // Nearest and perpendicular on the line; a ray's end is its base point.
    OdResult getOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                            const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                            OdGePoint3dArray& snapPoints, OdDbIntArray& geomIds) const;
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;

    // DXF, as the table of entity types reads and writes it: the kind's
    // subclass marker (AcDbRay, AcDbXline), base point 10 and direction 11 in
    // the world. readDxf throws on a record without a direction, which
    // declined answers null for (so that it is kept as read), else made.
    static void readDxf(OdDbEntity* e, const dxf::Record& r, dxf::ReadCtx& c);
    static void writeDxf(const OdDbEntity* e, dxf::WriteCtx& c);
    static OdDbEntityPtr declined(OdDbUnboundedLinePtr made, const dxf::Record& r);

private:
    // The parameter of the point of the line nearest to p (a ray's from 0 on).
    double paramNear(const OdGePoint3d& p, bool extend) const;

    OdGePoint3d m_base;
    OdGeVector3d m_dir = OdGeVector3d::kXAxis;
};
