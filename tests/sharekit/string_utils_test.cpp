/*
 * Checks the text and number helpers: number formatting and recognition, trimming, splitting,
 * counting up codes, rounding and midpoints. The tests are mostly tables of an input and its
 * expected result, run through one loop that prints the failing input. Much of the weight lies on
 * GBK text, where the second byte of a character can look like an ASCII letter or digit and must
 * not be treated as one. Edge cases such as empty text, negative precision and infinite values
 * have rows of their own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "sharekit/ImString.h"

namespace {

struct DoubleCase { double value; int precision; int keepZeros; const char* text; };

TEST(ImDoubleToString, FormatsAndDropsTrailingZeros) {
    // Zeros are dropped only from the decimals, so 100.000 becomes "100" and 10 stays "10". A
    // third asked for with 12 decimals shows nine, and a precision of -4 acts like 0, rounding 2.6
    // to "3". The sign survives when -0.001 rounds to zero, giving "-0".
    const DoubleCase cases[] = {
        {3000.0, 2, 0, "3000"},   {2.5, 2, 0, "2.5"},     {2.5, 2, 1, "2.50"},
        {0.0, 3, 0, "0"},         {1.0, 0, 0, "1"},       {100.0, 3, 0, "100"},
        {-0.001, 2, 0, "-0"},     {1.0 / 3, 12, 1, "0.333333333"},
        {2.6, -4, 0, "3"},        {1234.5678, 4, 0, "1234.5678"}, {10.0, 0, 0, "10"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(IM_DoubleToString(c.value, c.precision, c.keepZeros), c.text)
            << c.value << " precision " << c.precision;
    EXPECT_STREQ(IM_IntToString(-42), "-42");
}

struct NumberTextCase { const char* text; int allowNegative; int real; int integer; };

TEST(ImIsString, RealAndIntegerTests) {
    // A minus sign counts only in first place and only when allowed. One point is accepted for a
    // real, even with no digits around it, while any point rules out an integer; empty text is
    // neither.
    const NumberTextCase cases[] = {
        {"12", 0, 1, 1},   {"12.", 0, 1, 0},   {"-12", 0, 0, 0},  {"-12", 1, 1, 1},
        {"1-2", 1, 0, 0},  {"1.2.3", 0, 0, 0}, {".", 0, 1, 0},    {"", 1, 0, 0},
        {"1 2", 0, 0, 0},  {"1e5", 0, 0, 0},   {"-.5", 1, 1, 0},  {"--1", 1, 0, 0},
        {"\xca\xfd", 0, 0, 0},  // a GBK character is never a digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IM_IsStringReal(c.text, c.allowNegative), c.real) << c.text;
        EXPECT_EQ(IM_IsStringInteger(c.text, c.allowNegative), c.integer) << c.text;
    }
}

struct TrimCase { const char* text; const char* tail; int ignoreCase; const char* result; };

TEST(ImTrimRight, RemovesOneTail) {
    // Just one tail goes, so "xabab" keeps its first "ab", and a text shorter than the tail is
    // returned unchanged.
    const TrimCase cases[] = {
        {"Name.DWG", ".dwg", 1, "Name"}, {"Name.DWG", ".dwg", 0, "Name.DWG"},
        {"xabab", "ab", 0, "xab"},       {"ab", "ab", 0, ""},
        {"b", "ab", 0, "b"},             {"text", "", 0, "text"},
        // A tail never takes the second byte of a double-byte character.
        {"\xb0" "A", "A", 0, "\xb0" "A"}, {"\xb0" "a", "A", 1, "\xb0" "a"},
        {"\xb0" "AB", "AB", 0, "\xb0" "AB"}, {"\xb0\xa1" "A", "A", 0, "\xb0\xa1"},
    };
    for (const auto& c : cases) EXPECT_STREQ(IM_TrimRight(c.text, c.tail, c.ignoreCase), c.result) << c.text;
}

struct SplitCase { const char* text; const char* separator; std::vector<const char*> pieces; };

TEST(ImSplitString, AtSeparator) {
    // A separator at the end yields a last empty piece, but an empty text or an empty separator
    // yields no pieces at all.
    const SplitCase cases[] = {
        {"a,b,,c", ",", {"a", "b", "", "c"}},
        {"a,", ",", {"a", ""}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {"abc", "", {}},
        {"x--y", "--", {"x", "y"}},
        {"aaa", "aa", {"", "", ""}},  // the search resumes one past the match start
    };
    for (const auto& c : cases) {
        CStringArray pieces;
        // Left in the array on purpose: the counts below hold only if the function empties it
        // before filling it.
        pieces.Add("stale");
        ASSERT_EQ(IM_SplitString(c.text, c.separator, pieces), static_cast<int>(c.pieces.size())) << c.text;
        ASSERT_EQ(pieces.GetSize(), static_cast<INT_PTR>(c.pieces.size()));
        for (size_t i = 0; i < c.pieces.size(); ++i) EXPECT_STREQ(pieces[static_cast<INT_PTR>(i)], c.pieces[i]);
    }
}

TEST(ImSplitString, AtBlanks) {
    CStringArray pieces;
    // A tab and a run of two blanks each separate once, so no empty piece appears between "b" and
    // "c". A leading blank, however, gives an empty first piece.
    ASSERT_EQ(IM_SplitString("a\tb  c", pieces), 3);
    EXPECT_STREQ(pieces[0], "a");
    EXPECT_STREQ(pieces[1], "b");
    EXPECT_STREQ(pieces[2], "c");
    ASSERT_EQ(IM_SplitString(" a", pieces), 2);
    EXPECT_STREQ(pieces[0], "");
    EXPECT_STREQ(pieces[1], "a");
    EXPECT_EQ(IM_SplitString("", pieces), 0);
}

TEST(ImGetNextCode, AdvancesWithCarries) {
    // Counting starts at the last character and carries left past signs: in "A-9" the 9 turns to 0
    // and A to B. A carry out of the front adds a character of the kind that overflowed, so "z9"
    // gives "aa0" and "-9" gives "1-0". With nothing to count up, a blank is put in front, except
    // for a lone "-" or empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"9", "10"},    {"z", "aa"},   {"Z", "AA"},   {"0", "1"},   {"a", "b"},  {"A", "B"},
        {"-", "-"},     {"", ""},      {"A9", "B0"},  {"99", "100"}, {"zz", "aaa"}, {"Az", "Ba"},
        {"z9", "aa0"},  {"A-9", "B-0"}, {"-9", "1-0"}, {"a9z", "b0a"}, {"Zz", "AAa"}, {"--", " --"},
        {"\xb0\xa1" "1", "\xb0\xa1" "2"},  // GBK bytes are kept as they are
        // Trail bytes that read as letters or digits are part of their character.
        {"1\xb0" "A", "2\xb0" "A"}, {"\xb0" "a", " \xb0" "a"}, {"9\x81" "z" "9", "10\x81" "z" "0"},
    };
    for (const auto& c : cases) EXPECT_STREQ(IM_GetNextCode(c.first, 0), c.second) << c.first;
}

TEST(ImSetDoublePrecision, RoundsFractionHalfUp) {
    // Half is added to the scaled fraction, which is then cut toward zero: for -1.26, -2.6 + 0.5 =
    // -2.1 becomes -2, hence -1.2. The value near 5.0e12 would overflow a 32-bit integer if its
    // whole part were converted.
    const struct { double in; int n; double out; } cases[] = {
        {2.25, 1, 2.3}, {7.0, 2, 7.0}, {-1.26, 1, -1.2}, {2.5, 0, 3.0}, {2.4, 0, 2.0},
        {1.23456, 3, 1.235}, {5.0e12 + 0.25, 1, 5.0e12 + 0.3},
    };
    for (const auto& c : cases) {
        double v = c.in;
        IM_SetDoublePrecision(v, c.n);
        EXPECT_NEAR(v, c.out, 1e-9) << c.in << " to " << c.n;
    }
}

// Decimals beyond what a double holds, in either direction, and infinite
// values: the rounding never turns a number into NaN.
TEST(ImSetDoublePrecision, ExtremeDecimalsAndInfinitiesStayNumbers) {
    const double inf = HUGE_VAL;
    // Ten to the power 400 is infinite as a double, and a zero fraction times infinity would be
    // NaN, which the row with 7.0 guards against. INT_MIN is there because it cannot be negated as
    // an int.
    const struct { double in; int n; double out; } cases[] = {
        {2.25, 400, 2.25},  {7.0, 309, 7.0},       {-1.5, 1000, -1.5},  // more decimals than exist: unchanged
        {2.75, -400, 2.0},  {7.0, -309, 7.0},      {2.75, INT_MIN, 2.0},  // negative decimals keep the whole part
        {inf, 2, inf},      {-inf, 0, -inf},
    };
    for (const auto& c : cases) {
        double v = c.in;
        IM_SetDoublePrecision(v, c.n);
        // Exact comparison is needed: the difference of two equal infinities is NaN, so a
        // tolerance check would not do. A NaN result fails here, since it equals nothing.
        EXPECT_EQ(v, c.out) << c.in << " to " << c.n;
    }
}

TEST(ImGetMidPoint, ArraysAndPoints) {
    const double a[3] = {0, 2, 4}, b[3] = {2, 4, 8};
    double out[3] = {9, 9, 9};
    EXPECT_EQ(IM_GetMidPoint(a, b, out), 1);
    EXPECT_DOUBLE_EQ(out[0], 1);
    EXPECT_DOUBLE_EQ(out[1], 3);
    EXPECT_DOUBLE_EQ(out[2], 6);
    // A missing input point still clears the output, so the 1, 3, 6 from the call before must not
    // remain.
    EXPECT_EQ(IM_GetMidPoint(a, nullptr, out), 0);
    EXPECT_DOUBLE_EQ(out[0] + out[1] + out[2], 0);
    EXPECT_EQ(IM_GetMidPoint(a, b, nullptr), 0);
    OdGePoint3d m;
    EXPECT_EQ(IM_GetMidPoint(OdGePoint3d(1, 1, 1), OdGePoint3d(3, 5, -1), m), 1);
    EXPECT_EQ(m, OdGePoint3d(2, 3, 0));
}

}  // namespace
