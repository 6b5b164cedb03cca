/*
 * Keeps a drawing's objects in a map from handle to stub, where a stub ties a handle, an object
 * and the owning database together. New objects enter through addOdDbObject, which picks the
 * handle, fills the root table slots, records the creation for undo and tells the reactors. Undo
 * is a list of steps with marks between them, and reverting a step replays its saved object states
 * backwards. Files are read by a registered format into a temporary database whose contents are
 * swapped in only once complete. Defaults are filled in after the read, so a file has to supply
 * only what it has.
 */
#include "oddb/OdDbDatabase.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <unordered_map>

#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbBlockTable.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbDictionary.h"
#include "oddb/OdDbDimStyleTable.h"
#include "oddb/OdDbFileFormat.h"
#include "oddb/OdDbHostAppServices.h"
#include "oddb/OdDbLayerTable.h"
#include "oddb/OdDbLinetypeTable.h"
#include "oddb/OdDbProxyEntity.h"
#include "oddb/OdDbRegAppTable.h"
#include "oddb/OdDbTextStyleTable.h"

// ---- builtin classes ----------------------------------------------------------

static std::set<const OdRxClass*>& builtinClasses() {
    // Allocated on first use and not destroyed, so classes can be marked during static
    // initialization and queried during static destruction, whatever the order of the source
    // files.
    static std::set<const OdRxClass*>* s = new std::set<const OdRxClass*>;
    return *s;
}
void odDbMarkBuiltinClass(const OdRxClass* c) { builtinClasses().insert(c); }
bool odDbIsBuiltinClass(const OdRxClass* c) { return builtinClasses().count(c) != 0; }

OdRxClass* OdDbDatabase::desc() {
    static OdRxClass* d = nullptr;
    if (!d) {
        d = newOdRxClass(L"OdDbDatabase", OdRxObject::desc());
        odDbMarkBuiltinClass(d);
    }
    return d;
}
OdRxClass* OdDbDatabase::isA() const { return desc(); }

// ---- helpers ------------------------------------------------------------------

namespace {
// Gets an object from its id without opening it. The result is null when the id has no object or
// the object is not a T, so callers can test for both at once.
template <class T>
T* raw(const OdDbObjectId& id) {
    OdDbObject* o = odDbRawObject(id);
    return o ? T::cast(o) : nullptr;
}

// The record is given its name before it is added, so it enters the table already named. The table
// is opened for write just for the add; the record itself is not closed here, which
// addMissingDefaults makes up for at its end.
OdDbObjectId addRecord(OdDbObjectId tableId, OdDbSymbolTableRecord* rec, const OdString& name) {
    OdDbSymbolTable* t = raw<OdDbSymbolTable>(tableId);
    rec->setNameRaw(name);
    OdDbWriteScope scope(t);
    return t->add(rec);
}
}  // namespace

// ---- construction ---------------------------------------------------------------

OdDbDatabase::OdDbDatabase(bool defaultContents) : m_impl(new OdDbDatabaseImpl) {
    if (defaultContents) {
        addMissingDefaults();
        // Creating the default tables was recorded like other additions. Dropping those steps
        // keeps a first undo from erasing the tables of a new drawing.
        clearUndo();
    }
}

// Reactors get goodbye while the contents are still whole, and the list is then emptied so that
// closing the objects below notifies nobody.
OdDbDatabase::~OdDbDatabase() {
    m_impl->notify([this](OdDbDatabaseReactor* r) { r->goodbye(this); });
    m_impl->reactors.clear();
    if (oddbHostApplicationServices()->workingDatabase() == this) oddbHostApplicationServices()->setWorkingDatabase(nullptr);
    for (auto& kv : m_impl->byHandle) {
        OdDbStub* s = kv.second;
        s->db = nullptr;
        // The local pointer keeps the object alive after the stub lets go of it. Since the stub's
        // database and object are cleared first, code reached from forceClose finds null there and
        // not a half-destroyed database.
        OdDbObjectPtr o = s->object;
        s->object = nullptr;
        if (o) o->forceClose();
    }
}

