/*
 * Checks how layout, number and style settings travel between the settings file and memory. Layout
 * values live in the global g_Environment: reading fills it and recomputes the integers and
 * tolerances derived from the scale, and writing recomputes them as well. Number and style
 * settings are passed as plain structs instead. Tests that read back their own values reset the
 * global or write a fresh file first, so that a value left in memory cannot pass for one that was
 * read. Expected file contents are GBK text with four decimals for reals.
 */
#include <cmath>
#include <limits>

#include "SettingsFixture.h"
#include "quarvel/settings/LayoutSettings.h"
#include "quarvel/settings/SettingsFile.h"
#include "win/Codepage.h"

namespace {

using settingstest::SettingsTest;

TEST_F(SettingsTest, NoFileGivesTheDefaultsAndTheirDerivedValues)
{
    g_Environment.PaperScale = 7;  // proves the read replaces it
    ReadEnvironmentSettings();
    const SEnvironment& e = g_Environment;
    EXPECT_DOUBLE_EQ(e.PaperScale, 1.0);
    EXPECT_DOUBLE_EQ(e.MaxWidth, 3000);
    EXPECT_DOUBLE_EQ(e.MaxGap, 50);
    EXPECT_DOUBLE_EQ(e.Error, 2);
    EXPECT_DOUBLE_EQ(e.DefGap, 0);
    EXPECT_STREQ(e.Title, "");
    EXPECT_STREQ(e.Head, "HEAD");
    EXPECT_STREQ(e.Body, "BODY");
    EXPECT_STREQ(e.Sum, "SUM");
    EXPECT_DOUBLE_EQ(e.Height, 400);
    // With a scale of 1 the derived values equal the stored ones: 50 for the gap, 3000 and its
    // half 1500 for the width, and the error of 2 for both tolerances.
    EXPECT_EQ(e.nMaxGap, 50);
    EXPECT_EQ(e.nHalfMaxWidth, 1500);
    EXPECT_EQ(e.nMaxWidth, 3000);
    EXPECT_DOUBLE_EQ(e.dTolerance, 2.0);
    EXPECT_DOUBLE_EQ(e.dWorkTolerance, 2.0);
    EXPECT_FALSE(std::filesystem::exists(iniPath())) << "reading never creates the file";
}

TEST_F(SettingsTest, DerivedValuesAreCutTowardZeroFromTheScaleAsRead)
{
    // The inputs are texts because they go into the file as they are, including ones that are not
    // numbers.
    struct Case {
        const char* scale;
        const char* maxWidth;
        const char* maxGap;
        const char* error;
        int nMaxWidth, nHalfMaxWidth, nMaxGap;
        double tolerance;
        double effectiveScale;
    };
    // The products are cut, not rounded: 2.5 times 3001 is 7502.5 and gives 7502, its half 3751.25
    // gives 3751, and 2.5 times 3.3 is 8.25 and gives 8. In the fourth case 10 times 0.09 is 0.9
    // and gives 0. The derived values use even a scale of -2 or an unreadable one that counts as
    // 0, while GetEffectiveScale replaces both by 1.
    const Case cases[] = {
        {"2.5", "3001", "3.3", "2", 7502, 3751, 8, 5.0, 2.5},
        {"-2", "3000", "50", "2", -6000, -3000, -100, -4.0, 1.0},
        {"abc", "3000", "50", "2", 0, 0, 0, 0.0, 1.0},
        {"10", "1200.55", "0.09", "0.5", 12005, 6002, 0, 5.0, 10.0},
        {"0", "3000", "50", "2", 0, 0, 0, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        writeIni(std::string("[ENVIONMENT]\r\nPaperScale=") + c.scale + "\r\nMaxWidth=" + c.maxWidth +
                 "\r\nMaxGap=" + c.maxGap + "\r\nError=" + c.error + "\r\n");
        // Clears what the previous case left in the global before the new file is read.
        ResetEnvironment();
        ReadEnvironmentSettings();
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(g_Environment.nMaxWidth, c.nMaxWidth);
        EXPECT_EQ(g_Environment.nHalfMaxWidth, c.nHalfMaxWidth);
        EXPECT_EQ(g_Environment.nMaxGap, c.nMaxGap);
        EXPECT_DOUBLE_EQ(g_Environment.dTolerance, c.tolerance);
        EXPECT_DOUBLE_EQ(g_Environment.dWorkTolerance, c.tolerance);
        EXPECT_DOUBLE_EQ(GetEffectiveScale(), c.effectiveScale);
    }
}

TEST_F(SettingsTest, EffectiveScaleEdgeGapAndRowHeightFallBacks)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double scale, defGap, height;
        double effective, edgeGap, rowHeight;
    };
    // A scale that is negative or not a number counts as 1. A negative gap is replaced by 400
    // divided by the effective scale, so scale 4 gives 100, but a gap of 0 is valid and stays. A
    // row height of 0, below 0 or not a number gets the same replacement, so scale 2 gives 200.
    const Case cases[] = {
        {1, 0, 0, 1, 0, 400},
        {2, 0, 0, 2, 0, 200},
        {2, 15, 380, 2, 15, 380},
        {-3, -1, -5, 1, 400, 400},
        {4, -1, 0, 4, 100, 100},
        {nan, 3, nan, 1, 3, 400},
    };
    for (const Case& c : cases) {
        // The fields are set directly and no read follows, so the three functions must work from
        // the current values and not from derived ones stored earlier.
        g_Environment.PaperScale = c.scale;
        g_Environment.DefGap = c.defGap;
        g_Environment.Height = c.height;
        EXPECT_DOUBLE_EQ(GetEffectiveScale(), c.effective) << c.scale;
        EXPECT_DOUBLE_EQ(GetEdgeGap(), c.edgeGap) << c.defGap;
        EXPECT_DOUBLE_EQ(GetTableRowHeight(), c.rowHeight) << c.height;
    }
}

