#pragma once
// The commands of group "IArxQuarvel", in the order they are registered.
#include <cstddef>

#include "host/IcEdCommandStack.h"

struct SQuarvelCommand {
    const char* globalName;
    const char* localName;
    IcRxFunctionPtr function;
};

extern const char kQuarvelCommandGroup[];

// The table's rows and their number.
const SQuarvelCommand* QuarvelCommands();
std::size_t QuarvelCommandCount();
