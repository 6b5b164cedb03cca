#pragma once
// CString: an 8-bit string of GBK bytes, passed by value.
//
// Lengths and positions count bytes. Searching, case changes, reversal and
// trimming by character sets step over two-byte GBK characters, so a trail
// byte that happens to equal an ASCII letter is never split or changed.
// Positions outside the string raise std::out_of_range.
//
// A CString cannot go through "..." as such: pass (LPCTSTR)s or s.GetString()
// to Format and printf-style functions.
#include <cstdarg>
#include <string>

#include "win/Types.h"

class CString {
public:
    CString() = default;
    CString(const char* text);  // nullptr gives the empty string
    CString(const char* text, int length);
    CString(const unsigned char* text);
    CString(char ch, int repeat = 1);
    explicit CString(const std::string& bytes) : s_(bytes) {}
    explicit CString(const wchar_t* wide);  // converted to GBK

    CString& operator=(const char* text);
    CString& operator=(char ch);

    // Size and access.
    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    char GetAt(int index) const;
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }
    operator LPCTSTR() const { return s_.c_str(); }
    LPCTSTR GetString() const { return s_.c_str(); }
    const std::string& str() const { return s_; }

    // Raw buffer: GetBuffer(n) gives at least n writable bytes plus the
    // terminator; ReleaseBuffer(-1) takes the length up to the first NUL.
    LPTSTR GetBuffer(int minLength = 0);
    LPTSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // Comparison: Compare and CompareNoCase return <0, 0 or >0; case folds
    // only ASCII letters.
    int Compare(LPCTSTR other) const;
    int CompareNoCase(LPCTSTR other) const;
    int Collate(LPCTSTR other) const { return Compare(other); }

    // Pieces. Counts and positions are clamped into the string.
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(LPCTSTR charSet) const;
    CString SpanExcluding(LPCTSTR charSet) const;
    CString Tokenize(LPCTSTR delimiters, int& start) const;

    // Search: byte position of the match, or -1.
    int Find(char ch, int start = 0) const;
    int Find(LPCTSTR sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCTSTR charSet) const;

    // Editing. Replace and Remove return the number of replacements/removals;
    // Insert and Delete return the new length.
    int Replace(char oldCh, char newCh);
    int Replace(LPCTSTR oldText, LPCTSTR newText);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, LPCTSTR text);
    int Delete(int index, int count = 1);
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(LPCTSTR charSet);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(LPCTSTR charSet);
    CString& Trim() { return TrimRight().TrimLeft(); }
    CString& Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
    CString& Trim(LPCTSTR charSet) { return TrimRight(charSet).TrimLeft(charSet); }

    // printf rules (vsnprintf).
    void Format(LPCTSTR format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(LPCTSTR format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(LPCTSTR format, va_list args);
    void AppendFormatV(LPCTSTR format, va_list args);

    // Concatenation.
    CString& operator+=(const CString& other) { s_ += other.s_; return *this; }
    CString& operator+=(LPCTSTR text);
    CString& operator+=(char ch) { s_ += ch; return *this; }
    void Append(LPCTSTR text) { *this += text; }
    void AppendChar(char ch) { s_ += ch; }

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCTSTR b);
    friend CString operator+(LPCTSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

private:
    void checkIndex(int index) const;
    std::string s_;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCTSTR b);
bool operator==(LPCTSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCTSTR b);
bool operator!=(LPCTSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCTSTR b);
bool operator<(LPCTSTR a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, LPCTSTR b);
bool operator>(LPCTSTR a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, LPCTSTR b);
bool operator<=(LPCTSTR a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, LPCTSTR b);
bool operator>=(LPCTSTR a, const CString& b);

// Bytes of the character at p (1, or 2 for a GBK lead byte followed by a
// valid trail byte); `end` bounds the look-ahead.
int GbkCharLength(const char* p, const char* end);
