// Dictionaries and groups.
#include "oddb/OdDbDictionary.h"

#include <cwchar>
#include <cwctype>

#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbGroup.h"

// Keeps named references to objects in key order and builds groups of entities on top of them. A
// dictionary's lookups, inserts and renames all go through one binary search over upper-cased
// keys, so the entries must stay sorted. A group doesn't store its own name: it reads and changes
// it through the dictionary that owns it. Erased objects keep their entries and memberships, and
// the reading methods filter them out, so an object brought back shows up again. Both classes
// write and read their fields in one fixed order.
ODDB_DEFINE_MEMBERS(OdDbDictionary, OdDbObject, L"DICTIONARY")
ODDB_DEFINE_MEMBERS(OdDbGroup, OdDbObject, L"GROUP")

static std::wstring keyOf(const OdString& k) {
    // Works on a copy because makeUpper changes the string in place, and the stored key must keep
    // its case.
    OdString u = k;
    return u.makeUpper().str();
}

// Where an entry of the upper-case key is or would go: entries stay sorted by it.
static unsigned lowerBound(const OdArray<OdDbDictionary::Entry>& entries, const std::wstring& uk) {
    // Searches the half-open range lo to hi. With keys A, C, E and uk D, mid 1 (C) moves lo to 2,
    // then mid 2 (E) moves hi to 2, so the answer is 2, between C and E. A key past the last one
    // gives size(), which is not a valid index.
    unsigned lo = 0, hi = entries.size();
    while (lo < hi) {
        const unsigned mid = lo + (hi - lo) / 2;
        if (keyOf(entries[mid].key) < uk)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Ignores case, and finds entries of erased objects too, which getAt then hides. Callers that
// change entries rely on this to see that a key is taken.
int OdDbDictionary::find(const OdString& key) const {
    const std::wstring k = keyOf(key);
    const unsigned i = lowerBound(m_entries, k);
    return i < m_entries.size() && keyOf(m_entries[i].key) == k ? static_cast<int>(i) : -1;
}

// Lookups and iterators also work after the dictionary was closed again.
OdDbObjectId OdDbDictionary::getAt(const OdString& key) const {
    int i = find(key);
    if (i < 0) return OdDbObjectId();
    const OdDbObjectId& id = m_entries[static_cast<unsigned>(i)].id;
    // An entry whose object is erased reads as missing, though it still holds its key.
    return id.isErased() ? OdDbObjectId() : id;
}

OdDbObjectPtr OdDbDictionary::getAt(const OdString& key, OdDb::OpenMode mode) const {
    return getAt(key).openObject(mode);
}

OdResult OdDbDictionary::getAt(const OdString& key, OdDbObjectId& id) const {
    // The output is overwritten even on failure, when it becomes null.
    id = getAt(key);
    return id.isNull() ? eKeyNotFound : eOk;
}

bool OdDbDictionary::has(const OdString& key) const { return !getAt(key).isNull(); }

bool OdDbDictionary::has(const OdDbObjectId& id) const {
    for (const auto& e : m_entries)
        if (e.id == id) return !id.isErased();
    return false;
}

// Takes a two-character prefix such as *A and answers it with one more than the highest number in
// use: with *A1 and *a3 present, the result is *A4. Gaps are not filled, and entries of erased
// objects count, so their keys are not handed out again.
OdString OdDbDictionary::uniqueKey(const OdString& key) const {
    OdString prefix = key;
    prefix.makeUpper();
    int best = 0;
    for (const auto& e : m_entries)
        if (e.key.getLength() > 2 && e.key.left(2).iCompare(prefix) == 0) {
            // Skips the two prefix characters; a key with no digits there gives 0 and leaves best
            // alone.
            int v = std::wcstol(e.key.c_str() + 2, nullptr, 10);
            if (v > best) best = v;
        }
    return OdString().format(L"%ls%d", prefix.c_str(), best + 1);
}

// Files the object under the key, first adding it to the database when it isn't in one. A key
// already present gets the new object and the new spelling; the object it held before is not
// erased here.
OdDbObjectId OdDbDictionary::setAt(const OdString& key, OdDbObject* object) {
    if (!object) throw OdError(eNullObjectPointer);
    if (key.isEmpty()) throw OdError(eInvalidKey);
    OdDbDatabase* db = database();
    if (!db) throw OdError(eNoDatabase);
    if (object->isDBRO() && object->database() != db) throw OdError(eWrongDatabase);
    // Comes before the object is added, so that neither the database nor the entries change ahead
    // of this check.
    assertWriteEnabled();
    OdString k = key;
    // Only a bare star and letter asks for a generated key. *A becomes, say, *A1, while *A5 is
    // used as given.
    if (k.getLength() == 2 && k[0] == L'*' && std::iswalpha(static_cast<wint_t>(k[1]))) k = uniqueKey(k);
    OdDbObjectId id = object->isDBRO() ? object->objectId() : db->addOdDbObject(object, objectId());
    if (object->ownerId() != objectId()) {
        // The object may be closed or open only for read here, and changing its owner needs it
        // writable.
        OdDbWriteScope scope(object);
        object->setOwnerId(objectId());
    }
    int i = find(k);
    if (i >= 0) {
        m_entries[static_cast<unsigned>(i)].id = id;
        m_entries[static_cast<unsigned>(i)].key = k;
    } else {
        // Keep key order.
        m_entries.insertAt(lowerBound(m_entries, keyOf(k)), Entry{k, id});
    }
    return id;
}

OdResult OdDbDictionary::remove(const OdString& key) {
    int i = find(key);
    if (i < 0) return eKeyNotFound;
    assertWriteEnabled();
    m_entries.removeAt(static_cast<unsigned>(i));
    return eOk;
}

OdResult OdDbDictionary::remove(const OdDbObjectId& id) {
    for (unsigned i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].id == id) {
            assertWriteEnabled();
            m_entries.removeAt(i);
            return eOk;
        }
    return eKeyNotFound;
}

OdString OdDbDictionary::nameAt(const OdDbObjectId& id) const {
    for (const auto& e : m_entries)
        if (e.id == id) return e.key;
    return OdString();
}

OdResult OdDbDictionary::setName(const OdString& oldKey, const OdString& newKey) {
    int i = find(oldKey);
    if (i < 0) return eKeyNotFound;
    int j = find(newKey);
    // Finding the same entry again is allowed, so a rename can change just the case of a key. A
    // key held by an erased object still counts as a duplicate.
    if (j >= 0 && j != i) return eDuplicateKey;
    assertWriteEnabled();
    // The copy is needed because the entry is removed before it goes back in. The new position
    // must be searched after the removal: renaming A to D among A, B, C leaves B, C and gives
    // position 2, where a search beforehand would give 3.
    Entry e = m_entries[static_cast<unsigned>(i)];
    m_entries.removeAt(static_cast<unsigned>(i));
    e.key = newKey;
    m_entries.insertAt(lowerBound(m_entries, keyOf(newKey)), e);
    return eOk;
}

unsigned int OdDbDictionary::numEntries() const {
    // Can be lower than the size of entries(), which includes erased ones.
    unsigned n = 0;
    for (const auto& e : m_entries)
        if (!e.id.isErased() && e.id.isValid()) ++n;
    return n;
}

OdArray<OdDbDictionary::Entry> OdDbDictionary::entries() const { return m_entries; }

OdDbDictionaryIteratorPtr OdDbDictionary::newIterator() const {
    return OdDbDictionaryIteratorPtr(new OdDbDictionaryIterator(m_entries));
}

OdResult OdDbDictionary::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbObject::dwgOutFields(f);
    f->wrInt32(static_cast<OdInt32>(m_entries.size()));
    for (const auto& e : m_entries) {
        f->wrString(e.key);
        f->wrObjectId(e.id);
    }
    return f->filerStatus();
}

