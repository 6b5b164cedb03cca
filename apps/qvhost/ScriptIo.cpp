#include "ScriptIo.h"

#include <iostream>

namespace qvhost {
namespace {

void StripLineEnd(std::string& line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
}

}  // namespace

bool ScriptIo::readLine(std::string& line) {
    if (!std::getline(in_, line))
        return false;
    if (first_ && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
        line.erase(0, 3);  // UTF-8 byte order mark
    first_ = false;
    StripLineEnd(line);
    return true;
}

void ScriptIo::write(const std::string& utf8) { std::cout << utf8 << std::flush; }

bool TerminalIo::readLine(std::string& line) {
    std::cout << std::flush;
    if (!std::getline(std::cin, line))
        return false;
    StripLineEnd(line);
    justRead_ = line + "\n";
    pending_ = true;
    return true;
}

void TerminalIo::write(const std::string& utf8) {
    const bool echo = pending_ && utf8 == justRead_;
    pending_ = false;
    if (!echo)
        std::cout << utf8 << std::flush;
}

}  // namespace qvhost
