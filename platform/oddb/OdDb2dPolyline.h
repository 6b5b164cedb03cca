#pragma once
// Old-style 2D polyline (POLYLINE with VERTEX records): vertices in the
// plane of its normal at an elevation, with bulges and widths. A curve- or
// spline-fitted polyline also holds its frame's control points; the figure
// is the polyline through the other vertices, the same figure a lightweight
// polyline with those vertices makes.
#include "oddb/OdDbCurve.h"
#include "oddb/OdDbKeptTags.h"
#include "oddb/OdDbPolyline.h"

namespace dxf {
struct Record;
}

class OdDb2dPolyline : public OdDbCurve {
    ODRX_DECLARE_MEMBERS(OdDb2dPolyline);

public:
    enum Poly2dType { k2dSimplePoly = 0, k2dFitCurvePoly = 1, k2dQuadSplinePoly = 2, k2dCubicSplinePoly = 3 };
    // Vertex flags as the file holds them.
    enum { kFitExtra = 1, kTangent = 2, kSplineFit = 8, kControlPoint = 16 };

    struct Vertex {
        OdGePoint2d position;  // in the polyline's plane
        double bulge = 0.0, startWidth = 0.0, endWidth = 0.0;
        double tangent = 0.0;  // curve-fit tangent direction (radians), with kTangent
        int flags = 0;
        bool ownWidths = false;   // the record gave its widths; else they are the defaults unless changed
        OdUInt64 fileHandle = 0;  // the handle the vertex was read with; 0 for a new one
        OdDbSubRecord own;        // the record's own layer, colour ... and other tags as read
    };

    Poly2dType polyType() const;
    void setPolyType(Poly2dType t);
    bool isClosed() const;
    void setClosed(bool closed);
    bool isLinetypeGenerationOn() const;
    void setLinetypeGeneration(bool on);
    double elevation() const;
    void setElevation(double e);
    OdGeVector3d normal() const;
    void setNormal(const OdGeVector3d& n);
    double thickness() const;
    void setThickness(double t);
    double defaultStartWidth() const;
    double defaultEndWidth() const;
    void setDefaultWidths(double startWidth, double endWidth);

    unsigned int numVerts() const;
    const Vertex& vertexAt(unsigned int index) const;
    void setVertexAt(unsigned int index, const Vertex& v);
    void appendVertex(const Vertex& v);
    void removeVertexAt(unsigned int index);
    // World position of vertex index.
    OdGePoint3d vertexPosition(unsigned int index) const;
    // The handle of the closing SEQEND as read (0 for none).
    OdUInt64 seqendFileHandle() const { return m_seqendHandle; }
    void setSeqendFileHandle(OdUInt64 h) { m_seqendHandle = h; }
    // The SEQEND's own tags, and the head's tags of no modelled field, as read.
    const OdDbSubRecord& seqendTags() const { return m_seqend; }
    void setSeqendTags(OdDbSubRecord t) { m_seqend = std::move(t); }
    const OdDbKeptTags& headTags() const { return m_headTags; }
    void setHeadTags(OdDbKeptTags t) { m_headTags = std::move(t); }

    // The kind a POLYLINE record of the file is (2D, 3D, polygon or polyface
    // mesh); null for none of them.
    static OdDbEntityPtr kindFor(const dxf::Record& r);

    // The figure as a lightweight polyline (the drawn vertices, not the frame).
    OdDbPolylinePtr asPolyline() const;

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
    OdResult explode(OdRxObjectPtrArray& entitySet) const;
    OdResult getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pick,
                            const OdGePoint3d& last, const OdGeMatrix3d& view, OdGePoint3dArray& points,
                            OdDbIntArray& geomIds) const;
    // One grip at each drawn vertex (not at a frame's control points).
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    OdResult moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset);
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    void getPieces(OdArray<Piece>& pieces) const;

private:
    // Every vertex (frame included) or only the drawn ones.
    OdDbPolylinePtr build(bool everyVertex) const;

    OdArray<Vertex> m_verts;
    Poly2dType m_type = k2dSimplePoly;
    bool m_closed = false, m_plinegen = false;
    double m_elevation = 0.0, m_thickness = 0.0, m_startWidth = 0.0, m_endWidth = 0.0;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    OdUInt64 m_seqendHandle = 0;
    OdDbSubRecord m_seqend;
    OdDbKeptTags m_headTags;
};
typedef OdSmartPtr<OdDb2dPolyline> OdDb2dPolylinePtr;
