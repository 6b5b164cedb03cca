#pragma once
// Group-code pairs of a DXF text file: one reader and one writer that every
// section and entity type goes through.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "oddb/dxf/DxfCodec.h"
#include "oddb/dxf/DxfError.h"

namespace dxf {

// The largest size (text height, width factor, scale) a drawing may hold:
// the products that place its text and contents stay finite.
constexpr double kMaxSize = 1e100;
// Whether a number may be written into a file (it reads back: finite).
inline bool isStorable(double v) { return std::isfinite(v); }

// A number that may not go into a file: NaN or an infinity.
class UnstorableNumber : public std::runtime_error {
public:
  explicit UnstorableNumber(int code)
      : std::runtime_error("a number of group code " + std::to_string(code) + " is not finite"),
        code_(code) {}
  int code() const { return code_; }

private:
  int code_;
};

// A file's degrees as radians, and radians back as the shortest degrees that
// read back to the same radians: an angle read as 30 is written as 30, not
// as the 29.999999999999996 the plain product gives.
double radiansFromDegrees(double degrees);
double degreesFromRadians(double radians);

enum class ValueKind { String, Int, Double, Handle, Binary, Bool };

// What a group code's value holds.
ValueKind valueKind(int code);

struct Tag {
  int code = 0;
  int line = 0;            // line number of the group code
  std::string_view value;  // the value line without its line end

  int valueLine() const { return line + 1; }
  // The value without surrounding blanks (names, numbers, handles).
  std::string_view trimmed() const;
  bool is(int c, std::string_view v) const { return code == c && trimmed() == v; }

  int64_t toInt() const;      // throws DxfError naming the value line
  double toDouble() const;
  // A size within kMaxSize; beyond it throws DxfError naming the value line.
  double toSize() const;
  // An angle in degrees reduced to [0, 360), so that any finite value reads.
  double toAngle() const;
  uint64_t toHandle() const;  // hexadecimal
  std::string toBinary() const;  // hexadecimal bytes
};

// A run of consecutive tags held elsewhere.
class TagSpan {
public:
  TagSpan() = default;
  TagSpan(const Tag* data, size_t size) : data_(data), size_(size) {}
  TagSpan(const std::vector<Tag>& v) : data_(v.data()), size_(v.size()) {}  // NOLINT: a vector is a run

  const Tag* begin() const { return data_; }
  const Tag* end() const { return data_ + size_; }
  const Tag* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Tag& operator[](size_t i) const { return data_[i]; }
  const Tag& front() const { return data_[0]; }
  const Tag& back() const { return data_[size_ - 1]; }

private:
  const Tag* data_ = nullptr;
  size_t size_ = 0;
};

// Reads pairs from a buffer that stays alive as long as the reader and its tags.
class TagReader {
public:
  explicit TagReader(std::string_view data);

  // The next pair; false at the end of the data. Throws DxfError on a
  // malformed group code or a group code without a value.
  bool next(Tag& tag);
  // The next pair without consuming it.
  bool peek(Tag& tag);
  void pushBack(const Tag& tag);
  // Line number of the last line read (for end-of-file errors).
  int line() const { return line_; }
  // Bytes of the data read so far.
  size_t position() const { return pos_; }
  // Goes on from a place read before: its byte and the lines before it.
  void seek(size_t position, int line) {
    pos_ = position;
    line_ = line;
    hasPushed_ = false;
  }

private:
  bool readLine(std::string_view& out);
  // next() for pairs that do not fit its quick test.
  [[gnu::noinline]] bool nextOfAnyForm(Tag& tag);
  bool takePair(Tag& tag, int code, const char* codeEnd, const char* valueEnd);

