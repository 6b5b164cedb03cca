// AfxSnapshotDialog: the drawing is in libqv_mfc_snapshot.so beside this
// library, loaded with its cairo when the first picture is asked for.
#include "mfc/DialogSnapshot.h"

#include <dlfcn.h>

#include <mutex>

namespace {

using SnapshotFn = bool (*)(CWnd*, const std::string&, std::string&);

// The drawing function, or null with the reason in why.
SnapshotFn LoadSnapshot(std::string& why) {
    static std::once_flag once;
    static SnapshotFn fn = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        Dl_info self{};
        std::string dir = ".";
        if (dladdr(reinterpret_cast<void*>(&AfxSnapshotDialog), &self) && self.dli_fname) {
            const std::string here = self.dli_fname;
            const std::string::size_type slash = here.find_last_of('/');
            if (slash != std::string::npos)
                dir = here.substr(0, slash);
        }
        const std::string path = dir + "/libqv_mfc_snapshot.so";
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library)
            fn = reinterpret_cast<SnapshotFn>(dlsym(library, "qvmfcSnapshotDialog"));
        if (!fn) {
            const char* e = dlerror();
            failure = "cannot draw dialog pictures: " + (e ? std::string(e) : path + " has no qvmfcSnapshotDialog");
        }
    });
    why = failure;
    return fn;
}

}  // namespace

bool AfxSnapshotDialog(CWnd* dialog, const std::string& file, std::string& error) {
    SnapshotFn draw = LoadSnapshot(error);
    return draw && draw(dialog, file, error);
}
