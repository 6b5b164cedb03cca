// Group-code pairs, code pages and numbers of the DXF layer.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "oddb/dxf/DxfCodec.h"
#include "oddb/dxf/DxfTags.h"

namespace {

// A tag as it should come out of the reader, with the value copied. Its line is that of the group
// code, so the value stands one line further down.
struct ExpectedTag {
  int code;
  std::string value;
  int line;
};

struct ReaderCase {
  const char* name;
  std::string input;
  std::vector<ExpectedTag> tags;
};

TEST(DxfTagReader, ReadsPairsWithTheirLines) {
  // The code line is trimmed of blanks, tabs and stray carriage returns, while the value loses
  // only its line end. The byte order mark stands in a literal of its own, as the 0 after it would
  // otherwise be taken as a further digit of the hex escape.
  const std::vector<ReaderCase> cases = {
      {"lf", "0\nSECTION\n2\nHEADER\n", {{0, "SECTION", 1}, {2, "HEADER", 3}}},
      {"crlf", "0\r\nSECTION\r\n  2\r\nHEADER\r\n", {{0, "SECTION", 1}, {2, "HEADER", 3}}},
      {"padded codes", "  0  \nLINE\n 10\n1.5\n", {{0, "LINE", 1}, {10, "1.5", 3}}},
      {"value keeps inner and trailing blanks", "1\n a b \n", {{1, " a b ", 1}}},
      {"empty value", "1\n\n0\nEOF\n", {{1, "", 1}, {0, "EOF", 3}}},
      {"no final line end", "0\nEOF", {{0, "EOF", 1}}},
      {"blank lines after the end", "0\nEOF\n\n\n", {{0, "EOF", 1}}},
      {"byte order mark", "\xEF\xBB\xBF" "0\nEOF\n", {{0, "EOF", 1}}},
      {"largest code", "1071\n7\n", {{1071, "7", 1}}},
      {"leading zeros", "0010\n1\n00010\n2\n", {{10, "1", 1}, {10, "2", 3}}},
      {"negative code", " -1\nX\n-5\nY\n", {{-1, "X", 1}, {-5, "Y", 3}}},
      {"tab and plus before the code", "\t 10\n1\n+20\n2\n", {{10, "1", 1}, {20, "2", 3}}},
      {"blanks after the code", " 10 \t\n1\n 20\r\r\n2\n", {{10, "1", 1}, {20, "2", 3}}},
  };
  // The tags are gathered first and counted before they are compared, so a missing or surplus pair
  // ends the test instead of reading past the shorter list.
  for (const ReaderCase& c : cases) {
    dxf::TagReader r(c.input);
    dxf::Tag t;
    std::vector<ExpectedTag> got;
    while (r.next(t)) got.push_back({t.code, std::string(t.value), t.line});
    ASSERT_EQ(got.size(), c.tags.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].code, c.tags[i].code) << c.name;
      EXPECT_EQ(got[i].value, c.tags[i].value) << c.name;
      EXPECT_EQ(got[i].line, c.tags[i].line) << c.name;
    }
  }
}

// A peeked tag is not consumed: A comes from peek and again from next. A tag pushed back is
// returned once more by the following next, after which the reader is at its end and does not
// repeat it.
TEST(DxfTagReader, PeekAndPushBackGiveTheSameTagAgain) {
  dxf::TagReader r("0\nA\n0\nB\n");
  dxf::Tag t;
  ASSERT_TRUE(r.peek(t));
  EXPECT_EQ(t.value, "A");
  ASSERT_TRUE(r.next(t));
  EXPECT_EQ(t.value, "A");
  ASSERT_TRUE(r.next(t));
  r.pushBack(t);
  ASSERT_TRUE(r.next(t));
  EXPECT_EQ(t.value, "B");
  EXPECT_FALSE(r.next(t));
}

// The message is the full text of the exception, with the line of the offending group code at its
// end.
struct ErrorCase {
  const char* name;
  std::string input;
  std::string message;
};

