#pragma once
// Polyface mesh (POLYLINE flag 64): vertices in the world and faces of up to
// four of them, each named by its number (from 1); a negative number hides
// the edge that starts at that corner. Drawn as each face's visible edges.
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbKeptTags.h"

class OdDbPolyFaceMesh : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(OdDbPolyFaceMesh);

public:
    enum { kPolyfaceFlag = 64 };                   // polyline flag (70)
    enum { kFaceRecord = 128, kMeshVertex = 64 };  // vertex flags: a vertex is both, a face the first

    struct Vertex {
        OdGePoint3d position;
        int flags = kFaceRecord | kMeshVertex;
        int colorIndex = -1;      // the record's own colour; -1 when it has none
        OdUInt64 fileHandle = 0;  // the handle the record was read with; 0 for a new one
        OdDbSubRecord own;        // the record's own layer, linetype ... and other tags as read
    };
    struct Face {
        int index[4] = {};  // corner vertex numbers from 1; 0 after the last corner
        int flags = kFaceRecord;
        int colorIndex = -1;
        OdUInt64 fileHandle = 0;
        OdDbSubRecord own;
        // Corners before the first 0.
        unsigned corners() const;
    };

    // Every flag bit as read (the polyface bit always set).
    int flags() const;
    void setFlags(int flags);
    // The head's elevation point (10) and normal (210), kept as read.
    OdGePoint3d elevationPoint() const;
    void setElevationPoint(const OdGePoint3d& p);
    OdGeVector3d normal() const;
    void setNormal(const OdGeVector3d& n);

    unsigned int numVertices() const;
    unsigned int numFaces() const;
    const Vertex& vertexAt(unsigned int index) const;
    const Face& faceAt(unsigned int index) const;
    void appendVertex(const Vertex& v);
    // eInvalidIndex when a corner names no vertex of the mesh or the first two are missing.
    OdResult appendFace(const Face& f);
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
    // The visible edges of every face.
    void getPieces(OdArray<Piece>& pieces) const;

    // Whether a face's corners name vertices of a mesh of vertexCount: the
    // first two given, none after a 0, each within the count.
    static bool isUsableFace(const int (&index)[4], unsigned vertexCount);

private:
    OdArray<Vertex> m_verts;
    OdArray<Face> m_faces;
    int m_flags = kPolyfaceFlag;
    OdGePoint3d m_elevation;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    OdUInt64 m_seqendHandle = 0;
    OdDbSubRecord m_seqend;
    OdDbKeptTags m_headTags;
};
typedef OdSmartPtr<OdDbPolyFaceMesh> OdDbPolyFaceMeshPtr;
