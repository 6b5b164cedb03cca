// Reading and writing a DXF drawing of 100,000 entities, and the same file
// read by ezdxf (Debian's python3-ezdxf) in the same run for comparison; then
// the same for 100,000 entities of mixed kinds, half of them kinds the
// database keeps as they were read, with the ratio of ezdxf's time to ours.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "oddb/OdDb.h"
#include "oddb/dxf/DxfReader.h"
#include "oddb/dxf/DxfTags.h"

namespace {

// The ezdxf runs also compare their entity count with this number, so both drawings must hold
// exactly this many in model space.
constexpr int kEntities = 100000;

// Lays lines, arcs, texts and closed polylines in turn on a grid 1000 wide and 100 high. i = 2503
// gives x 503 and, by integer division, y 2, and 2503 % 4 = 3 makes it a polyline.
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
        // Text outside ASCII and different in each entity, so encoding it is part of the measured
        // work.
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
  // Built on the first call and kept, so the benchmarks share one text; callers fetch it before
  // their timed loop.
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

// The same drawing saved as a file: written through the temporary file,
// synced and renamed into place, as a save does.
void BM_DxfSaveFile100k(benchmark::State& state) {
  OdDbDatabasePtr db = makeDrawing();
  char dir[] = "/tmp/bench_dxf_save_XXXXXX";
  // mkdtemp writes the final name into dir itself, hence the array. On failure the run is marked
  // as skipped and returns before the loop.
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = std::string(dir) + "/drawing.dxf";
  // From the second round on, the save replaces a file that is already there.
  for (auto _ : state) dxf::writeDxfFile(*db, path);
  std::ifstream written(path, std::ios::binary | std::ios::ate);
  state.counters["bytes"] = static_cast<double>(written.tellg());
  // rmdir takes only an empty folder, so the file goes first.
  std::remove(path.c_str());
  rmdir(dir);
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_DxfSaveFile100k)->Unit(benchmark::kMillisecond);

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

// Entities of the kinds real drawings hold besides those above, as a file has them.
std::string otherKinds(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    // Rows start at 200, clear of the first drawing's rows 0 to 99: for 50,000 entities y runs
    // from 200 to 249.
    std::string x = dxf::formatDouble(i % 1000), y = dxf::formatDouble(i / 1000 + 200);
    // Handles must differ within a drawing: steps of 8 give 100000, 100008, 100010 and so on in
    // hex.
    std::string h = dxf::formatHandle(0x100000 + static_cast<uint64_t>(i) * 8);
    std::string head = "  5\n" + h + "\n330\n1F\n100\nAcDbEntity\n  8\n0\n";
    switch (i % 6) {
      case 0:
        out += "  0\nSOLID\n" + head + "100\nAcDbTrace\n 10\n" + x + "\n 20\n" + y + "\n 30\n0\n 11\n1\n 21\n" + y +
               "\n 31\n0\n 12\n" + x + "\n 22\n1\n 32\n0\n 13\n1\n 23\n1\n 33\n0\n";
        break;
      case 1:
        out += "  0\n3DFACE\n" + head + "100\nAcDbFace\n 10\n" + x + "\n 20\n" + y + "\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n" +
               " 12\n1\n 22\n1\n 32\n0\n 13\n0\n 23\n1\n 33\n0\n";
        break;
      case 2:
        // The last two values, 0 and 2 pi, make it a full ellipse.
        out += "  0\nELLIPSE\n" + head + "100\nAcDbEllipse\n 10\n" + x + "\n 20\n" + y +
               "\n 30\n0\n 11\n2\n 21\n0\n 31\n0\n210\n0\n220\n0\n230\n1\n 40\n0.5\n 41\n0\n 42\n6.283185307179586\n";
        break;
      case 3:
        out += "  0\nMTEXT\n" + head + "100\nAcDbMText\n 10\n" + x + "\n 20\n" + y +
               "\n 30\n0\n 40\n2.5\n 41\n20\n 71\n1\n  1\nslab\\Pnote " + std::to_string(i) + "\n  7\nStandard\n";
        break;
      case 4:
        // The counts must agree with the lists that follow: degree 3 and 4 control points need 4 +
        // 3 + 1 = 8 knots. Adding a point means changing groups 72 and 73 and the list of 40s too.
        out += "  0\nSPLINE\n" + head + "100\nAcDbSpline\n 70\n8\n 71\n3\n 72\n8\n 73\n4\n 74\n0\n" +
               " 40\n0\n 40\n0\n 40\n0\n 40\n0\n 40\n1\n 40\n1\n 40\n1\n 40\n1\n" + " 10\n" + x + "\n 20\n" + y +
               "\n 30\n0\n 10\n1\n 20\n2\n 30\n0\n 10\n3\n 20\n1\n 30\n0\n 10\n4\n 20\n4\n 30\n0\n";
        break;
      default:
        // The direction is a unit vector: 0.36 + 0.64 = 1.
        out += "  0\nXLINE\n" + head + "100\nAcDbXline\n 10\n" + x + "\n 20\n" + y +
               "\n 30\n0\n 11\n0.6\n 21\n0.8\n 31\n0\n";
        break;
    }
  }
  return out;
}

