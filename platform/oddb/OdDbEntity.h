#pragma once
// Base of drawable objects: layer, colour, linetype, extents, transforms,
// intersections, snapping and grips.
#include "oddb/OdArray.h"
#include "oddb/OdCmColor.h"
#include "oddb/OdDbObject.h"
#include "oddb/ge/OdGeExtents3d.h"
#include "oddb/ge/OdGeMatrix3d.h"
#include "oddb/ge/OdGePoint3d.h"

class OdGiWorldDraw;
class OdGiViewportDraw;
class OdDbEntity;
typedef OdSmartPtr<OdDbEntity> OdDbEntityPtr;
typedef OdArray<OdGePoint3d> OdGePoint3dArray;
typedef OdArray<OdGePoint2d> OdGePoint2dArray;
typedef OdArray<OdGeVector3d> OdGeVector3dArray;

class OdDbEntity : public OdDbObject {
    ODRX_DECLARE_MEMBERS(OdDbEntity);

public:
    OdDbEntity();

    OdDbObjectId blockId() const { return ownerId(); }

    OdCmColor color() const { return m_color; }
    // doSubents: also attributes of a block reference.
    virtual OdResult setColor(const OdCmColor& color, bool doSubents = true);
    OdUInt16 colorIndex() const { return m_color.colorIndex(); }
    virtual OdResult setColorIndex(OdUInt16 colorIndex, bool doSubents = true);

    // Layer name (empty when the entity has none yet).
    OdString layer() const;
    OdDbObjectId layerId() const { return m_layerId; }
    // By name: the layer must exist in the entity's database (or, for an
    // entity in no database, the working database): eKeyNotFound otherwise.
    virtual OdResult setLayer(const OdString& layerName, bool doSubents = true, bool allowHiddenLayer = false);
    virtual OdResult setLayer(OdDbObjectId layerId, bool doSubents = true, bool allowHiddenLayer = false);

    OdString linetype() const;
    OdDbObjectId linetypeId() const { return m_linetypeId; }
    virtual OdResult setLinetype(const OdString& linetypeName, bool doSubents = true);
    virtual OdResult setLinetype(OdDbObjectId linetypeId, bool doSubents = true);
    double linetypeScale() const { return m_linetypeScale; }
    virtual OdResult setLinetypeScale(double scale, bool doSubents = true);
    OdDb::Visibility visibility() const { return m_visible ? OdDb::kVisible : OdDb::kInvisible; }
    virtual OdResult setVisibility(OdDb::Visibility v, bool doSubents = true);
    OdInt16 lineWeight() const { return m_lineWeight; }
    virtual OdResult setLineWeight(OdInt16 lw, bool doSubents = true);
    // Current layer, by-layer colour and linetype of db (or the working database).
    void setDatabaseDefaults(OdDbDatabase* db = nullptr);
    // Copies layer, colour, linetype, scale, visibility and weight of another entity.
    void setPropertiesFrom(const OdDbEntity* other, bool doSubents = true);

    virtual bool worldDraw(OdGiWorldDraw* wd) const;
    virtual void viewportDraw(OdGiViewportDraw* vd) const;
    virtual OdResult getGeomExtents(OdGeExtents3d& extents) const;
    virtual OdResult transformBy(const OdGeMatrix3d& xform);
    // A transformed copy (not in a database).
    virtual OdResult getTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const;
    // Intersection points with another entity, optionally with either operand
    // extended (lines to infinite lines, arcs to full circles, open polylines at
    // their ends). Entities without curve geometry answer eNotApplicable.
    virtual OdResult intersectWith(const OdDbEntity* pEnt, OdDb::Intersect intType, OdGePoint3dArray& points,
                                   OdGsMarker thisGsMarker = 0, OdGsMarker otherGsMarker = 0) const;
    virtual OdResult explode(OdRxObjectPtrArray& entitySet) const;
    virtual void list() const;
    virtual OdResult getOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                    const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                    const OdGeMatrix3d& xWorldToEye, OdGePoint3dArray& snapPoints,
                                    OdDbIntArray& geomIds) const;
    virtual OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes,
                                   OdDbIntArray& geomIds) const;
    virtual OdResult moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset);
    virtual OdResult getStretchPoints(OdGePoint3dArray& stretchPoints) const;
    virtual OdResult moveStretchPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset);

    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;

    // Geometry pieces for intersections and closest points: straight segments
    // and circular arcs in the world, in drawing order. Curves override it.
    struct Piece {
        bool isArc = false;
        OdGePoint3d start, end;           // segment ends, or arc ends
        OdGePoint3d center;               // arc
        double radius = 0.0, startAngle = 0.0, endAngle = 0.0;  // arc, counter-clockwise about +Z
        bool fullCircle = false;
    };
    virtual void getPieces(OdArray<Piece>& pieces) const;

    // Used by the database when the entity moves between databases.
    virtual void rebindSymbols(OdDbDatabase* db);

protected:
    bool refusesWrite() const;
    // Sub-entity hook for setColor/setLayer... with doSubents (attributes).
    virtual void forEachSubent(void (*fn)(OdDbEntity* sub, void* ctx), void* ctx);

private:
    OdDbObjectId m_layerId;
    OdDbObjectId m_linetypeId;
    OdCmColor m_color;
    double m_linetypeScale = 1.0;
    OdInt16 m_lineWeight = -1;  // by layer
    bool m_visible = true;
};
