#pragma once
// Filled plane of three or four corners (SOLID). The corners go round in the
// order 0, 1, 3, 2; a triangle repeats its third corner as the fourth.
#include "oddb/OdDbEntity.h"

namespace dxf {
struct Record;
class ReadCtx;
class WriteCtx;
}  // namespace dxf

class OdDbSolid : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(OdDbSolid);

public:
    OdDbSolid() = default;

    // Corner index 0..3, in the world.
    OdResult getPointAt(OdUInt16 index, OdGePoint3d& p) const;
    OdResult setPointAt(OdUInt16 index, const OdGePoint3d& p);
    double thickness() const;
    void setThickness(double t);
    OdGeVector3d normal() const;
    void setNormal(const OdGeVector3d& n);
    // The outline in drawing order (three or four corners).
    OdGePoint3dArray outline() const;

    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    OdResult transformBy(const OdGeMatrix3d& xform);
    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    OdResult moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset);
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    void getPieces(OdArray<Piece>& pieces) const;

    // The group codes of SOLID, which TRACE shares.
    static void readDxf(OdDbEntity* e, const dxf::Record& r, dxf::ReadCtx& c);
    static void writeDxf(const OdDbEntity* e, dxf::WriteCtx& c);

private:
    OdGePoint3d m_corners[4];
    double m_thickness = 0.0;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};
typedef OdSmartPtr<OdDbSolid> OdDbSolidPtr;
