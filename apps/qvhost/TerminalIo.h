#pragma once
// The user at a terminal: lines are edited and remembered (libedit), Tab
// completes, Ctrl-C and a lone Escape cancel as "*cancel*" does, Ctrl-D on an
// empty line ends the input. The terminal shows what is typed, so the
// session's echo of the line just read is not printed a second time.
#include <functional>
#include <string>
#include <vector>

#include "win/UserIo.h"

struct editline;
struct history;

namespace qvhost {

// What the program uses of the line editor, whose class lives in the
// editor's library: the user's lines, and the ends of input in a row.
class TerminalLines : public win::UserIo {
public:
    // Ends of input (Ctrl-D) since the last line was read.
    virtual int endsInARow() const = 0;
};

class TerminalIo : public TerminalLines {
public:
    // The words that may complete `word`, given the text of the line before it.
    using Completer = std::function<std::vector<std::string>(const std::string& before, const std::string& word)>;

    // historyPath: where lines are kept between sessions (empty: not kept).
    TerminalIo(Completer completer, std::string historyPath);
    ~TerminalIo() override;
    TerminalIo(const TerminalIo&) = delete;
    TerminalIo& operator=(const TerminalIo&) = delete;

    bool readLine(std::string& line) override;
    void write(const std::string& utf8) override;
    bool interactive() const override { return true; }

    int endsInARow() const override { return endsInARow_; }

    // For the key handlers.
    unsigned char cancelKey();
    unsigned char completeKey();
    const char* prompt() const { return prompt_.c_str(); }

private:
    void flushTail();

    Completer completer_;
    std::string historyPath_;
    editline* el_ = nullptr;
    history* history_ = nullptr;
    std::string tail_;      // the transcript's unfinished last line, shown as the prompt
    std::string prompt_;
    std::string justRead_;
    bool pending_ = false;
    bool cancelled_ = false;
    int endsInARow_ = 0;
    std::string savedLocale_;
};

// ~/.qvhost_history (from HOME, else the user's home folder); empty when unknown.
std::string DefaultHistoryPath();

// The completions of word: the candidates that start with it, any case.
std::vector<std::string> MatchingWords(const std::vector<std::string>& candidates, const std::string& word);

}  // namespace qvhost

// The line editor is a library of its own (libqvhost_terminal.so beside
// qvhost), loaded only when a person types at a terminal: this is its entry,
// a TerminalIo on the default history file, found by name.
extern "C" qvhost::TerminalLines* qvhostNewTerminalIo(qvhost::TerminalIo::Completer completer);
