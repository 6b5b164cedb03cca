// Copying a drawing into a block definition; extents of texts, attributes
// and block references; reading and writing through registered formats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "db_testing.h"
#include "oddb/gi/OdGiPrimitiveRecorder.h"

namespace {

// Tests what happens when a drawing is copied into another as a block, how the extents of texts,
// attributes and references come about, and how files pass through a registered format. makeSource
// builds a second drawing with symbols of its own, which insert has to bring over into the
// fixture's database. The middle tests compare getGeomExtents with boxes worked out by hand, and
// some also record what worldDraw draws. The file tests register a small text format of their own,
// which must stay registered while a test runs and be taken out after it.
const double kPi = 3.14159265358979323846;

struct DbInsert : DbFixture {
    // A template drawing: a frame line on its own layer, a titled text in its
    // own style with extended data, and an attribute definition.
    OdDbDatabasePtr makeSource() {
        // The source is a separate database next to db, so an id left pointing into it after the
        // copy shows up in the checks on database().
        OdDbDatabasePtr src = OdDbDatabase::createObject(true);
        // The base point of the drawing becomes the origin of the block made from it.
        src->setINSBASE(OdGePoint3d(5, 5, 0));
        // The ids are kept outside the inner scope, which lets go of the tables before the
        // entities are built.
        OdDbObjectId frame, big;
        {
            OdDbLayerTablePtr lt = src->getLayerTableId().safeOpenObject(OdDb::kForWrite);
            OdDbLayerTableRecordPtr l = OdDbLayerTableRecord::createObject();
            l->setName(L"Frame");
            l->setColorIndex(2);
            // add gives back the id of the new record, by which the line and the text refer to
            // their symbols below.
            frame = lt->add(l);
            OdDbTextStyleTablePtr st = src->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
            OdDbTextStyleTableRecordPtr s = OdDbTextStyleTableRecord::createObject();
            s->setName(L"Big");
            s->setFileName(L"simsun.ttf");
            big = st->add(s);
            // The application that the text's extended data names is registered here in the source
            // only, so db has it afterwards only if insert copies it.
            OdDbRegAppTablePtr at = src->getRegAppTableId().safeOpenObject(OdDb::kForWrite);
            OdDbRegAppTableRecordPtr a = OdDbRegAppTableRecord::createObject();
            a->setName(L"SRCAPP");
            at->add(a);
        }
        OdDbBlockTableRecordPtr ms = src->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        OdDbLinePtr line = OdDbLine::createObject();
        line->setStartPoint(OdGePoint3d(0, 0, 0));
        line->setEndPoint(OdGePoint3d(100, 0, 0));
        line->setLayer(frame);
        ms->appendOdDbEntity(line);
        OdDbTextPtr text = OdDbText::createObject();
        text->setTextString(L"标题");
        text->setTextStyle(big);
        text->setHeight(5);
        ms->appendOdDbEntity(text);
        OdResBufPtr xd = OdResBuf::newRb(1001, OdString(L"SRCAPP"));
        xd->setNext(OdResBuf::newRb(1000, OdString(L"v")));
        text->setXData(xd);
        OdDbAttributeDefinitionPtr def = OdDbAttributeDefinition::createObject();
        def->setTag(L"NAME");
        def->setTextString(L"default");
        def->setPosition(OdGePoint3d(10, 10, 0));
        // The order line, text, definition matters, because the first test takes the copied
        // entities by their index.
        ms->appendOdDbEntity(def);
        return src;
    }
};

TEST_F(DbInsert, ModelSpaceBecomesABlockWithItsSymbols) {
    OdDbDatabasePtr src = makeSource();
    // insert must only read the source; the count of its objects taken here is compared after the
    // copy.
    unsigned srcObjects = src->numObjects();
    OdDbObjectId blockId = db->insert(L"HEAD_T", src.get());
    ASSERT_FALSE(blockId.isNull());
    EXPECT_EQ(src->numObjects(), srcObjects);

    OdDbBlockTableRecordPtr b = blockId.safeOpenObject();
    EXPECT_EQ(b->getName(), L"HEAD_T");
    expectNear(b->origin(), OdGePoint3d(5, 5, 0), 0);
    EXPECT_TRUE(b->hasAttributeDefinitions());
    std::vector<OdDbEntityPtr> ents;
    for (OdDbObjectIteratorPtr it = b->newIterator(); !it->done(); it->step()) ents.push_back(it->entity());
    ASSERT_EQ(ents.size(), 3u);
    // cast gives null for an entity of another type, so all three results are checked before they
    // are used.
    OdDbLinePtr line = OdDbLine::cast(ents[0]);
    OdDbTextPtr text = OdDbText::cast(ents[1]);
    OdDbAttributeDefinitionPtr def = OdDbAttributeDefinition::cast(ents[2]);
    ASSERT_FALSE(line.isNull());
    ASSERT_FALSE(text.isNull());
    ASSERT_FALSE(def.isNull());
    for (const auto& e : ents) {
        EXPECT_EQ(e->database(), db.get());
        EXPECT_EQ(e->ownerId(), blockId);
    }
    expectNear(line->endPoint(), OdGePoint3d(100, 0, 0), 0);
    EXPECT_EQ(line->layer(), L"Frame");
    // The name alone could also come from the source's layer, so the database of the id is checked
    // as well.
    EXPECT_EQ(line->layerId().database(), db.get());
    OdDbLayerTableRecordPtr frame = line->layerId().safeOpenObject();
    // Colour 2 was set in the source, so the layer's properties came over and not just its name.
    EXPECT_EQ(frame->colorIndex(), 2);
    EXPECT_EQ(text->textStyleName(), L"Big");
    EXPECT_EQ(text->textStyle().database(), db.get());
    EXPECT_EQ(text->textString(), L"标题");
    EXPECT_FALSE(text->xData(L"SRCAPP").isNull());
    EXPECT_TRUE(OdDbRegAppTablePtr(db->getRegAppTableId().safeOpenObject())->has(L"SRCAPP"));
    EXPECT_EQ(def->tag(), L"NAME");
    EXPECT_EQ(def->textString(), L"default");

    // A second copy under the same name is refused; under another it is separate.
    EXPECT_THROW(db->insert(L"head_t", src.get()), OdError);
    OdDbObjectId again = db->insert(L"BODY_B", src.get());
    EXPECT_NE(again, blockId);
    OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject();
    unsigned frames = 0;
    for (OdDbLayerTableIteratorPtr it = layers->newIterator(); !it->done(); it->step())
        if (it->getRecord()->getName() == L"Frame") ++frames;
    // The second insert found the layer from the first one and used it again instead of adding
    // another.
    EXPECT_EQ(frames, 1u);
}

TEST_F(DbInsert, AttributesFromDefinitionsFollowTheBlockTransform) {
    OdDbDatabasePtr src = makeSource();
    OdDbObjectId blockId = db->insert(L"T", src.get());
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(blockId);
    ref->setPosition(OdGePoint3d(100, 0, 0));
    ref->setRotation(kPi / 2);
    add(ref.get());
    OdDbBlockTableRecordPtr b = blockId.safeOpenObject();
    for (OdDbObjectIteratorPtr it = b->newIterator(); !it->done(); it->step()) {
        OdDbAttributeDefinitionPtr def = OdDbAttributeDefinition::cast(it->entity());
        if (def.isNull()) continue;
        OdDbAttributePtr att = OdDbAttribute::createObject();
        // The definition's place goes through the whole transform of the reference: the offset
        // (5,5) turned by a quarter is (-5,5), and moved by (100,0) it is (95,5).
        att->setAttributeFromBlock(def, ref->blockTransform());
        // The reference already belongs to the drawing, so it is opened for writing through its id
        // to take the attribute.
        OdDbBlockReferencePtr w = ref->objectId().safeOpenObject(OdDb::kForWrite);
        w->appendAttribute(att);
        EXPECT_EQ(att->tag(), L"NAME");
        // Definition at (10,10), block origin (5,5): offset (5,5) turned a quarter.
        expectNear(att->position(), OdGePoint3d(95, 5, 0));
        EXPECT_NEAR(att->rotation(), kPi / 2, 1e-12);
    }
}

TEST_F(DbInsert, TextExtentsGrowWithTextAndScaleWithSizeAndWidth) {
    // Returns the width and height of the text's box. The check inside is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value.
    auto width = [](const OdString& s, double h, double w) {
        OdDbTextPtr t = OdDbText::createObject();
        t->setTextString(s);
        t->setHeight(h);
        t->setWidthFactor(w);
        OdGeExtents3d e;
        EXPECT_EQ(t->getGeomExtents(e), eOk);
        return std::make_pair(e.maxPoint().x - e.minPoint().x, e.maxPoint().y - e.minPoint().y);
    };
    auto one = width(L"A", 2.5, 1), two = width(L"AB", 2.5, 1), cjk = width(L"编号编号", 2.5, 1);
    auto tall = width(L"AB", 5, 1), wide = width(L"AB", 2.5, 2);
    EXPECT_GT(one.first, 0);
    // Letters differ in width, so two of them are only required to be clearly wider than one, not
    // twice as wide.
    EXPECT_GT(two.first, one.first * 1.5);
    EXPECT_GT(cjk.first, two.first);
    // Doubling the height doubles the box in both directions, while doubling the width factor
    // stretches it only along the line of text.
    EXPECT_NEAR(tall.first, 2 * two.first, 1e-6 * two.first);
    EXPECT_NEAR(tall.second, 2 * two.second, 1e-6 * two.second);
    EXPECT_NEAR(wide.first, 2 * two.first, 1e-6 * two.first);
    EXPECT_NEAR(wide.second, two.second, 1e-9);
    EXPECT_GE(two.second, 2.5 - 1e-9);  // capital letters reach the text height

    // Right alignment puts the end of the text at the alignment point.
    OdDbTextPtr t = OdDbText::createObject();
    t->setTextString(L"AB");
    t->setHeight(2.5);
    t->setHorizontalMode(OdDb::kTextRight);
    // The mode is not left, so this point fixes the text and the position follows from it: 50 less
    // the measured width.
    t->setAlignmentPoint(OdGePoint3d(50, 0, 0));
    OdGeExtents3d e;
    t->getGeomExtents(e);
    EXPECT_NEAR(e.maxPoint().x, 50, 1e-9);
    EXPECT_NEAR(t->position().x, 50 - two.first, 1e-6);

    // A fit text is squeezed between its position and alignment point; an
    // aligned one keeps its proportions and changes height instead.
    for (OdDb::TextHorzMode mode : {OdDb::kTextFit, OdDb::kTextAlign}) {
        OdDbTextPtr f = OdDbText::createObject();
        f->setTextString(L"ABCDEF");
        f->setHeight(2.5);
        f->setHorizontalMode(mode);
        f->setPosition(OdGePoint3d(10, 0, 0));
        // The gap from 10 to 14 is the width of 4 that both modes must fill, whatever the natural
        // width of the letters is.
        f->setAlignmentPoint(OdGePoint3d(14, 0, 0));
        OdGeExtents3d fe;
        ASSERT_EQ(f->getGeomExtents(fe), eOk);
        EXPECT_NEAR(fe.maxPoint().x - fe.minPoint().x, 4.0, 1e-6) << mode;
        EXPECT_NEAR(fe.minPoint().x, 10.0, 1e-6) << mode;
        double boxHeight = fe.maxPoint().y - fe.minPoint().y;
        // Measured without any fitting, as the height that fit must keep and align must go below.
        // At a height of 2.5 the letters need more than 4, so aligning them has to shrink the
        // text.
        double naturalHeight = width(L"ABCDEF", 2.5, 1).second;
        if (mode == OdDb::kTextFit)
            EXPECT_NEAR(boxHeight, naturalHeight, 1e-6);
        else
            EXPECT_LT(boxHeight, naturalHeight * 0.9) << "six capitals 2.5 high are wider than 4";
    }
}

TEST_F(DbInsert, ScaledRotatedBlockReferenceExtentsIncludeAttributes) {
    OdDbObjectId blockId;
    {
        OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
        OdDbBlockTableRecordPtr b = OdDbBlockTableRecord::createObject();
        b->setName(L"L");
        blockId = bt->add(b);
        // These two lines give the expected box. The end (10,0) is scaled to (20,0), turned to
        // (0,20) and moved to (100,120); the end (0,5) becomes (0,10), then (-10,0), then
        // (90,100).
        b->appendOdDbEntity(OdDbLinePtr(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0))));
        b->appendOdDbEntity(OdDbLinePtr(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 5, 0))));
        OdDbAttributeDefinitionPtr def = OdDbAttributeDefinition::createObject();  // not part of the shape
        // Placed far away on purpose: if the definition counted as part of the shape, the box
        // would reach far beyond the two lines.
        def->setPosition(OdGePoint3d(500, 500, 0));
        def->setTag(L"FAR");
        b->appendOdDbEntity(def);
    }
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(blockId);
    ref->setPosition(OdGePoint3d(100, 100, 0));
    ref->setScaleFactors(OdGeScale3d(2, 2, 1));
    ref->setRotation(kPi / 2);
    OdDbObjectId refId = add(ref.get());
    // Lets go of the first pointer before the reference is opened again for writing.
    ref = nullptr;
    OdDbBlockReferencePtr r = refId.safeOpenObject(OdDb::kForWrite);
    OdGeExtents3d shape;
    ASSERT_EQ(r->getGeomExtents(shape), eOk);
    expectNear(shape.minPoint(), OdGePoint3d(90, 100, 0));
    expectNear(shape.maxPoint(), OdGePoint3d(100, 120, 0));

    OdDbAttributePtr att = OdDbAttribute::createObject();
    att->setTextString(L"No. 1");
    att->setHeight(2.5);
    att->setPosition(OdGePoint3d(100, 130, 0));
    r->appendAttribute(att);
    OdGeExtents3d attExt;
    // The attribute's own box is measured alone first, so it can be compared with its share of the
    // reference's box.
    ASSERT_EQ(att->getGeomExtents(attExt), eOk);
    att->close();
    OdGeExtents3d all;
    ASSERT_EQ(r->getGeomExtents(all), eOk);
    expectNear(all.minPoint(), OdGePoint3d(90, 100, 0));
    // The text stands at y = 130 and the shape ends at 120, so the top of the joint box can only
    // come from the attribute.
    EXPECT_NEAR(all.maxPoint().y, attExt.maxPoint().y, 1e-9);
    // The right edge is that of the lines at 100 or of the text, whichever reaches further.
    EXPECT_NEAR(all.maxPoint().x, std::max(100.0, attExt.maxPoint().x), 1e-9);
    EXPECT_GT(attExt.maxPoint().y, 130);
}

