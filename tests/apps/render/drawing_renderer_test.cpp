// Pictures of small drawings: lines, points, arcs, blocks, text and labels
// land on the pixels where the view puts them, in their colours; text's ink
// matches its measured extents; windows that make no picture are refused.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../../support/DrawingBuilder.h"
#include "../../support/QvTestHost.h"
#include "oddb/OdDb.h"
#include "render/DrawingRenderer.h"
#include "slabtag/AcSlabtag.h"

namespace {

const double kPi = 3.14159265358979323846;

// World box of pixels, (x0, y0) to (x1, y1).
struct Box {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    bool empty() const { return x0 > x1; }
};

class RenderTest : public qvtest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (!AcSlabtag::g_pDesc) AcSlabtag::rxInit();
        build.db = db;
    }
    void TearDown() override {
        if (image) cairo_surface_destroy(image);
        HostTest::TearDown();
    }
    void line(double x1, double y1, double x2, double y2, int color) {
        build.line(x1, y1, x2, y2, {L"0", color});
    }
    // Renders the window (x0, y0)-(x1, y1) at the given width; by default
    // (0,0)-(100,100) at 200 x 200 pixels: 2 pixels a unit, world (x, y) at
    // pixel (2x, 200 - 2y).
    void render(const char* name = "out.png", double x0 = 0, double y0 = 0, double x1 = 100, double y1 = 100,
                int width = 200) {
        qvrender::RenderOptions o;
        o.hasWindow = true;
        o.windowMin = OdGePoint3d(x0, y0, 0);
        o.windowMax = OdGePoint3d(x1, y1, 0);
        o.widthPixels = width;
        renderWith(o, name);
        ASSERT_EQ(cairo_image_surface_get_width(image), width);
        ASSERT_EQ(cairo_image_surface_get_height(image), static_cast<int>(std::lround(width * (y1 - y0) / (x1 - x0))));
        left = x0;
        top = y1;
        scale = width / (x1 - x0);
    }
    void renderWith(const qvrender::RenderOptions& o, const char* name = "out.png") {
        const std::string path = (sysDir / name).string();
        std::string error;
        ASSERT_TRUE(qvrender::RenderDrawing(db.get(), path, o, error)) << error;
        if (image) cairo_surface_destroy(image);
        image = cairo_image_surface_create_from_png(path.c_str());
        ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
        cairo_surface_flush(image);
    }
    int width() const { return cairo_image_surface_get_width(image); }
    int height() const { return cairo_image_surface_get_height(image); }
    unsigned at(int px, int py) const {
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        return reinterpret_cast<const uint32_t*>(data + py * stride)[px] & 0xFFFFFF;
    }
    // 0xRRGGBB of the pixel showing world point (x, y).
    unsigned pixel(double x, double y) const {
        const int px = static_cast<int>(std::floor((x - left) * scale)),
                  py = static_cast<int>(std::floor((top - y) * scale));
        return at(px, py);
    }
    // Whether any pixel within r pixels of world (x, y) shows the colour;
    // edges are antialiased, so a colour is a range.
    bool near(double x, double y, bool (*shows)(unsigned), int r = 1) const {
        for (int dx = -r; dx <= r; ++dx)
            for (int dy = -r; dy <= r; ++dy)
                if (shows(pixel(x + dx / scale, y + dy / scale))) return true;
        return false;
    }
    // World box of every pixel that shows the colour.
    Box inkBox(bool (*shows)(unsigned)) const {
        Box b;
        for (int py = 0; py < height(); ++py)
            for (int px = 0; px < width(); ++px)
                if (shows(at(px, py))) {
                    b.x0 = std::min(b.x0, left + px / scale);
                    b.x1 = std::max(b.x1, left + (px + 1) / scale);
                    b.y0 = std::min(b.y0, top - (py + 1) / scale);
                    b.y1 = std::max(b.y1, top - py / scale);
                }
        return b;
    }
    qvtest::DrawingBuilder build;
    cairo_surface_t* image = nullptr;
    double left = 0, top = 100, scale = 2;
};

