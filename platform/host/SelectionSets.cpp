// Selection-set names and their members.
#include <map>
#include <unordered_set>

#include "host/AdsName.h"
#include "host/iced.h"
#include "host/impl/Editor.h"
#include "host/impl/Names.h"
#include "host/impl/SelectionSets.h"

namespace ichost {

namespace {

struct Set {
    std::vector<OdDbObjectId> ids;
    std::unordered_set<OdDbObjectId> members;
    void add(const OdDbObjectId& id)
    {
        if (members.insert(id).second)
            ids.push_back(id);
    }
};

struct Sets {
    std::map<std::int32_t, Set> live;
    std::int32_t next = 1;
    std::vector<OdDbObjectId> previous;
};

Sets& sets()
{
    static Sets s;
    return s;
}

Set* find(const std::int32_t name[2])
{
    if (!name || name[1] != kSelectionSetTag)
        return nullptr;
    auto it = sets().live.find(name[0]);
    return it == sets().live.end() ? nullptr : &it->second;
}

std::int32_t newSet()
{
    Sets& s = sets();
    const std::int32_t n = s.next++;
    s.live[n];
    return n;
}

}  // namespace

void makeSelectionSet(const std::vector<OdDbObjectId>& ids, std::int32_t name[2])
{
    const std::int32_t n = newSet();
    Set& set = sets().live[n];
    for (const OdDbObjectId& id : ids)
        set.add(id);
    name[0] = n;
    name[1] = kSelectionSetTag;
}

const std::vector<OdDbObjectId>* selectionSetMembers(const std::int32_t name[2])
{
    const Set* s = find(name);
    return s ? &s->ids : nullptr;
}

void setPreviousSelection(const std::vector<OdDbObjectId>& ids) { sets().previous = ids; }
const std::vector<OdDbObjectId>& previousSelection() { return sets().previous; }

void freeAllSelectionSets()
{
    sets().live.clear();
    sets().previous.clear();
}

}  // namespace ichost

using namespace ichost;

int icedSSName(const sds_name ss, long i, sds_name entity)
{
    const Set* s = find(ss);
    if (!s || !entity || i < 0 || static_cast<std::size_t>(i) >= s->ids.size())
        return RTERROR;
    nameOfId(s->ids[static_cast<std::size_t>(i)], entity);
    return RTNORM;
}

int icedSSAdd(const sds_name entity, const sds_name ss, sds_name result)
{
    if (!result)
        return RTERROR;
    if (isNullName(entity)) {
        // A new empty set.
        std::int32_t n[2];
        makeSelectionSet({}, n);
        result[0] = n[0];
        result[1] = n[1];
        return RTNORM;
    }
    const OdDbObjectId id = idOfName(entity);
    if (id.isNull())
        return RTERROR;
    if (isNullName(ss)) {
        std::int32_t n[2];
        makeSelectionSet({id}, n);
        result[0] = n[0];
        result[1] = n[1];
        return RTNORM;
    }
    Set* s = find(ss);
    if (!s)
        return RTERROR;
    s->add(id);
    result[0] = ss[0];
    result[1] = ss[1];
    return RTNORM;
}

int icedSSDel(const sds_name entity, const sds_name ss)
{
    Set* s = find(ss);
    const OdDbObjectId id = idOfName(entity);
    if (!s || id.isNull() || !s->members.erase(id))
        return RTERROR;
    for (auto it = s->ids.begin(); it != s->ids.end(); ++it)
        if (*it == id) {
            s->ids.erase(it);
            break;
        }
    return RTNORM;
}

int icedSSFree(const sds_name ss)
{
    if (!find(ss))
        return RTERROR;
    sets().live.erase(ss[0]);
    return RTNORM;
}

int icedSSLength(const sds_name ss, long* length)
{
    const Set* s = find(ss);
    if (!s || !length)
        return RTERROR;
    *length = static_cast<long>(s->ids.size());
    return RTNORM;
}

int icedSSMemb(const sds_name entity, const sds_name ss)
{
    const Set* s = find(ss);
    const OdDbObjectId id = idOfName(entity);
    return s && !id.isNull() && s->members.count(id) ? RTNORM : RTERROR;
}