OdDbDatabasePtr OdDbDatabase::createObject(bool defaultContents) {
    return OdDbDatabasePtr(new OdDbDatabase(defaultContents));
}

// Adds just what is absent, so it serves both a new drawing and one just read from a file. The
// order matters: tables come before their records, Continuous before layer 0 which refers to it,
// and the named objects dictionary before the group dictionary stored in it.
void OdDbDatabase::addMissingDefaults() {
    OdDbDatabaseImpl& d = *m_impl;
    auto table = [&](OdDbObjectId& id, OdDbSymbolTable* t) {
        // An added table has no owner, so addOdDbObject stores its id in the matching root slot,
        // which is the same variable as id here. A table that is not needed was never added, so it
        // must be deleted by hand.
        if (id.isNull()) addOdDbObject(t);
        else delete t;
    };
    table(d.blockTable, new OdDbBlockTable);
    table(d.layerTable, new OdDbLayerTable);
    table(d.linetypeTable, new OdDbLinetypeTable);
    table(d.textStyleTable, new OdDbTextStyleTable);
    table(d.dimStyleTable, new OdDbDimStyleTable);
    table(d.regAppTable, new OdDbRegAppTable);

    auto has = [](OdDbObjectId tableId, const OdString& name) { return !raw<OdDbSymbolTable>(tableId)->lookup(name).isNull(); };
    if (!has(d.linetypeTable, L"ByBlock")) addRecord(d.linetypeTable, new OdDbLinetypeTableRecord, L"ByBlock");
    if (!has(d.linetypeTable, L"ByLayer")) addRecord(d.linetypeTable, new OdDbLinetypeTableRecord, L"ByLayer");
    if (!has(d.linetypeTable, L"Continuous")) {
        OdDbLinetypeTableRecord* lt = new OdDbLinetypeTableRecord;
        lt->setComments(L"Solid line");
        addRecord(d.linetypeTable, lt, L"Continuous");
    }
    if (!has(d.layerTable, L"0")) {
        OdDbLayerTableRecord* l = new OdDbLayerTableRecord;
        l->setColorIndex(7);
        l->setLinetypeObjectId(getLinetypeContinuousId());
        addRecord(d.layerTable, l, L"0");
    }
    if (!has(d.textStyleTable, L"Standard")) {
        OdDbTextStyleTableRecord* s = new OdDbTextStyleTableRecord;
        s->setFileName(L"txt.shx");
        addRecord(d.textStyleTable, s, L"Standard");
    }
    if (!has(d.dimStyleTable, L"Standard")) addRecord(d.dimStyleTable, new OdDbDimStyleTableRecord, L"Standard");
    if (!has(d.regAppTable, L"ACAD")) addRecord(d.regAppTable, new OdDbRegAppTableRecord, L"ACAD");
    if (!has(d.blockTable, OdDbBlockTableRecord::modelSpaceStr()))
        addRecord(d.blockTable, new OdDbBlockTableRecord, OdDbBlockTableRecord::modelSpaceStr());
    if (!has(d.blockTable, OdDbBlockTableRecord::paperSpaceStr()))
        addRecord(d.blockTable, new OdDbBlockTableRecord, OdDbBlockTableRecord::paperSpaceStr());
    if (d.nod.isNull()) addOdDbObject(new OdDbDictionary);
    getGroupDictionaryId();
    // The current layer and text style may be unset, or a file may name ones that have no object.
    // They are then pointed at the standard records, which exist by now.
    if (raw<OdDbObject>(d.clayer) == nullptr) d.clayer = getLayerZeroId();
    if (raw<OdDbObject>(d.textStyle) == nullptr) d.textStyle = getTextStyleStandardId();
    d.closeEveryObject();
}

// Force-closes objects whose stub is flagged as possibly open. The flag may be set on an object
// that is closed already; what matters is that an open one is never left unflagged, as it would be
// skipped.
void OdDbDatabaseImpl::closeEveryObject() {
    if (mayBeOpen == 0) return;  // none is: no walk through every object
    for (auto& kv : byHandle) {
        OdDbStub* s = kv.second;
        if (!s->mayBeOpen) continue;
        if (s->object) s->object->forceClose();
        s->noteClosed();
    }
}