const unsigned kWhite = 0xFFFFFF;
unsigned R(unsigned c) { return c >> 16 & 0xFF; }
unsigned G(unsigned c) { return c >> 8 & 0xFF; }
unsigned B(unsigned c) { return c & 0xFF; }
bool Red(unsigned c) { return R(c) > 200 && G(c) < 140 && B(c) < 140; }
bool Green(unsigned c) { return G(c) > 120 && R(c) < 140 && B(c) < 140; }
bool Blue(unsigned c) { return B(c) > 200 && R(c) < 140 && G(c) < 140; }
bool Dark(unsigned c) { return R(c) < 160 && R(c) == G(c) && G(c) == B(c); }
// Half or more of a pixel covered.
bool Solid(unsigned c) { return R(c) < 128 && G(c) < 128 && B(c) < 128; }

TEST_F(RenderTest, LinesLandWhereTheViewPutsThemInTheirColours) {
    line(10, 50, 90, 50, 1);  // red, horizontal
    line(25, 10, 25, 90, 7);  // colour 7 shows black on white paper
    render();
    EXPECT_TRUE(near(60, 50, Red));
    EXPECT_TRUE(near(25, 70, Dark));
    EXPECT_EQ(pixel(60, 80), kWhite);
    EXPECT_EQ(pixel(95, 50), kWhite);  // past the line's end
}

TEST_F(RenderTest, ByLayerTakesTheLayersColour) {
    OdDbObjectPtr t = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdSmartPtr<OdDbLayerTableRecord> r = OdDbLayerTableRecord::createObject();
    r->setName(L"RED");
    r->setColorIndex(1);
    OdDbSymbolTable::cast(t.get())->add(r.get());
    OdSmartPtr<OdDbLayerTableRecord> g = OdDbLayerTableRecord::createObject();
    g->setName(L"TRUEGREEN");
    OdCmColor green;
    green.setRGB(0, 160, 0);  // between palette greens; drawn as it stands
    g->setColor(green);
    OdDbSymbolTable::cast(t.get())->add(g.get());
    t.release();
    r.release();
    g.release();
    OdDbLinePtr l = OdDbLine::createObject();
    l->setDatabaseDefaults(db.get());
    l->setStartPoint(OdGePoint3d(10, 30, 0));
    l->setEndPoint(OdGePoint3d(90, 30, 0));
    l->setLayer(L"RED");
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    ms->appendOdDbEntity(l.get());
    ms.release();
    build.line(10, 60.25, 90, 60.25, {L"TRUEGREEN", 256});  // covers one row of pixels
    render();
    EXPECT_TRUE(near(50, 30, Red));
    EXPECT_EQ(pixel(50, 60.25), 0x00A000u) << std::hex << pixel(50, 60.25);
}

TEST_F(RenderTest, LabelTextAndFilledArrowAreDrawn) {
    AcSlabtagPtr label = AcSlabtag::createObject();
    label->SetIsAlpha(0);
    label->SetIsArrow(1);
    label->SetNumber("8");
    label->SetTextHeight(10);
    label->SetPosition(OdGePoint3d(20, 40, 0));
    build.append(label.get(), {L"0", 1});
    // The arrow head's tip lies 2.3 h after the text's end, on its centre line;
    // its shaft starts 0.3 h after the text's end.
    OdGiPrimitiveRecorder rec(db.get());
    label->worldDraw(&rec);
    OdGePoint3d shaftStart, tip;
    for (const auto& p : rec.primitives())
        if (p.kind == OdGiPrimitive::kPolygon) {
            shaftStart = p.points[0];
            tip = p.points[3];
        }
    label.release();
    render();
    // Inside the head, a little before the tip: filled.
    EXPECT_TRUE(near(tip.x - 3, tip.y, Red));
    // Inside the shaft.
    EXPECT_TRUE(near(shaftStart.x + 3, tip.y, Red));
    // The digit's ink lies between the position and the arrow.
    bool ink = false;
    for (double x = 20; x < shaftStart.x && !ink; x += 0.5)
        for (double y = 41; y < 49 && !ink; y += 0.5) ink = Red(pixel(x, y));
    EXPECT_TRUE(ink);
    EXPECT_EQ(pixel(tip.x + 3, tip.y), kWhite);  // beyond the tip
}