TEST(DxfTagReader, MalformedInputNamesTheLine) {
  // The limit lies between 1071, which the reader accepts, and 1072. A blank line where a code is
  // due is an error when more data follows, whereas blank lines at the very end of the input just
  // end the reading.
  const std::vector<ErrorCase> cases = {
      {"letters as code", "0\nA\nxx\nB\n", "Invalid group code \"xx\" at line 3"},
      {"code out of range", "0\nA\n5000\nB\n", "Invalid group code \"5000\" at line 3"},
      {"code without value", "0\nSECTION\n2", "Unexpected end of file: group code without value at line 3"},
      {"blank code line inside", "0\nA\n\n0\n", "Invalid group code \"\" at line 3"},
      {"code just out of range", "0\nA\n1072\nB\n", "Invalid group code \"1072\" at line 3"},
      {"digits then letters", "0\nA\n10x\nB\n", "Invalid group code \"10x\" at line 3"},
      {"last code without value", "0\nA\n 10\n", "Unexpected end of file: group code without value at line 3"},
  };
  for (const ErrorCase& c : cases) {
    dxf::TagReader r(c.input);
    dxf::Tag t;
    try {
      // The body is empty on purpose: the pairs ahead of the fault read normally, and the
      // exception leaves the loop from inside next.
      while (r.next(t)) {
      }
      ADD_FAILURE() << c.name << ": no error";
    } catch (const dxf::DxfError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
  }
}

// One tag is refilled for each conversion, since the value stays text until a typed getter is
// called. The getters throw on text that does not fit instead of returning a default.
TEST(DxfTag, TypedValuesAndTheirErrors) {
  dxf::Tag t;
  t.line = 7;
  t.code = 70;
  t.value = " 42 ";
  EXPECT_EQ(t.toInt(), 42);
  t.value = "1.0";
  // A whole number written as a real still passes as an integer; a fraction is refused, not
  // rounded.
  EXPECT_EQ(t.toInt(), 1);
  t.value = "1.5";
  EXPECT_THROW(t.toInt(), dxf::DxfError);
  t.code = 10;
  t.value = "+2.5e1";
  EXPECT_DOUBLE_EQ(t.toDouble(), 25.0);
  // Spelled-out infinities and NaNs are refused, and so is 1e309, which has a valid form but
  // exceeds the range of a double.
  for (const char* notFinite : {"nan", "-nan", "inf", "-infinity", "1e309"}) {
    t.value = notFinite;
    EXPECT_THROW(t.toDouble(), dxf::DxfError) << notFinite;
  }
  t.value = "abc";
  try {
    t.toDouble();
    ADD_FAILURE() << "no error";
  } catch (const dxf::DxfError& e) {
    EXPECT_EQ(std::string(e.what()), "Invalid number \"abc\" for group code 10 at line 8");
  }
  t.code = 5;
  t.value = "1aF";
  EXPECT_EQ(t.toHandle(), 0x1AFu);
  t.value = "G1";
  EXPECT_THROW(t.toHandle(), dxf::DxfError);
  t.code = 310;
  t.value = "00FF7f";
  // The expected string needs its length of 3, as it begins with a zero byte. Two hex digits of
  // either case make one byte, so the three digits of 0F0 below cannot be converted.
  EXPECT_EQ(t.toBinary(), std::string("\x00\xFF\x7F", 3));
  t.value = "0F0";
  EXPECT_THROW(t.toBinary(), dxf::DxfError);
}

// The kind depends on the group code alone, not on the value. Neighbouring codes can differ, as
// 1004 is binary and 1005 a handle.
TEST(DxfTag, ValueKindsOfGroupCodes) {
  const std::vector<std::pair<int, dxf::ValueKind>> cases = {
      {0, dxf::ValueKind::String},   {1, dxf::ValueKind::String},   {5, dxf::ValueKind::Handle},
      {10, dxf::ValueKind::Double},  {40, dxf::ValueKind::Double},  {62, dxf::ValueKind::Int},
      {90, dxf::ValueKind::Int},     {105, dxf::ValueKind::Handle}, {290, dxf::ValueKind::Bool},
      {310, dxf::ValueKind::Binary}, {330, dxf::ValueKind::Handle}, {1000, dxf::ValueKind::String},
      {1004, dxf::ValueKind::Binary}, {1005, dxf::ValueKind::Handle}, {1010, dxf::ValueKind::Double},
      {1040, dxf::ValueKind::Double}, {1070, dxf::ValueKind::Int},  {1071, dxf::ValueKind::Int},
  };
  for (auto [code, kind] : cases) EXPECT_EQ(dxf::valueKind(code), kind) << code;
}

TEST(DxfNumbers, RealsReadBackExactly) {
  const std::vector<double> values = {0.0,    1.0,     -1.0,   0.1,     1.0 / 3.0, 1e-300,
                                      1e300,  123456789.123456789, -2.5e-7, 3.1415926535,
                                      std::numeric_limits<double>::max(),
                                      std::numeric_limits<double>::denorm_min()};
  // The text must give back the very same double, from the smallest denormal to the largest finite
  // value. It must also hold a point or an exponent, so that a real such as 1.0 is never written
  // like an integer.
  for (double v : values) {
    std::string s = dxf::formatDouble(v);
    double back = 0;
    ASSERT_TRUE(dxf::parseDouble(s, back)) << s;
    EXPECT_EQ(back, v) << s;
    EXPECT_NE(s.find_first_of(".e"), std::string::npos) << "a real needs a point: " << s;
  }
  // Negative zero loses its sign when written, which is why it is checked as text and is not among
  // the values above.
  EXPECT_EQ(dxf::formatDouble(-0.0), "0.0");
  EXPECT_EQ(dxf::formatDouble(100.0), "100.0");
  EXPECT_EQ(dxf::formatHandle(0x2AB), "2AB");
}

// Decimals as files hold them, and their near misses: parseDouble answers
// what from_chars answers, bit for bit, and refuses what it refuses.
TEST(DxfNumbers, DecimalsReadAsFromCharsReadsThem) {
  // from_chars alone is too lenient as a reference: it stops at the first character it cannot use,
  // so 1.2.3 would pass as 1.2, and it accepts inf and nan. Hence the checks for the end of the
  // text and for a finite result.
  auto reference = [](std::string_view s, double& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
  };
  std::vector<std::string> texts = {"0",    "-0",     "0.0",  "-0.0", ".5",    "5.",        "-.5",
                                    "007",  "1.",     ".",    "-",    "1.2.3", "1e5",       "1200.0",
                                    "9675.0", "0.1",  "0.3",  "-1e-5", "123456789012345", "1234567890123456",
                                    "0.000000000000001", "99999999999999.9", "1-2", "--1", "1 2"};
  std::mt19937_64 rng(20);
  for (int i = 0; i < 20000; ++i) {
    // Up to 11 digits on each side of the point make up to 22, more than a double can hold
    // exactly, so rounding is covered too. Both counts can be 0, which gives texts such as a lone
    // point or minus, or nothing at all.
    const int whole = static_cast<int>(rng() % 12), fraction = static_cast<int>(rng() % 12);
    std::string s = rng() % 4 == 0 ? "-" : "";
    for (int k = 0; k < whole; ++k) s += static_cast<char>('0' + rng() % 10);
    if (fraction > 0 || rng() % 2) s += '.';
    for (int k = 0; k < fraction; ++k) s += static_cast<char>('0' + rng() % 10);
    texts.push_back(s);
  }
  for (const std::string& s : texts) {
    double want = 0, got = 0;
    const bool ok = reference(s, want);
    ASSERT_EQ(dxf::parseDouble(s, got), ok) << s;
    if (ok) {
      // Comparing bytes tells -0.0 from 0.0, which the == operator treats as equal.
      EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << s << ": " << got << " != " << want;
    }
  }
}

TEST(DxfNumbers, HandlesReadAsHexadecimal) {
  // Sixteen digits fill the 64 bits, so FFFFFFFFFFFFFFFF is the largest handle. The refused list
  // has the 17-digit text one above it, and the characters @ and ` that stand just before A and a
  // in ASCII.
  const std::vector<std::pair<std::string, uint64_t>> good = {
      {"0", 0}, {"1F", 0x1F}, {"1f", 0x1F}, {"aBcDeF", 0xABCDEF}, {" 2A ", 0x2A}, {"FFFFFFFFFFFFFFFF", ~0ULL}};
  for (const auto& [text, value] : good) {
    // Starting from 1 shows that the result is really written, even for the text 0.
    uint64_t h = 1;
    ASSERT_TRUE(dxf::parseHandle(text, h)) << text;
    EXPECT_EQ(h, value) << text;
  }
  for (const char* bad : {"", " ", "G", "1G", "-1", "+1", "0x1", "1 2", "@", "`", "10000000000000000", "1.0"}) {
    uint64_t h = 0;
    EXPECT_FALSE(dxf::parseHandle(bad, h)) << bad;
  }
}

// Pairs of every form a code line takes (blanks before and after, leading
// zeros, a sign, a carriage return) read as the plain rule says: a line is
// what lies before its '\n' without one '\r', the code that line trimmed.
TEST(DxfTagReader, EveryFormOfCodeLineReadsByThePlainRule) {
  std::mt19937 rng(7);
  // Repeating an option in the list makes it more likely, as the three empty strings for the
  // blanks after the code do: no blank follows in three of five cases.
  auto pick = [&](std::initializer_list<const char*> options) {
    return std::string(options.begin()[rng() % options.size()]);
  };
  std::string text;
  struct Want {
    int code;
    std::string value;
  };
  std::vector<Want> want;
  for (int i = 0; i < 3000; ++i) {
    const int code = static_cast<int>(rng() % 1072);
    std::string digits = std::to_string(code);
    const std::string sign = rng() % 20 == 0 ? "+" : "";
    if (rng() % 10 == 0) digits = std::string(rng() % 3, '0') + digits;  // leading zeros, up to five digits
    std::string line = pick({"", " ", "  ", "   ", "\t", " \t"}) + sign + digits + pick({"", "", "", " ", "\t"});
    // The carriage return is chosen for the code line and the value line separately, so both line
    // ends mix within one pair.
    if (rng() % 4 == 0) line += '\r';
    std::string value;
    const size_t length = rng() % 3 == 0 ? rng() % 40 : rng() % 8;
    // A value may begin or end with blanks, which have to survive, but it holds no carriage return
    // of its own: one at its end could not be told from the line end.
    for (size_t k = 0; k < length; ++k) value += static_cast<char>(pick({"a", "1", ".", " ", "-", "\xB1", "\t"})[0]);
    const std::string valueEnd = rng() % 4 == 0 ? "\r\n" : "\n";
    text += line + "\n" + value + valueEnd;
    want.push_back({code, value});
  }
  dxf::TagReader r(text);
  dxf::Tag t;
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_TRUE(r.next(t)) << i;
    ASSERT_EQ(t.code, want[i].code) << "pair " << i;
    ASSERT_EQ(t.value, want[i].value) << "pair " << i;
    ASSERT_EQ(t.line, static_cast<int>(2 * i + 1));
  }
  EXPECT_FALSE(r.next(t));
}

