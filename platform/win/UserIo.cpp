/*
 * Forwards reads and writes through one permanent watcher to the installed io, or to the standard
 * streams when none is installed. The target is looked up on each call, so a reference from
 * GetUserIo() follows later changes.
 */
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
// Starts true so that the first StartFreshLine() adds no blank line.
bool g_atLineStart = true;

class WatchedIo final : public UserIo {
public:
    bool readLine(std::string& line) override { return (g_io ? *g_io : g_stdIo).readLine(line); }
    void write(const std::string& text) override {
        (g_io ? *g_io : g_stdIo).write(text);
        NoteWritten(text);
    }
    bool interactive() const override { return (g_io ? *g_io : g_stdIo).interactive(); }
};

WatchedIo g_watched;

}  // namespace

UserIo* SetUserIo(UserIo* io) {
    UserIo* previous = g_io;
    // Installing the watcher itself would make it forward to itself without end, so the current io
    // stays.
    g_io = io == &g_watched ? previous : io;
    return previous;
}

UserIo& GetUserIo() { return g_watched; }

bool AtLineStart() { return g_atLineStart; }
void SetAtLineStart(bool atStart) { g_atLineStart = atStart; }

void NoteWritten(const std::string& text) {
    // Empty text leaves the transcript's end, and so the flag, unchanged.
    if (!text.empty()) g_atLineStart = text.back() == '\n';
}

void StartFreshLine() {
    if (!g_atLineStart) g_watched.write("\n");
}

}  // namespace win