// A label's text and arrow turn with its angle and align on its position:
// right aligned, the arrow's tip is the position; centred both ways, text and
// arrow together are centred on it. The tip lies L/2 + 1.15 h along the
// label's direction from a centred position, L the text's length.
TEST_F(RenderTest, LabelsTurnAndAlignWithTheirArrows) {
    struct Case {
        double angle;
        IcDb::TextHorzMode horz;
        IcDb::TextVertMode vert;
    };
    const double h = 8;
    const double length = odgiTextLength(L"12", h, 1.0);
    for (Case c : {Case{0, IcDb::kTextRight, IcDb::kTextBase}, Case{90, IcDb::kTextCenter, IcDb::kTextVertMid},
                   Case{180, IcDb::kTextCenter, IcDb::kTextVertMid}, Case{-90, IcDb::kTextRight, IcDb::kTextTop}}) {
        SCOPED_TRACE(c.angle);
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        build.db = db;
        AcSlabtagPtr label = AcSlabtag::createObject();
        label->SetIsAlpha(0);
        label->SetIsArrow(1);
        label->SetNumber("12");
        label->SetTextHeight(h);
        label->SetPaperScale(1);
        label->SetWidthFactor(1);
        label->SetAngle(c.angle);
        label->SetHorzMode(c.horz);
        label->SetVertMode(c.vert);
        label->SetPosition(OdGePoint3d(50, 50, 0));
        build.append(label.get(), {L"0", 1});
        label.release();
        render("label.png", 0, 0, 100, 100, 400);
        const double a = c.angle * kPi / 180;
        const OdGeVector2d x(std::cos(a), std::sin(a)), y(-std::sin(a), std::cos(a));
        // The tip seen from the position, along the direction and across it.
        const double along = c.horz == IcDb::kTextRight ? 0 : length / 2 + 1.15 * h;
        const double across = c.vert == IcDb::kTextVertMid ? 0 : c.vert == IcDb::kTextTop ? -h / 2 : h / 2;
        const OdGePoint2d tip = OdGePoint2d(50, 50) + x * along + y * across;
        const OdGePoint2d inHead = tip - x * (0.3 * h), past = tip + x * (0.3 * h);
        EXPECT_TRUE(near(inHead.x, inHead.y, Red)) << inHead.x << "," << inHead.y;
        EXPECT_EQ(pixel(past.x, past.y), kWhite) << past.x << "," << past.y;
        const OdGePoint2d text = tip - x * (2.3 * h + length / 2);  // the middle of the text
        bool ink = false;
        for (int i = -4; i <= 4 && !ink; ++i)
            for (int j = -4; j <= 4 && !ink; ++j) {
                const OdGePoint2d q = text + x * (i * length / 8) + y * (j * h / 8);
                ink = Red(pixel(q.x, q.y));
            }
        EXPECT_TRUE(ink);
    }
}

TEST_F(RenderTest, SvgAndPdfAreWrittenAndOtherExtensionsRefused) {
    line(0, 0, 100, 100, 3);
    qvrender::RenderOptions o;
    std::string error;
    for (const char* name : {"a.svg", "a.pdf"}) {
        const auto path = sysDir / name;
        ASSERT_TRUE(qvrender::RenderDrawing(db.get(), path.string(), o, error)) << error;
        EXPECT_GT(std::filesystem::file_size(path), 100u);
    }
    EXPECT_FALSE(qvrender::RenderDrawing(db.get(), (sysDir / "a.bmp").string(), o, error));
    EXPECT_NE(error.find(".png"), std::string::npos);
    EXPECT_FALSE(qvrender::RenderDrawing(db.get(), "/no/such/folder/a.png", o, error));
}

TEST_F(RenderTest, PointsShowAsDotsAtEveryScale) {
    build.point(30, 70, {L"0", 1});
    build.point(70.25, 20.25, {L"0", 5});
    render();
    EXPECT_TRUE(near(30, 70, Red));
    EXPECT_TRUE(near(70.25, 20.25, Blue));
    render("fine.png", 0, 0, 100, 100, 2000);
    EXPECT_TRUE(near(30, 70, Red));
}

