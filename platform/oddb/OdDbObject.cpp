/*
 * Keeps the open state, change tracking, extended data and filing that database objects share. An
 * object reaches its database through its stub, and the access checks hinge on whether it is
 * resident there, since an object outside a database passes as open for write. A change runs from
 * openAs() through assertWriteEnabled(), which must come before the data is touched, to the last
 * close(), which tells the reactors. Extended data is one result-buffer chain, split into
 * application blocks for lookup or merging and then joined again. clone() is built on the two
 * filing methods.
 */
#include "oddb/OdDbObject.h"

#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbGroup.h"
#include "oddb/OdDbRegAppTable.h"
#include "oddb/OdDbSymbolTable.h"

ODDB_DEFINE_MEMBERS(OdDbObject, OdRxObject, L"")

OdDbObject::OdDbObject() = default;
OdDbObject::~OdDbObject() = default;

OdDbObjectId OdDbObject::objectId() const { return m_stub && m_stub->db ? OdDbObjectId(m_stub) : OdDbObjectId(); }

void OdDbObject::setOwnerId(OdDbObjectId ownerId) { m_ownerId = ownerId; }

OdDbDatabase* OdDbObject::database() const { return m_stub ? m_stub->db : nullptr; }

OdDbHandle OdDbObject::getDbHandle() const { return m_stub && m_stub->db ? m_stub->handle : OdDbHandle(); }

// The stub must point back at this very object: one whose stub has no database, or holds another
// object, counts as free-standing and so as open for write.
bool OdDbObject::isDBRO() const { return m_stub && m_stub->db && m_stub->object.get() == this; }

bool OdDbObject::isReadEnabled() const { return !isDBRO() || m_readers > 0 || (m_flags & (kWriter | kNotify)); }

bool OdDbObject::isWriteEnabled() const { return !isDBRO() || (m_flags & kWriter); }

// Tested from the strongest mode down because several can hold at once: a write open also raises
// m_readers, so testing readers first would report kForRead for it.
OdDb::OpenMode OdDbObject::openMode() const {
    if (!isDBRO() || (m_flags & kWriter)) return OdDb::kForWrite;
    if (m_readers) return OdDb::kForRead;
    if (m_flags & kNotify) return OdDb::kForNotify;
    return OdDb::kNotOpen;
}

void OdDbObject::assertReadEnabled() const {
    if (!isReadEnabled()) throw OdError(eNotOpenForRead);
}

void OdDbObject::noteChanged() const {
    if (!isDBRO()) return;
    OdDbDatabaseImpl& impl = *m_stub->db->impl();
    ++impl.changes;
    if (!impl.blockInfo.empty()) odDbBlockContentsChanged(m_stub->db, this);  // nothing kept, nothing to forget
}

// Call this before altering a member, because recordChange() has to find the old state. It throws
// before anything is marked, so a refused call leaves the flags and the change counter as they
// were.
void OdDbObject::assertWriteEnabled(bool autoUndo, bool recordModified) {
    if (!isWriteEnabled()) throw OdError(eNotOpenForWrite);
    noteChanged();
    if (recordModified) m_flags |= kModified;
    if (autoUndo && isDBRO()) m_stub->db->impl()->recordChange(this);
}

void OdDbObject::assertNotifyEnabled() const {
    if (!isNotifyEnabled() && !isWriteEnabled()) throw OdError(eInvalidOpenState);
}

OdResult OdDbObject::openAs(OdDb::OpenMode mode, bool checkLayer) {
    // Readers never block; one writer at a time. Every open counts once and
    // the object is closed (writer gone) when the count returns to zero.
    if (m_stub) m_stub->noteMayBeOpen();
    switch (mode) {
    case OdDb::kForRead:
        // The counter has 16 bits: one step past 0xFFFF would wrap to 0 and make the object look
        // closed.
        if (m_readers == 0xFFFF) return eAtMaxReaders;
        ++m_readers;
        return eOk;
    case OdDb::kForWrite:
        // The refusals come before any change of state, so a failed open leaves the writer flag
        // and the count alone. Existing readers do not stop a writer: with two of them the count
        // goes to 3.
        if (m_flags & kWriter) return eWasOpenForWrite;
        if (checkLayer && refusesWrite()) return eOnLockedLayer;
        if (m_readers == 0xFFFF) return eAtMaxReaders;
        m_flags |= kWriter;
        ++m_readers;
        notifyOpenedForModify();
        return eOk;
    case OdDb::kForNotify:
        // Sets a flag and adds no count; a close() that leaves m_readers at 0 clears it.
        m_flags |= kNotify;
        return eOk;
    default:
        return eInvalidOpenState;
    }
}

