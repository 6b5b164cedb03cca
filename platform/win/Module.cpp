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
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    return std::string(path, static_cast<size_t>(n));
}

std::string absolute(const char* file) {
    if (!file || !*file) return std::string();
    if (file[0] == '/') return file;
    char* real = realpath(file, nullptr);
    if (!real) return file;
    std::string result = real;
    std::free(real);
    return result;
}

struct ByName {
    std::string name;
    void* base = nullptr;
};

void* loadBase(struct dl_phdr_info* info);

int findByName(struct dl_phdr_info* info, size_t, void* data) {
    ByName* wanted = static_cast<ByName*>(data);
    const char* file = info->dlpi_name;
    if (!file || !*file) return 0;
    const char* slash = std::strrchr(file, '/');
    const char* last = slash ? slash + 1 : file;
    if (wanted->name != file && wanted->name != last) return 0;
    wanted->base = loadBase(info);  // the image's lowest segment: the base dladdr answers
    return 1;
}

void* loadBase(struct dl_phdr_info* info) {
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD)
            return reinterpret_cast<void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    return nullptr;
}

int firstImage(struct dl_phdr_info* info, size_t, void* data) {
    *static_cast<void**>(data) = loadBase(info);
    return 1;
}

// The program's own image base: the first image the loader lists.
void* programBase() {
    void* base = nullptr;
    dl_iterate_phdr(firstImage, &base);
    return base;
}

}  // namespace

HMODULE GetModuleHandleFromAddress(const void* address) {
    Dl_info info;
    if (!address || dladdr(address, &info) == 0) return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

HMODULE GetModuleHandle(LPCSTR name) {
    if (!name) return static_cast<HMODULE>(programBase());
    ByName wanted;
    wanted.name = name;
    dl_iterate_phdr(findByName, &wanted);
    if (!wanted.base) SetLastError(ERROR_MOD_NOT_FOUND);
    return static_cast<HMODULE>(wanted.base);
}

std::string GetModuleFileNameOfAddress(const void* address) {
    Dl_info info;
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname) return std::string();
    // The program's own entry may carry only the name it was started by.
    void* program = programBase();
    if ((program && info.dli_fbase == program) || !*info.dli_fname) return programFile();
    return absolute(info.dli_fname);
}

DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
    std::string file = module ? GetModuleFileNameOfAddress(module) : programFile();
    if (file.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (file.size() + 1 > size) {
        std::memcpy(buffer, file.data(), size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, file.c_str(), file.size() + 1);
    return static_cast<DWORD>(file.size());
}
