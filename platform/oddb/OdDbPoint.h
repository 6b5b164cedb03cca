/*
 * Declares a drawing entity whose own state is a position, a normal and a thickness, with access
 * to them, geometry queries and edits, drawing, grips and filing. Since filing is sequential,
 * dwgInFields() has to read the fields in the order dwgOutFields() writes them.
 */
#pragma once
#include "oddb/OdDbEntity.h"

class OdDbPoint : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(OdDbPoint);

public:
    OdDbPoint() = default;
    explicit OdDbPoint(const OdGePoint3d& p) : m_position(p) {}

    OdGePoint3d position() const;
    void setPosition(const OdGePoint3d& p);
    double thickness() const;
    void setThickness(double t);
    OdGeVector3d normal() const;
    void setNormal(const OdGeVector3d& n);

    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    OdResult transformBy(const OdGeMatrix3d& xform);
    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pick,
                            const OdGePoint3d& last, const OdGeMatrix3d& view, OdGePoint3dArray& points,
                            OdDbIntArray& geomIds) const;
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    OdResult moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset);
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;

private:
    OdGePoint3d m_position;
    /* Neither constructor sets the normal or the thickness, so a new point starts with the Z axis
       and zero. */
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    double m_thickness = 0.0;
};
typedef OdSmartPtr<OdDbPoint> OdDbPointPtr;
