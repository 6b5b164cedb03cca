// Reading and writing a DXF drawing of 100,000 entities, and the same file
// read by ezdxf (Debian's python3-ezdxf) in the same run for comparison.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "oddb/OdDb.h"
#include "oddb/dxf/DxfReader.h"

namespace {

constexpr int kEntities = 100000;

OdDbDatabasePtr makeDrawing() {
  OdDbDatabasePtr db = OdDbDatabase::createObject(true);
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (int i = 0; i < kEntities; ++i) {
    double x = i % 1000, y = i / 1000;
    switch (i % 4) {
      case 0: {
        OdDbLinePtr l = OdDbLine::createObject();
        l->setStartPoint(OdGePoint3d(x, y, 0));
        l->setEndPoint(OdGePoint3d(x + 0.5, y + 0.5, 0));
        ms->appendOdDbEntity(l);
        break;
      }
      case 1: {
        OdDbArcPtr a = OdDbArc::createObject();
        a->setCenter(OdGePoint3d(x, y, 0));
        a->setRadius(0.5);
        a->setEndAngle(3);
        ms->appendOdDbEntity(a);
        break;
      }
      case 2: {
        OdDbTextPtr t = OdDbText::createObject();
        t->setTextString(OdString(L"编号 ") + OdString(std::to_wstring(i)));
        t->setPosition(OdGePoint3d(x, y, 0));
        t->setHeight(0.25);
        ms->appendOdDbEntity(t);
        break;
      }
      default: {
        OdDbPolylinePtr p = OdDbPolyline::createObject();
        for (unsigned k = 0; k < 4; ++k) p->addVertexAt(k, OdGePoint2d(x + (k & 1), y + (k >> 1)));
        p->setClosed(true);
        ms->appendOdDbEntity(p);
        break;
      }
    }
  }
  return db;
}

const std::string& drawingText() {
  static const std::string text = dxf::writeDxf(*makeDrawing());
  return text;
}

void BM_DxfWrite100k(benchmark::State& state) {
  OdDbDatabasePtr db = makeDrawing();
  for (auto _ : state) {
    std::string text = dxf::writeDxf(*db);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_DxfWrite100k)->Unit(benchmark::kMillisecond);

void BM_DxfRead100k(benchmark::State& state) {
  const std::string& text = drawingText();
  for (auto _ : state) {
    OdDbDatabasePtr db = OdDbDatabase::createObject(false);
    dxf::readDxf(*db, text);
    benchmark::DoNotOptimize(db.get());
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DxfRead100k)->Unit(benchmark::kMillisecond);

// ezdxf reading the same file: the time python3 reports for ezdxf.readfile.
void BM_EzdxfRead100k(benchmark::State& state) {
  char path[] = "/tmp/bench_dxf_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  close(fd);
  {
    std::ofstream out(path, std::ios::binary);
    out << drawingText();
  }
  std::string cmd = std::string("/usr/bin/python3 -c \"import sys,time,ezdxf; t=time.perf_counter(); "
                                "d=ezdxf.readfile(sys.argv[1]); print(time.perf_counter()-t, len(d.modelspace()))\" ") +
                    path;
  for (auto _ : state) {
    double seconds = -1;
    long count = 0;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      if (std::fscanf(p, "%lf %ld", &seconds, &count) != 2) seconds = -1;
      pclose(p);
    }
    if (seconds < 0 || count != kEntities) {
      state.SkipWithError("ezdxf did not read the drawing");
      break;
    }
    state.SetIterationTime(seconds);
  }
  std::remove(path);
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_EzdxfRead100k)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
