/*
 * Draws labels into a recorder and checks where their text and arrow end up. Each test sets up a
 * label, has it drawn, and compares the recorded primitives with positions worked out from the
 * text length, the text size and the alignment. The text size is the text height times the paper
 * scale, and the arrow adds 2.3 text sizes behind the text: a gap of 0.3 and an arrow of 2.
 * Explode and extents are checked as well.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SlabtagFixture.h"
#include "oddb/gi/OdGiPrimitiveRecorder.h"
#include "oddb/gi/OdGiTextStyle.h"
#include "sharekit/ImDatabase.h"

namespace {

// Points into the recorder's primitives and owns nothing. The pointers hold until the next draw,
// which clears the recorder; arrow stays null when no polygon was drawn.
struct Drawn {
    const OdGiPrimitive* text = nullptr;
    const OdGiPrimitive* arrow = nullptr;
};

class LabelDisplayTest : public slabtagtest::LabelTest {
protected:
    // With alpha off the number is shown as digits, and with the arrow off only the text length
    // affects alignment; tests that need the arrow switch it on.
    AcSlabtagPtr label() {
        AcSlabtagPtr l = AcSlabtag::createObject();
        l->SetIsAlpha(0);
        l->SetIsArrow(0);
        l->SetNumber("12");
        return l;
    }
    Drawn draw(const AcSlabtag& l) {
        recorder.clear();
        EXPECT_TRUE(l.worldDraw(&recorder));
        Drawn d;
        // If there were several texts or polygons, the last of each kind would be kept.
        for (const auto& p : recorder.primitives()) {
            if (p.kind == OdGiPrimitive::kText) d.text = &p;
            if (p.kind == OdGiPrimitive::kPolygon) d.arrow = &p;
        }
        EXPECT_NE(d.text, nullptr);
        return d;
    }
    // Length of the shown text as the label measures it.
    double lengthOf(const AcSlabtag& l) {
        OdGiTextStyle style;
        fromOdDbTextStyle(style, OdString::fromGbk(l.GetTextStyle().str()), db.get());
        // Must be the size the label draws with, paper scale included, or the expected shifts
        // would be wrong: 3.5 at scale 100 is measured at 350.
        style.setTextSize(l.GetTextHeight() * l.GetPaperScale());
        style.setXScale(l.GetWidthFactor());
        return IM_GetGiTextLength(l.GetPrefix() + l.GetNumberText() + l.GetSuffix(), style);
    }
    OdGiPrimitiveRecorder recorder;
};

void ExpectPoint(const OdGePoint3d& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-6);
    EXPECT_NEAR(p.y, y, 1e-6);
}

TEST_F(LabelDisplayTest, LeftBottomTextStartsAtThePosition) {
    AcSlabtagPtr l = label();
    l->SetPrefix("F");
    l->SetSuffix("b");
    Drawn d = draw(*l);
    ExpectPoint(d.text->position, 0, 0);
    EXPECT_EQ(d.text->text, OdString(L"F12b"));
    EXPECT_TRUE(d.text->raw);
    EXPECT_NEAR(d.text->textStyle.textSize(), 3.5, 1e-12);
    ExpectPoint(OdGePoint3d(d.text->direction.x, d.text->direction.y, 0), 1, 0);
    EXPECT_EQ(d.arrow, nullptr);
}

TEST_F(LabelDisplayTest, HorizontalAlignmentShiftsByTheTextLength) {
    AcSlabtagPtr l = label();
    const double len = lengthOf(*l);
    // A length of 0 would make the centre and right shifts 0, and both checks below would then
    // pass without any alignment being done.
    ASSERT_GT(len, 0);
    l->SetHorzMode(IcDb::kTextCenter);
    ExpectPoint(draw(*l).text->position, -len / 2, 0);
    l->SetHorzMode(IcDb::kTextRight);
    ExpectPoint(draw(*l).text->position, -len, 0);
}

// The arrow's tip is vertex 3 of its outline.
TEST_F(LabelDisplayTest, ArrowTipLandsOnThePositionWithRightAlignment) {
    for (double scale : {1.0, 100.0}) {
        AcSlabtagPtr l = label();
        l->SetIsArrow(1);
        l->SetPaperScale(scale);
        l->SetPosition(OdGePoint3d(10, 20, 0));
        l->SetHorzMode(IcDb::kTextRight);
        Drawn d = draw(*l);
        ASSERT_NE(d.arrow, nullptr);
        ASSERT_EQ(d.arrow->points.size(), 8u);
        EXPECT_EQ(d.arrow->traits.fillType, kOdGiFillAlways);
        // Right alignment puts the tip, not the text's end, at the position's x. The baseline
        // stays at y = 20, so the centre line is half a text size higher: 21.75 at scale 1 and 195
        // at scale 100.
        ExpectPoint(d.arrow->points[3], 10, 20 + 3.5 * scale / 2);
        // The outline is closed by repeating its first vertex, so eight recorded points describe
        // seven corners.
        EXPECT_EQ(d.arrow->points[7], d.arrow->points[0]);
    }
}

TEST_F(LabelDisplayTest, CentredTextAndArrowAreCentredTogether) {
    AcSlabtagPtr l = label();
    l->SetIsArrow(1);
    l->SetHorzMode(IcDb::kTextCenter);
    const double len = lengthOf(*l);
    Drawn d = draw(*l);
    // From the text start to the tip: L + 2.3 h, centred on the position.
    EXPECT_NEAR(d.text->position.x, -(len + 2.3 * 3.5) / 2, 1e-6);
    EXPECT_NEAR(d.arrow->points[3].x, (len + 2.3 * 3.5) / 2, 1e-6);
}

TEST_F(LabelDisplayTest, MiddleAlignmentAtPaperScale100) {
    AcSlabtagPtr l = label();
    l->SetIsArrow(1);
    l->SetPaperScale(100);
    l->SetVertMode(IcDb::kTextVertMid);
    Drawn d = draw(*l);
    // Middle alignment lowers the text by half its drawn size: 3.5 * 100 / 2 = 175.
    ExpectPoint(d.text->position, 0, -175);
    EXPECT_NEAR(d.text->textStyle.textSize(), 350, 1e-9);
    // The arrow is drawn at the text's size: its centre line is half the
    // drawn text height above the moved position.
    EXPECT_NEAR(d.arrow->points[3].y, -175 + 175, 1e-6);
    // From the arrow's rear, vertex 0, to its tip are two text sizes; the remaining 0.3 of the 2.3
    // is the gap before it.
    EXPECT_NEAR(d.arrow->points[3].x - d.arrow->points[0].x, 2 * 350, 1e-6);
}

TEST_F(LabelDisplayTest, Angle90RunsAlongYWithUpAlongMinusX) {
    AcSlabtagPtr l = label();
    l->SetAngle(90);
    l->SetVertMode(IcDb::kTextTop);
    Drawn d = draw(*l);
    EXPECT_NEAR(d.text->direction.x, 0, 1e-9);
    EXPECT_NEAR(d.text->direction.y, 1, 1e-9);
    ExpectPoint(d.text->position, 3.5, 0);  // moved down its height along -Y', which is +X
}

TEST_F(LabelDisplayTest, EmptyTextStillDrawsAndTheArrowStartsAfterTheGap) {
    AcSlabtagPtr l = label();
    l->SetIsArrow(1);
    l->SetNumber("");
    Drawn d = draw(*l);
    EXPECT_EQ(d.text->text, OdString());
    // The text length is 0, so the arrow's rear lies at the gap alone, 0.3 * 3.5 = 1.05, and
    // slightly below the centre line: 1.75 - 0.11655.
    ExpectPoint(d.arrow->points[0], 0.3 * 3.5, 3.5 / 2 - 0.0333 * 3.5);
}

TEST_F(LabelDisplayTest, ExplodeGivesNothingAndExtentsCoverTheText) {
    AcSlabtagPtr l = label();
    OdRxObjectPtrArray parts;
    EXPECT_EQ(l->explode(parts), eOk);
    EXPECT_TRUE(parts.isEmpty());
    l->SetPosition(OdGePoint3d(50, 60, 0));
    OdGeExtents3d box;
    ASSERT_EQ(l->getGeomExtents(box), eOk);
    EXPECT_NEAR(box.minPoint().x, 50, 0.5);
    // The tolerances are loose because the extents follow the font's glyphs, which need not fill
    // the nominal text height or length.
    EXPECT_GT(box.maxPoint().x, 50 + 0.5 * lengthOf(*l));
    EXPECT_NEAR(box.maxPoint().y, 63.5, 0.8);
}

}  // namespace

namespace {

// Every alignment on a turned label: the shifts run along the label's own
// direction and up direction, the arrow's tip stays 2.3 text sizes after the
// text's end on its centre line, and only centre, right, middle and top move
// the text at all.
TEST_F(LabelDisplayTest, AlignmentsFollowTheLabelsDirection) {
    // The drawn text size is 10, so the arrow adds 23 units to the length that centre and right
    // alignment work with.
    const double size = 2.5 * 4;
    for (double angle : {30.0, -120.0}) {
        const double rad = angle * 3.1415926535 / 180;
        // Unit vectors of the turned label: x runs along the text, and y is x turned a quarter
        // counterclockwise, the label's up direction.
        const OdGeVector3d x(std::cos(rad), std::sin(rad), 0), y(-std::sin(rad), std::cos(rad), 0);
        for (int horz = 0; horz <= 5; ++horz) {
            for (int vert = 0; vert <= 3; ++vert) {
                AcSlabtagPtr l = label();
                l->SetIsArrow(1);
                l->SetTextHeight(2.5);
                l->SetPaperScale(4);
                l->SetAngle(angle);
                l->SetHorzMode(static_cast<IcDb::TextHorzMode>(horz));
                l->SetVertMode(static_cast<IcDb::TextVertMode>(vert));
                const OdGePoint3d at(100, -40, 2);
                l->SetPosition(at);
                const double len = lengthOf(*l);
                // Centre moves back by half of text plus arrow and right by all of it. The other
                // horizontal modes, 3 to 5 included, leave the start where it is.
                const double along = horz == 1 ? (len + 2.3 * size) / 2 : horz == 2 ? len + 2.3 * size : 0;
                const double down = vert == 2 ? size / 2 : vert == 3 ? size : 0;
                const OdGePoint3d start = at - x * along - y * down;
                Drawn d = draw(*l);
                ASSERT_NE(d.arrow, nullptr);
                EXPECT_NEAR(d.text->position.distanceTo(start), 0, 1e-9) << angle << " " << horz << "/" << vert;
                EXPECT_NEAR((d.text->direction - x).length(), 0, 1e-9) << angle;
                // Built from the shifted start, so the arrow has to move with the text. The
                // position's z of 2 enters the distance as well, so a label drawn at height 0
                // would fail.
                const OdGePoint3d tip = start + x * (len + 2.3 * size) + y * (size / 2);
                EXPECT_NEAR(d.arrow->points[3].distanceTo(tip), 0, 1e-9) << angle << " " << horz << "/" << vert;
            }
        }
    }
}

}  // namespace