TEST_F(DbInsert, NestedReferenceAttributesShowTransformedAndStayWhereTheyAre) {
    // OUTER holds a reference to INNER whose attribute lies off INNER's line.
    OdDbObjectId inner, outer, attId;
    {
        OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
        OdDbBlockTableRecordPtr in = OdDbBlockTableRecord::createObject();
        in->setName(L"INNER");
        inner = bt->add(in);
        in->appendOdDbEntity(OdDbLinePtr(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0))));
        OdDbBlockTableRecordPtr out = OdDbBlockTableRecord::createObject();
        out->setName(L"OUTER");
        outer = bt->add(out);
        OdDbBlockReferencePtr nested = OdDbBlockReference::createObject();
        nested->setBlockTableRecord(inner);
        out->appendOdDbEntity(nested);
        OdDbAttributePtr a = OdDbAttribute::createObject();
        a->setTag(L"T");
        a->setTextString(L"X");
        a->setHeight(2);
        a->setPosition(OdGePoint3d(20, 5, 0));
        // The nested reference owns this attribute, and its position is given in the space of
        // OUTER, not of INNER.
        attId = nested->appendAttribute(a);
    }
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(outer);
    ref->setPosition(OdGePoint3d(100, 0, 0));
    ref->setScaleFactors(OdGeScale3d(2, 2, 2));
    OdDbObjectId refId = add(ref.get());
    ref = nullptr;

    OdGeExtents3d attBox;
    {
        OdDbAttributePtr a = attId.safeOpenObject();
        ASSERT_EQ(a->getGeomExtents(attBox), eOk);
    }
    // Measuring and drawing are repeated to show that they leave no trace. If the outer transform
    // were applied to the stored attribute, its x of 20 would become 2 * 20 + 100 = 140 and the
    // next pass would find a larger box.
    for (int pass = 0; pass < 3; ++pass) {
        OdDbBlockReferencePtr r = refId.safeOpenObject();
        OdGeExtents3d e;
        ASSERT_EQ(r->getGeomExtents(e), eOk);
        // The attribute's box doubled and moved with the outer reference.
        expectNear(e.minPoint(), OdGePoint3d(100, 0, 0));
        // Only the outer reference scales and moves: each x is doubled and shifted by 100, each y
        // just doubled. The left bottom corner comes from the start of INNER's line.
        EXPECT_NEAR(e.maxPoint().x, 100 + 2 * attBox.maxPoint().x, 1e-9) << pass;
        EXPECT_NEAR(e.maxPoint().y, 2 * attBox.maxPoint().y, 1e-9) << pass;
        OdGiPrimitiveRecorder rec(db.get());
        r->worldDraw(&rec);
        r->close();
        OdDbAttributePtr a = attId.safeOpenObject();
        // The stored attribute must still have its own position and height, since the transform is
        // only for showing it.
        expectNear(a->position(), OdGePoint3d(20, 5, 0));
        EXPECT_NEAR(a->height(), 2, 1e-12);
    }
}