OdResult OdDbDictionary::dwgInFields(OdDbDwgFiler* f) {
    OdDbObject::dwgInFields(f);
    OdInt32 n = f->rdInt32();
    m_entries.clear();
    // Entries are appended as read, without sorting, so lookups depend on the data being in the
    // key order that dwgOutFields writes. Reading stops at the first filer error, and a half-read
    // entry is dropped.
    for (OdInt32 i = 0; i < n && f->filerStatus() == eOk; ++i) {
        Entry e;
        e.key = f->rdString();
        e.id = f->rdObjectId();
        if (f->filerStatus() == eOk) m_entries.append(e);
    }
    return f->filerStatus();
}

OdDbDictionaryIterator::OdDbDictionaryIterator(const OdArray<OdDbDictionary::Entry>& entries) : m_entries(entries) {
    // Moves to the first live entry, so name() and objectId() are usable before any call to
    // next().
    skip();
}

void OdDbDictionaryIterator::skip() {
    while (m_pos < m_entries.size() && (m_entries[m_pos].id.isErased() || !m_entries[m_pos].id.isValid())) ++m_pos;
}

OdString OdDbDictionaryIterator::name() const { return done() ? OdString() : m_entries[m_pos].key; }
OdDbObjectId OdDbDictionaryIterator::objectId() const { return done() ? OdDbObjectId() : m_entries[m_pos].id; }
OdDbObjectPtr OdDbDictionaryIterator::getObject(OdDb::OpenMode mode) const { return objectId().openObject(mode); }
bool OdDbDictionaryIterator::done() const { return m_pos >= m_entries.size(); }
bool OdDbDictionaryIterator::next() {
    if (done()) return false;
    ++m_pos;
    skip();
    // True while there is an entry to read, false once the step passed the last live one.
    return !done();
}

