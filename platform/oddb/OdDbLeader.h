#pragma once
// Leader (LEADER): a path of vertices from the arrow's tip, straight or as
// a spline through them, with an arrowhead at the first vertex sized by its
// dimension style.
#include <vector>

#include "oddb/OdDbCurve.h"

class OdDbLeader : public OdDbCurve {
    ODRX_DECLARE_MEMBERS(OdDbLeader);

public:
    OdDbLeader() = default;

    int numVertices() const;
    OdGePoint3d vertexAt(int i) const;
    void appendVertex(const OdGePoint3d& p);
    bool hasArrowHead() const;
    void enableArrowHead();
    void disableArrowHead();
    bool isSplined() const;
    void setSplined(bool on);
    OdGeVector3d normal() const;
    void setNormal(const OdGeVector3d& n);
    // The dimension style by name, as the file names it.
    OdString dimensionStyle() const;
    void setDimensionStyle(const OdString& name);
    // Length of the arrowhead: the style's arrow size times its scale.
    double arrowSize() const;
    // The arrowhead's three corners (none without one).
    OdGePoint3dArray arrowHead() const;
    // Groups of the file this leader does not use (the annotation and its
    // offsets, sizes, flags), kept as read: code and value text.
    struct Kept {
        int code;
        OdString value;
    };
    const std::vector<Kept>& keptGroups() const;
    void keepGroup(int code, const OdString& value);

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
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    OdResult moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset);
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    void getPieces(OdArray<Piece>& pieces) const;

private:
    OdGePoint3dArray m_vertices;
    bool m_arrow = true, m_spline = false;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    OdString m_dimStyle = L"Standard";
    std::vector<Kept> m_kept;
};
typedef OdSmartPtr<OdDbLeader> OdDbLeaderPtr;