TEST_F(DbInsert, ConstantAttributeDefinitionsShowTheirValueInTheReference) {
    // Constant definitions get no attribute in a reference: the block draws their text.
    struct Case {
        const char* what;
        bool constant, invisible, shown;
    };
    const Case cases[] = {
        {"constant", true, false, true},
        {"constant but invisible", true, true, false},
        {"variable (its attribute shows it)", false, false, false},
    };
    for (const Case& c : cases) {
        OdDbObjectId blockId;
        {
            OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
            OdDbBlockTableRecordPtr b = OdDbBlockTableRecord::createObject();
            // Names beginning with an asterisk and U are the convention for anonymous blocks, so
            // each round can add its own block to the same table without a clash.
            b->setName(L"*U");
            blockId = bt->add(b);
            b->appendOdDbEntity(OdDbLinePtr(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0))));
            OdDbAttributeDefinitionPtr def = OdDbAttributeDefinition::createObject();
            def->setTag(L"FIXED");
            def->setTextString(L"K");
            def->setHeight(2);
            def->setPosition(OdGePoint3d(20, 5, 0));
            // Constant and invisible are separate settings: only a constant definition that is
            // also visible is drawn by the block.
            def->setConstant(c.constant);
            def->setInvisible(c.invisible);
            b->appendOdDbEntity(def);
        }
        OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
        ref->setBlockTableRecord(blockId);
        ref->setPosition(OdGePoint3d(100, 0, 0));
        ref->setScaleFactors(OdGeScale3d(2, 2, 2));
        OdDbObjectId refId = add(ref.get());
        ref = nullptr;
        OdDbBlockReferencePtr r = refId.safeOpenObject();
        OdGeExtents3d e;
        ASSERT_EQ(r->getGeomExtents(e), eOk);
        OdGiPrimitiveRecorder rec(db.get());
        r->worldDraw(&rec);
        std::vector<OdString> texts;
        for (const OdGiPrimitive& p : rec.primitives())
            if (p.kind == OdGiPrimitive::kText) texts.push_back(p.text);
        if (c.shown) {
            // Exactly one text is expected, so a value drawn twice would fail as well.
            EXPECT_EQ(texts, std::vector<OdString>{L"K"}) << c.what;
            EXPECT_GT(e.maxPoint().x, 140) << c.what;  // (20, 5) doubled, moved by 100
            EXPECT_NEAR(e.maxPoint().y, 14, 1e-9) << c.what;  // a capital height of 2, doubled
        } else {
            // With no text shown only the line counts, and its end (10,0) doubled and moved by 100
            // gives (120,0).
            EXPECT_TRUE(texts.empty()) << c.what;
            expectNear(e.maxPoint(), OdGePoint3d(120, 0, 0));
        }
    }
}