// ---- root objects -----------------------------------------------------------------

OdDbObjectId OdDbDatabase::getBlockTableId() const { return m_impl->blockTable; }
OdDbObjectId OdDbDatabase::getLayerTableId() const { return m_impl->layerTable; }
OdDbObjectId OdDbDatabase::getLinetypeTableId() const { return m_impl->linetypeTable; }
OdDbObjectId OdDbDatabase::getTextStyleTableId() const { return m_impl->textStyleTable; }
OdDbObjectId OdDbDatabase::getDimStyleTableId() const { return m_impl->dimStyleTable; }
OdDbObjectId OdDbDatabase::getRegAppTableId() const { return m_impl->regAppTable; }
OdDbObjectId OdDbDatabase::getNamedObjectsDictionaryId() const { return m_impl->nod; }

// Although const, this creates the group dictionary on first demand, which changes the drawing. It
// returns a null id when there is no named objects dictionary to put it in.
OdDbObjectId OdDbDatabase::getGroupDictionaryId() const {
    OdDbDictionary* nod = raw<OdDbDictionary>(m_impl->nod);
    if (!nod) return OdDbObjectId();
    // Keys are compared without regard to case, and an erased entry does not count, so a new
    // dictionary is set under the key after the old one was erased.
    for (const auto& e : nod->entries())
        if (e.key.iCompare(L"ACAD_GROUP") == 0 && !e.id.isErased()) return e.id;
    OdDbWriteScope scope(nod);
    OdDbDictionary* groups = new OdDbDictionary;
    OdDbObjectId id = nod->setAt(L"ACAD_GROUP", groups);
    groups->close();
    return id;
}

static OdDbObjectId lookupIn(const OdDbObjectId& tableId, const OdString& name) {
    OdDbSymbolTable* t = raw<OdDbSymbolTable>(tableId);
    return t ? t->lookup(name) : OdDbObjectId();
}

OdDbObjectId OdDbDatabase::getModelSpaceId() const { return lookupIn(m_impl->blockTable, OdDbBlockTableRecord::modelSpaceStr()); }
OdDbObjectId OdDbDatabase::getPaperSpaceId() const { return lookupIn(m_impl->blockTable, OdDbBlockTableRecord::paperSpaceStr()); }
namespace {
// The standard records' names, made once: they are looked up for every new entity.
const OdString& standardName(int which) {
    // The position of a name is its index in the calls below, for example 3 for Continuous, so
    // reordering the list would silently make the getters look up other records.
    static const OdString names[] = {L"0", L"ByLayer", L"ByBlock", L"Continuous", L"Standard"};
    return names[which];
}
}  // namespace

OdDbObjectId OdDbDatabase::getLayerZeroId() const { return lookupIn(m_impl->layerTable, standardName(0)); }
OdDbObjectId OdDbDatabase::getLinetypeByLayerId() const { return lookupIn(m_impl->linetypeTable, standardName(1)); }
OdDbObjectId OdDbDatabase::getLinetypeByBlockId() const { return lookupIn(m_impl->linetypeTable, standardName(2)); }
OdDbObjectId OdDbDatabase::getLinetypeContinuousId() const { return lookupIn(m_impl->linetypeTable, standardName(3)); }
OdDbObjectId OdDbDatabase::getTextStyleStandardId() const { return lookupIn(m_impl->textStyleTable, standardName(4)); }

OdDbObjectId OdDbDatabase::getCLAYER() const {
    // An unset or erased current layer falls back to layer 0 at the time of reading. The stored id
    // is left alone, so the layer is current again if its erasure is undone.
    return m_impl->clayer.isValid() && !m_impl->clayer.isErased() ? m_impl->clayer : getLayerZeroId();
}
namespace {
// A header variable that takes a new value is a change to the drawing.
template <class T>
void setHeaderValue(OdDbDatabaseImpl& d, T& slot, const T& value) {
    // Setting a value equal to the present one leaves the change count as it was. Header values
    // get no undo entry, so undo does not bring back an old one.
    if (!(slot == value)) ++d.changes;
    slot = value;
}
}  // namespace