TEST_F(SettingsTest, WrittenRealsCarryFourDecimalsAndReadBack)
{
    // Loads the defaults, as there is no file yet; the write then creates it.
    ReadEnvironmentSettings();
    WriteEnvironmentSettings();
    EXPECT_TRUE(iniHasLine("PaperScale=1.0000")) << readIni();
    EXPECT_TRUE(iniHasLine("MaxWidth=3000.0000"));
    EXPECT_TRUE(iniHasLine("MaxGap=50.0000"));
    EXPECT_TRUE(iniHasLine("Error=2.0000"));
    EXPECT_TRUE(iniHasLine("DefGap=0.0000"));
    EXPECT_TRUE(iniHasLine("Height=400.0000"));
    EXPECT_FALSE(iniHasKey("Head")) << "no list selection: the template names are not written";

    g_Environment.PaperScale = 2.5;
    // Chosen to lose digits: the file keeps 3.3333, and that is what comes back. The derived gap
    // is 2.5 times 3.33333, about 8.33, cut to 8.
    g_Environment.MaxGap = 3.33333;
    g_Environment.Title = GBK("石材统计表");
    WriteEnvironmentSettings();
    EXPECT_EQ(g_Environment.nMaxGap, 8) << "derived values follow every write";
    EXPECT_TRUE(iniHasLine("MaxGap=3.3333"));
    // Without the reset, the comparisons below could succeed on the values still in memory.
    ResetEnvironment();
    ReadEnvironmentSettings();
    EXPECT_DOUBLE_EQ(g_Environment.PaperScale, 2.5);
    EXPECT_DOUBLE_EQ(g_Environment.MaxGap, 3.3333);
    EXPECT_STREQ(g_Environment.Title, GBK("石材统计表")) << "GBK text comes back unchanged";
}

