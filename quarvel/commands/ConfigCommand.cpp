// QV_CONFIG: the settings dialog, modal over the host's main window, with
// this module's resources current while it is open.
#include "host/icad.h"
#include "host/ui/IcUi.h"
#include "quarvel/commands/QuarvelCommands.h"
#include "quarvel/settings/DlgConfigMain.h"

void QvConfig()
{
    IcUtPushResource resources;
    CDlgConfigMain dialog(CWnd::FromHandle(sds_getmainhwnd()));
    dialog.DoModal();
}
