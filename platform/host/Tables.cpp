// Symbol tables and registered applications.
#include "host/icdb.h"
#include "host/icut.h"
#include "host/impl/Drawing.h"
#include "host/impl/Names.h"
#include "host/impl/ScriptText.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "oddb/OdDbRegAppTable.h"
#include "oddb/OdDbRegAppTableRecord.h"
#include "oddb/OdDbSymbolTable.h"

namespace ichost {
namespace {

// Sets canonical before anything can fail; icdbTblSearch() reports it as the record's type, so "
// layer " comes out as "LAYER". A null database or a name not listed here gives a null id.
OdDbObjectId tableId(OdDbDatabase* db, const std::string& table, std::string& canonical)
{
    canonical = upper(trim(table));
    if (!db) return OdDbObjectId();
    if (canonical == "LAYER") return db->getLayerTableId();
    if (canonical == "LTYPE") return db->getLinetypeTableId();
    if (canonical == "STYLE") return db->getTextStyleTableId();
    if (canonical == "BLOCK") return db->getBlockTableId();
    if (canonical == "APPID") return db->getRegAppTableId();
    if (canonical == "DIMSTYLE") return db->getDimStyleTableId();
    return OdDbObjectId();
}

OdDbObjectId recordId(const char* table, const char* name, std::string& canonical)
{
    // Tested first because a std::string cannot be built from a null pointer.
    if (!table || !name)
        return OdDbObjectId();
    const OdDbObjectId tid = tableId(workingDatabase(), table, canonical);
    OdDbObjectPtr obj;
    if (tid.isNull() || tid.openObject(obj, OdDb::kForRead) != eOk)
        return OdDbObjectId();
    const OdDbSymbolTable* t = OdDbSymbolTable::cast(obj.get());
    return t ? t->getAt(OdString::fromGbk(name)) : OdDbObjectId();
}

// tail is a reference and moves on to rb, so rb must be a single node; with a longer chain the
// next append would cut off its rest.
sds_resbuf* append(sds_resbuf*& tail, sds_resbuf* rb)
{
    tail->rbnext = rb;
    tail = rb;
    return rb;
}

}  // namespace
}  // namespace ichost

using namespace ichost;

int icdbRegApp(const char* application)
{
    OdDbDatabase* db = workingDatabase();
    if (!db || !application || !*application)
        return RTERROR;
    // Opened for writing at once, since a record may have to be added.
    OdDbObjectPtr obj;
    if (db->getRegAppTableId().openObject(obj, OdDb::kForWrite) != eOk)
        return RTERROR;
    OdDbSymbolTable* t = OdDbSymbolTable::cast(obj.get());
    const OdString name = OdString::fromGbk(application);
    if (!t)
        return RTERROR;
    // Registering a name twice is a success and adds no second record.
    if (t->has(name))
        return RTNORM;
    // Errors thrown while the record is made or added become RTERROR, so they do not escape to the
    // caller.
    try {
        OdSmartPtr<OdDbRegAppTableRecord> rec = OdDbRegAppTableRecord::createObject();
        if (rec->setName(name) != eOk)
            return RTERROR;
        if (t->add(rec.get()).isNull())
            return RTERROR;
    } catch (const OdError&) {
        return RTERROR;
    }
    return RTNORM;
}

sds_resbuf* icdbTblSearch(const char* table, const char* name, int)
{
    std::string canonical;
    const OdDbObjectId id = recordId(table, name, canonical);
    OdDbObjectPtr obj;
    if (id.isNull() || id.openObject(obj, OdDb::kForRead) != eOk)
        return nullptr;
    const OdDbSymbolTableRecord* rec = OdDbSymbolTableRecord::cast(obj.get());
    if (!rec)
        return nullptr;
    // Group 0 cannot open a built list (0 ends it): it is built as RTDXF0 and renamed.
    sds_resbuf* head = icutBuildList(RTDXF0, canonical.c_str(), 2, rec->getName().toGbk().c_str(), 70, 0, 0);
    if (!head)
        return nullptr;
    head->restype = 0;
    // The built list holds groups 0, 2 and 70, so two steps from the head reach the flags. They
    // stay 0 for tables other than LAYER and BLOCK.
    sds_resbuf* tail = head->rbnext->rbnext;
    if (const OdDbLayerTableRecord* layer = OdDbLayerTableRecord::cast(rec)) {
        // A layer both frozen and locked gives 1 | 4 = 5.
        tail->resval.rint = static_cast<short>((layer->isFrozen() ? 1 : 0) | (layer->isLocked() ? 4 : 0));
        const int color = layer->colorIndex();
        // The sign carries the on/off state: colour 3 on a layer that is off is reported as -3.
        append(tail, icutBuildList(62, layer->isOff() ? -color : color, 0));
        OdDbObjectPtr lt;
        OdString ltName;
        if (layer->linetypeObjectId().openObject(lt, OdDb::kForRead) == eOk)
            if (const OdDbSymbolTableRecord* r = OdDbSymbolTableRecord::cast(lt.get()))
                ltName = r->getName();
        // Written even when the linetype cannot be opened; the name is then empty.
        append(tail, icutBuildList(6, ltName.toGbk().c_str(), 0));
    } else if (const OdDbBlockTableRecord* block = OdDbBlockTableRecord::cast(rec)) {
        // An anonymous block with attribute definitions gives 1 | 2 = 3.
        tail->resval.rint = static_cast<short>((block->isAnonymous() ? 1 : 0) | (block->hasAttributeDefinitions() ? 2 : 0));
        const OdGePoint3d o = block->origin();
        const double p[3] = {o.x, o.y, o.z};
        append(tail, icutBuildList(10, p, 0));
        const OdDbObjectIdArray& ids = block->entityIds();
        // Group -2 names the first entity that is not erased. A block without one gets no such
        // group.
        for (unsigned i = 0; i < ids.size(); ++i)
            if (!ids[i].isErased()) {
                sds_name first;
                nameOfId(ids[i], first);
                append(tail, icutBuildList(-2, first, 0));
                break;
            }
    }
    return head;
}

int icdbTblObjName(const char* table, const char* name, sds_name result)
{
    std::string canonical;
    const OdDbObjectId id = recordId(table, name, canonical);
    // result is written only on success; after RTERROR the caller's name is unchanged.
    if (id.isNull() || !result)
        return RTERROR;
    nameOfId(id, result);
    return RTNORM;
}
