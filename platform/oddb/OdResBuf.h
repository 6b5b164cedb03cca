/*
 * Holds a group code and separate slots for text, real, integer, point and binary data, and links
 * nodes into a list. The code tells a reader which slot to ask for, but the value setters neither
 * check nor change it, so writer and reader must agree. Integers, booleans and handles share one
 * 64-bit slot; the other slots keep their values when one is set.
 */
#pragma once
// A linked list node holding one typed value under a group code: the form of
// extended data (1001 application name, then 1000 strings, 1010 points, 1040
// reals, 1070 shorts, 1071 longs, 1005 handles, 1004 binary, 1002 "{" "}").
#include "oddb/OdArray.h"
#include "oddb/OdDbHandle.h"
#include "oddb/OdDxfCode.h"
#include "oddb/OdRxObject.h"
#include "oddb/OdString.h"
#include "oddb/ge/OdGePoint2d.h"
#include "oddb/ge/OdGePoint3d.h"

class OdResBuf;
typedef OdSmartPtr<OdResBuf> OdResBufPtr;

class OdResBuf : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdResBuf);

public:
    enum {
        // The default code, outside the ranges _getType knows, so it maps to Unknown.
        kRtNone = 5000,
        kDxfText = 1,
        kDxfXdAsciiString = 1000,
        kDxfRegAppName = 1001,
        kDxfXdControlString = 1002,
        kDxfXdLayerName = 1003,
        kDxfXdBinaryChunk = 1004,
        kDxfXdHandle = 1005,
        kDxfXdXCoord = 1010,
        kDxfXdWorldXCoord = 1011,
        kDxfXdWorldXDisp = 1012,
        kDxfXdWorldXDir = 1013,
        kDxfXdReal = 1040,
        kDxfXdDist = 1041,
        kDxfXdScale = 1042,
        kDxfXdInteger16 = 1070,
        kDxfXdInteger32 = 1071
    };

    OdResBuf() = default;
    static OdResBufPtr newRb(int restype = kRtNone);
    static OdResBufPtr newRb(int restype, const OdString& s);
    static OdResBufPtr newRb(int restype, double d);
    static OdResBufPtr newRb(int restype, OdInt32 i);
    static OdResBufPtr newRb(int restype, const OdGePoint3d& p);

    int restype() const { return m_type; }
    // Changes the code only; the stored values aren't converted.
    void setRestype(int t) { m_type = t; }
    OdResBufPtr next() const { return m_next; }
    // Links n after this one; answers n.
    OdResBufPtr setNext(OdResBuf* n);
    // The last node of the list that starts here.
    OdResBufPtr last() const;
    // Deep copy of the list that starts here.
    OdResBufPtr copyChain() const;

    OdString getString() const { return m_string; }
    void setString(const OdString& s) { m_string = s; }
    double getDouble() const { return m_double; }
    void setDouble(double d) { m_double = d; }
    bool getBool() const { return m_int != 0; }
    void setBool(bool b) { m_int = b ? 1 : 0; }
    OdInt8 getInt8() const { return static_cast<OdInt8>(m_int); }
    void setInt8(OdInt8 i) { m_int = i; }
    // The narrow getters cut the shared slot down: 70000 stored by setInt32 reads back as 4464
    // here.
    OdInt16 getInt16() const { return static_cast<OdInt16>(m_int); }
    void setInt16(OdInt16 i) { m_int = i; }
    OdInt32 getInt32() const { return static_cast<OdInt32>(m_int); }
    void setInt32(OdInt32 i) { m_int = i; }
    OdInt64 getInt64() const { return m_int; }
    void setInt64(OdInt64 i) { m_int = i; }
    OdGePoint3d getPoint3d() const { return m_point; }
    void setPoint3d(const OdGePoint3d& p) { m_point = p; }
    OdGePoint2d getPoint2d() const { return m_point.convert2d(); }
    // z is cleared, so no height from an earlier 3D point remains.
    void setPoint2d(const OdGePoint2d& p) { m_point.set(p.x, p.y, 0.0); }
    OdDbHandle getHandle() const { return OdDbHandle(static_cast<OdUInt64>(m_int)); }
    // Goes through unsigned so that all 64 bits survive the round trip with getHandle.
    void setHandle(const OdDbHandle& h) { m_int = static_cast<OdInt64>(static_cast<OdUInt64>(h)); }
    const OdBinaryData& getBinaryChunk() const { return m_binary; }
    void setBinaryChunk(const OdBinaryData& b) { m_binary = b; }

private:
    int m_type = kRtNone;
    OdString m_string;
    double m_double = 0.0;
    OdInt64 m_int = 0;
    OdGePoint3d m_point;
    OdBinaryData m_binary;
    // An owning reference, null at the end. The links must not form a ring: last and copyChain
    // walk until they meet null.
    OdResBufPtr m_next;
};