TEST_F(DbInsert, MirroredTextsLieMirroredAboutTheirAnchor) {
    // Backwards (mirrored in X) and upside down (in Y): the box of the plain
    // text reflected about the anchor, the position for left-aligned text and
    // the alignment point otherwise; the drawn text faces the other way.
    auto make = [](OdDb::TextHorzMode horz, bool inX, bool inY) {
        OdDbTextPtr t = OdDbText::createObject();
        t->setTextString(L"Stone 1");
        t->setHeight(2);
        t->setPosition(OdGePoint3d(10, 10, 0));
        t->setHorizontalMode(horz);
        // The alignment point is set even for left-aligned text, where the box must stay tied to
        // the position, so a mix-up of the two anchors would be seen.
        t->setAlignmentPoint(OdGePoint3d(30, 20, 0));
        t->mirrorInX(inX);
        t->mirrorInY(inY);
        return t;
    };
    for (OdDb::TextHorzMode horz : {OdDb::kTextLeft, OdDb::kTextCenter, OdDb::kTextRight}) {
        OdGeExtents3d plain;
        ASSERT_EQ(make(horz, false, false)->getGeomExtents(plain), eOk);
        // The anchor is the fixed point of the mirroring, and it depends on the alignment mode.
        const OdGePoint3d a = horz == OdDb::kTextLeft ? OdGePoint3d(10, 10, 0) : OdGePoint3d(30, 20, 0);
        for (bool inX : {false, true})
            for (bool inY : {false, true}) {
                OdDbTextPtr t = make(horz, inX, inY);
                OdGeExtents3d e;
                ASSERT_EQ(t->getGeomExtents(e), eOk);
                // Reflecting x about the anchor gives 2 * a.x - x and swaps the two sides, so the
                // new minimum comes from the old maximum. With an anchor at 10 a box from 10 to 18
                // becomes one from 2 to 10.
                const double x0 = inX ? 2 * a.x - plain.maxPoint().x : plain.minPoint().x;
                const double x1 = inX ? 2 * a.x - plain.minPoint().x : plain.maxPoint().x;
                const double y0 = inY ? 2 * a.y - plain.maxPoint().y : plain.minPoint().y;
                const double y1 = inY ? 2 * a.y - plain.minPoint().y : plain.maxPoint().y;
                expectNear(e.minPoint(), OdGePoint3d(x0, y0, 0));
                expectNear(e.maxPoint(), OdGePoint3d(x1, y1, 0));
                OdGiPrimitiveRecorder rec(db.get());
                t->worldDraw(&rec);
                ASSERT_EQ(rec.primitives().size(), 1u);
                // A single mirroring turns the text over, so its normal points down. Both together
                // are just a half turn in the plane, and the normal points up again.
                EXPECT_NEAR(rec.primitives()[0].normal.z, inX == inY ? 1.0 : -1.0, 1e-12) << horz << inX << inY;
                OdGeExtents3d drawn = rec.extents();
                // The box that is reported must agree with the one that is drawn, within a
                // slightly wider tolerance.
                expectNear(drawn.minPoint(), e.minPoint(), 1e-6);
                expectNear(drawn.maxPoint(), e.maxPoint(), 1e-6);
            }
    }
}

