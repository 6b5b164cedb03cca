#pragma once
// Insertion of a block definition: position, rotation, scale factors, and
// owned attributes.
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbObjectIterator.h"
#include "oddb/ge/OdGeScale3d.h"

class OdDbAttribute;

class OdDbBlockReference : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(OdDbBlockReference);

public:
    OdDbBlockReference() = default;
    OdDbBlockReference(const OdGePoint3d& position, OdDbObjectId blockTableRecord)
        : m_position(position), m_block(blockTableRecord) {}

    OdDbObjectId blockTableRecord() const;
    void setBlockTableRecord(OdDbObjectId id);
    OdGePoint3d position() const;
    void setPosition(const OdGePoint3d& p);
    double rotation() const;  // radians
    void setRotation(double a);
    OdGeScale3d scaleFactors() const;
    void setScaleFactors(const OdGeScale3d& s);
    OdGeVector3d normal() const;
    void setNormal(const OdGeVector3d& n);
    // Block coordinates to world: translate(position) * rotate * scale * translate(-origin).
    OdGeMatrix3d blockTransform() const;
    // Sets position, rotation and scale from a transform (no shear).
    OdResult setBlockTransform(const OdGeMatrix3d& xform);

    // The reference owns the attribute; answers its identifier (null when the
    // reference is not in a database yet; the attribute is added with it).
    OdDbObjectId appendAttribute(OdDbAttribute* attr);
    OdDbObjectIteratorPtr attributeIterator() const;
    const OdDbObjectIdArray& attributeIds() const { return m_attributes; }

    // Block contents and attributes, transformed.
    OdResult getGeomExtents(OdGeExtents3d& extents) const;
    OdResult transformBy(const OdGeMatrix3d& xform);
    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult explode(OdRxObjectPtrArray& entitySet) const;
    OdResult getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pick,
                            const OdGePoint3d& last, const OdGeMatrix3d& view, OdGePoint3dArray& points,
                            OdDbIntArray& geomIds) const;
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes, OdDbIntArray& geomIds) const;
    OdResult moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset);
    OdResult erase(bool eraseIt = true);
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    void getPieces(OdArray<Piece>& pieces) const;
    // The copy carries copies of the attributes (added with it to a database),
    // never the originals' identifiers, so changing it leaves them alone.
    OdDbObjectPtr clone() const;

    // Block identifier without the open check (database internals).
    OdDbObjectId blockIdRaw() const { return m_block; }
    // Attributes added before the reference joined a database.
    OdArray<OdSmartPtr<OdDbAttribute>>& pendingAttributes() { return m_pending; }

protected:
    void forEachSubent(void (*fn)(OdDbEntity* sub, void* ctx), void* ctx);

private:
    OdGePoint3d m_position;
    OdDbObjectId m_block;
    double m_rotation = 0.0;
    OdGeScale3d m_scale;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    OdDbObjectIdArray m_attributes;
    OdArray<OdSmartPtr<OdDbAttribute>> m_pending;
};
typedef OdSmartPtr<OdDbBlockReference> OdDbBlockReferencePtr;
