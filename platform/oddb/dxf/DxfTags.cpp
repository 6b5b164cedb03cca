#include "oddb/dxf/DxfTags.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dxf {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  // Most values have no blanks: every blank is a byte up to ' '.
  if (!s.empty() && static_cast<unsigned char>(s.front()) > ' ' && static_cast<unsigned char>(s.back()) > ' ')
    return s;
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool parseInt(std::string_view s, int64_t& v) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A value as an error message quotes it: at most 40 bytes, anything but
// printable ASCII as '?' (the file's code page is not known here).
std::string shorten(std::string_view s) {
  std::string t(s.substr(0, 40));
  for (char& c : t)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  if (s.size() > 40) t += "...";
  return t;
}

}  // namespace

ValueKind valueKind(int code) {
  if (code == 5 || code == 105 || (code >= 320 && code <= 369) || (code >= 390 && code <= 399) ||
      code == 480 || code == 481 || code == 1005)
    return ValueKind::Handle;
  if ((code >= 310 && code <= 319) || code == 1004) return ValueKind::Binary;
  if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
      (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
    return ValueKind::Double;
  if ((code >= 60 && code <= 79) || (code >= 90 && code <= 99) || (code >= 160 && code <= 179) ||
      (code >= 270 && code <= 289) || (code >= 370 && code <= 389) || (code >= 400 && code <= 409) ||
      (code >= 420 && code <= 429) || (code >= 440 && code <= 459) || (code >= 1060 && code <= 1071))
    return ValueKind::Int;
  if (code >= 290 && code <= 299) return ValueKind::Bool;
  return ValueKind::String;
}

namespace {

// Plain decimals ("-12.5", "1200.0") of at most 15 digits: the digits as an
// integer and a power of ten are both exact, so one division rounds the
// same as from_chars does. Anything else is left to from_chars.
bool parsePlainDecimal(std::string_view s, double& v) {
  static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = s.data();
  const char* const end = p + s.size();
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  // The whole part, then the fraction: digits only, at most 15 of them.
  uint64_t m = 0;
  const char* const whole = p;
  for (unsigned d; p < end && (d = static_cast<unsigned>(*p - '0')) < 10; ++p) m = m * 10 + d;
  const ptrdiff_t wholeDigits = p - whole;
  ptrdiff_t fraction = 0;
  if (p < end && *p == '.') {
    const char* const first = ++p;
    for (unsigned d; p < end && (d = static_cast<unsigned>(*p - '0')) < 10; ++p) m = m * 10 + d;
    fraction = p - first;
  }
  if (p != end || wholeDigits + fraction == 0 || wholeDigits + fraction > 15) return false;
  const double x = static_cast<double>(m) / kTens[fraction];
  v = negative ? -x : x;
  return true;
}

}  // namespace

bool parseDouble(std::string_view s, double& v) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  if (parsePlainDecimal(s, v)) return true;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // "nan" and "inf" are no coordinates, as an overflowing number is not.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

bool parseHandle(std::string_view s, uint64_t& h) {
  s = trim(s);
  if (s.empty() || s.size() > 16) return false;
  uint64_t v = 0;
  for (char c : s) {
    unsigned d = static_cast<unsigned>(c - '0');
    if (d >= 10) {
      d = static_cast<unsigned>((c | 0x20) - 'a');
      if (d >= 6) return false;
      d += 10;
    }
    v = v << 4 | d;
  }
  h = v;
  return true;
}

namespace {

// The decimal digits of u, ending at end; answers the first. Their buffer
// reaches 16 bytes past end, so that 16 bytes copy from any first one (the
// bytes past end are of no meaning).
char* digitsOf(uint64_t u, char* end) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* first = end;
  while (u >= 100) {
    const uint64_t pair = u % 100;
    u /= 100;
    first -= 2;
    std::memcpy(first, kPairs + 2 * pair, 2);
  }
  if (u >= 10) {
    first -= 2;
    std::memcpy(first, kPairs + 2 * u, 2);
  } else {
    *--first = static_cast<char>('0' + u);
  }
  return first;
}

// An integral value below 1e15 as std::to_chars writes it: its digits, or the
// exponent form where that is shorter ("1e+05" for 100000). Coordinates of
// drawings made on a grid are mostly such values.
char* formatIntegralTo(char* buf, int64_t v) {
  char* p = buf;
  if (v < 0) *p++ = '-';
  char digits[32];
  const char* first = digitsOf(static_cast<uint64_t>(v < 0 ? -v : v), digits + 16);
  const int n = static_cast<int>(digits + 16 - first);
  int significant = n;
  while (significant > 1 && first[significant - 1] == '0') --significant;
  // d[.ddd]e+XX: the exponent has two digits below 1e15.
  const int exponentForm = (significant == 1 ? 1 : significant + 1) + 4;
  if (exponentForm < n) {
    *p++ = first[0];
    if (significant > 1) {
      *p++ = '.';
      std::memcpy(p, first + 1, static_cast<size_t>(significant - 1));
      p += significant - 1;
    }
    const int exponent = n - 1;
    *p++ = 'e';
    *p++ = '+';
    *p++ = static_cast<char>('0' + exponent / 10);
    *p++ = static_cast<char>('0' + exponent % 10);
    return p;
  }
  std::memcpy(p, first, 16);
  std::memcpy(p + n, ".0", 2);
  return p + n + 2;
}

// v as `decimals` (1 to 3) decimals when the decimal number m / 10^decimals
// reads back as v and its last decimal is not 0; false when not. Below 1e12
// a double's neighbours are nearer than a thousandth, so no decimal with fewer
// digits reads back as v: this is the shortest text, the one std::to_chars
// writes (and from 0.001 on without an exponent).
bool formatDecimalTo(char*& out, double v) {
  static constexpr double kScales[] = {10, 100, 1000};
  for (int k = 0; k < 3; ++k) {
    const double scaled = v * kScales[k];
    const int64_t m = static_cast<int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    // With a last decimal of 0 it is the value of one decimal fewer, which did not read back.
    if (m % 10 == 0 || static_cast<double>(m) / kScales[k] != v) continue;
    const int decimals = k + 1;
    char* p = out;
    if (m < 0) *p++ = '-';
    char digits[32];
    // At least one digit before the point: 0.05 is m = 5 with two decimals.
    char* first = digitsOf(static_cast<uint64_t>(m < 0 ? -m : m), digits + 16);
    while (digits + 16 - first <= decimals) *--first = '0';
    const int whole = static_cast<int>(digits + 16 - first) - decimals;
    std::memcpy(p, first, 16);
    p += whole;
    *p++ = '.';
    std::memcpy(p, first + whole, 4);
    out = p + decimals;
    return true;
  }
  return false;
}

// formatDouble into buf (40 bytes); answers the end.
char* formatDoubleTo(char* buf, double v) {
  if (v == 0) {  // also folds -0
    std::memcpy(buf, "0.0", 3);
    return buf + 3;
  }
  const double a = std::fabs(v);
  if (a < 1e15) {
    const int64_t i = static_cast<int64_t>(v);
    if (static_cast<double>(i) == v) return formatIntegralTo(buf, i);
  }
  char* end = buf;
  if (a < 1e12 && a >= 1e-3 && formatDecimalTo(end, v)) return end;
  end = std::to_chars(buf, buf + 36, v).ptr;
  // Other readers expect a decimal point in a real value.
  if (std::find_if(buf, end, [](char c) { return c == '.' || c == 'e' || c == 'n'; }) == end) {
    std::memcpy(end, ".0", 2);
    end += 2;
  }
  return end;
}

}  // namespace

