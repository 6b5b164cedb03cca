#pragma once
// A database handle: a 64-bit number, written in hexadecimal in files.
#include <functional>

#include "oddb/OdString.h"
#include "oddb/OdaCommon.h"

class OdDbHandle {
public:
    OdDbHandle() = default;
    OdDbHandle(OdUInt64 v) : m_v(v) {}
    // From hexadecimal text; 0 when the text is not hexadecimal.
    explicit OdDbHandle(const OdString& hex);
    explicit OdDbHandle(const wchar_t* hex) : OdDbHandle(OdString(hex)) {}

    operator OdUInt64() const { return m_v; }
    bool isNull() const { return m_v == 0; }
    void setNull() { m_v = 0; }
    // Upper-case hexadecimal without leading zeros ("1F").
    OdString ascii() const;
    OdDbHandle& operator++() {
        ++m_v;
        return *this;
    }
    OdDbHandle operator++(int) { return OdDbHandle(m_v++); }
    bool operator==(const OdDbHandle& o) const { return m_v == o.m_v; }
    bool operator!=(const OdDbHandle& o) const { return m_v != o.m_v; }
    bool operator<(const OdDbHandle& o) const { return m_v < o.m_v; }

private:
    OdUInt64 m_v = 0;
};
