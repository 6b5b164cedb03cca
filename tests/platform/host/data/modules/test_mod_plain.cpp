// Test module: no module object, only the entry point.
#include <string>

#include "win/UserIo.h"

extern "C" __attribute__((visibility("default"))) int gcrxEntryPoint(int message, void*) {
    win::GetUserIo().write("plain " + std::to_string(message) + "\n");
    return 0;
}