  std::string_view data_;
  size_t pos_ = 0;
  int line_ = 0;
  bool hasPushed_ = false;
  Tag pushed_;
};

// Where a writer's bytes go, a buffer at a time.
class ByteSink {
public:
  virtual void put(const char* data, size_t size) = 0;

protected:
  ~ByteSink() = default;
};

// Writes pairs into a buffer of a fixed size that goes to a sink whenever it
// is full, so that a file of any size is written through the same little
// memory; without a sink everything written is kept (data(), take()).
class TagWriter {
public:
  explicit TagWriter(TextCodec codec = TextCodec(), ByteSink* sink = nullptr);
  TagWriter(const TagWriter&) = delete;
  TagWriter& operator=(const TagWriter&) = delete;

  // Bytes as they are (a line end in them becomes a blank).
  void raw(int code, std::string_view bytes) {
    const size_t n = bytes.size();
    char* p = putCode(room(kCodeLine + n + 1), code);
    if (copyValue(p, bytes.data(), n)) blankLineEnds(p, n);
    p[n] = '\n';
    cur_ = p + n + 1;
  }
  void text(int code, const std::wstring& s);          // through the code page
  void integer(int code, int64_t v);
  // Throws UnstorableNumber for a value that would not read back.
  void real(int code, double v);
  void handle(int code, uint64_t h);
  void point(int code, double x, double y, double z);  // code, code+10, code+20
  void point2(int code, double x, double y);
  void binary(int code, std::string_view bytes);       // 127-byte chunks

  // Hands the buffered bytes to the sink.
  void flush();
  const TextCodec& codec() const { return codec_; }
  // Without a sink: everything written so far.
  const std::string& data();
  std::string take();

private:
  // Room for n more bytes at cur_.
  char* room(size_t n) {
    if (static_cast<size_t>(end_ - cur_) < n) makeRoom(n);
    return cur_;
  }
  void makeRoom(size_t n);

  // The most a group code line takes.
  static constexpr size_t kCodeLine = 16;
  // The lines of the group codes below 1000: right-aligned in three columns, then the line end.
  static const std::array<std::array<char, 4>, 1000> kCodeLines;
  static char* putCode(char* p, int code) {
    if (static_cast<unsigned>(code) >= 1000) return putOtherCode(p, code);
    std::memcpy(p, kCodeLines[static_cast<unsigned>(code)].data(), 4);
    return p + 4;
  }
  static char* putOtherCode(char* p, int code);
  // Whether a word of eight bytes holds a line end ('\n' or '\r').
  static bool holdsLineEnd(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101u, highs = ones * 0x80;
    const uint64_t n = w ^ (ones * '\n'), r = w ^ (ones * '\r');
    return (((n - ones) & ~n) | ((r - ones) & ~r)) & highs;
  }
  // Copies n bytes from s to p; answers whether they hold a line end.
  static bool copyValue(char* p, const char* s, size_t n) {
    bool lineEnd = false;
    if (n < 8) {
      for (size_t i = 0; i < n; ++i) {
        p[i] = s[i];
        lineEnd |= s[i] == '\n' || s[i] == '\r';
      }
      return lineEnd;
    }
    // Words of eight bytes, the last one overlapping its neighbour.
    uint64_t w;
    for (size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&w, s + i, 8);
      std::memcpy(p + i, &w, 8);
      lineEnd |= holdsLineEnd(w);
    }
    std::memcpy(&w, s + n - 8, 8);
    std::memcpy(p + n - 8, &w, 8);
    return lineEnd || holdsLineEnd(w);
  }
  static void blankLineEnds(char* p, size_t n);

  TextCodec codec_;
  ByteSink* sink_;
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0;
  char* cur_ = nullptr;
  char* end_ = nullptr;
  std::string out_;  // without a sink
};

// Shortest text that reads back as the same double.
std::string formatDouble(double v);
std::string formatHandle(uint64_t h);
// Parses a double with the leniency of real files (blanks, a leading '+').
bool parseDouble(std::string_view s, double& v);
bool parseHandle(std::string_view s, uint64_t& h);

}  // namespace dxf
