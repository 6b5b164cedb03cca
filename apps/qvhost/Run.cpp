// The forms of qvhost that open a drawing: run, the interactive command line,
// dump and render.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

#include "QvHost.h"
#include "ScriptIo.h"
#include "TerminalIo.h"
#include "host/Session.h"
#include "host/commands/HostDrawing.h"
#include "oddb/OdDbFileFormat.h"
#include "oddb/OdString.h"
#include "oddb/gi/OdGiTextStyle.h"
#include "render/DrawingRenderer.h"
#include "serve/WebServer.h"

namespace qvhost {
namespace {

// A drawing must be a regular file; a script may also be a pipe or a device
// (`-s <(...)`, `-s /dev/stdin`).
bool Readable(const std::string& path, std::string& error, bool streamOk = false) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    if (streamOk ? S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) {
        error = "cannot read " + path + ": not a file";
        return false;
    }
    if (!S_ISREG(st.st_mode))
        return true;  // a pipe is opened once, by the run itself
    std::ifstream probe(path, std::ios::binary);
    if (!probe) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool FolderExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Arguments that name files and folders, checked before anything runs.
bool CheckFiles(const Options& o, std::string& error) {
    if (!o.input.empty() && !Readable(o.input, error))
        return false;
    if (!o.script.empty() && !Readable(o.script, error, true))
        return false;
    if (!o.output.empty() && !FolderExists(FolderOf(o.output))) {
        error = "cannot write " + o.output + ": its folder does not exist";
        return false;
    }
    if (!o.output.empty() && FolderExists(o.output)) {
        error = "cannot write " + o.output + ": it is a folder";
        return false;
    }
    // Known before the script runs, so its work is not lost at the save.
    if (o.form == "run" && !o.output.empty() && !odFindFileFormat(OdString::fromUtf8(o.output))) {
        error = "cannot write " + o.output + ": drawings are saved as .dxf files";
        return false;
    }
    if (o.form == "run" && !o.output.empty()) {
        if (access(FolderOf(o.output).c_str(), W_OK | X_OK) != 0) {
            error = "cannot write " + o.output + ": its folder is not writable: " + std::strerror(errno);
            return false;
        }
        if (access(o.output.c_str(), F_OK) == 0 && access(o.output.c_str(), W_OK) != 0) {
            error = "cannot write " + o.output + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!o.modulesDir.empty() && !FolderExists(o.modulesDir)) {
        error = "--modules " + o.modulesDir + ": the folder does not exist";
        return false;
    }
    return true;
}

// The fonts are found on a thread of their own while the drawing is read:
// fontconfig reads its whole configuration before the first text can be
// measured, about 4 ms of a run. Text measured before it is done waits for
// it. Started after the modules load, whose loading it would only slow.
std::thread& FontThread() {
    static std::thread t;
    return t;
}

// A drawing to work on and the modules: the input file or a new drawing.
bool StartUp(const Options& o) {
    ichost::HostDrawing::newDrawing();
    // Custom entities in the input revive only when their classes are loaded.
    LoadSystemModules(o.modulesDir);
    if (o.form != "dump" && !FontThread().joinable())
        FontThread() = std::thread(odgiPrepareFonts);
    if (o.input.empty())
        return true;
    std::string error;
    if (!ichost::HostDrawing::open(o.input, error)) {
        ReportError(error);
        return false;
    }
    return true;
}

}  // namespace

void ShutDown() {
    ichost::session().setUserIo(nullptr);
    // Outside the sanitizer builds the process ends without waiting for it.
    if (kFreeAtExit && FontThread().joinable())
        FontThread().join();
    // Freeing tens of thousands of objects one by one only to end costs more
    // than the program's start; the end of the process takes the memory back.
    if (!kFreeAtExit)
        if (OdDbDatabase* db = ichost::HostDrawing::database())
            db->addRef();  // never released: the drawing lasts until the process ends
    ichost::HostDrawing::release();
    UnloadModules();
}

// Checks the files, then starts the host on the drawing; reports and cleans
// up on failure.
bool OpenSession(const Options& o) {
    std::string error;
    if (!CheckFiles(o, error)) {
        ReportError(error);
        return false;
    }
    if (!StartUp(o)) {
        ShutDown();
        return false;
    }
    return true;
}

namespace {

// Standard output goes to standard error while it lives: what the modules
// print while the drawing is read and drawn stays out of dump's JSON lines
// and render's output.
class StdoutToStderr {
public:
    StdoutToStderr() {
        std::cout.flush();
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        if (m_saved >= 0)
            dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    ~StdoutToStderr() {
        std::cout.flush();
        std::fflush(stdout);
        if (m_saved >= 0) {
            dup2(m_saved, STDOUT_FILENO);
            close(m_saved);
        }
    }
    StdoutToStderr(const StdoutToStderr&) = delete;
    StdoutToStderr& operator=(const StdoutToStderr&) = delete;

private:
    int m_saved = -1;
};

// What makes the line editor for a person at the terminal; null, after a
// line on standard error, when its library cannot be loaded.
using TerminalMaker = decltype(&qvhostNewTerminalIo);
TerminalMaker LoadTerminalMaker() {
    return reinterpret_cast<TerminalMaker>(LoadPart("libqvhost_terminal.so", "qvhostNewTerminalIo"));
}

// The terminal echoes what is typed only when it also shows the transcript;
// there the line editor reads and the session's echo is left out.
bool AtTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

// Runs the command loop on io; at a terminal of the interactive form the
// end of input (Ctrl-D) asks about unsaved changes as QUIT does.
int RunCommandLine(const Options& o, win::UserIo& io, TerminalLines* untilQuit = nullptr) {
    ichost::session().setUserIo(&io);
    if (untilQuit)
        RunUntilQuit(*untilQuit);
    else
        ichost::session().runCommandLoop();
    ichost::session().newLine();
    int status = kExitOk;
    if (!o.output.empty()) {
        std::string error;
        if (!ichost::HostDrawing::save(nullptr, o.output, error)) {
            ReportError(error);
            status = kExitFailed;
        } else {
            ReportError(ichost::HostDrawing::writtenNote(o.output));
        }
    }
    ShutDown();
    return status;
}

}  // namespace

int RunScript(const Options& o) {
    std::ifstream script;
    std::istringstream text;
    std::istream* in = &std::cin;
    if (!o.script.empty()) {
        script.open(o.script, std::ios::binary);
        if (!script) {
            ReportError("cannot read " + o.script + ": " + std::strerror(errno));
            return kExitUsage;
        }
        in = &script;
        // A script file is read whole, to know its encoding; a pipe is read as it comes, as UTF-8.
        struct stat st {};
        if (stat(o.script.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            const std::string bytes((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
            std::string utf8;
            int badLine = 0;
            if (!ScriptTextAsUtf8(bytes, utf8, badLine)) {
                ReportError("cannot read " + o.script + ": line " + std::to_string(badLine) +
                            " is neither UTF-8 nor GBK text");
                return kExitUsage;
            }
            text.str(utf8);
            in = &text;
        }
    }
    // Without the line editor typed lines are read plainly, as a script's.
    const TerminalMaker terminal = o.script.empty() && AtTerminal() ? LoadTerminalMaker() : nullptr;
    if (!OpenSession(o)) return kExitUsage;
    if (terminal) {
        const std::unique_ptr<TerminalLines> io(terminal(&CompletionsFor));
        return RunCommandLine(o, *io);
    }
    ScriptIo io(*in);
    return RunCommandLine(o, io);
}

int RunInteractive(const Options& o) {
    // Without the line editor the end of input could not ask about unsaved
    // changes: the form does not start.
    const TerminalMaker terminal = AtTerminal() ? LoadTerminalMaker() : nullptr;
    if (AtTerminal() && !terminal) return kExitFailed;
    if (!OpenSession(o)) return kExitUsage;
    if (terminal) {
        const std::unique_ptr<TerminalLines> io(terminal(&CompletionsFor));
        return RunCommandLine(o, *io, io.get());
    }
    ScriptIo io(std::cin);
    return RunCommandLine(o, io);
}

int DumpDrawing(const Options& o, std::ostream& out) {
    std::ostringstream lines;
    {
        StdoutToStderr quiet;
        if (!OpenSession(o)) return kExitUsage;
        DumpDatabase(ichost::HostDrawing::database(), lines);
        ShutDown();
    }
    out << lines.str();
    out.flush();
    return kExitOk;
}

int RenderDrawing(const Options& o) {
    StdoutToStderr quiet;
    auto render = reinterpret_cast<decltype(&qvrenderRenderDrawing)>(LoadPart("libqv_render.so", "qvrenderRenderDrawing"));
    if (!render) return kExitFailed;
    if (!OpenSession(o)) return kExitUsage;
    qvrender::RenderOptions r;
    r.hasWindow = o.hasWindow;
    r.windowMin = OdGePoint3d(o.window[0], o.window[1], 0);
    r.windowMax = OdGePoint3d(o.window[2], o.window[3], 0);
    r.widthPixels = o.widthPixels;
    std::string error;
    const bool ok = render(ichost::HostDrawing::database(), o.output, r, error);
    ShutDown();
    if (!ok) {
        ReportError(error);
        return kExitUsage;
    }
    return kExitOk;
}

int ServeDrawing(const Options& o) {
    auto serve = reinterpret_cast<decltype(&qvhostServeDrawing)>(LoadPart("libqvhost_serve.so", "qvhostServeDrawing"));
    if (!serve) return kExitFailed;
    static const ServeCalls calls = {&OpenSession, &ShutDown, &DumpDatabase, &ReportError};
    return serve(o, calls);
}

}  // namespace qvhost
