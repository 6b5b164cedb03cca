/*
 * Converts DXF text between file bytes and wide strings, for a code page chosen by name or for
 * UTF-8. Decoding turns bytes into wide characters first and then expands the \U+ and \M+ escapes;
 * encoding writes characters that the code page lacks as \U+ escapes. The iconv descriptors and
 * the cache of encoded characters sit in one Converters object behind conv_, guarded by mutexes.
 * The code counts on a wchar_t wide enough for a whole code point, so surrogate pairs appear only
 * inside escapes.
 */
#include "oddb/dxf/DxfCodec.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dxf {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// One iconv descriptor; iconv keeps state, so calls are serialised.
class Iconv {
public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  // A copy would close the same descriptor a second time.
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as it can; stops at the first unconvertible input and
  // answers how many input bytes were consumed.
  size_t convert(const char* in, size_t inLen, std::string& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns the descriptor to its initial state, so a call that stopped halfway through a
    // character does not affect the next one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    size_t left = inLen;
    char buf[1024];
    while (left > 0) {
      char* dst = buf;
      size_t room = sizeof buf;
      size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, static_cast<size_t>(dst - buf));
      // E2BIG only means that buf is full: its content has been appended and the loop goes on.
      // Other errors, such as an invalid or cut-off sequence, end the conversion with left
      // counting the unread bytes.
      if (r == static_cast<size_t>(-1) && errno != E2BIG) break;
    }
    return inLen - left;
  }

private:
  iconv_t cd_;
  std::mutex mutex_;
};

bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

int hexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Reads exactly four hex digits from position at, and answers -1 if the text ends too soon or
// another character is among them.
int hex4(std::wstring_view s, size_t at) {
  if (at + 4 > s.size()) return -1;
  int v = 0;
  for (size_t i = 0; i < 4; ++i) {
    int h = hexValue(s[at + i]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// A null result for an unlisted digit makes decodeMultiByte return empty text, and expandEscapes
// then leaves the escape as written.
const char* multiByteCharset(wchar_t n) {
  switch (n) {
    case L'1': return "CP932";
    case L'2': return "CP950";
    case L'3': return "CP949";
    case L'4': return "JOHAB";
    case L'5': return "CP936";
    default: return nullptr;
  }
}

// iconv delivers wchar_t values as raw bytes in memory order; copying them avoids reading a char
// buffer through a wchar_t pointer.
std::wstring wideFromWcharBytes(const std::string& bytes) {
  std::wstring w(bytes.size() / sizeof(wchar_t), L'\0');
  if (!w.empty()) std::memcpy(&w[0], bytes.data(), w.size() * sizeof(wchar_t));
  return w;
}

// \M+Nxxxx: two bytes of the code page N.
std::wstring decodeMultiByte(wchar_t n, int code) {
  const char* cs = multiByteCharset(n);
  if (!cs) return {};
  Iconv cv("WCHAR_T", cs);
  if (!cv.ok()) return {};
  // High byte first: \M+5C4E3 gives the bytes C4 E3, read in CP936. Both must be consumed, or the
  // escape counts as undecodable.
  char two[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  std::string out;
  if (cv.convert(two, 2, out) != 2) return {};
  return wideFromWcharBytes(out);
}

// Replaces the well-formed escapes and copies everything else through, including a backslash whose
// escape turns out malformed.
std::wstring expandEscapes(std::wstring s) {
  if (s.find(L'\\') == std::wstring::npos) return s;
  std::wstring out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] == L'\\' && i + 2 < s.size() && s[i + 2] == L'+') {
      wchar_t kind = s[i + 1];
      if (kind == L'U' || kind == L'u') {
        int v = hex4(s, i + 3);
        if (v >= 0) {
          i += 7;
          // A character above U+FFFF is written as two escapes. \U+D83D\U+DE00 joins to 0x10000 +
          // (0x3D << 10) + 0x200 = 0x1F600.
          if (v >= 0xD800 && v < 0xDC00 && i + 7 <= s.size() && s[i] == L'\\' &&
              (s[i + 1] == L'U' || s[i + 1] == L'u') && s[i + 2] == L'+') {
            int lo = hex4(s, i + 3);
            if (lo >= 0xDC00 && lo < 0xE000) {
              out += static_cast<wchar_t>(0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00));
              i += 7;
              continue;
            }
          }
          // Half a pair is no character. If a high half was followed by some other escape, that
          // one is still unread and gets its own turn.
          out += (v >= 0xD800 && v < 0xE000) ? kReplacement : static_cast<wchar_t>(v);
          continue;
        }
      } else if ((kind == L'M' || kind == L'm') && i + 8 <= s.size()) {
        int v = hex4(s, i + 4);
        if (v >= 0) {
          std::wstring ch = decodeMultiByte(s[i + 3], v);
          if (!ch.empty()) {
            out += ch;
            i += 8;
            continue;
          }
        }
      }
    }
    out += s[i++];
  }
  return out;
}

