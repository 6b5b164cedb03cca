#pragma once
// The user's side of a session: where typed answers come from and where the
// command-line transcript goes. The host installs its own; dialogs, message
// boxes and prompts of every layer read and write through it.
#include <string>

namespace win {

class UserIo {
public:
    virtual ~UserIo() = default;
    // Next line the user typed (UTF-8, without the line end); false at the end of input.
    virtual bool readLine(std::string& utf8Line) = 0;
    // Appends UTF-8 text to the transcript as it stands (no line end added).
    virtual void write(const std::string& utf8Text) = 0;
};

// Installs io (not owned) and returns the previous one; nullptr restores the default
// (standard input and output).
UserIo* SetUserIo(UserIo* io);
UserIo& GetUserIo();

}  // namespace win
