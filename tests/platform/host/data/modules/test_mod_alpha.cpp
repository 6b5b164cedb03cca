// Test module: a module object over gcrxEntryPoint; registers one command
// group on load and removes it on unload.
#include <string>

#include "host/IcEdCommandStack.h"
#include "host/modules/RxModule.h"
#include "win/UserIo.h"

namespace {
void Hello() { win::GetUserIo().write("alpha hello\n"); }
}  // namespace

// Also called by test_mod_dependent, which links against this module.
extern "C" __attribute__((visibility("default"))) int testAlphaValue() { return 42; }

extern "C" __attribute__((visibility("default"))) int gcrxEntryPoint(int message, void*) {
    win::GetUserIo().write("alpha " + std::to_string(message) + "\n");
    if (message == 1)
        odedRegCmds()->addCommand("TEST_ALPHA", "ALPHA_HELLO", "ALPHA_HELLO", 0, Hello);
    else if (message == 2)
        odedRegCmds()->removeGroup("TEST_ALPHA");
    return 0;
}

ODRX_DEFINE_GRX_MODULE()
