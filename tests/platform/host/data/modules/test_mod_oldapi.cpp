// Test module: reports an SDK version the host does not have.
#include <string>

#include "host/modules/RxModule.h"
#include "win/UserIo.h"

extern "C" __attribute__((visibility("default"))) int gcrxEntryPoint(int message, void*) {
    win::GetUserIo().write("oldapi " + std::to_string(message) + "\n");
    return 0;
}

extern "C" __attribute__((visibility("default"))) void odrxGetAPIVersion(int& major, int& minor,
                                                                         int& build, int& patch) {
    major = 1;
    minor = 0;
    build = 0;
    patch = 0;
}
