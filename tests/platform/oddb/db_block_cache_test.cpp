// What is kept of a block definition: its information and its drawing follow
// a change to the definition or to one it uses and to nothing else, and the
// drawing played back through a reference shows what the reference's
// entities, moved into place one by one, show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "db_testing.h"
#include "oddb/OdDbBlockCache.h"
#include "oddb/gi/OdGiPrimitiveRecorder.h"

namespace {

const double kPi = 3.14159265358979323846;

// Builds definitions and references through small helpers, and draws a reference in two ways. One
// is the reference's own worldDraw, the other a walk over its entities that serves as the expected
// result. The helpers return ids and release their pointers on return, so a test can open the same
// objects for writing afterwards.
struct DbBlockCache : DbFixture {
    OdDbObjectId block(const std::wstring& name) {
        OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
        OdDbBlockTableRecordPtr b = OdDbBlockTableRecord::createObject();
        b->setName(name.c_str());
        return bt->add(b);
    }
    OdDbObjectId put(OdDbObjectId block, OdDbEntity* e) {
        OdDbBlockTableRecordPtr b = block.safeOpenObject(OdDb::kForWrite);
        return b->appendOdDbEntity(e);
    }
    OdDbObjectId line(OdDbObjectId block, const OdGePoint3d& a, const OdGePoint3d& b) {
        // The temporary smart pointer lives until the whole expression is done, which keeps the
        // line alive while it is being appended.
        return put(block, OdDbLinePtr(new OdDbLine(a, b)).get());
    }
    // A point of the inner definition is scaled, then rotated, then moved to at. With scale 2 and
    // at (100, 0, 0), the point (1, 0, 0) lands on (102, 0, 0).
    OdDbObjectId insert(OdDbObjectId outer, OdDbObjectId inner, const OdGePoint3d& at,
                        const OdGeScale3d& scale = OdGeScale3d(1, 1, 1), double rotation = 0) {
        OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
        r->setBlockTableRecord(inner);
        r->setPosition(at);
        r->setScaleFactors(scale);
        r->setRotation(rotation);
        return put(outer, r.get());
    }
    OdGeExtents3d extents(OdDbObjectId id) {
        OdDbEntityPtr e = id.safeOpenObject();
        OdGeExtents3d x;
        // A failure here is recorded but does not stop the test, so extents may only be asked of
        // an entity that shows something.
        EXPECT_EQ(e->getGeomExtents(x), eOk);
        return x;
    }
    std::vector<OdGiPrimitive> drawn(OdDbObjectId id) {
        OdDbEntityPtr e = id.safeOpenObject();
        OdGiPrimitiveRecorder rec(db.get());
        // The reference's colour and layer are set first, the same values drawnEntityByEntity
        // starts its walk with. Without them, parts coloured by block or lying on layer 0 could
        // differ between the two drawings.
        rec.subEntityTraits().setTrueColor(e->color());
        rec.subEntityTraits().setLayer(e->layerId());
        e->worldDraw(&rec);
        return rec.primitives();
    }
    // The reference drawn as each entity it shows, moved into place, draws itself.
    std::vector<OdGiPrimitive> drawnEntityByEntity(OdDbObjectId id) {
        OdDbBlockReferencePtr r = id.safeOpenObject();
        OdGiPrimitiveRecorder rec(db.get());
        OdGiSubEntityTraits& t = rec.subEntityTraits();
        const OdDbObjectId zero = db->getLayerZeroId();
        // The walk hands over each shown entity with its complete transformation and with the
        // colour and layer that by-block and layer 0 parts take at that depth. Returning true from
        // the callback continues the walk.
        odDbWalkReference(r.get(), r->color(), r->layerId(), zero, [&](const OdDbShownEntity& s) {
            OdDbEntityPtr copy;
            // An entity that gives no transformed copy is left out, and the walk goes on to the
            // next.
            if (s.entity->getTransformedCopy(s.xform, copy) != eOk || !copy) return true;
            t.setTrueColor(copy->color().isByBlock() ? s.byBlockColor : copy->color());
            const OdDbObjectId l = copy->layerId();
            // The condition groups as (attribute, or not on layer 0) ? own layer : inherited
            // layer. An attribute therefore keeps its layer even when that is layer 0, while other
            // entities on layer 0 or with a null layer take the inherited one.
            t.setLayer(s.attribute || !(l == zero || l.isNull()) ? l : s.zeroLayer);
            // The traits object is shared by all entities drawn here, so a fill left by one of
            // them must not carry over to the next.
            t.setFillType(kOdGiFillNever);
            copy->worldDraw(&rec);
            return true;
        });
        // The reference's own attributes are drawn after the walk and without a transformation,
        // since their positions are already in the space the reference lies in. Attributes of
        // nested references come through the walk instead.
        for (const auto& aid : r->attributeIds()) {
            OdDbEntityPtr a = aid.safeOpenObject();
            t.setTrueColor(a->color());
            t.setLayer(a->layerId());
            a->worldDraw(&rec);
        }
        return rec.primitives();
    }
};

// Points that fix a primitive's shape, independent of how it is written
// down (an arc mirrored may run the other way round).
std::vector<OdGePoint3d> shapeOf(const OdGiPrimitive& p) {
    std::vector<OdGePoint3d> out;
    switch (p.kind) {
    case OdGiPrimitive::kPolyline:
    case OdGiPrimitive::kPolygon: return p.points;
    case OdGiPrimitive::kCircle:
        // The radius is taken without its sign, so a mirrored circle gives the same two points.
        out = {p.center, p.center + OdGeVector3d(std::abs(p.radius), 0, 0)};
        return out;
    case OdGiPrimitive::kCircularArc: {
        const OdGeVector3d s = p.startVector.normal() * p.radius;
        // rotateBy changes the vector it is called on, so each call turns a fresh copy of s.
        auto at = [&](double t) { return p.center + OdGeVector3d(s).rotateBy(t, p.normal); };
        OdGePoint3d a = at(0), b = at(p.sweepAngle);
        // The ends are ordered by x, and by y where x agrees within 1e-9, so the running direction
        // does not matter. A quarter arc from (2, 0) to (0, 2) is listed from (0, 2), as is the
        // same arc run backwards. The middle point is needed as well, because an arc and the rest
        // of its circle share ends and centre.
        if (b.x < a.x - 1e-9 || (std::abs(b.x - a.x) <= 1e-9 && b.y < a.y)) std::swap(a, b);
        out = {a, b, at(p.sweepAngle / 2), p.center};
        return out;
    }
    case OdGiPrimitive::kXline:
    case OdGiPrimitive::kRay:
        // The first point, and the direction to the second as a unit.
        out = {p.points[0], p.points[0] + (p.points[1] - p.points[0]).normal()};
        return out;
    case OdGiPrimitive::kText: {
        // Three points fix the place, the direction, the height and the side on which the text
        // stands. Width factor and slant do not show in them and are compared separately by
        // expectSameDrawing.
        const OdGeVector3d x = p.direction.normal(), y = p.normal.crossProduct(x).normal();
        const double h = p.textStyle.textSize();
        out = {p.position, p.position + x * h, p.position + y * h};
        return out;
    }
    }
    return out;
}

// Compares primitive by primitive, so the order of drawing counts too. A failing ASSERT leaves
// only this function, which must return void for that; the calling test goes on with its next
// case.
void expectSameDrawing(const std::vector<OdGiPrimitive>& got, const std::vector<OdGiPrimitive>& want,
                       const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        const OdGiPrimitive &g = got[i], &w = want[i];
        SCOPED_TRACE(std::string(what) + ", primitive " + std::to_string(i));
        ASSERT_EQ(g.kind, w.kind);
        EXPECT_TRUE(g.traits.trueColor == w.traits.trueColor) << g.traits.colorIndex << " " << w.traits.colorIndex;
        EXPECT_EQ(g.traits.layer, w.traits.layer);
        EXPECT_EQ(g.traits.fillType, w.traits.fillType);
        EXPECT_EQ(g.text, w.text);
        if (g.kind == OdGiPrimitive::kText) {
            EXPECT_NEAR(g.textStyle.xScale(), w.textStyle.xScale(), 1e-9);
            EXPECT_NEAR(g.textStyle.obliquingAngle(), w.textStyle.obliquingAngle(), 1e-9);
        }
        const std::vector<OdGePoint3d> a = shapeOf(g), b = shapeOf(w);
        // Guards the loop below, which indexes both lists by the length of the first.
        ASSERT_EQ(a.size(), b.size());
        for (size_t k = 0; k < a.size(); ++k) expectNear(a[k], b[k], 1e-7);
    }
}

