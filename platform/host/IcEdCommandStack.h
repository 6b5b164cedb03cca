#pragma once
// The host's command table: commands registered by group, global and local
// name. Lookup takes either name in any case, with optional "_" and "."
// prefixes ("_.LINE", "._line", "line").
#include <string>
#include <vector>

#include "win/Types.h"

typedef void (*IcRxFunctionPtr)();

// Command flags (the host keeps them; none changes how a command runs here).
#define ICRX_CMD_MODAL 0x00000000
#define ICRX_CMD_TRANSPARENT 0x00000001
#define ICRX_CMD_USEPICKSET 0x00000002
#define ICRX_CMD_REDRAW 0x00000004
#define ICRX_CMD_NOINTERNALLOCK 0x00000010
#define ICRX_CMD_SESSION 0x00200000

struct IcEdCommand {
    std::string group;
    std::string globalName;   // 8-bit (GBK) as registered
    std::string localName;
    int flags = 0;
    IcRxFunctionPtr function = nullptr;
    std::string module;       // file name of the module that registered it; empty: the host
    std::string summary;      // GBK: one line for HELP
    std::string prompts;      // GBK: what it asks, one prompt a line (HELP NAME)
};

class IcEdCommandStack {
public:
    // Adds a command. Answers 0, or -1 when the global or local name is
    // already taken by a command of another group or the arguments are unusable
    // (a command of the same group under the same name is replaced).
    int addCommand(const char* group, const char* globalName, const char* localName, int flags,
                   IcRxFunctionPtr function, void* uiContext = nullptr, int functionCode = -1,
                   HINSTANCE resourceInstance = nullptr, void** commandObject = nullptr);
    // Removes every command of the group; 0, or -1 when there was none.
    int removeGroup(const char* group);
    // Removes one command of a group; 0 or -1.
    int removeCmd(const char* group, const char* globalName);
    // Gives a registered command its HELP texts (GBK); 0, or -1 when the group
    // has no command of that name.
    int describeCommand(const char* group, const char* globalName, const char* summary, const char* prompts);
    // The command under a typed name (global or local, any case, "_"/"." prefixes), or null.
    const IcEdCommand* lookupCmd(const char* typedName) const;
    // Registered commands, in registration order.
    const std::vector<IcEdCommand>& commands() const { return commands_; }

private:
    std::vector<IcEdCommand> commands_;
};

// The host's one command stack.
IcEdCommandStack* odedRegCmds();