// Values of every length up to a few words, with either line end and with or
// without one at the end of the data: each reads whole, on its line.
TEST(DxfTagReader, ValuesOfEveryLengthEndAtTheirLineEnd) {
  for (const char* eol : {"\n", "\r\n"}) {
    for (bool finalEnd : {true, false}) {
      std::string text;
      std::vector<std::string> values;
      // The lengths 0 to 70 let the line end fall at many offsets, which matters to a search that
      // looks at several bytes at once. The letters start at a different place for each length, so
      // a value cut short or mixed up with its neighbour shows.
      for (size_t n = 0; n <= 70; ++n) {
        std::string v;
        for (size_t k = 0; k < n; ++k) v += static_cast<char>('a' + (n + k) % 26);
        values.push_back(v);
        text += " 1" + std::string(eol) + v;
        // Only the last value can go without a line end; the others need theirs to be separated
        // from the next code.
        if (n < 70 || finalEnd) text += eol;
      }
      dxf::TagReader r(text);
      dxf::Tag t;
      for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(r.next(t)) << i;
        EXPECT_EQ(t.code, 1);
        EXPECT_EQ(t.value, values[i]) << i;
        EXPECT_EQ(t.line, static_cast<int>(2 * i + 1));
      }
      EXPECT_FALSE(r.next(t));
      // 71 pairs give 142 lines. The count and the position end the same with or without a final
      // line end, so at the end of the data neither an extra line is counted nor a byte left over.
      EXPECT_EQ(r.line(), static_cast<int>(2 * values.size()));
      EXPECT_EQ(r.position(), text.size());
    }
  }
}

