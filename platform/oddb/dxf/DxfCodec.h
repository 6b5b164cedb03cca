#pragma once
// Text of a DXF file: bytes in the drawing's code page (or UTF-8 from AC1021 on)
// to Unicode and back. Characters the code page cannot hold travel as \U+XXXX.

#include <memory>
#include <string>
#include <string_view>

namespace dxf {

class TextCodec {
public:
  // A code page as $DWGCODEPAGE names it ("ANSI_936", "ANSI_1252", "DOS437");
  // an unknown name falls back to ANSI_1252.
  static TextCodec forCodePage(std::string_view dwgCodePage);
  static TextCodec utf8();
  TextCodec();  // ANSI_1252

  bool isUtf8() const { return utf8_; }
  // The $DWGCODEPAGE value this codec writes ("ANSI_936"; "UTF-8" for UTF-8).
  const std::string& codePageName() const { return name_; }

  // Bytes to text; \U+XXXX and \M+Nxxxx escapes become their characters,
  // undecodable bytes become U+FFFD.
  std::wstring decode(std::string_view bytes) const;
  // Text to bytes; characters outside the code page become \U+XXXX.
  std::string encode(std::wstring_view text) const;

private:
  struct Converters;
  bool utf8_ = false;
  std::string name_;
  std::string charset_;
  std::shared_ptr<Converters> conv_;
};

// UTF-8 <-> wide without code-page tables (used for UTF-8 files and JSON).
std::wstring utf8ToWide(std::string_view s);
std::string wideToUtf8(std::wstring_view s);

}  // namespace dxf
