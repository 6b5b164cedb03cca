#include "TerminalIo.h"

#include <histedit.h>
#include <poll.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iostream>

namespace qvhost {
namespace {

// How long an Escape waits for the rest of a key's sequence (arrows, Home...)
// before it counts as the Escape key itself.
constexpr int kEscapeWaitMs = 60;
constexpr wchar_t kCancelChar = 0x03;   // what a lone Escape reads as: Ctrl-C's code
constexpr int kHistorySize = 1000;

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

TerminalIo* Owner(EditLine* el) {
    void* data = nullptr;
    el_get(el, EL_CLIENTDATA, &data);
    return static_cast<TerminalIo*>(data);
}

char* Prompt(EditLine* el) { return const_cast<char*>(Owner(el)->prompt()); }

unsigned char CancelKey(EditLine* el, int) { return Owner(el)->cancelKey(); }
unsigned char CompleteKey(EditLine* el, int) { return Owner(el)->completeKey(); }

// Ctrl-D: the end of input on an empty line, else it deletes the character
// under the cursor.
unsigned char EndKey(EditLine* el, int) {
    const LineInfo* li = el_line(el);
    if (li->buffer == li->lastchar)
        return CC_EOF;
    if (li->cursor == li->lastchar)
        return CC_REFRESH_BEEP;
    el_cursor(el, 1);
    el_deletestr(el, 1);
    return CC_REFRESH;
}

// Reads one character from the terminal; an Escape that no other byte
// follows at once is the Escape key and reads as the cancel code.
int ReadChar(EditLine*, wchar_t* out) {
    static std::mbstate_t state{};
    for (;;) {
        char byte = 0;
        const ssize_t n = read(STDIN_FILENO, &byte, 1);
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (byte == '\x1b') {
            pollfd p{STDIN_FILENO, POLLIN, 0};
            state = std::mbstate_t{};
            *out = poll(&p, 1, kEscapeWaitMs) == 0 ? kCancelChar : L'\x1b';
            return 1;
        }
        wchar_t wc = 0;
        const std::size_t r = std::mbrtowc(&wc, &byte, 1, &state);
        if (r == static_cast<std::size_t>(-2))
            continue;   // more bytes of the character to come
        if (r == static_cast<std::size_t>(-1)) {
            state = std::mbstate_t{};
            wc = static_cast<unsigned char>(byte);
        }
        *out = wc;
        return 1;
    }
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::size_t CodePoints(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

}  // namespace

std::string DefaultHistoryPath() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return home && *home ? std::string(home) + "/.qvhost_history" : std::string();
}

std::vector<std::string> MatchingWords(const std::vector<std::string>& candidates, const std::string& word) {
    std::vector<std::string> out;
    const std::string w = Upper(word);
    for (const std::string& c : candidates) {
        if (c.size() < w.size() || Upper(c.substr(0, w.size())) != w)
            continue;
        bool seen = false;
        for (const std::string& o : out)
            seen = seen || o == c;
        if (!seen)
            out.push_back(c);
    }
    return out;
}

TerminalIo::TerminalIo(Completer completer, std::string historyPath)
    : completer_(std::move(completer)), historyPath_(std::move(historyPath)) {
    // Line editing measures what it shows by the locale's character set.
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    savedLocale_ = before ? before : "C";
    std::setlocale(LC_CTYPE, "");
    if (MB_CUR_MAX == 1)
        std::setlocale(LC_CTYPE, "C.UTF-8");

    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);

    el_ = el_init("qvhost", stdin, stdout, stderr);
    if (!el_)
        return;
    el_set(el_, EL_CLIENTDATA, this);
    el_set(el_, EL_EDITOR, "emacs");
    el_set(el_, EL_SIGNAL, 1);
    el_set(el_, EL_PROMPT, &Prompt);
    el_set(el_, EL_GETCFN, &ReadChar);
    // Ctrl-C reaches the editor as a key, not as a signal. The key functions are
    // named in wide text, which the editor keeps as given (it copies narrow names
    // and never frees the copies).
    el_set(el_, EL_SETTY, "-d", "-isig", nullptr);
    el_wset(el_, EL_ADDFN, L"qv-cancel", L"cancel the running command", &CancelKey);
    el_wset(el_, EL_ADDFN, L"qv-complete", L"complete the word", &CompleteKey);
    el_set(el_, EL_BIND, "^C", "qv-cancel", nullptr);
    el_set(el_, EL_BIND, "^I", "qv-complete", nullptr);
    el_wset(el_, EL_ADDFN, L"qv-end", L"end of input, or delete", &EndKey);
    el_set(el_, EL_BIND, "^D", "qv-end", nullptr);
    // Home and End as the usual terminals send them; word moves on Ctrl and Alt arrows.
    for (const char* home : {"\\e[H", "\\eOH", "\\e[1~", "\\e[7~"})
        el_set(el_, EL_BIND, home, "ed-move-to-beg", nullptr);
    for (const char* end : {"\\e[F", "\\eOF", "\\e[4~", "\\e[8~"})
        el_set(el_, EL_BIND, end, "ed-move-to-end", nullptr);
    for (const char* left : {"\\e[1;5D", "\\e[1;3D", "\\e\\e[D"})
        el_set(el_, EL_BIND, left, "ed-prev-word", nullptr);
    for (const char* right : {"\\e[1;5C", "\\e[1;3C", "\\e\\e[C"})
        el_set(el_, EL_BIND, right, "em-next-word", nullptr);
    el_set(el_, EL_BIND, "\\e[3~", "ed-delete-next-char", nullptr);

