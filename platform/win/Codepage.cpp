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
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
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
            // EILSEQ or EINVAL (truncated sequence): emit the replacement, skip one unit.
            if (out.size() - used < replacement.size() + 16) out.resize(out.size() * 2);
            out.replace(used, replacement.size(), replacement);
            used += replacement.size();
            size_t skip = utf8Input ? utf8SequenceLength(in, inLeft) : (inUnit < inLeft ? inUnit : inLeft);
            in += skip;
            inLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t cd_;
};

Converter& converter(int which) {
    thread_local Converter utf8ToGbk("GBK", "UTF-8");
    thread_local Converter gbkToUtf8("UTF-8", "GBK");
    thread_local Converter gbkToWide("WCHAR_T", "GBK");
    thread_local Converter wideToGbk("GBK", "WCHAR_T");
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

std::wstring GbkToWide(std::string_view gbk) {
    return toWide(converter(2).run(gbk.data(), gbk.size(), 1, wideQuestion()));
}

std::string WideToGbk(std::wstring_view wide) {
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
