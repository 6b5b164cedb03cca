// Entity names: word 0 is the index of the identifier in the session's name
// table plus one, word 1 a tag that tells entity names from selection sets.
#include "host/AdsName.h"

#include <unordered_map>
#include <vector>

#include "host/impl/Names.h"
#include "oddb/OdDbEntity.h"

namespace ichost {

namespace {
struct NameTable {
    std::vector<OdDbObjectId> ids;
    std::unordered_map<OdDbObjectId, std::int32_t> index;
};
NameTable& names()
{
    static NameTable table;
    return table;
}
}  // namespace

bool isNullName(const std::int32_t name[2]) { return !name || (name[0] == 0 && name[1] == 0); }

OdDbObjectId idOfName(const std::int32_t name[2])
{
    if (!name || name[1] != kEntityNameTag || name[0] <= 0)
        return OdDbObjectId();
    const NameTable& t = names();
    const std::size_t i = static_cast<std::size_t>(name[0]) - 1;
    return i < t.ids.size() ? t.ids[i] : OdDbObjectId();
}

void nameOfId(const OdDbObjectId& id, std::int32_t name[2])
{
    if (id.isNull()) {
        name[0] = name[1] = 0;
        return;
    }
    NameTable& t = names();
    auto it = t.index.find(id);
    std::int32_t n;
    if (it != t.index.end()) {
        n = it->second;
    } else {
        t.ids.push_back(id);
        n = static_cast<std::int32_t>(t.ids.size());
        t.index.emplace(id, n);
    }
    name[0] = n;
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
