// Drawings through DXF: every entity type and value survives a round trip;
// custom entities travel as proxies; broken files fail with the line and
// leave the drawing as it was; real files' quirks read.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "data/DxfTestDrawing.inc"
#include "oddb/dxf/DxfError.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/dxf/DxfKeep.h"
#include "oddb/dxf/DxfProxies.h"
#include "oddb/dxf/DxfReader.h"
#include "oddb/dxf/DxfStructure.h"
#include "oddb/dxf/ProxyGraphics.h"
#include "oddb/gi/OdGiPrimitiveRecorder.h"

namespace {

// Registers the test label class for one test.
struct LabelClass {
  // Registration lasts as long as this object does. The tests declare it ahead of the databases
  // and label pointers that need it, and locals are destroyed in reverse order, so the last label
  // goes before its class is unregistered.
  LabelClass() { DxfTestLabel::rxInit(); }
  ~LabelClass() { DxfTestLabel::rxUninit(); }
};

// Parses DXF held in memory into a new database. Errors are not caught here: a DxfError passes
// straight to the caller, which the tests on broken input depend on, and the partly filled
// database is dropped with its smart pointer.
OdDbDatabasePtr readText(const std::string& text) {
  OdDbDatabasePtr db = OdDbDatabase::createObject(false);
  dxf::readDxf(*db, text);
  return db;
}

// Keeps the order in which the block lists its entities. The tests pick entities by position and
// compare two drawings index by index, so this order is part of what they check. Erased entries
// are left out and do not take up an index.
std::vector<OdDbEntityPtr> modelSpace(OdDbDatabase& db) {
  std::vector<OdDbEntityPtr> out;
  OdDbBlockTableRecordPtr ms = db.getModelSpaceId().safeOpenObject();
  for (OdDbObjectId id : ms->entityIds())
    if (!id.isErased()) out.push_back(OdDbEntity::cast(id.safeOpenObject().get()));
  return out;
}

// Gives a null pointer when the entity is of another class, so the tests use it both to reach
// typed values and, through isNull(), to ask what kind of entity the reader produced.
template <class T>
OdSmartPtr<T> as(const OdDbEntityPtr& e) {
  return OdSmartPtr<T>(T::cast(e.get()));
}

// Compares with exact equality, not a tolerance: coordinates written to DXF must carry enough
// digits to give the same double back. EXPECT rather than ASSERT lets a failure still report the
// other two coordinates.
void expectPoint(const OdGePoint3d& a, const OdGePoint3d& b, const char* what) {
  EXPECT_EQ(a.x, b.x) << what;
  EXPECT_EQ(a.y, b.y) << what;
  EXPECT_EQ(a.z, b.z) << what;
}

// The two angles are compared to within a few units in the last place, because DXF holds them in
// degrees and the API in radians, and converting there and back can change the last bit. The other
// values have to match exactly.
void expectSameText(const OdDbText* a, const OdDbText* b) {
  EXPECT_EQ(a->textString(), b->textString());
  expectPoint(a->position(), b->position(), "text position");
  expectPoint(a->alignmentPoint(), b->alignmentPoint(), "text alignment");
  EXPECT_EQ(a->height(), b->height());
  EXPECT_DOUBLE_EQ(a->rotation(), b->rotation());
  EXPECT_EQ(a->widthFactor(), b->widthFactor());
  EXPECT_DOUBLE_EQ(a->oblique(), b->oblique());
  EXPECT_EQ(a->horizontalMode(), b->horizontalMode());
  EXPECT_EQ(a->verticalMode(), b->verticalMode());
  EXPECT_EQ(a->textStyleName(), b->textStyleName());
}

// Flattens the chain of extended data into pairs of group code and printed value, in chain order,
// so that two objects' data can be compared with one EXPECT_EQ and a mismatch prints readably. An
// object without extended data gives an empty vector.
std::vector<std::pair<int, std::string>> xdataItems(const OdDbObject* o) {
  std::vector<std::pair<int, std::string>> out;
  OdResBufPtr rb = o->xData();
  for (OdResBuf* p = rb.get(); p; p = p->next().get()) {
    std::ostringstream v;
    // Seventeen significant digits tell any two different doubles apart. With the stream's default
    // of six, 1.0000001 and 1.0000002 would both print as 1 and a loss in the round trip would go
    // unseen.
    v.precision(17);
    int c = p->restype();
    // The group code decides which accessor holds the value, so the ranges must stay matched to
    // the getters. Codes not listed, such as 1000, 1001 and 1002, are strings. A binary chunk is
    // reduced to its size and first byte: three bytes starting with 7 print as 3:7.
    if (c >= 1010 && c <= 1013) v << p->getPoint3d().x << "," << p->getPoint3d().y << "," << p->getPoint3d().z;
    else if (c >= 1040 && c <= 1042) v << p->getDouble();
    else if (c == 1070) v << p->getInt16();
    else if (c == 1071) v << p->getInt32();
    else if (c == 1005) v << static_cast<OdUInt64>(p->getHandle());
    else if (c == 1004) v << p->getBinaryChunk().size() << ":" << int(p->getBinaryChunk()[0]);
    else v << p->getString().toUtf8();
    out.push_back({c, v.str()});
  }
  return out;
}

TEST(DxfDatabase, EveryEntityTypeAndValueSurvivesARoundTrip) {
  LabelClass label;
  OdDbDatabasePtr src = OdDbDatabase::createObject(true);
  // This drawing is shared by several tests, which address its entities by position. Adding to it
  // or reordering it moves the indices used here and in the tests on proxies and on the older
  // file.
  sample(*src);
  OdDbDatabasePtr dst = readText(dxf::writeDxf(*src));
  std::vector<OdDbEntityPtr> a = modelSpace(*src), b = modelSpace(*dst);
  // Has to be an ASSERT: the loop below indexes b with the positions of a, so a shorter result
  // must stop the test here.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a[i]->isA(), b[i]->isA());
    // Handles are compared as well as values, because references inside the file, such as group
    // members and owners, are made by handle and would point elsewhere if the reader renumbered
    // entities.
    EXPECT_EQ(a[i]->handle(), b[i]->handle());
    EXPECT_EQ(a[i]->layer(), b[i]->layer());
    EXPECT_EQ(a[i]->colorIndex(), b[i]->colorIndex());
    EXPECT_EQ(a[i]->linetype(), b[i]->linetype());
    EXPECT_EQ(xdataItems(a[i]), xdataItems(b[i]));
  }
  // The positions used from here on are 0 line, 1 arc, 2 circle, 3 polyline, 4 point, 5 text, 6
  // block reference, 7 custom label and 8 tilted circle. The sizes were already found equal, so
  // this one check guards the indexing of both vectors.
  ASSERT_EQ(a.size(), 9u);
  expectPoint(as<OdDbLine>(b[0])->startPoint(), as<OdDbLine>(a[0])->startPoint(), "line start");
  expectPoint(as<OdDbLine>(b[0])->endPoint(), as<OdDbLine>(a[0])->endPoint(), "line end");
  EXPECT_EQ(xdataItems(b[0]).size(), 16u);
  OdDbArcPtr arc0 = as<OdDbArc>(a[1]), arc1 = as<OdDbArc>(b[1]);
  expectPoint(arc1->center(), arc0->center(), "arc centre");
  EXPECT_EQ(arc1->radius(), arc0->radius());
  // Arc angles go through degrees in the file, hence the few units of slack that the radius and
  // the centre do not get.
  EXPECT_DOUBLE_EQ(arc1->startAngle(), arc0->startAngle());
  EXPECT_DOUBLE_EQ(arc1->endAngle(), arc0->endAngle());
  expectPoint(as<OdDbCircle>(b[2])->center(), as<OdDbCircle>(a[2])->center(), "circle centre");
  EXPECT_EQ(as<OdDbCircle>(b[2])->radius(), as<OdDbCircle>(a[2])->radius());
  OdDbPolylinePtr p0 = as<OdDbPolyline>(a[3]), p1 = as<OdDbPolyline>(b[3]);
  ASSERT_EQ(p1->numVerts(), p0->numVerts());
  EXPECT_EQ(p1->isClosed(), p0->isClosed());
  for (unsigned k = 0; k < p0->numVerts(); ++k) {
    OdGePoint2d q0, q1;
    p0->getPointAt(k, q0);
    p1->getPointAt(k, q1);
    EXPECT_EQ(q0, q1);
    // The bulge belongs to the vertex that starts the segment, so it is compared at the same index
    // as the point. A bulge attached one vertex too late would leave the points right and still
    // fail here.
    EXPECT_EQ(p0->getBulgeAt(k), p1->getBulgeAt(k));
  }
  expectPoint(as<OdDbPoint>(b[4])->position(), as<OdDbPoint>(a[4])->position(), "point");
  expectSameText(as<OdDbText>(a[5]), as<OdDbText>(b[5]));

