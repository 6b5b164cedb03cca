/*
 * Holds the longer operations of a wide string over std::wstring, together with the case-blind
 * hash and equality used for name lookups. Editing methods work in place and mostly return the
 * string for chaining, while mid and right return new strings. Comparing, searching and replacing
 * take a null pointer as empty text. Case mapping outside ASCII goes through the C library, so it
 * follows the current locale.
 */
#include "oddb/OdString.h"

#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <vector>

#include "win/Codepage.h"

const OdString OdString::kEmpty;

wchar_t odFoldCase(wchar_t c) {
    if (c < 0x80) return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c;
    return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}

// Folds with odFoldCase just as OdCaseBlindEqual does. The two must keep the same folding, or
// names that compare equal would land in different buckets.
std::size_t OdCaseBlindHash::operator()(std::wstring_view s) const {
    std::size_t h = 14695981039346656037ull;  // FNV-1a
    for (wchar_t c : s) h = (h ^ static_cast<std::size_t>(odFoldCase(c))) * 1099511628211ull;
    return h;
}

bool OdCaseBlindEqual::operator()(std::wstring_view a, std::wstring_view b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && odFoldCase(a[i]) != odFoldCase(b[i])) return false;
    return true;
}

OdString OdString::fromGbk(std::string_view gbk) { return OdString(GbkToWide(gbk)); }
OdString OdString::fromUtf8(std::string_view utf8) { return OdString(Utf8ToWide(utf8)); }
std::string OdString::toGbk() const { return WideToGbk(m_s); }
std::string OdString::toUtf8() const { return WideToUtf8(m_s); }

int OdString::iCompare(const wchar_t* s) const {
    if (!s) s = L"";
    const wchar_t* a = m_s.c_str();
    for (;; ++a, ++s) {
        wint_t ca = std::towupper(static_cast<wint_t>(*a)), cb = std::towupper(static_cast<wint_t>(*s));
        if (ca != cb) return ca < cb ? -1 : 1;
        // Reached only when both characters match, so a terminator here ends both strings. "ab"
        // against "ABC" has already returned -1, as 0 is below 'C'.
        if (!*a) return 0;
    }
}

OdString& OdString::makeUpper() {
    for (auto& c : m_s) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return *this;
}

OdString& OdString::makeLower() {
    for (auto& c : m_s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return *this;
}

// A negative count means up to the end, and substr cuts an overlong one: mid(2, 10) of "abcde" is
// "cde".
OdString OdString::mid(int first, int count) const {
    if (first < 0) first = 0;
    if (static_cast<std::size_t>(first) >= m_s.size()) return OdString();
    if (count < 0) return OdString(m_s.substr(static_cast<std::size_t>(first)));
    return OdString(m_s.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

OdString OdString::right(int count) const {
    if (count <= 0) return OdString();
    // Keeps the unsigned subtraction below from wrapping when count exceeds the length.
    if (static_cast<std::size_t>(count) >= m_s.size()) return *this;
    return OdString(m_s.substr(m_s.size() - static_cast<std::size_t>(count)));
}

int OdString::find(wchar_t c, int start) const {
    auto p = m_s.find(c, start < 0 ? 0 : static_cast<std::size_t>(start));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int OdString::find(const wchar_t* s, int start) const {
    auto p = m_s.find(s ? s : L"", start < 0 ? 0 : static_cast<std::size_t>(start));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int OdString::reverseFind(wchar_t c) const {
    auto p = m_s.rfind(c);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

OdString& OdString::trimLeft() {
    std::size_t i = 0;
    while (i < m_s.size() && std::iswspace(static_cast<wint_t>(m_s[i]))) ++i;
    m_s.erase(0, i);
    return *this;
}

OdString& OdString::trimRight() {
    std::size_t n = m_s.size();
    while (n > 0 && std::iswspace(static_cast<wint_t>(m_s[n - 1]))) --n;
    m_s.resize(n);
    return *this;
}

int OdString::replace(const wchar_t* oldText, const wchar_t* newText) {
    // An empty pattern would match at every position and the loop would not end.
    if (!oldText || !*oldText) return 0;
    // Copies are taken before any edit, so either argument may point into this string's own
    // buffer.
    std::wstring o(oldText), n(newText ? newText : L"");
    int count = 0;
    // Resumes after the inserted text, so "a" to "aa" turns "aba" into "aabaa" with a count of 2.
    for (std::size_t p = m_s.find(o); p != std::wstring::npos; p = m_s.find(o, p + n.size())) {
        m_s.replace(p, o.size(), n);
        ++count;
    }
    return count;
}

OdString& OdString::format(const wchar_t* fmt, ...) {
    std::vector<wchar_t> buf(256);
    for (;;) {
        va_list ap;
        // Restarted on each pass, because vswprintf uses up the argument list.
        va_start(ap, fmt);
        int n = std::vswprintf(buf.data(), buf.size(), fmt, ap);
        va_end(ap);
        if (n >= 0 && static_cast<std::size_t>(n) < buf.size()) {
            m_s.assign(buf.data(), static_cast<std::size_t>(n));
            return *this;
        }
        // A negative result does not tell a short buffer from a conversion error, so growth is
        // capped and failure leaves an empty string.
        if (buf.size() > (1u << 24)) {
            m_s.clear();
            return *this;
        }
        buf.resize(buf.size() * 4);
    }
}