// ---- group ------------------------------------------------------------------

static OdDbDictionary* ownerDictionary(const OdDbGroup* g) {
    // Reaches the owner without opening it, so a caller that changes the dictionary must open it
    // for write itself.
    OdDbObject* o = odDbRawObject(g->ownerId());
    return o ? OdDbDictionary::cast(o) : nullptr;
}

OdString OdDbGroup::name() const {
    assertReadEnabled();
    OdDbDictionary* d = ownerDictionary(this);
    return d ? d->nameAt(objectId()) : OdString();
}

OdResult OdDbGroup::setName(const OdString& newName) {
    assertWriteEnabled();
    OdDbDictionary* d = ownerDictionary(this);
    if (!d) return eNotInDatabase;
    OdDbWriteScope scope(d);
    if (!scope.ok()) return eWasOpenForRead;
    OdResult r = d->setName(d->nameAt(objectId()), newName);
    // The flag follows the new name: *A3 makes the group anonymous, DOORS makes it a named one. A
    // failed rename leaves it as it was.
    if (r == eOk) m_anonymous = newName.getLength() > 0 && newName[0] == L'*';
    return r;
}

OdString OdDbGroup::description() const { assertReadEnabled(); return m_description; }
void OdDbGroup::setDescription(const OdString& s) { assertWriteEnabled(); m_description = s; }
bool OdDbGroup::isAnonymous() const { assertReadEnabled(); return m_anonymous; }

void OdDbGroup::setAnonymous() {
    assertWriteEnabled();
    m_anonymous = true;
    OdDbDictionary* d = ownerDictionary(this);
    if (!d) return;
    OdString key = d->nameAt(objectId());
    // Already under a starred key, so the entry can stay where it is.
    if (!key.isEmpty() && key[0] == L'*') return;
    OdDbWriteScope scope(d);
    if (!scope.ok()) return;
    // Move the entry to a fresh anonymous key.
    d->remove(key);
    // The bare *A makes setAt generate the next free number.
    d->setAt(L"*A", this);
}

bool OdDbGroup::isSelectable() const { assertReadEnabled(); return m_selectable; }
void OdDbGroup::setSelectable(bool v) { assertWriteEnabled(); m_selectable = v; }

OdResult OdDbGroup::append(OdDbObjectId id) {
    if (id.isNull()) return eNullObjectId;
    if (database() && id.database() != database()) return eWrongDatabase;
    assertWriteEnabled();
    // A member is held once; adding it again succeeds and keeps its place in the order.
    if (!m_members.contains(id)) m_members.append(id);
    return eOk;
}

