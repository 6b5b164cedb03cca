#pragma once
// Binary filer: typed writes and reads in file order. Objects file their data
// with dwgOutFields and read it back with dwgInFields.
//
// Two name sets for the same operations: wrDouble / rdDouble style, and
// writeDouble / readDouble(double*) style that answers the filer's status.
// Strings travel as UTF-8; the 8-bit forms take and give GBK bytes.
#include <string>

#include "oddb/OdArray.h"
#include "oddb/OdDbHandle.h"
#include "oddb/OdDbObjectId.h"
#include "oddb/OdResult.h"
#include "oddb/OdRxObject.h"
#include "oddb/OdString.h"
#include "oddb/ge/OdGePoint2d.h"
#include "oddb/ge/OdGePoint3d.h"
#include "oddb/ge/OdGeScale3d.h"
#include "oddb/ge/OdGeVector3d.h"

class OdDbDatabase;

class OdDbDwgFiler : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdDbDwgFiler);

public:
    enum FilerType { kFileFiler = 0, kCopyFiler = 1, kUndoFiler = 2, kBagFiler = 3, kIdXlateFiler = 4,
                     kPageFiler = 5, kDeepCloneFiler = 6, kIdFiler = 7, kPurgeFiler = 8, kWblockCloneFiler = 9 };

    virtual FilerType filerType() const { return kFileFiler; }
    // eOk while every read found the value it asked for.
    virtual OdResult filerStatus() const = 0;
    virtual void resetFilerStatus() = 0;
    // Database whose handles the identifiers refer to (may be null).
    virtual OdDbDatabase* database() const = 0;

    virtual bool rdBool() = 0;
    virtual OdInt8 rdInt8() = 0;
    virtual OdUInt8 rdUInt8() { return static_cast<OdUInt8>(rdInt8()); }
    virtual OdInt16 rdInt16() = 0;
    virtual OdInt32 rdInt32() = 0;
    virtual OdInt64 rdInt64() = 0;
    virtual double rdDouble() = 0;
    virtual OdGePoint2d rdPoint2d() = 0;
    virtual OdGePoint3d rdPoint3d() = 0;
    virtual OdGeVector3d rdVector3d() = 0;
    virtual OdGeScale3d rdScale3d() = 0;
    virtual OdString rdString() = 0;
    // A string item, or false when the item holds no string (written null or missing).
    virtual bool rdString(OdString& s) = 0;
    virtual OdBinaryData rdBytes() = 0;
    virtual OdDbHandle rdDbHandle() = 0;
    // An identifier written with one of the wr...Id calls, resolved in database().
    virtual OdDbObjectId rdObjectId() = 0;
    OdDbObjectId rdSoftOwnershipId() { return rdObjectId(); }
    OdDbObjectId rdHardOwnershipId() { return rdObjectId(); }
    OdDbObjectId rdSoftPointerId() { return rdObjectId(); }
    OdDbObjectId rdHardPointerId() { return rdObjectId(); }

    virtual void wrBool(bool v) = 0;
    virtual void wrInt8(OdInt8 v) = 0;
    virtual void wrUInt8(OdUInt8 v) { wrInt8(static_cast<OdInt8>(v)); }
    virtual void wrInt16(OdInt16 v) = 0;
    virtual void wrInt32(OdInt32 v) = 0;
    virtual void wrInt64(OdInt64 v) = 0;
    virtual void wrDouble(double v) = 0;
    virtual void wrPoint2d(const OdGePoint2d& v) = 0;
    virtual void wrPoint3d(const OdGePoint3d& v) = 0;
    virtual void wrVector3d(const OdGeVector3d& v) = 0;
    virtual void wrScale3d(const OdGeScale3d& v) = 0;
    virtual void wrString(const OdString& v) = 0;
    // A null string item (reads back as no string).
    virtual void wrNullString() = 0;
    virtual void wrBytes(const OdBinaryData& v) = 0;
    virtual void wrDbHandle(const OdDbHandle& v) = 0;
    virtual void wrObjectId(const OdDbObjectId& v) = 0;
    void wrSoftOwnershipId(const OdDbObjectId& v) { wrObjectId(v); }
    void wrHardOwnershipId(const OdDbObjectId& v) { wrObjectId(v); }
    void wrSoftPointerId(const OdDbObjectId& v) { wrObjectId(v); }
    void wrHardPointerId(const OdDbObjectId& v) { wrObjectId(v); }

    // Status-answering forms.
    OdResult writeDouble(double v) { wrDouble(v); return filerStatus(); }
    OdResult writeInt16(OdInt16 v) { wrInt16(v); return filerStatus(); }
    OdResult writeInt32(OdInt32 v) { wrInt32(v); return filerStatus(); }
    OdResult writeBool(bool v) { wrBool(v); return filerStatus(); }
    OdResult writePoint3d(const OdGePoint3d& v) { wrPoint3d(v); return filerStatus(); }
    OdResult writePoint2d(const OdGePoint2d& v) { wrPoint2d(v); return filerStatus(); }
    OdResult writeVector3d(const OdGeVector3d& v) { wrVector3d(v); return filerStatus(); }
    OdResult writeString(const OdString& v) { wrString(v); return filerStatus(); }
    // GBK bytes; a null pointer writes a null string item.
    OdResult writeString(const char* gbk);
    OdResult writeHandle(const OdDbHandle& v) { wrDbHandle(v); return filerStatus(); }
    OdResult writeObjectId(const OdDbObjectId& v) { wrObjectId(v); return filerStatus(); }
    OdResult writeSoftPointerId(const OdDbObjectId& v) { wrObjectId(v); return filerStatus(); }
    OdResult writeHardPointerId(const OdDbObjectId& v) { wrObjectId(v); return filerStatus(); }

    OdResult readDouble(double* v) { *v = rdDouble(); return filerStatus(); }
    OdResult readInt16(OdInt16* v) { *v = rdInt16(); return filerStatus(); }
    OdResult readInt32(OdInt32* v) { *v = rdInt32(); return filerStatus(); }
    OdResult readBool(bool* v) { *v = rdBool(); return filerStatus(); }
    OdResult readPoint3d(OdGePoint3d* v) { *v = rdPoint3d(); return filerStatus(); }
    OdResult readPoint2d(OdGePoint2d* v) { *v = rdPoint2d(); return filerStatus(); }
    OdResult readVector3d(OdGeVector3d* v) { *v = rdVector3d(); return filerStatus(); }
    OdResult readString(OdString* v) { *v = rdString(); return filerStatus(); }
    // A newly allocated GBK copy (malloc; release with free or the host's
    // string release), or null when the item holds no string.
    OdResult readString(char** gbk);
    OdResult readHandle(OdDbHandle* v) { *v = rdDbHandle(); return filerStatus(); }
    OdResult readObjectId(OdDbObjectId* v) { *v = rdObjectId(); return filerStatus(); }
    OdResult readSoftPointerId(OdDbObjectId* v) { *v = rdObjectId(); return filerStatus(); }
    OdResult readHardPointerId(OdDbObjectId* v) { *v = rdObjectId(); return filerStatus(); }
};
typedef OdSmartPtr<OdDbDwgFiler> OdDbDwgFilerPtr;

