// The primitive recorder: every primitive in drawing order with the traits
// in force when it was drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "oddb/gi/OdGiPrimitiveRecorder.h"

namespace {

// Identifiers that only need to differ; the recorder never opens them.
int g_layerA, g_layerB, g_lineType;
// Turns the address of a global into an id. Distinct globals give distinct non-null ids, and the
// same global gives an equal id again, which lets the expectation table rebuild the ids used while
// drawing.
OdDbObjectId fakeId(int& anchor) { return OdDbObjectId(reinterpret_cast<OdDbStub*>(&anchor)); }

// The default z makes callers with flat geometry check that z stayed 0 as well.
void expectPoint(const OdGePoint3d& p, double x, double y, double z = 0.0) {
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
    EXPECT_NEAR(p.z, z, 1e-12);
}

// Draws what a label with an arrow and some host geometry would.
void drawScene(OdGiWorldDraw& wd) {
    // Two tests rely on the order drawn here, by index: 0 text, 1 polygon, 2 polyline, 3 circle, 4
    // arc, 5 text. Inserting or moving a primitive means changing both.
    OdGiTextStyle style;
    style.setTextSize(3.5);
    style.setXScale(0.8);
    style.setObliquingAngle(0.25);

    // Traits stay in force until set again, so a setter affects the primitives after it and none
    // before it.
    OdGiSubEntityTraits& t = wd.subEntityTraits();
    OdGiWorldGeometry& g = wd.geometry();
    t.setColor(1);
    // Length -1 takes the whole string, and true marks the text as raw.
    g.text(OdGePoint3d(1, 2, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, L"A-12", -1, true, &style);
    t.setFillType(kOdGiFillAlways);
    // The first vertex is repeated to close the outline; the recorder is expected to keep all four
    // points.
    const OdGePoint3d arrow[4] = {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 0}};
    g.polygon(4, arrow);
    // Filling ends with the arrow, so in the expectation table the polygon alone is filled.
    t.setFillType(kOdGiFillNever);
    t.setColor(3);
    t.setLayer(fakeId(g_layerA));
    const OdGePoint3d run[3] = {{0, 0, 0}, {5, 0, 0}, {5, 5, 1}};
    const OdGeVector3d up(0, 0, 1);
    // The normal is an optional pointer; passing it is what makes hasNormal true for this
    // polyline.
    g.polyline(3, run, &up);
    t.setLineType(fakeId(g_lineType));
    g.circle(OdGePoint3d(10, 10, 0), 2.5, OdGeVector3d::kZAxis);
    t.setLayer(fakeId(g_layerB));
    // The start vector has length 2 while the radius is 4: it gives the direction in which the arc
    // starts, and is recorded as passed, without scaling.
    g.circularArc(OdGePoint3d(0, 0, 0), 4.0, OdGeVector3d::kZAxis, OdGeVector3d(0, 2, 0), 1.5, kOdGiArcChord);
    t.setColor(256);
    // This overload takes height, width factor and obliquing angle as numbers in place of a style.
    // The recorder stores them in textStyle all the same, but leaves styled false.
    g.text(OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis, OdGeVector3d::kYAxis, 2.0, 0.7, 0.1, L"中文");
}

}  // namespace

