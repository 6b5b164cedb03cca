// The command line at a terminal: what Tab completes, and the end of the
// session (Ctrl-D at the command prompt asks as QUIT does).
#include "QvHost.h"
#include "TerminalIo.h"
#include "host/IcEdCommandStack.h"
#include "host/Session.h"
#include "mfc/CDialog.h"
#include "win/Codepage.h"

namespace qvhost {
namespace {

// Ends of input in a row after which the terminal counts as gone.
constexpr int kEndsBeforeGivingUp = 10;

std::vector<std::string> CommandNames() {
    std::vector<std::string> names;
    for (const IcEdCommand& c : odedRegCmds()->commands()) {
        names.push_back(GbkToUtf8(c.globalName));
        if (!c.localName.empty())
            names.push_back(GbkToUtf8(c.localName));
    }
    names.push_back("dblclick");
    names.push_back("grip");
    return names;
}

// "LType,LT" completes as LType; a leading "_" is not typed.
std::vector<std::string> Keywords(const std::string& list) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    while (start < list.size()) {
        std::string::size_type end = list.find(' ', start);
        if (end == std::string::npos)
            end = list.size();
        std::string k = list.substr(start, end - start);
        if (!k.empty() && k[0] == '_')
            k.erase(0, 1);
        if (k.find(',') != std::string::npos)
            k.erase(k.find(','));
        if (!k.empty())
            out.push_back(k);
        start = end + 1;
    }
    return out;
}

}  // namespace

std::vector<std::string> CompletionsFor(const std::string& before, const std::string& word) {
    (void)word;
    if (AfxGetModalDialog())
        return before.empty() ? std::vector<std::string>{"~set", "~select", "~check", "~click", "~tab", "~rows",
                                                         "~cell", "~rclick", "~menu", "~show", "~wheel",
                                                         "~snapshot", "*cancel*"}
                              : std::vector<std::string>();
    ichost::Session& s = ichost::session();
    if (s.atCommandPrompt()) {
        if (before.empty())
            return CommandNames();
        const IcEdCommand* help = odedRegCmds()->lookupCmd("HELP");
        const std::string first = before.substr(0, before.find(' '));
        const IcEdCommand* typed = odedRegCmds()->lookupCmd(Utf8ToGbk(first).c_str());
        return help && typed == help ? CommandNames() : std::vector<std::string>();
    }
    std::vector<std::string> words = Keywords(s.promptKeywords());
    words.push_back("*cancel*");
    return words;
}

void RunUntilQuit(TerminalLines& io) {
    ichost::Session& s = ichost::session();
    for (;;) {
        s.runCommandLoop();
        if (s.endRequested() || io.endsInARow() >= kEndsBeforeGivingUp)
            return;
        // Ctrl-D at the command prompt: QUIT, with its question.
        s.resumeInput();
        s.write("QUIT\n");
        s.runCommand("QUIT");
        if (s.endRequested() || io.endsInARow() >= kEndsBeforeGivingUp)
            return;
        s.resumeInput();
    }
}

}  // namespace qvhost