  OdDbBlockReferencePtr r0 = as<OdDbBlockReference>(a[6]), r1 = as<OdDbBlockReference>(b[6]);
  expectPoint(r1->position(), r0->position(), "insert position");
  EXPECT_EQ(r1->scaleFactors().sx, 2);
  EXPECT_EQ(r1->scaleFactors().sy, 3);
  EXPECT_DOUBLE_EQ(r1->rotation(), r0->rotation());
  EXPECT_EQ(dxf::symbolName(r1->blockTableRecord()), L"TB_标题");
  ASSERT_EQ(r1->attributeIds().size(), 1u);
  OdDbAttributePtr at0 = r0->attributeIds()[0].safeOpenObject(), at1 = r1->attributeIds()[0].safeOpenObject();
  EXPECT_EQ(at1->tag(), at0->tag());
  expectSameText(at0, at1);
  // The attribute belongs to the block reference and not to model space. This is why the drawing
  // counts nine entities although the file also holds an ATTRIB record after the INSERT.
  EXPECT_EQ(at1->ownerId(), r1->objectId());

  OdDbBlockTableRecordPtr blk = r1->blockTableRecord().safeOpenObject();
  expectPoint(blk->origin(), OdGePoint3d(1, 1, 0), "block origin");
  ASSERT_EQ(blk->entityIds().size(), 2u);
  OdDbAttributeDefinitionPtr def = blk->entityIds()[1].safeOpenObject();
  EXPECT_EQ(def->tag(), L"名称");
  EXPECT_EQ(def->prompt(), L"输入名称");
  EXPECT_EQ(def->textString(), L"默认");

  OdSmartPtr<DxfTestLabel> l0 = as<DxfTestLabel>(a[7]), l1 = as<DxfTestLabel>(b[7]);
  // With the class registered, the proxy record in the file has to come back as the real class.
  // Had it stayed a proxy, it would still stand at index 7 but the cast would give null.
  ASSERT_FALSE(l1.isNull()) << "the label revives from its record";
  EXPECT_EQ(l1->text, l0->text);
  expectPoint(l1->position, l0->position, "label position");
  EXPECT_EQ(l1->height, l0->height);
  EXPECT_EQ(l1->flags, -3);
  EXPECT_EQ(l1->layer(), L"标注");

  OdDbCirclePtr t0 = as<OdDbCircle>(a[8]), t1 = as<OdDbCircle>(b[8]);
  // A circle's centre is stored in the coordinate system given by its normal, so a tilted one is
  // transformed on writing and back on reading. That costs some rounding, which the 1e-12 allows
  // for. The normal (0.6, 0, 0.8) has unit length, as 0.36 + 0.64 = 1.
  EXPECT_NEAR(t1->center().distanceTo(t0->center()), 0, 1e-12);
  EXPECT_NEAR(t1->normal().x, 0.6, 1e-15);
  EXPECT_NEAR(t1->normal().z, 0.8, 1e-15);

  OdDbDictionaryPtr groups = dst->getGroupDictionaryId().safeOpenObject();
  OdDbGroupPtr slabs = groups->getAt(L"SLABS", OdDb::kForRead);
  ASSERT_FALSE(slabs.isNull());
  OdDbObjectIdArray members;
  slabs->allEntityIds(members);
  // Members must resolve to entities of the new database and keep their order. Comparing with the
  // ids in b also shows that the handles in the group were translated to the entities just read.
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0], b[0]->objectId());
  EXPECT_EQ(members[1], b[5]->objectId());
  EXPECT_EQ(slabs->description(), L"石材组");
  int anonymous = 0;
  for (const OdDbDictionary::Entry& en : groups->entries()) {
    OdDbGroupPtr g = en.id.safeOpenObject();
    if (g->isAnonymous()) ++anonymous;
  }
  EXPECT_EQ(anonymous, 1);
  // The seed is where new handles are taken from. If it were not above the handles read, the next
  // object added to the drawing would get one already in use.
  EXPECT_GT(dst->handseed(), b[7]->handle());
  expectPoint(dst->getINSBASE(), OdGePoint3d(1.5, -2, 0.25), "insertion base");
  // Symbol records keep their handles too.
  OdDbSymbolTablePtr srcLayers = src->getLayerTableId().safeOpenObject();
  OdDbSymbolTablePtr dstLayers = dst->getLayerTableId().safeOpenObject();
  EXPECT_EQ(dstLayers->getAt(L"轮廓线").getHandle(), srcLayers->getAt(L"轮廓线").getHandle());
  EXPECT_EQ(dst->getModelSpaceId().getHandle(), src->getModelSpaceId().getHandle());
}

// The proxy's record lines (the 310 groups after the 93 group) of a file.
std::string entityDataOf(const std::string& text) {
  // Works on the raw tags instead of on a database, so the comparison sees exactly what is in the
  // file. Data of several proxies is joined in file order, and a file without a proxy gives an
  // empty string.
  dxf::Structure s = dxf::parseStructure(text);
  std::string data;
  for (const dxf::Record& r : s.find("ENTITIES")->records) {
    if (r.type != "ACAD_PROXY_ENTITY") continue;
    bool inData = false;
    for (const dxf::Tag& t : r.tags) {
      // The flag is needed because the graphics of a proxy are stored in 310 groups too, ahead of
      // the 93. Any other code ends the run: for 310 g, 93, 310 a, 310 b, 330 the result is the
      // bytes of a followed by those of b.
      if (t.code == 93) inData = true;
      else if (t.code == 310 && inData) data += t.toBinary();
      else inData = false;
    }
  }
  return data;
}

TEST(DxfDatabase, UnregisteredClassStaysAProxyWrittenBackUnchanged) {
  std::string first;
  {
    // The label is scoped to this block so that the class is registered while the sample is built
    // and written, and gone when the text is read below. Reading it inside the block would revive
    // the label instead of leaving a proxy.
    LabelClass label;
    OdDbDatabasePtr src = OdDbDatabase::createObject(true);
    sample(*src);
    first = dxf::writeDxf(*src);
  }
  OdDbDatabasePtr db = readText(first);
  std::vector<OdDbEntityPtr> ents = modelSpace(*db);
  ASSERT_EQ(ents.size(), 9u);
  OdDbProxyEntityPtr proxy = as<OdDbProxyEntity>(ents[7]);
  ASSERT_FALSE(proxy.isNull());
  EXPECT_EQ(proxy->originalClassName(), L"DxfTestLabel");
  EXPECT_EQ(proxy->originalDxfName(), L"ACDXFTESTLABEL");
  EXPECT_EQ(proxy->layer(), L"标注");
  std::string second = dxf::writeDxf(*db);
  // Without this check, two files that both lacked proxy data would compare as equal empty strings
  // and the next line would prove nothing.
  ASSERT_FALSE(entityDataOf(first).empty());
  EXPECT_EQ(entityDataOf(second), entityDataOf(first));
  // Its drawing is the stored one.
  OdGiPrimitiveRecorder rec(db.get());
  // The label's own drawing code is not available here, so what the recorder collects can come
  // only from the graphics stored in the file. The second primitive is the label's text.
  proxy->worldDraw(&rec);
  ASSERT_EQ(rec.primitives().size(), 2u);
  EXPECT_EQ(rec.primitives()[1].text, L"A-01 石材");

  // Loaded later, the class revives from the unchanged record.
  LabelClass label;
  // Reads the file written from the proxy, not the first one, so the revival also proves that a
  // pass through a program without the class loses nothing.
  OdDbDatabasePtr revived = readText(second);
  OdSmartPtr<DxfTestLabel> l = as<DxfTestLabel>(modelSpace(*revived)[7]);
  ASSERT_FALSE(l.isNull());
  EXPECT_EQ(l->text, L"A-01 石材");
  EXPECT_EQ(l->flags, -3);
}