// Arcs turn counter-clockwise from their start angle; a polyline's positive
// bulge turns left, a negative one right; both keep that under a mirrored,
// scaled and turned block reference, nested in another one.
TEST_F(RenderTest, ArcsAndBulgesTurnTheirWayAlsoInsideMirroredNestedBlocks) {
    build.arc(30, 70, 10, 0, kPi / 2, {L"0", 1});                      // upper right quarter
    build.polyline({{10, 40, 1}, {30, 40, 0}}, false, {L"0", 5});     // left to right, below the chord
    build.polyline({{60, 40, -1}, {80, 40, 0}}, false, {L"0", 3});    // left to right, above the chord
    render();
    EXPECT_TRUE(near(30 + 10 * std::cos(kPi / 4), 70 + 10 * std::sin(kPi / 4), Red));
    EXPECT_FALSE(near(30 - 10 * std::cos(kPi / 4), 70 - 10 * std::sin(kPi / 4), Red, 2));
    EXPECT_TRUE(near(20, 30, Blue));
    EXPECT_FALSE(near(20, 50, Blue, 2));
    EXPECT_TRUE(near(70, 50, Green));
    EXPECT_FALSE(near(70, 30, Green, 2));
}

TEST_F(RenderTest, NestedBlockReferencesPlaceTheirPartsScaledTurnedAndMirrored) {
    // Inner block: a quarter arc of radius 2 from +x to +y about the origin and
    // a bulged polyline segment from (0,0) to (2,0) bulging to -y.
    const OdDbObjectId inner = build.block(L"INNER");
    build.arc(0, 0, 2, 0, kPi / 2, {L"0", 1}, inner);
    build.polyline({{0, 0, 1}, {2, 0, 0}}, false, {L"0", 1}, inner);
    // Outer block: the inner one twice as large and turned 90 degrees at (1,0).
    const OdDbObjectId outer = build.block(L"OUTER");
    build.insert(inner, 1, 0, 2, kPi / 2, {L"0", 0}, outer);
    // The outer block mirrored in x (scale -5, 5) at (50, 50).
    OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
    r->setBlockTableRecord(outer);
    r->setPosition(OdGePoint3d(50, 50, 0));
    r->setScaleFactors(OdGeScale3d(-5, 5, 1));
    build.append(r.get(), {L"0", 1});
    r.release();
    render("nested.png", 0, 0, 100, 100, 400);
    // Inner (x, y) -> outer (1 - 2y, 2x) -> world (50 - 5(1 - 2y), 50 + 10x).
    auto world = [](double x, double y) { return OdGePoint2d(50 - 5 * (1 - 2 * y), 50 + 10 * x); };
    for (double a : {0.3, 0.8, 1.3}) {  // on the quarter arc
        const OdGePoint2d p = world(2 * std::cos(a), 2 * std::sin(a));
        EXPECT_TRUE(near(p.x, p.y, Red)) << "arc at " << a;
        const OdGePoint2d q = world(2 * std::cos(a + kPi), 2 * std::sin(a + kPi));
        EXPECT_FALSE(near(q.x, q.y, Red, 2)) << "opposite the arc at " << a;
    }
    const OdGePoint2d bulge = world(1, -1), other = world(1, 1);
    EXPECT_TRUE(near(bulge.x, bulge.y, Red));
    EXPECT_FALSE(near(other.x, other.y, Red, 2));
}

