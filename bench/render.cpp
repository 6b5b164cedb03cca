// The renderer behind qvhost render: a picture of a drawing of 100000
// entities (lines, arcs, circles, bulged polylines, points, texts), whole
// and through a window showing a hundredth of it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "oddb/OdDb.h"
#include "render/DrawingRenderer.h"

namespace {

// A 100 x 100 grid of cells, each 10 units, with ten entities in each.
OdDbDatabasePtr LargeDrawing() {
    OdDbDatabasePtr db = OdDbDatabase::createObject(true);
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    auto add = [&](OdDbEntity* e, int color) {
        e->setDatabaseDefaults(db.get());
        e->setColorIndex(static_cast<OdUInt16>(color));
        ms->appendOdDbEntity(e);
    };
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) {
            const double x = i * 10, y = j * 10;
            for (int k = 0; k < 4; ++k) {
                OdDbLinePtr l = OdDbLine::createObject();
                l->setStartPoint(OdGePoint3d(x + k, y, 0));
                l->setEndPoint(OdGePoint3d(x + 9 - k, y + 9, 0));
                add(l.get(), 1 + k);
            }
            for (int k = 0; k < 2; ++k) {
                OdDbArcPtr a = OdDbArc::createObject();
                a->setCenter(OdGePoint3d(x + 5, y + 5, 0));
                a->setRadius(2 + k);
                a->setStartAngle(k);
                a->setEndAngle(k + 2);
                add(a.get(), 5);
            }
            OdDbCirclePtr c = OdDbCircle::createObject();
            c->setCenter(OdGePoint3d(x + 5, y + 5, 0));
            c->setRadius(4.5);
            add(c.get(), 6);
            OdDbPolylinePtr p = OdDbPolyline::createObject();
            p->addVertexAt(0, OdGePoint2d(x, y), 0.5);
            p->addVertexAt(1, OdGePoint2d(x + 9, y), -0.3);
            p->addVertexAt(2, OdGePoint2d(x + 9, y + 9), 0);
            p->addVertexAt(3, OdGePoint2d(x, y + 9), 0);
            p->setClosed(true);
            add(p.get(), 3);
            OdDbPointPtr pt = OdDbPoint::createObject();
            pt->setPosition(OdGePoint3d(x + 1, y + 8, 0));
            add(pt.get(), 7);
            OdSmartPtr<OdDbText> t = OdDbText::createObject();
            t->setPosition(OdGePoint3d(x + 1, y + 1, 0));
            t->setHeight(1.5);
            t->setTextString(L"A-12");
            add(t.get(), 7);
        }
    return db;
}

void Render(benchmark::State& state, const char* extension, bool window) {
    static OdDbDatabasePtr db = LargeDrawing();
    qvrender::RenderOptions o;
    o.widthPixels = 1600;
    if (window) {
        o.hasWindow = true;
        o.windowMin = OdGePoint3d(450, 450, 0);
        o.windowMax = OdGePoint3d(550, 550, 0);
    }
    const std::string path = "/tmp/bench_render_" + std::to_string(::getpid()) + extension;
    std::string error;
    for (auto _ : state)
        if (!qvrender::RenderDrawing(db.get(), path, o, error)) state.SkipWithError(error.c_str());
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_RenderPng(benchmark::State& state) { Render(state, ".png", false); }
void BM_RenderPngWindow(benchmark::State& state) { Render(state, ".png", true); }
void BM_RenderSvg(benchmark::State& state) { Render(state, ".svg", false); }
void BM_RenderPdf(benchmark::State& state) { Render(state, ".pdf", false); }
BENCHMARK(BM_RenderPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPngWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPdf)->Unit(benchmark::kMillisecond);

}  // namespace
