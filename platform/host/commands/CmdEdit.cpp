// Editing commands: MOVE, ERASE and UNDO (mark and back).
#include <cstring>
#include <string>

#include "host/AdsName.h"
#include "host/Session.h"
#include "host/commands/CommandSupport.h"
#include "host/commands/HostCommands.h"
#include "host/iced.h"
#include "host/icut.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbEntity.h"
#include "win/Codepage.h"

namespace ichost {
namespace cmd {
namespace {

// The subtraction is done in the UCS and the single difference is converted: from (1,2,0) to
// (4,6,0) converts (3,4,0).
void Displacement(const double ucsFrom[3], const double ucsTo[3], double world[3]) {
    const double d[3] = {ucsTo[0] - ucsFrom[0], ucsTo[1] - ucsFrom[1], ucsTo[2] - ucsFrom[2]};
    session().ucsToWorld(d, world, true);
}

}  // namespace

void move() {
    sds_name ss;
    if (icedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM)
        return;
    sds_point base, to;
    // Cancelling here or at the second point skips the transform but still reaches the free at the
    // end, so the selection set is released whichever way the prompts go.
    if (icedGetPoint(nullptr, GBK("指定基点: "), base) == RTNORM) {
        // The drag reads the cursor moves and the click; the command moves
        // the set itself, so it can report what would not move.
        const int st = icedDragGen(ss, GBK("指定第二个点或 <使用第一个点作为位移>: "), 0, nullptr, to);
        double w[3] = {0, 0, 0};
        if (st == RTNORM) {
            Displacement(base, to, w);
        } else if (st == RTNONE) {
            const double origin[3] = {0, 0, 0};
            // Enter at the second prompt measures from the UCS origin, so a base point of (5,0,0)
            // moves the set 5 along the UCS X axis.
            Displacement(origin, base, w);  // the base point is the displacement
        }
        if (st == RTNORM || st == RTNONE) {
            OdGeMatrix3d xform;
            xform.setToTranslation(OdGeVector3d(w[0], w[1], w[2]));
            Refusals refused;
            TransformSet(ss, xform, refused);
            refused.report(GBK("移动"));
        }
    }
    icedSSFree(ss);
}

void erase() {
    sds_name ss;
    if (icedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM)
        return;
    Refusals refused;
    sds_name ent;
    // The set has no length check here; the loop ends when the index runs past the last entity and
    // icedSSName stops returning RTNORM.
    for (long i = 0; icedSSName(ss, i, ent) == RTNORM; ++i) {
        OdDbObjectId id;
        // The test order matters: EraseEntity is called only after the entity name has resolved to
        // an id. One refusal does not stop the rest from being erased.
        if (oddbGetObjectId(id, ent) != eOk || !EraseEntity(id)) refused.add(id);
    }
    icedSSFree(ss);
    refused.report(GBK("删除"));
}

void undo() {
    OdDbDatabase* db = WorkingDatabase();
    if (!db)
        return;
    icedInitGet(0, "Mark Back");
    char kw[512] = "";
    const int st = icedGetKword(GBK("输入选项 [标记(M)/后退(B)]: "), kw);
    if (st != RTNORM || kw[0] == '\0')
        return;
    if (std::strcmp(kw, "Mark") == 0) {
        db->setUndoMark();
        return;
    }
    // Read before the undo, because going back can change the answer. The message then tells the
    // user that no mark stopped the undo.
    const bool hadMark = db->hasUndoMark();
    db->undoBack();
    if (!hadMark)
        icutPrintf(GBK("已放弃所有操作。\n"));
}

}  // namespace cmd
}  // namespace ichost
