// The editor session: answers, transcript, UCS and the command loop.
#include "host/Session.h"

#include <cmath>
#include <cstring>
#include <exception>

#include "host/IcEdCommandStack.h"
#include "host/impl/Drawing.h"
#include "host/impl/Editor.h"
#include "host/impl/ScriptText.h"
#include "host/impl/SysVars.h"
#include "oddb/OdDbDatabase.h"
#include "win/Codepage.h"
#include "win/UserIo.h"
#include "win/UserIo.h"

namespace ichost {

namespace {
// Prompts answered as Escape after the end of input before a command is stopped.
constexpr long kMaxPromptsAfterEnd = 10000;

// Scales v to unit length in place. A zero vector is left as it is, because dividing by its length
// would fill the axes with NaN.
void normalize(double v[3])
{
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > 0)
        for (int i = 0; i < 3; ++i)
            v[i] /= len;
}
}  // namespace

Session& session()
{
    // Built on the first call. The constructor runs reset() during this initialization, so nothing
    // reset() calls may come back through session().
    static Session instance;
    return instance;
}

Session::Session() { reset(); }

// The installed io_ and the beforePrompt hook survive a reset, so a test can reset the session
// without installing its input again.
void Session::reset()
{
    fed_.clear();
    posted_.clear();
    running_.clear();
    endOfInput_ = false;
    win::SetAtLineStart(true);
    endRequested_ = false;
    promptKeywords_.clear();
    cancels_ = 0;
    promptsAfterEnd_ = 0;
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    setUcs(o, x, y);
    // lastPoint_ holds world coordinates, so it is cleared directly; setLastPoint() would treat
    // the value as a UCS point.
    std::memcpy(lastPoint_, o, sizeof lastPoint_);
    temp_.clear();
    resetSysVars();
    freeAllSelectionSets();
}

void Session::resumeInput()
{
    endOfInput_ = false;
    // The allowance of prompts after the end starts anew with the new input.
    promptsAfterEnd_ = 0;
}

void Session::setUserIo(win::UserIo* io)
{
    io_ = io;
    win::SetUserIo(io);
}

win::UserIo& Session::io() const { return io_ ? *io_ : win::GetUserIo(); }

void Session::write(const std::string& utf8)
{
    if (utf8.empty())
        return;
    io().write(utf8);
    win::NoteWritten(utf8);
}

void Session::writeGbk(const std::string& gbk) { write(GbkToUtf8(gbk)); }

void Session::writeMessage(const std::string& utf8)
{
    // Only one line break is dropped: at a line start "\nabc" is written as "abc", while "\n\nabc"
    // still leaves one blank line.
    if (win::AtLineStart() && !utf8.empty() && utf8[0] == '\n')
        write(utf8.substr(1));
    else
        write(utf8);
}

void Session::writePrompt(const std::string& utf8)
{
    // A prompt starts on a fresh line, also after a message that ended without one.
    if (!utf8.empty() && utf8[0] != '\n')
        newLine();
    writeMessage(utf8);
}

void Session::newLine()
{
    if (!win::AtLineStart())
        write("\n");
}

bool Session::readRawLine(std::string& utf8)
{
    for (;;) {
        // The end is sticky: once readLine fails, the input is not asked again until resumeInput()
        // or reset() clears the flag.
        if (endOfInput_ || !io().readLine(utf8)) {
            endOfInput_ = true;
            return false;
        }
        while (!utf8.empty() && (utf8.back() == '\r' || utf8.back() == '\n'))
            utf8.pop_back();
        // Only a ';' in the first column makes a comment; with a space before it the line is
        // passed on as an answer.
        if (!utf8.empty() && utf8[0] == ';')
            continue;   // comment
        return true;
    }
}

bool Session::readAnswer(const std::string& promptUtf8, Answer& answer)
{
    // CMDECHO governs fed answers alone. A line from the user is echoed whatever its value.
    const bool echo = sysVarInt("CMDECHO", 1) != 0;
    while (!fed_.empty()) {
        Answer a = fed_.front();
        fed_.pop_front();
        // The pause itself is already removed, so this prompt goes to the user and the answers
        // behind it stay queued for the prompts that follow.
        if (a.kind == Answer::kPause)
            break;   // the user's own answer
        if (echo) {
            writePrompt(promptUtf8);
            if (a.kind == Answer::kLine)
                write(a.line + "\n");
            else
                write(a.kind == Answer::kEntity ? "<实体>\n" : "<选择集>\n");
        }
        answer = a;
        answer.fed = true;
        return true;
    }
    writePrompt(promptUtf8);
    std::string line;
    if (!readRawLine(line)) {
        if (atCommandPrompt_)
            return false;   // the input ended between commands: nothing was cancelled
        write("*取消*\n");
        // A prompt after the end counts as Escape. A command that repeats its question on Escape
        // would loop forever, so the 10001st such prompt throws, and runCommand() catches it.
        ++cancels_;
        if (++promptsAfterEnd_ > kMaxPromptsAfterEnd)
            throw InputExhausted();
        return false;
    }
    // The typed form of Escape. runFed() notices it through the counter.
    if (trim(line) == "*cancel*") {
        write("*取消*\n");
        ++cancels_;
        return false;
    }
    write(line + "\n");
    answer = Answer();
    answer.kind = Answer::kLine;
    answer.line = line;
    return true;
}

