#pragma once
// Loading and unloading of host plug-in modules (.grx shared objects).
//
// Loading opens the file, checks the SDK version the module reports
// (odrxGetAPIVersion), creates its module object (odrxCreateModuleObject) and
// initialises it, which calls the module's entry point with 1. A module
// without a module object but with an exported "gcrxEntryPoint" (or
// "acrxEntryPoint") has that called directly. Unloading calls the entry point
// with 2 and closes the file. The code of an unloaded module stays mapped, so
// objects it made that the drawing still holds remain valid.
#include <string>
#include <vector>

class OdRxClass;
class OdRxModule;

namespace grx {

class ModuleLoader {
public:
    // The host's one loader.
    static ModuleLoader& instance();

    ModuleLoader() = default;
    ~ModuleLoader();  // unloads what is still loaded, last loaded first
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Loads the module file at path. On failure answers false and sets error
    // to one line naming the file and the reason; nothing stays loaded.
    bool load(const std::string& path, std::string& error);

    // Unloads the loaded module given by its path or its file name.
    bool unload(const std::string& pathOrName, std::string& error);

    // Unloads every module in the reverse order of loading.
    void unloadAll();

    bool isLoaded(const std::string& pathOrName) const;

    // Full paths of the loaded modules, in load order.
    std::vector<std::string> loadedPaths() const;

    // File name of the module whose load is running (what it registers is
    // its own), empty between loads.
    static const std::string& loadingModule();

    // The run-time classes a loaded module registered when it was loaded.
    std::vector<OdRxClass*> classesOf(const std::string& pathOrName) const;

private:
    struct Loaded {
        std::string path;
        void* handle = nullptr;
        OdRxModule* module = nullptr;                // null: entry point called directly
        int (*entry)(int, void*) = nullptr;          // used when module is null
        std::vector<OdRxClass*> classes;             // registered by its loading
    };
    int find(const std::string& pathOrName) const;
    void release(Loaded& m);

    std::vector<Loaded> modules_;
};

}  // namespace grx