// A block reference on a frozen layer is hidden with all its parts; on a
// layer that is only off, the parts on their own layers still show and those
// on layer 0, which take the reference's layer, do not.
TEST_F(RenderTest, FrozenAndOffLayersHideBlockReferencesAsTheHostDoes) {
    build.addLayer(L"PARTS");
    build.addLayer(L"FROZEN");
    build.addLayer(L"OFF");
    {
        OdDbObjectPtr t = db->getLayerTableId().safeOpenObject(OdDb::kForRead);
        OdDbSymbolTable* table = OdDbSymbolTable::cast(t.get());
        OdSmartPtr<OdDbLayerTableRecord> frozen = table->getAt(L"FROZEN").safeOpenObject(OdDb::kForWrite);
        frozen->setIsFrozen(true);
        OdSmartPtr<OdDbLayerTableRecord> off = table->getAt(L"OFF").safeOpenObject(OdDb::kForWrite);
        off->setIsOff(true);
    }
    const OdDbObjectId block = build.block(L"TWO");
    build.line(0, 0, 20, 0, {L"PARTS", 1}, block);
    build.line(0, 10, 20, 10, {L"0", 5}, block);
    build.insert(block, 10, 20, 1, 0, {L"FROZEN", 256});
    build.insert(block, 10, 60, 1, 0, {L"OFF", 256});
    render();
    EXPECT_FALSE(near(20, 20, Red, 2));
    EXPECT_FALSE(near(20, 30, Blue, 2));
    EXPECT_TRUE(near(20, 60, Red));
    EXPECT_FALSE(near(20, 70, Blue, 2));
}

