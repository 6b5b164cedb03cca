// Picks on plans of growing size, and the whole job end to end.
//
// PickOnPlan/side: finding and measuring one slab around a pick in a plan
// of side x side slabs (1200 x 600, seams of 5, four lines each): the cost
// must follow the pieces in the collection window (half size 3000), not the
// plan; growth_vs_10k divides by the pick on 100 x 100 slabs in this run.
//
// EndToEnd200Picks: qvhost run on a DXF plan of 10,000 slabs: start, load,
// 200 labels placed one by one, save. shapely (Debian's python3) does what
// it can of the same job in the same run: builds the same outlines,
// polygonizes them and locates the same 200 picks among the faces; both
// are timed from the start of their process to its end, and the ratio is
// printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/icad.h"
#include "oddb/OdDb.h"
#include "quarvel/geometry/SlabRegion.h"
#include "quarvel/settings/Environment.h"
#include "quarvel/settings/LineFilter.h"
#include "win/Codepage.h"

namespace {

const double kWidth = 1200, kHeight = 600, kSeam = 5;

// The plan's outlines on layer, in db.
void DrawPlan(OdDbDatabase* db, int side, const OdString& layer)
{
    {
        OdDbObjectPtr t = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
        OdSmartPtr<OdDbLayerTableRecord> r = OdDbLayerTableRecord::createObject();
        r->setName(layer);
        OdDbSymbolTable::cast(t.get())->add(r.get());
    }
    OdDbObjectPtr msObj = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecord* ms = OdDbBlockTableRecord::cast(msObj.get());
    auto line = [&](double x1, double y1, double x2, double y2) {
        OdDbLinePtr l = OdDbLine::createObject();
        l->setDatabaseDefaults(db);
        l->setLayer(layer);
        l->setStartPoint(OdGePoint3d(x1, y1, 0));
        l->setEndPoint(OdGePoint3d(x2, y2, 0));
        ms->appendOdDbEntity(l.get());
    };
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const double x = i * (kWidth + kSeam), y = j * (kHeight + kSeam);
            line(x, y, x + kWidth, y);
            line(x + kWidth, y, x + kWidth, y + kHeight);
            line(x + kWidth, y + kHeight, x, y + kHeight);
            line(x, y + kHeight, x, y);
        }
}

// Picks inside random slabs, away from their edges (the same as the
// Python side's for the same count).
std::vector<std::pair<double, double>> Picks(int side, int count)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> cell(0, side - 1);
    std::uniform_real_distribution<double> fx(50, kWidth - 50), fy(50, kHeight - 50);
    std::vector<std::pair<double, double>> picks;
    for (int k = 0; k < count; ++k) {
        const int i = cell(rng), j = cell(rng);
        picks.emplace_back(i * (kWidth + kSeam) + fx(rng), j * (kHeight + kSeam) + fy(rng));
    }
    return picks;
}

std::map<int, double>& PickSeconds()
{
    static std::map<int, double> s;
    return s;
}

void PickOnPlan(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    db->disableUndoRecording(true);
    oddbHostApplicationServices()->setWorkingDatabase(db.get());
    DrawPlan(db.get(), side, L"SLAB");
    ResetEnvironment();
    g_Environment.MaxWidth = 3000;
    UpdateDerivedSettings();
    CLineFilterModel outline(kOutlineFilter);
    outline.AddFilterRow("SLAB", AnyFilterText(), AnyFilterText(), -1);
    SetLineFilter(kOutlineFilter, outline.BuildLineFilter());
    SetLineFilter(kGrindFilter, CLineFilterModel(kGrindFilter).BuildLineFilter());
    const std::vector<std::pair<double, double>> picks = Picks(side, 512);
    {
        const CSlabRegion warm(geom::SPoint3(picks[0].first, picks[0].second), 0);   // the index is built here
        if (!warm.Found())
            state.SkipWithError("no slab around the first pick");
    }
    std::size_t k = 0, found = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto& p = picks[k++ % picks.size()];
        const CSlabRegion r(geom::SPoint3(p.first, p.second), 0);
        found += r.Found();
        benchmark::DoNotOptimize(r.GetSlabArea());
    }
    const double perPick = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                           static_cast<double>(state.iterations());
    PickSeconds()[side] = perPick;
    state.counters["slabs"] = static_cast<double>(side) * side;
    state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    if (PickSeconds().count(100))
        state.counters["growth_vs_10k"] = perPick / PickSeconds()[100];
    SetLineFilter(kOutlineFilter, nullptr);
    SetLineFilter(kGrindFilter, nullptr);
    oddbHostApplicationServices()->setWorkingDatabase(nullptr);
}
BENCHMARK(PickOnPlan)->Arg(100)->Arg(300)->Arg(500)->Unit(benchmark::kMicrosecond);