// Each kind of write goes through the writer, and the output is read back with TagReader. Eight
// calls give 12 tags, because the point becomes three and the 300 bytes another three.
TEST(DxfTagWriter, WritesPairsThatReadBack) {
  dxf::TagWriter w(dxf::TextCodec::forCodePage("ANSI_936"));
  w.raw(0, "SECTION");
  w.integer(70, -3);
  w.real(40, 2.5);
  w.handle(5, 0x1F);
  w.point(10, 1, 2, 3);
  w.text(1, L"中文\uD55C");  // Hangul is not in GBK
  w.raw(1, "two\nlines");
  std::string blob(300, '\0');
  // Beyond 255 the bytes start over from 0, so each byte value occurs, line ends included; hex
  // digits carry them without breaking the pairs.
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<char>(i);
  w.binary(310, blob);

  const std::string& out = w.data();
  EXPECT_EQ(out.substr(0, 12), "  0\nSECTION\n");
  dxf::TagReader r(out);
  dxf::Tag t;
  std::vector<dxf::Tag> tags;
  while (r.next(t)) tags.push_back(t);
  ASSERT_EQ(tags.size(), 12u);
  EXPECT_EQ(tags[1].toInt(), -3);
  EXPECT_EQ(tags[2].toDouble(), 2.5);
  EXPECT_EQ(tags[3].toHandle(), 0x1Fu);
  // A point's coordinates go out under the given code, then that code plus 10 and plus 20: 10, 20
  // and 30 here.
  EXPECT_EQ(tags[4].code, 10);
  EXPECT_EQ(tags[5].code, 20);
  EXPECT_EQ(tags[6].code, 30);
  EXPECT_EQ(tags[6].toDouble(), 3.0);
  // The first two characters become GBK bytes, the third an escape of plain ASCII, and decoding
  // restores all three.
  EXPECT_EQ(std::string(tags[7].value), "\xD6\xD0\xCE\xC4\\U+D55C");
  EXPECT_EQ(w.codec().decode(tags[7].value), L"中文\uD55C");
  EXPECT_EQ(tags[8].value, "two lines");
  // 300 bytes: chunks of 127, 127 and 46
  EXPECT_EQ(tags[9].value.size(), 254u);
  EXPECT_EQ(tags[11].value.size(), 92u);
  EXPECT_EQ(tags[9].toBinary() + tags[10].toBinary() + tags[11].toBinary(), blob.substr(0, 300));
  EXPECT_EQ(tags[11].code, 310);
}

