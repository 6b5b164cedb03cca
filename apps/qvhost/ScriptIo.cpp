#include "ScriptIo.h"

#include <algorithm>
#include <iostream>

#include "win/Codepage.h"

namespace qvhost {
namespace {

void StripLineEnd(std::string& line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
}

bool Continuation(unsigned char c, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return c >= low && c <= high;
}

// The length of the well-formed UTF-8 character at i, 0 when there is none.
size_t Utf8Length(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    auto at = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0; };
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return Continuation(at(1)) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        return Continuation(at(1), low, high) && Continuation(at(2)) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        return Continuation(at(1), low, high) && Continuation(at(2)) && Continuation(at(3)) ? 4 : 0;
    }
    return 0;
}

// The length of the GBK character at i (one byte, or a lead byte and its
// trail byte), 0 when there is none.
size_t GbkLength(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    if (c < 0x81 || c > 0xFE || i + 1 >= s.size()) return 0;
    const unsigned char t = static_cast<unsigned char>(s[i + 1]);
    return t >= 0x40 && t <= 0xFE && t != 0x7F ? 2 : 0;
}

// The offset of the first byte that does not start a character, or npos.
template <class Length>
size_t FirstBad(const std::string& s, Length length) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = length(s, i);
        if (n == 0) return i;
        i += n;
    }
    return std::string::npos;
}

}  // namespace

bool ScriptTextAsUtf8(const std::string& bytes, std::string& utf8, int& badLine) {
    if (FirstBad(bytes, Utf8Length) == std::string::npos) {
        utf8 = bytes;
        return true;
    }
    const size_t bad = FirstBad(bytes, GbkLength);
    if (bad == std::string::npos) {
        utf8 = GbkToUtf8(bytes);
        return true;
    }
    badLine = 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(bad), '\n'));
    return false;
}

bool ScriptIo::readLine(std::string& line) {
    // The transcript is written out before a read that may wait for input
    // (a pipe, the keyboard), not after every piece: a script read whole
    // has its next line at hand.
    std::streambuf* buffer = in_.rdbuf();
    if (!buffer || buffer->in_avail() <= 0) std::cout.flush();
    if (!std::getline(in_, line))
        return false;
    if (first_ && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
        line.erase(0, 3);  // UTF-8 byte order mark
    first_ = false;
    StripLineEnd(line);
    return true;
}

void ScriptIo::write(const std::string& utf8) { std::cout << utf8; }

}  // namespace qvhost