void OdDbDatabase::setCLAYER(OdDbObjectId layer) { setHeaderValue(*m_impl, m_impl->clayer, layer); }
OdDbObjectId OdDbDatabase::getTEXTSTYLE() const {
    return m_impl->textStyle.isValid() && !m_impl->textStyle.isErased() ? m_impl->textStyle : getTextStyleStandardId();
}
void OdDbDatabase::setTEXTSTYLE(OdDbObjectId style) { setHeaderValue(*m_impl, m_impl->textStyle, style); }
double OdDbDatabase::getTEXTSIZE() const { return m_impl->textSize; }
void OdDbDatabase::setTEXTSIZE(double h) { setHeaderValue(*m_impl, m_impl->textSize, h); }
double OdDbDatabase::getLTSCALE() const { return m_impl->ltScale; }
void OdDbDatabase::setLTSCALE(double s) { setHeaderValue(*m_impl, m_impl->ltScale, s); }
OdGePoint3d OdDbDatabase::getINSBASE() const { return m_impl->insBase; }
void OdDbDatabase::setINSBASE(const OdGePoint3d& p) { setHeaderValue(*m_impl, m_impl->insBase, p); }

// ---- objects and handles ----------------------------------------------------------

OdDbObjectId OdDbDatabase::getOdDbObjectId(const OdDbHandle& h, bool createIfNotFound) const {
    if (h.isNull()) return OdDbObjectId();
    auto it = m_impl->byHandle.find(h);
    if (it != m_impl->byHandle.end()) return OdDbObjectId(it->second);
    if (!createIfNotFound) return OdDbObjectId();
    OdDbStub* s = odDbNewStub();
    s->db = const_cast<OdDbDatabase*>(this);
    s->handle = h;
    m_impl->byHandle[h] = s;
    // The seed is moved past the reserved handle, so a new object is not numbered with it. With
    // seed 16, reserving 32 makes the seed 33.
    if (static_cast<OdUInt64>(h) >= m_impl->handseed) m_impl->handseed = static_cast<OdUInt64>(h) + 1;
    return OdDbObjectId(s);
}

// Puts an object into the database and leaves it open for write, so the caller has to close it.
// The three errors are thrown before the object gets a stub, so on failure it still belongs to no
// database.
OdDbObjectId OdDbDatabase::addOdDbObject(OdDbObject* obj, OdDbObjectId ownerId, const OdDbHandle& handle) {
    if (!obj) throw OdError(eNullObjectPointer);
    if (obj->isDBRO()) throw OdError(eAlreadyInDb);
    OdDbDatabaseImpl& d = *m_impl;
    OdDbStub* s = nullptr;
    if (!handle.isNull()) {
        // One look-up: the slot found, or made for the new stub.
        auto [it, made] = d.byHandle.try_emplace(handle, nullptr);
        // A given handle has three cases: unknown, so a stub is made; known but without an object,
        // so the reserved stub is filled; or taken, which is an error. An erased object still
        // takes its handle, as its stub keeps it.
        if (made) {
            it->second = odDbNewStub();
            it->second->handle = handle;
        } else if (it->second->object) {
            throw OdError(eHandleInUse, OdString(L"Handle in use: ") + handle.ascii());
        }
        s = it->second;
    } else {
        // The seed is only a starting point, since setHandseed may put it below handles in use.
        // With seed 5 and handles 5 and 6 taken, the object gets 7 and the seed becomes 8.
        OdDbHandle h(d.handseed);
        while (d.byHandle.count(h)) h = OdDbHandle(static_cast<OdUInt64>(h) + 1);
        s = odDbNewStub();
        s->handle = h;
        d.byHandle[h] = s;
    }
    s->db = this;
    if (static_cast<OdUInt64>(s->handle) >= d.handseed) d.handseed = static_cast<OdUInt64>(s->handle) + 1;
    s->object = obj;
    obj->setStub(s);
    if (!ownerId.isNull()) obj->setOwnerId(ownerId);
    obj->forceClose();
    obj->openAs(OdDb::kForWrite, false);
    obj->assertWriteEnabled(false, true);   // new: its reactors hear of it when its open ends
    OdDbObjectId id(s);

    // An object without an owner may be a root. The class must match exactly, and the first such
    // object to arrive keeps the slot, so a format reader must add the named objects dictionary
    // before other ownerless dictionaries. Owned dictionaries are not considered.
    if (obj->ownerId().isNull()) {
        auto root = [&](OdDbObjectId& slot, const OdRxClass* c) {
            if (slot.isNull() && obj->isA() == c) slot = id;
        };
        root(d.blockTable, OdDbBlockTable::desc());
        root(d.layerTable, OdDbLayerTable::desc());
        root(d.linetypeTable, OdDbLinetypeTable::desc());
        root(d.textStyleTable, OdDbTextStyleTable::desc());
        root(d.dimStyleTable, OdDbDimStyleTable::desc());
        root(d.regAppTable, OdDbRegAppTable::desc());
        root(d.nod, OdDbDictionary::desc());
    }
    d.recordCreated(s);
    ++d.changes;
    d.notify([this, obj](OdDbDatabaseReactor* r) { r->objectAppended(this, obj); });
    return id;
}

