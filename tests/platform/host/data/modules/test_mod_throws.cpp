// Test module: its entry point fails on load by throwing.
#include <stdexcept>
#include <string>

#include "host/modules/RxModule.h"
#include "win/UserIo.h"

extern "C" __attribute__((visibility("default"))) int gcrxEntryPoint(int message, void*) {
    win::GetUserIo().write("throws " + std::to_string(message) + "\n");
    if (message == 1)
        throw std::runtime_error("settings unreadable");
    return 0;
}

ODRX_DEFINE_GRX_MODULE()
