// The renderer behind qvhost render: a picture of a drawing of 100000
// entities (lines, arcs, circles, bulged polylines, points, texts), whole
// and through a window showing a hundredth of it; a plan of 10000
// references to a few blocks of 50 entities each.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "oddb/OdDb.h"
#include "oddb/gi/OdGiPrimitiveRecorder.h"
#include "render/DrawingRenderer.h"

namespace {

// A 100 x 100 grid of cells, each 10 units, with ten entities in each.
OdDbDatabasePtr LargeDrawing() {
    OdDbDatabasePtr db = OdDbDatabase::createObject(true);
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    auto add = [&](OdDbEntity* e, int color) {
        // The database defaults go first, because they include a colour and would otherwise
        // replace the one set on the next line.
        e->setDatabaseDefaults(db.get());
        e->setColorIndex(static_cast<OdUInt16>(color));
        ms->appendOdDbEntity(e);
    };
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) {
            const double x = i * 10, y = j * 10;
            // The four lines lean further as k grows: k = 0 runs from (x, y) to (x + 9, y + 9), k
            // = 3 from (x + 3, y) to (x + 6, y + 9). With two arcs, a circle, a polyline, a point
            // and a text they make the ten entities of a cell, so 10000 cells give 100000.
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
                // Angles are in radians: both arcs sweep 2 radians, the second starting 1 radian
                // later, and their radii of 2 and 3 keep them inside the circle of 4.5.
                a->setStartAngle(k);
                a->setEndAngle(k + 2);
                add(a.get(), 5);
            }
            OdDbCirclePtr c = OdDbCircle::createObject();
            c->setCenter(OdGePoint3d(x + 5, y + 5, 0));
            c->setRadius(4.5);
            add(c.get(), 6);
            OdDbPolylinePtr p = OdDbPolyline::createObject();
            // The third argument is the bulge of the segment that starts at this vertex, the
            // tangent of a quarter of its angle. So 0.5 is an arc of about 106 degrees
            // counterclockwise, and -0.3 below one of about 67 degrees clockwise.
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

// Four blocks of 50 entities (lines, arcs, circles, a polyline, texts), each
// placed 2500 times turned and scaled on a 100 x 100 grid.
OdDbDatabasePtr PlanOfReferences() {
    OdDbDatabasePtr db = OdDbDatabase::createObject(true);
    OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    std::vector<OdDbObjectId> blocks;
    for (int b = 0; b < 4; ++b) {
        OdDbBlockTableRecordPtr r = OdDbBlockTableRecord::createObject();
        r->setName(OdString(L"PART") + OdString(std::to_wstring(b).c_str()));
        // The ids are kept in the order of b, so that the references below can choose a block by
        // index.
        blocks.push_back(bt->add(r));
        auto add = [&](OdDbEntity* e) {
            e->setDatabaseDefaults(db.get());
            r->appendOdDbEntity(e);
        };
        // The temporary smart pointer lives until the end of the whole expression, so the raw
        // pointer stays valid during the call to add. The block's count is 30 lines, 10 arcs, 5
        // circles, 1 polyline and 4 texts, which is 50; changing one of these loops changes the
        // totals the benchmarks are described by.
        for (int k = 0; k < 30; ++k) add(OdDbLinePtr(new OdDbLine(OdGePoint3d(k * 0.3, 0, 0), OdGePoint3d(9, k * 0.3 + b, 0))).get());
        for (int k = 0; k < 10; ++k) add(OdDbArcPtr(new OdDbArc(OdGePoint3d(5, 5, 0), 1 + k * 0.3, k * 0.5, k * 0.5 + 2)).get());
        for (int k = 0; k < 5; ++k) add(OdDbCirclePtr(new OdDbCircle(OdGePoint3d(2 + k, 7, 0), 0.4)).get());
        OdDbPolylinePtr p = OdDbPolyline::createObject();  // straight: one primitive
        p->addVertexAt(0, OdGePoint2d(0, 0), 0);
        p->addVertexAt(1, OdGePoint2d(9, 0), 0);
        p->addVertexAt(2, OdGePoint2d(9, 9), 0);
        p->addVertexAt(3, OdGePoint2d(0, 9), 0);
        p->setClosed(true);
        add(p.get());
        for (int k = 0; k < 4; ++k) {
            OdSmartPtr<OdDbText> t = OdDbText::createObject();
            t->setPosition(OdGePoint3d(1, 1 + 2 * k, 0));
            t->setHeight(0.8);
            t->setTextString(L"P-12");
            add(t.get());
        }
    }
    bt->close();
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) {
            OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
            r->setDatabaseDefaults(db.get());
            // Neighbours along either axis use different blocks, and each of the four is used 25
            // times in every row of 100, hence 2500 times in all.
            r->setBlockTableRecord(blocks[static_cast<std::size_t>((i + j) % 4)]);
            r->setPosition(OdGePoint3d(i * 20, j * 20, 0));
            // The remainder is taken before the multiplication, so the angle is a whole number of
            // quarter turns. For i = 0, j = 1 it is 90 degrees, for i = 1, j = 0 it is 7 % 4 = 3
            // quarter turns or 270 degrees, though both cells use block 1.
            r->setRotation((i * 7 + j) % 4 * 1.5707963267948966);
            r->setScaleFactors(OdGeScale3d(1.5, 1.5, 1.5));
            ms->appendOdDbEntity(r);
        }
    return db;
}