// Adding a reactor twice keeps one entry, so it is told of an event once and a single
// removeReactor is enough. The list holds plain pointers, so a reactor must be removed before it
// is destroyed.
void OdDbDatabase::addReactor(OdDbDatabaseReactor* reactor) const {
    auto& rs = m_impl->reactors;
    if (reactor && std::find(rs.begin(), rs.end(), reactor) == rs.end()) rs.push_back(reactor);
}

void OdDbDatabase::removeReactor(OdDbDatabaseReactor* reactor) const {
    auto& rs = m_impl->reactors;
    rs.erase(std::remove(rs.begin(), rs.end(), reactor), rs.end());
}

OdDbHandle OdDbDatabase::handseed() const { return OdDbHandle(m_impl->handseed); }

void OdDbDatabase::setHandseed(const OdDbHandle& h) {
    // New objects skip handles in use, so a seed below them is harmless.
    m_impl->handseed = std::max<OdUInt64>(1, h);
}

// Lists objects in ascending handle order, whatever order the map has, so the result is
// repeatable. Stubs that were only reserved and have no object are left out, even when erased
// objects are asked for.
OdDbObjectIdArray OdDbDatabase::getAllObjectIds(bool includeErased) const {
    std::vector<OdDbStub*> stubs;
    stubs.reserve(m_impl->byHandle.size());
    for (auto& kv : m_impl->byHandle)
        if (kv.second->object && (includeErased || !kv.second->object->isErased())) stubs.push_back(kv.second);
    std::sort(stubs.begin(), stubs.end(), [](OdDbStub* a, OdDbStub* b) { return a->handle < b->handle; });
    OdDbObjectIdArray ids;
    ids.reserve(static_cast<unsigned>(stubs.size()));
    for (OdDbStub* s : stubs) ids.append(OdDbObjectId(s));
    return ids;
}

unsigned int OdDbDatabase::numObjects() const {
    unsigned n = 0;
    for (auto& kv : m_impl->byHandle)
        if (kv.second->object) ++n;
    return n;
}