// std::to_chars' shortest text with a point added where it has neither a
// point nor an exponent: what formatDouble writes by its own short cuts too.
std::string shortestText(double v) {
  // This also catches negative zero, for which to_chars would write a minus sign.
  if (v == 0) return "0.0";
  char buf[40];
  std::string s(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  // The n stands for nan and inf, which get no point. So 100 becomes 100.0, while 100000 stays
  // 1e+05, as the exponent form is shorter there and already marks a real.
  if (s.find_first_of(".en") == std::string::npos) s += ".0";
  return s;
}

// The exponent form is used only where it is shorter: 100000 is written 1e+05, but 120000 becomes
// 120000.0, since 1.2e+05 has more characters than 120000. The shortcuts in formatDouble must make
// this choice exactly as to_chars does.
TEST(DxfNumbers, IntegralValuesAreWrittenAsTheShortestText) {
  std::vector<double> values = {1, -1, 9, 10, 99999, 100000, -100000, 120000, 1200000, 1230000, 12300000,
                                999999999999999, -999999999999999, 1e15, -1e15, 1e15 + 2, 9007199254740993.0,
                                0.5, -0.5, 99999.5, 1e15 - 0.5, 1e300, 4503599627370497.0};
  // Every power of ten and its multiples: where the exponent form starts to be shorter.
  for (double p = 1; p < 1e17; p *= 10)
    for (double m : {1.0, 2.0, 12.0, 123.0, 1234.0, 12345.0, 100001.0, -7.0})
      values.push_back(m * p);
  std::mt19937_64 random(20);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 16);
    // There are always fewer zeros than digits, so the power used as divisor below is at least 10
    // and never makes the remainder trivial. With 6 digits and 4 zeros, for example, a number
    // below 100 is multiplied by 10000.
    const int zeros = static_cast<int>(random() % static_cast<unsigned>(digits));
    double v = static_cast<double>(random() % static_cast<uint64_t>(std::pow(10.0, digits - zeros)));
    v *= std::pow(10.0, zeros);
    values.push_back(random() % 2 ? v : -v);
  }
  for (double v : values) ASSERT_EQ(dxf::formatDouble(v), shortestText(v)) << v;
}