void Session::postCommand(const std::string& utf8Line)
{
    // Splits at line breaks: "A\nB\n" queues A and B, "A\n\nB" also queues the empty line between
    // them, and empty text queues nothing.
    std::size_t start = 0;
    while (start < utf8Line.size()) {
        const std::size_t nl = utf8Line.find('\n', start);
        posted_.push_back(utf8Line.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
}

// Does nothing while a command is running; its posted lines wait until running_ is empty again.
void Session::runPostedCommands()
{
    while (!posted_.empty() && running_.empty()) {
        std::deque<std::string> lines;
        // The whole batch becomes fed answers, so a posted command takes the lines after it as
        // answers to its prompts. Lines posted meanwhile collect in the emptied posted_ and form
        // the next round.
        lines.swap(posted_);
        for (const std::string& l : lines) {
            Answer a;
            a.line = l;
            fed_.push_back(a);
        }
        while (!fed_.empty()) {
            Answer a = fed_.front();
            fed_.pop_front();
            if (a.kind != Answer::kLine)
                continue;
            newLine();
            write("命令: " + a.line + "\n");
            runCommandLine(a.line);
        }
    }
}

void Session::pushAnswers(std::vector<Answer> answers)
{
    for (auto& a : answers)
        fed_.push_back(std::move(a));
}

void Session::runCommandLoop()
{
    for (;;) {
        // Comes before the end checks, so lines posted by the last command still run.
        runPostedCommands();
        if (endOfInput_ || endRequested_)
            break;
        if (beforePrompt)
            beforePrompt();
        newLine();
        Answer a;
        // Tells readAnswer() that an end of input here is a normal finish, with no cancel message
        // and no count.
        atCommandPrompt_ = true;
        const bool got = readAnswer("命令: ", a);
        atCommandPrompt_ = false;
        if (!got) {
            if (endOfInput_) {
                runPostedCommands();
                break;
            }
            // Escape at the command prompt just prompts again.
            continue;
        }
        if (a.kind == Answer::kLine)
            runCommandLine(a.line);
    }
}

int Session::runCommandLine(const std::string& utf8Line)
{
    const std::string line = trim(utf8Line);
    if (line.empty())
        return RTNONE;
    const std::vector<std::string> w = words(line);
    if (equalsNoCase(w[0], "dblclick")) {
        double p[3], last[3];
        lastPoint(last);
        if (w.size() != 2 || !parsePoint(w[1], last, p)) {
            write("dblclick 需要一个点: dblclick x,y\n");
            return RTERROR;
        }
        return doubleClickAt(p);
    }
    if (equalsNoCase(w[0], "grip")) {
        double p[3], last[3];
        lastPoint(last);
        if (w.size() != 2 || !parsePoint(w[1], last, p)) {
            write("grip 需要一个点: grip x,y\n");
            return RTERROR;
        }
        return gripEditAt(p);
    }
    // "NAME REST": the command, with the rest of the line as its first answer
    // (as if typed after Enter), when the whole line names no command.
    if (w.size() > 1 && !odedRegCmds()->lookupCmd(Utf8ToGbk(line).c_str()) &&
        odedRegCmds()->lookupCmd(Utf8ToGbk(w[0]).c_str())) {
        Answer rest;
        // line is already trimmed, so its first word starts at index 0 and what follows that word
        // is the answer.
        rest.line = trim(line.substr(w[0].size()));
        rest.fed = true;
        // Goes to the front, ahead of answers already waiting, since it belongs to the command
        // about to start.
        fed_.push_front(rest);
        const std::size_t waiting = fed_.size();
        const int status = runCommand(w[0]);
        // An unchanged count with the same text in front means the answer was not read. It is
        // removed here, or a later prompt would take it.
        if (fed_.size() == waiting && !fed_.empty() && fed_.front().line == rest.line)
            fed_.pop_front();   // the command asked nothing
        return status;
    }
    return runCommand(line);
}

int Session::runCommand(const std::string& typedName)
{
    const std::string gbkName = Utf8ToGbk(typedName);
    const IcEdCommand* found = odedRegCmds()->lookupCmd(gbkName.c_str());
    if (!found) {
        newLine();
        write("未知命令“" + typedName + "”。\n");
        return RTERROR;
    }
    const IcEdCommand cmd = *found;   // the table may change while it runs
    // A command typed at the command prompt is one undo step, with the
    // commands it runs.
    OdDbDatabase* db = running_.empty() ? workingDatabase() : nullptr;
    if (db)
        db->startUndoRecord();
    running_.push_back(upper(GbkToUtf8(cmd.globalName)));
    // Remembered so that the list is cut back to the caller's level however the command ends.
    const std::size_t depth = running_.size();
    try {
        cmd.function();
    } catch (const InputExhausted&) {
        newLine();
        write("命令 " + running_.back() + " 在输入结束后仍在提问，已中止。\n");
    } catch (const std::exception& e) {
        newLine();
        write("命令 " + running_.back() + " 出错: " + e.what() + "\n");
    } catch (...) {
        newLine();
        write("命令 " + running_.back() + " 出错。\n");
    }
    running_.resize(depth - 1);
    // The command may have switched drawings; the closing record is started only if db is still
    // the working one.
    if (db && db == workingDatabase())
        db->startUndoRecord();
    // RTNORM says that the command was found and run, even when it ended in an exception.
    return RTNORM;
}

int Session::runFed(std::vector<Answer> answers)
{
    if (answers.empty())
        return RTNORM;
    if (answers.front().kind != Answer::kLine) {
        write("icedCommand: 第一个参数须为命令名。\n");
        return RTERROR;
    }
    const std::string name = trim(answers.front().line);
    std::deque<Answer> saved;
    // Answers waiting for the calling command are set aside, so the nested one cannot consume
    // them; the swap at the end restores them.
    saved.swap(fed_);
    for (std::size_t i = 1; i < answers.size(); ++i)
        fed_.push_back(answers[i]);
    const int cancelsBefore = cancels_;
    int status = RTNORM;
    if (!name.empty()) {
        if (sysVarInt("CMDECHO", 1) != 0) {
            newLine();
            write("命令: " + name + "\n");
        }
        status = runCommand(name);
    }
    // What the command did not take is typed at the command prompt.
    while (status == RTNORM && !fed_.empty()) {
        Answer a = fed_.front();
        fed_.pop_front();
        // The line may itself take further answers from fed_. An error stops the loop, and the
        // answers left over are discarded.
        if (a.kind == Answer::kLine && !trim(a.line).empty())
            status = runCommandLine(a.line) == RTERROR ? RTERROR : RTNORM;
    }
    fed_.swap(saved);
    // An error outranks a cancel, so RTCAN replaces only RTNORM.
    if (status == RTNORM && cancels_ != cancelsBefore)
        status = RTCAN;
    return status;
}

// Both axes must be non-zero and not parallel. With x (2,0,0) and y (1,1,0), x becomes (1,0,0), d
// is 1, and y becomes (0,1,0).
void Session::setUcs(const double origin[3], const double xAxis[3], const double yAxis[3])
{
    for (int i = 0; i < 3; ++i) {
        ucsOrigin_[i] = origin[i];
        ucsX_[i] = xAxis[i];
        ucsY_[i] = yAxis[i];
    }
    // x has to be unit length before the projection, since d * x is y's part along x only then.
    normalize(ucsX_);
    // y made perpendicular to x, z = x × y.
    const double d = ucsY_[0] * ucsX_[0] + ucsY_[1] * ucsX_[1] + ucsY_[2] * ucsX_[2];
    for (int i = 0; i < 3; ++i)
        ucsY_[i] -= d * ucsX_[i];
    normalize(ucsY_);
    ucsZ_[0] = ucsX_[1] * ucsY_[2] - ucsX_[2] * ucsY_[1];
    ucsZ_[1] = ucsX_[2] * ucsY_[0] - ucsX_[0] * ucsY_[2];
    ucsZ_[2] = ucsX_[0] * ucsY_[1] - ucsX_[1] * ucsY_[0];
}

void Session::ucs(double origin[3], double xAxis[3], double yAxis[3]) const
{
    for (int i = 0; i < 3; ++i) {
        origin[i] = ucsOrigin_[i];
        xAxis[i] = ucsX_[i];
        yAxis[i] = ucsY_[i];
    }
}

void Session::ucsToWorld(const double in[3], double out[3], bool displacement) const
{
    // The local result lets in and out be the same array. With origin (10,0,0), x (0,1,0) and y
    // (-1,0,0), the point (2,3,0) becomes (7,2,0), and as a displacement (-3,2,0).
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = (displacement ? 0 : ucsOrigin_[i]) + in[0] * ucsX_[i] + in[1] * ucsY_[i] + in[2] * ucsZ_[i];
    std::memcpy(out, r, sizeof r);
}

// Kept in world coordinates, so a point typed before a UCS change stays where it was.
void Session::setLastPoint(const double p[3]) { ucsToWorld(p, lastPoint_, false); }
void Session::lastPoint(double p[3]) const { worldToUcs(lastPoint_, p, false); }

}  // namespace ichost
