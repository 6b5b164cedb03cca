// Selection-set names and their members.
#include <algorithm>
#include <map>
#include <unordered_set>

#include "host/AdsName.h"
#include "host/iced.h"
#include "host/impl/Editor.h"
#include "host/impl/Names.h"
#include "host/impl/SelectionSets.h"

namespace ichost {

namespace {

// The members in order; the look-up set is made only when something asks
// about membership, since most sets are only read through (a selection
// makes one per pick).
class Set {
public:
    const std::vector<OdDbObjectId>& ids() const { return ids_; }
    // Takes ids (in order, repeats dropped).
    void assign(const std::vector<OdDbObjectId>& ids)
    {
        ids_ = ids;
        // Sorting a copy of the stubs brings repeats together without building the look-up set or
        // disturbing the order of ids_.
        std::vector<OdDbStub*> stubs(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i)
            stubs[i] = ids[i].stub();
        std::sort(stubs.begin(), stubs.end());
        if (std::adjacent_find(stubs.begin(), stubs.end()) != stubs.end()) {
            // Only a list with repeats pays for the look-up set: a, b, a is rebuilt through add as
            // a, b. makeSelectionSet calls this on a new Set, whose members_ is still empty.
            ids_.clear();
            for (const OdDbObjectId& id : ids)
                add(id);
        }
    }
    // Adding an id already present changes nothing and keeps its place.
    void add(const OdDbObjectId& id)
    {
        if (members().insert(id).second)
            ids_.push_back(id);
    }
    // Later members move up by one, so indexes passed to icedSSName shift after a removal.
    bool remove(const OdDbObjectId& id)
    {
        if (!members().erase(id))
            return false;
        ids_.erase(std::find(ids_.begin(), ids_.end(), id));
        return true;
    }
    bool has(const OdDbObjectId& id) { return members().count(id) != 0; }

private:
    // Fills the look-up set from ids_ on first use. After that add and remove must change both, as
    // it is not filled again.
    std::unordered_set<OdDbObjectId>& members()
    {
        if (!indexed_) {
            members_.insert(ids_.begin(), ids_.end());
            indexed_ = true;
        }
        return members_;
    }
    std::vector<OdDbObjectId> ids_;
    std::unordered_set<OdDbObjectId> members_;
    bool indexed_ = false;
};

struct Sets {
    std::map<std::int32_t, Set> live;
    // Only counts up, even when sets are freed, so an old name does not come to mean a newer set.
    std::int32_t next = 1;
    std::vector<OdDbObjectId> previous;
    // Means something only while lastFound is not null.
    std::int32_t lastName = 0;
    Set* lastFound = nullptr;   // live[lastName]; cleared when a set goes
};

Sets& sets()
{
    static Sets s;
    return s;
}

// The tag in name[1] marks a selection set, so an entity name gives null here.
Set* find(const std::int32_t name[2])
{
    if (!name || name[1] != kSelectionSetTag)
        return nullptr;
    // A set is mostly read through member by member: the last one found answers at once.
    Sets& s = sets();
    if (s.lastFound && s.lastName == name[0])
        return s.lastFound;
    auto it = s.live.find(name[0]);
    if (it == s.live.end())
        return nullptr;
    s.lastName = name[0];
    // Map elements stay where they are when others are added, so this pointer holds until an erase
    // or clear.
    s.lastFound = &it->second;
    return s.lastFound;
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
    sets().live[n].assign(ids);
    name[0] = n;
    name[1] = kSelectionSetTag;
}

// The vector is the live one: it follows icedSSAdd and icedSSDel, and the pointer dies when the
// set is freed.
const std::vector<OdDbObjectId>* selectionSetMembers(const std::int32_t name[2])
{
    const Set* s = find(name);
    return s ? &s->ids() : nullptr;
}

void setPreviousSelection(const std::vector<OdDbObjectId>& ids) { sets().previous = ids; }
const std::vector<OdDbObjectId>& previousSelection() { return sets().previous; }

void freeAllSelectionSets()
{
    sets().live.clear();
    sets().previous.clear();
    // Without this, find could return a pointer into a set that was just destroyed.
    sets().lastFound = nullptr;
}

}  // namespace ichost

using namespace ichost;

// Indexes start at 0, so a set of 3 answers 0 to 2 and gives RTERROR for 3.
int icedSSName(const sds_name ss, long i, sds_name entity)
{
    const Set* s = find(ss);
    if (!s || !entity || i < 0 || static_cast<std::size_t>(i) >= s->ids().size())
        return RTERROR;
    nameOfId(s->ids()[static_cast<std::size_t>(i)], entity);
    return RTNORM;
}

// A null entity makes an empty set, a null ss makes a set of that one entity, and otherwise the
// entity joins ss itself and result repeats its name.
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

// Removing an entity that is not a member is RTERROR, whereas adding one twice succeeds.
int icedSSDel(const sds_name entity, const sds_name ss)
{
    Set* s = find(ss);
    const OdDbObjectId id = idOfName(entity);
    if (!s || id.isNull() || !s->remove(id))
        return RTERROR;
    return RTNORM;
}

int icedSSFree(const sds_name ss)
{
    if (!find(ss))
        return RTERROR;
    sets().live.erase(ss[0]);
    // The find above has just cached the set that was erased, so the cache must be dropped.
    sets().lastFound = nullptr;
    return RTNORM;
}

int icedSSLength(const sds_name ss, long* length)
{
    const Set* s = find(ss);
    if (!s || !length)
        return RTERROR;
    *length = static_cast<long>(s->ids().size());
    return RTNORM;
}

// The first membership question builds the set's look-up index; later ones reuse it.
int icedSSMemb(const sds_name entity, const sds_name ss)
{
    Set* s = find(ss);
    const OdDbObjectId id = idOfName(entity);
    return s && !id.isNull() && s->has(id) ? RTNORM : RTERROR;
}
