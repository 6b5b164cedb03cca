#pragma once
// A plane of three or four corners in space (3DFACE), drawn as its visible
// edges; edge i runs from corner i to corner i + 1.
#include "oddb/OdDbEntity.h"

class OdDbFace : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(OdDbFace);

public:
    OdDbFace() = default;

    OdResult getVertexAt(OdUInt16 index, OdGePoint3d& p) const;
    OdResult setVertexAt(OdUInt16 index, const OdGePoint3d& p);
    bool isEdgeVisibleAt(OdUInt16 index) const;
    void makeEdgeVisibleAt(OdUInt16 index);
    void makeEdgeInvisibleAt(OdUInt16 index);
    // Bit i set: edge i is invisible (the file's flags).
    int invisibleEdges() const;

    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    OdResult transformBy(const OdGeMatrix3d& xform);
    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    OdResult moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset);
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    // The visible edges.
    void getPieces(OdArray<Piece>& pieces) const;

private:
    unsigned edgeCount() const;  // 3 for a triangle
    OdGePoint3d m_corners[4];
    int m_invisible = 0;
};
typedef OdSmartPtr<OdDbFace> OdDbFacePtr;
