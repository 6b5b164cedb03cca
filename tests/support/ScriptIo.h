#pragma once
// The user's typing for a test: lines answered in order, and the transcript
// written back.
#include <deque>
#include <string>

#include "win/UserIo.h"

namespace qvtest {

class ScriptIo : public win::UserIo {
public:
    bool readLine(std::string& line) override {
        if (lines.empty()) return false;
        line = lines.front();
        lines.pop_front();
        return true;
    }
    void write(const std::string& text) override { transcript += text; }

    std::deque<std::string> lines;
    std::string transcript;
};

}  // namespace qvtest
