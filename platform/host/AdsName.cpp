// Entity names: word 0 is the index of the identifier in the session's name
// table plus one, word 1 a tag that tells entity names from selection sets.
#include "host/AdsName.h"

#include <vector>

#include "host/impl/Names.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbEntity.h"

namespace ichost {

namespace {
// Identifiers by name index; each stub keeps its own index, so handing out
// a name looks nothing up.
std::vector<OdDbObjectId>& names()
{
    static std::vector<OdDbObjectId> ids;
    return ids;
}
}  // namespace

bool isNullName(const std::int32_t name[2]) { return !name || (name[0] == 0 && name[1] == 0); }

OdDbObjectId idOfName(const std::int32_t name[2])
{
    if (!name || name[1] != kEntityNameTag || name[0] <= 0)
        return OdDbObjectId();
    const std::vector<OdDbObjectId>& t = names();
    const std::size_t i = static_cast<std::size_t>(name[0]) - 1;
    return i < t.size() ? t[i] : OdDbObjectId();
}

void nameOfId(const OdDbObjectId& id, std::int32_t name[2])
{
    OdDbStub* s = id.stub();
    if (!s) {
        name[0] = name[1] = 0;
        return;
    }
    if (s->hostName == 0) {
        names().push_back(id);
        s->hostName = static_cast<std::int32_t>(names().size());
    }
    name[0] = s->hostName;
    name[1] = kEntityNameTag;
}

}  // namespace ichost

OdResult oddbGetObjectId(OdDbObjectId& id, const sds_name name)
{
    id = ichost::idOfName(name);
    return id.isNull() ? eNullObjectId : eOk;
}

OdResult oddbGetAdsName(sds_name name, const OdDbObjectId& id)
{
    if (!name)
        return eInvalidInput;
    ichost::nameOfId(id, name);
    return id.isNull() ? eNullObjectId : eOk;
}

OdResult oddbOpenOdDbEntity(OdSmartPtr<OdDbEntity>& entity, const OdDbObjectId& id, OdDb::OpenMode mode,
                            bool openErased)
{
    entity = nullptr;
    OdDbObjectPtr obj;
    const OdResult r = id.openObject(obj, mode, openErased);
    if (r != eOk)
        return r;
    OdDbEntity* e = OdDbEntity::cast(obj.get());
    if (!e)
        return eNotThatKindOfClass;
    entity = e;
    return eOk;
}

OdResult oddbOpenOdDbEntity(OdDbEntity*& entity, const OdDbObjectId& id, OdDb::OpenMode mode, bool openErased)
{
    entity = nullptr;
    OdDbObject* obj = nullptr;
    const OdResult r = id.openObject(obj, mode, openErased);
    if (r != eOk)
        return r;
    OdDbEntity* e = OdDbEntity::cast(obj);
    if (!e) {
        obj->close();
        return eNotThatKindOfClass;
    }
    entity = e;
    return eOk;
}
