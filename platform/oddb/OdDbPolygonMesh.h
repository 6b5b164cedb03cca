#pragma once
// Polygon mesh (POLYLINE flag 16): an M x N grid of vertices in the world,
// vertex (m, n) at index m * N + n, closed in M and/or N. Drawn as its M
// lines (along n) and N lines (along m). A surface-fitted mesh also holds the
// fitted vertices after the grid; the grid is what is drawn.
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbKeptTags.h"

class OdDbPolygonMesh : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(OdDbPolygonMesh);

public:
    enum PolyMeshType { kSimpleMesh = 0, kQuadSurfaceMesh = 5, kCubicSurfaceMesh = 6, kBezierSurfaceMesh = 8 };
    // Polyline flags (70) as the file holds them.
    enum { kMClosed = 1, kSurfaceFit = 4, kMeshFlag = 16, kNClosed = 32 };
    enum { kMeshVertex = 64 };  // vertex flag

    struct Vertex {
        OdGePoint3d position;
        int flags = kMeshVertex;
        int colorIndex = -1;      // the vertex's own colour; -1 when it has none
        OdUInt64 fileHandle = 0;  // the handle the vertex was read with; 0 for a new one
        OdDbSubRecord own;        // the record's own layer, linetype ... and other tags as read
    };

    // Every flag bit as read (the mesh bit always set).
    int flags() const;
    void setFlags(int flags);
    PolyMeshType polyMeshType() const;
    void setPolyMeshType(PolyMeshType t);
    int mSize() const;
    int nSize() const;
    void setSize(int m, int n);
    int mSurfaceDensity() const;
    int nSurfaceDensity() const;
    void setSurfaceDensity(int m, int n);
    bool isMClosed() const;
    bool isNClosed() const;
    void setMClosed(bool closed);
    void setNClosed(bool closed);
    // The head's elevation point (10) and normal (210), kept as read.
    OdGePoint3d elevationPoint() const;
    void setElevationPoint(const OdGePoint3d& p);
    OdGeVector3d normal() const;
    void setNormal(const OdGeVector3d& n);

    unsigned int numVerts() const;
    const Vertex& vertexAt(unsigned int index) const;
    void appendVertex(const Vertex& v);
    OdUInt64 seqendFileHandle() const { return m_seqendHandle; }
    void setSeqendFileHandle(OdUInt64 h) { m_seqendHandle = h; }
    // The SEQEND's own tags, and the head's tags of no modelled field
    // (thickness, default widths ...), as read.
    const OdDbSubRecord& seqendTags() const { return m_seqend; }
    void setSeqendTags(OdDbSubRecord t) { m_seqend = std::move(t); }
    const OdDbKeptTags& headTags() const { return m_headTags; }
    void setHeadTags(OdDbKeptTags t) { m_headTags = std::move(t); }

    // Extents of every vertex.
    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    OdResult transformBy(const OdGeMatrix3d& xform);
    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    OdResult moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset);
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    // The edges of the M and N lines.
    void getPieces(OdArray<Piece>& pieces) const;

private:
    // The M lines then the N lines, each closed by repeating its first point.
    OdArray<OdGePoint3dArray> lines() const;

    OdArray<Vertex> m_verts;
    int m_flags = kMeshFlag;
    int m_m = 0, m_n = 0, m_mDensity = 0, m_nDensity = 0;
    PolyMeshType m_type = kSimpleMesh;
    OdGePoint3d m_elevation;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    OdUInt64 m_seqendHandle = 0;
    OdDbSubRecord m_seqend;
    OdDbKeptTags m_headTags;
};
typedef OdSmartPtr<OdDbPolygonMesh> OdDbPolygonMeshPtr;
