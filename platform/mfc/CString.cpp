/*
 * Implements CString over one std::string, s_, whose bytes are read as GBK text. Most scanning
 * methods move through s_ with GbkCharLength, which decides whether the next character takes one
 * or two bytes, and they must start on a character boundary for the answer to be right. Set-based
 * methods add inSet to match whole characters; backward work first collects the boundaries with
 * charStarts. Edits that change the length while scanning build a second string and swap it in at
 * the end. Null text arguments are turned into "" by orEmpty, and formatting goes through one
 * helper that measures before it allocates.
 */
#include "mfc/CString.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "win/Codepage.h"

namespace {

bool isGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
// A trail byte may fall in the ASCII range from 0x40 up, which includes the letters. A byte on its
// own therefore does not tell whether it is a letter or the second half of a character; only a
// walk from a known boundary does.
bool isGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// Lets callers hand the result straight to strlen, strcmp or std::string, none of which accept a
// null pointer.
const char* orEmpty(const char* p) { return p ? p : ""; }

// Start positions of the characters of s, plus s.size() at the end.
std::vector<size_t> charStarts(const std::string& s) {
    // The closing s.size() makes each character the range from starts[i - 1] to starts[i]. The
    // bytes 41 B0 A1 give 0, 1, 3; an empty string gives just 0, so loops counting i down to 1 do
    // not run.
    std::vector<size_t> starts;
    const char* b = s.data();
    const char* e = b + s.size();
    for (const char* p = b; p < e; p += GbkCharLength(p, e)) starts.push_back(static_cast<size_t>(p - b));
    starts.push_back(s.size());
    return starts;
}

// Whether the character [p, p+len) occurs, as a whole character, in set.
bool inSet(const char* p, int len, const char* set) {
    // The set ends at its first NUL, so a NUL byte inside the string being scanned matches no set,
    // and an empty set matches nothing.
    const char* e = set + std::strlen(set);
    for (const char* q = set; q < e;) {
        int n = GbkCharLength(q, e);
        // Lengths are compared first, so a one-byte 'A' (41) is not found inside the two-byte
        // character B0 41.
        if (n == len && std::memcmp(p, q, static_cast<size_t>(n)) == 0) return true;
        q += n;
    }
    return false;
}

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

int GbkCharLength(const char* p, const char* end) {
    // The result is at least 1, so every loop that advances by it ends. A lead byte that is last
    // before end, or is followed by an invalid trail, counts as a single byte; p + 1 < end is
    // tested first so that p[1] is not read past the end.
    if (p + 1 < end && isGbkLead(static_cast<unsigned char>(p[0])) && isGbkTrail(static_cast<unsigned char>(p[1])))
        return 2;
    return 1;
}

CString::CString(const char* text) : s_(orEmpty(text)) {}

CString::CString(const char* text, int length) {
    // Copies exactly length bytes, embedded NULs included, so text must hold that many. A null
    // text or a length of zero or less leaves the string empty.
    if (text && length > 0) s_.assign(text, static_cast<size_t>(length));
}

CString::CString(const unsigned char* text) : s_(orEmpty(reinterpret_cast<const char*>(text))) {}

CString::CString(char ch, int repeat) {
    if (repeat > 0) s_.assign(static_cast<size_t>(repeat), ch);
}

CString::CString(const wchar_t* wide) {
    if (wide) s_ = WideToGbk(wide);
}

CString& CString::operator=(const char* text) {
    s_ = orEmpty(text);  // text may point into s_ itself: std::string handles that
    return *this;
}

CString& CString::operator=(char ch) {
    s_.assign(1, ch);
    return *this;
}

void CString::checkIndex(int index) const {
    // index == GetLength() is refused too, so SetAt cannot overwrite the terminator.
    if (index < 0 || index >= GetLength())
        throw std::out_of_range("CString index " + std::to_string(index) + " outside length " +
                                std::to_string(GetLength()));
}

char CString::GetAt(int index) const {
    checkIndex(index);
    return s_[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch) {
    checkIndex(index);
    s_[static_cast<size_t>(index)] = ch;
}

LPTSTR CString::GetBuffer(int minLength) {
    // Growing the buffer also grows the reported length: GetBuffer(10) on "abc" makes GetLength()
    // 10, with zeros in the added bytes, until ReleaseBuffer sets it back. A smaller minLength
    // does not shorten the text.
    if (minLength > GetLength()) s_.resize(static_cast<size_t>(minLength), '\0');
    // The pointer is into s_ itself, so any later call that resizes or replaces s_ can leave it
    // dangling.
    return &s_[0];
}

LPTSTR CString::GetBufferSetLength(int length) {
    // Unlike GetBuffer, this also cuts: the length becomes exactly the one asked for, and a
    // negative value counts as 0.
    s_.resize(static_cast<size_t>(length < 0 ? 0 : length), '\0');
    return &s_[0];
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        // The scan stops at the first NUL, so text written with embedded NULs needs an explicit
        // newLength to keep what follows them.
        s_.resize(std::strlen(s_.c_str()));
    } else if (newLength <= GetLength()) {
        s_.resize(static_cast<size_t>(newLength));
    } else {
        throw std::out_of_range("CString::ReleaseBuffer beyond the buffer");
    }
}

// strcmp stops at the first NUL and promises only the sign of its result; sign() narrows that to
// -1, 0 or 1.
int CString::Compare(LPCTSTR other) const { return sign(std::strcmp(s_.c_str(), orEmpty(other))); }

int CString::CompareNoCase(LPCTSTR other) const {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(s_.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(orEmpty(other));
    for (;; ++a, ++b) {
        // Bytes are compared as unsigned, so GBK bytes from 0x81 up sort after ASCII whether or
        // not plain char is signed.
        unsigned char ca = static_cast<unsigned char>(asciiLower(static_cast<char>(*a)));
        unsigned char cb = static_cast<unsigned char>(asciiLower(static_cast<char>(*b)));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
        // A two-byte character is compared as it stands: its trail byte is not a letter.
        if (isGbkLead(ca) && isGbkTrail(a[1])) {
            // Stepping b along with a is within bounds: both lead bytes were equal and not NUL, so
            // b has at least its terminator next. If that is what follows, it differs from a's
            // trail byte and the method returns here.
            ++a;
            ++b;
            if (*a != *b) return *a < *b ? -1 : 1;
        }
    }
}

CString CString::Left(int count) const {
    if (count <= 0) return CString();
    return CString(s_.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
    if (count <= 0) return CString();
    // Must come before the subtraction below, which is unsigned and would wrap round for a count
    // larger than the size.
    if (count >= GetLength()) return *this;
    return CString(s_.substr(s_.size() - static_cast<size_t>(count)));
}

// The full length serves as an upper limit for the count; substr stops at the end of the string.
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    // A negative first moves to 0 without shortening count: Mid(-2, 3) of "abcdef" is "abc".
    if (first < 0) first = 0;
    if (first >= GetLength() || count <= 0) return CString();
    return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::SpanIncluding(LPCTSTR charSet) const {
    const char* set = orEmpty(charSet);
    const char* b = s_.data();
    const char* e = b + s_.size();
    const char* p = b;
    while (p < e) {
        int n = GbkCharLength(p, e);
        if (!inSet(p, n, set)) break;
        p += n;
    }
    return CString(b, static_cast<int>(p - b));
}

CString CString::SpanExcluding(LPCTSTR charSet) const {
    int at = FindOneOf(charSet);
    // FindOneOf answers -1 when no character of the set occurs, and then the whole string is the
    // span.
    return at < 0 ? *this : Left(at);
}

CString CString::Tokenize(LPCTSTR delimiters, int& start) const {
    const char* set = orEmpty(delimiters);
    // The -1 that reports the end is taken as 0 when passed in again, so a caller's loop must test
    // start before the next call or it begins anew.
    if (start < 0) start = 0;
    const char* b = s_.data();
    const char* e = b + s_.size();
    // A start past the end is pulled back to it, which leads to the end report below.
    const char* p = b + (start < GetLength() ? start : GetLength());
    while (p < e && inSet(p, GbkCharLength(p, e), set)) p += GbkCharLength(p, e);
    if (p >= e) {
        start = -1;
        return CString();
    }
    const char* tokenStart = p;
    while (p < e && !inSet(p, GbkCharLength(p, e), set)) p += GbkCharLength(p, e);
    CString token(tokenStart, static_cast<int>(p - tokenStart));
    // Steps over the one delimiter that ended the token; further ones are skipped by the next
    // call, so empty tokens are not returned. With "a,,b" and ",", the calls give "a" with start
    // 2, "b" with start 4, then an empty string with start -1.
    start = static_cast<int>(p - b) + (p < e ? GbkCharLength(p, e) : 0);
    return token;
}

int CString::Find(char ch, int start) const {
    char text[2] = {ch, '\0'};
    // As a string, a NUL would be an empty needle, which the other overload finds at once instead
    // of reporting no match.
    if (ch == '\0') return -1;
    return Find(text, start);
}

int CString::Find(LPCTSTR sub, int start) const {
    const char* needle = orEmpty(sub);
    size_t len = std::strlen(needle);
    if (start < 0) start = 0;
    if (start > GetLength()) return -1;
    // Trying only character boundaries keeps a match from beginning on a trail byte. A start in
    // the middle of a character moves on to the next boundary. The final boundary s_.size() lets
    // an empty needle match at the very end: Find("", 3) in "abc" is 3.
    for (size_t at : charStarts(s_)) {
        if (at < static_cast<size_t>(start)) continue;
        if (at + len > s_.size()) break;
        if (s_.compare(at, len, needle) == 0) return static_cast<int>(at);
    }
    return -1;
}

int CString::ReverseFind(char ch) const {
    int found = -1;
    const char* b = s_.data();
    const char* e = b + s_.size();
    // Walks forward and remembers the last hit, because going backward from the end it could not
    // tell a trail byte from a single-byte character.
    for (const char* p = b; p < e;) {
        int n = GbkCharLength(p, e);
        if (n == 1 && *p == ch) found = static_cast<int>(p - b);
        p += n;
    }
    return found;
}

int CString::FindOneOf(LPCTSTR charSet) const {
    const char* set = orEmpty(charSet);
    const char* b = s_.data();
    const char* e = b + s_.size();
    for (const char* p = b; p < e;) {
        int n = GbkCharLength(p, e);
        if (inSet(p, n, set)) return static_cast<int>(p - b);
        p += n;
    }
    return -1;
}

int CString::Replace(char oldCh, char newCh) {
    int count = 0;
    char* b = &s_[0];
    char* e = b + s_.size();
    for (char* p = b; p < e;) {
        int n = GbkCharLength(p, e);
        if (n == 1 && *p == oldCh) {
            *p = newCh;
            ++count;
        }
        p += n;
    }
    return count;
}

int CString::Replace(LPCTSTR oldText, LPCTSTR newText) {
    const std::string from = orEmpty(oldText);
    const std::string to = orEmpty(newText);
    // An empty pattern would match at each position without moving p, and the loop would not end.
    if (from.empty()) return 0;
    std::string out;
    int count = 0;
    const char* b = s_.data();
    const char* e = b + s_.size();
    for (const char* p = b; p < e;) {
        if (static_cast<size_t>(e - p) >= from.size() && std::memcmp(p, from.data(), from.size()) == 0) {
            out += to;
            // Resumes after the matched text, so matches do not overlap and the inserted text is
            // not searched: replacing "aa" with "b" in "aaa" gives "ba" and a count of 1.
            p += from.size();
            ++count;
        } else {
            int n = GbkCharLength(p, e);
            out.append(p, static_cast<size_t>(n));
            p += n;
        }
    }
    s_.swap(out);
    return count;
}

int CString::Remove(char ch) {
    std::string out;
    int count = 0;
    const char* b = s_.data();
    const char* e = b + s_.size();
    for (const char* p = b; p < e;) {
        int n = GbkCharLength(p, e);
        if (n == 1 && *p == ch)
            ++count;
        else
            out.append(p, static_cast<size_t>(n));
        p += n;
    }
    s_.swap(out);
    return count;
}

int CString::Insert(int index, char ch) {
    char text[2] = {ch, '\0'};
    if (ch == '\0') return GetLength();
    return Insert(index, text);
}

int CString::Insert(int index, LPCTSTR text) {
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    s_.insert(static_cast<size_t>(index), orEmpty(text));
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    // erase throws for a position beyond the size, hence the index test; a count that runs past
    // the end removes just what is left.
    if (count > 0 && index < GetLength()) s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::MakeUpper() {
    char* b = &s_[0];
    char* e = b + s_.size();
    for (char* p = b; p < e;) {
        int n = GbkCharLength(p, e);
        // Two-byte characters are stepped over whole, so the trail byte in B0 61 stays 61 and does
        // not become 41.
        if (n == 1) *p = asciiUpper(*p);
        p += n;
    }
    return *this;
}

CString& CString::MakeLower() {
    char* b = &s_[0];
    char* e = b + s_.size();
    for (char* p = b; p < e;) {
        int n = GbkCharLength(p, e);
        if (n == 1) *p = asciiLower(*p);
        p += n;
    }
    return *this;
}

CString& CString::MakeReverse() {
    std::vector<size_t> starts = charStarts(s_);
    std::string out;
    out.reserve(s_.size());
    // Appends characters from last to first with the bytes of each in their own order: 41 B0 A1 42
    // becomes 42 B0 A1 41.
    for (size_t i = starts.size() - 1; i > 0; --i) out.append(s_, starts[i - 1], starts[i] - starts[i - 1]);
    s_.swap(out);
    return *this;
}

CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < s_.size() && isSpace(s_[i])) ++i;
    s_.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(char ch) {
    size_t i = 0;
    while (i < s_.size() && s_[i] == ch) ++i;
    s_.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(LPCTSTR charSet) {
    *this = Mid(SpanIncluding(charSet).GetLength());
    return *this;
}

CString& CString::TrimRight() {
    // Walk characters so a trail byte is never taken for a blank.
    std::vector<size_t> starts = charStarts(s_);
    size_t keep = s_.size();
    for (size_t i = starts.size() - 1; i > 0; --i) {
        size_t at = starts[i - 1];
        if (starts[i] - at != 1 || !isSpace(s_[at])) break;
        keep = at;
    }
    s_.resize(keep);
    return *this;
}

CString& CString::TrimRight(char ch) {
    char set[2] = {ch, '\0'};
    return ch == '\0' ? *this : TrimRight(set);
}

CString& CString::TrimRight(LPCTSTR charSet) {
    const char* set = orEmpty(charSet);
    std::vector<size_t> starts = charStarts(s_);
    size_t keep = s_.size();
    for (size_t i = starts.size() - 1; i > 0; --i) {
        size_t at = starts[i - 1];
        // Compares whole characters from the end: with the set "A", the text B0 41 is kept, though
        // its last byte equals 'A'.
        if (!inSet(s_.data() + at, static_cast<int>(starts[i] - at), set)) break;
        keep = at;
    }
    s_.resize(keep);
    return *this;
}

void CString::Format(LPCTSTR format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(LPCTSTR format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

namespace {

// Formatted into a buffer on the stack first: most texts fit, and only a
// longer one is formatted a second time.
std::string formatted(const char* format, va_list args) {
    char small[256];
    va_list copy;
    // The first vsnprintf uses up the list it is given, so it gets a copy and args stays fresh for
    // the second pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    // A negative n is a formatting failure and 0 an empty result; both give an empty string, so
    // FormatV clears the text and AppendFormatV adds nothing.
    if (n <= 0) return std::string();
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    // n leaves out the terminator that vsnprintf also writes. A 255-byte text still fits the
    // 256-byte array; one of 256 gets 257 bytes here and is cut back to 256 below.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&out[0], out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace

// Both format before touching this string: an argument may point into it.
void CString::FormatV(LPCTSTR format, va_list args) { s_ = formatted(orEmpty(format), args); }

void CString::AppendFormatV(LPCTSTR format, va_list args) { s_ += formatted(orEmpty(format), args); }

CString& CString::operator+=(LPCTSTR text) {
    s_ += orEmpty(text);
    return *this;
}

CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, LPCTSTR b) { CString r(a); r += b; return r; }
CString operator+(LPCTSTR a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

// Compares all bytes, even those after an embedded NUL, whereas the overloads taking LPCTSTR and
// the ordering operators go through Compare and stop at the first NUL.
bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
bool operator==(const CString& a, LPCTSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCTSTR a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, LPCTSTR b) { return !(a == b); }
bool operator!=(LPCTSTR a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, LPCTSTR b) { return a.Compare(b) < 0; }
// With the plain string on the left, Compare runs from the right operand, so the test is mirrored:
// a < b holds when b.Compare(a) > 0.
bool operator<(LPCTSTR a, const CString& b) { return b.Compare(a) > 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator>(const CString& a, LPCTSTR b) { return a.Compare(b) > 0; }
bool operator>(LPCTSTR a, const CString& b) { return b.Compare(a) < 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator<=(const CString& a, LPCTSTR b) { return a.Compare(b) <= 0; }
bool operator<=(LPCTSTR a, const CString& b) { return b.Compare(a) >= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
bool operator>=(const CString& a, LPCTSTR b) { return a.Compare(b) >= 0; }
bool operator>=(LPCTSTR a, const CString& b) { return b.Compare(a) <= 0; }
