#include "host/commands/CommandSupport.h"

#include <cmath>

#include "host/Session.h"
#include "host/iced.h"
#include "host/icut.h"
#include "oddb/OdDbLayerTable.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbHostAppServices.h"
#include "win/Codepage.h"

namespace ichost {
namespace cmd {

namespace {

// The CLAYER value the drawing's current layer was last matched with.
std::string& SeenClayer() {
    static std::string seen = "0";
    return seen;
}

// SETVAR CLAYER names a layer without going through the database: once the
// variable changes, the drawing's current layer follows it (when that layer
// exists). A current layer set through the database is left alone.
void FollowClayerVariable(OdDbDatabase* db) {
    sds_resbuf rb{};
    if (icedGetVar("CLAYER", &rb) != RTNORM || rb.restype != RTSTR)
        return;
    const std::string value = rb.resval.rstring ? rb.resval.rstring : "";
    icad_free(rb.resval.rstring);
    if (value == SeenClayer())
        return;
    SeenClayer() = value;
    OdDbLayerTablePtr table = db->getLayerTableId().safeOpenObject(OdDb::kForRead);
    const OdDbObjectId id = table->getAt(OdString::fromGbk(value));
    if (!id.isNull())
        db->setCLAYER(id);
}

}  // namespace

void SetClayerVariable(const std::string& gbkName) {
    sds_resbuf rb{};
    rb.restype = RTSTR;
    std::string name = gbkName;
    rb.resval.rstring = &name[0];
    icedSetVar("CLAYER", &rb);
    SeenClayer() = gbkName;
}

OdDbDatabase* WorkingDatabase() {
    OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
    if (!db)
        icutPrintf(GBK("没有打开的图形。\n"));
    return db;
}

int GetAngle(int initGetBits, const sds_point base, const char* prompt, double* radians) {
    for (;;) {
        icedInitGet(initGetBits, nullptr);
        double value = 0;
        const int st = icedGetAngle(base, prompt, &value);
        if (st == RTNORM && !std::isfinite(value)) {
            icutPrintf(GBK("需要数值。\n"));
            continue;
        }
        if (st == RTNORM)
            *radians = value;
        return st;
    }
}

OdGePoint3d UcsToWorld(const sds_point ucsPoint) {
    double w[3];
    session().ucsToWorld(ucsPoint, w, false);
    return OdGePoint3d(w[0], w[1], w[2]);
}

double UcsXAngle() {
    double o[3], x[3], y[3];
    session().ucs(o, x, y);
    return std::atan2(x[1], x[0]);
}

OdDbObjectId AppendToModelSpace(OdDbEntity* entity) {
    OdDbDatabase* db = WorkingDatabase();
    if (!db || !entity)
        return OdDbObjectId::kNull;
    try {
        FollowClayerVariable(db);
        entity->setDatabaseDefaults(db);
        OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        return space->appendOdDbEntity(entity);
    } catch (const OdError& e) {
        icutPrintf(GBK("无法添加对象: %s\n"), Utf8ToGbk(e.what()).c_str());
        return OdDbObjectId::kNull;
    }
}

bool EraseEntity(OdDbObjectId id, bool erase) {
    try {
        OdDbObjectPtr obj = id.openObject(OdDb::kForWrite, true);
        return obj && obj->erase(erase) == eOk;
    } catch (const OdError&) {
        return false;
    }
}

}  // namespace cmd
}  // namespace ichost