// Counts the non-erased objects of classes that are not built in, with one entry per class name.
// The name, flags and application come from the first instance met, which is the one with the
// lowest handle.
OdArray<OdDbClassInfo> OdDbDatabase::getCustomClasses() const {
    OdArray<OdDbClassInfo> out;
    auto add = [&](const OdString& cls, const OdString& dxf, const OdString& app, int flags, bool entity, bool proxy) {
        for (auto& c : out)
            if (c.className.iCompare(cls) == 0) {
                ++c.instanceCount;
                // The mark survives only if every instance is a proxy. Two proxies and one real
                // object of a class give a count of 3 and wasProxy false.
                if (!proxy) c.wasProxy = false;
                return;
            }
        OdDbClassInfo ci;
        ci.className = cls;
        ci.dxfName = dxf;
        ci.appName = app;
        ci.proxyFlags = flags;
        ci.isEntity = entity;
        ci.instanceCount = 1;
        ci.wasProxy = proxy;
        out.append(ci);
    };
    for (const auto& id : getAllObjectIds(false)) {
        OdDbObject* o = odDbRawObject(id);
        if (!o) continue;
        // Proxies are handled before the built-in test because they are listed under the class
        // they stand for, not under their own.
        if (OdDbProxyEntity* p = OdDbProxyEntity::cast(o)) {
            OdDbReadScope scope(p);
            add(p->originalClassName(), p->originalDxfName(), p->applicationDescription(), p->proxyFlags(), true, true);
            continue;
        }
        const OdRxClass* c = o->isA();
        if (!c || odDbIsBuiltinClass(c)) continue;
        add(c->name(), c->dxfName(), c->appName(), c->proxyFlags(), o->isKindOf(OdDbEntity::desc()), false);
    }
    return out;
}

// Exchanges everything, including undo steps, filename and change count, but not the reactors.
// Swapping those a second time returns them to the database they were added to, so observers stay
// attached when a file is read into it.
void OdDbDatabase::swapContents(OdDbDatabase& other) {
    std::swap(m_impl, other.m_impl);
    std::swap(m_impl->reactors, other.m_impl->reactors);
    // Stubs point back to their database, so both sets must be redirected after the swap.
    // Otherwise ids would lead to the wrong database, and after a file is read to the destroyed
    // temporary one.
    for (auto& kv : m_impl->byHandle) kv.second->db = this;
    for (auto& kv : other.m_impl->byHandle) kv.second->db = &other;
}

// ---- undo ---------------------------------------------------------------------------

OdDbDatabaseImpl::UndoStep* OdDbDatabaseImpl::currentStep() {
    if (undo.empty() || undo.back().isMark) undo.emplace_back();
    return &undo.back();
}

// Saves the object's fields as they are now, so it must run before the object is modified. The
// change is counted even when undo recording is off.
void OdDbDatabaseImpl::recordChange(OdDbObject* obj) {
    ++changes;
    if (undoDisabled || undoing) return;
    UndoStep* step = currentStep();
    OdDbStub* s = obj->stub();
    // Only the first change in a step is saved, as it holds the state from before the step. If an
    // object is changed three times in a step, one undo goes back past all three. An object
    // created in the step needs no saved state, since undoing erases it.
    if (!step->recorded.insert(s).second) return;
    OdDbMemoryFiler f(s->db, OdDbDwgFiler::kUndoFiler);
    try {
        obj->dwgOutFields(&f);
    } catch (const OdError&) {
        // When the fields cannot be saved, the object is taken off the recorded set again, so a
        // later change in the same step gets another try.
        step->recorded.erase(s);
        return;
    }
    step->entries.push_back(UndoEntry{s, false, obj->isErased(), f.buffer()});
}

void OdDbDatabaseImpl::recordCreated(OdDbStub* s) {
    ++changes;
    odDbBlockContentsChanged(s->db, s->object.get());
    if (undoDisabled || undoing) return;
    UndoStep* step = currentStep();
    if (!step->recorded.insert(s).second) return;
    step->entries.push_back(UndoEntry{s, true, false, std::string()});
}