    history_ = history_init();
    HistEvent ev;
    history(history_, &ev, H_SETSIZE, kHistorySize);
    history(history_, &ev, H_SETUNIQUE, 1);
    if (!historyPath_.empty())
        history(history_, &ev, H_LOAD, historyPath_.c_str());
    el_set(el_, EL_HIST, history, history_);
}

TerminalIo::~TerminalIo() {
    flushTail();
    std::cout << std::flush;
    if (history_) {
        HistEvent ev;
        if (!historyPath_.empty())
            history(history_, &ev, H_SAVE, historyPath_.c_str());
        history_end(history_);
    }
    if (el_)
        el_end(el_);
    std::signal(SIGINT, SIG_DFL);
    std::setlocale(LC_CTYPE, savedLocale_.c_str());
}

void TerminalIo::flushTail() {
    if (!tail_.empty())
        std::cout << tail_;
    tail_.clear();
}

void TerminalIo::write(const std::string& utf8) {
    const bool echo = pending_ && utf8 == justRead_;
    pending_ = false;
    if (echo)
        return;
    // The unfinished last line waits: it becomes the prompt of the next read,
    // so the editor knows where the typing starts.
    const std::string text = tail_ + utf8;
    const std::string::size_type nl = text.rfind('\n');
    if (nl == std::string::npos) {
        tail_ = text;
        return;
    }
    std::cout << text.substr(0, nl + 1) << std::flush;
    tail_ = text.substr(nl + 1);
}

unsigned char TerminalIo::cancelKey() {
    cancelled_ = true;
    return CC_EOF;
}

unsigned char TerminalIo::completeKey() {
    const LineInfo* li = el_line(el_);
    const std::string before(li->buffer, li->cursor);
    const std::string::size_type space = before.find_last_of(" \t");
    const std::string word = space == std::string::npos ? before : before.substr(space + 1);
    const std::string head = space == std::string::npos ? std::string() : before.substr(0, space + 1);
    const std::vector<std::string> found = completer_ ? MatchingWords(completer_(head, word), word)
                                                      : std::vector<std::string>();
    if (found.empty())
        return CC_REFRESH_BEEP;
    std::string common = found[0];
    for (const std::string& f : found) {
        std::string::size_type n = 0;
        while (n < common.size() && n < f.size() && Upper(common.substr(n, 1)) == Upper(f.substr(n, 1)))
            ++n;
        common.resize(n);
    }
    if (found.size() == 1)
        common += " ";
    if (CodePoints(common) > CodePoints(word) || found.size() == 1) {
        el_deletestr(el_, static_cast<int>(CodePoints(word)));
        el_insertstr(el_, common.c_str());
        return CC_REFRESH;
    }
    std::string list = "\n";
    for (const std::string& f : found)
        list += f + "  ";
    std::cout << list << "\n" << std::flush;
    return CC_REDISPLAY;
}

bool TerminalIo::readLine(std::string& line) {
    prompt_ = tail_;
    tail_.clear();
    pending_ = false;
    if (g_interrupted) {
        // Ctrl-C while a command worked: it cancels at the command's next question.
        g_interrupted = 0;
        std::cout << prompt_ << std::flush;
        line = "*cancel*";
        justRead_.clear();
        return true;
    }
    if (!el_) {
        std::cout << prompt_ << std::flush;
        if (!std::getline(std::cin, line))
            return false;
    } else {
        cancelled_ = false;
        int count = 0;
        const char* got = el_gets(el_, &count);
        if (cancelled_) {
            // The line typed so far goes; the prompt stays for the word that follows it.
            std::cout << "\r" << prompt_ << "\x1b[K" << std::flush;
            line = "*cancel*";
            justRead_.clear();
            endsInARow_ = 0;
            return true;
        }
        if (!got || count <= 0) {
            ++endsInARow_;
            return false;
        }
        line = got;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    endsInARow_ = 0;
    const std::string::size_type first = line.find_first_not_of(" \t");
    if (history_ && first != std::string::npos) {
        const std::string kept = line.substr(first, line.find_last_not_of(" \t") + 1 - first);
        HistEvent ev;
        history(history_, &ev, H_ENTER, kept.c_str());
        if (!historyPath_.empty())
            history(history_, &ev, H_SAVE, historyPath_.c_str());
    }
    justRead_ = line + "\n";
    pending_ = true;
    return true;
}

}  // namespace qvhost

extern "C" qvhost::TerminalLines* qvhostNewTerminalIo(qvhost::TerminalIo::Completer completer) {
    return new qvhost::TerminalIo(std::move(completer), qvhost::DefaultHistoryPath());
}
