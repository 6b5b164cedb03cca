/*
 * Holds the two commands that open the summary dialog: one on freshly selected labels, the other
 * on the parts of a table already drawn. Both turn a filtered selection set into object ids, free
 * the set and then run the dialog modally. The id arrays are locals of the command, so they
 * outlive the dialog that receives pointers to them.
 */
#include "quarvel/summary/SummaryCommands.h"

#include "host/icad.h"
#include "host/ui/IcUi.h"
#include "oddb/OdDb.h"
#include "quarvel/summary/DlgSummaryMain.h"
#include "quarvel/summary/TableXData.h"
#include "sharekit/ImDatabase.h"
#include "win/Codepage.h"

void QV_SUMMARY()
{
    icutPrintf(GBK("\n请选择需要进行统计的编号"));
    sds_resbuf* filter = icutBuildList(RTDXF0, "ACSLABTAG", 0);
    sds_name ss = {0, 0};
    const int result = icedSSGet(nullptr, nullptr, nullptr, filter, ss);
    icutRelRb(filter);
    if (result != RTNORM)
        return;
    OdDbObjectIdArray labels;
    IM_GetObjectIdArrayFromSelectSet(ss, labels);
    icedSSFree(ss);
    if (labels.isEmpty())
        return;
    // Has to be in force before the dialog is built, so its template is found in this module's
    // resources; being declared first, it is undone after the dialog is destroyed.
    IcUtPushResource resources;
    CDlgSummaryMain dialog(&labels, CWnd::FromHandle(sds_getmainhwnd()));
    dialog.DoModal();
}

void QV_TBEDIT()
{
    icutPrintf(GBK("\n请选择需要编辑的表格"));
    sds_resbuf* filter = icutBuildList(RTDXF0, "INSERT,POINT", 0);
    sds_name ss = {0, 0};
    const int result = icedSSGet(nullptr, nullptr, nullptr, filter, ss);
    if (result != RTNORM) {
        icutRelRb(filter);
        return;
    }
    // Each part by the first of the table's application names it carries.
    const char* const applications[4] = {kXDataTitle, kXDataBody, kXDataSum, kXDataPoint};
    // Runs parallel to applications: index k in one matches index k in the other.
    OdDbObjectIdArray parts[4];
    long length = 0;
    icedSSLength(ss, &length);
    for (long i = 0; i < length; ++i) {
        sds_name entity = {0, 0};
        if (icedSSName(ss, i, entity) != RTNORM)
            continue;
        OdDbObjectId id;
        if (oddbGetObjectId(id, entity) != eOk)
            continue;
        OdDbObjectPtr object;
        try {
            object = id.openObject(OdDb::kForRead);
        } catch (const OdError&) {
            continue;
        }
        if (object.isNull())
            continue;
        // The break counts an entity once even if it carries several names. Inserts and points
        // with none of them are ignored, so a generous selection does no harm.
        for (int k = 0; k < 4; ++k)
            if (HasTableXData(object.get(), applications[k])) {
                parts[k].append(id);
                break;
            }
    }
    icedSSFree(ss);
    icutRelRb(filter);

    OdDbObjectIdArray& titles = parts[0];
    OdDbObjectIdArray& bodies = parts[1];
    OdDbObjectIdArray& totals = parts[2];
    OdDbObjectIdArray& points = parts[3];
    // Two title blocks, for instance when two tables were picked, end the command here, since the
    // dialog edits one table.
    if (titles.size() != 1 || bodies.isEmpty() || totals.size() != 1 || points.size() != 1) {
        icutPrintf(GBK("请确认选择中包含表头块,合计块,基点实体各一个,以及表体块若干!!"));
        return;
    }
    IcUtPushResource resources;
    // bodies goes in by address because the dialog sorts this array by row number.
    CDlgSummaryMain dialog(titles.first(), &bodies, totals.first(), points.first(),
                           CWnd::FromHandle(sds_getmainhwnd()));
    dialog.DoModal();
}
