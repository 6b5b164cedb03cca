// Numbers at the edge of what a double holds: angles of any size read as the
// same direction, sizes that would overflow what is computed from them are
// refused with their line, and a number that is no longer finite never goes
// into a file.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "oddb/OdDb.h"
#include "oddb/dxf/DxfError.h"
#include "oddb/dxf/DxfReader.h"
#include "oddb/dxf/DxfTags.h"

// A custom entity of one number, filed in its own record.
class NumberHolder : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(NumberHolder);

public:
    double value = 1.0;
    OdResult dwgOutFields(OdDbDwgFiler* f) const {
        OdDbEntity::dwgOutFields(f);
        f->wrDouble(value);
        return f->filerStatus();
    }
    OdResult dwgInFields(OdDbDwgFiler* f) {
        OdDbEntity::dwgInFields(f);
        value = f->rdDouble();
        return f->filerStatus();
    }
    OdResult getGeomExtents(OdGeExtents3d& ext) const {
        ext = OdGeExtents3d();
        ext.addPoint(OdGePoint3d::kOrigin);
        return eOk;
    }
};
ODRX_DEFINE_MEMBERS2(NumberHolder, OdDbEntity, 0, 0, OdDb::kAllAllowedBits, L"ACNUMBERHOLDER", L"NumberApp");

namespace {

constexpr double kPi = 3.14159265358979323846;

// A file of the entities, with a block "B" of one line for inserts; the
// first entity starts on line 49.
std::string file(const std::string& entities) {
  return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
         "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nB\n 70\n0\n 10\n0\n 20\n0\n"
         "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n  0\nENDBLK\n  8\n0\n  0\nENDSEC\n"
         "  0\nSECTION\n  2\nENTITIES\n" +
         entities + "  0\nENDSEC\n  0\nEOF\n";
}

OdDbDatabasePtr readText(const std::string& text) {
  OdDbDatabasePtr db = OdDbDatabase::createObject(false);
  dxf::readDxf(*db, text);
  return db;
}

OdDbEntityPtr firstEntity(OdDbDatabase& db) {
  OdDbBlockTableRecordPtr ms = db.getModelSpaceId().safeOpenObject();
  for (OdDbObjectId id : ms->entityIds())
    if (!id.isErased()) return OdDbEntity::cast(id.safeOpenObject().get());
  return OdDbEntityPtr();
}

// The angle in radians the reader should give for a value in degrees.
double reduced(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  return d * kPi / 180.0;
}

bool hasNonFinite(const std::string& dxf) {
  std::istringstream in(dxf);
  std::string line;
  while (std::getline(in, line))
    if (line.find("nan") != std::string::npos || line.find("inf") != std::string::npos) return true;
  return false;
}

TEST(DxfHugeNumbers, AnglesOfAnySizeReadAsTheSameDirectionAndSaveAsThey) {
  struct Case {
    const char* what;
    std::string entity;
    double degrees;
    double (*angle)(const OdDbEntity*);
  };
  auto arcStart = [](const OdDbEntity* e) { return OdDbArc::cast(e)->startAngle(); };
  auto arcEnd = [](const OdDbEntity* e) { return OdDbArc::cast(e)->endAngle(); };
  auto textRotation = [](const OdDbEntity* e) { return OdDbText::cast(e)->rotation(); };
  auto textOblique = [](const OdDbEntity* e) { return OdDbText::cast(e)->oblique(); };
  auto insertRotation = [](const OdDbEntity* e) { return OdDbBlockReference::cast(e)->rotation(); };
  const std::string arc = "  0\nARC\n  8\n0\n 10\n0\n 20\n0\n 40\n5\n";
  const std::string text = "  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n 40\n2\n  1\nT\n";
  const std::string insert = "  0\nINSERT\n  8\n0\n  2\nB\n 10\n0\n 20\n0\n";
  const Case cases[] = {
      {"arc start 1e308", arc + " 50\n1e308\n 51\n90\n", 1e308, arcStart},
      {"arc end -1e308", arc + " 50\n0\n 51\n-1e308\n", -1e308, arcEnd},
      {"arc start just below a turn", arc + " 50\n359.99999999999994\n 51\n90\n", 359.99999999999994, arcStart},
      {"arc start minus a tiny bit", arc + " 50\n-1e-300\n 51\n90\n", -1e-300, arcStart},
      {"text rotation 1e308", text + " 50\n1e308\n", 1e308, textRotation},
      {"text rotation -725", text + " 50\n-725\n", -725, textRotation},
      {"text oblique 3600015", text + " 51\n3600015\n", 3600015, textOblique},
      {"insert rotation 1.7976931348623157e308", insert + " 50\n1.7976931348623157e308\n",
       1.7976931348623157e308, insertRotation},
  };
  for (const Case& c : cases) {
    OdDbDatabasePtr db = readText(file(c.entity));
    OdDbEntityPtr e = firstEntity(*db);
    ASSERT_FALSE(e.isNull()) << c.what;
    const double a = c.angle(e.get());
    EXPECT_TRUE(std::isfinite(a)) << c.what;
    EXPECT_GE(a, 0) << c.what;
    EXPECT_LT(a, 2 * kPi) << c.what;
    EXPECT_NEAR(a, std::fmod(reduced(c.degrees), 2 * kPi), 1e-12) << c.what;
    e = nullptr;
    const std::string saved = dxf::writeDxf(*db);
    EXPECT_FALSE(hasNonFinite(saved)) << c.what;
    OdDbDatabasePtr again = readText(saved);
    OdDbEntityPtr back = firstEntity(*again);
    ASSERT_FALSE(back.isNull()) << c.what;
    EXPECT_NEAR(c.angle(back.get()), a, 1e-12) << c.what;
  }
}

TEST(DxfHugeNumbers, SizesThatWouldOverflowAreRefusedWithTheirLine) {
  struct Case {
    const char* what;
    std::string entities;
    int line;  // of the value
  };
  const std::string text = "  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n  1\nT\n";
  const Case cases[] = {
      {"a text height of 1e308", text + " 40\n1e308\n", 60},
      {"a text width factor of -1e200", text + " 40\n1\n 41\n-1e200\n", 62},
      {"an insert scale of 1e300", "  0\nINSERT\n  8\n0\n  2\nB\n 10\n0\n 20\n0\n 41\n1e300\n", 60},
  };
  for (const Case& c : cases) {
    try {
      readText(file(c.entities));
      ADD_FAILURE() << c.what << " read";
    } catch (const dxf::DxfError& e) {
      EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("Number out of range"), std::string::npos) << e.what();
    }
  }
  // Right at the limit, it reads; coordinates are not sizes and may be larger.
  OdDbDatabasePtr db = readText(file(text + " 40\n1e100\n" + "  0\nPOINT\n  8\n0\n 10\n1e300\n 20\n-1e300\n"));
  OdDbTextPtr t = OdDbText::cast(firstEntity(*db).get());
  ASSERT_FALSE(t.isNull());
  EXPECT_EQ(t->height(), 1e100);
}