TEST(DxfDatabase, NewerRecordKeepsTheProxy) {
  LabelClass label;
  OdDbDatabasePtr src = OdDbDatabase::createObject(true);
  OdSmartPtr<DxfTestLabel> l = DxfTestLabel::createObject();
  // The class is registered in this test, so the version alone makes the reader keep a proxy. A
  // record newer than the class can read must not be half understood, because writing it back
  // would then drop what was not understood.
  l->version = 2.0;
  OdDbBlockTableRecordPtr ms = src->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(l);
  // Both pointers are released so that the objects opened for write are closed before writeDxf
  // visits them.
  l = nullptr;
  ms = nullptr;
  std::string text = dxf::writeDxf(*src);
  OdDbDatabasePtr db = readText(text);
  std::vector<OdDbEntityPtr> ents = modelSpace(*db);
  ASSERT_EQ(ents.size(), 1u);
  EXPECT_FALSE(as<OdDbProxyEntity>(ents[0]).isNull());
  EXPECT_EQ(entityDataOf(dxf::writeDxf(*db)), entityDataOf(text));
}

struct BrokenCase {
  const char* name;
  std::string text;
  // Matched as a substring, so the case may name just the part that matters, such as the line.
  const char* message;  // part of the error
};

TEST(DxfDatabase, BrokenFileFailsWithTheLineAndLeavesTheDrawing) {
  const std::string good = dxf::writeDxf(*OdDbDatabase::createObject(true));
  const std::string ents = "  0\nSECTION\n  2\nENTITIES\n";
  // The last case gives its length explicitly because the text begins with a zero byte, which
  // would otherwise end the string at once. Its four unprintable bytes appear in the message as
  // four question marks. The truncated case cuts a valid file in half, so it ends before its EOF
  // record.
  const std::vector<BrokenCase> cases = {
      {"truncated", good.substr(0, good.size() / 2), "Unexpected end of file"},
      {"bad number", ents + "  0\nLINE\n 10\nx1\n  0\nENDSEC\n  0\nEOF\n", "Invalid number \"x1\" for group code 10 at line 8"},
      {"bad handle", ents + "  0\nLINE\n  5\nZZ\n  0\nENDSEC\n  0\nEOF\n", "at line 8"},
      {"bad code", ents + "  0\nLINE\nten\n1\n", "Invalid group code \"ten\" at line 7"},
      {"binary garbage", std::string("\x00\x01\x02\xff\n", 5), "Invalid group code \"????\" at line 1"},
  };
  // An array and not a pointer to the literal, because mkdtemp overwrites the six X characters in
  // place with the name it chose.
  char dir[] = "/tmp/dxf_test_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = std::string(dir) + "/broken.dxf";
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before it is read below.
    std::ofstream(path, std::ios::binary) << c.text;
    OdDbDatabasePtr db = OdDbDatabase::createObject(true);
    // Puts one line into the drawing first. An empty drawing could not show whether a failed read
    // had thrown away earlier contents.
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(1, 2, 3));
    OdDbObjectId lineId = ms->appendOdDbEntity(line);
    line = nullptr;
    ms = nullptr;
    try {
      // Goes through the database's general read call, not through the dxf functions, so the test
      // covers the way an application opens a drawing and the error as it arrives there.
      db->readDwgFile(OdString::fromUtf8(path));
      ADD_FAILURE() << "no error";
    } catch (const OdError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    std::vector<OdDbEntityPtr> left = modelSpace(*db);
    // One entity with the old id rules out both kinds of damage: contents of the broken file added
    // to the drawing, and the line removed or replaced.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->objectId(), lineId);
    std::remove(path.c_str());
  }
  rmdir(dir);
}

