// Line placement across a row of 100 slabs: one run finds the crossings,
// places and measures all 100 labels. Arc placement round a ring of 300
// annular slabs, beside a single pick in the same ring: the run's time per
// label and its ratio to the pick's. A window over a hall of side x side
// slabs numbered in one step, beside a single pick in the same hall.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>
#include <unistd.h>

#include "host/Session.h"
#include "host/icad.h"
#include "oddb/OdDbArc.h"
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

// The host, settings and outline filter of one benchmark; undone on leaving.
class BenchHost {
public:
    explicit BenchHost(const char* name) {
        m_sysDir = std::string("/tmp/qvbench-") + name + "-" + std::to_string(::getpid()) + "/";
        std::system(("mkdir -p " + m_sysDir).c_str());
        ::setenv("QUARVEL_SYSDIR", m_sysDir.c_str(), 1);
        if (!AcSlabtag::g_pDesc) AcSlabtag::rxInit();
        ichost::session().reset();
        ichost::session().setUserIo(&io);
        ResetEnvironment();
        UpdateDerivedSettings();
        CLineFilterModel outline(kOutlineFilter);
        outline.AddFilterRow("SLAB", AnyFilterText(), AnyFilterText(), -1);
        SetLineFilter(kOutlineFilter, outline.BuildLineFilter());
    }
    ~BenchHost() {
        SetLineFilter(kOutlineFilter, nullptr);
        ichost::session().setUserIo(nullptr);
        std::system(("rm -rf " + m_sysDir).c_str());
    }
    BenchHost(const BenchHost&) = delete;
    BenchHost& operator=(const BenchHost&) = delete;
    ScriptIo io;

private:
    std::string m_sysDir;
};

// One placement by a fresh layout dialog with the given answers, inside the
// benchmark's timing (setting up and taking down are not timed); answers the
// seconds the placement took.
double TimedPlacement(benchmark::State& state, ScriptIo& io, const std::deque<std::string>& answers,
                      void (CDlgNumberLayout::*place)()) {
    state.PauseTiming();
    double seconds = 0;
    {
        CDlgNumberLayout dlg(1, 0, CWnd::FromHandle(sds_getmainhwnd()));
        dlg.Create(CDlgNumberLayout::IDD, CWnd::FromHandle(sds_getmainhwnd()));
        dlg.m_nNumber = 1;
        io.lines = answers;
        const auto t0 = std::chrono::steady_clock::now();
        state.ResumeTiming();
        (dlg.*place)();
        state.PauseTiming();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        dlg.DestroyWindow();
    }
    state.ResumeTiming();
    return seconds;
}

// Runs make(count) and place with answers once per iteration; false when a
// run leaves some slab without its label. seconds and placed: the last run's.
template <class Make>
void TimeRuns(benchmark::State& state, ScriptIo& io, Make make, const std::deque<std::string>& answers,
              void (CDlgNumberLayout::*place)(), double& seconds, int& placed) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        OdDbDatabasePtr db = make(count);
        state.ResumeTiming();
        seconds = TimedPlacement(state, io, answers, place);
        state.PauseTiming();
        placed = CountLabels(db.get());
        oddbHostApplicationServices()->setWorkingDatabase(nullptr);
        db = nullptr;
        state.ResumeTiming();
        if (placed != count) {
            state.SkipWithError("not every slab got its label");
            break;
        }
    }
    state.counters["labels"] = placed;
}

void RunAcrossSlabs(benchmark::State& state) {
    BenchHost host("lineplace");
    const double endX = (state.range(0) - 1) * 1010.0 + 500;
    double seconds = 0;
    int placed = 0;
    TimeRuns(state, host.io, MakeRow,
             {"500,300", "move " + std::to_string(endX / 2) + ",300", std::to_string(endX) + ",300"},
             &CDlgNumberLayout::PlaceAlongLine, seconds, placed);
}

// A ring of count annular sectors about the origin, radii 14000 and 15000,
// with seams of 10 units at the run's radius.
const double kRingInner = 14000, kRingOuter = 15000, kRingRun = 14500;

OdDbDatabasePtr MakeRing(int count) {
    OdDbDatabasePtr db = MakeRow(0);
    OdDbObjectPtr msObj = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecord* ms = OdDbBlockTableRecord::cast(msObj.get());
    const double sector = 2 * M_PI / count, seam = 10 / kRingRun;
    for (int i = 0; i < count; ++i) {
        const double a0 = i * sector + seam / 2, a1 = (i + 1) * sector - seam / 2;
        for (double r : {kRingInner, kRingOuter}) {
            OdDbArcPtr a = OdDbArc::createObject();
            a->setCenter(OdGePoint3d(0, 0, 0));
            a->setRadius(r);
            a->setStartAngle(a0);
            a->setEndAngle(a1);
            a->setLayer(L"SLAB");
            ms->appendOdDbEntity(a.get());
        }
        for (double a : {a0, a1})
            Line(ms, kRingInner * std::cos(a), kRingInner * std::sin(a), kRingOuter * std::cos(a),
                 kRingOuter * std::sin(a));
    }
    return db;
}