std::string formatDouble(double v) {
  char buf[40];
  return std::string(buf, formatDoubleTo(buf, v));
}

std::string_view Tag::trimmed() const { return trim(value); }

int64_t Tag::toInt() const {
  int64_t v = 0;
  if (parseInt(value, v)) return v;
  // Some writers put integers as reals ("1.0").
  double d = 0;
  if (parseDouble(value, d) && std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
    return static_cast<int64_t>(d);
  throw DxfError("Invalid integer \"" + shorten(value) + "\" for group code " + std::to_string(code),
                 valueLine());
}

double Tag::toDouble() const {
  double d = 0;
  if (parseDouble(value, d)) return d;
  throw DxfError("Invalid number \"" + shorten(value) + "\" for group code " + std::to_string(code),
                 valueLine());
}

double Tag::toSize() const {
  const double d = toDouble();
  if (d >= -kMaxSize && d <= kMaxSize) return d;
  throw DxfError("Number out of range \"" + shorten(value) + "\" for group code " + std::to_string(code),
                 valueLine());
}

double Tag::toAngle() const {
  double d = 0;
  if (!parseDouble(value, d))
    throw DxfError("Invalid number \"" + shorten(value) + "\" for group code " + std::to_string(code),
                   valueLine());
  // fmod is exact, so a full turn more or less changes nothing.
  d = std::fmod(d, 360.0);
  if (d < 0) d += 360.0;
  return d < 360.0 ? d : 0.0;
}

namespace {
constexpr double kPi = 3.14159265358979323846;
}

double radiansFromDegrees(double degrees) { return degrees * kPi / 180.0; }

double degreesFromRadians(double radians) {
  if (radians == 0) return radians;  // what the search below finds for it, found at once
  const double degrees = radians * 180.0 / kPi;
  if (!std::isfinite(degrees)) return degrees;
  char buf[40];
  for (int precision = 15; precision <= 16; ++precision) {
    const auto end = std::to_chars(buf, buf + sizeof buf, degrees, std::chars_format::general, precision).ptr;
    double shorter = 0;
    std::from_chars(buf, end, shorter);
    if (radiansFromDegrees(shorter) == radians) return shorter;
  }
  return degrees;
}

uint64_t Tag::toHandle() const {
  uint64_t h = 0;
  if (parseHandle(value, h)) return h;
  throw DxfError("Invalid handle \"" + shorten(value) + "\" for group code " + std::to_string(code),
                 valueLine());
}

std::string Tag::toBinary() const {
  std::string_view s = trimmed();
  if (s.size() % 2 != 0)
    throw DxfError("Invalid binary data for group code " + std::to_string(code), valueLine());
  std::string out(s.size() / 2, '\0');
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned v = 0;
    auto r = std::from_chars(s.data() + 2 * i, s.data() + 2 * i + 2, v, 16);
    if (r.ec != std::errc() || r.ptr != s.data() + 2 * i + 2)
      throw DxfError("Invalid binary data for group code " + std::to_string(code), valueLine());
    out[i] = static_cast<char>(v);
  }
  return out;
}

