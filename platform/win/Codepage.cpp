#include "win/Codepage.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace {

// Bytes of the UTF-8 sequence at p that cannot be converted: a whole
// character when its lead byte and continuation bytes are well formed, else one byte.
size_t utf8SequenceLength(const char* p, size_t left) {
    unsigned char lead = static_cast<unsigned char>(p[0]);
    size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
    if (lead > 0xF4) n = 1;
    if (n > left) return 1;
    for (size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return 1;
    return n;
}

// One open converter per direction and thread: iconv_t holds shift state.
class Converter {
public:
    // The code page's user-defined and extra two-byte codes that iconv's GBK
    // lacks are looked up in GB18030, which maps them as the code page does
    // (the user-defined areas to the private-use characters U+E000 on).
    enum class Extra { None, GbkIn, GbkOut };

    Converter(const char* to, const char* from, Extra extra = Extra::None)
        : cd_(open(to, from)), extra_(extra) {
        if (extra == Extra::GbkIn) extraCd_ = open(to, "GB18030");
        if (extra == Extra::GbkOut) extraCd_ = open("GB18030", from);
    }
    ~Converter() {
        iconv_close(cd_);
        if (extraCd_ != kNone) iconv_close(extraCd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts bytes; a byte that cannot be read, or a character that the
    // target lacks, is replaced by `replacement` and skipped (unitSize bytes
    // of input for an unconvertible character found by iconv).
    std::string run(const char* data, size_t size, size_t inUnit, std::string_view replacement,
                    bool utf8Input = false) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.resize(size * 4 + 16);
        char* in = const_cast<char*>(data);
        size_t inLeft = size;
        size_t used = 0;
        while (inLeft > 0) {
            char* dst = &out[used];
            size_t outLeft = out.size() - used;
            size_t rc = iconv(cd_, &in, &inLeft, &dst, &outLeft);
            used = out.size() - outLeft;
            if (rc != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL (truncated sequence): the extra table, else
            // the replacement; either way one unit is skipped.
            size_t skip = utf8Input ? utf8SequenceLength(in, inLeft) : (inUnit < inLeft ? inUnit : inLeft);
            std::string extra;
            if (extra_ == Extra::GbkIn && inLeft >= 2 && isGbkPair(in)) skip = 2;
            const bool found = extraOne(in, skip, extra);
            const std::string_view put = found ? std::string_view(extra) : replacement;
            if (out.size() - used < put.size() + 16) out.resize(out.size() * 2 + put.size());
            out.replace(used, put.size(), put);
            used += put.size();
            in += skip;
            inLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(used);
        return out;
    }

private:
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

    static iconv_t open(const char* to, const char* from) {
        iconv_t cd = iconv_open(to, from);
        if (cd == kNone) throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
        return cd;
    }

    static bool isGbkPair(const char* p) {
        const auto lead = static_cast<unsigned char>(p[0]);
        const auto trail = static_cast<unsigned char>(p[1]);
        return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
    }

    // One character through the extra table: a GBK pair read, or a character
    // written as exactly two bytes (GB18030's four-byte codes are not GBK).
    bool extraOne(const char* p, size_t n, std::string& result) {
        if (extraCd_ == kNone) return false;
        if (extra_ == Extra::GbkIn && (n != 2 || !isGbkPair(p))) return false;
        iconv(extraCd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[16];
        char* in = const_cast<char*>(p);
        size_t inLeft = n;
        char* dst = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(extraCd_, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return false;
        result.assign(buffer, sizeof buffer - outLeft);
        return extra_ == Extra::GbkIn ? !result.empty() : result.size() == 2;
    }

    iconv_t cd_;
    Extra extra_;
    iconv_t extraCd_ = kNone;
};

Converter& converter(int which) {
    thread_local Converter utf8ToGbk("GBK", "UTF-8", Converter::Extra::GbkOut);
    thread_local Converter gbkToUtf8("UTF-8", "GBK", Converter::Extra::GbkIn);
    thread_local Converter gbkToWide("WCHAR_T", "GBK", Converter::Extra::GbkIn);
    thread_local Converter wideToGbk("GBK", "WCHAR_T", Converter::Extra::GbkOut);
    thread_local Converter utf8ToWide("WCHAR_T", "UTF-8");
    thread_local Converter wideToUtf8("UTF-8", "WCHAR_T");
    switch (which) {
        case 0: return utf8ToGbk;
        case 1: return gbkToUtf8;
        case 2: return gbkToWide;
        case 3: return wideToGbk;
        case 4: return utf8ToWide;
        default: return wideToUtf8;
    }
}

std::wstring toWide(const std::string& bytes) {
    std::wstring w(bytes.size() / sizeof(wchar_t), L'\0');
    if (!w.empty()) bytes.copy(reinterpret_cast<char*>(&w[0]), w.size() * sizeof(wchar_t));
    return w;
}

std::string_view wideQuestion() {
    static const wchar_t q[] = L"?";
    return std::string_view(reinterpret_cast<const char*>(q), sizeof(wchar_t));
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
    return converter(0).run(utf8.data(), utf8.size(), 1, "?", true);
}

std::string GbkToUtf8(std::string_view gbk) {
    return converter(1).run(gbk.data(), gbk.size(), 1, "?");
}

// GBK keeps ASCII as it is: names and numbers, most of what is converted,
// need no converter.
template <class To, class From>
bool asciiOnly(const From& from, To& to) {
    for (auto c : from)
        if (static_cast<unsigned long>(c) >= 0x80) return false;
    to.assign(from.begin(), from.end());
    return true;
}

std::wstring GbkToWide(std::string_view gbk) {
    std::wstring ascii;
    if (asciiOnly(gbk, ascii)) return ascii;
    return toWide(converter(2).run(gbk.data(), gbk.size(), 1, wideQuestion()));
}

std::string WideToGbk(std::wstring_view wide) {
    std::string ascii;
    if (asciiOnly(wide, ascii)) return ascii;
    return converter(3).run(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t),
                            sizeof(wchar_t), "?");
}

std::wstring Utf8ToWide(std::string_view utf8) {
    return toWide(converter(4).run(utf8.data(), utf8.size(), 1, wideQuestion(), true));
}

std::string WideToUtf8(std::wstring_view wide) {
    return converter(5).run(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t),
                            sizeof(wchar_t), "?");
}
