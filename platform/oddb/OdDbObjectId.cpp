/*
 * Resolves object identifiers to objects and converts handles to and from hexadecimal text. An
 * identifier is just a pointer to a stub, and stubs outlive their objects and databases, so a
 * stale identifier can still be asked and fails with a status. The forms of openObject() and
 * safeOpenObject() all end in openRaw(), which makes the checks.
 */
#include "oddb/OdDbObjectId.h"

#include <deque>

#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbObject.h"

const OdDbObjectId OdDbObjectId::kNull;

// Kept for the whole run (never destroyed), so identifiers and databases
// released by static destructors at exit still find their stubs.
OdDbStub* odDbNewStub() {
    static std::deque<OdDbStub>* arena = new std::deque<OdDbStub>;
    // A deque does not move its elements when it grows at the end, so pointers handed out earlier
    // stay valid; a vector would break them.
    arena->emplace_back();
    return &arena->back();
}

// Erased objects count as valid too, as long as the stub still has its database and object.
bool OdDbObjectId::isValid() const { return m_stub && m_stub->db && m_stub->object; }

bool OdDbObjectId::isErased() const {
    OdDbObject* o = odDbRawObject(*this);
    return o && o->isErased();
}

OdDbDatabase* OdDbObjectId::database() const { return m_stub ? m_stub->db : nullptr; }

OdDbHandle OdDbObjectId::getHandle() const { return m_stub ? m_stub->handle : OdDbHandle(); }

bool OdDbObjectId::operator<(const OdDbObjectId& o) const {
    OdUInt64 a = getHandle(), b = o.getHandle();
    if (a != b) return a < b;
    // Objects of different databases can share a handle. std::less gives unrelated pointers a
    // consistent order, which a plain < does not promise.
    return std::less<const void*>()(m_stub, o.m_stub);
}

// On failure out stays null and no open has been counted.
static OdResult openRaw(OdDbStub* stub, OdDbObject*& out, OdDb::OpenMode mode, bool openErased) {
    out = nullptr;
    if (!stub) return eNullObjectId;
    if (!stub->db) return eWrongDatabase;
    OdDbObject* o = stub->object.get();
    if (!o) return eNullObjectPointer;
    if (o->isErased() && !openErased) return eWasErased;
    OdResult r = o->openAs(mode, true);
    if (r != eOk) return r;
    out = o;
    return eOk;
}

OdResult OdDbObjectId::openObject(OdDbObjectPtr& pObj, OdDb::OpenMode mode, bool openErased) const {
    OdDbObject* o = nullptr;
    OdResult r = openRaw(m_stub, o, mode, openErased);
    pObj = o;
    return r;
}

OdResult OdDbObjectId::openObject(OdDbObject*& pObj, OdDb::OpenMode mode, bool openErased) const {
    return openRaw(m_stub, pObj, mode, openErased);
}

OdDbObjectPtr OdDbObjectId::openObject(OdDb::OpenMode mode, bool openErased) const {
    OdDbObjectPtr p;
    openObject(p, mode, openErased);
    return p;
}

OdDbObjectPtr OdDbObjectId::safeOpenObject(OdDb::OpenMode mode, bool openErased) const {
    OdDbObjectPtr p;
    OdResult r = openObject(p, mode, openErased);
    if (r != eOk) throw OdError(r);
    return p;
}

// Each digit shifts the value by four bits: "1F" gives 1, then 16 + 15 = 31. Sixteen digits fill
// the 64 bits, so longer text is refused, and empty text or a foreign character also returns
// before m_v is assigned.
OdDbHandle::OdDbHandle(const OdString& hex) {
    OdUInt64 v = 0;
    const std::wstring& s = hex.str();
    if (s.empty() || s.size() > 16) return;
    for (wchar_t c : s) {
        int d;
        if (c >= L'0' && c <= L'9')
            d = c - L'0';
        else if (c >= L'a' && c <= L'f')
            d = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            d = c - L'A' + 10;
        else
            return;
        v = (v << 4) | static_cast<OdUInt64>(d);
    }
    m_v = v;
}

OdString OdDbHandle::ascii() const {
    // Upper-case hexadecimal without leading zeros ("0" for the null handle).
    wchar_t digits[17];
    int n = 0;
    OdUInt64 v = m_v;
    do {
        // Digits are laid down from the back: 31 puts F at index 16 and 1 at index 15, so n is 2
        // and the text starts at 17 - 2 = 15. The loop runs at least once, which gives zero its
        // "0".
        digits[16 - n++] = L"0123456789ABCDEF"[v & 15];
        v >>= 4;
    } while (v);
    return OdString(digits + 17 - n, static_cast<std::size_t>(n));
}
