#pragma once
// 3D polyline (POLYLINE with 3D vertices): straight segments through its
// vertices in the world. A spline-fitted one also holds its frame's control
// points, which are not drawn.
#include "oddb/OdDbCurve.h"
#include "oddb/OdDbKeptTags.h"

class OdDb3dPolyline : public OdDbCurve {
    ODRX_DECLARE_MEMBERS(OdDb3dPolyline);

public:
    enum { kSplineFit = 8, kControlPoint = 16, k3dVertex = 32 };  // vertex flags

    struct Vertex {
        OdGePoint3d position;
        int flags = k3dVertex;
        OdUInt64 fileHandle = 0;  // the handle the vertex was read with; 0 for a new one
        OdDbSubRecord own;        // the record's own layer, colour ... and other tags as read
    };

    bool isClosed() const;
    void setClosed(bool closed);
    // The curve type of a spline-fitted polyline (5 quadratic, 6 cubic; 0 none).
    int splineType() const;
    void setSplineType(int t);
    unsigned int numVerts() const;
    const Vertex& vertexAt(unsigned int index) const;
    void appendVertex(const Vertex& v);
    OdUInt64 seqendFileHandle() const { return m_seqendHandle; }
    void setSeqendFileHandle(OdUInt64 h) { m_seqendHandle = h; }
    // The SEQEND's own tags, and the head's tags of no modelled field, as read.
    const OdDbSubRecord& seqendTags() const { return m_seqend; }
    void setSeqendTags(OdDbSubRecord t) { m_seqend = std::move(t); }
    const OdDbKeptTags& headTags() const { return m_headTags; }
    void setHeadTags(OdDbKeptTags t) { m_headTags = std::move(t); }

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
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    void getPieces(OdArray<Piece>& pieces) const;

private:
    OdGePoint3dArray drawn() const;

    OdArray<Vertex> m_verts;
    bool m_closed = false;
    int m_splineType = 0;
    OdUInt64 m_seqendHandle = 0;
    OdDbSubRecord m_seqend;
    OdDbKeptTags m_headTags;
};
typedef OdSmartPtr<OdDb3dPolyline> OdDb3dPolylinePtr;
