// Text metrics of the display text style: FreeType extents on fonts resolved
// through fontconfig, with the CJK-capable default font.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "oddb/gi/OdGiTextStyle.h"

namespace {

// Serve both as presence checks and as expected results; checks that need a font are skipped where
// it is not installed.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

bool installed(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0;
}

// Corners of a text's extents. lo.y goes negative when letters descend below the baseline, so
// height() can exceed hi.y.
struct Box {
    OdGePoint3d lo, hi;
    double width() const { return hi.x - lo.x; }
    double height() const { return hi.y - lo.y; }
};

// Measures in one call. A length of -1 takes the whole text, and raw text has its %% sequences
// measured as plain characters.
Box boxOf(const OdGiTextStyle& style, const OdString& text, int length = -1, bool raw = true) {
    Box b;
    style.textExtentsBox(text, length, raw, b.lo, b.hi);
    return b;
}

// Builds a style from numbers alone; the empty font name left by default resolves to the default
// font.
OdGiTextStyle styleOf(double size, double widthFactor = 1.0, double oblique = 0.0,
                      const OdString& font = OdString()) {
    OdGiTextStyle s;
    s.setFileName(font);
    s.setTextSize(size);
    s.setXScale(widthFactor);
    s.setObliquingAngle(oblique);
    return s;
}

// Looks for the name anywhere in the path, so folder and extension may differ between machines.
bool isDefaultFont(const OdGiFontFile& f) { return f.path.find("wqy-microhei") != std::string::npos; }

}  // namespace

TEST(GiTextStyle, DefaultsAreUnitSizeAndDefaultFont) {
    OdGiTextStyle s;
    EXPECT_EQ(s.textSize(), 1.0);
    EXPECT_EQ(s.xScale(), 1.0);
    EXPECT_EQ(s.obliquingAngle(), 0.0);
    // An unset name stays empty in the style while resolvedFont() still yields a usable font.
    EXPECT_TRUE(s.fileName().isEmpty());
    EXPECT_TRUE(isDefaultFont(s.resolvedFont())) << s.resolvedFont().path;
}

TEST(GiTextStyle, SetFillsEveryField) {
    OdGiTextStyle s;
    s.set(L"DejaVuSans.ttf", L"gbcbig.shx", 2.5, 0.8, 0.25);
    EXPECT_EQ(s.fileName(), L"DejaVuSans.ttf");
    EXPECT_EQ(s.bigFontFileName(), L"gbcbig.shx");
    EXPECT_EQ(s.textSize(), 2.5);
    EXPECT_EQ(s.xScale(), 0.8);
    EXPECT_EQ(s.obliquingAngle(), 0.25);
}

TEST(GiTextStyle, ExtentsGrowWithTheText) {
    struct Case { const wchar_t* shorter; const wchar_t* longer; };
    const Case cases[] = {
        {L"1", L"12"}, {L"12", L"123"}, {L"A-1", L"A-10"}, {L"中", L"中文"},
        {L"X", L"X "},  // a trailing space takes room
        {L" ", L"  "}, {L"板", L"板材编号"}, {L"A", L"A中"},
    };
    const OdGiTextStyle s = styleOf(3.5);
    for (const Case& c : cases) {
        double a = boxOf(s, c.shorter).width(), b = boxOf(s, c.longer).width();
        // This also holds for the row that starts with a single blank, so width must come from
        // advances and not from inked outlines.
        EXPECT_GT(a, 0.0) << c.shorter;
        EXPECT_GT(b, a) << c.longer;
    }
}

TEST(GiTextStyle, RepeatedTextIsTwiceAsLong) {
    const OdGiTextStyle s = styleOf(2.0);
    for (const wchar_t* t : {L"ABC", L"123", L"中文", L"Q-7"}) {
        double one = boxOf(s, t).width();
        double two = boxOf(s, OdString(t) + t).width();
        // The 2% margin leaves room for kerning where the copies meet, as between C and A in
        // ABCABC.
        EXPECT_NEAR(two, 2.0 * one, 0.02 * one) << t;
    }
}

TEST(GiTextStyle, ExtentsScaleLinearlyWithSize) {
    const OdString text = L"A-12中";
    const Box unit = boxOf(styleOf(1.0), text);
    ASSERT_GT(unit.width(), 0.0);
    for (double size : {0.5, 3.5, 100.0, 2500.0}) {
        Box b = boxOf(styleOf(size), text);
        // The tolerance grows with the size because rounding does: 2.5e-6 at 2500, but 5e-10 at
        // 0.5.
        EXPECT_NEAR(b.width(), unit.width() * size, 1e-9 * size) << size;
        EXPECT_NEAR(b.lo.y, unit.lo.y * size, 1e-9 * size) << size;
        EXPECT_NEAR(b.hi.y, unit.hi.y * size, 1e-9 * size) << size;
    }
}