const char kShapelyJob[] = R"PY(
import random, sys
from shapely.geometry import LineString, Point
from shapely.ops import polygonize
from shapely.strtree import STRtree
side, W, H, S = int(sys.argv[1]), 1200.0, 600.0, 5.0
picks = [tuple(map(float, l.split())) for l in open(sys.argv[2])]
lines = []
for i in range(side):
    for j in range(side):
        x, y = i * (W + S), j * (H + S)
        lines += [LineString([(x, y), (x + W, y)]), LineString([(x + W, y), (x + W, y + H)]),
                  LineString([(x + W, y + H), (x, y + H)]), LineString([(x, y + H), (x, y)])]
faces = list(polygonize(lines))
tree = STRtree(faces)
hits = 0
for x, y in picks:
    p = Point(x, y)
    hits += any((g if hasattr(g, "contains") else faces[g]).contains(p) for g in tree.query(p))
print(hits)
)PY";

std::string BinDir()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string p(path, n > 0 ? static_cast<std::size_t>(n) : 0);
    return p.substr(0, p.rfind('/') + 1);
}

double Seconds(const std::string& cmd, int& status)
{
    const auto t0 = std::chrono::steady_clock::now();
    status = std::system(cmd.c_str());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void EndToEnd200Picks(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0)), count = 200;
    const std::string bin = BinDir();
    const std::string dir = "/tmp/qv_bench_index_" + std::to_string(::getpid()) + "/";
    std::system(("rm -rf " + dir + " && mkdir -p " + dir + "system").c_str());
    std::system(("cp " + bin + "../../examples/Config.ini " + dir + "system/ 2>/dev/null || cp " + bin +
                 "../examples/Config.ini " + dir + "system/; cp -r " + bin + "QuarvelTables " + dir + "system/")
                    .c_str());
    {
        // The plan, on the outline layer of the shipped settings.
        OdDbDatabasePtr db = OdDbDatabase::createObject();
        db->disableUndoRecording(true);
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        DrawPlan(db.get(), side, OdString(Utf8ToWide("轮廓线")));
        db->writeFile(OdString(Utf8ToWide(dir + "plan.dxf")));
        oddbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
    const std::vector<std::pair<double, double>> picks = Picks(side, count);
    {
        std::ofstream script(dir + "picks.script"), points(dir + "picks.txt");
        script << "ql\n~click 1\n";
        for (const auto& p : picks) {
            script << "move " << p.first << "," << p.second << "\n" << p.first << "," << p.second << "\n";
            points << p.first << " " << p.second << "\n";
        }
        script << "*cancel*\n";
        std::ofstream(dir + "shapely_job.py") << kShapelyJob;
    }
    double ours = 0, peer = 0;
    int labels = 0;
    for (auto _ : state) {
        int st = 0;
        ours = Seconds("QUARVEL_SYSDIR=" + dir + "system/ " + bin + "qvhost run -i " + dir + "plan.dxf -s " + dir +
                           "picks.script -o " + dir + "out.dxf > " + dir + "transcript.txt",
                       st);
        if (st != 0) {
            state.SkipWithError("qvhost run failed");
            break;
        }
        peer = Seconds("/usr/bin/python3 " + dir + "shapely_job.py " + std::to_string(side) + " " + dir +
                           "picks.txt > " + dir + "shapely.txt",
                       st);
        if (st != 0) {
            state.SkipWithError("python3 with shapely did not run");
            break;
        }
        state.SetIterationTime(ours);
    }
    {
        std::ifstream out(dir + "out.dxf");
        for (std::string line; std::getline(out, line);)
            labels += line == "ACAD_PROXY_ENTITY";   // labels are saved as proxies with their record
    }
    if (!std::getenv("QV_BENCH_KEEP"))
        std::system(("rm -rf " + dir).c_str());
    state.counters["labels_saved"] = labels;
    state.counters["qvhost_s"] = ours;
    state.counters["shapely_s"] = peer;
    state.counters["ratio_to_shapely"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(EndToEnd200Picks)->Arg(100)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
