// AfxSnapshotDialog: the drawing is in libqv_mfc_snapshot.so beside this
// library, loaded with its cairo when the first picture is asked for.
#include "mfc/DialogSnapshot.h"

#include <mutex>

#include "win/Module.h"

namespace {

using SnapshotFn = bool (*)(CWnd*, const std::string&, std::string&);

// The drawing function, or null with the reason in why.
SnapshotFn LoadSnapshot(std::string& why) {
    static std::once_flag once;
    static SnapshotFn fn = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        std::string reason;
        fn = reinterpret_cast<SnapshotFn>(LoadEntryBeside(reinterpret_cast<const void*>(&AfxSnapshotDialog),
                                                          "libqv_mfc_snapshot.so", "qvmfcSnapshotDialog", reason));
        if (!fn)
            failure = "cannot draw dialog pictures: " + reason;
    });
    why = failure;
    return fn;
}

}  // namespace

bool AfxSnapshotDialog(CWnd* dialog, const std::string& file, std::string& error) {
    SnapshotFn draw = LoadSnapshot(error);
    return draw && draw(dialog, file, error);
}
