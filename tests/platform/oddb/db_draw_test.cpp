// What the database's entities draw, and records that damage cannot crash.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "db_testing.h"

namespace {

const double kPi = 3.14159265358979323846;

// Runs an entity's worldDraw() against a recorder and returns what it recorded. The primitives are
// returned by value because the recorder ends with the call, and the entity need not be in the
// database.
struct DbDraw : DbFixture {
    std::vector<OdGiPrimitive> draw(const OdDbEntity* e) {
        OdGiPrimitiveRecorder rec(db.get());
        EXPECT_TRUE(e->worldDraw(&rec));
        return rec.primitives();
    }
};

// Simple curves give one primitive each and keep their kind, so arcs and circles are not broken
// into chords. A polyline gives several, split where straight and curved segments meet.
TEST_F(DbDraw, CurvesDrawTheirGeometry) {
    auto line = draw(OdDbLinePtr(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 4, 0))));
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].kind, OdGiPrimitive::kPolyline);
    ASSERT_EQ(line[0].points.size(), 2u);
    expectNear(line[0].points[1], OdGePoint3d(3, 4, 0), 0);

    auto arc = draw(OdDbArcPtr(new OdDbArc(OdGePoint3d(1, 1, 0), 2, kPi / 2, kPi)));
    ASSERT_EQ(arc.size(), 1u);
    EXPECT_EQ(arc[0].kind, OdGiPrimitive::kCircularArc);
    // The sweep is the end angle less the start angle, pi - pi / 2. The arc starts straight above
    // its centre, hence a unit start vector with y = 1.
    EXPECT_NEAR(arc[0].sweepAngle, kPi / 2, 1e-12);
    EXPECT_NEAR(arc[0].startVector.normal().y, 1.0, 1e-12);

    auto circle = draw(OdDbCirclePtr(new OdDbCircle(OdGePoint3d(1, 1, 0), 2)));
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_EQ(circle[0].kind, OdGiPrimitive::kCircle);
    EXPECT_EQ(circle[0].radius, 2.0);

    // A polyline: straight runs as polylines, bulges as arcs, clockwise ones too.
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->addVertexAt(0, OdGePoint2d(0, 0));
    // A bulge is the tangent of a quarter of the sweep, so -1 is a clockwise half circle. It
    // belongs to the segment leaving this vertex: from (2, 0) to (2, 2), centre (2, 1), radius 1.
    p->addVertexAt(1, OdGePoint2d(2, 0), -1.0);
    p->addVertexAt(2, OdGePoint2d(2, 2));
    p->addVertexAt(3, OdGePoint2d(0, 2));
    auto poly = draw(p);
    // The polyline is open, so four vertices make three segments: straight, arc, straight.
    ASSERT_EQ(poly.size(), 3u);
    EXPECT_EQ(poly[0].kind, OdGiPrimitive::kPolyline);
    EXPECT_EQ(poly[1].kind, OdGiPrimitive::kCircularArc);
    // The recorded sweep is positive although the bulge is negative.
    EXPECT_NEAR(poly[1].sweepAngle, kPi, 1e-12);
    expectNear(poly[1].center, OdGePoint3d(2, 1, 0));
    // Clockwise from (2,0) to (2,2) through (1,1): counter-clockwise from (2,2).
    EXPECT_NEAR(poly[1].startVector.normal().y, 1.0, 1e-12);
    OdGePoint3d onArc;
    // The whole part of the parameter picks the segment and the fraction the place along it, so
    // 1.5 is the middle of the arc.
    p->getPointAtParam(1.5, onArc);
    expectNear(onArc, OdGePoint3d(1, 1, 0));
    OdGeExtents3d pe;
    ASSERT_EQ(p->getGeomExtents(pe), eOk);
    // The arc bends inwards to x = 1, so the box stops at x = 2. Bent the other way it would reach
    // 3.
    EXPECT_NEAR(pe.maxPoint().x, 2.0, 1e-12);
    EXPECT_NEAR(pe.minPoint().x, 0.0, 1e-12);
}

