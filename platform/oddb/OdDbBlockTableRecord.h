#pragma once
// A block definition (model space, paper space, or a named block): an
// ordered list of owned entities with a base point.
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbObjectIterator.h"
#include "oddb/OdDbSymbolTableRecord.h"

class OdDbBlockTableRecord : public OdDbSymbolTableRecord {
    ODRX_DECLARE_MEMBERS(OdDbBlockTableRecord);

public:
    static const OdString& modelSpaceStr();  // "*Model_Space"
    static const OdString& paperSpaceStr();  // "*Paper_Space"

    // Adds the entity to the database with this block as owner; the entity
    // stays open as it was (open for write) for the caller to close.
    // eAlreadyInDb when it is in a database already, eNoDatabase when the block
    // is not in one.
    OdDbObjectId appendOdDbEntity(OdDbEntity* entity);
    OdDbObjectIteratorPtr newIterator(bool atBeginning = true, bool skipErased = true) const;
    // Identifiers of the entities, in order (erased ones included).
    const OdDbObjectIdArray& entityIds() const { return m_entities; }

    OdGePoint3d origin() const;
    void setOrigin(const OdGePoint3d& p);
    OdString comments() const;
    void setComments(const OdString& s);
    bool isAnonymous() const;
    bool isLayout() const;  // model or paper space
    bool hasAttributeDefinitions() const;
    // Block references (not erased) in the database that use this block.
    void getBlockReferenceIds(OdDbObjectIdArray& ids) const;
    // Renaming to a star and one letter gives a unique anonymous name.
    OdResult setName(const OdString& name);

    // Erasing a block erases its entities with it (and bringing it back, them).
    // Model and paper space, and a block that references use, are not erased
    // (eNotApplicable).
    OdResult erase(bool eraseIt = true);

    // Extents of the entities (in block coordinates).
    OdResult getGeomExtents(OdGeExtents3d& extents) const;

    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;

    // Database internals.
    void addEntityId(OdDbObjectId id) {
        m_entities.append(id);
        noteChanged();
    }

private:
    OdGePoint3d m_origin;
    OdString m_comments;
    OdDbObjectIdArray m_entities;
};
typedef OdSmartPtr<OdDbBlockTableRecord> OdDbBlockTableRecordPtr;