// A line-per-entity text format for the file tests: "LINE x1 y1 x2 y2".
class TestFormat : public OdDbFileFormat {
public:
    // The extension is compared without its dot and only in this exact spelling.
    bool handles(const OdString& ext) const { return ext == L"dbtest"; }
    // Lines are added to the model space as they are read, so a bad record throws after the
    // earlier ones are already in the database given. Putting a failed read right is left to the
    // caller.
    void read(OdDbDatabase& db, const OdString& path) {
        std::ifstream in(path.toUtf8());
        std::string word;
        // The database may come without its standard contents, and the model space has to exist
        // before it can be opened on the next line.
        db.addMissingDefaults();
        OdDbBlockTableRecordPtr ms = db.getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        while (in >> word) {
            double v[4];
            // An unknown word and a record with too few numbers are both refused in the same way.
            if (word != "LINE" || !(in >> v[0] >> v[1] >> v[2] >> v[3])) throw OdError(L"bad line record");
            ms->appendOdDbEntity(OdDbLinePtr(new OdDbLine(OdGePoint3d(v[0], v[1], 0), OdGePoint3d(v[2], v[3], 0))));
        }
    }
    void write(const OdDbDatabase& db, const OdString& path) {
        std::ofstream out(path.toUtf8());
        OdDbBlockTableRecordPtr ms = db.getModelSpaceId().safeOpenObject();
        for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) {
            // Entities other than lines give null here and are passed over, since the format has
            // no record for them.
            OdDbLinePtr l = OdDbLine::cast(it->entity());
            if (l)
                out << "LINE " << l->startPoint().x << ' ' << l->startPoint().y << ' ' << l->endPoint().x << ' '
                    << l->endPoint().y << '\n';
        }
    }
};

