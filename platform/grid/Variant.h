/*
 * Carries a cell's value as a type tag plus storage: the constructor chosen by the argument's type
 * sets vt and the matching field, and both comparison and conversion to _bstr_t go through
 * ToString.
 */
#pragma once
// The variant values that grid cells hold: empty, text (GBK), integer or real.
#include "mfc/CString.h"

enum VARENUM { VT_EMPTY = 0, VT_NULL = 1, VT_I4 = 3, VT_R8 = 5, VT_BSTR = 8, VT_BOOL = 11, VT_INT = 22 };

class _variant_t {
public:
    _variant_t() = default;
    _variant_t(LPCTSTR text) : vt(VT_BSTR), m_text(text) {}
    _variant_t(const CString& text) : vt(VT_BSTR), m_text(text) {}
    _variant_t(int v) : vt(VT_I4), lVal(v) {}
    _variant_t(long v) : vt(VT_I4), lVal(v) {}
    _variant_t(double v) : vt(VT_R8), dblVal(v) {}
    // True is stored as -1, the VARIANT_TRUE convention, so compare lVal with 0 rather than 1.
    _variant_t(bool v) : vt(VT_BOOL), lVal(v ? -1 : 0) {}

    unsigned short vt = VT_EMPTY;
    long lVal = 0;
    double dblVal = 0;

    // The value as text: "" when empty, "%g"-style for reals.
    CString ToString() const;
    operator CString() const { return ToString(); }
    // An integer never equals a text, even when both read the same, because the tags must match
    // first.
    bool operator==(const _variant_t& o) const { return vt == o.vt && ToString() == o.ToString(); }
    void Clear() { *this = _variant_t(); }

private:
    CString m_text;
};

class _bstr_t {
public:
    _bstr_t() = default;
    _bstr_t(LPCTSTR text) : m_text(text) {}
    _bstr_t(const _variant_t& v) : m_text(v.ToString()) {}
    operator LPCTSTR() const { return m_text; }
    unsigned int length() const { return static_cast<unsigned int>(m_text.GetLength()); }

private:
    CString m_text;
};

typedef _variant_t COleVariant;
