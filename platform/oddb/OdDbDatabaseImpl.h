#pragma once
// Internals of a database: the handle map, root objects, undo steps.
#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "oddb/OdDbBlockCache.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDatabaseReactor.h"
#include "oddb/OdDbObject.h"

namespace dxf {
struct KeptFile;
}

// One per object (or reserved handle). Never freed, so identifiers stay safe
// after their database is gone: db is then null.
class OdDbStub {
public:
    OdDbDatabase* db = nullptr;
    OdDbHandle handle;
    OdDbObjectPtr object;
    std::int32_t hostName = 0;   // the host's entity name for it (index + 1), 0 before it has one
    std::uint32_t hostSlot = 0;  // the host's spatial index slot for it (slot + 1), 0 before it has one
    // Set while the object may be open (counted by its database): closing
    // every object of a database passes by those that are not.
    bool mayBeOpen = false;

    void noteMayBeOpen();
    void noteClosed();
};

OdDbStub* odDbNewStub();

class OdDbDatabaseImpl {
public:
    std::unordered_map<OdUInt64, OdDbStub*> byHandle;
    OdUInt64 handseed = 1;
    OdDbObjectId blockTable, layerTable, linetypeTable, textStyleTable, dimStyleTable, regAppTable, nod;
    OdDbObjectId clayer, textStyle;
    double textSize = 2.5, ltScale = 1.0;
    OdGePoint3d insBase;
    OdString filename;
    // What is kept of block definitions, and for each definition those whose
    // kept entries used it (forgotten with it when it changes).
    std::unordered_map<OdDbStub*, OdDbBlockEntry> blockInfo;
    std::unordered_map<OdDbStub*, std::vector<OdDbStub*>> blockUsers;
    OdUInt64 blockDrawingsRecorded = 0;
    // What the drawing's file held that the database does not model.
    std::shared_ptr<dxf::KeptFile> kept;

    struct UndoEntry {
        OdDbStub* stub;
        bool created;
        bool wasErased;
        std::string bytes;
    };
    struct UndoStep {
        bool isMark = false;
        std::vector<UndoEntry> entries;
        std::unordered_set<OdDbStub*> recorded;
    };
    std::vector<UndoStep> undo;
    bool undoDisabled = false;
    bool undoing = false;
    OdUInt64 changes = 0;   // every change, recorded for undo or not
    std::size_t mayBeOpen = 0;   // stubs noted as maybe open
    // Force-closes every object that may be open.
    void closeEveryObject();
    std::vector<OdDbDatabaseReactor*> reactors;

    // Tells every reactor (one may remove itself while being told).
    template <class Notice>
    void notify(Notice notice) {
        if (reactors.empty()) return;
        const std::vector<OdDbDatabaseReactor*> told = reactors;
        for (OdDbDatabaseReactor* r : told)
            if (std::find(reactors.begin(), reactors.end(), r) != reactors.end()) notice(r);
    }

    UndoStep* currentStep();
    void recordChange(OdDbObject* obj);
    void recordCreated(OdDbStub* stub);
    void revert(UndoStep& step, OdDbDatabase* db);
};

inline void OdDbStub::noteMayBeOpen() {
    if (mayBeOpen) return;
    mayBeOpen = true;
    if (db) ++db->impl()->mayBeOpen;
}

inline void OdDbStub::noteClosed() {
    if (!mayBeOpen) return;
    mayBeOpen = false;
    if (db && db->impl()->mayBeOpen) --db->impl()->mayBeOpen;
}

// Sets or clears bits of a record's flags.
inline void setOrClearBits(OdUInt8& flags, int bits, bool on) {
    flags = static_cast<OdUInt8>(on ? (flags | bits) : (flags & ~bits));
}

// Object behind an identifier without the open protocol (null when none).
inline OdDbObject* odDbRawObject(const OdDbObjectId& id) {
    OdDbStub* s = id.stub();
    return s && s->db ? s->object.get() : nullptr;
}

// Erases each anonymous group of the database that held the erased entity
// and now has no member left (recorded for undo with the entity's erase).
void odDbEraseGroupsEmptiedBy(const OdDbObjectId& erased);

// Opens an object for read for a scope when it is not readable yet (database
// code reading objects that the caller did not open).
class OdDbReadScope {
public:
    explicit OdDbReadScope(const OdDbObject* o) : m_obj(const_cast<OdDbObject*>(o)) {
        m_opened = m_obj && !m_obj->isReadEnabled() && m_obj->openAs(OdDb::kForRead, false) == eOk;
    }
    ~OdDbReadScope() {
        if (m_opened) m_obj->close();
    }
    OdDbReadScope(const OdDbReadScope&) = delete;
    OdDbReadScope& operator=(const OdDbReadScope&) = delete;

private:
    OdDbObject* m_obj;
    bool m_opened;
};

// Opens an object for write for a scope (undo recorded as usual); ok() tells
// whether it is writable.
class OdDbWriteScope {
public:
    explicit OdDbWriteScope(OdDbObject* o) : m_obj(o) {
        if (!m_obj) return;
        if (m_obj->isWriteEnabled()) {
            m_ok = true;
            return;
        }
        m_opened = m_ok = m_obj->openAs(OdDb::kForWrite, false) == eOk;
    }
    ~OdDbWriteScope() {
        if (m_opened) m_obj->close();
    }
    OdDbWriteScope(const OdDbWriteScope&) = delete;
    OdDbWriteScope& operator=(const OdDbWriteScope&) = delete;
    bool ok() const { return m_ok; }

private:
    OdDbObject* m_obj;
    bool m_opened = false, m_ok = false;
};