// Entries are undone newest first, so later changes are taken back before the earlier ones they
// may rest on. The undoing flag stops the writes made here from being recorded as new steps.
void OdDbDatabaseImpl::revert(UndoStep& step, OdDbDatabase* db) {
    ++changes;
    undoing = true;
    for (auto it = step.entries.rbegin(); it != step.entries.rend(); ++it) {
        OdDbObject* o = it->stub->object.get();
        if (!o) continue;
        o->forceClose();
        odDbBlockContentsChanged(db, o);  // what it was part of
        if (it->created) {
            // A created object is erased and not removed from the map. Its stub, handle and ids
            // stay valid, and older entries may still refer to the stub.
            o->setErasedFlag(true);
            notify([db, o](OdDbDatabaseReactor* r) { r->objectUnAppended(db, o); });
            continue;
        }
        const bool wasErased = o->isErased();
        o->openAs(OdDb::kForWrite, false);
        OdDbMemoryFiler f(db, OdDbDwgFiler::kUndoFiler);
        f.setBuffer(it->bytes);
        try {
            o->dwgInFields(&f);
        } catch (const OdError&) {
        }
        o->setErasedFlag(it->wasErased);
        o->forceClose();
        odDbBlockContentsChanged(db, o);  // what it is part of again
        notify([db, o](OdDbDatabaseReactor* r) { r->objectModified(db, o); });
        // Reactors hear of an erase or unerase only if the flag really changed, and after
        // objectModified, when the fields are already restored.
        if (wasErased != it->wasErased)
            notify([db, o, &it](OdDbDatabaseReactor* r) { r->objectErased(db, o, it->wasErased); });
    }
    undoing = false;
}

// An empty step at the end is reused, so calling this repeatedly without changes in between does
// not pile up steps that undo nothing.
void OdDbDatabase::startUndoRecord() {
    auto& u = m_impl->undo;
    if (!u.empty() && !u.back().isMark && u.back().entries.empty()) return;
    u.emplace_back();
}

bool OdDbDatabase::hasUndo() const {
    for (const auto& s : m_impl->undo)
        if (!s.isMark && !s.entries.empty()) return true;
    return false;
}

// Empty steps are skipped so that one call undoes one step with real changes. If a mark is on top,
// the call removes just the mark and reverts nothing.
void OdDbDatabase::undo() {
    auto& u = m_impl->undo;
    while (!u.empty() && !u.back().isMark && u.back().entries.empty()) u.pop_back();
    if (u.empty()) return;
    if (!u.back().isMark) m_impl->revert(u.back(), this);
    u.pop_back();
}

void OdDbDatabase::setUndoMark() {
    auto& u = m_impl->undo;
    while (!u.empty() && !u.back().isMark && u.back().entries.empty()) u.pop_back();
    u.emplace_back();
    u.back().isMark = true;
}

bool OdDbDatabase::hasUndoMark() const {
    for (const auto& s : m_impl->undo)
        if (s.isMark) return true;
    return false;
}

// Reverts steps back to the latest mark and removes that mark too. With the list A, mark, B, C it
// undoes C, then B, drops the mark and leaves A. Without a mark everything recorded is undone.
void OdDbDatabase::undoBack() {
    auto& u = m_impl->undo;
    while (!u.empty()) {
        bool mark = u.back().isMark;
        if (!mark) m_impl->revert(u.back(), this);
        u.pop_back();
        if (mark) break;
    }
}

OdUInt64 OdDbDatabase::changeCount() const { return m_impl->changes; }

// Steps already recorded are kept, and changes made while recording is off still raise
// changeCount.
void OdDbDatabase::disableUndoRecording(bool disable) { m_impl->undoDisabled = disable; }
bool OdDbDatabase::isUndoRecordingDisabled() const { return m_impl->undoDisabled; }
void OdDbDatabase::clearUndo() { m_impl->undo.clear(); }

// ---- files -------------------------------------------------------------------------

namespace {
std::vector<OdDbFileFormat*>& formats() {
    static std::vector<OdDbFileFormat*>* f = new std::vector<OdDbFileFormat*>;
    return *f;
}
OdString extensionOf(const OdString& path) {
    int slash = std::max(path.reverseFind(L'/'), path.reverseFind(L'\\'));
    int dot = path.reverseFind(L'.');
    // A dot before the last slash belongs to a folder: in a.b/file the dot is at 1 and the slash
    // at 3, so there is no extension. Both slash kinds count, and plan.DWG gives dwg in lower
    // case.
    if (dot < 0 || dot < slash) return OdString();
    OdString e = path.mid(dot + 1);
    return e.makeLower();
}
}  // namespace

