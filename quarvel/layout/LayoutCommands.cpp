/*
 * Runs one dialog class in its different modes and leaves the work on the drawing to the dialog's
 * confirmation; the edit command first turns a filtered selection into object ids.
 */
#include "quarvel/layout/LayoutCommands.h"

#include "host/icad.h"
#include "host/ui/IcUi.h"
#include "quarvel/layout/DlgNumberLayout.h"
#include "sharekit/ImDatabase.h"
#include "slabtag/AcSlabtag.h"
#include "win/Codepage.h"

void QV_LAYOUT() {
    const IcUtPushResource resources;
    CDlgNumberLayout dialog(1, 0, CWnd::FromHandle(sds_getmainhwnd()));
    dialog.DoModal();
}

void QV_AUTONUM() {
    const IcUtPushResource resources;
    CDlgNumberLayout dialog(1, 0, CWnd::FromHandle(sds_getmainhwnd()));
    dialog.m_bWindowMode = 1;
    dialog.DoModal();
}

void QV_NUMEDIT() {
    icutPrintf(GBK("\n请选择需要编辑的编号"));
    sds_resbuf* filter = icutBuildList(RTDXF0, SLABTAG_DXF_NAME, 0);
    sds_name ss = {0, 0};
    const int status = icedSSGet(nullptr, nullptr, nullptr, filter, ss);
    icutRelRb(filter);
    if (status != RTNORM) return;
    OdDbObjectIdArray ids;
    IM_GetObjectIdArrayFromSelectSet(ss, ids);
    icedSSFree(ss);
    if (ids.isEmpty()) return;

    const IcUtPushResource resources;
    CDlgNumberLayout dialog(0, ids.size() >= 2 ? 1 : 0, CWnd::FromHandle(sds_getmainhwnd()));
    // The dialog holds only a pointer to ids, so the array has to stay alive and unchanged until
    // DoModal returns.
    dialog.m_pIds = &ids;
    dialog.DoModal();
}