TEST_F(SettingsTest, TemplateNamesAreWrittenOnlyWhenChosenAndReportedWhenRead)
{
    // Body is present but empty. That is a stored value, so it reads as an empty name and not as
    // the default BODY, which stands in for a missing key.
    writeIni("[TABLE]\r\nHead=Old\r\nBody=\r\n");
    ReadEnvironmentSettings();
    EXPECT_STREQ(g_Environment.Body, "");
    const CString chosenSum("Std");
    // The arguments are head, body and sum. A null pointer means no choice was made and leaves
    // that key in the file alone, so Head=Old survives.
    WriteEnvironmentSettings(nullptr, nullptr, &chosenSum);
    EXPECT_TRUE(iniHasLine("Head=Old"));
    EXPECT_TRUE(iniHasLine("Sum=Std"));
    EXPECT_STREQ(g_Environment.Sum, "Std");

    std::vector<std::pair<ETemplateKind, std::string>> seen;
    // The callback receives each stored name with its kind, in the order head, body, sum. Body is
    // empty and is passed over, which leaves two calls.
    ReadEnvironmentSettings([&](ETemplateKind k, const CString& name) { seen.emplace_back(k, name.str()); });
    const std::vector<std::pair<ETemplateKind, std::string>> expected = {{kTemplateHead, "Old"},
                                                                          {kTemplateSum, "Std"}};
    EXPECT_EQ(seen, expected) << "an empty name selects nothing";
}

TEST_F(SettingsTest, ReadRulesForTextIntegerAndReal)
{
    const std::string longText(120, 'x');
    writeIni("[S]\r\nLong=" + longText + "\r\nLead=42abc\r\nNone=abc\r\nReal=2.75e1xyz\r\nNeg=-7\r\n");
    struct IntCase { const char* key; int def; int expected; };
    // Text converts by its leading digits: 42abc gives 42, and abc gives 0 rather than the
    // default. The default applies only when the key is missing.
    const IntCase ints[] = {{"Lead", 5, 42}, {"None", 5, 0}, {"Neg", 5, -7}, {"Missing", 5, 5}, {"Missing", -1, -1}};
    for (const IntCase& c : ints) {
        EXPECT_EQ(ReadSettingInt("S", c.key, c.def), c.expected) << c.key;
        // This variant takes its default as text and converts it by the same rule, so both
        // functions must agree on every case.
        EXPECT_EQ(ReadSettingTextInt("S", c.key, c.def == 5 ? "5" : "-1"), c.expected) << c.key;
    }
    // The exponent is part of the number, so 2.75e1xyz gives 27.5 and the letters after it are
    // ignored.
    EXPECT_DOUBLE_EQ(ReadSettingReal("S", "Real", "1"), 27.5);
    EXPECT_DOUBLE_EQ(ReadSettingReal("S", "None", "1"), 0.0);
    EXPECT_DOUBLE_EQ(ReadSettingReal("S", "Missing", "200.0"), 200.0);
    EXPECT_EQ(ReadSettingText("S", "Long", "").GetLength(), 99);
    EXPECT_STREQ(ReadSettingText("S", "Missing", "dflt"), "dflt");
}

// A text cut to 99 bytes never ends in the first half of a two-byte character.
TEST_F(SettingsTest, LongTextsAreCutOnACharacterBoundary)
{
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    // One character of two bytes in GBK, so the lengths below are counted in bytes: 49 characters
    // take 98.
    const std::string stone = GBK("石");
    struct Case {
        const char* what;
        std::string stored, read;
    };
    // In the first case the 99th byte is the first half of the fiftieth character, so 98 bytes
    // remain. One letter and 49 characters make exactly 99 and fit whole. Two letters and 49
    // characters make 100, the limit would split the last character, and 98 bytes remain.
    const Case cases[] = {
        {"fifty characters, 100 bytes", repeat(stone, 50), repeat(stone, 49)},
        {"one letter and 49 characters fit", "a" + repeat(stone, 49), "a" + repeat(stone, 49)},
        {"two letters and 49 characters", "ab" + repeat(stone, 49), "ab" + repeat(stone, 48)},
        {"letters only", repeat("x", 120), repeat("x", 99)},
        {"short text", stone + "x", stone + "x"},
    };
    for (const Case& c : cases) {
        writeIni("[TABLE]\r\nTitle=" + c.stored + "\r\n");
        EXPECT_EQ(std::string(ReadSettingText("TABLE", "Title", "")), c.read) << c.what;
        // The title must be cut in the same way when it is read along with the whole environment.
        ReadEnvironmentSettings();
        EXPECT_EQ(std::string(g_Environment.Title), c.read) << c.what;
    }
}