TEST(GiTextStyle, WidthFactorScalesLengthOnly) {
    // Mixes Latin, a blank and a CJK character, so the factor has to reach each kind of glyph.
    const OdString text = L"SLAB-7 板";
    const Box unit = boxOf(styleOf(3.5), text);
    for (double wf : {0.5, 0.7, 1.5, 3.0}) {
        Box b = boxOf(styleOf(3.5, wf), text);
        EXPECT_NEAR(b.width(), unit.width() * wf, 1e-9) << wf;
        EXPECT_NEAR(b.height(), unit.height(), 1e-12) << wf;
    }
}

// Size means the height of a capital, not of the em square. H stands on the baseline, so at size
// 3.5 its box runs from y 0 to 3.5.
TEST(GiTextStyle, SizeIsTheCapitalHeight) {
    std::vector<OdString> fonts = {OdString()};
    // A second font shows that the scale is worked out per font, since fonts differ in the ratio
    // of capital to em.
    if (installed(kDejaVuSans)) fonts.push_back(L"DejaVu Sans");
    for (const OdString& font : fonts) {
        for (double size : {1.0, 3.5, 250.0}) {
            Box b = boxOf(styleOf(size, 1.0, 0.0, font), L"H");
            EXPECT_NEAR(b.lo.y, 0.0, 1e-12) << font.toUtf8();
            EXPECT_NEAR(b.hi.y, size, 1e-9 * size) << font.toUtf8();
            EXPECT_NEAR(b.lo.x, 0.0, 1e-12);
        }
    }
}

TEST(GiTextStyle, DescendersReachBelowTheBaseline) {
    const OdGiTextStyle s = styleOf(10.0);
    // At size 10 the tails must hang down by more than a tenth of the capital height.
    EXPECT_LT(boxOf(s, L"gjpq").lo.y, -1.0);
    EXPECT_NEAR(boxOf(s, L"HHH").lo.y, 0.0, 1e-12);
}

TEST(GiTextStyle, CjkHasRealWidthComparableToHeight) {
    const double h = 10.0;
    const OdGiTextStyle s = styleOf(h);
    // The full-width comma has little ink but a full advance, so it passes only if widths count
    // advances. At height 10 the accepted range is 8 to 20.
    for (const wchar_t* t : {L"中", L"文", L"板", L"磨", L"，"}) {
        double w = boxOf(s, t).width();
        EXPECT_GT(w, 0.8 * h) << OdString(t).toUtf8();
        EXPECT_LT(w, 2.0 * h) << OdString(t).toUtf8();
    }
    double latin = boxOf(s, L"1").width();
    EXPECT_GT(boxOf(s, L"中").width(), latin);
}

TEST(GiTextStyle, CharactersMissingFromTheFontAreMeasuredInTheDefaultFont) {
    if (!installed(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
    const OdGiTextStyle latinOnly = styleOf(5.0, 1.0, 0.0, L"DejaVuSans.ttf");
    // If DejaVu resolved to the default font, the width comparison below would hold trivially.
    ASSERT_FALSE(isDefaultFont(latinOnly.resolvedFont()));
    const OdGiTextStyle cjk = styleOf(5.0);
    EXPECT_NEAR(boxOf(latinOnly, L"中文").width(), boxOf(cjk, L"中文").width(), 1e-9);

    // Fallback works per character: each glyph carries the font it was taken from, and whoever
    // draws it must use that font, not the style's.
    std::vector<OdGiGlyph> glyphs = latinOnly.layout(L"A中");
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].font.path, kDejaVuSans);
    EXPECT_TRUE(isDefaultFont(glyphs[1].font)) << glyphs[1].font.path;
    // Index 0 is the font's missing-glyph box, so a nonzero index proves the character was really
    // found.
    EXPECT_NE(glyphs[1].glyphIndex, 0u);
    // Latin letters differ between the two fonts.
    EXPECT_NE(boxOf(latinOnly, L"ABC").width(), boxOf(cjk, L"ABC").width());
}

