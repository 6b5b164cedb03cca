#pragma once
// The editor session: the user's input (answers typed or fed by commands),
// the command-line transcript, the current UCS, the last point, the running
// commands and the command loop. One per process (ichost::session()).
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host/sds.h"

namespace win {
class UserIo;
}

namespace ichost {

// A temporary vector drawn with icedGrDraw (UCS points as given).
struct TempVector {
    double from[3];
    double to[3];
    int color;
    int highlight;
};

// One answer waiting to be read: a typed line, or a value that icedCommand
// passed (entity, selection set), or a pause that reads the user's own line.
struct Answer {
    enum Kind { kLine, kEntity, kSelectionSet, kPause };
    Kind kind = kLine;
    std::string line;       // UTF-8, kLine only
    std::int32_t name[2] = {0, 0};
    bool fed = false;       // given by icedCommand, not typed by the user
};

class Session {
public:
    // Installs io as the user's side (also through win::SetUserIo); null
    // restores the default. io is not owned.
    void setUserIo(win::UserIo* io);
    win::UserIo& io() const;

    // Appends UTF-8 text to the transcript.
    void write(const std::string& utf8);
    // Appends GBK text to the transcript.
    void writeGbk(const std::string& gbk);
    // Writes a message: a leading "\n" is dropped when the transcript already
    // stands at the start of a line.
    void writeMessage(const std::string& utf8);
    // Writes a prompt for input, as a message that always starts a fresh line.
    void writePrompt(const std::string& utf8);
    // Starts a new transcript line unless it already stands at one.
    void newLine();

    // Shows the prompt (UTF-8) and reads the next answer into line: fed
    // answers first, then the user's input. False for Escape or the end of
    // input. Comments are skipped; the answer is echoed to the transcript.
    bool readAnswer(const std::string& promptUtf8, Answer& answer);
    bool endOfInput() const { return endOfInput_; }
    // Takes input again after its end (a terminal's end-of-file key is not
    // the end of the terminal).
    void resumeInput();
    // Asks the command loop to end once the running command returns (QUIT).
    void requestEnd() { endRequested_ = true; }
    bool endRequested() const { return endRequested_; }
    // Whether the answer being read is the one at the command prompt.
    bool atCommandPrompt() const { return atCommandPrompt_; }
    // Keywords (UTF-8, space separated) the prompt being read takes; the
    // reader of a prompt sets them for the time of its read.
    void setPromptKeywords(const std::string& utf8) { promptKeywords_ = utf8; }
    const std::string& promptKeywords() const { return promptKeywords_; }
    // Escapes seen since the counter was last cleared (icedCommand reports RTCAN).
    int cancels() const { return cancels_; }

    // The command loop: prompt "命令: ", run what was typed, until the end of
    // input. Posted command lines run between commands.
    void runCommandLoop();
    // Runs one line typed at the command prompt (command name, `dblclick x,y`,
    // or empty). Answers RTNORM when something ran, RTERROR for an unknown
    // command or a bad line (a message was printed), RTNONE for an empty line.
    int runCommandLine(const std::string& utf8Line);
    // Runs a registered command by typed name, with its entry wrapped (an
    // escaping exception is reported and swallowed); CMDNAMES follows.
    int runCommand(const std::string& typedName);
    // Names (global, upper case) of the commands now running, outer first.
    const std::vector<std::string>& runningCommands() const { return running_; }
    // Whether a drag (a jig or a dragged selection) samples the cursor: its
    // prompts take `move x,y` lines. Drags mark themselves with DragScope.
    bool dragging() const { return drags_ > 0; }
    struct DragScope {
        explicit DragScope(Session& s) : session(s) { ++session.drags_; }
        ~DragScope() { --session.drags_; }
        DragScope(const DragScope&) = delete;
        DragScope& operator=(const DragScope&) = delete;
        Session& session;
    };
    // Queued command lines (icedPostCommand), UTF-8.
    void postCommand(const std::string& utf8Line);
    void runPostedCommands();

    // Answers fed to the running command (icedCommand).
    void pushAnswers(std::vector<Answer> answers);
    std::deque<Answer>& fedAnswers() { return fed_; }
    // Runs a command with answers fed first (icedCommand): the first answer
    // names the command; answers left when it ends are typed at the command
    // prompt. RTNORM, RTCAN when an answer was Escape, RTERROR for an
    // unknown command.
    int runFed(std::vector<Answer> answers);

    // Current UCS: origin and unit axes in world coordinates.
    void setUcs(const double origin[3], const double xAxis[3], const double yAxis[3]);
    void ucs(double origin[3], double xAxis[3], double yAxis[3]) const;
    void ucsToWorld(const double in[3], double out[3], bool displacement) const;
    // Inline: selections turn every piece of every entity they look at.
    void worldToUcs(const double in[3], double out[3], bool displacement) const
    {
        double v[3];
        for (int i = 0; i < 3; ++i)
            v[i] = in[i] - (displacement ? 0 : ucsOrigin_[i]);
        const double r[3] = {v[0] * ucsX_[0] + v[1] * ucsX_[1] + v[2] * ucsX_[2],
                             v[0] * ucsY_[0] + v[1] * ucsY_[1] + v[2] * ucsY_[2],
                             v[0] * ucsZ_[0] + v[1] * ucsZ_[1] + v[2] * ucsZ_[2]};
        out[0] = r[0];
        out[1] = r[1];
        out[2] = r[2];
    }

    // Last point (UCS of the moment; held in world coordinates), as typed or picked.
    void setLastPoint(const double p[3]);
    void lastPoint(double p[3]) const;

    // Temporary graphics.
    void addTempVector(const TempVector& v) { temp_.push_back(v); }
    void clearTempVectors() { temp_.clear(); }
    const std::vector<TempVector>& tempVectors() const { return temp_; }

    // Forgets everything of a session but the command stack: fed and posted
    // answers, selection sets, UCS (back to world), last point, temporary
    // vectors, system variables to their defaults, end-of-input. For tests
    // and a fresh drawing.
    void reset();

    // Called by the command loop before each command prompt (qvhost may hook
    // module housekeeping here).
    std::function<void()> beforePrompt;

private:
    friend Session& session();
    Session();

    bool readRawLine(std::string& utf8);

    win::UserIo* io_ = nullptr;
    bool endOfInput_ = false;
    bool endRequested_ = false;
    std::string promptKeywords_;
    bool atCommandPrompt_ = false;
    int cancels_ = 0;
    int drags_ = 0;
    long promptsAfterEnd_ = 0;
    std::deque<Answer> fed_;
    std::deque<std::string> posted_;
    std::vector<std::string> running_;
    double ucsOrigin_[3];
    double ucsX_[3];
    double ucsY_[3];
    double ucsZ_[3];
    double lastPoint_[3];   // world
    std::vector<TempVector> temp_;
};

Session& session();

}  // namespace ichost