// Objects the reading makes take handles above every handle of the file,
// those of the entities included; a handle that is none is reported where
// it stands in the file, whichever section holds it.
TEST(DxfDatabase, EntityHandlesRaiseTheSeedAndTheirErrorsComeInFileOrder) {
  // Layer NEW is not declared anywhere in this text, so the reader has to create it while handling
  // the line with handle 30. A seed raised only by the entities met so far could hand out 40,
  // which the second line then needs.
  const std::string lines = "  0\nSECTION\n  2\nENTITIES\n"
                            "  0\nLINE\n  5\n30\n  8\nNEW\n 10\n0.0\n 11\n1.0\n"
                            "  0\nLINE\n  5\n40\n  8\n0\n 10\n0.0\n 11\n2.0\n"
                            "  0\nENDSEC\n";
  OdDbDatabasePtr db = readText(lines + "  0\nEOF\n");
  std::vector<OdDbEntityPtr> ents = modelSpace(*db);
  ASSERT_EQ(ents.size(), 2u);
  EXPECT_EQ(static_cast<OdUInt64>(ents[0]->handle()), 0x30u);
  EXPECT_EQ(static_cast<OdUInt64>(ents[1]->handle()), 0x40u);
  OdDbSymbolTablePtr layers = db->getLayerTableId().safeOpenObject();
  ASSERT_FALSE(layers->getAt(L"NEW").isNull());
  // Handles are hexadecimal, so the comparison is with 0x40, the highest one in the text. The
  // layer's handle must lie above it even though the layer is needed by the first line already.
  EXPECT_GT(static_cast<OdUInt64>(layers->getAt(L"NEW").getHandle()), 0x40u);

  struct Case {
    const char* name;
    std::string text;
    int line;
  };
  const std::string badBlock = "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  5\nQQ\n  2\nB\n  0\nENDBLK\n  0\nENDSEC\n";
  const std::string badLine = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  5\nRR\n  0\nENDSEC\n";
  const std::string badObject = "  0\nSECTION\n  2\nOBJECTS\n  0\nXRECORD\n  5\nSS\n  0\nENDSEC\n";
  // The expected lines show which error wins. The block section is 14 lines long, so the bad
  // entity after it stands at 22, and 8 means that the block was reported. The good entities take
  // 26 lines, and the object's handle is the eighth line of its own section: 26 + 8 = 34.
  const std::vector<Case> cases = {
      {"an entity", badLine + "  0\nEOF\n", 8},
      {"a block before the entity", badBlock + badLine + "  0\nEOF\n", 8},
      {"an entity before an object", badLine + badObject + "  0\nEOF\n", 8},
      {"an object after good entities", lines + badObject + "  0\nEOF\n", 34},
  };
  for (const Case& c : cases) {
    try {
      readText(c.text);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const dxf::DxfError& e) {
      EXPECT_EQ(e.line(), c.line) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("Invalid handle"), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST(DxfDatabase, EveryTruncationFailsCleanly) {
  LabelClass label;
  OdDbDatabasePtr src = OdDbDatabase::createObject(true);
  sample(*src);
  const std::string text = dxf::writeDxf(*src);
  int failures = 0;
  // Starts with an empty text and moves on by 61 bytes, so the cuts fall at changing places inside
  // codes, values and line ends. The last eight bytes, the length of the closing EOF record, are
  // kept out of reach: with them the text would be a complete file.
  for (size_t cut = 0; cut + 8 < text.size(); cut += 61) {
    try {
      readText(text.substr(0, cut));
      ADD_FAILURE() << "a file cut at " << cut << " read";
    } catch (const dxf::DxfError& e) {
      // The line number is required whatever the cut hit, since each truncation has to end as a
      // DxfError that says where reading stopped.
      EXPECT_NE(std::string(e.what()).find(" at line "), std::string::npos);
      ++failures;
    }
  }
  // Guards the loop itself: if the sample shrank, few cuts would be tried and the test would pass
  // on little evidence. More than 100 failures need a text longer than 100 * 61 + 8 = 6108 bytes.
  EXPECT_GT(failures, 100);
}

TEST(DxfDatabase, SaveGoesThroughATemporaryFile) {
  char dir[] = "/tmp/dxf_save_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/drawing.dxf";
  std::ofstream(path) << "old contents";
  OdDbDatabasePtr db = OdDbDatabase::createObject(true);
  dxf::writeDxfFile(*db, path);
  std::ifstream in(path);
  std::string first;
  std::getline(in, first);
  // The DXF opens with a group code 0, so this first line shows that the earlier contents were
  // replaced and not appended to.
  EXPECT_EQ(first, "  0");

  // A save that cannot finish (the target is a folder) fails and leaves it.
  std::string folder = std::string(dir) + "/folder.dxf";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // The file inside the folder serves as a witness: the failed save has to leave both the folder
  // and what it contains.
  std::string keep = folder + "/keep";
  std::ofstream(keep) << "x";
  EXPECT_THROW(dxf::writeDxfFile(*db, folder), OdError);
  std::ifstream kept(keep);
  std::string x;
  kept >> x;
  EXPECT_EQ(x, "x");
  // Nothing is left behind but the two.
  int entries = 0;
  // Option -A lists hidden names too, without the two dot entries, so a leftover temporary file is
  // counted however it is named. The expected two are drawing.dxf and folder.dxf.
  std::string cmd = std::string("ls -A ") + dir + " | wc -l";
  if (FILE* p = popen(cmd.c_str(), "r")) {
    if (std::fscanf(p, "%d", &entries) != 1) entries = -1;
    pclose(p);
  }
  EXPECT_EQ(entries, 2);
  // The order matters, because rmdir removes only empty folders: first the file in the inner
  // folder, then that folder, then the drawing, then the outer one.
  std::remove(keep.c_str());
  rmdir(folder.c_str());
  std::remove(path.c_str());
  rmdir(dir);
}

// Opened as binary so that the bytes are compared as they lie on disk. A file that cannot be
// opened gives an empty string.
std::string slurpFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The header comes first but its $HANDSEED is known last: a save whose table
// heads, blocks and viewport take the seed past a power of 16 gets a longer
// header, and its file still holds the bytes of the text, with a seed above
// every handle in it.
TEST(DxfDatabase, SavedFilesHaveTheBytesOfTheTextWhateverTheHandleSeed) {
  char dir[] = "/tmp/dxf_seed_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/drawing.dxf";
  std::set<size_t> seedDigits;
  // The range straddles 0x1000, where a handle grows from three to four hexadecimal digits. The
  // seeds are close enough together that in some drawings only the handles given out during the
  // save cross that limit.
  for (uint64_t seed = 0xFF0; seed <= 0x1001; ++seed) {
    OdDbDatabasePtr db = OdDbDatabase::createObject(true);
    {
      OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      OdDbLinePtr l = OdDbLine::createObject();
      l->setEndPoint(OdGePoint3d(1, 2, 0));
      ms->appendOdDbEntity(l);
    }
    // Set after the line has been appended, so the line keeps its low handle and only what is
    // created from here on, including during the save, takes handles from the chosen seed.
    db->setHandseed(OdDbHandle(seed));
    const std::string text = dxf::writeDxf(*db);
    dxf::writeDxfFile(*db, path);
    // A plain comparison inside ASSERT_TRUE, so that a mismatch reports the seed and does not
    // print two whole files.
    ASSERT_TRUE(slurpFile(path) == text) << std::hex << seed;
    dxf::TagReader r(text);
    dxf::Tag t;
    uint64_t handseed = 0, highest = 0;
    std::set<uint64_t> handles;
    // The value of $HANDSEED is itself a tag with code 5, directly after the variable's name. The
    // flag carries that fact to the next turn of the loop, so the seed is not counted among the
    // handles, where it would become the highest and fail the check below.
    bool seedNext = false;
    while (r.next(t)) {
      const bool isSeed = seedNext;
      if (isSeed) handseed = t.toHandle();
      seedNext = t.is(9, "$HANDSEED");
      // Most records give their handle in group 5, dimension styles in 105, so both have to be
      // collected.
      if (!isSeed && (t.code == 5 || t.code == 105)) {
        // The insertion reports false for a handle already in the set, so this line fails on a
        // duplicate within the file.
        EXPECT_TRUE(handles.insert(t.toHandle()).second) << std::hex << seed << " " << t.toHandle();
        highest = std::max(highest, t.toHandle());
      }
    }
    EXPECT_GT(handseed, highest) << std::hex << seed;
    seedDigits.insert(dxf::formatHandle(handseed).size());
    EXPECT_NO_THROW(readText(text)) << std::hex << seed;
  }
  // Proves that the range did its work: the written seed had three digits in some files and four
  // in others. If the writer came to use more handles, the start of the range might have to move
  // down for three digits to appear again.
  EXPECT_EQ(seedDigits, (std::set<size_t>{3, 4})) << "some seeds go past 0xFFF";
  std::remove(path.c_str());
  rmdir(dir);
}

TEST(DxfDatabase, ReadsWhatRealFilesContain) {
  // R12 without handles, tables or an OBJECTS section; an unknown section,
  // entity types this database does not hold, comments, CRLF line ends.
  std::string r12 =
      "999\r\nmade by hand\r\n"
      "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n  0\r\nENDSEC\r\n"
      "  0\r\nSECTION\r\n  2\r\nACDSDATA\r\n  0\r\nACDSSCHEMA\r\n 90\r\n0\r\n  0\r\nENDSEC\r\n"
      "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
      "  0\r\nLINE\r\n  8\r\nWALLS\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n 11\r\n3.0\r\n 21\r\n4.0\r\n"
      "  0\r\nPOLYLINE\r\n  8\r\n0\r\n 66\r\n1\r\n  0\r\nVERTEX\r\n 10\r\n0\r\n  0\r\nSEQEND\r\n"
      "  0\r\nWIPEOUT\r\n  1\r\nkept\r\n"
      "  0\r\nINSERT\r\n  2\r\nNO_SUCH_BLOCK\r\n 66\r\n1\r\n  0\r\nATTRIB\r\n  2\r\nT\r\n  0\r\nSEQEND\r\n"
      "  0\r\nPOINT\r\n 10\r\n9\r\n1001\r\nNOT_REGISTERED\r\n1000\r\nkept\r\n"
      "  0\r\nTEXT\r\n  8\r\nWALLS\r\n 10\r\n5\r\n 20\r\n6\r\n 40\r\n2.5\r\n  1\r\nR12 text\r\n"
      "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  OdDbDatabasePtr db = readText(r12);
  std::vector<OdDbEntityPtr> ents = modelSpace(*db);
  // Every entity is there: those of kinds not modelled kept with the records
  // that belong to them (a reference to an undefined block too).
  ASSERT_EQ(ents.size(), 6u);
  struct Kept {
    size_t index;
    const char* type;
    std::vector<std::string> records;
  };
  // The POLYLINE at index 1 is not listed because it is read as a real OdDb2dPolyline. The INSERT
  // is here because its block is not defined, so it is kept raw together with the attribute and
  // the SEQEND that belong to it.
  const Kept kept[] = {{2, "WIPEOUT", {"WIPEOUT"}}, {3, "INSERT", {"INSERT", "ATTRIB", "SEQEND"}}};
  for (const Kept& k : kept) {
    dxf::OdDbRawEntityPtr raw = as<dxf::OdDbRawEntity>(ents[k.index]);
    ASSERT_FALSE(raw.isNull()) << k.type;
    EXPECT_EQ(raw->dxfName(), k.type);
    std::vector<std::string> types;
    for (const dxf::RawRecord& r : raw->records()) types.push_back(r.type);
    EXPECT_EQ(types, k.records) << k.type;
  }
  EXPECT_EQ(as<dxf::OdDbRawEntity>(ents[2])->text(1), L"kept");
  EXPECT_EQ(as<dxf::OdDbRawEntity>(ents[3])->text(2), L"NO_SUCH_BLOCK");
  OdDbLinePtr line = as<OdDbLine>(ents[0]);
  ASSERT_FALSE(line.isNull());
  expectPoint(line->endPoint(), OdGePoint3d(3, 4, 0), "line end");
  EXPECT_EQ(line->layer(), L"WALLS");
  // The file gives no handles, so the reader has to assign them, and each entity needs its own.
  EXPECT_FALSE(line->handle().isNull());
  EXPECT_NE(line->handle(), ents[1]->handle());
  ASSERT_EQ(as<OdDb2dPolyline>(ents[1])->numVerts(), 1u);
  EXPECT_EQ(as<OdDbText>(ents[5])->textString(), L"R12 text");
  // Extended data of an application the file did not register: kept, and the
  // application registered.
  std::vector<std::pair<int, std::string>> xd = xdataItems(ents[4]);
  ASSERT_EQ(xd.size(), 2u);
  EXPECT_EQ(xd[0], (std::pair<int, std::string>(1001, "NOT_REGISTERED")));
  EXPECT_EQ(xd[1], (std::pair<int, std::string>(1000, "kept")));
  OdDbSymbolTablePtr apps = db->getRegAppTableId().safeOpenObject();
  EXPECT_TRUE(apps->has(L"NOT_REGISTERED"));
  // The standard contents are there for the drawing to be used and saved.
  EXPECT_FALSE(db->getLayerZeroId().isNull());
  EXPECT_FALSE(db->getGroupDictionaryId().isNull());
  // Written back, the kept records get handles and owners, and read the same.
  std::string out = dxf::writeDxf(*db);
  OdDbDatabasePtr again = readText(out);
  std::vector<OdDbEntityPtr> back = modelSpace(*again);
  ASSERT_EQ(back.size(), 6u);
  for (const Kept& k : kept) {
    dxf::OdDbRawEntityPtr raw = as<dxf::OdDbRawEntity>(back[k.index]);
    ASSERT_FALSE(raw.isNull()) << k.type;
    EXPECT_EQ(raw->handle(), ents[k.index]->handle()) << k.type;
    // The attribute and the end record inside the kept INSERT need handles too, not only the
    // entity that holds them.
    for (const dxf::RawRecord& r : raw->records()) EXPECT_NE(r.handle(), 0u) << k.type << " " << r.type;
  }
  // The second write must give the same bytes. What the first write had to add, such as handles
  // and owners, is now read from the file, and nothing may be added or renumbered again.
  EXPECT_EQ(dxf::writeDxf(*again), out);
}

TEST(DxfDatabase, AnAlignedTextWithoutItsAlignmentPointAlignsOnItsPosition) {
  struct Case {
    const char* what;
    const char* modes;  // the TEXT's 72 and 73 tags
  };
  const Case cases[] = {
      {"centre", " 72\n1\n"}, {"right", " 72\n2\n"}, {"aligned", " 72\n3\n"},
      {"middle", " 72\n4\n"}, {"fit", " 72\n5\n"},   {"left top", " 73\n3\n"},
  };
  // The text has groups 10 and 20 for its position but no 11 and 21, which hold the alignment
  // point. With any alignment other than left on the baseline that point decides where the text
  // stands, so leaving it at the origin would move the text there.
  for (const Case& c : cases) {
    std::string text = std::string("  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n 10\n5\n 20\n6\n 40\n2\n") +
                       "  1\nSlab 12\n" + c.modes + "  0\nENDSEC\n  0\nEOF\n";
    OdDbDatabasePtr db = readText(text);
    std::vector<OdDbEntityPtr> ents = modelSpace(*db);
    ASSERT_EQ(ents.size(), 1u) << c.what;
    OdDbTextPtr t = as<OdDbText>(ents[0]);
    EXPECT_FALSE(t->isDefaultAlignment()) << c.what;
    expectPoint(t->alignmentPoint(), OdGePoint3d(5, 6, 0), c.what);
    OdGeExtents3d box;
    ASSERT_EQ(t->getGeomExtents(box), eOk) << c.what;
    // The box has to contain the point (5, 6) in both directions. In the aligned and fit cases the
    // text is stretched between two points that coincide here, so these also check that a zero
    // distance still gives a usable box.
    EXPECT_TRUE(box.minPoint().x <= 5 && 5 <= box.maxPoint().x) << c.what;
    EXPECT_TRUE(box.minPoint().y <= 6 && 6 <= box.maxPoint().y) << c.what;
  }
}

TEST(DxfDatabase, ReadsR12TablesAndBlocksWithoutHandles) {
  std::string r12 =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nTABLES\n"
      "  0\nTABLE\n  2\nLTYPE\n 70\n1\n  0\nLTYPE\n  2\nDASHED\n 70\n0\n  3\n__ __\n 72\n65\n 73\n2\n"
      " 40\n0.75\n 49\n0.5\n 49\n-0.25\n  0\nENDTAB\n"
      "  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\nOUTLINE\n 70\n4\n 62\n-1\n  6\nDASHED\n"
      "  0\nENDTAB\n"
      "  0\nTABLE\n  2\nVPORT\n 70\n1\n  0\nVPORT\n  2\n*ACTIVE\n 70\n0\n 12\n7.5\n 22\n3\n 40\n42\n"
      "  0\nENDTAB\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nBLOCKS\n"
      "  0\nBLOCK\n  8\n0\n  2\nMARK\n 70\n2\n 10\n1\n 20\n2\n 30\n0\n"
      "  0\nCIRCLE\n  8\nOUTLINE\n 10\n0\n 20\n0\n 40\n1\n"
      "  0\nATTDEF\n  8\n0\n 10\n0\n 20\n0\n 40\n1\n  1\nx\n  3\nName?\n  2\nNAME\n 70\n0\n"
      "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n"
      "  0\nINSERT\n  8\nOUTLINE\n 66\n1\n  2\nMARK\n 10\n5\n 20\n6\n"
      "  0\nATTRIB\n  8\nOUTLINE\n 10\n5\n 20\n6\n 40\n1\n  1\nvalue\n  2\nNAME\n 70\n0\n"
      "  0\nSEQEND\n  8\nOUTLINE\n  0\nENDSEC\n  0\nEOF\n";
  OdDbDatabasePtr db = readText(r12);
  OdDbSymbolTablePtr layers = db->getLayerTableId().safeOpenObject();
  OdDbLayerTableRecordPtr outline = layers->getAt(L"OUTLINE", OdDb::kForRead);
  ASSERT_FALSE(outline.isNull());
  EXPECT_TRUE(outline->isOff());
  // Group 70 is 4, the locked bit. The layer is off because its colour is -1: the sign carries the
  // state and the magnitude the colour, which is why the colour below is 1.
  EXPECT_TRUE(outline->isLocked());
  EXPECT_EQ(outline->colorIndex(), 1);
  EXPECT_EQ(dxf::symbolName(outline->linetypeObjectId()), L"DASHED");
  OdDbSymbolTablePtr ltypes = db->getLinetypeTableId().safeOpenObject();
  OdDbLinetypeTableRecordPtr dashed = ltypes->getAt(L"DASHED", OdDb::kForRead);
  // Two dash entries come from the two 49 groups, 0.5 and -0.25. The negative one is a gap, and
  // their lengths add up to the pattern length 0.75 in group 40.
  ASSERT_EQ(dashed->numDashes(), 2);
  EXPECT_EQ(dashed->dashLengthAt(1), -0.25);
  std::vector<OdDbEntityPtr> ents = modelSpace(*db);
  ASSERT_EQ(ents.size(), 1u);
  OdDbBlockReferencePtr ref = as<OdDbBlockReference>(ents[0]);
  ASSERT_FALSE(ref.isNull());
  OdDbBlockTableRecordPtr mark = ref->blockTableRecord().safeOpenObject();
  EXPECT_EQ(mark->getName(), L"MARK");
  expectPoint(mark->origin(), OdGePoint3d(1, 2, 0), "block origin");
  EXPECT_EQ(mark->entityIds().size(), 2u);
  ASSERT_EQ(ref->attributeIds().size(), 1u);
  OdDbAttributePtr a = ref->attributeIds()[0].safeOpenObject();
  EXPECT_EQ(a->textString(), L"value");
  std::set<OdUInt64> handles;
  // Covers every object of the database, not just the entities: tables, records, blocks and
  // attributes all had their handles made up by the reader, and no two may be the same.
  for (OdDbObjectId id : db->getAllObjectIds()) EXPECT_TRUE(handles.insert(id.getHandle()).second);
  // The viewport table is kept as the file has it; written, its head and
  // record get handles (the record owned by the head), the same each time.
  const std::string out = dxf::writeDxf(*db);
  const size_t vport = out.find("\n  2\nVPORT\n 70\n1\n");
  ASSERT_NE(vport, std::string::npos);
  const std::string tableHead = "  0\nTABLE\n  5\n";
  // Searches backwards from the VPORT name to the nearest table head. The text between the end of
  // that head and the line break before the name is the handle alone: for 5, 1F, 2, VPORT it is
  // 1F.
  const size_t start = out.rfind(tableHead, vport);
  ASSERT_NE(start, std::string::npos);
  const std::string head = out.substr(start + tableHead.size(), vport - start - tableHead.size());
  EXPECT_FALSE(head.empty());
  const size_t rec = out.find("  0\nVPORT\n  5\n", vport);
  ASSERT_NE(rec, std::string::npos);
  // The owner group 330 must hold the handle of the table head, and the file's own tags follow it
  // with their numbers spelled as they were, for example 3 and not 3.0.
  EXPECT_NE(out.find("330\n" + head + "\n  2\n*ACTIVE\n 70\n0\n 12\n7.5\n 22\n3\n 40\n42\n", rec), std::string::npos);
  // Writing must not use up new handles for the kept table each time, so the same database gives
  // the same text twice. The next line asks the same of the text after it is read again.
  EXPECT_EQ(dxf::writeDxf(*db), out);
  EXPECT_EQ(dxf::writeDxf(*readText(out)), out);
}

// Entities name their layer, linetype and text style in any case, or not at
// all; every spelling reaches the one record, and a missing one is made once.
TEST(DxfDatabase, EntitiesFindTheirRecordsInAnyCase) {
  const std::string text =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nTABLES\n"
      "  0\nTABLE\n  2\nLAYER\n 70\n2\n  0\nLAYER\n  2\n0\n 70\n0\n  0\nLAYER\n  2\nStone\n 70\n0\n 62\n3\n"
      "  0\nENDTAB\n"
      "  0\nTABLE\n  2\nLTYPE\n 70\n1\n  0\nLTYPE\n  2\nDashed\n 70\n0\n 73\n0\n 40\n0\n  0\nENDTAB\n"
      "  0\nENDTAB\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n"
      "  0\nLINE\n  8\nStone\n  6\nDASHED\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n"
      "  0\nLINE\n  8\nSTONE\n  6\ndashed\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n"
      "  0\nLINE\n  8\nstone\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n"
      "  0\nLINE\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n"
      "  0\nLINE\n  8\nNew\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n"
      "  0\nLINE\n  8\nNEW\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n"
      "  0\nTEXT\n  8\nstone\n 10\n0\n 20\n0\n 40\n1\n  1\nx\n  7\nSTANDARD\n"
      "  0\nENDSEC\n  0\nEOF\n";
  OdDbDatabasePtr db = readText(text);
  std::vector<OdDbEntityPtr> ents = modelSpace(*db);
  ASSERT_EQ(ents.size(), 7u);
  struct Case {
    size_t entity;
    const wchar_t* layer;
    const wchar_t* linetype;
  };
  // The expected spelling is that of the record, not of the entity: STONE and stone both report
  // Stone. The line at 3 names no layer and gets 0. New and NEW have no record, and the first
  // spelling met names the one created.
  const Case cases[] = {{0, L"Stone", L"Dashed"}, {1, L"Stone", L"Dashed"}, {2, L"Stone", L"ByLayer"},
                        {3, L"0", L"ByLayer"},     {4, L"New", L"ByLayer"},   {5, L"New", L"ByLayer"},
                        {6, L"Stone", L"ByLayer"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ents[c.entity]->layer(), c.layer) << c.entity;
    EXPECT_EQ(ents[c.entity]->linetype(), c.linetype) << c.entity;
    // A layer id must belong to the drawing being read, since an id of another database could
    // print the right name and still be wrong.
    EXPECT_EQ(ents[c.entity]->layerId().database(), db.get()) << c.entity;
  }
  EXPECT_EQ(ents[4]->layerId(), ents[5]->layerId());
  EXPECT_EQ(as<OdDbText>(ents[6])->textStyle(), db->getTextStyleStandardId());
  OdDbSymbolTablePtr layers = db->getLayerTableId().safeOpenObject();
  EXPECT_EQ(layers->numEntries(), 3u);  // 0, Stone, New
}

// The flag bits the database does not model (frozen in new viewports 2, the
// external-reference bits 16, 32, 64) are written back as read, and the
// frozen and locked setters change their own bits only.
TEST(DxfDatabase, LayerFlagsTheDatabaseDoesNotModelAreKept) {
  struct Case {
    int read;
    bool freeze, lock;  // set after reading
    int written;
  };
  // Bit 1 is frozen and bit 4 is locked. For 115, which is 64 + 32 + 16 + 2 + 1, clearing frozen
  // leaves 114 and setting locked gives 118. The case 0 becomes 1 + 4 = 5.
  const Case cases[] = {
      {4, false, true, 4},     {68, false, true, 68},  {2, false, false, 2},     {115, true, false, 115},
      {68, false, false, 64},  {2, true, false, 3},    {115, false, true, 118},  {0, true, true, 5},
  };
  for (const Case& c : cases) {
    const std::string text =
        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  5\n2\n 70\n1\n"
        "  0\nLAYER\n  5\n10\n  2\nKEPT\n 70\n" + std::to_string(c.read) + "\n 62\n7\n  6\nContinuous\n"
        "  0\nENDTAB\n  0\nENDSEC\n  0\nEOF\n";
    OdDbDatabasePtr db = readText(text);
    {
      // The inner block ends before the drawing is written, which releases the layer opened for
      // write.
      OdDbSymbolTablePtr layers = db->getLayerTableId().safeOpenObject();
      OdDbLayerTableRecordPtr l = layers->getAt(L"KEPT", OdDb::kForWrite);
      ASSERT_FALSE(l.isNull()) << c.read;
      // Checked before the setters run, so that a wrong reading of the flags cannot be hidden by
      // the values set next.
      EXPECT_EQ(l->isFrozen(), (c.read & 1) != 0) << c.read;
      EXPECT_EQ(l->isLocked(), (c.read & 4) != 0) << c.read;
      l->setIsFrozen(c.freeze);
      l->setIsLocked(c.lock);
    }
    const std::string out = dxf::writeDxf(*db);
    EXPECT_NE(out.find("  2\nKEPT\n 70\n" + std::to_string(c.written) + "\n"), std::string::npos)
        << c.read << " -> " << c.written;
    // Undo and copies file them too.
    OdDbDatabasePtr again = readText(out);
    OdDbSymbolTablePtr layers = again->getLayerTableId().safeOpenObject();
    OdDbLayerTableRecordPtr l = layers->getAt(L"KEPT", OdDb::kForRead);
    ASSERT_FALSE(l.isNull()) << c.read;
    OdDbMemoryFiler filer(again.get(), OdDbDwgFiler::kCopyFiler);
    l->dwgOutFields(&filer);
    // The filer stands at its end after writing. Without going back to the start the copy would
    // find nothing to read.
    filer.rewind();
    OdDbLayerTableRecordPtr copy = OdDbLayerTableRecord::createObject();
    copy->dwgInFields(&filer);
    // Masking with ~5 takes out the frozen and locked bits, which have accessors of their own. Of
    // 118 there remain 114, the bits that have to travel through the filer unchanged.
    EXPECT_EQ(copy->otherFileFlags(), c.written & ~5) << c.read;
  }
}

TEST(DxfDatabase, R12BlockInsertsABlockDefinedAfterIt) {
  // Without a block record table the BLOCKS section is the only list of names,
  // and nothing orders a nested block before the one that inserts it.
  std::string r12 =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nBLOCKS\n"
      "  0\nBLOCK\n  8\n0\n  2\nOUTER\n 70\n0\n 10\n0\n 20\n0\n"
      "  0\nINSERT\n  8\n0\n  2\nINNER\n 10\n5\n 20\n5\n"
      "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n"
      "  0\nENDBLK\n  8\n0\n"
      "  0\nBLOCK\n  8\n0\n  2\nINNER\n 70\n0\n 10\n0\n 20\n0\n"
      "  0\nCIRCLE\n  8\n0\n 10\n0\n 20\n0\n 40\n1\n"
      "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n"
      "  0\nINSERT\n  8\n0\n  2\nOUTER\n 10\n0\n 20\n0\n"
      "  0\nENDSEC\n  0\nEOF\n";
  // OUTER inserts INNER, which is defined later, so the reader needs all block names before it
  // resolves the references inside any block. In plain file order INNER would still be undefined
  // and the INSERT would be kept as a raw record.
  OdDbDatabasePtr db = readText(r12);
  OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject();
  OdDbBlockTableRecordPtr outer = blocks->getAt(L"OUTER", OdDb::kForRead);
  OdDbObjectId inner = blocks->getAt(L"INNER");
  ASSERT_FALSE(outer.isNull());
  ASSERT_FALSE(inner.isNull());
  std::vector<OdDbEntityPtr> parts;
  for (OdDbObjectId id : outer->entityIds()) parts.push_back(OdDbEntity::cast(id.safeOpenObject().get()));
  // Both parts are expected in file order, so an INSERT that had to wait for its block must not
  // end up behind the line that follows it.
  ASSERT_EQ(parts.size(), 2u);
  OdDbBlockReferencePtr nested = as<OdDbBlockReference>(parts[0]);
  ASSERT_FALSE(nested.isNull());
  EXPECT_EQ(nested->blockTableRecord(), inner);
  expectPoint(nested->position(), OdGePoint3d(5, 5, 0), "nested reference");
  EXPECT_FALSE(as<OdDbLine>(parts[1]).isNull());
  OdDbBlockTableRecordPtr innerBlock = inner.safeOpenObject();
  EXPECT_EQ(innerBlock->entityIds().size(), 1u);
}

TEST(DxfDatabase, BlocksThatInsertThemselvesReadDrawAndWrite) {
  // A damaged file: SELF inserts itself, A and B insert each other.
  std::string text =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nBLOCKS\n"
      "  0\nBLOCK\n  8\n0\n  2\nSELF\n 70\n0\n 10\n0\n 20\n0\n"
      "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n4\n 21\n0\n"
      "  0\nINSERT\n  8\n0\n  2\nSELF\n 10\n10\n 20\n0\n"
      "  0\nENDBLK\n  8\n0\n"
      "  0\nBLOCK\n  8\n0\n  2\nA\n 70\n0\n 10\n0\n 20\n0\n"
      "  0\nINSERT\n  8\n0\n  2\nB\n 10\n0\n 20\n10\n"
      "  0\nENDBLK\n  8\n0\n"
      "  0\nBLOCK\n  8\n0\n  2\nB\n 70\n0\n 10\n0\n 20\n0\n"
      "  0\nCIRCLE\n  8\n0\n 10\n0\n 20\n0\n 40\n1\n"
      "  0\nINSERT\n  8\n0\n  2\nA\n 10\n0\n 20\n10\n"
      "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n"
      "  0\nINSERT\n  8\n0\n  2\nSELF\n 10\n0\n 20\n0\n"
      "  0\nINSERT\n  8\n0\n  2\nA\n 10\n100\n 20\n0\n"
      "  0\nENDSEC\n  0\nEOF\n";
  // Reaching the next statement is part of the test, since a reader that followed references
  // without a stop would not come back from this text.
  OdDbDatabasePtr db = readText(text);
  std::vector<OdDbEntityPtr> ents = modelSpace(*db);
  ASSERT_EQ(ents.size(), 2u);
  // Each block's own geometry shows once, at the first level.
  OdGeExtents3d self, pair;
  ASSERT_EQ(ents[0]->getGeomExtents(self), eOk);
  // The line of SELF runs from 0 to 4 and the block inserts itself at 10. Drawing that inner copy
  // as well would carry the box to 14, so a maximum of 10 shows that the recursion ended at once.
  EXPECT_EQ(self.minPoint().x, 0);
  EXPECT_EQ(self.maxPoint().x, 10);  // the line, and the inner insertion point
  ASSERT_EQ(ents[1]->getGeomExtents(pair), eOk);
  // A stands at x = 100 and inserts B without a shift in x, so the circle of radius 1 covers 99 to
  // 101. The reference from B back to A adds no geometry.
  EXPECT_EQ(pair.minPoint().x, 99);
  EXPECT_EQ(pair.maxPoint().x, 101);  // B's circle, reached through A
  // Drawing walks the references separately from the extents, so it needs its own proof that it
  // ends and still shows something.
  for (const OdDbEntityPtr& e : ents) {
    OdGiPrimitiveRecorder rec(db.get());
    e->worldDraw(&rec);
    EXPECT_FALSE(rec.primitives().empty());
  }
  std::string out = dxf::writeDxf(*db);
  EXPECT_NE(out.find("\nSELF\n"), std::string::npos);
}

struct CodePageCase {
  const char* name;
  std::string header;
  std::string text;  // bytes of the TEXT's value
};

TEST(DxfDatabase, TextInEveryCodePageReadsAsUnicode) {
  // The cases encode the same characters in different ways, so one expected value serves them all.
  // In the utf-8 case the header names ANSI_1252 on purpose: from AC1021 on the text is UTF-8
  // whatever the code page says.
  const std::vector<CodePageCase> cases = {
      {"gbk", "  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\nANSI_936\n", "\xD6\xD0\xCE\xC4-1"},
      {"escapes", "  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\nANSI_1252\n", "\\U+4E2D\\U+6587-1"},
      {"utf-8", "  9\n$ACADVER\n  1\nAC1021\n  9\n$DWGCODEPAGE\n  3\nANSI_1252\n", "\xE4\xB8\xAD\xE6\x96\x87-1"},
      // Names other programs write for the double-byte code pages.
      {"gb2312", "  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\ngb2312\n", "\xD6\xD0\xCE\xC4-1"},
      {"big5", "  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\nBIG5\n", "\xA4\xA4\xA4\xE5-1"},
      {"ansi_950", "  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\nANSI_950\n", "\xA4\xA4\xA4\xE5-1"},
  };
  for (const CodePageCase& c : cases) {
    std::string text = "  0\nSECTION\n  2\nHEADER\n" + c.header + "  0\nENDSEC\n" +
                       "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  5\n2A\n  1\n" + c.text +
                       "\n 40\n1.0\n  0\nENDSEC\n  0\nEOF\n";
    OdDbDatabasePtr db = readText(text);
    std::vector<OdDbEntityPtr> ents = modelSpace(*db);
    ASSERT_EQ(ents.size(), 1u) << c.name;
    EXPECT_EQ(as<OdDbText>(ents[0])->textString(), L"中文-1") << c.name;
    // The handle is checked with the text because decoding the value must not disturb the tags
    // around it.
    EXPECT_EQ(static_cast<OdUInt64>(ents[0]->handle()), 0x2Au) << c.name;
  }
  // Written: GBK bytes under ANSI_936.
  OdDbDatabasePtr db = OdDbDatabase::createObject(true);
  OdDbTextPtr t = OdDbText::createObject();
  t->setTextString(L"中文");
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(t);
  t = nullptr;
  ms = nullptr;
  std::string out = dxf::writeDxf(*db);
  EXPECT_NE(out.find("$DWGCODEPAGE\n  3\nANSI_936\n"), std::string::npos);
  // Looks for the encoded bytes between the line breaks of a group 1, so neither UTF-8 nor an
  // escaped form would match.
  EXPECT_NE(out.find("\n  1\n\xD6\xD0\xCE\xC4\n"), std::string::npos);
}

// A file reads whole however it comes (a regular file, a pipe that tells no
// size), and one that cannot be read is named with its reason.
TEST(DxfDatabase, ReadsFilesWholeAndNamesThoseItCannot) {
  char dir[] = "/tmp/dxf_read_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  LabelClass label;
  OdDbDatabasePtr src = OdDbDatabase::createObject(true);
  sample(*src);
  const std::string text = dxf::writeDxf(*src);
  const std::string file = std::string(dir) + "/drawing.dxf", pipe = std::string(dir) + "/pipe.dxf",
                    empty = std::string(dir) + "/empty.dxf";
  std::ofstream(file, std::ios::binary) << text;
  std::ofstream(empty, std::ios::binary).flush();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe for writing waits until someone opens it for reading, so this must run in a
  // thread of its own. It continues once readDxfFile opens the other end in the loop below.
  std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << text; });
  // The files are compared by writing the drawings out again, against the same text read from
  // memory. A lost or repeated block of input would change that output.
  const std::string fromText = dxf::writeDxf(*readText(text));
  for (const std::string& path : {file, pipe}) {
    OdDbDatabasePtr db = OdDbDatabase::createObject(false);
    dxf::readDxfFile(*db, path);
    EXPECT_TRUE(dxf::writeDxf(*db) == fromText) << path << " reads otherwise than its text";
  }
  // The thread uses text and pipe by reference, and a std::thread must be joined before it is
  // destroyed.
  writer.join();
  struct Case {
    std::string path;
    OdResult code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {file + ".none", eCantOpenFile, file + ".none: cannot open the file"},
      {dir, eCantOpenFile, std::string(dir) + ": cannot read the file"},
      {empty, eDxfReadAborted, "Unexpected end of file: EOF missing at line 0"},
  };
  for (const Case& c : cases) {
    OdDbDatabasePtr db = OdDbDatabase::createObject(false);
    try {
      dxf::readDxfFile(*db, c.path);
      ADD_FAILURE() << c.path << ": read";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), c.code) << c.path;
      EXPECT_EQ(e.description().toUtf8(), c.message) << c.path;
    }
  }
  for (const std::string& path : {file, pipe, empty}) unlink(path.c_str());
  rmdir(dir);
}

