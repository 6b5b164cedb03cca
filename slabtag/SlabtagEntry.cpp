// Slabtag's load and unload: the label class, its double-click editor and its
// dump protocol come and go with the module.
#include "host/IcEdCommandStack.h"
#include "host/modules/RxModule.h"
#include "slabtag/AcSlabtag.h"
#include "slabtag/CNumberDlbClickEdit.h"
#include "slabtag/SlabtagPropertyDump.h"

namespace {

// A module-static protocol object: references never delete it.
template <class T>
class StaticRxObject : public T {
public:
    void release() const override { this->decRef(); }
};

StaticRxObject<CNumberDlbClickEdit> g_doubleClickEdit;
StaticRxObject<SlabtagPropertyDump> g_propertyDump;

void Load() {
    AcSlabtag::rxInit();
    AcSlabtag::desc()->addX(IcDbDoubleClickEdit::desc(), &g_doubleClickEdit);
    AcSlabtag::desc()->addX(IcDbPropertyDump::desc(), &g_propertyDump);
    odrxBuildClassHierarchy();
}

void Unload() {
    odedRegCmds()->removeGroup("IArxQuarvel");
    if (!AcSlabtag::g_pDesc) return;
    AcSlabtag::desc()->delX(IcDbDoubleClickEdit::desc());
    AcSlabtag::desc()->delX(IcDbPropertyDump::desc());
    deleteOdRxClass(AcSlabtag::g_pDesc);
    AcSlabtag::g_pDesc = nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int gcrxEntryPoint(int message, void*) {
    if (message == grx::kLoadMessage)
        Load();
    else if (message == grx::kUnloadMessage)
        Unload();
    return 0;
}

ODRX_DEFINE_GRX_MODULE()