// Turns a read open into the write open without counting again, so one close() still ends it:
// m_readers is 1 after the read open, stays 1 here and drops to 0 on close.
OdResult OdDbObject::upgradeOpen() {
    if (!isDBRO() || (m_flags & kWriter)) return eOk;
    if (!m_readers) return eNotOpenForRead;
    if (refusesWrite()) return eOnLockedLayer;
    m_flags |= kWriter;
    notifyOpenedForModify();
    return eOk;
}

OdResult OdDbObject::downgradeOpen() {
    if (!isDBRO()) return eOk;
    if (!(m_flags & kWriter)) return eNotOpenForWrite;
    // kModified stays set, so the last close() still reports what was changed while writing.
    m_flags &= ~kWriter;
    if (!m_readers) m_readers = 1;
    return eOk;
}

OdResult OdDbObject::close() {
    if (!isDBRO()) return eOk;
    if (m_flags & kModified) noteChanged();  // the changes are complete now
    if (m_readers) --m_readers;
    if (!m_readers) {
        // Saved before the flags are cleared, because the reactors are told afterwards and should
        // find the object closed.
        const bool modified = m_flags & kModified;
        m_flags &= ~(kWriter | kModified | kNotify);
        m_stub->noteClosed();
        if (modified) notifyModified();
    }
    return eOk;
}

void OdDbObject::notifyOpenedForModify() {
    if (!isDBRO()) return;
    OdDbDatabase* db = m_stub->db;
    if (!db->impl()->reactors.empty() && !db->impl()->undoing)   // undo tells what it restores itself
        db->impl()->notify([db, this](OdDbDatabaseReactor* r) { r->objectOpenedForModify(db, this); });
}

void OdDbObject::notifyModified() {
    if (!isDBRO()) return;
    OdDbDatabase* db = m_stub->db;
    if (!db->impl()->reactors.empty())
        db->impl()->notify([db, this](OdDbDatabaseReactor* r) { r->objectModified(db, this); });
}

// Drops all opens at once and tells no reactor; release() saves kModified beforehand and sends the
// notice itself.
void OdDbObject::forceClose() {
    m_readers = 0;
    m_flags &= ~(kWriter | kNotify | kModified);
    if (m_stub && m_stub->object.get() == this) m_stub->noteClosed();
}

void OdDbObject::release() const {
    long n = decRef();
    if (n <= 0) {
        delete this;
        return;
    }
    // Only the database holds it now: nobody can still be using the open.
    if (n == 1 && m_stub && m_stub->object.get() == this && (m_readers || (m_flags & (kWriter | kNotify)))) {
        const bool modified = m_flags & kModified;
        OdDbObject* self = const_cast<OdDbObject*>(this);
        self->forceClose();
        if (modified) self->noteChanged();
        if (modified && m_stub->db) self->notifyModified();
    }
}

OdResult OdDbObject::erase(bool eraseIt) {
    // Asking for the state the object is already in ends here, before the write check, so it
    // neither throws nor records undo.
    if (isErased() == eraseIt) return eraseIt ? eWasErased : eWasNotErased;
    assertWriteEnabled();
    setErasedFlag(eraseIt);
    // Erasing a group does not start this search; erasing another resident object may leave groups
    // without members.
    if (eraseIt && isDBRO() && !OdDbGroup::cast(this)) odDbEraseGroupsEmptiedBy(objectId());
    if (isDBRO()) {
        OdDbDatabase* db = m_stub->db;
        db->impl()->notify([db, this, eraseIt](OdDbDatabaseReactor* r) { r->objectErased(db, this, eraseIt); });
    }
    return eOk;
}