// Runs a list of changes over one drawing. Each step starts from what the steps before it left, so
// their order cannot be altered without working out the expected values again.
TEST_F(DbBlockCache, AChangeForgetsItsDefinitionAndThoseUsingItAlone) {
    // TOP holds MID, which holds LEAF; OTHER stands alone.
    const OdDbObjectId leaf = block(L"LEAF"), mid = block(L"MID"), top = block(L"TOP"), other = block(L"OTHER");
    const OdDbObjectId leafLine = line(leaf, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
    line(other, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
    const OdDbObjectId nested = insert(mid, leaf, OdGePoint3d(0, 0, 0));
    insert(top, mid, OdGePoint3d(0, 10, 0));
    const OdDbObjectId ms = db->getModelSpaceId();
    // The leaf's line ends at x = 1, and neither MID nor TOP shifts it in x, so this reference
    // reaches to 100 + 2 * 1 = 102.
    const OdDbObjectId topRef = insert(ms, top, OdGePoint3d(100, 0, 0), OdGeScale3d(2, 2, 2));
    const OdDbObjectId otherRef = insert(ms, other, OdGePoint3d(0, 0, 0));
    const OdDbObjectId loose = line(ms, OdGePoint3d(0, 0, 0), OdGePoint3d(5, 5, 0));
    {
        OdDbBlockReferencePtr r = nested.safeOpenObject(OdDb::kForWrite);
        // The attribute belongs to the reference inside MID, not to LEAF, which is what lets a
        // later step change MID and TOP alone. Lying to the left, it does not affect the greatest
        // x, and it remains to be shown once the leaf's line is erased.
        OdDbAttributePtr a = OdDbAttribute::createObject();
        a->setTextString(L"A");
        a->setPosition(OdGePoint3d(-5, 0, 0));  // left of every line
        a->setHeight(0.1);
        r->appendAttribute(a);
    }
    const OdDbObjectId attribute = [&] {
        OdDbBlockReferencePtr r = nested.safeOpenObject();
        return r->attributeIds()[0];
    }();
    auto setLeafEnd = [&](double x) {
        OdDbLinePtr l = leafLine.safeOpenObject(OdDb::kForWrite);
        l->setEndPoint(OdGePoint3d(x, 0, 0));
    };
    // The four flags say which definitions must still be kept right after the change. A negative
    // topMaxX means the extents are not compared for that step.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool leafKept, midKept, topKept, otherKept;
        double topMaxX;  // of the reference to TOP afterwards
    };
    // A change in model space lies in no definition and forgets nothing. A change in LEAF must
    // reach MID and TOP, which show it through their references, but never OTHER.
    const Step steps[] = {
        {"a model-space line moved",
         [&] {
             OdDbLinePtr l = loose.safeOpenObject(OdDb::kForWrite);
             l->setEndPoint(OdGePoint3d(6, 6, 0));
         },
         true, true, true, true, 102},
        {"a model-space reference moved",
         [&] {
             OdDbBlockReferencePtr r = otherRef.safeOpenObject(OdDb::kForWrite);
             r->setPosition(OdGePoint3d(1, 0, 0));
         },
         true, true, true, true, 102},
        {"the leaf's line longer, recorded for undo",
         [&] {
             // The new record confines the undo of the next step to this one change. The line's
             // end at x = 4 gives 100 + 2 * 4 = 108, and undoing it brings back 102. Undoing is
             // itself a change, so the same definitions are forgotten again.
             db->startUndoRecord();
             setLeafEnd(4);
         },
         false, false, false, true, 108},
        {"undone", [&] { db->undo(); }, false, false, false, true, 102},
        {"an entity more in the other block",
         [&] { line(other, OdGePoint3d(0, 0, 0), OdGePoint3d(50, 0, 0)); }, true, true, true, false, 102},
        {"the nested reference's attribute changed",
         [&] {
             // Only the user of LEAF is touched here, so LEAF stays kept while MID and TOP are
             // forgotten.
             OdDbAttributePtr a = attribute.safeOpenObject(OdDb::kForWrite);
             a->setTextString(L"B");
         },
         true, false, false, true, 102},
        {"the leaf's line erased",
         [&] {
             OdDbLinePtr l = leafLine.safeOpenObject(OdDb::kForWrite);
             l->erase();
         },
         false, false, false, true, -1},
        {"a layer's colour changed",
         [&] {
             // The layer's colour alters nothing inside a definition, so all of them are expected
             // to stay kept.
             OdDbLayerTableRecordPtr l = db->getLayerZeroId().safeOpenObject(OdDb::kForWrite);
             l->setColorIndex(3);
         },
         true, true, true, true, -1},
        {"a text style changed: texts of any block may change shape",
         [&] {
             // LEAF and OTHER hold no text, yet they must be forgotten as well: a style change
             // drops everything rather than sorting out which definitions show texts.
             OdDbTextStyleTableRecordPtr s = db->getTextStyleStandardId().safeOpenObject(OdDb::kForWrite);
             s->setXScale(2);
         },
         false, false, false, false, -1},
    };
    for (const Step& s : steps) {
        // Everything worked out and drawn before each change.
        extents(topRef);
        extents(otherRef);
        drawn(topRef);
        drawn(otherRef);
        for (OdDbObjectId b : {leaf, mid, top, other}) {
            // Makes sure everything is kept before the change; otherwise the expectations of
            // something being forgotten would hold without proving anything.
            ASSERT_TRUE(odDbBlockInfoKept(b)) << s.what;
            ASSERT_TRUE(odDbBlockDrawingKept(b)) << s.what;
        }
        s.change();
        // The flags are read straight after the change. Asking for extents or drawing first would
        // work the forgotten definitions out again and make them look kept.
        EXPECT_EQ(odDbBlockInfoKept(leaf), s.leafKept) << s.what;
        EXPECT_EQ(odDbBlockInfoKept(mid), s.midKept) << s.what;
        EXPECT_EQ(odDbBlockInfoKept(top), s.topKept) << s.what;
        EXPECT_EQ(odDbBlockInfoKept(other), s.otherKept) << s.what;
        EXPECT_EQ(odDbBlockDrawingKept(top), s.topKept) << s.what;
        EXPECT_EQ(odDbBlockDrawingKept(other), s.otherKept) << s.what;
        if (s.topMaxX >= 0) {
            EXPECT_NEAR(extents(topRef).maxPoint().x, s.topMaxX, 1e-9) << s.what;
        }
    }
    // The attribute text followed into the drawing of the reference to TOP.
    bool sawB = false;
    // The text B was set several steps earlier and sits two levels below the reference, so finding
    // it shows that the drawing was recorded anew along the whole chain.
    for (const OdGiPrimitive& p : drawn(topRef)) sawB = sawB || (p.kind == OdGiPrimitive::kText && p.text == L"B");
    EXPECT_TRUE(sawB);
}

// Counts recordings rather than looking at flags. Fifty references to one definition may add one
// recording in all, and a change to the definition may add exactly one more.
TEST_F(DbBlockCache, ADefinitionIsRecordedOnceForAllItsReferences) {
    const OdDbObjectId part = block(L"PART");
    const OdDbObjectId partLine = line(part, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
    const OdDbObjectId ms = db->getModelSpaceId();
    std::vector<OdDbObjectId> refs;
    for (int i = 0; i < 50; ++i) refs.push_back(insert(ms, part, OdGePoint3d(i * 10, 0, 0), OdGeScale3d(2, 2, 2)));
    // Only differences from this value are used, so recordings made earlier do not matter.
    const std::uint64_t before = odDbBlockDrawingsRecorded(db.get());
    for (OdDbObjectId r : refs) ASSERT_EQ(drawn(r).size(), 1u);
    EXPECT_EQ(odDbBlockDrawingsRecorded(db.get()), before + 1);
    {
        OdDbLinePtr l = partLine.safeOpenObject(OdDb::kForWrite);
        l->setEndPoint(OdGePoint3d(0, 3, 0));
    }
    // The eighth reference stands at x = 70 with scale 2, so the changed end (0, 3, 0) must show
    // at (70, 6, 0). Drawing this one reference brings the second recording.
    const std::vector<OdGiPrimitive> p = drawn(refs[7]);
    ASSERT_EQ(p.size(), 1u);
    expectNear(p[0].points[1], OdGePoint3d(70, 6, 0));
    EXPECT_EQ(odDbBlockDrawingsRecorded(db.get()), before + 2);
}

// A dimension inside a definition shows a block of its own: a change to that
// block reaches the extents and the drawing of references to the definition.
TEST_F(DbBlockCache, ADimensionsBlockIsUsedByTheDefinitionHoldingIt) {
    const OdDbObjectId shown = block(L"*D");
    const OdDbObjectId shownLine = line(shown, OdGePoint3d(0, 0, 0), OdGePoint3d(100, 0, 0));
    const OdDbObjectId holder = block(L"HOLDER");
    {
        OdDbDimensionPtr d = OdDbDimension::createObject();
        // The dimension is tied to its block by this id alone, with no block reference in HOLDER,
        // so the dependence has to be followed through the dimension itself.
        d->setDimBlockId(shown);
        d->setDimLinePoint(OdGePoint3d(0, 20, 0));
        d->setTextPosition(OdGePoint3d(50, 22, 0));
        d->setPointAt(13, OdGePoint3d(0, 0, 0));
        d->setPointAt(14, OdGePoint3d(100, 0, 0));
        put(holder, d.get());
    }
    const OdDbObjectId ref = insert(db->getModelSpaceId(), holder, OdGePoint3d(0, 0, 0), OdGeScale3d(2, 2, 2));
    // The shown line ends at x = 100 and the scale is 2, hence 200. After the line is lengthened
    // to 150 the same reasoning gives 300.
    EXPECT_NEAR(extents(ref).maxPoint().x, 200, 1e-9);
    // The single primitive is the line of the shown block; the dimension's own points add nothing
    // to the drawing.
    ASSERT_EQ(drawn(ref).size(), 1u);
    {
        OdDbLinePtr l = shownLine.safeOpenObject(OdDb::kForWrite);
        l->setEndPoint(OdGePoint3d(150, 0, 0));
    }
    // Nothing in HOLDER itself was opened for writing, only the line in the block its dimension
    // shows.
    EXPECT_FALSE(odDbBlockInfoKept(holder));
    EXPECT_NEAR(extents(ref).maxPoint().x, 300, 1e-9);
    const std::vector<OdGiPrimitive> p = drawn(ref);
    ASSERT_EQ(p.size(), 1u);
    expectNear(p[0].points.back(), OdGePoint3d(300, 0, 0));
}

// Every kind of part a definition holds, through references placed in every
// way: played back, the drawing is the one its entities draw moved into place.
TEST_F(DbBlockCache, PlaybackDrawsWhatTheEntitiesDrawMovedIntoPlace) {
    const OdDbObjectId layer = addLayer(L"L1");
    const OdDbObjectId sub = block(L"SUB");
    {
        OdDbLinePtr l(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 2, 0)));
        // This line must take the colour of the reference to SUB, which is by block as well and so
        // passes on the colour of the reference to PART.
        l->setColorIndex(0);  // by block, on layer 0
        put(sub, l.get());
        put(sub, OdDbCirclePtr(new OdDbCircle(OdGePoint3d(1, 1, 0), 0.5)).get());
    }
    const OdDbObjectId part = block(L"PART");
    {
        OdDbLinePtr l(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 1, 0)));
        l->setColorIndex(0);
        put(part, l.get());
        OdDbCirclePtr c(new OdDbCircle(OdGePoint3d(2, 2, 0), 1.5));
        c->setColorIndex(3);
        c->setLayer(layer);
        put(part, c.get());
        put(part, OdDbArcPtr(new OdDbArc(OdGePoint3d(-1, 0, 0), 2, 0.3, 2.5)).get());
        OdDbPolylinePtr p = OdDbPolyline::createObject();
        // A bulge is the tangent of a quarter of the arc's angle: 0.4 stands for about 87 degrees.
        // Having one positive and one negative bulge tests arcs curving to either side, which a
        // mirrored reference swaps.
        p->addVertexAt(0, OdGePoint2d(0, 0), 0.4);
        p->addVertexAt(1, OdGePoint2d(4, 0), 0);
        p->addVertexAt(2, OdGePoint2d(4, 3), -0.7);
        p->addVertexAt(3, OdGePoint2d(0, 3), 0);
        p->setClosed(true);
        put(part, p.get());
        OdSmartPtr<OdDbText> t = OdDbText::createObject();
        t->setPosition(OdGePoint3d(1, 4, 0));
        t->setHeight(0.8);
        t->setRotation(0.4);
        t->setTextString(L"AB-1");
        put(part, t.get());
        OdDbSolidPtr s = OdDbSolid::createObject();
        // The corners of a solid run in a zigzag, the third lying above the first, so these four
        // points make a unit square and not a bow tie.
        s->setPointAt(0, OdGePoint3d(5, 0, 0));
        s->setPointAt(1, OdGePoint3d(6, 0, 0));
        s->setPointAt(2, OdGePoint3d(5, 1, 0));
        s->setPointAt(3, OdGePoint3d(6, 1, 0));
        put(part, s.get());
        OdDbXlinePtr x = OdDbXline::createObject();
        x->setBasePoint(OdGePoint3d(2, -1, 0));
        // The vector given is not of unit length. shapeOf reduces the direction to a unit, so the
        // comparison does not depend on how far along the line the second point is recorded.
        x->setUnitDir(OdGeVector3d(1, 2, 0));
        put(part, x.get());
        OdDbRayPtr ray = OdDbRay::createObject();
        ray->setBasePoint(OdGePoint3d(0, 5, 0));
        ray->setUnitDir(OdGeVector3d(-1, 0, 0));
        put(part, ray.get());
        OdDbAttributeDefinitionPtr d = OdDbAttributeDefinition::createObject();
        d->setTag(L"K");
        d->setTextString(L"KONST");
        // A constant attribute definition shows its text through a reference, whereas the text of
        // a variable one is replaced by the reference's attributes.
        d->setConstant(true);
        d->setPosition(OdGePoint3d(0, -2, 0));
        d->setHeight(0.5);
        put(part, d.get());
        OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
        r->setBlockTableRecord(sub);
        r->setPosition(OdGePoint3d(8, 0, 0));
        r->setRotation(0.7);
        r->setColorIndex(0);
        OdDbAttributePtr a = OdDbAttribute::createObject();
        a->setTextString(L"ATT");
        // The position is in PART's space. Turning the nested reference by 0.7 does not move its
        // attribute; only the references outside PART do.
        a->setPosition(OdGePoint3d(8, -1, 0));
        a->setColorIndex(0);
        r->appendAttribute(a);
        put(part, r.get());
    }
    // A block holding PART mirrored and turned, for a reference two levels up.
    const OdDbObjectId holder = block(L"HOLDER");
    insert(holder, part, OdGePoint3d(5, 5, 0), OdGeScale3d(-1.5, 1.5, 1.5), 0.3);
    struct Case {
        const char* what;
        OdDbObjectId block;
        OdGePoint3d at;
        OdGeScale3d scale;
        double rotation;
        int color;
    };
    // Each scale has the same size along all axes and differs at most in sign, so circles and arcs
    // stay what they are and shapeOf can compare them. Uneven scales have a test of their own.
    // Colour 256 means by layer, the others are fixed indexes passed down to by-block parts.
    const Case cases[] = {
        {"in place", part, OdGePoint3d(0, 0, 0), OdGeScale3d(1, 1, 1), 0, 256},
        {"moved, scaled and turned", part, OdGePoint3d(100, -50, 0), OdGeScale3d(3, 3, 3), 2.1, 5},
        {"mirrored", part, OdGePoint3d(10, 0, 0), OdGeScale3d(-2, 2, 2), 0, 1},
        {"inside a mirrored reference, turned", holder, OdGePoint3d(-20, 7, 0), OdGeScale3d(0.5, 0.5, 0.5), -1.2, 4},
        {"mirrored twice", holder, OdGePoint3d(0, 0, 0), OdGeScale3d(1, -1, 1), 0, 256},
    };
    for (const Case& c : cases) {
        OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
        r->setBlockTableRecord(c.block);
        r->setPosition(c.at);
        r->setScaleFactors(c.scale);
        r->setRotation(c.rotation);
        r->setColorIndex(static_cast<OdUInt16>(c.color));
        const OdDbObjectId id = add(r.get());
        const std::vector<OdGiPrimitive> want = drawnEntityByEntity(id);
        // PART has nine visible parts, SUB adds two and the nested reference one attribute. The
        // lower bound keeps two equally empty drawings from passing as the same.
        ASSERT_GE(want.size(), 11u) << c.what;
        expectSameDrawing(drawn(id), want, c.what);
    }
    // Adding and drawing further references to a definition must not have made it forgotten.
    EXPECT_TRUE(odDbBlockDrawingKept(part));
    EXPECT_TRUE(odDbBlockDrawingKept(sub));
}