// Each row is the full set of traits expected at that moment, not just what changed. The circle,
// for example, still has colour 3 and layer A from before the polyline, plus the new line type.
TEST(GiRecorder, RecordsPrimitivesAndTraitsInDrawingOrder) {
    OdGiPrimitiveRecorder rec;
    drawScene(rec);
    struct Expect {
        OdGiPrimitive::Kind kind;
        std::uint16_t color;
        OdGiFillType fill;
        OdDbObjectId layer;
        OdDbObjectId lineType;
    };
    const Expect table[] = {
        {OdGiPrimitive::kText, 1, kOdGiFillNever, OdDbObjectId(), OdDbObjectId()},
        {OdGiPrimitive::kPolygon, 1, kOdGiFillAlways, OdDbObjectId(), OdDbObjectId()},
        {OdGiPrimitive::kPolyline, 3, kOdGiFillNever, fakeId(g_layerA), OdDbObjectId()},
        {OdGiPrimitive::kCircle, 3, kOdGiFillNever, fakeId(g_layerA), fakeId(g_lineType)},
        {OdGiPrimitive::kCircularArc, 3, kOdGiFillNever, fakeId(g_layerB), fakeId(g_lineType)},
        {OdGiPrimitive::kText, 256, kOdGiFillNever, fakeId(g_layerB), fakeId(g_lineType)},
    };
    const std::vector<OdGiPrimitive>& prims = rec.primitives();
    // Must stop on a mismatch, as the loop indexes the table by the number of recorded primitives.
    ASSERT_EQ(prims.size(), sizeof(table) / sizeof(table[0]));
    for (size_t i = 0; i < prims.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(prims[i].kind, table[i].kind);
        EXPECT_EQ(prims[i].traits.colorIndex, table[i].color);
        // setColor() has to keep the two forms of the colour in step.
        EXPECT_EQ(prims[i].traits.trueColor.colorIndex(), table[i].color);
        EXPECT_EQ(prims[i].traits.fillType, table[i].fill);
        EXPECT_EQ(prims[i].traits.layer, table[i].layer);
        EXPECT_EQ(prims[i].traits.lineType, table[i].lineType);
    }
}

TEST(GiRecorder, KeepsTheGeometryOfEachPrimitive) {
    OdGiPrimitiveRecorder rec;
    drawScene(rec);
    const std::vector<OdGiPrimitive>& p = rec.primitives();
    ASSERT_EQ(p.size(), 6u);

    EXPECT_TRUE(p[0].styled);
    EXPECT_TRUE(p[0].raw);
    EXPECT_EQ(p[0].text, L"A-12");
    expectPoint(p[0].position, 1, 2);
    EXPECT_EQ(p[0].textStyle.textSize(), 3.5);
    EXPECT_EQ(p[0].textStyle.xScale(), 0.8);
    EXPECT_EQ(p[0].textStyle.obliquingAngle(), 0.25);

    ASSERT_EQ(p[1].points.size(), 4u);
    expectPoint(p[1].points[2], 1, 1);

    ASSERT_EQ(p[2].points.size(), 3u);
    expectPoint(p[2].points[2], 5, 5, 1);
    EXPECT_TRUE(p[2].hasNormal);

    expectPoint(p[3].center, 10, 10);
    EXPECT_EQ(p[3].radius, 2.5);

    EXPECT_EQ(p[4].radius, 4.0);
    // Adding the vector to the origin makes a point of it, so that expectPoint can compare its
    // components.
    expectPoint(OdGePoint3d::kOrigin + p[4].startVector, 0, 2);
    EXPECT_EQ(p[4].sweepAngle, 1.5);
    EXPECT_EQ(p[4].arcType, kOdGiArcChord);

    EXPECT_FALSE(p[5].styled);
    EXPECT_EQ(p[5].text, L"中文");
    expectPoint(OdGePoint3d::kOrigin + p[5].direction, 0, 1);
    EXPECT_EQ(p[5].textStyle.textSize(), 2.0);
    EXPECT_EQ(p[5].textStyle.xScale(), 0.7);
    EXPECT_EQ(p[5].textStyle.obliquingAngle(), 0.1);
}

// A negative length means the whole string, and a length beyond the end is cut to it: 2 gives
// "SL", 99 gives the four letters of "SLAB". Length 0 still records a primitive, with empty text.
TEST(GiRecorder, TextKeepsOnlyTheCharactersDrawn) {
    struct Case { int length; const wchar_t* drawn; };
    const Case cases[] = {{-1, L"SLAB"}, {2, L"SL"}, {0, L""}, {4, L"SLAB"}, {99, L"SLAB"}};
    for (const Case& c : cases) {
        OdGiPrimitiveRecorder rec;
        OdGiTextStyle style;
        rec.geometry().text(OdGePoint3d(), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, L"SLAB", c.length,
                            false, &style);
        ASSERT_EQ(rec.primitives().size(), 1u);
        EXPECT_EQ(rec.primitives()[0].text, c.drawn) << c.length;
        EXPECT_FALSE(rec.primitives()[0].raw);
    }
}

