// Quarvel's load and unload: the command table, the two line filters built
// from the settings file by hidden filter pages, and the environment record.
#include "host/icad.h"
#include "host/modules/RxModule.h"
#include "host/ui/IcUi.h"
#include "mfc/afx.h"
#include "quarvel/commands/CommandHelp.h"
#include "quarvel/commands/CommandTable.h"
#include "quarvel/settings/DlgConfigEnv.h"
#include "quarvel/settings/DlgConfigLine.h"

namespace {

// The module joins the resource chain when the loader maps it and leaves it
// when the loader unmaps it.
class CQuarvelExtensionModule {
public:
    CQuarvelExtensionModule() {
        if (AfxInitExtensionModule(m_state, AfxThisModule()))
            m_library = new CDynLinkLibrary(m_state);
    }
    ~CQuarvelExtensionModule() {
        delete m_library;
        AfxTermExtensionModule(m_state);
    }
    CQuarvelExtensionModule(const CQuarvelExtensionModule&) = delete;
    CQuarvelExtensionModule& operator=(const CQuarvelExtensionModule&) = delete;

private:
    AFX_EXTENSION_MODULE m_state;
    CDynLinkLibrary* m_library = nullptr;
};

CQuarvelExtensionModule g_extensionModule;

void RegisterCommands()
{
    const SQuarvelCommand* rows = QuarvelCommands();
    for (std::size_t i = 0; i < QuarvelCommandCount(); ++i)
        odedRegCmds()->addCommand(kQuarvelCommandGroup, rows[i].globalName, rows[i].localName, 0, rows[i].function,
                                  nullptr, -1, nullptr, nullptr);
    DescribeQuarvelCommands();
}

// A hidden filter page of each kind reads its rows and builds the filter.
void BuildLineFilters()
{
    for (int kind : {kOutlineFilter, kGrindFilter}) {
        CDlgConfigLine page(kind, nullptr);
        if (page.Create(CDlgConfigLine::IDD, nullptr)) {
            SetLineFilter(kind, page.BuildLineFilter());
            page.DestroyWindow();
        } else {
            // Without the template the rows still come from the file.
            CLineFilterModel model(kind);
            model.ReadLineFilterSettings();
            SetLineFilter(kind, model.BuildLineFilter());
        }
    }
}

void ReadEnvironment()
{
    CDlgConfigEnv page(nullptr);
    page.ReadEnvironmentSettings();
}

void Load()
{
    RegisterCommands();
    IcUtPushResource resources;
    BuildLineFilters();
    ReadEnvironment();
}

void Unload() { odedRegCmds()->removeGroup(kQuarvelCommandGroup); }

}  // namespace

extern "C" __attribute__((visibility("default"))) int gcrxEntryPoint(int message, void*)
{
    if (message == grx::kLoadMessage)
        Load();
    else if (message == grx::kUnloadMessage)
        Unload();
    return 0;
}

ODRX_DEFINE_GRX_MODULE()
