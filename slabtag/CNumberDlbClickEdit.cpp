/*
 * startEdit stores the id only for a label; null or another class keeps the previous one.
 * finishEdit posts its command either way.
 */
#include "slabtag/CNumberDlbClickEdit.h"

#include "host/iced.h"
#include "host/icut.h"
#include "slabtag/AcSlabtag.h"

OdDbObjectId g_idNumber;

CNumberDlbClickEdit::~CNumberDlbClickEdit() = default;

void CNumberDlbClickEdit::startEdit(OdDbEntity* entity, OdGePoint3d) {
    icutPrintf("A");
    if (entity && AcSlabtag::cast(entity)) g_idNumber = entity->objectId();
}

void CNumberDlbClickEdit::finishEdit() { icedPostCommand("SUPEREDIT_BG\n"); }
