// Reading a drawing of 100,000 layers or 100,000 blocks: the symbol tables
// answer names without a scan. ezdxf (Debian's python3-ezdxf) reads the same
// file in the same run; "ratio" is its time over ours.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "oddb/OdDb.h"
#include "oddb/dxf/DxfReader.h"

namespace {

constexpr int kRecords = 100000;

// Layers "L0" ... or blocks "B0" ... (each holding one line), written by the
// project's own writer.
std::string drawingText(bool blocks) {
  OdDbDatabasePtr db = OdDbDatabase::createObject(true);
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  if (!blocks) {
    OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kRecords; ++i) {
      OdDbLayerTableRecordPtr l = OdDbLayerTableRecord::createObject();
      l->setName(OdString(L"L") + OdString(std::to_wstring(i)));
      layers->add(l);
    }
  } else {
    OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kRecords; ++i) {
      OdDbBlockTableRecordPtr b = OdDbBlockTableRecord::createObject();
      b->setName(OdString(L"B") + OdString(std::to_wstring(i)));
      bt->add(b);
      b->appendOdDbEntity(OdDbLinePtr(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(i, 1, 0))));
    }
  }
  ms = nullptr;
  return dxf::writeDxf(*db);
}

// Seconds ezdxf takes for ezdxf.readfile; negative when it fails.
double ezdxfSeconds(const std::string& text, bool blocks) {
  char path[] = "/tmp/bench_tables_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return -1;
  close(fd);
  std::ofstream(path, std::ios::binary) << text;
  const std::string count = blocks ? "len(d.blocks)" : "len(d.layers)";
  const std::string cmd = "/usr/bin/python3 -c \"import sys,time,ezdxf; t=time.perf_counter(); "
                          "d=ezdxf.readfile(sys.argv[1]); print(time.perf_counter()-t, " +
                          count + ")\" " + path;
  double seconds = -1;
  long n = 0;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    if (std::fscanf(p, "%lf %ld", &seconds, &n) != 2 || n < kRecords) seconds = -1;
    pclose(p);
  }
  std::remove(path);
  return seconds;
}

void BM_Read100kRecords(benchmark::State& state) {
  const bool blocks = state.range(0) != 0;
  const std::string text = drawingText(blocks);
  double ours = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    OdDbDatabasePtr db = OdDbDatabase::createObject(false);
    dxf::readDxf(*db, text);
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(db.get());
  }
  ours /= static_cast<double>(state.iterations());
  const double peer = ezdxfSeconds(text, blocks);
  state.SetLabel(blocks ? "blocks" : "layers");
  state.counters["ours_ms"] = ours * 1e3;
  if (peer > 0) {
    state.counters["ezdxf_ms"] = peer * 1e3;
    state.counters["ratio"] = peer / ours;
  }
}
BENCHMARK(BM_Read100kRecords)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