void RenderDb(benchmark::State& state, OdDbDatabase* db, const char* extension, bool window, int items) {
    qvrender::RenderOptions o;
    o.widthPixels = 1600;
    if (window) {
        o.hasWindow = true;
        // A square of 100 by 100 units in the middle of a drawing about 1000 units wide and high,
        // so roughly ten by ten cells fall inside. These limits suit the grid of LargeDrawing.
        o.windowMin = OdGePoint3d(450, 450, 0);
        o.windowMax = OdGePoint3d(550, 550, 0);
    }
    // The process id keeps two runs at the same time from writing to one file. Each pass writes
    // the same path again, and the file is removed after the loop.
    const std::string path = "/tmp/bench_render_" + std::to_string(::getpid()) + extension;
    std::string error;
    for (auto _ : state)
        if (!qvrender::RenderDrawing(db, path, o, error)) state.SkipWithError(error.c_str());
    std::remove(path.c_str());
    // The rate counts the entities in the database, not those visible, so a windowed run still
    // reports all of them as processed.
    state.SetItemsProcessed(state.iterations() * items);
}

void Render(benchmark::State& state, const char* extension, bool window) {
    // Built on the first call, outside the timed loop, and then shared by the four benchmarks that
    // come through here, as well as by the repeated calls the library makes to settle its
    // iteration count.
    static OdDbDatabasePtr db = LargeDrawing();
    RenderDb(state, db.get(), extension, window, 100000);
}

// 10000 references of 50 entities each: 500000 primitives, the render's budget.
void BM_RenderPngReferences(benchmark::State& state) {
    static OdDbDatabasePtr db = PlanOfReferences();
    RenderDb(state, db.get(), ".png", false, 10000);
}
BENCHMARK(BM_RenderPngReferences)->Unit(benchmark::kMillisecond);

// The same references drawn into a primitive recorder alone, as the picture
// gathers them before cairo draws.
void BM_DrawReferences(benchmark::State& state) {
    static OdDbDatabasePtr db = PlanOfReferences();
    // Model space is opened once ahead of the loop, so the time covers walking and opening the
    // entities but not opening their block.
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject();
    std::size_t drawn = 0;
    for (auto _ : state) {
        // A new recorder for each pass keeps the primitives from piling up across passes; its
        // construction is part of the time.
        OdGiPrimitiveRecorder recorder(db.get());
        for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) {
            OdDbEntityPtr e = it->entity();
            // One recorder serves all the references of a pass, so each one's colour and layer are
            // set before its own draw.
            recorder.subEntityTraits().setTrueColor(e->color());
            recorder.subEntityTraits().setLayer(e->layerId());
            e->worldDraw(&recorder);
        }
        drawn = recorder.primitives().size();
    }
    // The count comes from the last pass alone, while the item rate below counts references, not
    // primitives.
    state.counters["primitives"] = static_cast<double>(drawn);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DrawReferences)->Unit(benchmark::kMillisecond);

void BM_RenderPng(benchmark::State& state) { Render(state, ".png", false); }
void BM_RenderPngWindow(benchmark::State& state) { Render(state, ".png", true); }
void BM_RenderSvg(benchmark::State& state) { Render(state, ".svg", false); }
void BM_RenderPdf(benchmark::State& state) { Render(state, ".pdf", false); }
BENCHMARK(BM_RenderPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPngWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPdf)->Unit(benchmark::kMillisecond);

}  // namespace
