// Selections in a large drawing: a crossing window that holds 20 of
// 1,000,000 lines must answer through the spatial index.
#include <benchmark/benchmark.h>

#include "host/icad.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbHostAppServices.h"
#include "oddb/OdDbLine.h"

namespace {

// A grid of side x side short diagonal lines, 10 units apart.
OdDbDatabasePtr makeGrid(int side)
{
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    db->disableUndoRecording(true);
    OdDbObjectPtr msObj = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecord* ms = OdDbBlockTableRecord::cast(msObj.get());
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            OdDbLinePtr l = OdDbLine::createObject();
            l->setStartPoint(OdGePoint3d(i * 10.0, j * 10.0, 0));
            l->setEndPoint(OdGePoint3d(i * 10.0 + 5, j * 10.0 + 5, 0));
            ms->appendOdDbEntity(l.get());
        }
    return db;
}

void CrossingWindowOf20(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    OdDbDatabasePtr db = makeGrid(side);
    oddbHostApplicationServices()->setWorkingDatabase(db.get());
    // Columns 0..19 of row 0: twenty lines.
    const sds_point a = {-1, -1, 0}, b = {196, 6, 0};
    sds_name ss;
    long n = 0;
    if (icedSSGet("C", a, b, nullptr, ss) == RTNORM) {   // builds the index once
        icedSSLength(ss, &n);
        icedSSFree(ss);
    }
    if (n != 20)
        state.SkipWithError("the window does not hold 20 lines");
    for (auto _ : state) {
        if (icedSSGet("C", a, b, nullptr, ss) != RTNORM) {
            state.SkipWithError("selection failed");
            break;
        }
        icedSSFree(ss);
    }
    oddbHostApplicationServices()->setWorkingDatabase(nullptr);
}
BENCHMARK(CrossingWindowOf20)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