TEST(DxfNumbers, DecimalsAreWrittenAsTheShortestText) {
  std::vector<double> values = {0.5,   -0.5,  0.05,  0.005, 0.001, -0.001, 0.0015, 0.0005, 0.1, 0.2,
                                0.1 + 0.2, 0.3, 1.0 / 3, 2.675, 1.005, 999999999999.5, 1e12 + 0.5,
                                999999999999.999, 123456789.125, 0.999, 9.995, 60247.5, 1e-3 * 7};
  std::mt19937_64 random(21);
  for (int i = 0; i < 300000; ++i) {
    const int decimals = 1 + static_cast<int>(random() % 4);
    const int digits = 1 + static_cast<int>(random() % 16);
    const double m = static_cast<double>(random() % static_cast<uint64_t>(std::pow(10.0, digits)));
    double v = m / std::pow(10.0, decimals);
    // The neighbour differs in the last bit only but usually needs far more digits, as 0.1 + 0.2
    // does with 0.30000000000000004 beside 0.3. A shortcut that rounds to a few decimals would
    // write the wrong one.
    if (i % 3 == 0) v = std::nextafter(v, random() % 2 ? 1e300 : -1e300);  // a neighbour of a decimal
    values.push_back(random() % 2 ? v : -v);
  }
  for (double v : values) ASSERT_EQ(dxf::formatDouble(v), shortestText(v)) << v;
}

// A line end anywhere in a value of any length becomes a blank; every other
// byte (code-page bytes with the high bit set included) stays as it is.
TEST(DxfTagWriter, LineEndsInValuesBecomeBlanks) {
  // Both the length and the place of the line end vary, so a scan that handles several bytes at a
  // time is tested within its blocks, at their borders and in the remainder.
  for (size_t length = 1; length <= 40; ++length)
    for (size_t at = 0; at < length; ++at)
      for (char end : {'\n', '\r'}) {
        std::string value(length, 'x');
        value[at] = end;
        dxf::TagWriter w;
        w.raw(1, value);
        value[at] = ' ';
        ASSERT_EQ(w.data(), "  1\n" + value + "\n") << length << " " << at;
      }
  std::string bytes;
  for (int b = 1; b < 256; ++b)
    if (b != '\n' && b != '\r') bytes += static_cast<char>(b);
  // Dropping up to 15 bytes from the front moves each remaining byte to another offset within the
  // value.
  for (size_t from = 0; from < 16; ++from) {
    dxf::TagWriter w;
    w.raw(1, std::string_view(bytes).substr(from));
    EXPECT_EQ(w.data(), "  1\n" + bytes.substr(from) + "\n") << from;
  }
}

