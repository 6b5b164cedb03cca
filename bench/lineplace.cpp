// Line placement across a row of 100 slabs: one run finds the crossings,
// places and measures all 100 labels.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <unistd.h>

#include "host/Session.h"
#include "host/icad.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbHostAppServices.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "oddb/OdDbLine.h"
#include "oddb/OdDbObjectIterator.h"
#include "oddb/OdDbSymbolTable.h"
#include "quarvel/layout/DlgNumberLayout.h"
#include "quarvel/settings/Environment.h"
#include "quarvel/settings/LineFilter.h"
#include "slabtag/AcSlabtag.h"
#include "win/UserIo.h"

namespace {

class ScriptIo : public win::UserIo {
public:
    bool readLine(std::string& line) override {
        if (lines.empty()) return false;
        line = lines.front();
        lines.pop_front();
        return true;
    }
    void write(const std::string&) override {}
    std::deque<std::string> lines;
};

void Line(OdDbBlockTableRecord* ms, double x1, double y1, double x2, double y2) {
    OdDbLinePtr l = OdDbLine::createObject();
    l->setStartPoint(OdGePoint3d(x1, y1, 0));
    l->setEndPoint(OdGePoint3d(x2, y2, 0));
    l->setLayer(L"SLAB");
    ms->appendOdDbEntity(l.get());
}

// count slabs of 1000 x 600 in a row, with seams of 10.
OdDbDatabasePtr MakeRow(int count) {
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    oddbHostApplicationServices()->setWorkingDatabase(db.get());
    {
        OdDbObjectPtr t = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
        OdSmartPtr<OdDbLayerTableRecord> r = OdDbLayerTableRecord::createObject();
        r->setName(L"SLAB");
        OdDbSymbolTable::cast(t.get())->add(r.get());
    }
    OdDbObjectPtr msObj = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecord* ms = OdDbBlockTableRecord::cast(msObj.get());
    for (int i = 0; i < count; ++i) {
        const double x0 = i * 1010.0, x1 = x0 + 1000;
        Line(ms, x0, 0, x1, 0);
        Line(ms, x1, 0, x1, 600);
        Line(ms, x1, 600, x0, 600);
        Line(ms, x0, 600, x0, 0);
    }
    return db;
}

int CountLabels(OdDbDatabase* db) {
    int n = 0;
    OdDbObjectPtr msObj = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
    OdDbBlockTableRecord* ms = OdDbBlockTableRecord::cast(msObj.get());
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
        if (!AcSlabtag::cast(it->objectId().openObject(OdDb::kForRead)).isNull()) ++n;
    return n;
}

void RunAcrossSlabs(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string sysDir = "/tmp/qvbench-lineplace-" + std::to_string(::getpid()) + "/";
    std::system(("mkdir -p " + sysDir).c_str());
    ::setenv("QUARVEL_SYSDIR", sysDir.c_str(), 1);
    if (!AcSlabtag::g_pDesc) AcSlabtag::rxInit();
    ScriptIo io;
    ichost::session().reset();
    ichost::session().setUserIo(&io);
    ResetEnvironment();
    UpdateDerivedSettings();
    CLineFilterModel outline(kOutlineFilter);
    outline.AddFilterRow("SLAB", AnyFilterText(), AnyFilterText(), -1);
    SetLineFilter(kOutlineFilter, outline.BuildLineFilter());

    const double endX = (count - 1) * 1010.0 + 500;
    int placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OdDbDatabasePtr db = MakeRow(count);
        CDlgNumberLayout dlg(1, 0, CWnd::FromHandle(sds_getmainhwnd()));
        dlg.Create(CDlgNumberLayout::IDD, CWnd::FromHandle(sds_getmainhwnd()));
        dlg.m_nNumber = 1;
        io.lines = {"500,300", "move " + std::to_string(endX / 2) + ",300", std::to_string(endX) + ",300"};
        state.ResumeTiming();

        dlg.PlaceAlongLine();

        state.PauseTiming();
        placed = CountLabels(db.get());
        dlg.DestroyWindow();
        oddbHostApplicationServices()->setWorkingDatabase(nullptr);
        db = nullptr;
        state.ResumeTiming();
        if (placed != count) {
            state.SkipWithError("not every slab got its label");
            break;
        }
    }
    state.counters["labels"] = placed;
    SetLineFilter(kOutlineFilter, nullptr);
    ichost::session().setUserIo(nullptr);
    std::system(("rm -rf " + sysDir).c_str());
}

}  // namespace

BENCHMARK(RunAcrossSlabs)->Arg(100)->Unit(benchmark::kMillisecond);