TEST(DxfDatabase, ReadsTheEzdxfFixtures) {
  const char* source = std::getenv("QV_SOURCE");
  // An unset variable fails the test instead of skipping it, and stops it before the null pointer
  // is turned into a string.
  ASSERT_NE(source, nullptr);
  // The three files must meet the same expectations although their text is encoded differently, so
  // a decoding error in one shows up under its name.
  for (const char* name : {"ezdxf_ac1015_gbk.dxf", "ezdxf_ac1015_escapes.dxf", "ezdxf_ac1032_utf8.dxf"}) {
    SCOPED_TRACE(name);
    OdDbDatabasePtr db = OdDbDatabase::createObject(false);
    dxf::readDxfFile(*db, std::string(source) + "/tests/platform/oddb/fixtures/" + name);
    std::vector<OdDbEntityPtr> ents = modelSpace(*db);
    ASSERT_EQ(ents.size(), 10u);
    EXPECT_EQ(ents[0]->layer(), L"轮廓线");
    EXPECT_EQ(xdataItems(ents[0]).size(), 16u);
    EXPECT_EQ(as<OdDbText>(ents[6])->textString(), L"石材编号 A-01");
    OdDbBlockReferencePtr ref = as<OdDbBlockReference>(ents[9]);
    ASSERT_FALSE(ref.isNull());
    ASSERT_EQ(ref->attributeIds().size(), 2u);
    OdDbAttributePtr a = ref->attributeIds()[0].safeOpenObject();
    EXPECT_EQ(a->tag(), L"名称");
    EXPECT_EQ(a->textString(), L"大理石");
  }
}

