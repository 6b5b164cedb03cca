/*
 * Exports the cutting list of user-selected labels to a spreadsheet file. The labels become
 * summary data and then one table, built before any file name is asked for, so a template failure
 * ends the command early. The prompt then repeats until a file is written or the user cancels or
 * enters nothing.
 */
#include "quarvel/summary/ExportCommand.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "host/icad.h"
#include "oddb/OdDb.h"
#include "quarvel/summary/SpreadsheetExport.h"
#include "quarvel/summary/SummaryTable.h"
#include "sharekit/ImDatabase.h"
#include "win/Codepage.h"

namespace {

// The labels the user selects, as the summary command selects them.
bool SelectLabels(OdDbObjectIdArray& labels)
{
    icutPrintf(GBK("\n请选择需要进行统计的编号"));
    // Restricts the selection to entities of type ACSLABTAG. The filter is released before the
    // result is tested, so neither exit leaks it.
    sds_resbuf* filter = icutBuildList(RTDXF0, "ACSLABTAG", 0);
    sds_name ss = {0, 0};
    const int result = icedSSGet(nullptr, nullptr, nullptr, filter, ss);
    icutRelRb(filter);
    if (result != RTNORM)
        return false;
    IM_GetObjectIdArrayFromSelectSet(ss, labels);
    icedSSFree(ss);
    return !labels.isEmpty();
}

// The full path of what was written, for the message.
std::string Absolute(const std::string& path)
{
    // realpath needs an existing file, which holds after a successful write; if it fails, the path
    // is shown as typed.
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

void QV_EXPORT()
{
    OdDbObjectIdArray labels;
    if (!SelectLabels(labels))
        return;
    CSummaryDataList summary(&labels);
    SSummaryTable table;
    if (!BuildSummaryTable(summary, table)) {
        icutPrintf(GBK("\n读取统计表模板失败"));
        return;
    }
    for (;;) {
        char typed[512] = {0};
        // The 1 lets the input contain spaces, so only Enter ends it.
        if (icedGetString(1, GBK("\n输出文件名<退出>: "), typed) != RTNORM || typed[0] == '\0')
            return;
        // The host's text is GBK while the file functions take UTF-8.
        const std::string path = GbkToUtf8(typed);
        const ESpreadsheetFormat format = SpreadsheetFormatOf(path);
        if (format == ESpreadsheetFormat::kNone) {
            icutPrintf(GBK("\n只能输出 .xlsx 或 .csv 文件"));
            continue;
        }
        std::string error;
        if (!WriteSpreadsheet(table, path, format, error)) {
            icutPrintf(Utf8ToGbk("\n无法写入文件“" + path + "”：" + error).c_str());
            continue;
        }
        icutPrintf(Utf8ToGbk("\n已输出统计表“" + Absolute(path) + "”：" + std::to_string(table.bodyRows.size()) +
                             " 行统计，1 行合计")
                       .c_str());
        return;
    }
}
