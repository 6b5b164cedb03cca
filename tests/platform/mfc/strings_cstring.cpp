/*
 * Checks that CString counts and indexes bytes while its searches and edits keep two-byte GBK
 * characters whole. Two tables pair a lambda with its expected text or number, and a loop runs
 * each under a trace that names the case. Texts start as UTF-8, become GBK through G, and return
 * through U for comparison. Two further tests cover construction, direct buffer access and
 * positions outside the string.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "mfc/CString.h"
#include "win/Codepage.h"

namespace {

// The test texts are written in UTF-8 and turned into GBK bytes.
CString G(const char* utf8) { return CString(Utf8ToGbk(utf8)); }
// Comparing in UTF-8 keeps failure messages readable, while the operations themselves still work
// on GBK bytes.
std::string U(const CString& s) { return GbkToUtf8(s.str()); }

// 丄 is 81 41 and 乤 is 81 61: trail bytes that look like 'A' and 'a'.
// 乗 is 81 5C, 乚 is 81 5D; 中 is D6 D0, 文 is CE C4.

struct TextCase {
    const char* what;
    // The work is deferred so that it runs inside the loop, where SCOPED_TRACE already names the
    // case.
    std::function<CString()> run;
    const char* expectedUtf8;
};

TEST(CStringGbk, PiecesAndEditsWorkOnGbkBytes) {
    // Positions and counts are bytes: Mid(2, 3) of 中文abc skips 中 and takes the two bytes of 文 plus
    // a. In "Format with printf rules", 2.25 prints as 2.2 because it is an exact tie and rounds
    // to the even digit. The cases that format a string with its own text pass pointers into that
    // same string, so the result must be finished before the old contents are given up. The long
    // case has 300 digits, a bar and one letter, hence 302.
    const std::vector<TextCase> cases = {
        {"Left counts bytes", [] { return G("中文abc").Left(4); }, "中文"},
        {"Left beyond the end", [] { return G("中文").Left(99); }, "中文"},
        {"Left of a negative count", [] { return G("中文").Left(-1); }, ""},
        {"Right", [] { return G("中文abc").Right(3); }, "abc"},
        {"Right beyond the end", [] { return G("ab").Right(5); }, "ab"},
        {"Mid from", [] { return G("中文abc").Mid(2); }, "文abc"},
        {"Mid from, count", [] { return G("中文abc").Mid(2, 3); }, "文a"},
        {"Mid past the end", [] { return G("abc").Mid(7, 2); }, ""},
        {"Mid from a negative start", [] { return G("abc").Mid(-2, 2); }, "ab"},
        {"MakeUpper spares trail bytes", [] { return G("a乤b中").MakeUpper(); }, "A乤B中"},
        {"MakeLower spares trail bytes", [] { return G("A丄B文").MakeLower(); }, "a丄b文"},
        {"MakeReverse keeps characters whole", [] { return G("ab中文").MakeReverse(); }, "文中ba"},
        {"TrimLeft", [] { return G(" \t\r\n 中 ").TrimLeft(); }, "中 "},
        {"TrimRight", [] { return G(" 中 \t\r\n").TrimRight(); }, " 中"},
        {"Trim", [] { return G("  中文  ").Trim(); }, "中文"},
        {"TrimRight of a character", [] { return G("x--").TrimRight('-'); }, "x"},
        {"TrimRight of a set spares trail bytes", [] { return G("x乤").TrimRight("a"); }, "x乤"},
        {"TrimLeft of a GBK set", [] { return G("中中文x").TrimLeft(Utf8ToGbk("中").c_str()); }, "文x"},
        {"SpanIncluding", [] { return G("123abc").SpanIncluding("0123456789"); }, "123"},
        {"SpanExcluding", [] { return G("ab,cd").SpanExcluding(",;"); }, "ab"},
        {"Insert a text", [] { CString s = G("中文"); s.Insert(2, "-"); return s; }, "中-文"},
        {"Insert past the end appends", [] { CString s = G("ab"); s.Insert(9, 'c'); return s; }, "abc"},
        {"Delete", [] { CString s = G("a中b"); s.Delete(1, 2); return s; }, "ab"},
        {"Delete past the end", [] { CString s = G("abc"); s.Delete(1, 10); return s; }, "a"},
        {"Replace a text", [] { CString s = G("中文中文"); s.Replace(Utf8ToGbk("文").c_str(), "X"); return s; }, "中X中X"},
        {"Replace a text with a longer one", [] { CString s = G("a.b.c"); s.Replace(".", "::"); return s; }, "a::b::c"},
        {"Replace skips trail bytes", [] { CString s = G("丄A"); s.Replace("A", "B"); return s; }, "丄B"},
        {"Replace a character skips trail bytes", [] { CString s = G("乗\\"); s.Replace('\\', '/'); return s; }, "乗/"},
        {"Remove skips trail bytes", [] { CString s = G("乚]x]"); s.Remove(']'); return s; }, "乚x"},
        {"concatenation", [] { return G("中") + Utf8ToGbk("文").c_str() + 'x' + G("!"); }, "中文x!"},
        {"char + text", [] { return 'a' + G("中"); }, "a中"},
        {"Format with printf rules", [] { CString s; s.Format("%s=%.4f|%d|%5.1f|%-3s|", Utf8ToGbk("板宽").c_str(), 3000.0, -7, 2.25, "a"); return s; }, "板宽=3000.0000|-7|  2.2|a  |"},
        {"Format of its own text", [] { CString s = G("中"); s.Format("%s%s", (LPCTSTR)s, (LPCTSTR)s); return s; }, "中中"},
        {"AppendFormat", [] { CString s = G("n="); s.AppendFormat("%03d", 5); return s; }, "n=005"},
        {"Format longer than a line", [] { CString s; s.Format("%0300d|%s", 7, "x"); return CString(s.Right(5)) + G("/") + CString(std::to_string(s.GetLength()).c_str()); }, "007|x/302"},
        {"Format of its own long text", [] { CString s('a', 200); s.Format("%s%s", (LPCTSTR)s, (LPCTSTR)s); return CString(std::to_string(s.GetLength()).c_str()); }, "400"},
        {"Tokenize", [] {
             CString s = G("a,,中;b"), out;
             // Tokenize moves this position forward on each call and makes it negative once no
             // token is left.
             int at = 0;
             // The position is tested before the token is used, so the last, empty result is not
             // added. For "a,,中;b" the loop yields a, 中 and b; the two commas in a row produce no
             // empty token.
             for (CString t = s.Tokenize(",;", at); at >= 0; t = s.Tokenize(",;", at)) out += t + "|";
             return out;
         }, "a|中|b|"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(U(c.run()), c.expectedUtf8);
    }
}

struct NumberCase {
    const char* what;
    std::function<int()> run;
    int expected;
};

TEST(CStringGbk, SearchesAndComparisons) {
    // In 中文abc文 the second 文 starts at byte 7, after two characters of two bytes and three
    // letters, and a search from 3 must pass over the trail byte of the first 文. In "\乗" the last
    // byte equals a backslash, yet ReverseFind must answer 0. Comparison treats bytes as unsigned,
    // so z (7A) sorts before 中 (D6), although plain indexing gives D6 as a negative char.
    // Comparison results are checked as exactly -1, 0 or 1.
    const std::vector<NumberCase> cases = {
        {"GetLength counts bytes", [] { return G("中文ab").GetLength(); }, 6},
        {"Find a text", [] { return G("中文abc文").Find(Utf8ToGbk("文").c_str()); }, 2},
        {"Find from a start", [] { return G("中文abc文").Find(Utf8ToGbk("文").c_str(), 3); }, 7},
        {"Find does not match inside a character", [] { return G("丄").Find('A'); }, -1},
        {"Find after a character with a letter trail", [] { return G("丄A").Find('A'); }, 2},
        {"Find a missing text", [] { return G("abc").Find("x"); }, -1},
        {"Find from past the end", [] { return G("abc").Find("c", 9); }, -1},
        {"ReverseFind", [] { return G("a/b/c").ReverseFind('/'); }, 3},
        {"ReverseFind spares trail bytes", [] { return G("\\乗").ReverseFind('\\'); }, 0},
        {"FindOneOf", [] { return G("中x;y").FindOneOf(";,"); }, 3},
        {"Replace counts", [] { CString s = G("a.b.c"); return s.Replace('.', '-'); }, 2},
        {"Remove counts", [] { CString s = G("a b c"); return s.Remove(' '); }, 2},
        {"Compare equal", [] { return G("中文").Compare(Utf8ToGbk("中文").c_str()); }, 0},
        {"Compare by unsigned bytes", [] { return G("z").Compare(Utf8ToGbk("中").c_str()); }, -1},
        {"Compare longer", [] { return G("ab").Compare("a"); }, 1},
        {"CompareNoCase ASCII", [] { return G("Head_T").CompareNoCase("HEAD_t"); }, 0},
        {"CompareNoCase spares trail bytes", [] { return G("丄").CompareNoCase(Utf8ToGbk("乤").c_str()) == 0; }, 0},
        {"CompareNoCase order", [] { return G("abc").CompareNoCase("ABD"); }, -1},
        {"== with a pointer", [] { return G("中") == Utf8ToGbk("中").c_str(); }, 1},
        {"!= differs", [] { return G("a") != G("b"); }, 1},
        {"< orders", [] { return G("a") < "b"; }, 1},
        {"GetAt", [] { return static_cast<unsigned char>(G("中").GetAt(1)); }, 0xD0},
        {"signed byte test", [] { return G("中")[0] < 0; }, 1},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), c.expected);
    }
}

TEST(CStringGbk, BasicsAndBuffers) {
    CString empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(static_cast<LPCTSTR>(empty), "");
    // The cast selects the constructor for char pointers; a null pointer must give an empty
    // string.
    CString fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.IsEmpty());
    // Here the character comes first and the count second; in the next check the text comes first
    // and the count limits its bytes.
    EXPECT_EQ(CString('-', 3), "---");
    EXPECT_EQ(CString("abcdef", 3), "abc");
    EXPECT_EQ(U(CString(L"中文")), "中文");

    CString s = G("中文");
    // SetAt replaces a single byte, here the lead byte of 中, so its trail byte stays behind and
    // only position 0 is read back.
    s.SetAt(0, 'x');
    EXPECT_EQ(s.GetAt(0), 'x');
    s.Empty();
    EXPECT_EQ(s.GetLength(), 0);

    CString b;
    // GetBuffer(99) provides room for 99 characters and the terminator, which is why snprintf may
    // write 100 bytes.
    char* p = b.GetBuffer(99);
    std::snprintf(p, 100, "%s", Utf8ToGbk("石材").c_str());
    // Without an argument the length is measured up to the terminator: two characters of two bytes
    // give 4. The pointer is fetched again before the next write.
    b.ReleaseBuffer();
    EXPECT_EQ(U(b), "石材");
    EXPECT_EQ(b.GetLength(), 4);
    p = b.GetBuffer(0);
    // GetBuffer(0) keeps the contents, so a terminator written at index 1 cuts the text to one
    // byte. The -1 on release asks for the length to be measured again.
    p[1] = '\0';
    b.ReleaseBuffer(-1);
    EXPECT_EQ(b.GetLength(), 1);
    p = b.GetBufferSetLength(3);
    p[0] = 'a';
    p[1] = 'b';
    p[2] = 'c';
    // An explicit length wins over what was written: three characters are filled in, but only the
    // first two are kept.
    b.ReleaseBuffer(2);
    EXPECT_EQ(b, "ab");
}

TEST(CStringGbk, PositionsOutsideTheStringThrow) {
    CString s = G("中");
    // 中 takes two bytes, so 0 and 1 are valid and 2 is the first position outside. The
    // terminator's place cannot be read this way.
    EXPECT_THROW(s.GetAt(2), std::out_of_range);
    EXPECT_THROW(s.GetAt(-1), std::out_of_range);
    EXPECT_THROW(s.SetAt(2, 'x'), std::out_of_range);
    EXPECT_THROW((void)s[5], std::out_of_range);
    // An empty string has no valid position, not even 0.
    EXPECT_THROW(CString().GetAt(0), std::out_of_range);
}

}  // namespace