struct HolderClass {
  HolderClass() { NumberHolder::rxInit(); }
  ~HolderClass() { NumberHolder::rxUninit(); }
};

// What the program computed into NaN or an infinity is not saved: the save
// names the object, and the file on disk stays as it was.
TEST(DxfHugeNumbers, AnObjectHoldingANonFiniteNumberIsNotSaved) {
  HolderClass holder;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    OdDbEntityPtr (*make)(double bad);
    double bad;
    const char* code;
  };
  const Case cases[] = {
      {"a line ending at NaN",
       [](double bad) -> OdDbEntityPtr { return OdDbLinePtr(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(bad, 0, 0))); },
       nan, "group code 11"},
      {"a circle of infinite radius",
       [](double bad) -> OdDbEntityPtr {
         OdDbCirclePtr c = OdDbCircle::createObject();
         c->setRadius(bad);
         return c;
       },
       inf, "group code 40"},
      {"a custom entity whose record holds an infinity",
       [](double bad) -> OdDbEntityPtr {
         OdSmartPtr<NumberHolder> h = NumberHolder::createObject();
         h->value = bad;
         return h;
       },
       -inf, "group code 310"},
  };
  char dir[] = "/tmp/dxf_numbers_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/drawing.dxf";
  for (const Case& c : cases) {
    std::ofstream(path) << "old";
    OdDbDatabasePtr db = OdDbDatabase::createObject(true);
    OdDbHandle handle;
    {
      OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      OdDbEntityPtr e = c.make(c.bad);
      ms->appendOdDbEntity(e);
      handle = e->handle();
    }
    try {
      dxf::writeDxfFile(*db, path);
      ADD_FAILURE() << c.what << ": saved";
    } catch (const OdError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("Object " + handle.ascii().toUtf8() + " "), std::string::npos) << c.what << ": " << what;
      EXPECT_NE(what.find(c.code), std::string::npos) << c.what << ": " << what;
    }
    std::ifstream in(path);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "old") << c.what;
    // The file was being written as it was made: its temporary is gone.
    std::vector<std::string> names;
    if (DIR* d = opendir(dir)) {
      while (const dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
      closedir(d);
    }
    EXPECT_EQ(names, std::vector<std::string>{"drawing.dxf"}) << c.what;
  }
  std::remove(path.c_str());
  rmdir(dir);
}