TEST(GiRecorder, StyleIsCopiedWhenDrawn) {
    OdGiPrimitiveRecorder rec;
    OdGiTextStyle style;
    style.setTextSize(3.5);
    rec.geometry().text(OdGePoint3d(), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, L"7", -1, true, &style);
    style.setTextSize(99.0);  // a caller's style is discarded after drawing
    EXPECT_EQ(rec.primitives()[0].textStyle.textSize(), 3.5);
}

// The last setter wins: an RGB colour also sets the index to its own colorIndex(), and a later
// index replaces the RGB value. Otherwise the second polyline would still be red.
TEST(GiRecorder, TrueColourAndIndexReplaceEachOther) {
    OdGiPrimitiveRecorder rec;
    OdGiSubEntityTraits& t = rec.subEntityTraits();
    EXPECT_EQ(t.color(), 256);  // by layer until set
    EXPECT_TRUE(t.trueColor().isByLayer());
    OdCmColor rgb;
    rgb.setRGB(255, 0, 0);
    t.setTrueColor(rgb);
    const OdGePoint3d pts[2] = {{0, 0, 0}, {1, 0, 0}};
    rec.geometry().polyline(2, pts);
    t.setColor(5);
    rec.geometry().polyline(2, pts);

    const std::vector<OdGiPrimitive>& p = rec.primitives();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_TRUE(p[0].traits.trueColor.isByColor());
    EXPECT_EQ(p[0].traits.trueColor.red(), 255);
    EXPECT_EQ(p[0].traits.colorIndex, rgb.colorIndex());
    EXPECT_FALSE(p[0].hasNormal);
    EXPECT_TRUE(p[1].traits.trueColor.isByACI());
    EXPECT_EQ(p[1].traits.colorIndex, 5);
}

// Traits belong to the recorder and not to the list, so a circle drawn after clear() still gets
// colour 2 and the fill set before it.
TEST(GiRecorder, ClearForgetsPrimitivesButKeepsTraits) {
    OdGiPrimitiveRecorder rec;
    rec.subEntityTraits().setColor(2);
    rec.subEntityTraits().setFillType(kOdGiFillAlways);
    rec.geometry().circle(OdGePoint3d(), 1.0, OdGeVector3d::kZAxis);
    rec.clear();
    EXPECT_TRUE(rec.primitives().empty());
    rec.geometry().circle(OdGePoint3d(), 1.0, OdGeVector3d::kZAxis);
    ASSERT_EQ(rec.primitives().size(), 1u);
    EXPECT_EQ(rec.primitives()[0].traits.colorIndex, 2);
    EXPECT_EQ(rec.primitives()[0].traits.fillType, kOdGiFillAlways);
}

TEST(GiRecorder, EmptyVertexListsRecordNoPoints) {
    OdGiPrimitiveRecorder rec;
    const OdGePoint3d one[1] = {{1, 1, 0}};
    // The pointer is valid here and in the next call, so the count alone has to make the list
    // empty. A negative count must not turn into a huge unsigned size.
    rec.geometry().polyline(0, one);
    rec.geometry().polygon(-3, one);
    // The reverse case: a positive count with no array, which must not be read.
    rec.geometry().polygon(5, nullptr);
    // Empty primitives are still recorded, so the number of draw calls is preserved.
    ASSERT_EQ(rec.primitives().size(), 3u);
    for (const OdGiPrimitive& p : rec.primitives()) EXPECT_TRUE(p.points.empty());
}

