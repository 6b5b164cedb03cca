#pragma once
// Identifier of a database object. Cheap to copy; stays safe to use after the
// object is erased or its database is gone (opening then fails with a status).
#include <cstddef>
#include <functional>

#include "oddb/OdArray.h"
#include "oddb/OdDbHandle.h"
#include "oddb/OdResult.h"
#include "oddb/OdRxObject.h"

class OdDbDatabase;
class OdDbObject;
class OdDbStub;
typedef OdSmartPtr<OdDbObject> OdDbObjectPtr;

class OdDbObjectId {
public:
    OdDbObjectId() = default;
    explicit OdDbObjectId(OdDbStub* stub) : m_stub(stub) {}

    static const OdDbObjectId kNull;

    bool isNull() const { return m_stub == nullptr; }
    void setNull() { m_stub = nullptr; }
    // True when the identifier names an object of a live database.
    bool isValid() const;
    bool isErased() const;
    OdDbDatabase* database() const;
    OdDbHandle getHandle() const;
    OdDbHandle handle() const { return getHandle(); }

    // Opens the object; null when it cannot be opened (see the status form).
    OdDbObjectPtr openObject(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
    // Opens the object; eNullObjectId, eWasErased, eWrongDatabase (database gone),
    // eWasOpenForWrite, eWasOpenForRead, eOnLockedLayer on failure.
    OdResult openObject(OdDbObjectPtr& pObj, OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
    // Opens without a smart pointer: the object stays open until its close().
    OdResult openObject(OdDbObject*& pObj, OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
    // Opens the object or raises OdError with the failure status.
    OdDbObjectPtr safeOpenObject(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;

    OdDbStub* stub() const { return m_stub; }
    bool operator==(const OdDbObjectId& o) const { return m_stub == o.m_stub; }
    bool operator!=(const OdDbObjectId& o) const { return m_stub != o.m_stub; }
    bool operator<(const OdDbObjectId& o) const;  // by handle, then by database
    bool operator!() const { return isNull(); }

private:
    OdDbStub* m_stub = nullptr;
};

typedef OdArray<OdDbObjectId> OdDbObjectIdArray;

struct OdDbObjectIdHash {
    std::size_t operator()(const OdDbObjectId& id) const { return std::hash<const void*>()(id.stub()); }
};
namespace std {
template <>
struct hash<OdDbObjectId> {
    std::size_t operator()(const OdDbObjectId& id) const { return std::hash<const void*>()(id.stub()); }
};
}  // namespace std