TagReader::TagReader(std::string_view data) : data_(data) {
  // A UTF-8 byte order mark is not part of the first group code.
  if (data_.size() >= 3 && std::memcmp(data_.data(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
}

namespace {

// The first '\n' of [p, end), or end. Values are mostly short: eight bytes
// are tested at a time, and long lines go to memchr.
const char* lineEnd(const char* p, const char* end) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  for (int words = 0; words < 4 && end - p >= 8; ++words, p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    const uint64_t x = w ^ 0x0A0A0A0A0A0A0A0AULL;
    // The lowest byte that is '\n' sets the lowest bit (borrows only run upwards).
    const uint64_t found = (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
    if (found) return p + (__builtin_ctzll(found) >> 3);
  }
#endif
  const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
  return nl ? static_cast<const char*>(nl) : end;
}

// A group code line [p, nl) of the common form, its line end left out:
// blanks, one to four digits, a carriage return at most.
__attribute__((always_inline)) inline bool plainCode(const char* p, const char* nl, int& code) {
  if (nl - p == 3) {  // most code lines: "  0", " 10", "330"
    const unsigned d0 = static_cast<unsigned>(p[0] - '0'), d1 = static_cast<unsigned>(p[1] - '0'),
                   d2 = static_cast<unsigned>(p[2] - '0');
    if (d2 < 10 && d1 < 10 && (d0 < 10 || p[0] == ' ')) {
      code = static_cast<int>((d0 < 10 ? d0 * 100 : 0) + d1 * 10 + d2);
      return true;
    }
    if (d2 < 10 && p[1] == ' ' && p[0] == ' ') {
      code = static_cast<int>(d2);
      return true;
    }
  }
  if (nl > p && nl[-1] == '\r') --nl;
  while (p < nl && *p == ' ') ++p;
  if (nl - p < 1 || nl - p > 4) return false;
  int v = 0;
  for (; p < nl; ++p) {
    const unsigned d = static_cast<unsigned>(*p - '0');
    if (d >= 10) return false;
    v = v * 10 + static_cast<int>(d);
  }
  if (v > 1071) return false;
  code = v;
  return true;
}

}  // namespace

bool TagReader::readLine(std::string_view& out) {
  if (pos_ >= data_.size()) return false;
  const char* begin = data_.data() + pos_;
  const char* end = data_.data() + data_.size();
  const char* nl = lineEnd(begin, end);
  size_t len = static_cast<size_t>(nl - begin);
  pos_ += len + (nl < end ? 1 : 0);
  if (len > 0 && begin[len - 1] == '\r') --len;
  out = std::string_view(begin, len);
  ++line_;
  return true;
}

// The pair whose plain code line ends at codeEnd (its '\n', not the last
// byte), its value line ending at valueEnd (null: not found yet).
__attribute__((always_inline)) inline bool TagReader::takePair(Tag& tag, int code, const char* codeEnd,
                                                              const char* valueEnd) {
  const char* const data = data_.data();
  const char* const end = data + data_.size();
  const int codeLine = ++line_;
  const char* value = codeEnd + 1;
  const char* nl = valueEnd ? valueEnd : lineEnd(value, end);
  pos_ = static_cast<size_t>(nl - data) + (nl < end ? 1 : 0);
  if (nl > value && nl[-1] == '\r') --nl;
  line_ = codeLine + 1;
  tag.code = code;
  tag.line = codeLine;
  tag.value = std::string_view(value, static_cast<size_t>(nl - value));
  return true;
}

bool TagReader::next(Tag& tag) {
  if (hasPushed_) {
    tag = pushed_;
    hasPushed_ = false;
    return true;
  }
#if defined(__SSE2__)
  // Most pairs fit in sixteen bytes: both line ends are found at once.
  const char* const p = data_.data() + pos_;
  if (data_.size() - pos_ >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
    int code = 0;
    if (ends && plainCode(p, p + __builtin_ctz(ends), code)) {
      const char* codeEnd = p + __builtin_ctz(ends);
      ends &= ends - 1;
      return takePair(tag, code, codeEnd, ends ? p + __builtin_ctz(ends) : nullptr);
    }
  }
#endif
  return nextOfAnyForm(tag);
}

bool TagReader::nextOfAnyForm(Tag& tag) {
  // The common form of a group code line, as writers put them: blanks, at
  // most four digits, the line end; then the value line.
  const char* const p = data_.data() + pos_;
  const char* const end = data_.data() + data_.size();
  const char* const codeEnd = lineEnd(p, end);
  int code = 0;
  if (codeEnd < end && plainCode(p, codeEnd, code)) {
    if (codeEnd + 1 == end) {
      pos_ = data_.size();
      throw DxfError("Unexpected end of file: group code without value", ++line_);
    }
    return takePair(tag, code, codeEnd, nullptr);
  }
  std::string_view codeText;
  if (!readLine(codeText)) return false;
  int codeLine = line_;
  std::string_view t = trim(codeText);
  int64_t parsed = 0;
  if (!parseInt(t, parsed) || parsed < -5 || parsed > 1071) {
    if (t.empty() && trim(data_.substr(pos_)).empty()) return false;  // blank lines at the end
    throw DxfError("Invalid group code \"" + shorten(codeText) + "\"", codeLine);
  }
  std::string_view value;
  if (!readLine(value)) throw DxfError("Unexpected end of file: group code without value", codeLine);
  tag.code = static_cast<int>(parsed);
  tag.value = value;
  tag.line = codeLine;
  return true;
}

bool TagReader::peek(Tag& tag) {
  if (!next(tag)) return false;
  pushBack(tag);
  return true;
}

void TagReader::pushBack(const Tag& tag) {
  pushed_ = tag;
  hasPushed_ = true;
}

namespace {

// Bytes of the writer's buffer: with a sink a few pages reused for the whole
// file; without one the pieces of the text kept.
constexpr size_t kSinkBuffer = size_t(1) << 18;
constexpr size_t kKeptBuffer = size_t(1) << 14;

// The group code lines below 1000, made once.
constexpr std::array<std::array<char, 4>, 1000> makeCodeLines() {
  std::array<std::array<char, 4>, 1000> lines{};
  for (size_t code = 0; code < 1000; ++code) {
    lines[code][0] = code >= 100 ? static_cast<char>('0' + code / 100) : ' ';
    lines[code][1] = code >= 10 ? static_cast<char>('0' + code / 10 % 10) : ' ';
    lines[code][2] = static_cast<char>('0' + code % 10);
    lines[code][3] = '\n';
  }
  return lines;
}

char* putHandle(char* p, uint64_t h) {
  static const char digits[] = "0123456789ABCDEF";
  char buf[16];
  int n = 0;
  do {
    buf[n++] = digits[h & 0xF];
    h >>= 4;
  } while (h);
  while (n) *p++ = buf[--n];
  return p;
}

}  // namespace

const std::array<std::array<char, 4>, 1000> TagWriter::kCodeLines = makeCodeLines();

char* TagWriter::putOtherCode(char* p, int code) {
  char buf[16];
  const size_t n = static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, code).ptr - buf);
  for (size_t i = n; i < 3; ++i) *p++ = ' ';
  std::memcpy(p, buf, n);
  p[n] = '\n';
  return p + n + 1;
}

std::string formatHandle(uint64_t h) {
  char buf[16];
  return std::string(buf, putHandle(buf, h));
}

TagWriter::TagWriter(TextCodec codec, ByteSink* sink)
    : codec_(std::move(codec)), sink_(sink), capacity_(sink ? kSinkBuffer : kKeptBuffer) {
  buffer_.reset(new char[capacity_]);
  cur_ = buffer_.get();
  end_ = cur_ + capacity_;
}

void TagWriter::flush() {
  const size_t n = static_cast<size_t>(cur_ - buffer_.get());
  if (n == 0) return;
  cur_ = buffer_.get();  // first: a sink that throws leaves the writer empty
  if (sink_) sink_->put(buffer_.get(), n);
  else out_.append(buffer_.get(), n);
}

void TagWriter::makeRoom(size_t n) {
  flush();
  if (n <= capacity_) return;
  // A value longer than the buffer.
  capacity_ = n;
  buffer_.reset(new char[capacity_]);
  cur_ = buffer_.get();
  end_ = cur_ + capacity_;
}

const std::string& TagWriter::data() {
  flush();
  return out_;
}

std::string TagWriter::take() {
  flush();
  return std::move(out_);
}

void TagWriter::blankLineEnds(char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] == '\n' || p[i] == '\r') p[i] = ' ';
}