TEST(GiRecorder, ContextAndDrawState) {
    // The address of an int stands in for a database; the test compares the pointer and doesn't
    // use what it points to.
    OdGiPrimitiveRecorder rec(reinterpret_cast<OdDbDatabase*>(&g_layerA));
    EXPECT_EQ(rec.context()->database(), reinterpret_cast<OdDbDatabase*>(&g_layerA));
    rec.setDatabase(nullptr);
    EXPECT_EQ(rec.context()->database(), nullptr);
    EXPECT_EQ(rec.regenType(), kOdGiStandardDisplay);
    EXPECT_FALSE(rec.isDragging());
    rec.setDragging(true);
    rec.setRegenType(kOdGiSaveWorldDrawForProxy);
    rec.setDeviation(0.25);
    EXPECT_TRUE(rec.isDragging());
    EXPECT_EQ(rec.regenType(), kOdGiSaveWorldDrawForProxy);
    EXPECT_EQ(rec.deviation(kOdGiMaxDevForCurve, OdGePoint3d()), 0.25);
}

// Corners run from lower left to lower right, upper right and upper left, as seen in the text's
// own plane. Up is normal x direction: for direction (0, 2, 0) and normal (0, 0, 1) that is (-1,
// 0, 0), and a normal turned downwards reverses it.
TEST(GiRecorder, TextBoxCornersFollowDirectionAndNormal) {
    struct Case { OdGeVector3d dir; OdGeVector3d normal; OdGeVector3d up; };
    const Case cases[] = {
        {OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(0, 1, 0)},
        {OdGeVector3d(0, 2, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(-1, 0, 0)},  // angle 90
        {OdGeVector3d(-1, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(0, -1, 0)},
        {OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, -1), OdGeVector3d(0, -1, 0)},  // seen from below
    };
    OdGiTextStyle style;
    style.setTextSize(3.5);
    OdGePoint3d lo, hi;
    // The box is measured in the text's own coordinates, so the expected corners follow from the
    // style's metrics and no width is written into the test.
    style.textExtentsBox(L"HH", -1, true, lo, hi);
    const OdGePoint3d pos(10, 20, 0);
    for (const Case& c : cases) {
        OdGiPrimitiveRecorder rec;
        rec.geometry().text(pos, c.normal, c.dir, L"HH", -1, true, &style);
        OdGePoint3d k[4];
        odgiTextBoxCorners(rec.primitives()[0], k);
        // The direction (0, 2, 0) has length 2; without normalising, the expected box would be
        // twice as wide.
        OdGeVector3d x = c.dir.normal();
        for (const auto& pair : {std::make_pair(0, pos + x * lo.x + c.up * lo.y),
                                 std::make_pair(1, pos + x * hi.x + c.up * lo.y),
                                 std::make_pair(2, pos + x * hi.x + c.up * hi.y),
                                 std::make_pair(3, pos + x * lo.x + c.up * hi.y)})
            EXPECT_LT(k[pair.first].distanceTo(pair.second), 1e-9) << pair.first;
        EXPECT_NEAR(k[0].distanceTo(k[1]), hi.x - lo.x, 1e-9);
        // Two capitals reach from the baseline to the text size, hence a height of 3.5.
        EXPECT_NEAR(k[0].distanceTo(k[3]), 3.5, 1e-9);
    }
}

// Extents must touch the curve itself, neither the full circle nor a coarse chain of chords. The
// arc "top" runs from 45 to 135 degrees: its ends give x from -s to s and a lowest y of s, and
// passing 90 degrees raises the highest y to 1. "sector" is the same arc with its centre included,
// which lowers y to 0.
TEST(GiRecorder, ExtentsOfCurvesAreExact) {
    // s is the sine and cosine of 45 degrees, about 0.7071.
    const double pi = 3.14159265358979323846, s = std::sqrt(0.5);
    struct Case {
        const char* name;
        OdGiPrimitive::Kind kind;
        OdGePoint3d center;
        double radius;
        // For circles the start, sweep and type columns are fillers; the loop passes them on for
        // arcs alone.
        OdGeVector3d normal, start;
        double sweep;
        OdGiArcType type;
        OdGePoint3d lo, hi;
    };
    const OdGeVector3d z = OdGeVector3d::kZAxis, x = OdGeVector3d::kXAxis;
    // "half" starts along a vector of length 3 with radius 2, so bounds of 2 show that the radius
    // decides the size. "clockwise" has a negative sweep, from (1, 0) down to (0, -1).
    const Case cases[] = {
        {"circle", OdGiPrimitive::kCircle, {1, 2, 0}, 3, z, x, 0, kOdGiArcSimple, {-2, -1, 0}, {4, 5, 0}},
        {"circle facing x", OdGiPrimitive::kCircle, {0, 0, 0}, 2, x, x, 0, kOdGiArcSimple, {0, -2, -2}, {0, 2, 2}},
        {"quarter", OdGiPrimitive::kCircularArc, {0, 0, 0}, 1, z, x, pi / 2, kOdGiArcSimple, {0, 0, 0}, {1, 1, 0}},
        {"half", OdGiPrimitive::kCircularArc, {0, 0, 0}, 2, z, {3, 0, 0}, pi, kOdGiArcSimple, {-2, 0, 0}, {2, 2, 0}},
        {"clockwise", OdGiPrimitive::kCircularArc, {0, 0, 0}, 1, z, x, -pi / 2, kOdGiArcSimple, {0, -1, 0}, {1, 0, 0}},
        {"top", OdGiPrimitive::kCircularArc, {0, 0, 0}, 1, z, {1, 1, 0}, pi / 2, kOdGiArcSimple, {-s, s, 0}, {s, 1, 0}},
        {"sector", OdGiPrimitive::kCircularArc, {0, 0, 0}, 1, z, {1, 1, 0}, pi / 2, kOdGiArcSector, {-s, 0, 0}, {s, 1, 0}},
    };
    for (const Case& c : cases) {
        OdGiPrimitiveRecorder rec;
        if (c.kind == OdGiPrimitive::kCircle)
            rec.geometry().circle(c.center, c.radius, c.normal);
        else
            rec.geometry().circularArc(c.center, c.radius, c.normal, c.start, c.sweep, c.type);
        OdGeExtents3d e = rec.extents();
        // The corners of invalid extents mean nothing, so check this before reading them.
        ASSERT_TRUE(e.isValidExtents()) << c.name;
        EXPECT_LT(e.minPoint().distanceTo(c.lo), 1e-9) << c.name;
        EXPECT_LT(e.maxPoint().distanceTo(c.hi), 1e-9) << c.name;
    }
}

TEST(GiRecorder, ExtentsJoinEveryPrimitive) {
    OdGiPrimitiveRecorder rec;
    // With nothing drawn there is no box, and extents() reports that as invalid instead of as a
    // point at the origin.
    EXPECT_FALSE(rec.extents().isValidExtents());
    const OdGePoint3d pts[3] = {{0, 0, 0}, {4, -1, 0}, {2, 3, 0}};
    rec.geometry().polygon(3, pts);
    rec.geometry().circle(OdGePoint3d(10, 0, 0), 1, OdGeVector3d::kZAxis);
    OdGiTextStyle style;
    style.setTextSize(2.0);
    rec.geometry().text(OdGePoint3d(0, 5, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, L"H", -1, true, &style);
    OdGeExtents3d e = rec.extents();
    EXPECT_NEAR(e.minPoint().x, 0, 1e-12);
    EXPECT_NEAR(e.minPoint().y, -1, 1e-12);
    // The circle sets the right edge, 10 + 1 = 11; the polygon ends at 4.
    EXPECT_NEAR(e.maxPoint().x, 11, 1e-12);
    // Baseline at 5 plus text size 2 gives 7, above the polygon's 3 and the circle's 1.
    EXPECT_NEAR(e.maxPoint().y, 7, 1e-9);  // the capital's top
}
