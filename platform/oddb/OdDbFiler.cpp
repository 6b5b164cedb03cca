/*
 * Implements an in-memory filer that stores values as a one-byte type tag followed by the raw
 * bytes, and the string helpers that convert to and from GBK for C-style callers. Values must be
 * read back in the order and with the types they were written, because take compares the tag at
 * the read position with the type asked for. The first failure is kept in the shared status, and
 * later reads then return default values without moving on. Callers can thus read a whole run of
 * fields and check filerStatus once at the end, until setData starts afresh.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDwgFiler.h"

ODDB_DEFINE_ABSTRACT_MEMBERS(OdDbDwgFiler, OdRxObject)

namespace {
// Tags shared by the writers and readers. Each must stay distinct, and changing one makes buffers
// written earlier unreadable.
enum Tag : char {
    tBool = 'b', tInt8 = 'c', tInt16 = 's', tInt32 = 'i', tInt64 = 'l', tDouble = 'd', tPoint2 = 'p',
    tPoint3 = 'P', tVector3 = 'V', tScale3 = 'S', tString = 'u', tNullString = 'n', tBytes = 'B',
    tHandle = 'h', tId = 'o'
};
}

OdResult OdDbDwgFiler::writeString(const char* gbk) {
    if (!gbk)
        wrNullString();
    else
        wrString(OdString::fromGbk(gbk));
    return filerStatus();
}

// Hands out a malloc'ed, zero-terminated copy that the caller must release with free. The pointer
// stays null for a stored null string or a failed read; the returned status tells these two apart.
OdResult OdDbDwgFiler::readString(char** gbk) {
    OdString s;
    *gbk = nullptr;
    if (rdString(s)) {
        std::string bytes = s.toGbk();
        char* p = static_cast<char*>(std::malloc(bytes.size() + 1));
        if (p) {
            std::memcpy(p, bytes.c_str(), bytes.size() + 1);
            *gbk = p;
        }
    }
    return filerStatus();
}

OdSmartPtr<OdDbMemoryFiler> OdDbMemoryFiler::createObject(OdDbDatabase* db) {
    return OdSmartPtr<OdDbMemoryFiler>(new OdDbMemoryFiler(db));
}

OdBinaryData OdDbMemoryFiler::data() const {
    OdBinaryData d;
    d.vector().assign(m_buf.begin(), m_buf.end());
    return d;
}

// Replaces the buffer, rewinds to its start and clears an earlier read error.
void OdDbMemoryFiler::setData(const OdBinaryData& bytes) {
    m_buf.assign(bytes.begin(), bytes.end());
    m_pos = 0;
    m_status = eOk;
}

// Checks the tag and that n payload bytes follow, then steps over the tag alone; the caller
// fetches the payload with get. A wrong tag leaves the position where it was, while a short
// payload moves it to the end. For an OdInt16 the buffer must still hold three bytes: the tag and
// two of data.
bool OdDbMemoryFiler::take(char t, std::size_t n) {
    if (m_status != eOk) return false;
    if (m_pos >= m_buf.size()) {
        m_status = eEndOfFile;
        return false;
    }
    if (m_buf[m_pos] != t) {
        m_status = eDwgObjectImproperlyRead;
        return false;
    }
    if (m_buf.size() - m_pos - 1 < n) {
        m_status = eEndOfFile;
        m_pos = m_buf.size();
        return false;
    }
    ++m_pos;
    return true;
}

// Does no bounds check, so a successful take must have covered these n bytes. Copying with memcpy
// also avoids reading misaligned values in place.
void OdDbMemoryFiler::get(void* p, std::size_t n) {
    std::memcpy(p, m_buf.data() + m_pos, n);
    m_pos += n;
}

double OdDbMemoryFiler::getDouble() {
    double d;
    get(&d, sizeof d);
    return d;
}

bool OdDbMemoryFiler::rdBool() {
    if (!take(tBool, 1)) return false;
    char c;
    get(&c, 1);
    return c != 0;
}

OdInt8 OdDbMemoryFiler::rdInt8() {
    if (!take(tInt8, 1)) return 0;
    OdInt8 v;
    get(&v, 1);
    return v;
}

OdInt16 OdDbMemoryFiler::rdInt16() {
    if (!take(tInt16, 2)) return 0;
    OdInt16 v;
    get(&v, 2);
    return v;
}

OdInt32 OdDbMemoryFiler::rdInt32() {
    if (!take(tInt32, 4)) return 0;
    OdInt32 v;
    get(&v, 4);
    return v;
}

OdInt64 OdDbMemoryFiler::rdInt64() {
    if (!take(tInt64, 8)) return 0;
    OdInt64 v;
    get(&v, 8);
    return v;
}

double OdDbMemoryFiler::rdDouble() { return take(tDouble, 8) ? getDouble() : 0.0; }

OdGePoint2d OdDbMemoryFiler::rdPoint2d() {
    if (!take(tPoint2, 16)) return OdGePoint2d();
    double x = getDouble(), y = getDouble();
    return OdGePoint2d(x, y);
}

OdGePoint3d OdDbMemoryFiler::rdPoint3d() {
    if (!take(tPoint3, 24)) return OdGePoint3d();
    double x = getDouble(), y = getDouble(), z = getDouble();
    return OdGePoint3d(x, y, z);
}

OdGeVector3d OdDbMemoryFiler::rdVector3d() {
    if (!take(tVector3, 24)) return OdGeVector3d();
    double x = getDouble(), y = getDouble(), z = getDouble();
    return OdGeVector3d(x, y, z);
}

OdGeScale3d OdDbMemoryFiler::rdScale3d() {
    // A failed read gives zero factors, not a unit scale.
    if (!take(tScale3, 24)) return OdGeScale3d(0, 0, 0);
    double x = getDouble(), y = getDouble(), z = getDouble();
    return OdGeScale3d(x, y, z);
}

// Answers false both for a stored null string and for an error; after a null string the status is
// still eOk.
bool OdDbMemoryFiler::rdString(OdString& s) {
    s = OdString();
    if (m_status != eOk) return false;
    if (m_pos < m_buf.size() && m_buf[m_pos] == tNullString) {
        ++m_pos;
        return false;
    }
    if (!take(tString, 4)) return false;
    OdUInt32 n;
    get(&n, 4);
    // take vouched for the four count bytes alone, so the text length is checked here against what
    // remains. Comparing with the difference avoids an overflow that m_pos + n could have.
    if (n > m_buf.size() - m_pos) {
        m_status = eEndOfFile;
        m_pos = m_buf.size();
        return false;
    }
    s = OdString::fromUtf8(std::string_view(m_buf.data() + m_pos, n));
    m_pos += n;
    return true;
}

// Gives an empty string for null strings and errors alike; use the other overload where the
// difference matters.
OdString OdDbMemoryFiler::rdString() {
    OdString s;
    rdString(s);
    return s;
}

OdBinaryData OdDbMemoryFiler::rdBytes() {
    OdBinaryData d;
    if (!take(tBytes, 4)) return d;
    OdUInt32 n;
    get(&n, 4);
    if (n > m_buf.size() - m_pos) {
        m_status = eEndOfFile;
        m_pos = m_buf.size();
        return d;
    }
    d.vector().assign(m_buf.begin() + static_cast<std::ptrdiff_t>(m_pos),
                      m_buf.begin() + static_cast<std::ptrdiff_t>(m_pos + n));
    m_pos += n;
    return d;
}

OdDbHandle OdDbMemoryFiler::rdDbHandle() {
    if (!take(tHandle, 8)) return OdDbHandle();
    OdUInt64 v;
    get(&v, 8);
    return OdDbHandle(v);
}

OdDbObjectId OdDbMemoryFiler::rdObjectId() {
    if (!take(tId, 8)) return OdDbObjectId();
    OdUInt64 v;
    get(&v, 8);
    if (v == 0) return OdDbObjectId();
    // A translation callback takes precedence over the database, so handles can be mapped to other
    // objects while reading. Without either, the id is null.
    if (m_xlate) return m_xlate(m_xlateCtx, OdDbHandle(v));
    return m_db ? m_db->getOdDbObjectId(OdDbHandle(v), true) : OdDbObjectId();
}

void OdDbMemoryFiler::wrBool(bool v) {
    tag(tBool);
    char c = v ? 1 : 0;
    put(&c, 1);
}
void OdDbMemoryFiler::wrInt8(OdInt8 v) { tag(tInt8); put(&v, 1); }
void OdDbMemoryFiler::wrInt16(OdInt16 v) { tag(tInt16); put(&v, 2); }
void OdDbMemoryFiler::wrInt32(OdInt32 v) { tag(tInt32); put(&v, 4); }
void OdDbMemoryFiler::wrInt64(OdInt64 v) { tag(tInt64); put(&v, 8); }
// Non-finite values are still written, but the flag remembers that one passed through.
void OdDbMemoryFiler::putReal(const double& v) {
    if (!std::isfinite(v)) m_nonFinite = true;
    put(&v, 8);
}
void OdDbMemoryFiler::wrDouble(double v) { tag(tDouble); putReal(v); }
void OdDbMemoryFiler::wrPoint2d(const OdGePoint2d& v) {
    tag(tPoint2);
    putReal(v.x);
    putReal(v.y);
}
void OdDbMemoryFiler::wrPoint3d(const OdGePoint3d& v) {
    tag(tPoint3);
    putReal(v.x);
    putReal(v.y);
    putReal(v.z);
}
void OdDbMemoryFiler::wrVector3d(const OdGeVector3d& v) {
    tag(tVector3);
    putReal(v.x);
    putReal(v.y);
    putReal(v.z);
}
void OdDbMemoryFiler::wrScale3d(const OdGeScale3d& v) {
    tag(tScale3);
    putReal(v.sx);
    putReal(v.sy);
    putReal(v.sz);
}
// The count is in UTF-8 bytes, not characters, and no terminator is stored: "abc" takes eight
// bytes, namely the tag, a four-byte 3 and the text.
void OdDbMemoryFiler::wrString(const OdString& v) {
    std::string u = v.toUtf8();
    tag(tString);
    OdUInt32 n = static_cast<OdUInt32>(u.size());
    put(&n, 4);
    put(u.data(), u.size());
}
void OdDbMemoryFiler::wrNullString() { tag(tNullString); }
void OdDbMemoryFiler::wrBytes(const OdBinaryData& v) {
    tag(tBytes);
    OdUInt32 n = v.size();
    put(&n, 4);
    if (n) put(v.asArrayPtr(), n);
}
void OdDbMemoryFiler::wrDbHandle(const OdDbHandle& v) {
    tag(tHandle);
    OdUInt64 h = v;
    put(&h, 8);
}
// Stores the handle, not the id itself, so rdObjectId can resolve it against another database. A
// zero handle reads back as a null id.
void OdDbMemoryFiler::wrObjectId(const OdDbObjectId& v) {
    tag(tId);
    OdUInt64 h = v.getHandle();
    put(&h, 8);
}
