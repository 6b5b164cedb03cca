#pragma once
// The user's side of qvhost: a script (or standard input) as the typing, the
// transcript on standard output.
#include <istream>
#include <string>

#include "win/UserIo.h"

namespace qvhost {

// A script file's text as UTF-8: the file as it stands when it is UTF-8,
// converted when it is GBK instead (as saved on a Chinese system); false,
// with the first line that is neither, otherwise.
bool ScriptTextAsUtf8(const std::string& bytes, std::string& utf8, int& badLine);

class ScriptIo : public win::UserIo {
public:
    explicit ScriptIo(std::istream& in) : in_(in) {}
    bool readLine(std::string& line) override;
    void write(const std::string& utf8) override;

private:
    std::istream& in_;
    bool first_ = true;
};

}  // namespace qvhost