struct DbFiles : DbFixture {
    // The format is registered by address, so the member must outlive the registration; TearDown
    // removes it before the fixture goes away.
    void SetUp() override {
        DbFixture::SetUp();
        odRegisterFileFormat(&format);
        // mkdtemp writes the final name over the X's, so this has to be an array of its own and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/db_files_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        odUnregisterFileFormat(&format);
        // rmdir removes only an empty directory, so the files go first. Not every test creates
        // both, and the result of removing a missing one is ignored.
        std::remove((dir + "/a.dbtest").c_str());
        std::remove((dir + "/bad.dbtest").c_str());
        rmdir(dir.c_str());
        DbFixture::TearDown();
    }
    // Counts every entity in the model space, which is the number of lines because these tests add
    // nothing else.
    unsigned lineCount(OdDbDatabase* d) {
        OdDbBlockTableRecordPtr ms = d->getModelSpaceId().safeOpenObject();
        unsigned n = 0;
        for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) ++n;
        return n;
    }
    TestFormat format;
    std::string dir;
};

TEST_F(DbFiles, WriteAndReadGoThroughTheFormat) {
    add(new OdDbLine(OdGePoint3d(1, 2, 0), OdGePoint3d(3, 4, 0)));
    OdString path = OdString::fromUtf8(dir + "/a.dbtest");
    db->writeFile(path);
    // The drawing is read into a new, separate database, so what is checked below can only have
    // come from the file.
    OdDbDatabasePtr back = oddbHostApplicationServices()->createDatabase(false);
    back->readDwgFile(path, Oda::kShareDenyWrite, false, OdString());
    ASSERT_EQ(lineCount(back.get()), 1u);
    EXPECT_EQ(back->getFilename(), path);
    OdDbObjectIteratorPtr it = OdDbBlockTableRecordPtr(back->getModelSpaceId().safeOpenObject())->newIterator();
    OdDbLinePtr l = OdDbLine::cast(it->entity());
    expectNear(l->endPoint(), OdGePoint3d(3, 4, 0));
    // The line that was read must belong to the new database and not to the one that wrote it.
    EXPECT_EQ(l->database(), back.get());
}