// A glyph point of a recorded text: a along the baseline, t of the height up.
OdGePoint3d glyphPoint(const OdGiPrimitive& p, double a, double t) {
    // Maps text coordinates to a point, with the width factor acting along the baseline only and
    // the slant shifting a point in proportion to its height. For height 0.8, width factor 1 and
    // slant 0.2, the point a = 0, t = 1 lies 0.8 up and 0.8 * tan(0.2), about 0.162, along.
    const OdGeVector3d x = p.direction.normal(), y = p.normal.normal().crossProduct(x);
    const double h = p.textStyle.textSize();
    return p.position + x * (h * p.textStyle.xScale() * a + h * t * std::tan(p.textStyle.obliquingAngle())) +
           y * (h * t);
}

// A reference stretched more one way than the other, directly and inside
// another reference: lines and outlines move point by point, circles and arcs
// become the ellipses they are, texts stretch and shear with it.
TEST_F(DbBlockCache, StretchedReferencesDrawTheirCurvesAndTextsStretched) {
    // The reference at the origin with scale 1 gives the primitives in PART's own coordinates. The
    // stretched drawings are then checked by applying the matrix to those, or its inverse to the
    // result, so no ellipse has to be worked out.
    const OdDbObjectId part = block(L"PART");
    line(part, OdGePoint3d(0, 0, 0), OdGePoint3d(3, 1, 0));
    put(part, OdDbCirclePtr(new OdDbCircle(OdGePoint3d(2, 2, 0), 1.5)).get());
    put(part, OdDbArcPtr(new OdDbArc(OdGePoint3d(-1, 0, 0), 2, 0.3, 2.5)).get());
    {
        OdSmartPtr<OdDbText> t = OdDbText::createObject();
        t->setPosition(OdGePoint3d(1, 4, 0));
        t->setHeight(0.8);
        t->setRotation(0.4);
        t->setOblique(0.2);
        t->setTextString(L"AB-1");
        put(part, t.get());
    }
    const OdDbObjectId ms = db->getModelSpaceId();
    const OdDbObjectId plain = insert(ms, part, OdGePoint3d(0, 0, 0));
    const OdDbObjectId outer = block(L"OUTER");
    const OdDbObjectId inner = insert(outer, part, OdGePoint3d(1, 2, 0), OdGeScale3d(2, 1, 1), 0.3);
    struct Case {
        const char* what;
        OdDbObjectId ref;
        // A plain function pointer is enough because the lambdas below capture nothing. Each one
        // puts together the full transformation from PART to model space.
        OdGeMatrix3d (*xform)(const OdGeMatrix3d& own, const OdGeMatrix3d& inner);
    };
    const OdDbObjectId direct = insert(ms, part, OdGePoint3d(5, 5, 0), OdGeScale3d(3, 1, 1), 0.5);
    const OdDbObjectId twice = insert(ms, outer, OdGePoint3d(-4, 0, 0), OdGeScale3d(1, -2, 1), 1.1);
    const Case cases[] = {
        {"stretched", direct, [](const OdGeMatrix3d& own, const OdGeMatrix3d&) { return own; }},
        {"stretched inside a stretched reference", twice,
         [](const OdGeMatrix3d& own, const OdGeMatrix3d& in) { return own * in; }},
    };
    const std::vector<OdGiPrimitive> base = drawn(plain);
    // One primitive each for the line, the circle, the arc and the text; the loop below pairs them
    // with the stretched ones by index.
    ASSERT_EQ(base.size(), 4u);
    OdDbBlockReferencePtr innerRef = inner.safeOpenObject();
    for (const Case& c : cases) {
        OdDbBlockReferencePtr r = c.ref.safeOpenObject();
        const OdGeMatrix3d m = c.xform(r->blockTransform(), innerRef->blockTransform()), back = m.inverse();
        const std::vector<OdGiPrimitive> got = drawn(c.ref);
        ASSERT_EQ(got.size(), base.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            const OdGiPrimitive &g = got[i], &q = base[i];
            SCOPED_TRACE(std::string(c.what) + ", primitive " + std::to_string(i));
            switch (q.kind) {
            case OdGiPrimitive::kPolyline:
                ASSERT_EQ(g.points.size(), q.points.size());
                for (size_t k = 0; k < g.points.size(); ++k) expectNear(g.points[k], m * q.points[k]);
                break;
            case OdGiPrimitive::kCircle:
            case OdGiPrimitive::kCircularArc: {
                ASSERT_EQ(g.kind, OdGiPrimitive::kPolyline);
                ASSERT_GE(g.points.size(), 16u);
                // Taken back through the inverse, each point of the polyline must lie on the
                // original circle. For the circle of radius 1.5 about (2, 2), that means a
                // distance of 1.5 from its centre.
                for (const OdGePoint3d& x : g.points) EXPECT_NEAR((back * x).distanceTo(q.center), q.radius, 1e-9);
                if (q.kind == OdGiPrimitive::kCircle) {
                    // A full circle has to come back to its starting point, so the polyline is
                    // closed by repeating it.
                    expectNear(g.points.front(), g.points.back());
                } else {
                    const OdGeVector3d s = q.startVector.normal() * q.radius;
                    // Checking the ends separately shows that the arc is covered in full and still
                    // runs from its original start to its end, which the distance check alone
                    // would not.
                    expectNear(g.points.front(), m * (q.center + s));
                    expectNear(g.points.back(), m * (q.center + OdGeVector3d(s).rotateBy(q.sweepAngle, q.normal)));
                }
                break;
            }
            case OdGiPrimitive::kText:
                ASSERT_EQ(g.kind, OdGiPrimitive::kText);
                EXPECT_EQ(g.text, q.text);
                // Points at both heights and at two places on the baseline catch an error in
                // height, width, slant or direction. Two points on the baseline would not show the
                // slant.
                for (double a : {0.0, 2.0})
                    for (double t : {0.0, 1.0}) expectNear(glyphPoint(g, a, t), m * glyphPoint(q, a, t));
                break;
            default: ADD_FAILURE() << "unexpected kind " << q.kind;
            }
        }
    }
}

// Definitions that show each other: the loop is cut where the walk cuts it.
TEST_F(DbBlockCache, DefinitionsThatShowEachOtherDrawAsTheWalkShowsThem) {
    const OdDbObjectId a = block(L"A"), b = block(L"B");
    line(a, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
    line(b, OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0));
    // A shows B and B shows A, each at half size, so following the references without a stop would
    // never end.
    insert(a, b, OdGePoint3d(2, 0, 0), OdGeScale3d(0.5, 0.5, 0.5));
    insert(b, a, OdGePoint3d(0, 2, 0), OdGeScale3d(0.5, 0.5, 0.5), kPi / 2);
    const OdDbObjectId ref = insert(db->getModelSpaceId(), a, OdGePoint3d(0, 0, 0));
    const std::vector<OdGiPrimitive> want = drawnEntityByEntity(ref);
    // One line from A and one from B: A is not entered a second time inside B. The count is
    // checked on the walk itself, so the comparison below rests on a result known to be finite and
    // complete.
    EXPECT_EQ(want.size(), 2u);
    expectSameDrawing(drawn(ref), want, "a loop of two");
}

}  // namespace
