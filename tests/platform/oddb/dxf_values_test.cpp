// Each value an entity carries comes back from a DXF round trip: one case per
// entity type and property, the entity made, written, read and compared.

#include <gtest/gtest.h>

#include <functional>

#include "oddb/OdDb.h"
#include "oddb/dxf/DxfReader.h"

namespace {

// Builds sample entities and symbol records in a source database, writes it as DXF, reads that
// into a second database and compares what arrives with the literals that went in. A ValueCase
// pairs a factory with a checker; cases() holds the list and one test drives it, while a second
// test does layers, linetypes, text and dimension styles and header variables by hand. Checkers
// run on the source entity first and on the read one afterwards, so a wrong case shows up before
// DXF is involved. For the same reason they compare values and names, not object ids, which belong
// to one database.
struct ValueCase {
  const char* name;
  // Returns an entity that is not yet in model space; the test appends it. The database is passed
  // in so that records the entity refers to can be added first.
  std::function<OdDbEntityPtr(OdDbDatabase&)> make;
  std::function<void(const OdDbEntity*)> check;
};

// Adds a dash of 0.5 followed by a gap of 0.25, a negative length being a gap. The returned id
// lets a line or a layer refer to the record.
OdDbObjectId addLinetype(OdDbDatabase& db, const wchar_t* name) {
  OdDbSymbolTablePtr t = db.getLinetypeTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLinetypeTableRecordPtr l = OdDbLinetypeTableRecord::createObject();
  l->setName(name);
  l->setNumDashes(2);
  l->setDashLengthAt(0, 0.5);
  l->setDashLengthAt(1, -0.25);
  // The sum of the lengths without their signs: 0.5 + 0.25 = 0.75.
  l->setPatternLength(0.75);
  return t->add(l);
}

// Sets the fonts and the width factor only; the symbol record test opens the record again to add
// size, obliquing angle, flags and prior size.
OdDbObjectId addStyle(OdDbDatabase& db, const wchar_t* name) {
  OdDbSymbolTablePtr t = db.getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
  OdDbTextStyleTableRecordPtr s = OdDbTextStyleTableRecord::createObject();
  s->setName(name);
  s->setFileName(L"simsun.ttf");
  s->setBigFontFileName(L"gbcbig.shx");
  s->setXScale(0.7);
  return t->add(s);
}

const OdGeVector3d kDown(0, 0, -1);
// Unit length, as 0.36 + 0.64 = 1. The two normals take different branches of DXF's arbitrary axis
// rule: kDown has x and y below 1/64, so its plane's x axis comes from world Y, while kTilted with
// y = 0.6 takes it from world Z.
const OdGeVector3d kTilted(0, 0.6, 0.8);

// Points and normals get a small absolute tolerance because a change between world and plane
// coordinates can round. The strict comparison also fails on NaN.
void near(const OdGePoint3d& a, const OdGePoint3d& b) { EXPECT_LT(a.distanceTo(b), 1e-12); }
void near(const OdGeVector3d& a, const OdGeVector3d& b) { EXPECT_LT((a - b).length(), 1e-12); }

// Built once, on the first call, and shared by reference. The lambdas capture nothing, so running
// a case leaves no state behind for the next.
const std::vector<ValueCase>& cases() {
  static const std::vector<ValueCase> all = {
      {"entity: true colour, weight, linetype and scale, invisible",
       [](OdDbDatabase& db) {
         // The record has to be in this database's table before the line can take its id.
         OdDbObjectId dashed = addLinetype(db, L"DASHED");
         OdDbLinePtr l = OdDbLine::createObject();
         OdCmColor c;
         // Three different components, so swapped channels would show in the check.
         c.setRGB(10, 200, 30);
         l->setColor(c);
         l->setLineWeight(35);
         l->setLinetype(dashed);
         l->setLinetypeScale(2.5);
         l->setVisibility(OdDb::kInvisible);
         // Converts to the base pointer explicitly, so that the lambda's deduced return type is
         // the one ValueCase::make yields.
         return OdDbEntityPtr(l);
       },
       [](const OdDbEntity* e) {
         // Asks for the kind of colour as well as its components: a colour reduced to the nearest
         // palette index would fail here.
         EXPECT_TRUE(e->color().isByColor());
         EXPECT_EQ(e->color().red(), 10);
         EXPECT_EQ(e->color().green(), 200);
         EXPECT_EQ(e->color().blue(), 30);
         EXPECT_EQ(e->lineWeight(), 35);
         EXPECT_EQ(e->linetype(), L"DASHED");
         EXPECT_EQ(e->linetypeScale(), 2.5);
         EXPECT_EQ(e->visibility(), OdDb::kInvisible);
       }},
      {"entity: colour by block",
       [](OdDbDatabase&) {
         OdDbPointPtr p = OdDbPoint::createObject();
         // Index 0 means by block, which differs from the by-layer default, 256.
         p->setColorIndex(0);
         return OdDbEntityPtr(p);
       },
       [](const OdDbEntity* e) { EXPECT_TRUE(e->color().isByBlock()); }},
      {"line: thickness and normal",
       [](OdDbDatabase&) {
         OdDbLinePtr l = OdDbLine::createObject();
         l->setStartPoint(OdGePoint3d(1, 2, 3));
         l->setEndPoint(OdGePoint3d(-4, 5, -6));
         l->setThickness(1.5);
         // DXF keeps the ends of a line in world coordinates whatever its normal, so turning the
         // normal over must leave both points as they were.
         l->setNormal(kDown);
         return OdDbEntityPtr(l);
       },
       [](const OdDbEntity* e) {
         const OdDbLine* l = OdDbLine::cast(e);
         near(l->startPoint(), OdGePoint3d(1, 2, 3));
         near(l->endPoint(), OdGePoint3d(-4, 5, -6));
         EXPECT_EQ(l->thickness(), 1.5);
         near(l->normal(), kDown);
       }},
      {"point: thickness and normal",
       [](OdDbDatabase&) {
         OdDbPointPtr p = OdDbPoint::createObject();
         p->setPosition(OdGePoint3d(7, -8, 9));
         // Thickness is signed: -2 extrudes against the normal, and the sign has to survive.
         p->setThickness(-2);
         p->setNormal(kTilted);
         return OdDbEntityPtr(p);
       },
       [](const OdDbEntity* e) {
         const OdDbPoint* p = OdDbPoint::cast(e);
         near(p->position(), OdGePoint3d(7, -8, 9));
         EXPECT_EQ(p->thickness(), -2);
         near(p->normal(), kTilted);
       }},
      {"arc: mirrored plane",
       [](OdDbDatabase&) {
         OdDbArcPtr a = OdDbArc::createObject();
         a->setNormal(kDown);
         // DXF stores an arc's centre in the coordinates of its plane. With the normal pointing
         // down, the plane's x axis is world -X, so the world centre (3, 4, -1) is stored as (-3,
         // 4, 1) and has to be turned back on reading.
         a->setCenter(OdGePoint3d(3, 4, -1));
         a->setRadius(2);
         a->setStartAngle(0.25);
         a->setEndAngle(2.5);
         a->setThickness(0.5);
         return OdDbEntityPtr(a);
       },
       [](const OdDbEntity* e) {
         const OdDbArc* a = OdDbArc::cast(e);
         near(a->center(), OdGePoint3d(3, 4, -1));
         near(a->normal(), kDown);
         // DXF angles are in degrees, so 0.25 radians passes through about 14.32 degrees and may
         // lose the last bits. The radius needs no conversion and is compared exactly.
         EXPECT_DOUBLE_EQ(a->startAngle(), 0.25);
         EXPECT_DOUBLE_EQ(a->endAngle(), 2.5);
         EXPECT_EQ(a->radius(), 2);
         EXPECT_EQ(a->thickness(), 0.5);
       }},
      {"polyline: widths, elevation, thickness, normal, open",
       [](OdDbDatabase&) {
         OdDbPolylinePtr p = OdDbPolyline::createObject();
         // After the point come bulge, start width and end width. A bulge is the tangent of a
         // quarter of the arc's angle, so 0.25 is an arc of about 56 degrees.
         p->addVertexAt(0, OdGePoint2d(0, 0), 0.25, 0.5, 1.0);
         p->addVertexAt(1, OdGePoint2d(10, 0), 0, 0, 0);
         // The last vertex of an open polyline starts no segment, yet its negative bulge and its
         // widths are data that must come back too.
         p->addVertexAt(2, OdGePoint2d(10, 5), -0.5, 2, 3);
         p->setElevation(4);
         p->setThickness(1);
         p->setNormal(kDown);
         return OdDbEntityPtr(p);
       },
       [](const OdDbEntity* e) {
         const OdDbPolyline* p = OdDbPolyline::cast(e);
         // Guards the indexed reads below. An ASSERT in a checker leaves just that lambda; the
         // calling test carries on.
         ASSERT_EQ(p->numVerts(), 3u);
         EXPECT_FALSE(p->isClosed());
         double sw = 0, ew = 0;
         p->getWidthsAt(0, sw, ew);
         EXPECT_EQ(sw, 0.5);
         EXPECT_EQ(ew, 1.0);
         p->getWidthsAt(2, sw, ew);
         EXPECT_EQ(sw, 2);
         EXPECT_EQ(ew, 3);
         EXPECT_EQ(p->getBulgeAt(0), 0.25);
         EXPECT_EQ(p->getBulgeAt(2), -0.5);
         EXPECT_EQ(p->elevation(), 4);
         EXPECT_EQ(p->thickness(), 1);
         near(p->normal(), kDown);
       }},
      {"polyline: constant width",
       [](OdDbDatabase&) {
         OdDbPolylinePtr p = OdDbPolyline::createObject();
         p->addVertexAt(0, OdGePoint2d(0, 0));
         p->addVertexAt(1, OdGePoint2d(1, 1));
         // DXF has a separate group for one width shared by the whole polyline, apart from the
         // widths per vertex.
         p->setConstantWidth(0.75);
         return OdDbEntityPtr(p);
       },
       [](const OdDbEntity* e) { EXPECT_EQ(OdDbPolyline::cast(e)->getConstantWidth(), 0.75); }},
      {"text: style, mirroring, thickness, tilted plane, right aligned",
       [](OdDbDatabase& db) {
         OdDbObjectId style = addStyle(db, L"HZ");
         OdDbTextPtr t = OdDbText::createObject();
         // Mixes characters outside ASCII with the %%c control code, which must come back as typed
         // and not as a diameter sign.
         t->setTextString(L"石材 %%c50");
         t->setTextStyle(style);
         t->setHeight(3);
         t->setNormal(kTilted);
         t->setHorizontalMode(OdDb::kTextRight);
         t->setVerticalMode(OdDb::kTextTop);
         // For text that isn't left aligned on the baseline, this point fixes the placement and
         // the insertion point follows from it, so the check looks at the alignment point.
         t->setAlignmentPoint(OdGePoint3d(1, 2, 3));
         // Both mirrorings share one DXF flag group, so setting the two together shows that
         // neither overwrites the other.
         t->mirrorInX(true);
         t->mirrorInY(true);
         t->setThickness(0.5);
         return OdDbEntityPtr(t);
       },
       [](const OdDbEntity* e) {
         const OdDbText* t = OdDbText::cast(e);
         EXPECT_EQ(t->textString(), L"石材 %%c50");
         EXPECT_EQ(t->textStyleName(), L"HZ");
         near(t->normal(), kTilted);
         near(t->alignmentPoint(), OdGePoint3d(1, 2, 3));
         EXPECT_EQ(t->horizontalMode(), OdDb::kTextRight);
         EXPECT_EQ(t->verticalMode(), OdDb::kTextTop);
         EXPECT_TRUE(t->isMirroredInX());
         EXPECT_TRUE(t->isMirroredInY());
         EXPECT_EQ(t->thickness(), 0.5);
       }},
      {"attribute definition: flags, field length, prompt, vertical mode",
       [](OdDbDatabase&) {
         OdDbAttributeDefinitionPtr d = OdDbAttributeDefinition::createObject();
         d->setTag(L"QTY");
         d->setPrompt(L"数量?");
         d->setTextString(L"0");
         d->setHeight(2);
         // The four flags are bits of one DXF group, 1 + 2 + 4 + 8 = 15 with all of them set.
         d->setInvisible(true);
         d->setConstant(true);
         d->setVerifiable(true);
         d->setPreset(true);
         d->setFieldLength(12);
         d->setHorizontalMode(OdDb::kTextCenter);
         d->setVerticalMode(OdDb::kTextBottom);
         d->setAlignmentPoint(OdGePoint3d(5, 5, 0));
         return OdDbEntityPtr(d);
       },
       [](const OdDbEntity* e) {
         const OdDbAttributeDefinition* d = OdDbAttributeDefinition::cast(e);
         // The cast gives null if the entity came back as another class, so stop before using it.
         ASSERT_NE(d, nullptr);
         EXPECT_EQ(d->tag(), L"QTY");
         EXPECT_EQ(d->prompt(), L"数量?");
         EXPECT_EQ(d->textString(), L"0");
         EXPECT_TRUE(d->isInvisible());
         EXPECT_TRUE(d->isConstant());
         EXPECT_TRUE(d->isVerifiable());
         EXPECT_TRUE(d->isPreset());
         EXPECT_EQ(d->fieldLength(), 12);
         EXPECT_EQ(d->horizontalMode(), OdDb::kTextCenter);
         EXPECT_EQ(d->verticalMode(), OdDb::kTextBottom);
         near(d->alignmentPoint(), OdGePoint3d(5, 5, 0));
       }},
      {"block reference: mirrored scale, normal, attribute flags",
       [](OdDbDatabase& db) {
         OdDbBlockTablePtr bt = db.getBlockTableId().safeOpenObject(OdDb::kForWrite);
         OdDbBlockTableRecordPtr blk = OdDbBlockTableRecord::createObject();
         // An asterisk and U request an anonymous block, whose final name the table numbers. The
         // check therefore asks isAnonymous() and compares no name.
         blk->setName(L"*U");
         OdDbObjectId blkId = bt->add(blk);
         OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
         r->setBlockTableRecord(blkId);
         r->setPosition(OdGePoint3d(1, 2, 3));
         // Three different factors reveal an exchange of axes, and the negative one a lost
         // mirroring.
         r->setScaleFactors(OdGeScale3d(-1, 2, 0.5));
         r->setNormal(kTilted);
         OdDbAttributePtr a = OdDbAttribute::createObject();
         a->setTag(L"T");
         a->setTextString(L"v");
         a->setInvisible(true);
         a->setPreset(true);
         a->setFieldLength(3);
         a->setVerticalMode(OdDb::kTextTop);
         a->setHorizontalMode(OdDb::kTextLeft);
         a->setAlignmentPoint(OdGePoint3d(1, 1, 0));
         r->appendAttribute(a);
         return OdDbEntityPtr(r);
       },
       [](const OdDbEntity* e) {
         const OdDbBlockReference* r = OdDbBlockReference::cast(e);
         near(r->position(), OdGePoint3d(1, 2, 3));
         EXPECT_EQ(r->scaleFactors().sx, -1);
         EXPECT_EQ(r->scaleFactors().sy, 2);
         EXPECT_EQ(r->scaleFactors().sz, 0.5);
         near(r->normal(), kTilted);
         OdDbBlockTableRecordPtr blk = r->blockTableRecord().safeOpenObject();
         EXPECT_TRUE(blk->isAnonymous());
         ASSERT_EQ(r->attributeIds().size(), 1u);
         OdDbAttributePtr a = r->attributeIds()[0].safeOpenObject();
         EXPECT_TRUE(a->isInvisible());
         // Constant was not set: the flags must come back as invisible plus preset, with no other
         // bit added.
         EXPECT_FALSE(a->isConstant());
         EXPECT_TRUE(a->isPreset());
         EXPECT_EQ(a->fieldLength(), 3);
         EXPECT_EQ(a->verticalMode(), OdDb::kTextTop);
       }},
  };
  return all;
}

// Makes, checks, writes, reads and checks again, one case at a time.
TEST(DxfValues, EachValueComesBack) {
  for (const ValueCase& c : cases()) {
    // The checkers don't know which case they belong to; the trace puts its name into their
    // failure messages.
    SCOPED_TRACE(c.name);
    // A new database per case keeps the entity under test at index 0 and stops records of one case
    // from meeting those of another.
    OdDbDatabasePtr src = OdDbDatabase::createObject(true);
    {
      OdDbEntityPtr e = c.make(*src);
      // Opened for write inside a scope of its own, so that model space and the entity are
      // released before they are opened for read below.
      OdDbBlockTableRecordPtr ms = src->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      ms->appendOdDbEntity(e);
    }
    {
      // Checks the case itself before the file.
      OdDbBlockTableRecordPtr ms = src->getModelSpaceId().safeOpenObject();
      OdDbEntityPtr e = ms->entityIds()[0].safeOpenObject();
      c.check(e);
    }
    OdDbDatabasePtr dst = OdDbDatabase::createObject(false);
    dxf::readDxf(*dst, dxf::writeDxf(*src));
    OdDbBlockTableRecordPtr ms = dst->getModelSpaceId().safeOpenObject();
    // Exactly one entity: a lost one and a doubled one both fail. Unlike a failure inside a
    // checker, this ends the test and skips the remaining cases.
    ASSERT_EQ(ms->entityIds().size(), 1u);
    OdDbEntityPtr e = ms->entityIds()[0].safeOpenObject();
    c.check(e);
  }
}

TEST(DxfValues, SymbolRecordsComeBack) {
  OdDbDatabasePtr src = OdDbDatabase::createObject(true);
  OdDbObjectId dashed = addLinetype(*src, L"DASHED");
  OdDbObjectId hz = addStyle(*src, L"HZ");
  {
    // The scope releases the records and tables opened for write before the drawing is written.
    OdDbSymbolTablePtr layers = src->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr l = OdDbLayerTableRecord::createObject();
    l->setName(L"隐藏");
    l->setIsOff(true);
    l->setIsFrozen(true);
    l->setIsLocked(true);
    l->setIsPlottable(false);
    l->setLineWeight(50);
    OdCmColor c;
    c.setRGB(1, 2, 3);
    l->setColor(c);
    l->setLinetypeObjectId(dashed);
    layers->add(l);
    OdDbTextStyleTableRecordPtr st = hz.safeOpenObject(OdDb::kForWrite);
    st->setTextSize(2.5);
    st->setObliquingAngle(0.25);
    st->setFlagBits(2);
    st->setPriorSize(3.5);
    OdDbSymbolTablePtr dims = src->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    OdDbDimStyleTableRecordPtr d = OdDbDimStyleTableRecord::createObject();
    d->setName(L"QV");
    d->setDimscale(50);
    d->setDimtxt(3);
    d->setDimasz(1.5);
    // A reference between tables, checked after reading against the id of the new HZ record.
    d->setDimtxsty(hz);
    dims->add(d);
    // The layer must already be in the table, since its id is looked up by name here.
    src->setCLAYER(layers->getAt(L"隐藏"));
    src->setTEXTSTYLE(hz);
    src->setTEXTSIZE(4.5);
    src->setLTSCALE(20);
  }
  OdDbDatabasePtr dst = OdDbDatabase::createObject(false);
  dxf::readDxf(*dst, dxf::writeDxf(*src));

  OdDbSymbolTablePtr layers = dst->getLayerTableId().safeOpenObject();
  OdDbLayerTableRecordPtr l = layers->getAt(L"隐藏", OdDb::kForRead);
  ASSERT_FALSE(l.isNull());
  EXPECT_TRUE(l->isOff());
  EXPECT_TRUE(l->isFrozen());
  EXPECT_TRUE(l->isLocked());
  EXPECT_FALSE(l->isPlottable());
  EXPECT_EQ(l->lineWeight(), 50);
  EXPECT_TRUE(l->color().isByColor());
  EXPECT_EQ(l->color().blue(), 3);
  // Reached through the layer's own id and not by name, which proves the link as well as the
  // record.
  OdDbLinetypeTableRecordPtr lt = l->linetypeObjectId().safeOpenObject();
  EXPECT_EQ(lt->getName(), L"DASHED");
  ASSERT_EQ(lt->numDashes(), 2);
  EXPECT_EQ(lt->dashLengthAt(0), 0.5);
  EXPECT_EQ(lt->dashLengthAt(1), -0.25);
  EXPECT_EQ(lt->patternLength(), 0.75);

  OdDbSymbolTablePtr styles = dst->getTextStyleTableId().safeOpenObject();
  OdDbTextStyleTableRecordPtr st = styles->getAt(L"HZ", OdDb::kForRead);
  ASSERT_FALSE(st.isNull());
  EXPECT_EQ(st->fileName(), L"simsun.ttf");
  EXPECT_EQ(st->bigFontFileName(), L"gbcbig.shx");
  EXPECT_EQ(st->xScale(), 0.7);
  EXPECT_EQ(st->textSize(), 2.5);
  EXPECT_DOUBLE_EQ(st->obliquingAngle(), 0.25);
  EXPECT_EQ(st->flagBits(), 2);
  EXPECT_EQ(st->priorSize(), 3.5);

  OdDbSymbolTablePtr dims = dst->getDimStyleTableId().safeOpenObject();
  OdDbDimStyleTableRecordPtr d = dims->getAt(L"QV", OdDb::kForRead);
  ASSERT_FALSE(d.isNull());
  EXPECT_EQ(d->dimscale(), 50);
  EXPECT_EQ(d->dimtxt(), 3);
  EXPECT_EQ(d->dimasz(), 1.5);
  // Compared with the destination's style; the source id hz means nothing in this database.
  EXPECT_EQ(d->dimtxsty(), st->objectId());

  EXPECT_EQ(dst->getCLAYER(), l->objectId());
  EXPECT_EQ(dst->getTEXTSTYLE(), st->objectId());
  EXPECT_EQ(dst->getTEXTSIZE(), 4.5);
  EXPECT_EQ(dst->getLTSCALE(), 20);
}

}  // namespace