// A drawing an earlier build wrote (fixtures/project_sample.dxf) reads as the
// sample drawing does now.
TEST(DxfDatabase, ReadsADrawingAnEarlierBuildWrote) {
  const char* source = std::getenv("QV_SOURCE");
  ASSERT_NE(source, nullptr);
  LabelClass label;
  OdDbDatabasePtr old = OdDbDatabase::createObject(false);
  dxf::readDxfFile(*old, std::string(source) + "/tests/platform/oddb/fixtures/project_sample.dxf");
  OdDbDatabasePtr now = OdDbDatabase::createObject(true);
  sample(*now);
  std::vector<OdDbEntityPtr> a = modelSpace(*now), b = modelSpace(*old);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->isA(), b[i]->isA()) << i;
    EXPECT_EQ(a[i]->layer(), b[i]->layer()) << i;
    // Only the number of extended data items is compared with the older file, not their values,
    // and handles are not compared at all.
    EXPECT_EQ(xdataItems(a[i]).size(), xdataItems(b[i]).size()) << i;
  }
  OdSmartPtr<DxfTestLabel> l = as<DxfTestLabel>(b[7]);
  ASSERT_FALSE(l.isNull());
  EXPECT_EQ(l->text, L"A-01 石材");
}

// ---- custom entities of an open drawing become proxies when their class goes
// and come back when it is registered again, in their place with their record.