TEST(GiTextStyle, FontNamesResolveByFamilyOrFileElseToTheDefault) {
    struct Case { const wchar_t* name; const char* file; };  // file null: the default font
    // Unknown names, SHX names and absent Windows fonts fall back to the default. For a Windows
    // path the file name at its end decides, and case does not matter, so dejavuserif.TTF finds
    // DejaVuSerif.ttf.
    const Case cases[] = {
        {L"", nullptr},
        {L"txt.shx", nullptr},
        {L"simsun.ttf", nullptr},
        {L"C:\\Windows\\Fonts\\simsun.ttc", nullptr},
        {L"no such font at all", nullptr},
        {L"WenQuanYi Micro Hei", nullptr},
        {L"DejaVu Sans", kDejaVuSans},
        {L"DejaVuSans.ttf", kDejaVuSans},
        {L"dejavuserif.TTF", kDejaVuSerif},
        {L"C:\\Windows\\Fonts\\DejaVuSerif.ttf", kDejaVuSerif},
    };
    for (const Case& c : cases) {
        // Only rows expecting an absent font are skipped; rows expecting the default run
        // everywhere.
        if (c.file && !installed(c.file)) continue;
        OdGiFontFile f = odgiResolveFont(c.name);
        if (c.file)
            EXPECT_EQ(f.path, c.file) << OdString(c.name).toUtf8();
        else
            EXPECT_TRUE(isDefaultFont(f)) << OdString(c.name).toUtf8() << " -> " << f.path;
    }
    if (installed(kDejaVuSerif)) {  // an existing path is taken as it stands
        EXPECT_EQ(odgiResolveFont(OdString::fromUtf8(kDejaVuSerif)).path, kDejaVuSerif);
    }
}

TEST(GiTextStyle, ObliquingShearsTheBox) {
    const double size = 4.0;
    const Box upright = boxOf(styleOf(size), L"H");
    for (double a : {0.1, 0.2618, 0.5, -0.3}) {
        Box b = boxOf(styleOf(size, 1.0, a), L"H");
        // The shear keeps the baseline fixed and moves the top of H sideways by size times the
        // tangent. For 0.5 that is 4 * 0.5463, about 2.19.
        double shift = size * std::tan(std::fabs(a));
        EXPECT_NEAR(b.width(), upright.width() + shift, 1e-9) << a;
        EXPECT_NEAR(b.height(), upright.height(), 1e-12) << a;
        // A negative angle leans left, so the box grows on its left side: -0.3 puts lo.x near
        // -1.24. A positive angle moves hi.x instead.
        if (a < 0) EXPECT_NEAR(b.lo.x, -shift, 1e-9) << a;
        else EXPECT_NEAR(b.hi.x, upright.hi.x + shift, 1e-9) << a;
    }
}

TEST(GiTextStyle, EmptyTextAndZeroLengthGiveAZeroBox) {
    // Width factor and slant are set on purpose, to show that neither gives an empty text any
    // extent.
    const OdGiTextStyle s = styleOf(3.5, 2.0, 0.3);
    // Three ways to show nothing: no text, a length of zero, and an underline switch that is
    // consumed without drawing a character.
    for (Box b : {boxOf(s, L""), boxOf(s, L"ABC", 0), boxOf(s, L"%%u", -1, false)}) {
        EXPECT_EQ(b.lo.x, 0.0);
        EXPECT_EQ(b.lo.y, 0.0);
        EXPECT_EQ(b.hi.x, 0.0);
        EXPECT_EQ(b.hi.y, 0.0);
    }
    EXPECT_EQ(odgiTextLength(L"", 3.5, 1.0), 0.0);
}

