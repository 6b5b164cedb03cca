// Editing commands: MOVE, ERASE and UNDO (mark and back).
#include <cstring>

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

// The base point of the running MOVE (UCS), for the drag sampler.
double g_moveBase[3];

void Displacement(const double ucsFrom[3], const double ucsTo[3], double world[3]) {
    const double d[3] = {ucsTo[0] - ucsFrom[0], ucsTo[1] - ucsFrom[1], ucsTo[2] - ucsFrom[2]};
    session().ucsToWorld(d, world, true);
}

int MoveSampler(sds_point cursor, sds_matrix matrix) {
    double w[3];
    Displacement(g_moveBase, cursor, w);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            matrix[r][c] = r == c ? 1.0 : 0.0;
    for (int r = 0; r < 3; ++r)
        matrix[r][3] = w[r];
    return RTNORM;
}

// Applies the transform to every entity of the set; answers how many could
// not be changed (open refused, for one on a locked layer).
int TransformSet(const sds_name ss, const OdGeMatrix3d& xform) {
    int refused = 0;
    sds_name ent;
    for (long i = 0; icedSSName(ss, i, ent) == RTNORM; ++i) {
        OdDbObjectId id;
        OdDbEntityPtr e;
        if (oddbGetObjectId(id, ent) != eOk || oddbOpenOdDbEntity(e, id, OdDb::kForWrite) != eOk ||
            e->transformBy(xform) != eOk)
            ++refused;
    }
    return refused;
}

}  // namespace

void move() {
    sds_name ss;
    if (icedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM)
        return;
    sds_point base, to;
    int st = icedGetPoint(nullptr, GBK("指定基点: "), base);
    if (st == RTNORM) {
        std::memcpy(g_moveBase, base, sizeof g_moveBase);
        st = icedDragGen(ss, GBK("指定第二个点或 <使用第一个点作为位移>: "), 0, MoveSampler, to);
        if (st == RTNONE) {
            // The base point itself is the displacement.
            const double origin[3] = {0, 0, 0};
            double w[3];
            Displacement(origin, base, w);
            OdGeMatrix3d xform;
            xform.setToTranslation(OdGeVector3d(w[0], w[1], w[2]));
            const int refused = TransformSet(ss, xform);
            if (refused > 0)
                icutPrintf(GBK("%d 个对象无法移动（可能在锁定的图层上）。\n"), refused);
        }
    }
    icedSSFree(ss);
}

void erase() {
    sds_name ss;
    if (icedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM)
        return;
    int refused = 0;
    sds_name ent;
    for (long i = 0; icedSSName(ss, i, ent) == RTNORM; ++i) {
        OdDbObjectId id;
        if (oddbGetObjectId(id, ent) != eOk || !EraseEntity(id))
            ++refused;
    }
    icedSSFree(ss);
    if (refused > 0)
        icutPrintf(GBK("%d 个对象无法删除（可能在锁定的图层上）。\n"), refused);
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
    const bool hadMark = db->hasUndoMark();
    db->undoBack();
    if (!hadMark)
        icutPrintf(GBK("已放弃所有操作。\n"));
}

}  // namespace cmd
}  // namespace ichost
