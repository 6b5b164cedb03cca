#pragma once
// Double-click protocol: an object of this class attached to an entity class
// (desc()->addX(IcDbDoubleClickEdit::desc(), handler)) is called when the user
// double-clicks an entity of that class: startEdit, then finishEdit.
#include "oddb/OdRxObject.h"
#include "oddb/ge/OdGePoint3d.h"

class OdDbEntity;

class IcDbDoubleClickEdit : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(IcDbDoubleClickEdit);

    ~IcDbDoubleClickEdit() override;
    // pickPoint is the double-clicked point in world coordinates.
    virtual void startEdit(OdDbEntity* entity, OdGePoint3d pickPoint);
    virtual void finishEdit();
};
typedef OdSmartPtr<IcDbDoubleClickEdit> IcDbDoubleClickEditPtr;