std::string OnRing(double angle) {
    return std::to_string(kRingRun * std::cos(angle)) + "," + std::to_string(kRingRun * std::sin(angle));
}

// Seconds per label of the last single-pick benchmark (0 before it ran).
double g_singlePickSeconds = 0;

// One label dropped into a slab of the ring and measured there.
void SinglePickInRing(benchmark::State& state) {
    BenchHost host("singlepick");
    OdDbDatabasePtr db = MakeRing(static_cast<int>(state.range(0)));
    const std::string at = OnRing(M_PI / state.range(0));
    double seconds = 0;
    long labels = 0;
    for (auto _ : state) {
        seconds += TimedPlacement(state, host.io, {"move " + at, at, "*cancel*"}, &CDlgNumberLayout::PlaceSinglePoints);
        ++labels;
    }
    if (CountLabels(db.get()) != labels) state.SkipWithError("a pick placed no label");
    g_singlePickSeconds = labels ? seconds / labels : 0;
    state.counters["us_per_label"] = g_singlePickSeconds * 1e6;
    oddbHostApplicationServices()->setWorkingDatabase(nullptr);
}

// One arc run dragged once round the ring: every slab numbered.
void ArcRunRoundRing(benchmark::State& state) {
    BenchHost host("arcplace");
    const double start = M_PI / state.range(0);
    std::deque<std::string> answers = {OnRing(start)};
    for (int k = 1; k < 12; ++k) answers.push_back("move " + OnRing(start + k * M_PI / 6));
    answers.push_back(OnRing(start + 2 * M_PI));
    double seconds = 0;
    int placed = 0;
    TimeRuns(state, host.io, MakeRing, answers, &CDlgNumberLayout::PlaceAlongArc, seconds, placed);
    const double perLabel = placed ? seconds / placed : 0;
    state.counters["us_per_label"] = perLabel * 1e6;
    if (g_singlePickSeconds > 0) state.counters["ratio_to_single_pick"] = perLabel / g_singlePickSeconds;
}

// side x side slabs of 600 x 600 with seams of 3.
OdDbDatabasePtr MakeHall(int side) {
    OdDbDatabasePtr db = MakeRow(0);
    OdDbObjectPtr msObj = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecord* ms = OdDbBlockTableRecord::cast(msObj.get());
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const double x0 = i * 603.0, y0 = j * 603.0, x1 = x0 + 600, y1 = y0 + 600;
            Line(ms, x0, y0, x1, y0);
            Line(ms, x1, y0, x1, y1);
            Line(ms, x1, y1, x0, y1);
            Line(ms, x0, y1, x0, y0);
        }
    return db;
}

double g_hallPickSeconds = 0;

void SinglePickInHall(benchmark::State& state) {
    BenchHost host("hallpick");
    const int side = static_cast<int>(state.range(0));
    OdDbDatabasePtr db = MakeHall(side);
    const std::string at = std::to_string(side / 2 * 603.0 + 300) + "," + std::to_string(side / 2 * 603.0 + 300);
    double seconds = 0;
    long labels = 0;
    for (auto _ : state) {
        seconds += TimedPlacement(state, host.io, {"move " + at, at, "*cancel*"}, &CDlgNumberLayout::PlaceSinglePoints);
        ++labels;
    }
    g_hallPickSeconds = labels ? seconds / labels : 0;
    state.counters["us_per_label"] = g_hallPickSeconds * 1e6;
    oddbHostApplicationServices()->setWorkingDatabase(nullptr);
}

// Every slab of the hall numbered through one window.
void WindowOverHall(benchmark::State& state) {
    BenchHost host("autonum");
    const int side = static_cast<int>(state.range(0));
    const std::string far = std::to_string(side * 603.0 + 100);
    double seconds = 0;
    int placed = 0;
    TimeRuns(state, host.io, [](int count) { return MakeHall(static_cast<int>(std::lround(std::sqrt(count)))); },
             {"-100,-100", far + "," + far}, &CDlgNumberLayout::NumberWindow, seconds, placed);
    state.counters["seconds_per_window"] = seconds;
    const double perSlab = placed ? seconds / placed : 0;
    state.counters["us_per_slab"] = perSlab * 1e6;
    if (g_hallPickSeconds > 0) state.counters["ratio_to_single_pick"] = perSlab / g_hallPickSeconds;
}

}  // namespace

BENCHMARK(RunAcrossSlabs)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(SinglePickInRing)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(ArcRunRoundRing)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(SinglePickInHall)->Arg(100)->Unit(benchmark::kMillisecond);
// The count of slabs, 100 x 100.
BENCHMARK(WindowOverHall)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