// A settings file that cannot be written: nothing is reported, the values in
// memory stay as confirmed and a later read gives the defaults.
TEST_F(SettingsTest, AnUnwritableFileKeepsTheValuesInMemory)
{
    // None of these folders exists, so the file named by the settings path cannot be created.
    const std::string missing = (dir / "no" / "such" / "folder").string() + "/";
    ::setenv("QUARVEL_SYSDIR", missing.c_str(), 1);
    g_Environment.PaperScale = 4;
    g_Environment.MaxWidth = 1000;
    const CString head("Std");
    WriteEnvironmentSettings(&head);
    EXPECT_FALSE(std::filesystem::exists(std::string(IM_GetIniFileName())));
    EXPECT_DOUBLE_EQ(g_Environment.PaperScale, 4);
    EXPECT_STREQ(g_Environment.Head, "Std");
    // The derived values are refreshed even though the write failed: 4 times 1000 gives 4000.
    EXPECT_EQ(g_Environment.nMaxWidth, 4000);
    ReadEnvironmentSettings();
    EXPECT_DOUBLE_EQ(g_Environment.PaperScale, 1.0);
    EXPECT_STREQ(g_Environment.Head, "HEAD");
}

TEST_F(SettingsTest, NumberAndStyleKeysAreSpelledAlpahAndLayar)
{
    // The usual spellings are not recognised, so both values come back as defaults. The keys Alpah
    // and Layar are part of the file format: respelling them in the code would make stored values
    // read as missing.
    writeIni("[NUMBER]\r\nAlpha=1\r\n[STYLE]\r\nLayer=Stone\r\n");
    EXPECT_EQ(ReadNumberSettings().Alpha, 0);
    EXPECT_STREQ(ReadStyleSettings().Layer, "0");

    writeIni("[NUMBER]\r\nAlpah=1\r\nArrow=0\r\n[STYLE]\r\nLayar=Stone\r\nColor=3x\r\n");
    EXPECT_EQ(ReadNumberSettings().Alpha, 1);
    EXPECT_EQ(ReadNumberSettings().Arrow, 0);
    EXPECT_STREQ(ReadStyleSettings().Layer, "Stone");
    EXPECT_EQ(ReadStyleSettings().Color, 3) << "read as text, then by the atoi rule";
}

TEST_F(SettingsTest, NumberAndStyleDefaultsAndRoundTrip)
{
    const SNumberSettings n = ReadNumberSettings();
    EXPECT_EQ(n.Number, 1);
    EXPECT_EQ(n.Increase, 1);
    EXPECT_EQ(n.Arrow, 1);
    const SStyleSettings s = ReadStyleSettings();
    EXPECT_EQ(s.Color, 256);
    EXPECT_STREQ(s.Style, "Standard");
    EXPECT_STREQ(s.Align, GBK("左下"));
    EXPECT_DOUBLE_EQ(s.Height, 200.0);
    EXPECT_DOUBLE_EQ(s.WFactor, 0.8);
    EXPECT_EQ(s.FollowAngle, 1);

    SNumberSettings n2 = n;
    // Changes some fields and keeps the rest at their defaults, so the round trip covers changed
    // and unchanged values.
    n2.Number = 17;
    n2.Prefix = GBK("甲");
    n2.Alpha = 1;
    WriteNumberSettings(n2);
    SStyleSettings s2 = s;
    s2.Layer = GBK("石材");
    // Rounded, not cut, to four decimals: 12.34567 is written as 12.3457.
    s2.Angle = 12.34567;
    WriteStyleSettings(s2);
    EXPECT_TRUE(iniHasLine("Alpah=1"));
    EXPECT_TRUE(iniHasLine("Angle=12.3457"));
    // Replaces the stored number alone; the prefix written before must still be there.
    WriteNextNumber(23);
    EXPECT_EQ(ReadNumberSettings().Number, 23);
    EXPECT_STREQ(ReadNumberSettings().Prefix, GBK("甲"));
    EXPECT_STREQ(ReadStyleSettings().Layer, GBK("石材"));
    EXPECT_DOUBLE_EQ(ReadStyleSettings().Angle, 12.3457);
}

}  // namespace
