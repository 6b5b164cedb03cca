// Finding and measuring one slab around a pick in a floor plan of up to
// 10,000 rectangular slabs (40,000 outline lines) with seams: the cost must
// follow the pieces inside the collection window, not the drawing. The same
// plan is polygonized by shapely (Debian's python3) in the same run, and the
// same points are located among its faces, for comparison.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/icad.h"
#include "oddb/OdDb.h"
#include "quarvel/geometry/SlabRegion.h"
#include "quarvel/settings/Environment.h"
#include "quarvel/settings/LineFilter.h"

namespace {

const double kWidth = 1200, kHeight = 600, kSeam = 5;

struct Plan {
    int side = 0;
    OdDbDatabasePtr db;
};

// side x side slabs, each drawn as its own four lines on layer SLAB.
Plan& PlanOf(int side)
{
    static Plan plan;
    if (plan.side == side)
        return plan;
    plan = Plan();
    plan.side = side;
    plan.db = OdDbDatabase::createObject();
    plan.db->disableUndoRecording(true);
    OdDbDatabase* db = plan.db.get();
    oddbHostApplicationServices()->setWorkingDatabase(db);  // layers resolve through it
    {
        OdDbObjectPtr t = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
        OdSmartPtr<OdDbLayerTableRecord> r = OdDbLayerTableRecord::createObject();
        r->setName(L"SLAB");
        OdDbSymbolTable::cast(t.get())->add(r.get());
    }
    OdDbObjectPtr msObj = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecord* ms = OdDbBlockTableRecord::cast(msObj.get());
    auto line = [&](double x1, double y1, double x2, double y2) {
        OdDbLinePtr l = OdDbLine::createObject();
        l->setDatabaseDefaults(db);
        l->setLayer(OdString(L"SLAB"));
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
    return plan;
}

void UseModule(double maxWidth)
{
    ResetEnvironment();
    g_Environment.MaxWidth = maxWidth;
    UpdateDerivedSettings();
    CLineFilterModel outline(kOutlineFilter);
    outline.AddFilterRow("SLAB", AnyFilterText(), AnyFilterText(), -1);
    SetLineFilter(kOutlineFilter, outline.BuildLineFilter());
    SetLineFilter(kGrindFilter, CLineFilterModel(kGrindFilter).BuildLineFilter());
}

// Picks inside random slabs, away from their edges.
std::vector<geom::SPoint3> Picks(int side, int count)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> cell(0, side - 1);
    std::uniform_real_distribution<double> fx(50, kWidth - 50), fy(50, kHeight - 50);
    std::vector<geom::SPoint3> picks;
    for (int k = 0; k < count; ++k)
        picks.emplace_back(cell(rng) * (kWidth + kSeam) + fx(rng), cell(rng) * (kHeight + kSeam) + fy(rng));
    return picks;
}

// range(0): slabs per side; range(1): largest slab width (the window's half size).
void FindAndMeasureOneSlab(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    Plan& plan = PlanOf(side);
    oddbHostApplicationServices()->setWorkingDatabase(plan.db.get());
    UseModule(static_cast<double>(state.range(1)));
    const std::vector<geom::SPoint3> picks = Picks(side, 512);
    {
        const CSlabRegion warm(picks[0], 0);  // builds the selection index once
        if (!warm.Found())
            state.SkipWithError("no slab found around the first pick");
    }
    std::size_t k = 0, found = 0, pieces = 0;
    for (auto _ : state) {
        const CSlabRegion r(picks[k++ % picks.size()], 0);
        found += r.Found();
        pieces += r.Pieces().size();
        benchmark::DoNotOptimize(r.GetSlabArea());
    }
    state.counters["slabs"] = side * side;
    state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.counters["pieces_in_window"] = static_cast<double>(pieces) / static_cast<double>(state.iterations());
    oddbHostApplicationServices()->setWorkingDatabase(nullptr);
}
BENCHMARK(FindAndMeasureOneSlab)
    ->Args({10, 3000})
    ->Args({30, 3000})
    ->Args({100, 3000})
    ->Args({100, 1500})
    ->Args({100, 6000})
    ->Unit(benchmark::kMicrosecond);

// shapely on the same plan: polygonize all outlines once, then locate each
// pick among the faces through an STR tree. Runs Debian's python3.
const char kShapelyScript[] = R"PY(
import random, sys, time, warnings
warnings.simplefilter("ignore")
from shapely.geometry import LineString, Point
from shapely.ops import polygonize
from shapely.strtree import STRtree
side, W, H, S = int(sys.argv[1]), 1200.0, 600.0, 5.0
lines = []
for i in range(side):
    for j in range(side):
        x, y = i * (W + S), j * (H + S)
        lines += [LineString([(x, y), (x + W, y)]), LineString([(x + W, y), (x + W, y + H)]),
                  LineString([(x + W, y + H), (x, y + H)]), LineString([(x, y + H), (x, y)])]
t0 = time.perf_counter()
faces = list(polygonize(lines))
t1 = time.perf_counter()
tree = STRtree(faces)
rng = random.Random(7)
picks = [Point(rng.randrange(side) * (W + S) + rng.uniform(50, W - 50),
               rng.randrange(side) * (H + S) + rng.uniform(50, H - 50)) for _ in range(2000)]
t2 = time.perf_counter()
hits = 0
for p in picks:
    hits += any((g if hasattr(g, "contains") else faces[g]).contains(p) for g in tree.query(p))
t3 = time.perf_counter()
print(len(faces), t1 - t0, t2 - t1, (t3 - t2) / len(picks), hits)
)PY";

void ShapelySamePlan(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const std::string script = "/tmp/qv_bench_shapely_" + std::to_string(::getpid()) + ".py";
    if (FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs(kShapelyScript, f);
        std::fclose(f);
    }
    int faces = 0, hits = 0;
    double polygonize = 0, tree = 0, locate = 0;
    for (auto _ : state) {
        const std::string cmd = "/usr/bin/python3 " + script + " " + std::to_string(side);
        FILE* p = popen(cmd.c_str(), "r");
        if (!p || std::fscanf(p, "%d %lf %lf %lf %d", &faces, &polygonize, &tree, &locate, &hits) != 5) {
            state.SkipWithError("python3 with shapely did not answer");
            if (p)
                pclose(p);
            break;
        }
        pclose(p);
        state.SetIterationTime(polygonize + tree + locate);
    }
    std::remove(script.c_str());
    state.counters["faces"] = faces;
    state.counters["polygonize_ms"] = polygonize * 1e3;
    state.counters["strtree_ms"] = tree * 1e3;
    state.counters["locate_us_per_pick"] = locate * 1e6;
    state.counters["located_of_2000"] = hits;
}
BENCHMARK(ShapelySamePlan)->Arg(100)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