// A reference draws its block's contents through its own placement, then its visible attributes.
// The attribute definition inside the block is a template and draws nothing.
TEST_F(DbDraw, BlockReferencesDrawTheirContentsPlacedAndAttributes) {
    OdDbObjectId blockId;
    {
        OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
        OdDbBlockTableRecordPtr b = OdDbBlockTableRecord::createObject();
        b->setName(L"B");
        blockId = bt->add(b);
        OdDbLinePtr l(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)));
        l->setColorIndex(0);  // by block
        b->appendOdDbEntity(l);
        OdDbAttributeDefinitionPtr d = OdDbAttributeDefinition::createObject();
        d->setTag(L"T");
        b->appendOdDbEntity(d);
    }
    OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
    r->setBlockTableRecord(blockId);
    r->setPosition(OdGePoint3d(10, 0, 0));
    r->setRotation(kPi / 2);
    r->setScaleFactors(OdGeScale3d(3, 3, 3));
    r->setColorIndex(5);
    r->setLayer(addLayer(L"Table"));
    OdDbAttributePtr a = OdDbAttribute::createObject();
    a->setTextString(L"值");
    r->appendAttribute(a);
    OdDbAttributePtr hidden = OdDbAttribute::createObject();
    hidden->setTextString(L"hidden");
    // The invisible attribute still belongs to the reference, so the count of two below shows that
    // it is skipped in drawing.
    hidden->setInvisible(true);
    r->appendAttribute(hidden);
    add(r.get());
    auto prims = draw(r);
    ASSERT_EQ(prims.size(), 2u);  // the line and the visible attribute; no definition
    EXPECT_EQ(prims[0].kind, OdGiPrimitive::kPolyline);
    // The line's end (1, 0) is scaled to (3, 0), turned to (0, 3) and then shifted to (10, 3).
    // Another order of these steps would land elsewhere.
    expectNear(prims[0].points[1], OdGePoint3d(10, 3, 0));
    // The line is by block, so it takes the reference's colour 5.
    EXPECT_EQ(prims[0].traits.colorIndex, 5);
    EXPECT_EQ(prims[0].traits.layer, r->layerId()) << "a part on layer 0 takes the reference's layer";
    EXPECT_EQ(prims[1].kind, OdGiPrimitive::kText);
    EXPECT_EQ(prims[1].text, L"值");
}

// A reference inside a block that is by block and on layer "0" shows what the
// reference around it passed down, however deep; a by-layer reference hands
// its by-block parts the colour of its layer.
TEST_F(DbDraw, NestedReferencesPassTheirColourAndLayerDown) {
    // Makes an empty named block and returns its id. The contents follow later, since the outer
    // block needs the inner one's id.
    auto block = [&](const wchar_t* name) {
        OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
        OdDbBlockTableRecordPtr b = OdDbBlockTableRecord::createObject();
        b->setName(name);
        return bt->add(b);
    };
    const OdDbObjectId inner = block(L"INNER"), outer = block(L"OUTER");
    {
        OdDbBlockTableRecordPtr b = inner.safeOpenObject(OdDb::kForWrite);
        OdDbLinePtr l(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)));
        l->setColorIndex(0);
        b->appendOdDbEntity(l);
    }
    {
        OdDbBlockTableRecordPtr b = outer.safeOpenObject(OdDb::kForWrite);
        OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
        r->setBlockTableRecord(inner);
        // This middle reference has no colour of its own to give, and its layer is left unset, so
        // whatever reaches the line must come from the outermost reference.
        r->setColorIndex(0);
        b->appendOdDbEntity(r);
    }
    const OdDbObjectId red = addLayer(L"L1"), green = addLayer(L"L2");
    {
        OdDbLayerTableRecordPtr l = green.safeOpenObject(OdDb::kForWrite);
        // Only L2 gets a colour here, so the drawn 3 in the second case can come only from that
        // layer.
        l->setColorIndex(3);
    }
    struct Case { int color; OdDbObjectId layer; int drawn; };
    // Colour 1 is explicit and passes down as it is. Colour 256 means by layer, so it has to be
    // resolved to L2's colour 3 before the by-block parts receive it.
    for (const Case& c : {Case{1, red, 1}, Case{256, green, 3}}) {
        OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
        r->setBlockTableRecord(outer);
        r->setColorIndex(static_cast<OdUInt16>(c.color));
        r->setLayer(c.layer);
        add(r.get());
        // As a display draws an entity: its own colour and layer first.
        OdGiPrimitiveRecorder rec(db.get());
        rec.subEntityTraits().setTrueColor(r->color());
        rec.subEntityTraits().setLayer(r->layerId());
        ASSERT_TRUE(r->worldDraw(&rec));
        ASSERT_EQ(rec.primitives().size(), 1u);
        EXPECT_EQ(rec.primitives()[0].traits.colorIndex, c.drawn) << c.color;
        EXPECT_EQ(rec.primitives()[0].traits.layer, c.layer) << c.color;
        // Drawing changes the traits on the way down the nesting. Unless they are put back, the
        // next entity drawn with this recorder would inherit them.
        EXPECT_EQ(rec.subEntityTraits().trueColor().colorIndex(), c.color) << "the traits come back as given";
    }
}

