// Test module: a module object whose plug-in exports only acrxEntryPoint.
#include <string>

#include "host/modules/RxModule.h"
#include "win/UserIo.h"

extern "C" __attribute__((visibility("default"))) int acrxEntryPoint(int message, void*) {
    win::GetUserIo().write("beta " + std::to_string(message) + "\n");
    return 0;
}

ODRX_DEFINE_GRX_MODULE()
