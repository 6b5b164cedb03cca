#pragma once
// Base of every database object: identity, ownership, open state, erase,
// extended data and filing.
//
// Open rules: one writer at a time (a second open for write fails with
// eWasOpenForWrite, and an entity on a locked layer with eOnLockedLayer);
// opening for read always succeeds on an object that is not erased. Each open
// is ended by one close(); the object is closed when the last one ends, or
// when the last smart pointer besides the database's own goes away. An object
// that is not in a database is always open for write.
#include "oddb/OdDbObjectId.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/OdResBuf.h"
#include "oddb/OdRxObject.h"

class OdDbDatabase;
class OdDbStub;

class OdDbObject : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdDbObject);

public:
    OdDbObject();
    virtual ~OdDbObject();
    OdDbObject(const OdDbObject&) = delete;
    OdDbObject& operator=(const OdDbObject&) = delete;

    OdDbObjectId objectId() const;
    OdDbObjectId ownerId() const { return m_ownerId; }
    virtual void setOwnerId(OdDbObjectId ownerId);
    OdDbDatabase* database() const;
    OdDbHandle getDbHandle() const;
    OdDbHandle handle() const { return getDbHandle(); }
    bool isDBRO() const;  // database-resident

    bool isErased() const { return m_flags & kErased; }
    bool isReadEnabled() const;
    bool isWriteEnabled() const;
    bool isNotifyEnabled() const { return m_flags & kNotify; }
    OdDb::OpenMode openMode() const;
    int numReaders() const { return m_readers; }

    // Raise OdError(eNotOpenForRead / eNotOpenForWrite) when not open that way.
    void assertReadEnabled() const;
    // autoUndo: record the object's state for undo before its first change since
    // the last undo mark.
    void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
    void assertNotifyEnabled() const;

    // From read to write (eOnLockedLayer on a locked layer).
    OdResult upgradeOpen();
    OdResult downgradeOpen();
    // Ends one open.
    OdResult close();
    // Erase or bring back. Erased objects stay in the database and are skipped
    // by iterators; opening them needs openErased.
    virtual OdResult erase(bool eraseIt = true);

    // The extended data of one application (from its 1001 item) or, with an
    // empty name, of all; null when there is none. A copy.
    virtual OdResBufPtr xData(const OdString& regappName = OdString()) const;
    // Sets the data of each application named by a 1001 item in the list; an
    // application with no items after its name loses its data. Every name must
    // be registered in the database (eRegappIdNotFound otherwise).
    virtual OdResult setXData(const OdResBuf* xdata);

    // Own record: owner and extended data here; derived classes add theirs
    // after calling the parent.
    virtual OdResult dwgInFields(OdDbDwgFiler* filer);
    virtual OdResult dwgOutFields(OdDbDwgFiler* filer) const;

    // A new object of the same class with the same record (not in a database).
    virtual OdDbObjectPtr clone() const;

    void release() const;

    // Database internals.
    OdDbStub* stub() const { return m_stub; }
    void setStub(OdDbStub* s) { m_stub = s; }
    void setErasedFlag(bool e) {
        if (e) m_flags |= kErased; else m_flags &= ~kErased;
        noteChanged();
    }
    // Tells the database one of its objects changed (no-op for others).
    void noteChanged() const;
    OdResult openAs(OdDb::OpenMode mode, bool checkLayer);
    void forceClose();

protected:
    // For entities: whether a write open is refused (a locked layer).
    virtual bool refusesWrite() const { return false; }

private:
    // Tell the database's reactors.
    void notifyOpenedForModify();
    void notifyModified();

    enum { kWriter = 1, kNotify = 2, kErased = 4, kModified = 8 };
    OdDbStub* m_stub = nullptr;
    OdDbObjectId m_ownerId;
    OdResBufPtr m_xdata;
    OdUInt16 m_readers = 0;
    OdUInt8 m_flags = 0;
};