OdDbObjectId addLayer(OdDbDatabase& db, const wchar_t* name) {
  // The table is opened for write because the record is added to it. The name is set first, since
  // the table finds its records by name.
  OdDbSymbolTablePtr layers = db.getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr l = OdDbLayerTableRecord::createObject();
  l->setName(name);
  return layers->add(l);
}

OdDbObjectId addLabel(OdDbDatabase& db, const wchar_t* text, OdDbObjectId layer, bool tagged) {
  OdSmartPtr<DxfTestLabel> label = DxfTestLabel::createObject();
  label->text = text;
  label->position = OdGePoint3d(10, 20, 0);
  OdDbBlockTableRecordPtr ms = db.getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  // The label joins the drawing before its layer is set, because the layer is given as an id of
  // that drawing.
  OdDbObjectId id = ms->appendOdDbEntity(label);
  label->setLayer(layer);
  label->setColorIndex(4);
  if (tagged) {
    // Extended data belongs to a registered application, so the name is entered in the table
    // before the label gets data under it. The chain must start with the 1001 group that holds
    // this name; the 1000 group after it is the value.
    regApp(db, L"TAGS");
    OdResBufPtr xd = OdResBuf::newRb(1001, OdString(L"TAGS"));
    xd->setNext(OdResBuf::newRb(1000, OdString(L"kept")));
    label->setXData(xd.get());
  }
  return id;
}