// The filer over a memory buffer. Each item is tagged with its type; a read
// past the end, or of an item of another type, answers zero (or no string),
// sets the status (eEndOfFile, eDwgObjectImproperlyRead) and never reads
// outside the buffer. Identifiers are written as handles and read back as
// identifiers of database(), through an optional translation.
class OdDbMemoryFiler : public OdDbDwgFiler {
public:
    explicit OdDbMemoryFiler(OdDbDatabase* db = nullptr, FilerType type = kFileFiler)
        : m_db(db), m_type(type) {}

    static OdSmartPtr<OdDbMemoryFiler> createObject(OdDbDatabase* db = nullptr);

    FilerType filerType() const { return m_type; }
    void setFilerType(FilerType t) { m_type = t; }
    OdResult filerStatus() const { return m_status; }
    void resetFilerStatus() { m_status = eOk; }
    // Whether a NaN or an infinity was written since the filer was made.
    bool wroteNonFinite() const { return m_nonFinite; }
    OdDbDatabase* database() const { return m_db; }
    void setDatabase(OdDbDatabase* db) { m_db = db; }
    // Maps handles read by rdObjectId (used when copying between databases).
    void setIdTranslation(OdDbObjectId (*fn)(void* ctx, const OdDbHandle& h), void* ctx) {
        m_xlate = fn;
        m_xlateCtx = ctx;
    }

    const std::string& buffer() const { return m_buf; }
    OdBinaryData data() const;
    void setData(const OdBinaryData& bytes);
    void setBuffer(std::string bytes) { m_buf = std::move(bytes); m_pos = 0; m_status = eOk; }
    void rewind() { m_pos = 0; m_status = eOk; }
    std::size_t tell() const { return m_pos; }
    std::size_t length() const { return m_buf.size(); }
    bool atEnd() const { return m_pos >= m_buf.size(); }

    bool rdBool();
    OdInt8 rdInt8();
    OdInt16 rdInt16();
    OdInt32 rdInt32();
    OdInt64 rdInt64();
    double rdDouble();
    OdGePoint2d rdPoint2d();
    OdGePoint3d rdPoint3d();
    OdGeVector3d rdVector3d();
    OdGeScale3d rdScale3d();
    OdString rdString();
    bool rdString(OdString& s);
    OdBinaryData rdBytes();
    OdDbHandle rdDbHandle();
    OdDbObjectId rdObjectId();

    void wrBool(bool v);
    void wrInt8(OdInt8 v);
    void wrInt16(OdInt16 v);
    void wrInt32(OdInt32 v);
    void wrInt64(OdInt64 v);
    void wrDouble(double v);
    void wrPoint2d(const OdGePoint2d& v);
    void wrPoint3d(const OdGePoint3d& v);
    void wrVector3d(const OdGeVector3d& v);
    void wrScale3d(const OdGeScale3d& v);
    void wrString(const OdString& v);
    void wrNullString();
    void wrBytes(const OdBinaryData& v);
    void wrDbHandle(const OdDbHandle& v);
    void wrObjectId(const OdDbObjectId& v);

private:
    void put(const void* p, std::size_t n) { m_buf.append(static_cast<const char*>(p), n); }
    void tag(char t) { m_buf.push_back(t); }
    void putReal(const double& v);
    // Checks the next item's tag and that n bytes follow; on failure sets the status.
    bool take(char t, std::size_t n);
    void get(void* p, std::size_t n);
    double getDouble();

    std::string m_buf;
    std::size_t m_pos = 0;
    OdResult m_status = eOk;
    bool m_nonFinite = false;
    OdDbDatabase* m_db;
    FilerType m_type;
    OdDbObjectId (*m_xlate)(void*, const OdDbHandle&) = nullptr;
    void* m_xlateCtx = nullptr;
};
typedef OdSmartPtr<OdDbMemoryFiler> OdDbMemoryFilerPtr;