void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Writes four digits per escape, the length hex4 expects. U+1F600 leaves 0xF600 after the
// subtraction, which gives \U+D83D\U+DE00.
std::string escapeChar(wchar_t c) {
  static const char* digits = "0123456789ABCDEF";
  auto one = [&](unsigned v) {
    std::string e = "\\U+";
    for (int shift = 12; shift >= 0; shift -= 4) e += digits[(v >> shift) & 0xF];
    return e;
  };
  uint32_t v = static_cast<uint32_t>(c);
  if (v < 0x10000) return one(v);
  v -= 0x10000;
  return one(0xD800 + (v >> 10)) + one(0xDC00 + (v & 0x3FF));
}

}  // namespace

std::wstring utf8ToWide(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += static_cast<wchar_t>(c);
      ++i;
      continue;
    }
    int len = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (len == 0 || (len == 4 && c >= 0xF5) || i + len > s.size()) {
      out += kReplacement;
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte. E4 B8 AD starts with 4, then becomes 0x138
    // and finally 0x4E2D.
    uint32_t v = c & (0x7F >> len);
    bool good = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) {
        good = false;
        break;
      }
      v = (v << 6) | (cc & 0x3F);
    }
    static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The minimum rejects overlong forms: C0 80 yields 0, below 0x80. Only one byte is skipped
    // after a failure, so the 80 is examined again and gives a second replacement character.
    if (!good || v < minimum[len] || v > 0x10FFFF || (v >= 0xD800 && v < 0xE000)) {
      out += kReplacement;
      ++i;
      continue;
    }
    out += static_cast<wchar_t>(v);
    i += len;
  }
  return out;
}

std::string wideToUtf8(std::wstring_view s) {
  std::string out;
  out.reserve(s.size());
  for (wchar_t c : s) {
    uint32_t v = static_cast<uint32_t>(c);
    // Surrogates and values past U+10FFFF have no UTF-8 form, and appendUtf8 does not check for
    // them.
    if (v > 0x10FFFF || (v >= 0xD800 && v < 0xE000)) v = 0xFFFD;
    appendUtf8(out, v);
  }
  return out;
}

struct TextCodec::Converters {
  explicit Converters(const std::string& charset)
      : toWide("WCHAR_T", charset.c_str()), fromWide(charset.c_str(), "WCHAR_T") {}
  Iconv toWide;
  Iconv fromWide;
  // What each character outside ASCII has been written as: converting one
  // character costs far more than finding it here.
  std::mutex encodedMutex;
  std::unordered_map<wchar_t, std::string> encoded;
};

TextCodec::TextCodec()
    : name_("ANSI_1252"), charset_("CP1252"), conv_(std::make_shared<Converters>(charset_)) {}

TextCodec TextCodec::utf8() {
  TextCodec c = forCodePage("ANSI_1252");
  c.utf8_ = true;
  c.name_ = "UTF-8";
  return c;
}