TEST_F(DbFiles, FailedReadsLeaveTheDatabaseAsItWas) {
    add(new OdDbLine);
    // The first record is valid and the second is not, so the reader has already added a line when
    // it throws. A count of 1 afterwards, from the line that was there before, shows that the
    // half-read content was dropped.
    std::ofstream(dir + "/bad.dbtest") << "LINE 1 2 3 4\nCIRCLE 1 2 3\n";
    struct Case {
        const char* name;
        std::string path;
        OdResult status;
    } cases[] = {
        {"missing file", dir + "/none.dbtest", eFileNotFound},
        {"unknown format", dir + "/bad.unknownext", eFileNotFound},
        {"broken content", dir + "/bad.dbtest", eInvalidInput},
    };
    std::ofstream(dir + "/bad.unknownext") << "x";
    // The file now exists, so the reason for failing is no longer a missing file but an extension
    // that no registered format handles.
    cases[1].status = eUnsupportedFileFormat;
    for (const auto& c : cases) {
        try {
            db->readDwgFile(OdString::fromUtf8(c.path));
            // Reached only if the read threw nothing, which is itself a failure of the case.
            ADD_FAILURE() << c.name;
        } catch (const OdError& e) {
            EXPECT_EQ(e.code(), c.status) << c.name;
            EXPECT_FALSE(e.description().isEmpty()) << c.name;
        }
        // Checked after each case on the same database, so a line left behind by one failure would
        // also show in the next.
        EXPECT_EQ(lineCount(db.get()), 1u) << c.name;
    }
    // TearDown does not know this file, and while it was there the directory could not be removed.
    std::remove((dir + "/bad.unknownext").c_str());
    EXPECT_THROW(db->writeFile(OdString::fromUtf8(dir + "/x.unknownext")), OdError);
}

}  // namespace