// A custom entity whose record read from a file holds NaN is kept as the
// proxy it came as: nothing computes with the number, and it is written back
// byte for byte.
TEST(DxfHugeNumbers, ARecordHoldingNaNStaysAProxy) {
  HolderClass holder;
  OdDbDatabasePtr db = OdDbDatabase::createObject(true);
  {
    // A proxy carrying the label's record with a NaN height, as another
    // program might have written it.
    OdSmartPtr<NumberHolder> h = NumberHolder::createObject();
    h->value = std::numeric_limits<double>::quiet_NaN();
    OdDbMemoryFiler record(db.get());
    h->dwgOutFields(&record);
    OdDbProxyEntityPtr p = OdDbProxyEntity::createObject();
    p->setOriginalClass(L"NumberHolder", L"ACNUMBERHOLDER", L"NumberApp", OdDb::kAllAllowedBits);
    p->setData(record.data());
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    ms->appendOdDbEntity(p);
  }
  OdBinaryData original;
  {
    OdDbProxyEntityPtr p = OdDbProxyEntity::cast(firstEntity(*db).get());
    original = p->data();
  }
  OdDbDatabasePtr read = readText(dxf::writeDxf(*db));
  OdDbEntityPtr e = firstEntity(*read);
  ASSERT_FALSE(e.isNull());
  ASSERT_TRUE(e->isKindOf(OdDbProxyEntity::desc())) << "revived holding NaN";
  EXPECT_TRUE(OdDbProxyEntity::cast(e.get())->data() == original);
  e = nullptr;
  OdDbDatabasePtr again = readText(dxf::writeDxf(*read));
  OdDbProxyEntityPtr kept = OdDbProxyEntity::cast(firstEntity(*again).get());
  ASSERT_FALSE(kept.isNull());
  EXPECT_TRUE(kept->data() == original) << "written back as it came";
}

}  // namespace

namespace {

// The values that follow group code `code` in a file's ENTITIES section, in order.
std::vector<double> valuesOf(const std::string& dxf, const std::string& code) {
  std::istringstream in(dxf);
  std::vector<double> values;
  std::string line;
  while (std::getline(in, line) && line != "ENTITIES") {
  }
  while (std::getline(in, line) && line != "ENDSEC")
    if (line == code && std::getline(in, line)) values.push_back(std::stod(line));
  return values;
}

TEST(DxfAngles, AnglesSaveAsTheyWereRead) {
  // The plain product turns 30 degrees into 29.999999999999996 on the way back.
  const char* degrees[] = {"30", "45.5", "0.1", "123.456", "270", "359.9", "12.3456789"};
  for (const char* d : degrees) {
    const std::string entities = std::string("  0\nARC\n  8\n0\n 10\n0\n 20\n0\n 40\n5\n 50\n") + d +
                                 "\n 51\n" + d + "\n  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n 40\n2\n  1\nT\n 50\n" +
                                 d + "\n  0\nINSERT\n  8\n0\n  2\nB\n 10\n0\n 20\n0\n 50\n" + d + "\n";
    OdDbDatabasePtr db = readText(file(entities));
    const std::string saved = dxf::writeDxf(*db);
    const std::vector<double> starts = valuesOf(saved, " 50");
    ASSERT_EQ(starts.size(), 3u) << d;
    for (double v : starts) EXPECT_EQ(v, std::stod(d)) << d;
    ASSERT_EQ(valuesOf(saved, " 51").size(), 1u) << d;
    EXPECT_EQ(valuesOf(saved, " 51").front(), std::stod(d)) << d;
  }
}

TEST(DxfAngles, DegreesWrittenReadBackToTheSameRadians) {
  // Seeded spread of angles: the shorter degrees stand for radians at least as
  // close as the plain product's (not every double of radians has degrees that
  // map back onto it exactly).
  uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double r = static_cast<double>(state >> 11) / static_cast<double>(1ULL << 53) * 2 * kPi;
    const double plain = dxf::radiansFromDegrees(r * 180.0 / kPi);
    EXPECT_LE(std::abs(dxf::radiansFromDegrees(dxf::degreesFromRadians(r)) - r), std::abs(plain - r)) << r;
  }
}

}  // namespace
