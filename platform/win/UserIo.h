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
    // A person at a terminal, not a script: dialogs then say how to work them.
    virtual bool interactive() const { return false; }
};

// Installs io (not owned) and returns the previous one; nullptr restores the default
// (standard input and output).
UserIo* SetUserIo(UserIo* io);
// The installed io, seen through a watcher that notes whether the transcript
// ends with a line end.
UserIo& GetUserIo();

// Whether the transcript ends with a line end (or nothing is written yet).
bool AtLineStart();
void SetAtLineStart(bool atStart);
// Notes text written to an io held directly rather than through GetUserIo().
void NoteWritten(const std::string& utf8Text);
// Writes a line end unless the transcript ends with one: the host's own
// lines (notes, echoed answers, prompts) start on a fresh line.
void StartFreshLine();

}  // namespace win
