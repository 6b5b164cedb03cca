#include "win/UserIo.h"

#include <iostream>

namespace win {
namespace {

class StdUserIo final : public UserIo {
public:
    bool readLine(std::string& line) override {
        if (!std::getline(std::cin, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
    void write(const std::string& text) override { std::cout << text << std::flush; }
};

StdUserIo g_stdIo;
UserIo* g_io = nullptr;

}  // namespace

UserIo* SetUserIo(UserIo* io) {
    UserIo* previous = g_io;
    g_io = io;
    return previous;
}

UserIo& GetUserIo() { return g_io ? *g_io : g_stdIo; }

}  // namespace win