OdResult OdDbGroup::append(const OdDbObjectIdArray& ids) {
    for (const auto& id : ids) {
        OdResult r = append(id);
        // Stops at the first bad id, and those appended before it remain members.
        if (r != eOk) return r;
    }
    return eOk;
}

OdResult OdDbGroup::prepend(OdDbObjectId id) {
    if (id.isNull()) return eNullObjectId;
    if (database() && id.database() != database()) return eWrongDatabase;
    assertWriteEnabled();
    if (!m_members.contains(id)) m_members.insertAt(0, id);
    return eOk;
}

OdResult OdDbGroup::remove(OdDbObjectId id) {
    assertWriteEnabled();
    return m_members.remove(id) ? eOk : eKeyNotFound;
}

OdResult OdDbGroup::clear() {
    assertWriteEnabled();
    m_members.clear();
    return eOk;
}

bool OdDbGroup::has(const OdDbObjectId& id) const {
    assertReadEnabled();
    return m_members.contains(id) && !id.isErased();
}

unsigned int OdDbGroup::numEntities() const {
    assertReadEnabled();
    unsigned n = 0;
    for (const auto& id : m_members)
        if (!id.isErased() && id.isValid()) ++n;
    return n;
}

unsigned int OdDbGroup::allEntityIds(OdDbObjectIdArray& ids) const {
    assertReadEnabled();
    unsigned n = 0;
    for (const auto& id : m_members)
        if (!id.isErased() && id.isValid()) {
            // Adds to whatever the caller's array already holds; the returned count covers only
            // the ids added here.
            ids.append(id);
            ++n;
        }
    return n;
}

// Must run once the entity already counts as erased, since otherwise the entity itself would keep
// its group from being empty.
void odDbEraseGroupsEmptiedBy(const OdDbObjectId& erased) {
    OdDbDatabase* db = erased.database();
    OdDbObject* dictionary = db ? odDbRawObject(db->getGroupDictionaryId()) : nullptr;
    const OdDbDictionary* groups = dictionary ? OdDbDictionary::cast(dictionary) : nullptr;
    if (!groups) return;
    OdArray<OdDbDictionary::Entry> entries;
    {
        OdDbReadScope read(groups);
        // Takes a copy, so the loop below doesn't depend on the dictionary staying open or
        // unchanged while groups are erased.
        entries = groups->entries();
    }
    for (const auto& entry : entries) {
        OdDbObject* o = odDbRawObject(entry.id);
        OdDbGroup* group = o ? OdDbGroup::cast(o) : nullptr;
        // Named groups are passed over and may stay empty.
        if (!group || group->isErased() || !group->m_anonymous || !group->m_members.contains(erased)) continue;
        bool empty = true;
        // Members are never dropped on erase, so empty means that none is live. With a line and a
        // circle, erasing the line keeps the group; erasing the circle as well lets it go.
        for (const auto& id : group->m_members) empty = empty && (id.isErased() || !id.isValid());
        if (!empty) continue;
        OdDbWriteScope write(group);
        if (write.ok()) group->erase();
    }
}

OdResult OdDbGroup::dwgOutFields(OdDbDwgFiler* f) const {
    // The base fields, description, two flags, count and ids must keep the order dwgInFields reads
    // them in.
    OdDbObject::dwgOutFields(f);
    f->wrString(m_description);
    f->wrBool(m_anonymous);
    f->wrBool(m_selectable);
    f->wrInt32(static_cast<OdInt32>(m_members.size()));
    for (const auto& id : m_members) f->wrObjectId(id);
    return f->filerStatus();
}

OdResult OdDbGroup::dwgInFields(OdDbDwgFiler* f) {
    OdDbObject::dwgInFields(f);
    m_description = f->rdString();
    m_anonymous = f->rdBool();
    m_selectable = f->rdBool();
    OdInt32 n = f->rdInt32();
    m_members.clear();
    for (OdInt32 i = 0; i < n && f->filerStatus() == eOk; ++i) {
        OdDbObjectId id = f->rdObjectId();
        // Null ids are left out, so the group may end up with fewer members than the stored count.
        if (!id.isNull()) m_members.append(id);
    }
    return f->filerStatus();
}