// ---- extended data --------------------------------------------------------

namespace {
// Splits a chain into application blocks: each starts at a 1001 item.
struct AppBlock {
    OdString app;
    OdResBufPtr first;  // the 1001 item of a private copy
};

// Works on a copy, so cutting links leaves the caller's chain whole. The link before each later
// 1001 item is cut: A, 1, 2, B, 3 becomes the blocks A, 1, 2 and B, 3. Items ahead of the first
// 1001 belong to no block and are dropped.
void splitApps(const OdResBuf* rb, OdArray<AppBlock>& out) {
    OdResBufPtr copy = rb ? rb->copyChain() : OdResBufPtr();
    OdResBufPtr cur = copy;
    OdResBufPtr prev;
    while (cur) {
        OdResBufPtr next = cur->next();
        if (cur->restype() == OdResBuf::kDxfRegAppName) {
            if (prev) prev->setNext(nullptr);
            out.append(AppBlock{cur->getString(), cur});
        }
        prev = cur;
        cur = next;
    }
}

OdResBufPtr joinApps(const OdArray<AppBlock>& apps) {
    OdResBufPtr head, tail;
    for (const auto& a : apps) {
        if (!head)
            head = a.first;
        else
            tail->setNext(a.first);
        // Must be the block's last item; linking from its first would cut off the values behind
        // the name.
        tail = a.first->last();
    }
    return head;
}
}  // namespace

OdResBufPtr OdDbObject::xData(const OdString& regappName) const {
    assertReadEnabled();
    if (!m_xdata) return OdResBufPtr();
    if (regappName.isEmpty()) return m_xdata->copyChain();
    OdArray<AppBlock> apps;
    splitApps(m_xdata, apps);
    // The blocks are already private copies, so the match is handed out without copying again.
    for (const auto& a : apps)
        if (a.app.iCompare(regappName) == 0) return a.first;
    return OdResBufPtr();
}

OdResult OdDbObject::setXData(const OdResBuf* xdata) {
    if (!xdata) return eInvalidInput;
    if (xdata->restype() != OdResBuf::kDxfRegAppName) return eInvalidResBuf;
    OdArray<AppBlock> incoming;
    splitApps(xdata, incoming);
    OdDbDatabase* db = database();
    if (db) {
        OdDbObject* t = odDbRawObject(db->getRegAppTableId());
        OdDbSymbolTable* table = t ? OdDbSymbolTable::cast(t) : nullptr;
        // The whole list is checked before anything changes, so one unregistered name leaves the
        // stored data untouched. Outside a database no names are checked.
        for (const auto& a : incoming)
            if (!table || table->lookup(a.app).isNull()) return eRegappIdNotFound;
    }
    assertWriteEnabled();
    OdArray<AppBlock> current;
    if (m_xdata) splitApps(m_xdata, current);
    // With A and B stored, a list of a bare A followed by C, 1 removes A, keeps B and appends C. A
    // name given twice is applied in order, so the later block wins. If no block is left,
    // joinApps() returns null and the object has no extended data.
    for (const auto& a : incoming) {
        unsigned i = 0;
        for (; i < current.size(); ++i)
            if (current[i].app.iCompare(a.app) == 0) break;
        bool empty = !a.first->next();
        if (i < current.size()) {
            if (empty)
                current.removeAt(i);
            else
                current[i] = a;
        } else if (!empty) {
            current.append(a);
        }
    }
    m_xdata = joinApps(current);
    return eOk;
}

// ---- filing ---------------------------------------------------------------

