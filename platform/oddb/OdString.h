#pragma once
// Wide Unicode string of the database (wchar_t). Conversions from the
// system's GBK bytes and from UTF-8 are explicit.
#include <cstddef>
#include <string>
#include <string_view>

class OdString {
public:
    OdString() = default;
    OdString(const wchar_t* s) : m_s(s ? s : L"") {}
    OdString(const wchar_t* s, std::size_t n) : m_s(s, n) {}
    OdString(const std::wstring& s) : m_s(s) {}
    OdString(std::wstring&& s) : m_s(std::move(s)) {}
    OdString(wchar_t ch, int count) : m_s(count > 0 ? static_cast<std::size_t>(count) : 0, ch) {}

    static OdString fromGbk(std::string_view gbk);
    static OdString fromUtf8(std::string_view utf8);
    std::string toGbk() const;
    std::string toUtf8() const;

    static const OdString kEmpty;

    const wchar_t* c_str() const { return m_s.c_str(); }
    operator const wchar_t*() const { return m_s.c_str(); }
    const std::wstring& str() const { return m_s; }
    int getLength() const { return static_cast<int>(m_s.size()); }
    int length() const { return getLength(); }
    bool isEmpty() const { return m_s.empty(); }
    void empty() { m_s.clear(); }
    wchar_t getAt(int i) const { return m_s.at(static_cast<std::size_t>(i)); }
    void setAt(int i, wchar_t c) { m_s.at(static_cast<std::size_t>(i)) = c; }
    wchar_t operator[](int i) const { return m_s[static_cast<std::size_t>(i)]; }

    int compare(const wchar_t* s) const { return m_s.compare(s ? s : L""); }
    int compare(const OdString& s) const { return m_s.compare(s.m_s); }
    // Case-insensitive comparison (ASCII letters and the usual Unicode folding).
    int iCompare(const wchar_t* s) const;
    int iCompare(const OdString& s) const { return iCompare(s.c_str()); }

    OdString& makeUpper();
    OdString& makeLower();
    OdString mid(int first, int count = -1) const;
    OdString left(int count) const { return mid(0, count); }
    OdString right(int count) const;
    int find(wchar_t c, int start = 0) const;
    int find(const wchar_t* s, int start = 0) const;
    int reverseFind(wchar_t c) const;
    OdString& trimLeft();
    OdString& trimRight();
    int replace(const wchar_t* oldText, const wchar_t* newText);
    // printf-style formatting into a wide string.
    OdString& format(const wchar_t* fmt, ...);

    OdString& operator=(const wchar_t* s) { m_s = s ? s : L""; return *this; }
    OdString& operator+=(const OdString& s) { m_s += s.m_s; return *this; }
    OdString& operator+=(const wchar_t* s) { m_s += s ? s : L""; return *this; }
    OdString& operator+=(wchar_t c) { m_s += c; return *this; }
    OdString operator+(const OdString& s) const { return OdString(m_s + s.m_s); }
    OdString operator+(const wchar_t* s) const { return OdString(m_s + (s ? s : L"")); }
    friend OdString operator+(const wchar_t* a, const OdString& b) { return OdString(std::wstring(a ? a : L"") + b.m_s); }

    bool operator==(const OdString& s) const { return m_s == s.m_s; }
    bool operator!=(const OdString& s) const { return m_s != s.m_s; }
    bool operator<(const OdString& s) const { return m_s < s.m_s; }
    bool operator==(const wchar_t* s) const { return m_s == (s ? s : L""); }
    bool operator!=(const wchar_t* s) const { return !(*this == s); }

private:
    std::wstring m_s;
};

struct OdStringHash {
    std::size_t operator()(const OdString& s) const { return std::hash<std::wstring>()(s.str()); }
};

// A character as names that compare without regard to case see it (ASCII
// without a library call).
wchar_t odFoldCase(wchar_t c);
// Hash and equality of names without regard to case, for hashed name indexes
// that are searched without building an upper-case key.
struct OdCaseBlindHash {
    std::size_t operator()(std::wstring_view s) const;
};
struct OdCaseBlindEqual {
    bool operator()(std::wstring_view a, std::wstring_view b) const;
};
