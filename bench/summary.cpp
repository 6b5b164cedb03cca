// The bill of slabs built from every label of a large drawing: each label is
// compared with the rows in order and its code sorted into its row's codes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbHostAppServices.h"
#include "quarvel/summary/SpreadsheetExport.h"
#include "quarvel/summary/SummaryData.h"
#include "quarvel/summary/SummaryTable.h"
#include "win/Codepage.h"
#include "slabtag/AcSlabtag.h"

namespace {

// count labels DT1.. of `sizes` different slabs, sizes taking turns.
OdDbObjectIdArray MakeLabels(OdDbDatabase* db, int count, int sizes) {
    OdDbObjectIdArray ids;
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < count; ++i) {
        AcSlabtagPtr label = AcSlabtag::createObject();
        label->SetIsAlpha(0);
        label->SetPrefix("DT");
        CString number;
        number.Format("%d", i + 1);
        label->SetNumber(number);
        label->SetPlanerWidth(600 + 10 * (i % sizes));
        label->SetPlanerHeight(600);
        label->SetArea(label->GetPlanerWidth() * 600);
        label->SetZzDown(i % 3 == 0 ? label->GetPlanerWidth() : 0);
        ids.push_back(ms->appendOdDbEntity(label.get()));
    }
    return ids;
}

void BuildSummary(benchmark::State& state) {
    if (!AcSlabtag::g_pDesc) AcSlabtag::rxInit();
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    oddbHostApplicationServices()->setWorkingDatabase(db.get());
    const int count = static_cast<int>(state.range(0)), sizes = static_cast<int>(state.range(1));
    const OdDbObjectIdArray ids = MakeLabels(db.get(), count, sizes);
    int rows = 0, total = 0;
    for (auto _ : state) {
        CSummaryDataList list(&ids);
        rows = list.GetSize();
        total = list.GetTotalCount();
        benchmark::DoNotOptimize(list.GetAt(0)->GetCodesText());
    }
    if (rows != sizes || total != count) state.SkipWithError("rows or count differ from the labels made");
    state.counters["rows"] = rows;
    db = nullptr;
    oddbHostApplicationServices()->setWorkingDatabase(nullptr);
}

// The export of the same bill: the rows built from the labels under the
// shipped template's columns, then written as a workbook or CSV file.
void ExportSummary(benchmark::State& state) {
    if (!AcSlabtag::g_pDesc) AcSlabtag::rxInit();
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    oddbHostApplicationServices()->setWorkingDatabase(db.get());
    const int count = static_cast<int>(state.range(0)), sizes = static_cast<int>(state.range(1));
    const ESpreadsheetFormat format = state.range(2) ? ESpreadsheetFormat::kXlsx : ESpreadsheetFormat::kCsv;
    const OdDbObjectIdArray ids = MakeLabels(db.get(), count, sizes);
    const std::string path = std::string("/tmp/bench_summary_export") + (state.range(2) ? ".xlsx" : ".csv");
    for (auto _ : state) {
        CSummaryDataList list(&ids);
        SSummaryTable table;
        table.title = Utf8ToGbk("统计表").c_str();
        for (const char* column : {"序号", "产品名称", "板材编号", "长(MM)", "高(MM)", "数量(块)", "L1", "L2", "H1", "H2"})
            table.bodyColumns.Add(CString(Utf8ToGbk(column).c_str()));
        for (const char* column : {"面积", "块数", "L1", "L2", "H1", "H2"})
            table.totalColumns.Add(CString(Utf8ToGbk(column).c_str()));
        FillSummaryRows(list, table);
        std::string error;
        if (!WriteSpreadsheet(table, path, format, error)) state.SkipWithError(error.c_str());
    }
    std::remove(path.c_str());
    db = nullptr;
    oddbHostApplicationServices()->setWorkingDatabase(nullptr);
}

}  // namespace

// Arguments: labels, distinct slab sizes, XLSX (1) or CSV (0).
BENCHMARK(ExportSummary)->Args({10000, 50, 1})->Args({10000, 50, 0})->Args({10000, 10000, 1})
    ->Unit(benchmark::kMillisecond);

// Arguments: labels, distinct slab sizes.
BENCHMARK(BuildSummary)->Args({1000, 20})->Args({10000, 50})->Args({10000, 10000})->Unit(benchmark::kMillisecond);