static void writeResBuf(OdDbDwgFiler* f, const OdResBuf* rb) {
    // The code goes first because readResBuf() picks the value's type from it. Both switches must
    // group the types alike, or reading falls out of step with the record.
    f->wrInt16(static_cast<OdInt16>(rb->restype()));
    switch (OdDxfCode::_getType(rb->restype())) {
    case OdDxfCode::Point: f->wrPoint3d(rb->getPoint3d()); break;
    case OdDxfCode::Double:
    case OdDxfCode::Angle: f->wrDouble(rb->getDouble()); break;
    case OdDxfCode::Bool:
    case OdDxfCode::Integer8:
    case OdDxfCode::Integer16:
    case OdDxfCode::Integer32:
    case OdDxfCode::Integer64: f->wrInt64(rb->getInt64()); break;
    case OdDxfCode::BinaryChunk: f->wrBytes(rb->getBinaryChunk()); break;
    case OdDxfCode::Handle:
    case OdDxfCode::ObjectId:
    case OdDxfCode::SoftPointerId:
    case OdDxfCode::HardPointerId:
    case OdDxfCode::SoftOwnershipId:
    case OdDxfCode::HardOwnershipId: f->wrDbHandle(rb->getHandle()); break;
    default: f->wrString(rb->getString()); break;
    }
}

static OdResBufPtr readResBuf(OdDbDwgFiler* f) {
    OdResBufPtr rb = OdResBuf::newRb(f->rdInt16());
    switch (OdDxfCode::_getType(rb->restype())) {
    case OdDxfCode::Point: rb->setPoint3d(f->rdPoint3d()); break;
    case OdDxfCode::Double:
    case OdDxfCode::Angle: rb->setDouble(f->rdDouble()); break;
    case OdDxfCode::Bool:
    case OdDxfCode::Integer8:
    case OdDxfCode::Integer16:
    case OdDxfCode::Integer32:
    case OdDxfCode::Integer64: rb->setInt64(f->rdInt64()); break;
    case OdDxfCode::BinaryChunk: rb->setBinaryChunk(f->rdBytes()); break;
    case OdDxfCode::Handle:
    case OdDxfCode::ObjectId:
    case OdDxfCode::SoftPointerId:
    case OdDxfCode::HardPointerId:
    case OdDxfCode::SoftOwnershipId:
    case OdDxfCode::HardOwnershipId: rb->setHandle(f->rdDbHandle()); break;
    default: rb->setString(f->rdString()); break;
    }
    return rb;
}

OdResult OdDbObject::dwgOutFields(OdDbDwgFiler* filer) const {
    assertReadEnabled();
    filer->wrObjectId(m_ownerId);
    OdInt32 n = 0;
    for (const OdResBuf* rb = m_xdata; rb; rb = rb->next()) ++n;
    filer->wrInt32(n);
    for (const OdResBuf* rb = m_xdata; rb; rb = rb->next()) writeResBuf(filer, rb);
    return filer->filerStatus();
}

OdResult OdDbObject::dwgInFields(OdDbDwgFiler* filer) {
    // Loading leaves no undo record and does not set kModified, but the object must still be
    // writable and the database's change counter still rises.
    assertWriteEnabled(false, false);
    m_ownerId = filer->rdObjectId();
    OdInt32 n = filer->rdInt32();
    OdResBufPtr head, tail;
    for (OdInt32 i = 0; i < n && filer->filerStatus() == eOk; ++i) {
        OdResBufPtr rb = readResBuf(filer);
        // The item during which the filer failed is dropped; those read before it are kept.
        if (filer->filerStatus() != eOk) break;
        if (!head)
            head = rb;
        else
            tail->setNext(rb);
        tail = rb;
    }
    m_xdata = head;
    return filer->filerStatus();
}

OdDbObjectPtr OdDbObject::clone() const {
    OdRxClass* c = isA();
    OdRxObjectPtr p = c ? c->create() : OdRxObjectPtr();
    OdDbObjectPtr copy = OdDbObject::cast(p.get());
    if (!copy) return OdDbObjectPtr();
    // The copy goes through the virtual filing methods, so fields filed by derived classes come
    // along.
    OdDbMemoryFiler filer(database(), OdDbDwgFiler::kCopyFiler);
    dwgOutFields(&filer);
    filer.rewind();
    copy->dwgInFields(&filer);
    // The record carried the source's owner, which does not own the copy.
    copy->setOwnerId(OdDbObjectId());
    return copy;
}