// Ignores spaces and case. "gbk" becomes ANSI_936 with charset CP936, "dos850" becomes DOS850 with
// CP850, and a name without a usable number falls back to ANSI_1252.
TextCodec TextCodec::forCodePage(std::string_view dwgCodePage) {
  std::string upper;
  for (char ch : dwgCodePage)
    if (!std::isspace(static_cast<unsigned char>(ch)))
      upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  TextCodec c;  // ANSI_1252 until told otherwise
  if (upper == "UTF-8" || upper == "UTF8") {
    c.utf8_ = true;
    c.name_ = "UTF-8";
    c.charset_ = "CP1252";
  } else {
    std::string number;
    // The names some programs write for the double-byte code pages.
    static const std::pair<const char*, const char*> kAliases[] = {
        {"GB2312", "936"}, {"GBK", "936"}, {"BIG5", "950"}, {"KSC5601", "949"}};
    for (const auto& alias : kAliases)
      if (upper == alias.first) upper = std::string("ANSI_") + alias.second;
    if (upper.rfind("ANSI_", 0) == 0) number = upper.substr(5);
    else if (upper.rfind("DOS", 0) == 0) number = upper.substr(3);
    bool digits = !number.empty() && number.size() <= 5;
    for (char ch : number) digits = digits && std::isdigit(static_cast<unsigned char>(ch));
    c.name_ = digits ? upper : "ANSI_1252";
    c.charset_ = digits ? "CP" + number : "CP1252";
  }
  c.conv_ = std::make_shared<Converters>(c.charset_);
  // iconv may not know the requested page. Name and charset are reset together, so the codec
  // reports the page it really uses.
  if (!c.conv_->toWide.ok() || !c.conv_->fromWide.ok()) {
    c.name_ = c.utf8_ ? "UTF-8" : "ANSI_1252";
    c.charset_ = "CP1252";
    c.conv_ = std::make_shared<Converters>(c.charset_);
  }
  return c;
}

std::wstring TextCodec::decode(std::string_view bytes) const {
  std::wstring text;
  if (isAscii(bytes)) {
    text.assign(bytes.begin(), bytes.end());
  } else if (utf8_) {
    text = utf8ToWide(bytes);
  } else {
    size_t at = 0;
    std::string raw;
    while (at < bytes.size()) {
      // raw collects the output across calls and has to be flushed before a replacement character
      // is added, to keep the text in order. Each failure moves at past one byte, so the loop
      // ends.
      at += conv_->toWide.convert(bytes.data() + at, bytes.size() - at, raw);
      if (at < bytes.size()) {
        // An undecodable byte: keep what came before and go on after it.
        text += wideFromWcharBytes(raw);
        raw.clear();
        text += kReplacement;
        ++at;
      }
    }
    text += wideFromWcharBytes(raw);
  }
  // Expansion waits until the bytes are decoded, because in some double-byte pages the second byte
  // of a character can equal a backslash.
  return expandEscapes(std::move(text));
}

std::string TextCodec::encode(std::wstring_view text) const {
  std::string out;
  out.reserve(text.size());
  bool ascii = true;
  for (wchar_t c : text) ascii = ascii && static_cast<uint32_t>(c) < 0x80;
  if (ascii) {
    for (wchar_t c : text) out += static_cast<char>(c);
    return out;
  }
  if (utf8_) return wideToUtf8(text);
  // Held for the whole loop, since lookup and insertion both touch the shared map. convert takes
  // its own mutex inside this one and never the other way round.
  std::lock_guard<std::mutex> lock(conv_->encodedMutex);
  for (wchar_t c : text) {
    if (static_cast<uint32_t>(c) < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    auto known = conv_->encoded.find(c);
    if (known == conv_->encoded.end()) {
      std::string one;
      const char* p = reinterpret_cast<const char*>(&c);
      // Partial input or empty output means the page lacks the character, so under CP1252 U+4E2D
      // is stored and written as \U+4E2D.
      if (conv_->fromWide.convert(p, sizeof(wchar_t), one) != sizeof(wchar_t) || one.empty()) one = escapeChar(c);
      known = conv_->encoded.emplace(c, std::move(one)).first;
    }
    out += known->second;
  }
  return out;
}

}  // namespace dxf
