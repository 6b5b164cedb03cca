/*
 * Brings plug-in shared objects into the process, runs their start and shutdown code, and keeps a
 * list of them in load order. load builds a Loaded record apart from the list and appends it only
 * after every step has passed. unload and unloadAll take a record off the list before release runs
 * the module's shutdown code, so that code no longer finds its own module there. While start code
 * runs, loadingModule gives the module's file name.
 */
#include "host/modules/ModuleLoader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <exception>

#include <algorithm>

#include "host/modules/RxModule.h"
#include "oddb/OdRxObject.h"

namespace grx {
namespace {

typedef OdRxModule* (*CreateModuleFn)(HINSTANCE&);
typedef void (*ApiVersionFn)(int&, int&, int&, int&);

// Resolves links and relative parts, so one file reached by two routes compares equal. A path that
// cannot be resolved comes back unchanged.
std::string Canonical(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

std::string BaseName(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The symbol name as the object at handle exports it itself, not one of its
// dependencies.
void* OwnSymbol(void* handle, const char* name) {
    void* sym = dlsym(handle, name);
    if (!sym)
        return nullptr;
    Dl_info symInfo{};
    if (dladdr(sym, &symInfo) == 0)
        return nullptr;
    // The object that defines the symbol, asked for its handle: the same
    // handle when it is the module itself.
    void* again = dlopen(symInfo.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    bool own = again == handle;
    // dlopen with RTLD_NOLOAD still adds a reference, which has to be given back.
    if (again)
        dlclose(again);
    return own ? sym : nullptr;
}

std::string DlError() {
    const char* e = dlerror();
    return e ? e : "unknown error";
}

}  // namespace

ModuleLoader& ModuleLoader::instance() {
    static ModuleLoader loader;
    return loader;
}

ModuleLoader::~ModuleLoader() { unloadAll(); }

int ModuleLoader::find(const std::string& pathOrName) const {
    const std::string canonical = Canonical(pathOrName);
    // Searches from the newest back, so when two folders hold an x.grx, the bare name "x.grx"
    // means the one loaded last.
    for (int i = static_cast<int>(modules_.size()) - 1; i >= 0; --i) {
        const std::string& p = modules_[i].path;
        if (p == canonical || p == pathOrName || BaseName(p) == pathOrName)
            return i;
    }
    return -1;
}

bool ModuleLoader::isLoaded(const std::string& pathOrName) const { return find(pathOrName) >= 0; }

std::vector<std::string> ModuleLoader::loadedPaths() const {
    std::vector<std::string> paths;
    for (const Loaded& m : modules_)
        paths.push_back(m.path);
    return paths;
}

namespace {
std::string g_loading;

// Names the module whose entry point runs for the scope.
class LoadingScope {
public:
    // The old name is saved before the new one is set, so if a module's start code loads another
    // module, the outer name returns afterwards, also when an exception ends the scope.
    explicit LoadingScope(const std::string& path) : previous_(g_loading) { g_loading = BaseName(path); }
    ~LoadingScope() { g_loading = previous_; }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    std::string previous_;
};
}  // namespace

const std::string& ModuleLoader::loadingModule() { return g_loading; }

bool ModuleLoader::load(const std::string& path, std::string& error) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "module " + path + ": no such file";
        return false;
    }
    Loaded m;
    m.path = Canonical(path);
    // dlopen would hand back the handle already open, and the start code would run a second time.
    if (find(m.path) >= 0) {
        error = "module " + m.path + ": already loaded";
        return false;
    }
    // Clears any older error, so that DlError reports the one from this dlopen.
    dlerror();
    // RTLD_NOW makes unresolved functions fail here and not in the middle of a later call;
    // RTLD_LOCAL keeps the module's symbols out of the lookup for objects loaded later.
    m.handle = dlopen(m.path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!m.handle) {
        error = "module " + m.path + ": cannot be loaded: " + DlError();
        return false;
    }
    auto fail = [&](const std::string& reason) {
        dlclose(m.handle);
        error = "module " + m.path + ": " + reason;
        return false;
    };

    // The version function is optional. Where it exists, major and minor must both equal the
    // host's; build and patch are not compared.
    if (auto version = reinterpret_cast<ApiVersionFn>(OwnSymbol(m.handle, "odrxGetAPIVersion"))) {
        int major = 0, minor = 0, build = 0, patch = 0;
        version(major, minor, build, patch);
        if (major != kApiMajor || minor != kApiMinor)
            return fail("built for host version " + std::to_string(major) + "." +
                        std::to_string(minor) + ", this host is " + std::to_string(kApiMajor) +
                        "." + std::to_string(kApiMinor));
    }

    // A copy taken before the start code runs; whatever is registered afterwards and is not in it
    // gets credited to this module.
    const OdArray<OdRxClass*> before = odrxRegisteredClasses();
    try {
        LoadingScope loading(m.path);
        if (auto create = reinterpret_cast<CreateModuleFn>(OwnSymbol(m.handle, "odrxCreateModuleObject"))) {
            HINSTANCE instance = reinterpret_cast<HINSTANCE>(m.handle);
            m.module = create(instance);
            if (!m.module)
                return fail("made no module object");
            if (m.module->initApp() != 0)
                return fail("exports no entry point (gcrxEntryPoint or acrxEntryPoint)");
        } else {
            for (const char* name : {"gcrxEntryPoint", "acrxEntryPoint"}) {
                m.entry = reinterpret_cast<EntryPointFn>(OwnSymbol(m.handle, name));
                if (m.entry)
                    break;
            }
            if (!m.entry)
                return fail("exports no entry point (gcrxEntryPoint or acrxEntryPoint)");
            m.entry(kLoadMessage, nullptr);
        }
    } catch (const std::exception& e) {
        return fail(std::string("failed while loading: ") + e.what());
    } catch (...) {
        return fail("failed while loading");
    }
    for (OdRxClass* c : odrxRegisteredClasses())
        if (std::find(before.begin(), before.end(), c) == before.end())
            m.classes.push_back(c);
    // Appended only now, so a module B loaded by A's start code stands before A, and unloadAll
    // releases A before B.
    modules_.push_back(m);
    return true;
}

std::vector<OdRxClass*> ModuleLoader::classesOf(const std::string& pathOrName) const {
    int i = find(pathOrName);
    return i < 0 ? std::vector<OdRxClass*>() : modules_[i].classes;
}

// Undoes load by the same route: uninitApp for a module object, otherwise the entry point with the
// unload message. Exceptions stop here because the destructor also comes this way, and one
// escaping from it would end the process.
void ModuleLoader::release(Loaded& m) {
    try {
        if (m.module)
            m.module->uninitApp();
        else if (m.entry)
            m.entry(kUnloadMessage, nullptr);
    } catch (...) {
        // An unload that throws still leaves the module unloaded.
    }
    dlclose(m.handle);
}

bool ModuleLoader::unload(const std::string& pathOrName, std::string& error) {
    int i = find(pathOrName);
    if (i < 0) {
        error = "模块 " + pathOrName + " 未加载。";
        return false;
    }
    // A copy, because the erase destroys the entry and the shutdown code may itself change the
    // list.
    Loaded m = modules_[i];
    modules_.erase(modules_.begin() + i);
    release(m);
    return true;
}

void ModuleLoader::unloadAll() {
    // Looks at the list afresh on each pass, so it stays correct if shutdown code loads or unloads
    // other modules.
    while (!modules_.empty()) {
        Loaded m = modules_.back();
        modules_.pop_back();
        release(m);
    }
}

}  // namespace grx
