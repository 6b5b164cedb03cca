// Drawing database: cost of opening and closing an entity, and the memory a
// database of many lines takes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "oddb/OdDb.h"

namespace {

// Resident set size of the process in bytes (Linux /proc).
long residentBytes() {
    // Both counts start at zero, so a failed open gives a size of 0.
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    // The second field of statm counts resident pages; taken as 4096 bytes each, 25600 pages make
    // 104857600 bytes.
    return resident * 4096;
}

OdDbObjectId addLine(OdDbBlockTableRecord* ms, double i) {
    OdDbLinePtr l = OdDbLine::createObject();
    l->setStartPoint(OdGePoint3d(i, 0, 0));
    l->setEndPoint(OdGePoint3d(i, 1, 0));
    OdDbObjectId id = ms->appendOdDbEntity(l);
    l->close();
    return id;
}

void BM_OpenCloseForRead(benchmark::State& state) {
    OdDbDatabasePtr db = OdDbDatabase::createObject(true);
    OdDbObjectIdArray ids;
    {
        // The inner scope drops the write access to model space before the timed loop starts.
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        for (int i = 0; i < 1000; ++i) ids.append(addLine(ms, i));
    }
    unsigned k = 0;
    for (auto _ : state) {
        OdDbObjectPtr p;
        ids[k].openObject(p, OdDb::kForRead);
        benchmark::DoNotOptimize(p.get());
        p->close();
        // Walks the 1000 ids in turn and wraps from 999 to 0, so the time is averaged over many
        // objects.
        k = (k + 1) % ids.size();
    }
}
BENCHMARK(BM_OpenCloseForRead);

void BM_OpenReadCastClose(benchmark::State& state) {
    OdDbDatabasePtr db = OdDbDatabase::createObject(true);
    OdDbObjectId id;
    {
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        id = addLine(ms, 0);
    }
    for (auto _ : state) {
        // The typed pointer goes out of scope at the end of each pass, so the release is timed
        // along with the open and the cast to a line.
        OdDbLinePtr l = id.safeOpenObject(OdDb::kForRead);
        benchmark::DoNotOptimize(l->startPoint());
    }
}
BENCHMARK(BM_OpenReadCastClose);

// A million lines in model space: reports the resident bytes per line.
void BM_MillionLinesMemory(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        long before = residentBytes();
        {
            OdDbDatabasePtr db = OdDbDatabase::createObject(true);
            OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
            for (int i = 0; i < n; ++i) addLine(ms, i);
            // Read while the database is still alive, because the end of this scope releases it.
            // The difference includes the empty database itself, spread over the n lines.
            long after = residentBytes();
            state.counters["bytes_per_line"] = static_cast<double>(after - before) / n;
            state.counters["total_MiB"] = static_cast<double>(after - before) / (1024.0 * 1024.0);
        }
    }
}
// A single pass, since memory freed by an earlier one could be reused and make the growth look
// smaller.
BENCHMARK(BM_MillionLinesMemory)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
