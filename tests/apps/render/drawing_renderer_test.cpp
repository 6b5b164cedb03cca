// Pictures of small drawings: lines, circles, text and a label's arrow land
// on the pixels where the view puts them, in their colours.
#include <gtest/gtest.h>

#include <cairo.h>

#include "../../support/QvTestHost.h"
#include "oddb/OdDb.h"
#include "render/DrawingRenderer.h"
#include "slabtag/AcSlabtag.h"

namespace {

class RenderTest : public qvtest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (!AcSlabtag::g_pDesc) AcSlabtag::rxInit();
        ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    }
    void TearDown() override {
        ms.release();
        if (image) cairo_surface_destroy(image);
        HostTest::TearDown();
    }
    void line(double x1, double y1, double x2, double y2, int color) {
        OdDbLinePtr l = OdDbLine::createObject();
        l->setDatabaseDefaults(db.get());
        l->setStartPoint(OdGePoint3d(x1, y1, 0));
        l->setEndPoint(OdGePoint3d(x2, y2, 0));
        l->setColorIndex(static_cast<OdUInt16>(color));
        ms->appendOdDbEntity(l.get());
    }
    // Renders the window (0,0)-(100,100) at 200 x 200 pixels: 2 pixels a unit,
    // world (x, y) at pixel (2x, 200 - 2y).
    void render(const char* name = "out.png") {
        ms.release();
        qvrender::RenderOptions o;
        o.hasWindow = true;
        o.windowMin = OdGePoint3d(0, 0, 0);
        o.windowMax = OdGePoint3d(100, 100, 0);
        o.widthPixels = 200;
        const std::string path = (sysDir / name).string();
        std::string error;
        ASSERT_TRUE(qvrender::RenderDrawing(db.get(), path, o, error)) << error;
        image = cairo_image_surface_create_from_png(path.c_str());
        ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(cairo_image_surface_get_width(image), 200);
        ASSERT_EQ(cairo_image_surface_get_height(image), 200);
    }
    // 0xRRGGBB of the pixel showing world point (x, y).
    unsigned pixel(double x, double y) {
        const int px = static_cast<int>(2 * x), py = static_cast<int>(200 - 2 * y);
        cairo_surface_flush(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        const auto* row = reinterpret_cast<const uint32_t*>(data + py * stride);
        return row[px] & 0xFFFFFF;
    }
    // Whether any pixel within r pixels of world (x, y) shows the colour;
    // edges are antialiased, so a colour is a range.
    bool near(double x, double y, bool (*shows)(unsigned), int r = 1) {
        for (int dx = -r; dx <= r; ++dx)
            for (int dy = -r; dy <= r; ++dy)
                if (shows(pixel(x + dx / 2.0, y + dy / 2.0))) return true;
        return false;
    }
    OdDbBlockTableRecordPtr ms;
    cairo_surface_t* image = nullptr;
};

const unsigned kWhite = 0xFFFFFF;
unsigned R(unsigned c) { return c >> 16 & 0xFF; }
unsigned G(unsigned c) { return c >> 8 & 0xFF; }
unsigned B(unsigned c) { return c & 0xFF; }
bool Red(unsigned c) { return R(c) > 200 && G(c) < 140 && B(c) < 140; }
bool Dark(unsigned c) { return R(c) < 160 && R(c) == G(c) && G(c) == B(c); }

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
    t.release();
    OdDbLinePtr l = OdDbLine::createObject();
    l->setDatabaseDefaults(db.get());
    l->setStartPoint(OdGePoint3d(10, 30, 0));
    l->setEndPoint(OdGePoint3d(90, 30, 0));
    l->setLayer(L"RED");
    ms->appendOdDbEntity(l.get());
    render();
    EXPECT_TRUE(near(50, 30, Red));
}

TEST_F(RenderTest, LabelTextAndFilledArrowAreDrawn) {
    AcSlabtagPtr label = AcSlabtag::createObject();
    label->SetIsAlpha(0);
    label->SetIsArrow(1);
    label->SetNumber("8");
    label->SetTextHeight(10);
    label->SetPosition(OdGePoint3d(20, 40, 0));
    label->setColorIndex(1);
    ms->appendOdDbEntity(label.get());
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

TEST_F(RenderTest, SvgAndPdfAreWrittenAndOtherExtensionsRefused) {
    line(0, 0, 100, 100, 3);
    ms.release();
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

}  // namespace
