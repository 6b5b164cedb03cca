#pragma once
// Conversions between the system's GBK bytes, UTF-8 (source, transcript,
// terminal) and wide Unicode (the drawing database). GBK is the code page's:
// its user-defined areas are private-use characters. Characters that the
// target cannot hold, and bytes that are not valid in the source, become '?'.
#include <string>
#include <string_view>

std::string Utf8ToGbk(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);
std::wstring GbkToWide(std::string_view gbk);
std::string WideToGbk(std::wstring_view wide);
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

// GBK("中文"): the GBK bytes of a UTF-8 string literal, converted once per
// place of use and kept for the life of the program.
#define GBK(utf8Literal)                                          \
    ([]() -> const char* {                                        \
        static const std::string gbkText_ = ::Utf8ToGbk(utf8Literal); \
        return gbkText_.c_str();                                  \
    }())
