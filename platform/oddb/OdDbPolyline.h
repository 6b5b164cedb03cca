#pragma once
// Lightweight polyline: 2D vertices with bulges and widths at an elevation.
// The bulge of vertex i is tan(sweep / 4) of the arc to vertex i+1, positive
// counter-clockwise.
#include "oddb/OdDbCurve.h"

class OdDbPolyline : public OdDbCurve {
    ODRX_DECLARE_MEMBERS(OdDbPolyline);

public:
    enum SegType { kLine = 0, kArc = 1, kCoincident = 2, kPoint = 3, kEmpty = 4 };

    unsigned int numVerts() const;
    // Inserts before index (index == numVerts appends).
    void addVertexAt(unsigned int index, const OdGePoint2d& pt, double bulge = 0.0, double startWidth = -1.0,
                     double endWidth = -1.0);
    void removeVertexAt(unsigned int index);
    void reset(bool reuse, unsigned int numVerts);
    void getPointAt(unsigned int index, OdGePoint2d& pt) const;
    // World point (elevation and normal applied).
    void getPointAt(unsigned int index, OdGePoint3d& pt) const;
    void setPointAt(unsigned int index, const OdGePoint2d& pt);
    double getBulgeAt(unsigned int index) const;
    void setBulgeAt(unsigned int index, double bulge);
    void getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
    void setWidthsAt(unsigned int index, double startWidth, double endWidth);
    SegType segType(unsigned int index) const;
    bool isOnlyLines() const;
    // Centre, radius and angles (counter-clockwise about +Z) of arc segment index.
    OdResult getArcSegAt(unsigned int index, OdGePoint3d& center, double& radius, double& startAngle,
                         double& endAngle) const;

    bool isClosed() const;
    void setClosed(bool closed);
    double elevation() const;
    void setElevation(double e);
    OdGeVector3d normal() const;
    void setNormal(const OdGeVector3d& n);
    double thickness() const;
    void setThickness(double t);
    double getConstantWidth() const;
    void setConstantWidth(double w);

    // Parameter: vertex index plus the fraction along the segment.
    OdResult getStartParam(double& param) const;
    OdResult getEndParam(double& param) const;
    OdResult getStartPoint(OdGePoint3d& p) const;
    OdResult getEndPoint(OdGePoint3d& p) const;
    OdResult getPointAtParam(double param, OdGePoint3d& p) const;
    OdResult getParamAtPoint(const OdGePoint3d& p, double& param) const;
    OdResult getDistAtParam(double param, double& dist) const;
    OdResult getArea(double& area) const;

    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    // Mirroring negates the bulges.
    OdResult transformBy(const OdGeMatrix3d& xform);
    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult explode(OdRxObjectPtrArray& entitySet) const;
    OdResult getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pick,
                            const OdGePoint3d& last, const OdGeMatrix3d& view, OdGePoint3dArray& points,
                            OdDbIntArray& geomIds) const;
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    OdResult moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset);
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    void getPieces(OdArray<Piece>& pieces) const;

private:
    struct Vertex {
        OdGePoint2d pt;
        double bulge = 0.0, startWidth = 0.0, endWidth = 0.0;
        bool operator==(const Vertex& o) const {
            return pt == o.pt && bulge == o.bulge && startWidth == o.startWidth && endWidth == o.endWidth;
        }
    };
    unsigned int numSegs() const;
    OdGePoint3d toWorld(const OdGePoint2d& p) const;
    // Bulge i as seen from +Z: a plane facing down mirrors its turns.
    double worldBulge(unsigned int i) const;
    OdArray<Vertex> m_verts;
    bool m_closed = false;
    double m_elevation = 0.0, m_thickness = 0.0, m_constantWidth = 0.0;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};
typedef OdSmartPtr<OdDbPolyline> OdDbPolylinePtr;
