/*
 * Checks file searching by Windows rules, first against a real directory and then with the pattern
 * matcher alone on plain strings. The fixture fills a fresh folder before each test, and FindAll
 * drives a search from its first handle to its close. Names and patterns are passed as GBK bytes,
 * which lets the tests show that wildcards count characters and not bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "win/Codepage.h"
#include "win/FileFind.h"
#include "win/LastError.h"

namespace {

// Collects names in the order the search gives them, without sorting, so callers can check that
// order too. An invalid handle yields an empty list and is not closed.
std::vector<std::string> FindAll(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATA data;
    HANDLE h = FindFirstFile(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    // The first call already filled data with a match, so the name is taken before asking for the
    // next one.
    do names.push_back(data.cFileName);
    while (FindNextFile(h, &data));
    // Read before FindClose, which could replace the last error. It tells a finished search from a
    // broken one.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
}

// The names mix upper and lower case, a missing extension, a double extension and a GBK name. The
// folder tables.dxf shows that matching goes by name and not by kind.
class FileSearch : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& name : {std::string("HEAD_T.dxf"), std::string("body_b.DXF"), std::string("SUM_S.dxf"),
                                        std::string("readme.txt"), std::string("noext"), std::string("a.dxf.bak"),
                                        Utf8ToGbk("表头_T.dxf")})
            WriteFileBytes(dir.file(name), "x");
        std::filesystem::create_directory(dir.file("sub"));
        std::filesystem::create_directory(dir.file("tables.dxf"));
    }
    TempDir dir;
};

TEST_F(FileSearch, PatternsMatchLikeWindows) {
    const std::string gbkName = Utf8ToGbk("表头_T.dxf");
    struct Case {
        std::string pattern;
        std::vector<std::string> expected;  // in the order the search returns them
    };
    const std::vector<Case> cases = {
        {"*.dxf", {"body_b.DXF", "HEAD_T.dxf", "SUM_S.dxf", "tables.dxf", gbkName}},
        {"*.DXF", {"body_b.DXF", "HEAD_T.dxf", "SUM_S.dxf", "tables.dxf", gbkName}},
        {"*", {".", "..", "a.dxf.bak", "body_b.DXF", "HEAD_T.dxf", "noext", "readme.txt", "sub", "SUM_S.dxf",
               "tables.dxf", gbkName}},
        {"*.*", {".", "..", "a.dxf.bak", "body_b.DXF", "HEAD_T.dxf", "noext", "readme.txt", "sub", "SUM_S.dxf",
                 "tables.dxf", gbkName}},
        {"????_?.dxf", {"body_b.DXF", "HEAD_T.dxf"}},
        {"???_?.dxf", {"SUM_S.dxf"}},
        {Utf8ToGbk("?头_T.dxf"), {gbkName}},      // "?" takes a whole two-byte character
        {Utf8ToGbk("??头_T.dxf"), {}},
        {"s*", {"sub", "SUM_S.dxf"}},
        {"*_t.dxf", {"HEAD_T.dxf", gbkName}},
        {"head_t.dxf", {"HEAD_T.dxf"}},           // no wildcard: one name, any case
        {"sub", {"sub"}},
        {"noext.*", {"noext"}},
        {"*.dxf.*", {"a.dxf.bak"}},
        {"*.bak.*", {}},
        {"missing*.dxf", {}},
        {"readme.txt?", {}},
    };
    for (const Case& c : cases) {
        // Patterns are GBK, so they are turned into UTF-8 to be readable in a failure message.
        SCOPED_TRACE(GbkToUtf8(c.pattern));
        EXPECT_EQ(FindAll(dir.file(c.pattern)), c.expected);
    }
}

TEST_F(FileSearch, ReportsFoldersAndFiles) {
    WIN32_FIND_DATA data;
    HANDLE h = FindFirstFile(dir.file("sub").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The attributes are a set of flags, so one bit is tested and not the whole value.
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    FindClose(h);

    WriteFileBytes(dir.file("five.txt"), "12345");
    h = FindFirstFile(dir.file("five.txt").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_STREQ(data.cFileName, "five.txt");
    FindClose(h);
}

TEST_F(FileSearch, NothingFoundGivesAnInvalidHandle) {
    WIN32_FIND_DATA data;
    // The two errors tell apart a folder that is missing and a folder that exists but holds no
    // match; the empty sub gives the second.
    struct Case {
        std::string pattern;
        DWORD error;
    };
    const std::vector<Case> cases = {
        {dir.file("missing.dxf"), ERROR_FILE_NOT_FOUND},
        {dir.file("nofolder/*.dxf"), ERROR_PATH_NOT_FOUND},
        {dir.file("sub/"), ERROR_FILE_NOT_FOUND},
        {dir.file("sub/*.dxf"), ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FindFirstFile(c.pattern.c_str(), &data), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A null pattern and an invalid handle must be refused with a failure result, not a crash.
    EXPECT_EQ(FindFirstFile(nullptr, &data), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FindNextFile(INVALID_HANDLE_VALUE, &data));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST(FilePattern, MatchesNamesByWildcards) {
    // x.* accepts x but not xy, and *. accepts only names without a dot. 丄 and 乤 are the bytes 81
    // 41 and 81 61: folding case byte by byte would wrongly make them equal, so trail bytes must
    // be left alone.
    struct Case {
        std::string pattern;
        std::string name;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"a*b", "ab", true},
        {"*a", "bba", true},
        {"*a", "bab", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "abbc", false},
        {"*.txt", "a.txt.bak", false},
        {"*.TXT", "a.txt", true},
        {"**", "", true},
        {"*.*", "noext", true},
        {"x.*", "x", true},
        {"x.*", "xy", false},
        {"*.", "noext", true},
        {"*.", "a.b", false},
        {"?", Utf8ToGbk("表"), true},             // one character, two bytes
        {"??", Utf8ToGbk("表"), false},
        {Utf8ToGbk("丄"), Utf8ToGbk("乤"), false},  // trail bytes 'A' and 'a' are not letters
        {Utf8ToGbk("丄*"), Utf8ToGbk("丄x"), true},
        {"*" + Utf8ToGbk("头"), Utf8ToGbk("表头"), true},
        {"A", "a", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GbkToUtf8(c.pattern) + " / " + GbkToUtf8(c.name));
        EXPECT_EQ(MatchFilePattern(c.pattern.c_str(), c.name.c_str()), c.matches);
    }
}

}  // namespace
