// HELP (also "?"): the commands of the host and of each loaded module, read
// from the command stack, so every registered command is listed.
#include <string>
#include <vector>

#include "host/IcEdCommandStack.h"
#include "host/Session.h"
#include "host/commands/HostCommands.h"
#include "host/iced.h"
#include "host/impl/ScriptText.h"
#include "host/modules/ModuleLoader.h"
#include "win/Codepage.h"

namespace ichost {
namespace cmd {
namespace {

// Counts display columns, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx). Lead bytes
// from 0xE0 up start three- and four-byte characters and count as two columns. "图层" is 6 bytes but
// 4 columns, so a width of 8 adds 4 spaces.
std::string Padded(const std::string& utf8, std::size_t width) {
    std::size_t shown = 0;   // a wide character takes two columns
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            shown += c >= 0xE0 ? 2 : 1;
    // Text that fills or exceeds its column still gets one space, which keeps it apart from the
    // next column. The test also keeps the unsigned width - shown from wrapping around.
    return shown >= width ? utf8 + " " : utf8 + std::string(width - shown, ' ');
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    // The <= lets a start equal to the size through once more, so "a\n" yields "a" and an empty
    // line, and an empty text yields one empty line.
    while (start <= text.size()) {
        const std::string::size_type nl = text.find('\n', start);
        out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return out;
}

std::string Line(const IcEdCommand& c) {
    const std::string summary = c.summary.empty() ? std::string("（无说明）") : GbkToUtf8(c.summary);
    // The command's strings are held in GBK and must be converted before padding, because Padded
    // counts UTF-8 lead bytes.
    return "  " + Padded(GbkToUtf8(c.globalName), 12) + Padded(GbkToUtf8(c.localName), 8) + summary + "\n";
}

// The groups in the order their first command was registered.
std::vector<std::string> Groups(const std::vector<IcEdCommand>& commands, const std::string& module) {
    std::vector<std::string> groups;
    for (const IcEdCommand& c : commands) {
        if (c.module != module)
            continue;
        // A linear search instead of a sorted set, because a set would lose the registration
        // order.
        bool known = false;
        for (const std::string& g : groups)
            known = known || g == c.group;
        if (!known)
            groups.push_back(c.group);
    }
    return groups;
}

// Prints one heading per group and rescans all commands for its members, so a group whose commands
// were registered apart still comes out in one block. An empty module name stands for the host
// itself.
void ListGroups(const std::vector<IcEdCommand>& commands, const std::string& module, const std::string& heading) {
    const std::vector<std::string> groups = Groups(commands, module);
    for (const std::string& g : groups) {
        session().write(heading + "，命令组 " + GbkToUtf8(g) + "（全局名  本地名  说明）:\n");
        for (const IcEdCommand& c : commands)
            if (c.module == module && c.group == g)
                session().write(Line(c));
    }
    // A module without commands still gets a line, so the user can see that it is loaded; the host
    // gets none.
    if (groups.empty() && !module.empty())
        session().write(heading + ": 没有命令\n");
}

// Works in three passes: the host's commands, the loaded modules in the loader's order, then
// commands whose module name has not come up yet.
void ListAll() {
    const std::vector<IcEdCommand>& commands = odedRegCmds()->commands();
    ListGroups(commands, std::string(), "主程序");
    std::vector<std::string> listed;
    for (const std::string& path : grx::ModuleLoader::instance().loadedPaths()) {
        // Commands carry the module's file name, so the folder is cut off: "mods/a.grx" becomes
        // "a.grx". Without a slash, npos + 1 wraps to 0 and the whole path is kept.
        const std::string name = path.substr(path.find_last_of('/') + 1);
        listed.push_back(name);
        ListGroups(commands, name, "模块 " + name);
    }
    // Commands of modules the loader no longer holds, or loaded by others.
    for (const IcEdCommand& c : commands) {
        // Commands with an empty module name were listed as the host's in the first pass.
        bool known = c.module.empty();
        for (const std::string& n : listed)
            known = known || n == c.module;
        if (!known) {
            // Recorded at the first command found, so the module's later commands count as known
            // and its block is not printed again.
            listed.push_back(c.module);
            ListGroups(commands, c.module, "模块 " + c.module);
        }
    }
    session().write("HELP 命令名 显示该命令的提示。命令名不分大小写，可加前缀 _ 或 .。\n");
}

void ShowOne(const IcEdCommand& c) {
    // The local name is shown in brackets only if there is one and it differs from the global
    // name.
    session().write(GbkToUtf8(c.globalName) + (c.localName.empty() || c.localName == c.globalName
                                                   ? std::string()
                                                   : " (" + GbkToUtf8(c.localName) + ")") +
                    ": " + (c.summary.empty() ? std::string("（无说明）") : GbkToUtf8(c.summary)) + "\n");
    const std::string where = c.module.empty() ? std::string("主程序") : "模块 " + c.module;
    session().write("  命令组 " + GbkToUtf8(c.group) + "，" + where + "\n");
    if (c.prompts.empty()) {
        session().write("  （没有记录它的提示）\n");
        return;
    }
    session().write("  提示:\n");
    for (const std::string& p : Lines(GbkToUtf8(c.prompts)))
        session().write("    " + p + "\n");
}

}  // namespace

void help() {
    // Bare HELP lists everything; "HELP NAME" on one line names the command.
    if (session().fedAnswers().empty()) {
        ListAll();
        return;
    }
    char typed[512] = "";
    const int st = icedGetString(0, GBK("输入命令名 <全部>: "), typed);
    // Cancel prints nothing, whereas a blank answer or another failed status falls back to the
    // full list.
    if (st == RTCAN)
        return;
    const std::string name = trim(typed);
    if (st != RTNORM || name.empty()) {
        ListAll();
        return;
    }
    // The name is looked up in GBK, as typed, and converted to UTF-8 just for the message.
    if (const IcEdCommand* c = odedRegCmds()->lookupCmd(name.c_str()))
        ShowOne(*c);
    else
        session().write("未知命令“" + GbkToUtf8(name) + "”。HELP 列出所有命令。\n");
}

}  // namespace cmd
}  // namespace ichost
