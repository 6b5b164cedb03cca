/*
 * Checks conversion between UTF-8, GBK and wide strings. One table of matching triples is run
 * through six converters, covering each direction, and a second table covers input that has no
 * equivalent or is malformed. The other tests check the storage behind the GBK macro and a long
 * round trip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/Codepage.h"

namespace {

// One text in three encodings. The row with trail bytes 0x41, 0x61, 0x5C and 0x5D matters because
// those bytes are also ASCII letters and punctuation, so GBK cannot be handled byte by byte.
struct CodepageCase {
    const char* utf8;
    std::string gbk;
    std::wstring wide;
};

// GBK bytes from the code page's table.
const std::vector<CodepageCase> kCases = {
    {"", "", L""},
    {"ABC 123", "ABC 123", L"ABC 123"},
    {"中", "\xD6\xD0", L"\u4E2D"},
    {"中文", "\xD6\xD0\xCE\xC4", L"\u4E2D\u6587"},
    {"警告", "\xBE\xAF\xB8\xE6", L"\u8B66\u544A"},
    {"表头_T.dxf", "\xB1\xED\xCD\xB7_T.dxf", L"\u8868\u5934_T.dxf"},
    {"丄乤乗乚", "\x81\x41\x81\x61\x81\x5C\x81\x5D", L"\u4E04\u4E64\u4E57\u4E5A"},
    {"石材,2.5", "\xCA\xAF\xB2\xC4,2.5", L"\u77F3\u6750,2.5"},
    // The code page's three user-defined areas hold private-use characters.
    {"\xEE\x80\x80", "\xAA\xA1", L"\uE000"},
    {"\xEE\x93\x85", "\xFE\xFE", L"\uE4C5"},
    {"\xEE\x93\x86x", "\xA1\x40x", L"\uE4C6x"},
    {"\xE2\x82\xAC", "\x80", L"\u20AC"},
};

TEST(Codepage, ConvertsBetweenUtf8GbkAndWide) {
    for (const CodepageCase& c : kCases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk);
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
        EXPECT_EQ(GbkToWide(c.gbk), c.wide);
        EXPECT_EQ(WideToGbk(c.wide), c.gbk);
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
        EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
    }
}

TEST(Codepage, UnconvertibleTextBecomesOneQuestionMarkPerCharacter) {
    struct Case {
        const char* what;
        std::string got;
        std::string expected;
    };
    // Malformed input gives a mark per stray byte, so the two bytes of a cut-off character become
    // two marks. Literals are split before b because a hex escape would swallow it as another
    // digit.
    const std::vector<Case> cases = {
        {"emoji has no GBK code", Utf8ToGbk("a\xF0\x9F\x98\x80" "b"), "a?b"},
        {"broken UTF-8 byte", Utf8ToGbk("a\xFF" "b"), "a?b"},
        {"truncated UTF-8 at the end", Utf8ToGbk("a\xE4\xB8"), "a??"},
        {"lone GBK lead byte at the end", GbkToUtf8("a\xD6"), "a?"},
        {"invalid GBK pair", GbkToUtf8("\xFF\xFF" "b"), "??b"},
        {"wide to GBK", WideToGbk(L"x\U0001F600y"), "x?y"},
        {"a private-use character outside the code page", WideToGbk(L"x\uF8FFy"), "x?y"},
        {"and from UTF-8", Utf8ToGbk("x\xEF\xA3\xBFy"), "x?y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.expected);
    }
    // Stands apart from the table, whose columns hold narrow strings.
    EXPECT_EQ(GbkToWide("a\xD6"), L"a?");
}

// Keeps the macro at a single place in the code, so two calls can be compared by pointer.
const char* fromOnePlace() { return GBK("不限"); }

TEST(Codepage, GbkMacroYieldsCachedGbkBytes) {
    EXPECT_EQ(std::string(GBK("中文")), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(std::string(GBK("plain")), "plain");
    const char* first = fromOnePlace();
    EXPECT_EQ(fromOnePlace(), first);  // converted once, same storage every time
    EXPECT_EQ(GbkToUtf8(first), "不限");
}

TEST(Codepage, LongTextRoundTrips) {
    std::string utf8;
    for (int i = 0; i < 2000; ++i) utf8 += "编号A";
    std::string gbk = Utf8ToGbk(utf8);
    // Each 编号A takes 2 + 2 + 1 = 5 bytes in GBK, against 7 in UTF-8, so the total is 10000.
    EXPECT_EQ(gbk.size(), 2000u * 5);
    EXPECT_EQ(GbkToUtf8(gbk), utf8);
    EXPECT_EQ(WideToUtf8(GbkToWide(gbk)), utf8);
}

}  // namespace
