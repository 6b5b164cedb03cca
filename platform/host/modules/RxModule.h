#pragma once
// The module object a host plug-in (.grx) hands to the host, and the macro a
// plug-in uses to export it.
//
// A plug-in writes, in one of its source files,
//
//     extern "C" int gcrxEntryPoint(int message, void* appId);   // 1 load, 2 unload
//     ODRX_DEFINE_GRX_MODULE()
//
// The macro exports odrxCreateModuleObject and odrxGetAPIVersion. The module
// object finds the entry point ("gcrxEntryPoint", else "acrxEntryPoint")
// among the plug-in's own exports and calls it with 1 on initApp and 2 on
// uninitApp.
#include <string>

#include "win/Types.h"

class OdRxModule {
public:
    virtual ~OdRxModule() = default;
    // 0 when the entry point ran; 3 when the module exports none.
    virtual int initApp() = 0;
    virtual int uninitApp() = 0;
    // The module's own file path, as the operating system loaded it.
    virtual std::string moduleName() const = 0;
};

namespace grx {

typedef int (*EntryPointFn)(int message, void* appId);

enum { kLoadMessage = 1, kUnloadMessage = 2, kStatusNoEntryPoint = 3 };

// The host SDK's version, as odrxGetAPIVersion reports it.
enum { kApiMajor = 2, kApiMinor = 4, kApiBuild = 2, kApiPatch = 0 };

// The entry point exported by the shared object that holds anchor
// ("gcrxEntryPoint", falling back to "acrxEntryPoint"); nullptr when that
// object exports neither. Exports of other objects are never taken.
EntryPointFn FindEntryPoint(const void* anchor);

// Full path of the shared object that holds anchor; empty when unknown.
std::string ModuleFileName(const void* anchor);

}  // namespace grx

// Calls the plug-in's entry point found through an address inside the plug-in.
class Arx2DrxModule : public OdRxModule {
public:
    explicit Arx2DrxModule(const void* anchor) : anchor_(anchor) {}
    int initApp() override { return call(grx::kLoadMessage); }
    int uninitApp() override { return call(grx::kUnloadMessage); }
    std::string moduleName() const override { return grx::ModuleFileName(anchor_); }

private:
    int call(int message) {
        grx::EntryPointFn entry = grx::FindEntryPoint(anchor_);
        if (!entry)
            return grx::kStatusNoEntryPoint;
        entry(message, nullptr);
        return 0;
    }
    const void* anchor_;
};

// The platform wrapper over a module class: keeps the instance handle the host
// passed when it created the object.
template <class T>
class OdRxWin32Module : public T {
public:
    OdRxWin32Module(const void* anchor, HINSTANCE instance) : T(anchor), instance_(instance) {}
    HINSTANCE instance() const { return instance_; }

private:
    HINSTANCE instance_;
};

// The anchor has internal linkage, so each plug-in's object finds its own
// exports even when plug-ins link against each other.
#define ODRX_DEFINE_GRX_MODULE()                                                             \
    namespace {                                                                              \
    const char grxModuleAnchor_ = 0;                                                         \
    }                                                                                        \
    extern "C" __attribute__((visibility("default"))) OdRxModule* odrxCreateModuleObject(  \
        HINSTANCE& instance) {                                                               \
        static OdRxWin32Module<Arx2DrxModule> module(&grxModuleAnchor_, instance);           \
        return &module;                                                                      \
    }                                                                                        \
    extern "C" __attribute__((visibility("default"))) void odrxGetAPIVersion(                \
        int& major, int& minor, int& build, int& patch) {                                    \
        major = grx::kApiMajor;                                                              \
        minor = grx::kApiMinor;                                                              \
        build = grx::kApiBuild;                                                              \
        patch = grx::kApiPatch;                                                              \
    }