// A writer with a sink hands over, in buffer-sized pieces, the bytes a writer
// without one keeps; a value longer than the buffer goes whole.
TEST(DxfTagWriter, ASinkGetsTheSameBytesInPieces) {
  struct Pieces : dxf::ByteSink {
    std::string bytes;
    size_t count = 0;
    // The bytes are copied at once, so the sink does not depend on the writer's buffer after the
    // call returns.
    void put(const char* data, size_t size) override {
      bytes.append(data, size);
      ++count;
    }
  } sink;
  // Both writers get the same calls. Small pairs fill the buffer bit by bit, while now and then a
  // value of more than 300000 bytes or a binary block split into several pairs comes in between.
  const auto writeAll = [](dxf::TagWriter& w) {
    for (int i = 0; i < 30000; ++i) {
      w.raw(0, "LINE");
      w.handle(5, 0x10000u + static_cast<unsigned>(i));
      w.integer(1071, -i);
      w.point(10, i * 0.25, -i, 1e20 * i);
      if (i % 1000 == 7) w.raw(1, std::string(300000 + static_cast<size_t>(i), 'a'));
      if (i % 500 == 3) w.binary(310, std::string(1000, static_cast<char>(i)));
    }
  };
  dxf::TagWriter streamed(dxf::TextCodec(), &sink);
  writeAll(streamed);
  // Without the flush, the bytes still waiting in the buffer would not reach the sink, and the
  // sizes below would differ.
  streamed.flush();
  dxf::TagWriter kept;
  writeAll(kept);
  EXPECT_GT(sink.count, 20u);
  EXPECT_EQ(sink.bytes.size(), kept.data().size());
  // A plain truth check keeps a failure from printing both strings, which hold over nine million
  // bytes each.
  EXPECT_TRUE(sink.bytes == kept.data());
  // The two writers could agree and both be wrong, so the first entity is also checked against
  // fixed text. Codes are padded to three characters, 1071 being longer already, and with i = 0
  // the numbers other than the handle are zero.
  const std::string first = "  0\nLINE\n  5\n10000\n1071\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n";
  EXPECT_EQ(kept.data().substr(0, first.size()), first);
}

struct DecodeCase {
  const char* name;
  const char* codePage;
  std::string bytes;
  std::wstring text;
};

TEST(DxfTextCodec, DecodesCodePagesAndEscapes) {
  // Escapes are resolved whatever the code page: the \M+ form yields a Chinese character even
  // under ANSI_1252. An escape with too few digits stays as plain text, and bytes that cannot be
  // decoded become U+FFFD instead of raising an error.
  const std::vector<DecodeCase> cases = {
      {"gbk", "ANSI_936", "\xD6\xD0\xCE\xC4", L"中文"},
      {"cp1252", "ANSI_1252", "caf\xE9", L"café"},
      {"utf-8", "UTF-8", "\xE4\xB8\xAD\xE6\x96\x87", L"中文"},
      {"unicode escape", "ANSI_1252", "a\\U+4E2Db", L"a中b"},
      {"lower-case escape digits", "ANSI_1252", "\\U+4e2d", L"中"},
      {"surrogate pair escapes", "ANSI_1252", "\\U+D83D\\U+DE00", L"\U0001F600"},
      {"incomplete escape stays", "ANSI_1252", "\\U+4E", L"\\U+4E"},
      {"multibyte escape", "ANSI_1252", "\\M+5D6D0", L"中"},
      {"undecodable byte", "ANSI_936", std::string("a\xFF", 2), L"a\uFFFD"},
      {"bad utf-8", "UTF-8", "a\xC3", L"a\uFFFD"},
      {"unknown code page is 1252", "ANSI_99999", "\xE9", L"é"},
  };
  for (const DecodeCase& c : cases)
    EXPECT_EQ(dxf::TextCodec::forCodePage(c.codePage).decode(c.bytes), c.text) << c.name;
}

TEST(DxfTextCodec, EncodesWithEscapesForWhatTheCodePageLacks) {
  dxf::TextCodec gbk = dxf::TextCodec::forCodePage("ansi_936");
  // The name is matched without regard to case and reported in capitals.
  EXPECT_EQ(gbk.codePageName(), "ANSI_936");
  EXPECT_EQ(gbk.encode(L"中文A"), "\xD6\xD0\xCE\xC4" "A");
  // A character beyond U+FFFF does not fit four hex digits, so it is written as the two escapes of
  // its surrogate pair, which decoding joins again.
  EXPECT_EQ(gbk.encode(L"\U0001F600"), "\\U+D83D\\U+DE00");
  dxf::TextCodec latin = dxf::TextCodec::forCodePage("ANSI_1252");
  EXPECT_EQ(latin.encode(L"é中"), "\xE9\\U+4E2D");
  const std::wstring samples[] = {L"", L"plain", L"中文\u00e9\U0001F600", L"石材编号-1"};
  // Encoding followed by decoding must lose nothing under any of the three codecs, whether a
  // character has bytes in the code page or goes through an escape.
  for (const dxf::TextCodec& c : {gbk, latin, dxf::TextCodec::utf8()})
    for (const std::wstring& s : samples) EXPECT_EQ(c.decode(c.encode(s)), s);
}

}  // namespace