// The ink of a text lies in the box the database measures for it, and for a
// glyph that fills its cell (U+2588, the full block) it fills that box: the
// drawn text has its measured extents for every alignment, rotation, width
// factor, obliquing angle and mirroring.
TEST_F(RenderTest, TextInkFillsItsMeasuredExtentsAtEveryAlignment) {
    struct Case {
        const char* name;
        OdDb::TextHorzMode horz;
        OdDb::TextVertMode vert;
        double rotationDeg, widthFactor, obliqueDeg;
        bool mirrorX, mirrorY;
    };
    const Case cases[] = {
        {"left baseline", OdDb::kTextLeft, OdDb::kTextBase, 0, 1, 0, false, false},
        {"centre baseline", OdDb::kTextCenter, OdDb::kTextBase, 0, 1, 0, false, false},
        {"right baseline", OdDb::kTextRight, OdDb::kTextBase, 0, 1, 0, false, false},
        {"left bottom", OdDb::kTextLeft, OdDb::kTextBottom, 0, 1, 0, false, false},
        {"centre middle", OdDb::kTextCenter, OdDb::kTextVertMid, 0, 1, 0, false, false},
        {"right top", OdDb::kTextRight, OdDb::kTextTop, 0, 1, 0, false, false},
        {"middle", OdDb::kTextMid, OdDb::kTextBase, 0, 1, 0, false, false},
        {"aligned", OdDb::kTextAlign, OdDb::kTextBase, 0, 1, 0, false, false},
        {"fit", OdDb::kTextFit, OdDb::kTextBase, 0, 1, 0, false, false},
        {"turned 90", OdDb::kTextLeft, OdDb::kTextBase, 90, 1, 0, false, false},
        {"turned 30, centre middle", OdDb::kTextCenter, OdDb::kTextVertMid, 30, 1, 0, false, false},
        {"wide", OdDb::kTextRight, OdDb::kTextBase, 0, 1.8, 0, false, false},
        {"narrow, oblique", OdDb::kTextLeft, OdDb::kTextBase, 0, 0.6, 20, false, false},
        {"oblique backwards, upside down", OdDb::kTextCenter, OdDb::kTextTop, 180, 1, -15, false, false},
        {"mirrored in x", OdDb::kTextLeft, OdDb::kTextBase, 0, 1, 0, true, false},
        {"mirrored in y, right", OdDb::kTextRight, OdDb::kTextBase, 0, 1, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        build.db = db;
        OdSmartPtr<OdDbText> t = OdDbText::createObject();
        t->setDatabaseDefaults(db.get());
        t->setTextString(L"\u2588\u2588\u2588");
        t->setHeight(8);
        t->setRotation(c.rotationDeg * kPi / 180);
        t->setWidthFactor(c.widthFactor);
        t->setOblique(c.obliqueDeg * kPi / 180);
        t->mirrorInX(c.mirrorX);
        t->mirrorInY(c.mirrorY);
        t->setHorizontalMode(c.horz);
        t->setVerticalMode(c.vert);
        t->setPosition(OdGePoint3d(30, 45, 0));
        t->setAlignmentPoint(OdGePoint3d(c.horz == OdDb::kTextAlign || c.horz == OdDb::kTextFit ? 80 : 50, 45, 0));
        build.append(t.get(), {L"0", 7});
        OdGeExtents3d measured;
        ASSERT_EQ(t->getGeomExtents(measured), eOk);
        t.release();
        render("text.png", 0, 0, 100, 100, 400);
        const Box ink = inkBox(Solid);
        ASSERT_FALSE(ink.empty());
        const double px = 1 / scale;  // antialiased edges
        EXPECT_NEAR(ink.x0, measured.minPoint().x, 1.5 * px);
        EXPECT_NEAR(ink.x1, measured.maxPoint().x, 1.5 * px);
        EXPECT_NEAR(ink.y0, measured.minPoint().y, 1.5 * px);
        EXPECT_NEAR(ink.y1, measured.maxPoint().y, 1.5 * px);
    }
}

// Letters with side bearings: the ink lies inside the measured box, on the
// baseline and up to the capital height.
TEST_F(RenderTest, LetterInkStandsOnTheBaselineInsideTheMeasuredBox) {
    for (OdDb::TextHorzMode horz : {OdDb::kTextLeft, OdDb::kTextCenter, OdDb::kTextRight}) {
        SCOPED_TRACE(static_cast<int>(horz));
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        build.db = db;
        OdSmartPtr<OdDbText> t = OdDbText::createObject();
        t->setDatabaseDefaults(db.get());
        t->setTextString(L"HEH");
        t->setHeight(10);
        t->setHorizontalMode(horz);
        t->setPosition(OdGePoint3d(50, 40, 0));
        t->setAlignmentPoint(OdGePoint3d(50, 40, 0));
        build.append(t.get(), {L"0", 7});
        OdGeExtents3d measured;
        ASSERT_EQ(t->getGeomExtents(measured), eOk);
        t.release();
        render("letters.png", 0, 0, 100, 100, 800);
        const Box ink = inkBox(Solid);
        ASSERT_FALSE(ink.empty());
        const double px = 1 / scale;
        EXPECT_NEAR(ink.y0, 40, 1.5 * px);
        EXPECT_NEAR(ink.y1, measured.maxPoint().y, 1.5 * px);
        EXPECT_GE(ink.x0, measured.minPoint().x - px);
        EXPECT_LE(ink.x1, measured.maxPoint().x + px);
        EXPECT_GT(ink.x1 - ink.x0, 0.8 * (measured.maxPoint().x - measured.minPoint().x));
    }
}

// Without a window the picture shows the drawing's extents with a margin;
// an empty drawing, a lone point and a drawing far from the origin give a
// picture too, with the point in its middle.
TEST_F(RenderTest, ExtentsWithoutWindowFrameTheDrawing) {
    qvrender::RenderOptions o;
    o.widthPixels = 200;
    renderWith(o, "empty.png");
    EXPECT_EQ(width(), 200);
    EXPECT_GT(height(), 0);

    struct Lone {
        double x, y;
    };
    for (Lone p : {Lone{5, 5}, Lone{-3e6, 2e6}, Lone{1e12, -1e12}}) {
        SCOPED_TRACE(p.x);
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        build.db = db;
        build.point(p.x, p.y, {L"0", 1});
        renderWith(o, "point.png");
        ASSERT_EQ(width(), 200);
        ASSERT_EQ(height(), 200);
        bool middle = false;
        for (int dx = -2; dx <= 1; ++dx)
            for (int dy = -2; dy <= 1; ++dy) middle = middle || Red(at(100 + dx, 100 + dy));
        EXPECT_TRUE(middle);
    }

    // A small plan far from the origin fills the picture but for the margin.
    db = OdDbDatabase::createObject();
    oddbHostApplicationServices()->setWorkingDatabase(db.get());
    build.db = db;
    build.line(1e9, 1e9, 1e9 + 10, 1e9 + 5, {L"0", 1});
    renderWith(o, "far.png");
    ASSERT_EQ(width(), 200);
    left = 1e9 - 0.5;
    top = 1e9 + 5 + 0.5;
    scale = 200 / 11.0;
    EXPECT_EQ(height(), 109);  // 200 x 6 / 11
    EXPECT_TRUE(near(1e9 + 0.2, 1e9 + 0.1, Red));
    EXPECT_TRUE(near(1e9 + 9.8, 1e9 + 4.9, Red));
}

// Lines, circles and arcs that reach far outside the window keep their
// shape inside it.
TEST_F(RenderTest, GeometryFarOutsideTheWindowKeepsItsShape) {
    line(-1e12, -1e12 + 20, 1e12, 1e12 + 20, 1);  // y = x + 20
    build.circle(50, 1e12 + 80, 1e12, {L"0", 5});  // lowest point (50, 80)
    build.arc(50, -1e11 + 10, 1e11, kPi / 4, 3 * kPi / 4, {L"0", 3});  // highest point (50, 10)
    render("far.png", 0, 0, 100, 100, 400);
    for (double x : {5.0, 40.0, 75.0}) EXPECT_TRUE(near(x, x + 20, Red)) << x;
    EXPECT_FALSE(near(60, 20, Red, 3));
    EXPECT_TRUE(near(50, 80, Blue));
    EXPECT_TRUE(near(10, 80, Blue));
    EXPECT_TRUE(near(50, 10, Green));
    EXPECT_FALSE(near(50, 60, Blue, 3));
}

// An XLINE and a RAY are cut to the picture: they draw the pixels that lines
// reaching far past its edges draw; the ray nothing behind its base. A
// picture framed on its own draws no more of them than the frame shows.
TEST_F(RenderTest, LinesWithoutEndAreCutToThePicture) {
    auto pixels = [this] {
        std::vector<unsigned> all;
        for (int py = 0; py < height(); ++py)
            for (int px = 0; px < width(); ++px) all.push_back(at(px, py));
        return all;
    };
    build.unbounded(false, 30, 40, 1, 1, {L"0", 1});  // y = x + 10
    build.unbounded(true, 50, 20, 2, 0, {L"0", 5});   // y = 20 from x = 50 on
    render("unbounded.png");
    const std::vector<unsigned> cut = pixels();
    for (double x : {1.0, 45.0, 89.0}) EXPECT_TRUE(near(x, x + 10, Red)) << x;
    EXPECT_TRUE(near(51, 20, Blue));
    EXPECT_TRUE(near(99, 20, Blue));
    EXPECT_FALSE(near(45, 20, Blue, 3)) << "behind the ray's base";

    db = OdDbDatabase::createObject();
    oddbHostApplicationServices()->setWorkingDatabase(db.get());
    build.db = db;
    line(-1e4, -1e4 + 10, 1e4, 1e4 + 10, 1);
    build.line(50, 20, 1e4, 20, {L"0", 5});
    render("lines.png");
    const std::vector<unsigned> lines = pixels();
    ASSERT_EQ(cut.size(), lines.size());
    size_t differ = 0;
    for (size_t i = 0; i < cut.size(); ++i) differ += cut[i] != lines[i];
    EXPECT_EQ(differ, 0u);

    // Framed by the other entities' extents: the line alone sets the window.
    db = OdDbDatabase::createObject();
    oddbHostApplicationServices()->setWorkingDatabase(db.get());
    build.db = db;
    line(0, 0, 100, 50, 3);
    build.unbounded(false, 1e6, 0, 0, 1, {L"0", 1});  // far outside the frame
    qvrender::RenderOptions o;
    o.widthPixels = 200;
    renderWith(o, "framed.png");
    EXPECT_EQ(width(), 200);
    EXPECT_EQ(height(), 109);  // the line's box and its margin, 110 x 60
    EXPECT_TRUE(inkBox(Red).empty());

    // Alone, an XLINE is framed as a point: a square of 100 about its base,
    // the line down its middle.
    db = OdDbDatabase::createObject();
    oddbHostApplicationServices()->setWorkingDatabase(db.get());
    build.db = db;
    build.unbounded(false, 1e6, 5, 0, 1, {L"0", 1});
    renderWith(o, "alone.png");
    ASSERT_EQ(width(), 200);
    ASSERT_EQ(height(), 200);
    left = 1e6 - 50;
    top = 5 + 50;
    scale = 2;
    const Box ink = inkBox(Red);
    EXPECT_NEAR(ink.x0, 1e6, 1);
    EXPECT_NEAR(ink.x1, 1e6, 1);
    EXPECT_NEAR(ink.y0, -45, 0.6);
    EXPECT_NEAR(ink.y1, 55, 0.6);
}

// Unusable windows and widths fail with a message instead of a picture.
TEST_F(RenderTest, WindowsThatCannotMakeAPictureAreRefused) {
    line(0, 0, 10, 10, 1);
    struct Case {
        double x0, y0, x1, y1;
        int width;
    };
    // Flat, wider than a double can hold, and 200000 pixels high.
    for (Case c : {Case{0, 0, 0, 10, 200}, Case{-1e308, -1e308, 1e308, 1e308, 200}, Case{0, 0, 1, 1000, 200}}) {
        SCOPED_TRACE(c.x1);
        qvrender::RenderOptions o;
        o.hasWindow = true;
        o.windowMin = OdGePoint3d(c.x0, c.y0, 0);
        o.windowMax = OdGePoint3d(c.x1, c.y1, 0);
        o.widthPixels = c.width;
        std::string error;
        const auto path = sysDir / "bad.png";
        EXPECT_FALSE(qvrender::RenderDrawing(db.get(), path.string(), o, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// Several pictures of text in one process, in different fonts: each
// picture's glyphs come from its own fonts, however the faces of the
// pictures before were held and let go.
TEST_F(RenderTest, PicturesOneAfterAnotherDrawTheirOwnFonts) {
    auto drawing = [&](const wchar_t* font) {
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        build.db = db;
        OdSmartPtr<OdDbTextStyleTableRecord> style = OdDbTextStyleTableRecord::createObject();
        style->setName(L"LOOK");
        style->setFileName(font);
        OdDbObjectPtr table = db->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
        const OdDbObjectId styleId = OdDbSymbolTable::cast(table.get())->add(style.get());
        table.release();
        style.release();
        OdSmartPtr<OdDbText> t = OdDbText::createObject();
        t->setDatabaseDefaults(db.get());
        t->setTextStyle(styleId);
        t->setTextString(L"gW@");
        t->setHeight(20);
        t->setPosition(OdGePoint3d(10, 40, 0));
        build.append(t.get(), {L"0", 1});
        OdGeExtents3d measured;
        EXPECT_EQ(t->getGeomExtents(measured), eOk);
        return measured;
    };
    // The fourth and fifth pictures repeat the first and second.
    const wchar_t* fonts[] = {L"DejaVuSerif.ttf", L"", L"DejaVuSansMono.ttf", L"DejaVuSerif.ttf", L""};
    std::vector<std::vector<unsigned>> pictures;
    for (const wchar_t* font : fonts) {
        SCOPED_TRACE(OdString(font).toUtf8());
        const OdGeExtents3d measured = drawing(font);
        render(("font" + std::to_string(pictures.size()) + ".png").c_str(), 0, 0, 100, 100, 400);
        const Box ink = inkBox(Red);
        ASSERT_FALSE(ink.empty());
        const double px = 1 / scale;
        EXPECT_NEAR(ink.y0, measured.minPoint().y, 1.5 * px);
        EXPECT_NEAR(ink.y1, measured.maxPoint().y, 1.5 * px);
        EXPECT_GE(ink.x0, measured.minPoint().x - px);
        EXPECT_LE(ink.x1, measured.maxPoint().x + px);
        pictures.emplace_back();
        for (int py = 0; py < height(); ++py)
            for (int x = 0; x < width(); ++x) pictures.back().push_back(at(x, py));
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[0], pictures[2]);
    EXPECT_TRUE(pictures[3] == pictures[0]);
    EXPECT_TRUE(pictures[4] == pictures[1]);
}

}  // namespace