void TagWriter::text(int code, const std::wstring& s) { raw(code, codec_.encode(s)); }

void TagWriter::integer(int code, int64_t v) {
  char* p = putCode(room(kCodeLine + 24), code);
  p = std::to_chars(p, p + 22, v).ptr;
  *p++ = '\n';
  cur_ = p;
}

void TagWriter::real(int code, double v) {
  if (!isStorable(v)) throw UnstorableNumber(code);
  char* p = putCode(room(kCodeLine + 40), code);
  p = formatDoubleTo(p, v);
  *p++ = '\n';
  cur_ = p;
}

void TagWriter::handle(int code, uint64_t h) {
  char* p = putHandle(putCode(room(kCodeLine + 17), code), h);
  *p++ = '\n';
  cur_ = p;
}

void TagWriter::point(int code, double x, double y, double z) {
  real(code, x);
  real(code + 10, y);
  real(code + 20, z);
}

void TagWriter::point2(int code, double x, double y) {
  real(code, x);
  real(code + 10, y);
}

void TagWriter::binary(int code, std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  size_t at = 0;
  do {
    size_t n = std::min<size_t>(127, bytes.size() - at);
    char* p = putCode(room(kCodeLine + 2 * n + 1), code);
    for (size_t i = 0; i < n; ++i) {
      unsigned char b = static_cast<unsigned char>(bytes[at + i]);
      *p++ = digits[b >> 4];
      *p++ = digits[b & 0xF];
    }
    *p++ = '\n';
    cur_ = p;
    at += n;
  } while (at < bytes.size());
}

}  // namespace dxf
