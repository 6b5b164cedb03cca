// Test module: links against test_mod_alpha (as one plug-in links against
// another) and has an entry point of its own.
#include <string>

#include "host/modules/RxModule.h"
#include "win/UserIo.h"

extern "C" int testAlphaValue();

extern "C" __attribute__((visibility("default"))) int gcrxEntryPoint(int message, void*) {
    win::GetUserIo().write("dependent " + std::to_string(message) + " " +
                           std::to_string(testAlphaValue()) + "\n");
    return 0;
}

ODRX_DEFINE_GRX_MODULE()
