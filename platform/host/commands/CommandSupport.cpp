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

// SETVAR CLAYER names a layer without going through the database: the
// drawing's current layer follows the variable when that layer exists.
void FollowClayerVariable(OdDbDatabase* db) {
    sds_resbuf rb{};
    if (icedGetVar("CLAYER", &rb) != RTNORM || rb.restype != RTSTR)
        return;
    const OdString name = OdString::fromGbk(rb.resval.rstring ? rb.resval.rstring : "");
    icad_free(rb.resval.rstring);
    OdDbLayerTablePtr table = db->getLayerTableId().safeOpenObject(OdDb::kForRead);
    const OdDbObjectId id = table->getAt(name);
    if (!id.isNull() && id != db->getCLAYER())
        db->setCLAYER(id);
}

}  // namespace

OdDbDatabase* WorkingDatabase() {
    OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
    if (!db)
        icutPrintf(GBK("没有打开的图形。\n"));
    return db;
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