std::string bytes(const OdBinaryData& b) { return std::string(reinterpret_cast<const char*>(b.asArrayPtr()), b.size()); }

// Type and value of the stream's first record.
std::pair<uint32_t, uint32_t> firstRecord(const std::string& g) {
  uint32_t v[4] = {0, 0, 0, 0};
  if (g.size() >= 20) std::memcpy(v, g.data() + 8, sizeof v);
  return {v[1], v[2]};
}

TEST(DxfProxies, LabelsBecomeProxiesInTheirPlaceAndComeBack) {
  // Registered by hand and not through LabelClass, because the class has to go and come back in
  // the middle of the test.
  DxfTestLabel::rxInit();
  OdDbDatabasePtr db = OdDbDatabase::createObject(true);
  addLayer(*db, L"A");
  OdDbObjectId lbl = addLayer(*db, L"LBL");
  struct Case {
    const wchar_t* text;
    OdDbObjectId layer;
    bool tagged;
    unsigned layerIndex;  // its place in the layer table: "0", "A", "LBL"
  };
  const Case cases[] = {{L"A-01", lbl, true, 2}, {L"A-02", db->getLayerZeroId(), false, 0}};
  std::vector<OdDbObjectId> ids;
  std::vector<std::string> records;
  for (const Case& c : cases) {
    ids.push_back(addLabel(*db, c.text, c.layer, c.tagged));
    OdDbEntityPtr e = ids.back().safeOpenObject();
    // Takes the label's record while the class is still present. The proxy made later must hold
    // exactly these bytes, which is how the test shows that demoting it neither loses nor rewrites
    // data.
    OdDbMemoryFiler f(db.get());
    e->dwgOutFields(&f);
    records.push_back(f.buffer());
  }
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  // An ordinary entity as a control: it must still be a line after the labels were demoted, and it
  // must not be counted among the two.
  OdDbObjectId line = ms->appendOdDbEntity(OdDbLine::createObject());
  ms = nullptr;

  // Demotion comes before rxUninit, since the labels' own code is still needed to write their
  // records and draw the graphics that the proxies keep.
  ASSERT_EQ(dxf::demoteToProxies(*db, {DxfTestLabel::desc()}), 2);
  DxfTestLabel::rxUninit();
  EXPECT_FALSE(OdDbLine::cast(line.safeOpenObject().get()) == nullptr);
  for (size_t i = 0; i < ids.size(); ++i) {
    const Case& c = cases[i];
    // Opened through the ids taken before the change. The proxy has taken over the label's id, so
    // references to it elsewhere in the drawing still hold.
    OdDbProxyEntityPtr p = OdDbProxyEntity::cast(ids[i].safeOpenObject().get());
    ASSERT_FALSE(p.isNull()) << i;
    EXPECT_EQ(p->originalClassName(), L"DxfTestLabel");
    EXPECT_EQ(p->originalDxfName(), L"ACDXFTESTLABEL");
    EXPECT_EQ(p->ownerId(), db->getModelSpaceId());
    EXPECT_EQ(p->layerId(), c.layer) << i;
    EXPECT_EQ(p->colorIndex(), 4);
    EXPECT_EQ(p->xData().isNull(), !c.tagged) << i;
    EXPECT_EQ(bytes(p->data()), records[i]) << i;
    // The graphics say the layer first, then draw the box and the text.
    std::string g = bytes(p->graphicsData());
    EXPECT_EQ(firstRecord(g), std::make_pair(static_cast<uint32_t>(dxf::kPgLayer), c.layerIndex)) << i;
    std::vector<dxf::ProxyPrimitive> prims;
    ASSERT_TRUE(dxf::decodeProxyGraphics(g, prims));
    // The layer record sets a property and draws nothing, so it does not appear among the decoded
    // primitives. What remains is the box and the text.
    ASSERT_EQ(prims.size(), 2u);
    EXPECT_EQ(prims[1].text, c.text);
  }
  // Saved as proxies; nothing revives while the class is not registered.
  std::string saved = dxf::writeDxf(*db);
  EXPECT_EQ(dxf::reviveProxies(*db), 0);

  DxfTestLabel::rxInit();
  // Revives the proxies within the open drawing, and the loop below finds the labels under the
  // same ids. The case with layer 0 and no tags shows that absent data stays absent.
  ASSERT_EQ(dxf::reviveProxies(*db), 2);
  for (size_t i = 0; i < ids.size(); ++i) {
    OdSmartPtr<DxfTestLabel> back = DxfTestLabel::cast(ids[i].safeOpenObject().get());
    ASSERT_FALSE(back.isNull()) << i;
    EXPECT_EQ(back->text, cases[i].text);
    EXPECT_EQ(back->position, OdGePoint3d(10, 20, 0));
    EXPECT_EQ(back->layerId(), cases[i].layer);
    EXPECT_EQ(back->xData().isNull(), !cases[i].tagged);
  }
  // The saved file revives the same labels when it is read.
  OdDbDatabasePtr again = OdDbDatabase::createObject(false);
  dxf::readDxf(*again, saved);
  OdSmartPtr<DxfTestLabel> read =
      DxfTestLabel::cast(again->getOdDbObjectId(ids[0].getHandle()).safeOpenObject().get());
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read->text, L"A-01");
  // The drawings and the label pointer are released first: labels they still hold must be
  // destroyed while their class is registered.
  db = nullptr;
  again = nullptr;
  read = nullptr;
  DxfTestLabel::rxUninit();
}

}  // namespace
