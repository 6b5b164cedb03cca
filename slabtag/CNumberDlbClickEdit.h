#pragma once
// Double-clicking a label: remembers it in g_idNumber and posts the host
// command that edits it.
#include "host/IcDbDoubleClickEdit.h"
#include "oddb/OdDbObjectId.h"

class CNumberDlbClickEdit : public IcDbDoubleClickEdit {
public:
    ~CNumberDlbClickEdit() override;
    void startEdit(OdDbEntity* entity, OdGePoint3d pickPoint) override;
    void finishEdit() override;
};

// The label last double-clicked.
extern OdDbObjectId g_idNumber;