// Each class writes one good record, which is then read back cut short and with single bytes
// changed. A cut record must be reported as an error; a changed one must merely be survived.
TEST_F(DbDraw, DamagedRecordsOfEveryClassNeverCrash) {
    std::vector<std::function<OdDbObjectPtr()>> makers = {
        [] { return OdDbObjectPtr(new OdDbLine(OdGePoint3d(1, 2, 3), OdGePoint3d(4, 5, 6))); },
        [] { return OdDbObjectPtr(new OdDbArc(OdGePoint3d(1, 2, 3), 4, 0.5, 1.5)); },
        [] { return OdDbObjectPtr(new OdDbCircle(OdGePoint3d(1, 2, 3), 4)); },
        [] {
            OdDbPolylinePtr p = OdDbPolyline::createObject();
            // The vertices are (0, 0), (1, 1), (2, 4) and (3, 9), each with a bulge, so the record
            // holds lists for the damage to hit.
            for (unsigned i = 0; i < 4; ++i) p->addVertexAt(i, OdGePoint2d(i, i * i), 0.25);
            return OdDbObjectPtr(p);
        },
        [] { return OdDbObjectPtr(new OdDbPoint(OdGePoint3d(1, 2, 3))); },
        [] {
            OdDbTextPtr t = OdDbText::createObject();
            t->setTextString(L"文字");
            return OdDbObjectPtr(t);
        },
        [] {
            OdDbAttributeDefinitionPtr d = OdDbAttributeDefinition::createObject();
            d->setTag(L"TAG");
            return OdDbObjectPtr(d);
        },
        [] { return OdDbObjectPtr(OdDbBlockReference::createObject()); },
        [] {
            OdDbProxyEntityPtr p = OdDbProxyEntity::createObject();
            p->setData(OdBinaryData{1, 2, 3});
            return OdDbObjectPtr(p);
        },
        [] { return OdDbObjectPtr(OdDbGroup::createObject()); },
        [] { return OdDbObjectPtr(OdDbDictionary::createObject()); },
        [] { return OdDbObjectPtr(OdDbLayerTableRecord::createObject()); },
        [] { return OdDbObjectPtr(OdDbTextStyleTableRecord::createObject()); },
        [] { return OdDbObjectPtr(OdDbLinetypeTableRecord::createObject()); },
    };
    for (const auto& make : makers) {
        OdDbObjectPtr original = make();
        OdDbMemoryFiler full(db.get());
        ASSERT_EQ(original->dwgOutFields(&full), eOk) << original->isA()->name().toUtf8();
        std::string bytes = full.buffer();
        // Cuts at 0, 3, 6 and so on, always shorter than the full record, so every read runs out
        // of data. The first one reads an empty record.
        for (std::size_t n = 0; n < bytes.size(); n += 3) {
            OdDbMemoryFiler f(db.get());
            f.setBuffer(bytes.substr(0, n));
            // A new target for each read keeps a half-filled object from influencing the next one.
            OdDbObjectPtr target = make();
            EXPECT_NE(target->dwgInFields(&f), eOk) << original->isA()->name().toUtf8() << " at " << n;
        }
        // Flipped bytes: no crash, whatever the status.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            std::string damaged = bytes;
            // XOR with a nonzero constant changes every byte value, so no round reads an undamaged
            // record. The cast undoes the promotion to int.
            damaged[n] = static_cast<char>(damaged[n] ^ 0x5A);
            OdDbMemoryFiler f(db.get());
            f.setBuffer(damaged);
            OdDbObjectPtr target = make();
            // The status is ignored because a changed byte can still give a readable record, for
            // instance one with another coordinate.
            target->dwgInFields(&f);
        }
    }
}

}  // namespace
