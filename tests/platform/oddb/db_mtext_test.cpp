// Multi-line text: formatting codes taken out or honoured (line breaks,
// heights, colours), lines wrapped to the width with TEXT's metrics, and the
// lines placed by the attachment point.
#include <set>

#include "db_testing.h"

namespace {

OdDbMTextPtr make(const wchar_t* contents, double width = 0,
                  OdDbMText::AttachmentPoint at = OdDbMText::kTopLeft) {
    OdDbMTextPtr t = OdDbMText::createObject();
    t->setContents(contents);
    t->setTextHeight(5);
    t->setWidth(width);
    t->setAttachment(at);
    return t;
}

int lineCount(const std::vector<OdDbMText::Piece>& pieces) {
    std::set<int> lines;
    for (const auto& p : pieces) lines.insert(p.line);
    return static_cast<int>(lines.size());
}

TEST(MText, CodesAreHonouredOrTakenOut) {
    struct Case {
        const wchar_t* contents;
        const wchar_t* plain;
    };
    const Case cases[] = {
        {L"one\\Ptwo", L"one\ntwo"},
        {L"{\\H2x;big} small", L"big small"},
        {L"\\fArial|b1|i0;bold \\C1;red", L"bold red"},
        {L"1\\S1^2; inch", L"11/2 inch"},
        {L"a\\\\b \\{c\\}", L"a\\b {c}"},
        {L"\\LUnder\\l \\Oover\\o \\Kstruck\\k", L"Under over struck"},
        {L"\\U+4E2D", L"\u4E2D"},
    };
    for (const Case& c : cases) EXPECT_EQ(make(c.contents)->text(), OdString(c.plain)) << OdString(c.contents).toUtf8();
}

TEST(MText, HeightsAndColoursOfThePieces) {
    const std::vector<OdDbMText::Piece> pieces = make(L"{\\H2x;\\C1;Big} small")->layout();
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].text, OdString(L"Big"));
    EXPECT_EQ(pieces[0].height, 10);
    EXPECT_TRUE(pieces[0].hasColor);
    EXPECT_EQ(pieces[0].color.colorIndex(), 1);
    // After the group: the text's own height and the entity's colour.
    EXPECT_EQ(pieces.back().height, 5);
    EXPECT_FALSE(pieces.back().hasColor);
    // The taller line puts the first baseline its capital height down.
    EXPECT_EQ(pieces[0].y, -10);
}

TEST(MText, WrapsToItsWidthAndPlacesByAttachment) {
    const wchar_t* words = L"one two three four five six seven eight";
    const double unwrapped = [&] {
        OdGePoint3dArray c;
        make(words)->getBoundingPoints(c);
        return c[1].x - c[0].x;
    }();
    struct Case {
        double width;
        int lines;
    };
    for (const Case& c : {Case{0, 1}, Case{unwrapped * 1.01, 1}, Case{unwrapped * 0.6, 2}, Case{unwrapped * 0.3, 4}}) {
        const std::vector<OdDbMText::Piece> pieces = make(words, c.width)->layout();
        EXPECT_EQ(lineCount(pieces), c.lines) << c.width;
        OdGePoint3dArray box;
        make(words, c.width)->getBoundingPoints(box);
        if (c.width > 0) {
            EXPECT_LE(box[1].x - box[0].x, c.width * 1.01) << c.width;
        }
    }
    // Chinese breaks between any two characters: two and a half to a line.
    OdGePoint3dArray chinese;
    make(L"石材石材石材石材")->getBoundingPoints(chinese);
    EXPECT_EQ(lineCount(make(L"石材石材石材石材", (chinese[1].x - chinese[0].x) / 8 * 2.5)->layout()), 4);
    // Attachment: the box about the location.
    struct At {
        OdDbMText::AttachmentPoint at;
        double fx, fy;  // where the location lies in the text's box, 0..1 from its lower left
    };
    const At ats[] = {{OdDbMText::kTopLeft, 0, 1}, {OdDbMText::kMiddleCenter, 0.5, 0.5},
                      {OdDbMText::kBottomRight, 1, 0}};
    for (const At& a : ats) {
        OdDbMTextPtr t = make(L"first\\Psecond", 100, a.at);
        OdGePoint3dArray box;
        t->getBoundingPoints(box);
        const double w = box[1].x - box[0].x, h = box[2].y - box[1].y;
        ASSERT_GT(h, 5 * 5.0 / 3) << a.at;  // two lines
        EXPECT_NEAR(-box[0].x, a.fx * w, 1) << a.at;
        EXPECT_NEAR(-box[0].y, a.fy * h, 1.5) << a.at;
    }
}

TEST(MText, MovesTurnsAndScales) {
    OdDbMTextPtr t = make(L"slab", 40);
    t->setLocation(OdGePoint3d(10, 10, 0));
    OdGeMatrix3d m;
    m.setToRotation(OdaPI2, OdGeVector3d::kZAxis, OdGePoint3d(10, 10, 0));
    m = OdGeMatrix3d().setToScaling(2, OdGePoint3d(10, 10, 0)) * m;
    ASSERT_EQ(t->transformBy(m), eOk);
    expectNear(t->location(), OdGePoint3d(10, 10, 0));
    expectNear(OdGePoint3d::kOrigin + t->direction(), OdGePoint3d(0, 1, 0));
    EXPECT_NEAR(t->textHeight(), 10, 1e-12);
    EXPECT_NEAR(t->width(), 80, 1e-12);
}

}  // namespace