TEST(GiTextStyle, LengthTakesTheFirstCharacters) {
    const OdGiTextStyle s = styleOf(3.5);
    // length counts characters, not bytes, so 1 of 中文字 measures as 中. A length past the end, such
    // as 99 of 4, is cut to the text, and -1 means the whole of it.
    struct Case { const wchar_t* text; int length; const wchar_t* same; };
    const Case cases[] = {
        {L"ABCD", 2, L"AB"}, {L"ABCD", 4, L"ABCD"}, {L"ABCD", 99, L"ABCD"},
        {L"ABCD", -1, L"ABCD"}, {L"中文字", 1, L"中"},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(boxOf(s, c.text, c.length).width(), boxOf(s, c.same).width())
            << OdString(c.text).toUtf8() << " " << c.length;
}

TEST(GiTextStyle, ControlSequencesOnlyWhenNotRaw) {
    const OdGiTextStyle s = styleOf(3.5);
    // coded, read as control text, must measure exactly like shown, read raw. So %%065 becomes the
    // character with decimal code 65, A, while a lone % or a bare %% stays as typed.
    struct Case { const wchar_t* coded; const wchar_t* shown; };
    const Case cases[] = {
        {L"90%%d", L"90\u00B0"}, {L"%%p0.5", L"\u00B10.5"}, {L"%%c20", L"\u220520"},
        {L"100%%%", L"100%"}, {L"%%uAB%%U", L"AB"}, {L"%%oX", L"X"},
        {L"%%065", L"A"}, {L"5%", L"5%"}, {L"%%", L"%%"},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(boxOf(s, c.coded, -1, false).width(), boxOf(s, c.shown).width())
            << OdString(c.coded).toUtf8();
    }
    // Raw text keeps the sequence's characters.
    EXPECT_GT(boxOf(s, L"90%%d").width(), boxOf(s, L"90\u00B0").width());
}

TEST(GiTextStyle, LayoutRunsAlongTheBaseline) {
    const OdGiTextStyle s = styleOf(3.5, 0.8);
    std::vector<OdGiGlyph> glyphs = s.layout(L"AB 中");
    // The blank gets an entry of its own, so entries line up with characters here.
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[0].x, 0.0);
    for (size_t i = 1; i < glyphs.size(); ++i) {
        EXPECT_GT(glyphs[i].x, glyphs[i - 1].x);
        // Each glyph starts where the previous one's advance ends, give or take 0.175 for kerning.
        EXPECT_NEAR(glyphs[i].x, glyphs[i - 1].x + glyphs[i - 1].advance, 0.05 * 3.5);
    }
    EXPECT_EQ(glyphs[3].ch, L'中');
    EXPECT_GT(glyphs[3].emSize, 3.5);  // the em square is taller than capitals
    Box b = boxOf(s, L"AB 中");
    // Glyph positions and advances already include the width factor of 0.8; scaling them again
    // would overshoot the box.
    EXPECT_NEAR(b.hi.x, glyphs[3].x + glyphs[3].advance, 1e-9);
}

TEST(GiTextStyle, TextLengthFunctionFollowsHeightWidthAndFont) {
    for (double h : {1.0, 3.5, 350.0})
        for (double wf : {0.7, 1.0}) {
            // The free function must agree with the width of an upright style's box; without a
            // font argument it measures in the default font.
            EXPECT_NEAR(odgiTextLength(L"B-12", h, wf), boxOf(styleOf(h, wf), L"B-12").width(), 1e-12);
        }
    EXPECT_NEAR(odgiTextLength(L"B-12", 7.0, 1.0), 2.0 * odgiTextLength(L"B-12", 3.5, 1.0), 1e-9);
    if (installed(kDejaVuSans)) {
        EXPECT_NEAR(odgiTextLength(L"B-12", 3.5, 1.0, L"DejaVu Sans"),
                    boxOf(styleOf(3.5, 1.0, 0.0, L"DejaVu Sans"), L"B-12").width(), 1e-12);
    }
}

TEST(GiTextStyle, KerningPairsCloseUp) {
    if (!installed(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
    const OdGiTextStyle s = styleOf(10.0, 1.0, 0.0, L"DejaVu Sans");
    double apart = boxOf(s, L"A").width() + boxOf(s, L"V").width();
    // At size 10 the pair has to close up by more than 0.1, well above rounding, so the result can
    // only come from kerning.
    EXPECT_LT(boxOf(s, L"AV").width(), apart - 0.1);
    EXPECT_NEAR(boxOf(s, L"HH").width(), 2.0 * boxOf(s, L"H").width(), 1e-9);  // no pair, no kerning
}

// The fonts may be prepared on other threads while text is measured (the host
// does so while it reads a drawing): every text measures as it does alone.
TEST(GiTextStyle, FontsPreparedOnOtherThreadsMeasureTheSame) {
    // The coded text is included so that control sequences are read while the other threads work.
    const OdString texts[] = {L"ABC", L"中文 123", L"%%c50", L"gjpq"};
    const OdGiTextStyle style = styleOf(5.0);
    std::vector<double> during;
    {
        std::vector<std::thread> preparing;
        for (int i = 0; i < 4; ++i)
            preparing.emplace_back(odgiPrepareFonts);
        // Measured between starting and joining the threads, so the work may overlap. Results are
        // kept and checked later, against a quiet run.
        for (const OdString& t : texts)
            during.push_back(boxOf(style, t, -1, false).width());
        // Every thread must be joined before the vector goes away: destroying a joinable
        // std::thread terminates the program.
        for (std::thread& t : preparing)
            t.join();
    }
    odgiPrepareFonts();  // again: nothing changes
    for (std::size_t i = 0; i < during.size(); ++i) {
        EXPECT_GT(during[i], 0.0) << i;
        // Exact equality, without a tolerance: the same text in the same font must repeat the same
        // arithmetic.
        EXPECT_EQ(boxOf(style, texts[i], -1, false).width(), during[i]) << i;
    }
    EXPECT_TRUE(isDefaultFont(style.resolvedFont())) << style.resolvedFont().path;
}
