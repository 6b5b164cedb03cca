/*
 * Loads the libraries qvhost needs while running and ends its process. System modules go through
 * the one shared ModuleLoader, which also unloads them, while optional parts are found by entry
 * name. Load failures are reported on standard error and do not end the process here.
 */
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <iostream>

#include "QvHost.h"
#include "win/Module.h"
#include "host/modules/ModuleLoader.h"

namespace qvhost {
namespace {

std::string ExecutableDir() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string below is built from the count n.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string p(path, static_cast<std::size_t>(n));
    std::string::size_type slash = p.find_last_of('/');
    // "/opt/qv/qvhost" gives "/opt/qv"; "/qvhost" gives "", which still works once the caller adds
    // "/" and a name.
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

}  // namespace

void ReportError(const std::string& text) { std::cerr << "qvhost: " << text << std::endl; }

int EndProcess(int status) {
    // _exit flushes no stream buffers, so this must come first.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    if (!kFreeAtExit)
        _exit(status);
    return status;
}

void LoadSystemModules(const std::string& dir) {
    const std::string from = dir.empty() ? ExecutableDir() : dir;
    // The label class must be there before the commands that make labels.
    for (const char* name : {"slabtag.grx", "quarvel.grx"}) {
        std::string error;
        // A failed module does not stop the loop; the next is still tried.
        if (!grx::ModuleLoader::instance().load(from + "/" + name, error))
            ReportError(error);
    }
}

void UnloadModules() { grx::ModuleLoader::instance().unloadAll(); }

void* LoadPart(const std::string& file, const char* entry) {
    std::string why;
    void* found = LoadEntryBeside(reinterpret_cast<const void*>(&LoadPart), file, entry, why);
    if (!found)
        ReportError("cannot load " + file + ": " + why);
    return found;
}

}  // namespace qvhost
