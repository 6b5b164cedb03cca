#pragma once
// The qvhost program: its forms, their options, and the parts they share.
#include <iosfwd>
#include <string>
#include <vector>

class OdDbDatabase;

namespace qvhost {

struct Options {
    std::string form;        // "run", "dump", "render", "serve" or "" (interactive)
    std::string input;       // -i, or the dump/render file
    std::string script;      // -s
    std::string output;      // -o
    std::string modulesDir;  // --modules; empty: the folder of qvhost
    // render: --window x1,y1 x2,y2 (else the drawing's extents), --width PIXELS
    bool hasWindow = false;
    double window[4] = {0, 0, 0, 0};
    int widthPixels = 1600;
    // serve: --host ADDR (loopback unless given), --port N (0: any free port)
    std::string host = "127.0.0.1";
    int port = 8080;
};

// Exit statuses.
enum { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// Whether the program frees all it holds before it ends: only in the
// sanitizer builds, whose leak check must see every block.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVHOST_FREE_AT_EXIT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QVHOST_FREE_AT_EXIT 1
#endif
#ifdef QVHOST_FREE_AT_EXIT
constexpr bool kFreeAtExit = true;
#else
constexpr bool kFreeAtExit = false;
#endif

// Ends the process with status once a form is done: flushes what it wrote
// and, unless kFreeAtExit, ends without running the static objects'
// destructors (the spatial index, caches, the libraries' clean-up), which
// only free memory.
int EndProcess(int status);

// Parses argv; on a usage error answers false with one line in error.
bool ParseArguments(int argc, char** argv, Options& options, std::string& error);
std::string UsageText();
// UsageText and what each form, option, script line, exit status and variable means.
std::string HelpText();

// Checks the files the options name, opens the drawing and loads the modules;
// reports on standard error and answers false when the session cannot start.
bool OpenSession(const Options& options);
// Drops the drawing and the modules, as the process is about to end: the
// modules unload, the drawing is no longer the working one, but its memory
// is left to the process's end, which EndProcess brings (freed, and the
// font search waited for, in the sanitizer builds).
void ShutDown();

int RunScript(const Options& options);
int RunInteractive(const Options& options);
class TerminalLines;
// The command loop at a terminal until QUIT, EXIT or Ctrl-D at the command
// prompt ends it (each asks first about unsaved changes).
void RunUntilQuit(TerminalLines& io);
int DumpDrawing(const Options& options, std::ostream& out);
int RenderDrawing(const Options& options);
int ServeDrawing(const Options& options);

// The dump lines of a drawing: model-space entities, then groups.
void DumpDatabase(OdDbDatabase* db, std::ostream& out);

// Loads slabtag.grx then quarvel.grx from dir (the folder of qvhost when
// empty); each one missing or failing is one line on standard error.
void LoadSystemModules(const std::string& dir);
void UnloadModules();

// The entry of a part that only some forms need (the renderer, the web
// server), a library file beside qvhost loaded when such a form runs; null
// after one line on standard error when it cannot be loaded.
void* LoadPart(const std::string& file, const char* entry);

// What Tab offers at a terminal for the word being typed, given the line
// before it: command names at the command prompt (and after HELP), the
// prompt's keywords, a dialog's ~ lines.
std::vector<std::string> CompletionsFor(const std::string& before, const std::string& word);

// Long work (a drawing read or written past 50 MB, a picture of more than
// 200,000 entities) shows its progress on standard error when that is a terminal.
void ShowProgressOnTerminal();

// One line "qvhost: text" on standard error.
void ReportError(const std::string& text);

}  // namespace qvhost
