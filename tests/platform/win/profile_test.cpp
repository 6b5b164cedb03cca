/*
 * Pins down how the private profile functions read, list and write INI files, byte for byte. Each
 * test works on a Config.ini in its own temporary folder, puts raw bytes there or lets the writer
 * create them, then compares either the value read back or the whole file. Table-driven tests make
 * a new folder for each row, so no row sees the file of another. Text outside ASCII is converted
 * to GBK first, because the functions are tested on GBK bytes, where a trail byte can look like a
 * letter, a bracket or a backslash.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "win/Codepage.h"
#include "win/Profile.h"

namespace {

std::string Read(const std::string& file, const char* section, const char* key, const char* def, DWORD size,
                 DWORD* copied = nullptr) {
    // The buffer has 8 bytes more than the call is told about and is filled with 'X', so bytes the
    // call leaves untouched show up in the result instead of passing for a terminator.
    std::vector<char> buffer(size + 8, 'X');
    DWORD n = GetPrivateProfileString(section, key, def, buffer.data(), size, file.c_str());
    if (copied) *copied = n;
    return std::string(buffer.data());
}

// One read and its outcome. size counts the terminator, so at most size - 1 bytes of a value come
// back, and the length of expected is also the count the call must return.
struct ReadCase {
    const char* what;
    std::optional<std::string> fileText;  // nullopt: no file
    const char* section;
    const char* key;
    const char* def;
    DWORD size;
    std::string expected;
};

// Six characters of two bytes each. With size 6 the read keeps 5 bytes, two whole characters and
// the lead byte of the third, so the cut goes by bytes and not by characters. Size 13 is the
// smallest that holds all 12 bytes and the terminator.
const std::string kLongGbk = Utf8ToGbk("石材中文编号");  // 12 bytes

TEST(PrivateProfile, ReadsFollowTheProfileRules) {
    // Longer than the 100-byte buffer of its case, so 99 bytes and the terminator remain.
    const std::string big(150, 'x');
    const std::vector<ReadCase> cases = {
        {"missing file", std::nullopt, "TABLE", "Head", "HEAD", 100, "HEAD"},
        {"missing file, null default", std::nullopt, "TABLE", "Head", nullptr, 100, ""},
        {"missing key", "[TABLE]\r\nBody=B\r\n", "TABLE", "Head", "HEAD", 100, "HEAD"},
        {"missing section", "[OTHER]\r\nHead=H\r\n", "TABLE", "Head", "HEAD", 100, "HEAD"},
        {"key of another section", "[A]\r\nK=1\r\n[B]\r\nJ=2\r\n", "B", "K", "d", 100, "d"},
        {"section name case", "[Table]\r\nHead=H1\r\n", "TABLE", "Head", "d", 100, "H1"},
        {"key name case", "[TABLE]\r\nHEAD=H2\r\n", "table", "head", "d", 100, "H2"},
        {"blanks around key and value", "[T]\r\n  Key \t=   a  b  \t\r\n", "T", "Key", "d", 100, "a  b"},
        {"blanks inside brackets", "[ T ]\r\nK=v\r\n", "T", "K", "d", 100, "v"},
        {"blanks around requested names", "[T]\r\nK=v\r\n", " T ", " K ", "d", 100, "v"},
        {"LF-only file", "[T]\nK=v\n", "T", "K", "d", 100, "v"},
        {"no line end at the end", "[T]\r\nK=v", "T", "K", "d", 100, "v"},
        {"empty value is a value", "[T]\r\nK=\r\n", "T", "K", "d", 100, ""},
        {"first of two equal keys", "[T]\r\nK=1\r\nK=2\r\n", "T", "K", "d", 100, "1"},
        {"value holding '='", "[T]\r\nK=a=b\r\n", "T", "K", "d", 100, "a=b"},
        {"comment line is no key", "[T]\r\n;K=1\r\n", "T", "K", "d", 100, "d"},
        {"line without '=' is no key", "[T]\r\nK\r\n", "T", "K", "d", 100, "d"},
        {"lines before any section", "K=1\r\n[T]\r\n", "T", "K", "d", 100, "d"},
        {"value cut at size - 1", "[T]\r\nK=" + big + "\r\n", "T", "K", "d", 100, std::string(99, 'x')},
        {"GBK value cut at the byte limit", "[T]\r\nK=" + kLongGbk + "\r\n", "T", "K", "d", 6, kLongGbk.substr(0, 5)},
        {"GBK value that fits", "[T]\r\nK=" + kLongGbk + "\r\n", "T", "K", "d", 13, kLongGbk},
        {"default cut too", std::nullopt, "T", "K", "abcdef", 4, "abc"},
        {"size 1 keeps only the terminator", "[T]\r\nK=v\r\n", "T", "K", "d", 1, ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Made inside the loop, so a "missing file" row cannot find a Config.ini left by an
        // earlier row.
        TempDir dir;
        std::string file = dir.file("Config.ini");
        if (c.fileText) WriteFileBytes(file, *c.fileText);
        DWORD copied = 0;
        EXPECT_EQ(Read(file, c.section, c.key, c.def, c.size, &copied), c.expected);
        // The count leaves out the terminator and, for a cut value, is what was copied rather than
        // the full length: "abcdef" read with size 4 gives 3.
        EXPECT_EQ(copied, c.expected.size());
    }
}

TEST(PrivateProfile, GbkNamesMatchAndAsciiFoldingSparesTrailBytes) {
    TempDir dir;
    std::string file = dir.file("Config.ini");
    // 丄 is 81 41 and 乤 is 81 61: they differ only in a trail byte that looks like 'A'/'a'.
    // 乚 (81 5D) ends in a byte that looks like ']'.
    WriteFileBytes(file, Utf8ToGbk("[节乚]\r\n丄=upper\r\n乤=lower\r\n"));
    // The section name ends in the byte 5D just before the real bracket. Closing the header at the
    // first such byte would shorten the name, and the lookup would fall back to "d".
    EXPECT_EQ(Read(file, Utf8ToGbk("节乚").c_str(), Utf8ToGbk("丄").c_str(), "d", 100), "upper");
    // Folding case byte by byte would turn 81 61 into 81 41, make both keys equal and return
    // "upper", the first match, here.
    EXPECT_EQ(Read(file, Utf8ToGbk("节乚").c_str(), Utf8ToGbk("乤").c_str(), "d", 100), "lower");
}

TEST(PrivateProfile, ListsKeysAndSections) {
    TempDir dir;
    std::string file = dir.file("Config.ini");
    WriteFileBytes(file, "[A]\r\nk1=1\r\nk2=2\r\n[B]\r\nk3=3\r\n");
    char buffer[64];
    DWORD n = GetPrivateProfileString("A", nullptr, "", buffer, sizeof buffer, file.c_str());
    // A null key lists the key names of the section, each with its own terminator, and one more
    // ends the list. The count includes the separators but not that last byte: 6 for "k1" and
    // "k2", so n + 1 covers all 7 bytes.
    EXPECT_EQ(std::string(buffer, n + 1), std::string("k1\0k2\0\0", 7));
    // With a null section the section names are listed in the same form, here with a count of 4.
    n = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, file.c_str());
    EXPECT_EQ(std::string(buffer, n + 1), std::string("A\0B\0\0", 5));
    // Cut short: size - 2 bytes, then two terminators.
    n = GetPrivateProfileString("A", nullptr, "", buffer, 5, file.c_str());
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(std::string(buffer, 5), std::string("k1\0\0\0", 5));
}

// def is 6 in each row of the table, so an expected 0 shows that text without leading digits was
// read as zero, while an expected 6 shows that the default was used.
struct IntCase {
    const char* what;
    const char* value;  // nullptr: key absent
    int def;
    int expected;
};

TEST(PrivateProfile, IntegersTakeTheLeadingDecimal) {
    const std::vector<IntCase> cases = {
        {"plain", "42", 6, 42},
        {"absent key", nullptr, 6, 6},
        {"empty value", "", 6, 6},
        {"digits then text", "12abc", 6, 12},
        {"text only", "abc", 6, 0},
        {"real value", "3.9", 6, 3},
        {"negative", "-5", 6, -5},
        {"plus sign", "+7", 6, 7},
        {"blanks trimmed", "  15  ", 6, 15},
        {"sign without digits", "-x", 6, 0},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string file = dir.file("Config.ini");
        // For the absent key the section is still written with another key in it, so that row
        // tests a missing key and not a missing section.
        WriteFileBytes(file, c.value ? std::string("[N]\r\nK=") + c.value + "\r\n" : "[N]\r\nOther=1\r\n");
        // Names are asked for in lower case though the file has them in upper case. The cast makes
        // the comparison signed, as needed for -5.
        EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("n", "k", c.def, file.c_str())), c.expected);
    }
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("N", "K", -1, "/nonexistent/qv/Config.ini")), -1);
}

TEST(PrivateProfile, WritingCreatesFileAndSection) {
    TempDir dir;
    std::string file = dir.file("Config.ini");
    ASSERT_TRUE(WritePrivateProfileString("ENVIONMENT", "PaperScale", "1.0000", file.c_str()));
    EXPECT_EQ(ReadFileBytes(file), "[ENVIONMENT]\r\nPaperScale=1.0000\r\n");
    // The second write must keep the first section's bytes and put the new section at the end,
    // with no blank line between them.
    ASSERT_TRUE(WritePrivateProfileString("TABLE", "Head", "HEAD", file.c_str()));
    EXPECT_EQ(ReadFileBytes(file), "[ENVIONMENT]\r\nPaperScale=1.0000\r\n[TABLE]\r\nHead=HEAD\r\n");
}

// One write with the complete file before and after it. A null value asks for the key to be
// removed, a null key for the whole section.
struct WriteCase {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

TEST(PrivateProfile, WritingKeepsEveryOtherLine) {
    // Holds the kinds of line a rewrite could lose: a comment ahead of the first section, blank
    // lines, a key padded with blanks and a comment inside a section. A new key in [A] goes above
    // the blank line that ends the section, while removing [B] also takes its comment and blank
    // line.
    const std::string base = "; settings\r\n[A]\r\nx=1\r\n\r\n[B]\r\n  Y = 2 \r\n; note\r\n\r\n[C]\r\nz=3\r\n";
    const std::vector<WriteCase> cases = {
        {"replace a value, file's spelling kept", base, "b", "y", "5",
         "; settings\r\n[A]\r\nx=1\r\n\r\n[B]\r\nY=5\r\n; note\r\n\r\n[C]\r\nz=3\r\n"},
        {"new key after the section's last key", base, "A", "w", "9",
         "; settings\r\n[A]\r\nx=1\r\nw=9\r\n\r\n[B]\r\n  Y = 2 \r\n; note\r\n\r\n[C]\r\nz=3\r\n"},
        {"new key into the last section", base, "C", "q", "",
         "; settings\r\n[A]\r\nx=1\r\n\r\n[B]\r\n  Y = 2 \r\n; note\r\n\r\n[C]\r\nz=3\r\nq=\r\n"},
        {"null value removes the key", base, "B", "Y", nullptr,
         "; settings\r\n[A]\r\nx=1\r\n\r\n[B]\r\n; note\r\n\r\n[C]\r\nz=3\r\n"},
        {"null key removes the section", base, "B", nullptr, nullptr,
         "; settings\r\n[A]\r\nx=1\r\n\r\n[C]\r\nz=3\r\n"},
        {"removing an absent key changes nothing", base, "B", "nope", nullptr, base},
        {"LF lines come back with CRLF", "[A]\nx=1\n", "A", "x", "2", "[A]\r\nx=2\r\n"},
        {"duplicate keys: the first one is written", "[A]\r\nx=1\r\nx=2\r\n", "A", "x", "3", "[A]\r\nx=3\r\nx=2\r\n"},
        {"key into an empty section", "[A]\r\n[B]\r\nk=1\r\n", "A", "n", "v", "[A]\r\nn=v\r\n[B]\r\nk=1\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string file = dir.file("Config.ini");
        WriteFileBytes(file, c.before);
        // Success is expected in each row, also where the key to remove does not exist and the
        // file stays as it was.
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file.c_str()));
        EXPECT_EQ(ReadFileBytes(file), c.after);
    }
}

TEST(PrivateProfile, RemovingFromAMissingFileCreatesNothing) {
    TempDir dir;
    std::string file = dir.file("Config.ini");
    EXPECT_TRUE(WritePrivateProfileString("A", "x", nullptr, file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, file.c_str()));
    // Removing something that is not there counts as success, but must not leave an empty file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PrivateProfile, SeveralKeysWrittenInTurnReadBack) {
    TempDir dir;
    std::string file = dir.file("Config.ini");
    const std::string gbkValue = Utf8ToGbk("不限乗乚丄 表头");  // trail bytes '\\', ']', 'A' included
    // The order matters: ZIGZAG comes between two OUTLINE writes, so Color0 must be inserted in
    // the middle of the file, and "count" must replace the value of "Count" in place, keeping the
    // first spelling.
    const std::vector<std::vector<std::string>> writes = {
        {"OUTLINE", "Count", "3"},  {"OUTLINE", "Layer0", gbkValue}, {"ZIGZAG", "Count", "1"},
        {"OUTLINE", "Color0", "7"}, {"OUTLINE", "count", "2"},       {"STYLE", "Font", "  padded  "},
    };
    for (const auto& w : writes) ASSERT_TRUE(WritePrivateProfileString(w[0].c_str(), w[1].c_str(), w[2].c_str(), file.c_str()));

    EXPECT_EQ(GetPrivateProfileInt("OUTLINE", "Count", 0, file.c_str()), 2u);
    EXPECT_EQ(GetPrivateProfileInt("ZIGZAG", "Count", 0, file.c_str()), 1u);
    EXPECT_EQ(Read(file, "OUTLINE", "Layer0", "", 100), gbkValue);
    EXPECT_EQ(Read(file, "OUTLINE", "Color0", "", 100), "7");
    // The blanks are stored as given, as the byte comparison below shows; it is reading that trims
    // them.
    EXPECT_EQ(Read(file, "STYLE", "Font", "", 100), "padded");
    EXPECT_EQ(ReadFileBytes(file), "[OUTLINE]\r\nCount=2\r\nLayer0=" + gbkValue +
                                       "\r\nColor0=7\r\n[ZIGZAG]\r\nCount=1\r\n[STYLE]\r\nFont=  padded  \r\n");
}

TEST(PrivateProfile, UnwritableTargetsFailWithoutDamage) {
    TempDir dir;
    // Missing parent folders are not created for the caller; the write fails.
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", dir.file("no/such/folder/Config.ini").c_str()));
    // A null section names no place to write to, so the call fails before a file appears.
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "x", "1", dir.file("Config.ini").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Config.ini")));
    // A folder in the file's place cannot be read as a profile: it is left alone.
    std::filesystem::create_directory(dir.file("Folder.ini"));
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", dir.file("Folder.ini").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("Folder.ini")));
}

TEST(PrivateProfile, WritingThroughALinkUpdatesItsTarget) {
    TempDir dir;
    std::string target = dir.file("real.ini");
    std::string link = dir.file("Config.ini");
    WriteFileBytes(target, "[A]\r\nx=1\r\n");
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(WritePrivateProfileString("A", "x", "2", link.c_str()));
    // Putting a new file at the link's own path would pass a read through Config.ini, but would
    // turn the link into a plain file and leave real.ini with the old value.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(target), "[A]\r\nx=2\r\n");
}

TEST(PrivateProfile, FailedWriteKeepsTheOldFileWhole) {
    TempDir dir;
    std::string file = dir.file("Config.ini");
    const std::string before = "[A]\r\nx=old\r\n";
    WriteFileBytes(file, before);

    // A file-size limit below the new content makes the write itself fail.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call returns an error instead, and that is the path under test.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The 12 bytes of the old file fit in 32, the new content of over 200 does not. Only the soft
    // limit is lowered, so it can be raised again without privileges.
    small.rlim_cur = 32;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    BOOL ok = WritePrivateProfileString("A", "x", std::string(200, 'n').c_str(), file.c_str());
    // The limit and the signal handling apply to the whole process, so both are put back before
    // the first check; otherwise output and later tests would run under them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadFileBytes(file), before);
    // Only Config.ini may be in the folder; a second entry would be a leftover of the failed
    // write.
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "temporary file left behind";
}

}  // namespace
