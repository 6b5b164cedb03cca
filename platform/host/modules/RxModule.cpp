#include "host/modules/RxModule.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

namespace grx {
namespace {

// Base address of the shared object holding addr; nullptr when none does.
const void* ObjectBase(const void* addr) {
    Dl_info info{};
    if (!addr || dladdr(addr, &info) == 0)
        return nullptr;
    return info.dli_fbase;
}

}  // namespace

EntryPointFn FindEntryPoint(const void* anchor) {
    Dl_info info{};
    if (!anchor || dladdr(anchor, &info) == 0 || !info.dli_fname)
        return nullptr;
    // A handle to the object already loaded; RTLD_NOLOAD never loads anew.
    void* handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    EntryPointFn found = nullptr;
    for (const char* name : {"gcrxEntryPoint", "acrxEntryPoint"}) {
        void* sym = dlsym(handle, name);
        // dlsym also searches the object's dependencies: take only its own.
        if (sym && ObjectBase(sym) == info.dli_fbase) {
            found = reinterpret_cast<EntryPointFn>(sym);
            break;
        }
    }
    dlclose(handle);
    return found;
}

std::string ModuleFileName(const void* anchor) {
    Dl_info info{};
    if (!anchor || dladdr(anchor, &info) == 0 || !info.dli_fname)
        return std::string();
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved))
        return resolved;
    return info.dli_fname;
}

}  // namespace grx