void odRegisterFileFormat(OdDbFileFormat* format) {
    if (format && std::find(formats().begin(), formats().end(), format) == formats().end()) formats().push_back(format);
}

// The registry does not own its formats. This drops the pointer and leaves the object to whoever
// registered it.
void odUnregisterFileFormat(OdDbFileFormat* format) {
    auto& f = formats();
    f.erase(std::remove(f.begin(), f.end(), format), f.end());
}

// Chooses by extension alone, for reading and writing alike, without looking into the file. If two
// formats handle the same extension, the one registered first is used.
OdDbFileFormat* odFindFileFormat(const OdString& path) {
    OdString ext = extensionOf(path);
    for (OdDbFileFormat* f : formats())
        if (f->handles(ext)) return f;
    return nullptr;
}

// Replaces the contents with those of a file. Work is done on a temporary database, so if opening
// or reading throws, this one keeps its contents.
void OdDbDatabase::readDwgFile(const OdString& path, int, bool, const OdString&) {
    {
        // Opened only to report a missing or unreadable file as such, before the format is looked
        // for. The inner block closes the stream before the format opens the path itself.
        std::ifstream in(path.toUtf8(), std::ios::binary);
        if (!in) throw OdError(eFileNotFound, OdString(L"Cannot open file \"") + path + L"\"");
    }
    OdDbFileFormat* fmt = odFindFileFormat(path);
    if (!fmt) throw OdError(eUnsupportedFileFormat, OdString(L"No reader for the file \"") + path + L"\"");
    // Starts without default contents, as default objects would already hold handles that the
    // file's objects bring with them, and addOdDbObject would refuse those.
    OdDbDatabase tmp(false);
    try {
        fmt->read(tmp, path);
    } catch (const OdError&) {
        // An OdError keeps its own code and text. Other standard exceptions are turned into an
        // OdError, so callers handle one type.
        throw;
    } catch (const std::exception& e) {
        throw OdError(eInvalidDrawing, OdString(L"Cannot read \"") + path + L"\": " + OdString::fromUtf8(e.what()));
    }
    tmp.addMissingDefaults();  // which also closes every object
    tmp.clearUndo();
    swapContents(tmp);
    // Must follow the swap, which also exchanges the filename; set earlier, it would go away with
    // the old contents.
    m_impl->filename = path;
}

void OdDbDatabase::writeFile(const OdString& path) const {
    OdDbFileFormat* fmt = odFindFileFormat(path);
    if (!fmt) throw OdError(eUnsupportedFileFormat, OdString(L"No writer for the file \"") + path + L"\"");
    try {
        fmt->write(*this, path);
    } catch (const OdError&) {
        throw;
    } catch (const std::exception& e) {
        throw OdError(eFileAccessErr, OdString(L"Cannot write \"") + path + L"\": " + OdString::fromUtf8(e.what()));
    }
}

OdString OdDbDatabase::getFilename() const { return m_impl->filename; }

// ---- host services -------------------------------------------------------------------

OdDbDatabasePtr OdDbHostAppServices::createDatabase(bool defaultContents) const {
    return OdDbDatabase::createObject(defaultContents);
}

OdDbDatabasePtr OdDbHostAppServices::readFile(const OdString& path, bool, bool partialLoad, int shareMode,
                                              const OdString& password) const {
    // Created without defaults, since readDwgFile replaces the contents and adds the missing ones
    // itself. If reading throws, the smart pointer releases the new database.
    OdDbDatabasePtr db = createDatabase(false);
    db->readDwgFile(path, shareMode, partialLoad, password);
    return db;
}

OdDbHostAppServices* oddbHostApplicationServices() {
    static OdDbHostAppServices* services = new OdDbHostAppServices;  // lives through static destructors
    return services;
}
