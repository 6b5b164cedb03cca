/*
 * Finds loaded modules through the dynamic loader's linked list of link_map entries, whose
 * addresses serve as the module handles. Lookups go either by walking that list from its head or
 * by asking the loader which module covers an address; file names are then derived from the entry
 * found. No lookup takes a reference, so a handle does not keep its module loaded.
 */
#include "win/Module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win/LastError.h"

namespace {

std::string programFile() {
    char path[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    return std::string(path, static_cast<size_t>(n));
}

// The program's own entry in the loader's list of modules.
struct link_map* programMap() {
    // RTLD_NOLOAD loads nothing new, and the dlclose below only gives back the reference taken
    // here; the program's entry outlives it.
    void* self = dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    if (!self) return nullptr;
    struct link_map* map = nullptr;
    if (dlinfo(self, RTLD_DI_LINKMAP, &map) != 0) map = nullptr;
    dlclose(self);
    return map;
}

struct link_map* firstMap() {
    struct link_map* map = programMap();
    while (map && map->l_prev) map = map->l_prev;
    return map;
}

// The listed module whose handle is handle; only pointers are compared, so
// any value is safe to ask about.
struct link_map* listedModule(const void* handle) {
    for (struct link_map* map = firstMap(); map; map = map->l_next)
        if (map == handle) return map;
    return nullptr;
}

std::string fileOf(const struct link_map* map) {
    const char* name = map->l_name;
    // The loader lists the program under an empty name, so its path comes from /proc instead.
    if (!name || !*name || map == programMap()) return programFile();
    if (name[0] == '/') return name;
    // A relative name is resolved against the current folder; if that fails it is returned as
    // listed. realpath allocates the result, hence the free.
    char* real = realpath(name, nullptr);
    if (!real) return name;
    std::string result = real;
    std::free(real);
    return result;
}

struct link_map* moduleHolding(const void* address) {
    Dl_info info;
    struct link_map* map = nullptr;
    if (!address || dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) return nullptr;
    return map;
}

}  // namespace

HMODULE GetModuleHandleFromAddress(const void* address) {
    return reinterpret_cast<HMODULE>(moduleHolding(address));
}

HMODULE GetModuleHandle(LPCSTR name) {
    if (!name) return reinterpret_cast<HMODULE>(programMap());
    for (struct link_map* map = firstMap(); map; map = map->l_next) {
        const char* file = map->l_name;
        // Unnamed entries are passed over; the program is reached by a null name.
        if (!file || !*file) continue;
        const char* slash = std::strrchr(file, '/');
        if (std::strcmp(file, name) == 0 || std::strcmp(slash ? slash + 1 : file, name) == 0)
            return reinterpret_cast<HMODULE>(map);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

std::string GetModuleFileNameOfAddress(const void* address) {
    struct link_map* map = moduleHolding(address);
    return map ? fileOf(map) : std::string();
}

DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
    std::string file;
    if (!module) {
        file = programFile();
    } else if (struct link_map* map = listedModule(module)) {
        file = fileOf(map);
    } else {
        file = GetModuleFileNameOfAddress(module);
    }
    if (file.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // With size 8, "/opt/a.so" is cut to "/opt/a." and 8 is returned; with size 10 it fits and 9
    // is returned. A result equal to size therefore always means a cut name.
    if (file.size() + 1 > size) {
        std::memcpy(buffer, file.data(), size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, file.c_str(), file.size() + 1);
    return static_cast<DWORD>(file.size());
}

void* LoadEntryBeside(const void* anchor, const std::string& file, const char* entry, std::string& why) {
    const std::string holder = GetModuleFileNameOfAddress(anchor);
    const std::string::size_type slash = holder.rfind('/');
    const std::string path = (slash == std::string::npos ? std::string(".") : holder.substr(0, slash)) + "/" + file;
    // RTLD_NOW makes unresolved symbols fail here and not at a later call; RTLD_LOCAL keeps the
    // library's symbols from serving other libraries. The library stays open because the returned
    // entry points into it.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* found = library ? dlsym(library, entry) : nullptr;
    if (!found) {
        const char* e = dlerror();
        why = e ? std::string(e) : path + " has no " + entry;
    }
    return found;
}
