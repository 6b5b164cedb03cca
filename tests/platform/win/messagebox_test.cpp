/*
 * Runs MessageBox without a screen: answers come from scripted lines and the output is collected
 * as text. Each test installs a ScriptIo through SetUserIo, calls the box, then checks the button
 * returned and what was written. The rules covered include refused lines, Escape and running out
 * of input.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "win/Codepage.h"
#include "win/MessageBox.h"
#include "win/UserIo.h"

namespace {

// Hands out its lines from the front and returns false once they are used up, which stands for end
// of input. It never echoes, so an answer seen in transcript was written by the message box
// itself.
class ScriptIo : public win::UserIo {
public:
    explicit ScriptIo(std::vector<std::string> lines) : lines_(lines.begin(), lines.end()) {}
    bool readLine(std::string& line) override {
        if (lines_.empty()) return false;
        line = lines_.front();
        lines_.pop_front();
        // Counts only lines really handed out, not attempts at the end of input.
        ++reads;
        return true;
    }
    void write(const std::string& text) override { transcript += text; }
    std::string transcript;
    int reads = 0;

private:
    std::deque<std::string> lines_;
};

class MessageBoxTest : public ::testing::Test {
protected:
    // The ScriptIo is a local of the test body and already gone here, so the pointer to it must
    // not stay installed.
    void TearDown() override { win::SetUserIo(previous_); }
    void install(ScriptIo& io) { previous_ = win::SetUserIo(&io); }

private:
    win::UserIo* previous_ = nullptr;
};

size_t count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

TEST_F(MessageBoxTest, AnswersFromTheScript) {
    struct Case {
        const char* what;
        UINT type;
        std::vector<std::string> lines;
        int answer;
        // Number of lines turned down. The three malformed clicks count as 3, while a skipped
        // comment line counts as none.
        int refusals;
    };
    const std::vector<Case> cases = {
        {"OK", MB_OK, {"~click 1"}, IDOK, 0},
        {"Cancel of OK/Cancel", MB_OKCANCEL, {"~click 2"}, IDCANCEL, 0},
        {"Yes after a stray line", MB_YESNO, {"hello", "~click 6"}, IDYES, 1},
        {"No", MB_YESNO | MB_ICONQUESTION, {"~click 7"}, IDNO, 0},
        {"comment lines skipped", MB_OKCANCEL, {"; answer the box", "~click 2"}, IDCANCEL, 0},
        {"blanks around the answer", MB_OK, {"  ~click 1  "}, IDOK, 0},
        {"button the box lacks", MB_OK, {"~click 2", "~click 1"}, IDOK, 1},
        {"malformed clicks", MB_OK, {"~click1", "~click 1x", "~click", "~click 1"}, IDOK, 3},
        {"Escape on OK/Cancel", MB_OKCANCEL, {"*cancel*"}, IDCANCEL, 0},
        {"Escape on OK only", MB_OK, {"*cancel*"}, IDOK, 0},
        {"Escape ignored on Yes/No", MB_YESNO, {"*cancel*", "~click 6"}, IDYES, 1},
        {"end of input, OK only", MB_OK, {}, IDOK, 0},
        {"end of input, OK/Cancel", MB_OKCANCEL, {}, IDCANCEL, 0},
        {"end of input, Yes/No/Cancel", MB_YESNOCANCEL, {}, IDCANCEL, 0},
        {"end of input, Yes/No", MB_YESNO, {"junk"}, IDNO, 1},
        {"end of input, Retry/Cancel", MB_RETRYCANCEL, {}, IDCANCEL, 0},
        {"end of input, Abort/Retry/Ignore", MB_ABORTRETRYIGNORE, {}, IDABORT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptIo io(c.lines);
        install(io);
        EXPECT_EQ(MessageBox(nullptr, "text", "caption", c.type), c.answer);
        // The hint written after a refused line contains ~click N, whereas an echoed answer has a
        // digit there, so this counts refusals alone.
        EXPECT_EQ(static_cast<int>(count(io.transcript, "~click N")), c.refusals);
        // Takes the script out before io is destroyed at the end of this round.
        win::SetUserIo(nullptr);
    }
}

TEST_F(MessageBoxTest, WritesCaptionTextAndButtonsInUtf8) {
    // One script serves three boxes in turn, so each must read no further than its own answer.
    ScriptIo io({"~click 1", "~click 2", "; comment", "hello", "~click 1"});
    install(io);
    EXPECT_EQ(MessageBox(nullptr, GBK("多编号编辑中"), GBK("警告"), MB_OK | MB_ICONWARNING), IDOK);
    EXPECT_EQ(io.transcript, "** 警告 ** (warning)\n多编号编辑中\n[1 OK]\n~click 1\n");
    EXPECT_EQ(io.reads, 1);  // the second line is left for whoever asks next

    io.transcript.clear();
    EXPECT_EQ(MessageBox(nullptr, GBK("初始化表体数据失败"), nullptr, MB_YESNOCANCEL), IDCANCEL);
    // Without a caption the box is headed Error. Buttons are listed with the numbers that answer
    // them, and 2 is Cancel.
    EXPECT_EQ(io.transcript, "** Error **\n初始化表体数据失败\n[6 Yes] [7 No] [2 Cancel]\n~click 2\n");

    io.transcript.clear();
    EXPECT_EQ(MessageBox(nullptr, "x", "c", MB_OK), IDOK);
    // The comment leaves no trace, while hello is echoed and followed by the hint before the valid
    // answer ends the box.
    EXPECT_EQ(io.transcript, "** c **\nx\n[1 OK]\nhello\nAnswer the message box with ~click N: [1 OK]\n~click 1\n");
}

}  // namespace
