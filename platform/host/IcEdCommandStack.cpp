// The command table.
#include "host/IcEdCommandStack.h"

#include <algorithm>
#include <cstring>

#include "host/modules/ModuleLoader.h"

namespace {

// Keeps the table of registered commands and finds them by typed name. addCommand fills in a
// record, removeGroup and removeCmd drop records, and describeCommand adds texts to one that
// already exists, so it must come after addCommand. Names are compared without regard to ASCII
// case throughout. The int methods return 0 on success and -1 on failure, and callers share the
// one table that odedRegCmds returns.
bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x < 0x80) x = static_cast<unsigned char>(std::toupper(x));   // GBK bytes stay as they are
        if (y < 0x80) y = static_cast<unsigned char>(std::toupper(y));
        if (x != y)
            return false;
    }
    return true;
}

// "_.LINE", "._LINE", "_LINE", ".LINE" all name LINE.
std::string stripPrefixes(const char* typed)
{
    std::string name(typed ? typed : "");
    std::size_t start = 0;
    while (start < name.size() && start < 2 && (name[start] == '_' || name[start] == '.'))
        ++start;
    return name.substr(start);
}

// The check for an empty local name matters because sameName finds two empty strings equal.
bool matches(const IcEdCommand& cmd, const std::string& name)
{
    return sameName(cmd.globalName, name) || (!cmd.localName.empty() && sameName(cmd.localName, name));
}

}  // namespace

int IcEdCommandStack::addCommand(const char* group, const char* globalName, const char* localName,
                                 int flags, IcRxFunctionPtr function, void*, int, HINSTANCE, void**)
{
    if (!group || !globalName || !*globalName || !function)
        return -1;
    IcEdCommand cmd;
    cmd.group = group;
    cmd.globalName = globalName;
    cmd.localName = localName ? localName : "";
    cmd.flags = flags;
    cmd.function = function;
    cmd.module = grx::ModuleLoader::loadingModule();
    // A name may not be used by two groups, whether as a global or a local name: if one group has
    // LINE, another group adding "line" gets -1. Commands of the same group are skipped so that
    // they can be registered again.
    for (const IcEdCommand& other : commands_) {
        if (sameName(other.group, cmd.group))
            continue;
        if (matches(other, cmd.globalName) || (!cmd.localName.empty() && matches(other, cmd.localName)))
            return -1;
    }
    // Replaces the whole record of a command registered before, including its summary and prompts,
    // so describeCommand has to be called again afterwards.
    auto same = std::find_if(commands_.begin(), commands_.end(), [&](const IcEdCommand& c) {
        return sameName(c.group, cmd.group) && sameName(c.globalName, cmd.globalName);
    });
    if (same != commands_.end())
        *same = cmd;
    else
        commands_.push_back(cmd);
    return 0;
}

int IcEdCommandStack::removeGroup(const char* group)
{
    if (!group)
        return -1;
    const std::string g(group);
    const auto before = commands_.size();
    commands_.erase(std::remove_if(commands_.begin(), commands_.end(),
                                   [&](const IcEdCommand& c) { return sameName(c.group, g); }),
                    commands_.end());
    // A group without commands counts as a failure, told by the unchanged size.
    return commands_.size() < before ? 0 : -1;
}

int IcEdCommandStack::removeCmd(const char* group, const char* globalName)
{
    if (!group || !globalName)
        return -1;
    const std::string g(group), n(globalName);
    // Finding the first is enough, since addCommand keeps one record per group and global name.
    auto it = std::find_if(commands_.begin(), commands_.end(), [&](const IcEdCommand& c) {
        return sameName(c.group, g) && sameName(c.globalName, n);
    });
    if (it == commands_.end())
        return -1;
    commands_.erase(it);
    return 0;
}

int IcEdCommandStack::describeCommand(const char* group, const char* globalName, const char* summary,
                                      const char* prompts)
{
    if (!group || !globalName)
        return -1;
    const std::string g(group), n(globalName);
    for (IcEdCommand& c : commands_) {
        if (sameName(c.group, g) && sameName(c.globalName, n)) {
            // Both texts are overwritten on each call; a null clears the old one.
            c.summary = summary ? summary : "";
            c.prompts = prompts ? prompts : "";
            return 0;
        }
    }
    return -1;
}

// Returns null for an empty or unknown name. The pointer refers to the record inside commands_, so
// it must not be kept across calls that add or remove commands.
const IcEdCommand* IcEdCommandStack::lookupCmd(const char* typedName) const
{
    const std::string name = stripPrefixes(typedName);
    if (name.empty())
        return nullptr;
    // Global names first, so a local name never hides another command's global one.
    for (const IcEdCommand& c : commands_)
        if (sameName(c.globalName, name))
            return &c;
    for (const IcEdCommand& c : commands_)
        if (!c.localName.empty() && sameName(c.localName, name))
            return &c;
    return nullptr;
}

IcEdCommandStack* odedRegCmds()
{
    // Built on the first call, so code that registers commands during static initialisation finds
    // it ready.
    static IcEdCommandStack stack;
    return &stack;
}
