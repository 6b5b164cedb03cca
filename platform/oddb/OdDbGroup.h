#pragma once
// A named (or anonymous) ordered set of entities, held in the group dictionary.
#include "oddb/OdDbObject.h"

class OdDbGroup : public OdDbObject {
    ODRX_DECLARE_MEMBERS(OdDbGroup);

public:
    // Its key in the group dictionary.
    OdString name() const;
    OdResult setName(const OdString& name);
    OdString description() const;
    void setDescription(const OdString& s);
    bool isAnonymous() const;
    // Marks the group anonymous; its key becomes "*A<n>" if it is not already anonymous.
    void setAnonymous();
    bool isSelectable() const;
    void setSelectable(bool v);

    // eWrongDatabase for an entity of another database, eNullObjectId for null,
    // eAlreadyInGroup-like duplicates are ignored.
    OdResult append(OdDbObjectId id);
    OdResult append(const OdDbObjectIdArray& ids);
    OdResult prepend(OdDbObjectId id);
    OdResult remove(OdDbObjectId id);
    OdResult clear();
    bool has(const OdDbObjectId& id) const;
    // Members that are not erased.
    unsigned int numEntities() const;
    unsigned int allEntityIds(OdDbObjectIdArray& ids) const;

    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;

private:
    friend void odDbEraseGroupsEmptiedBy(const OdDbObjectId& erased);

    OdString m_description;
    OdDbObjectIdArray m_members;
    bool m_anonymous = false, m_selectable = true;
};
typedef OdSmartPtr<OdDbGroup> OdDbGroupPtr;