// Half the entities of the drawing above, half of other kinds.
const std::string& mixedText() {
  static const std::string text = [] {
    std::string base = drawingText();
    size_t entities = base.find("ENTITIES\n");
    // Searched from the section's name on, so the ENDSEC of an earlier section does not match.
    size_t end = base.find("  0\nENDSEC\n", entities);
    // Every other entity of the base drawing stays; the rest are other kinds.
    std::string kept;
    size_t at = base.find("  0\n", entities), n = 0;
    while (at < end) {
      // Each entity starts with a group code 0 line, and the search skips the 4 characters of the
      // present one. For the last entity it finds the marker of ENDSEC, where the loop ends.
      size_t next = base.find("  0\n", at + 4);
      if (next > end) next = end;
      if (n++ % 2 == 0) kept += base.substr(at, next - at);
      at = next;
    }
    // 9 is the length of "ENTITIES" and its line end. Positions 0, 2, 4 and so on were kept, (n +
    // 1) / 2 of them, and other kinds fill up to kEntities: n = 100000 keeps 50000 and adds 50000.
    return base.substr(0, entities + 9) + kept + otherKinds(kEntities - static_cast<int>((n + 1) / 2)) +
           base.substr(end);
  }();
  return text;
}

// Set by BM_DxfReadMixed100k and used by BM_EzdxfReadMixed100k, so the first must be registered
// before the second. It stays 0 when the first is filtered out, and then no ratio is printed.
double g_mixedReadSeconds = 0;

void BM_DxfReadMixed100k(benchmark::State& state) {
  const std::string& text = mixedText();
  double total = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    {
      OdDbDatabasePtr db = OdDbDatabase::createObject(false);
      dxf::readDxf(*db, text);
      benchmark::DoNotOptimize(db.get());
    }
    // As the benchmark times it: the drawing's destruction included.
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  // The library may call this function several times with growing iteration counts; the last
  // call's average stands.
  g_mixedReadSeconds = total / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kEntities);
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DxfReadMixed100k)->Unit(benchmark::kMillisecond);

void BM_DxfWriteMixed100k(benchmark::State& state) {
  OdDbDatabasePtr db = OdDbDatabase::createObject(false);
  // Read once outside the loop, so the rounds time the writing alone.
  dxf::readDxf(*db, mixedText());
  for (auto _ : state) {
    std::string text = dxf::writeDxf(*db);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_DxfWriteMixed100k)->Unit(benchmark::kMillisecond);

// ezdxf reading a file: the time python3 reports for ezdxf.readfile. With
// ours given, the ratio of ezdxf's time to ours is printed as a counter.
void ezdxfRead(benchmark::State& state, const std::string& text, double ourSeconds);

// ezdxf reading the same file: the time python3 reports for ezdxf.readfile.
void BM_EzdxfRead100k(benchmark::State& state) { ezdxfRead(state, drawingText(), 0); }
// Manual time, because the clock that counts runs inside the python process, not around it.
BENCHMARK(BM_EzdxfRead100k)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EzdxfReadMixed100k(benchmark::State& state) { ezdxfRead(state, mixedText(), g_mixedReadSeconds); }
BENCHMARK(BM_EzdxfReadMixed100k)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void ezdxfRead(benchmark::State& state, const std::string& text, double ourSeconds) {
  char path[] = "/tmp/bench_dxf_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  close(fd);
  {
    // The block closes the stream, and so writes out its buffer, before python opens the file.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  // The script takes its start time after the imports, so interpreter start-up is left out, and
  // prints the seconds and the number of entities in model space.
  std::string cmd = std::string("/usr/bin/python3 -c \"import sys,time,ezdxf; t=time.perf_counter(); "
                                "d=ezdxf.readfile(sys.argv[1]); print(time.perf_counter()-t, len(d.modelspace()))\" ") +
                    path;
  for (auto _ : state) {
    // Stays negative when the pipe cannot be opened, and is set back when the output is not two
    // numbers; the test below turns both into a skip.
    double seconds = -1;
    long count = 0;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      if (std::fscanf(p, "%lf %ld", &seconds, &count) != 2) seconds = -1;
      pclose(p);
    }
    if (seconds < 0 || count != kEntities) {
      state.SkipWithError("ezdxf did not read the drawing");
      // Leaves the loop, not the function, so the temporary file is still removed.
      break;
    }
    state.SetIterationTime(seconds);
    // 3.0 seconds against our 0.5 give a ratio of 6; with 0 there is nothing to compare, and the
    // division is avoided.
    if (ourSeconds > 0) {
      state.counters["ezdxf_over_ours"] = seconds / ourSeconds;
      std::printf("ezdxf reads the mixed drawing in %.3f s, this reader in %.3f s: ratio %.1f\n", seconds, ourSeconds,
                  seconds / ourSeconds);
    }
  }
  std::remove(path);
  state.SetItemsProcessed(state.iterations() * kEntities);
}

}  // namespace
