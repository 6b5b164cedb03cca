// Hatches: the area a solid fill covers (holes left out), the length of the
// pattern lines clipped to the boundary, and moves of boundary and pattern.
#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <initializer_list>
#include <utility>

#include "db_testing.h"
#include "oddb/gi/OdGiPrimitiveRecorder.h"

namespace {

using Tags = std::vector<std::pair<int, const char*>>;

// Builds a hatch from pairs of group code and text, which setTags reads in the given order. The
// text is copied here, but a Tags list itself holds only pointers, so the strings behind it must
// live for as long as a test uses the list.
OdDbHatchPtr hatch(const Tags& tags) {
    std::vector<OdDbHatch::Tag> own;
    for (const auto& t : tags) own.push_back(OdDbHatch::Tag{t.first, t.first == 2, OdString::fromUtf8(t.second)});
    OdDbHatchPtr h = OdDbHatch::createObject();
    h->setTags(std::move(own), OdGeVector3d::kZAxis);
    return h;
}

// A polyline loop of a square [x0, x0 + s] squared.
Tags square(double x0, double y0, double s) {
    // Appending to a deque leaves its existing strings where they are, so the pointers handed out
    // stay valid; a vector would move them as it grows. It is static so that the strings outlast
    // the call.
    static std::deque<std::string> keep;  // the values the tags point at
    Tags t{{92, "3"}, {72, "0"}, {73, "1"}, {93, "4"}};
    // The corners run counter-clockwise from the lower left, and their number matches the 93 tag
    // above.
    const double xs[4] = {x0, x0 + s, x0 + s, x0}, ys[4] = {y0, y0, y0 + s, y0 + s};
    for (int i = 0; i < 4; ++i) {
        keep.push_back(std::to_string(xs[i]));
        t.push_back({10, keep.back().c_str()});
        keep.push_back(std::to_string(ys[i]));
        t.push_back({20, keep.back().c_str()});
    }
    return t;
}

// The order of the parts matters: codes such as 10, 72 and 93 come up more than once, and their
// place in the list tells what they belong to.
Tags join(std::initializer_list<Tags> parts) {
    Tags all;
    for (const Tags& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const Tags kHead{{100, "AcDbHatch"}, {10, "0"}, {20, "0"}, {30, "0"}};

// Sums the signed area of each group of four corners by the cross products of its edges. The
// square (0,0), (10,0), (10,10), (0,10) gives 100, and the reverse order -100. Quads that turned
// opposite ways would cancel out, so all of them must turn alike for the sum to be the covered
// area.
double area(const std::vector<OdGePoint3d>& quads) {
    double a = 0;
    for (size_t i = 0; i + 3 < quads.size(); i += 4)
        for (int k = 0; k < 4; ++k) {
            const OdGePoint3d& p = quads[i + k];
            const OdGePoint3d& q = quads[i + (k + 1) % 4];
            a += (p.x * q.y - q.x * p.y) / 2;
        }
    return a;
}

// The points are taken in pairs, each pair being the two ends of one separate segment.
double length(const std::vector<OdGePoint3d>& ends) {
    double l = 0;
    for (size_t i = 0; i + 1 < ends.size(); i += 2) l += ends[i].distanceTo(ends[i + 1]);
    return l;
}

TEST(Hatch, SolidFillCoversTheBoundaryLessItsHoles) {
    // The hole takes 3 * 3 from 100 and leaves 91. The half disc has a line from (10,0) to (-10,0)
    // and an arc of radius 10 back from 180 to 360 degrees, so its area is half of 100 pi.
    struct Case {
        const char* what;
        Tags tags;
        double area;
    } cases[] = {
        {"square", join({kHead, {{2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}}, square(0, 0, 10)}), 100},
        {"square with a hole", join({kHead, {{2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "2"}}, square(0, 0, 10),
                                     square(2, 2, 3)}),
         91},
        {"half disc of edges: a line and an arc",
         join({kHead, {{2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}, {92, "1"}, {93, "2"}, {72, "1"}, {10, "10"},
                       {20, "0"}, {11, "-10"}, {21, "0"}, {72, "2"}, {10, "0"}, {20, "0"}, {40, "10"},
                       {50, "180"}, {51, "360"}, {73, "1"}}}),
         50 * OdaPI},
    };
    for (const Case& c : cases) {
        OdDbHatchPtr h = hatch(c.tags);
        ASSERT_TRUE(h->hasBoundary()) << c.what;
        std::vector<OdGePoint3d> quads;
        h->fillTrapezoids(quads);
        // The sign depends on the direction of the corners, so only the size is compared. The
        // allowance of a thousandth leaves room for a curved edge filled with straight-sided
        // pieces.
        EXPECT_NEAR(std::fabs(area(quads)), c.area, c.area * 1e-3) << c.what;
    }
}

TEST(Hatch, PatternLinesAreClippedToTheBoundary) {
    const Tags pattern{{2, "P"}, {70, "0"}, {71, "0"}, {91, "2"}};
    // One family of level lines from (0, 0.5) with a step of 1, so they lie at 0.5, 1.5 and so on
    // up to 9.5 and none falls on an edge. The hole from 2 to 5 is crossed at 2.5, 3.5 and 4.5.
    // The dash count 79 has to follow, and each case supplies it.
    const Tags lines{{75, "0"}, {76, "1"}, {52, "0"}, {41, "1"}, {77, "0"}, {78, "1"}, {53, "0"}, {43, "0"},
                     {44, "0.5"}, {45, "0"}, {46, "1"}};
    struct Case {
        const char* what;
        Tags dashes;
        double length;
    } cases[] = {
        // Ten lines across a 10 x 10 square, less a 3 x 3 hole (three lines cross it).
        {"continuous", {{79, "0"}}, 100 - 9},
        // Dashes of 1 and gaps of 1 from x = 0: half of each line, the hole
        // (x 2..5) taking the dashes from 2 to 3 and 4 to 5 of three lines.
        {"dashed", {{79, "2"}, {49, "1"}, {49, "-1"}}, 50 - 3 * 2},
    };
    for (const Case& c : cases) {
        OdDbHatchPtr h = hatch(join({kHead, pattern, square(0, 0, 10), square(2, 2, 3), lines, c.dashes}));
        ASSERT_TRUE(h->hasBoundary()) << c.what;
        ASSERT_EQ(h->patternLines().size(), 1u) << c.what;
        std::vector<OdGePoint3d> ends;
        h->patternSegments(ends);
        EXPECT_NEAR(length(ends), c.length, 1e-9) << c.what;
        for (const OdGePoint3d& p : ends) {
            // The ends lie on the left and right edges, so x gets a small tolerance; y needs none
            // because no line touches the top or bottom.
            EXPECT_TRUE(p.x >= -1e-9 && p.x <= 10 + 1e-9 && p.y > 0 && p.y < 10) << c.what;
            EXPECT_FALSE(p.x > 2 + 1e-9 && p.x < 5 - 1e-9 && p.y > 2 && p.y < 5) << c.what << ": in the hole";
        }
    }
}

TEST(Hatch, MovesBoundaryAndPattern) {
    const Tags tags = join({kHead, {{2, "P"}, {70, "0"}, {71, "0"}, {91, "1"}}, square(0, 0, 10),
                            {{75, "0"}, {76, "1"}, {52, "0"}, {41, "1"}, {77, "0"}, {78, "1"}, {53, "45"},
                             {43, "1"}, {44, "2"}, {45, "0"}, {46, "3"}, {79, "0"}, {98, "1"}, {10, "5"},
                             {20, "5"}}});
    OdDbHatchPtr h = hatch(tags);
    ASSERT_EQ(h->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, -4, 0))), eOk);
    OdGeExtents3d box;
    ASSERT_EQ(h->getGeomExtents(box), eOk);
    EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(10, -4, 0)));
    EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(20, 6, 0)));
    const OdDbHatch::PatternLine& l = h->patternLines().at(0);
    // The base (1,2) moves by (10,-4). The offset is the step from one line to the next and has no
    // place of its own, so a translation leaves it alone.
    EXPECT_TRUE(l.base.isEqualTo(OdGePoint2d(11, -2))) << "the pattern moves with it";
    EXPECT_TRUE(l.offset.isEqualTo(OdGeVector2d(0, 3))) << "its offset does not";
    // The seed point moved too; the elevation point stays.
    std::vector<std::pair<int, double>> seen;
    // The tags 100 and 2 hold names, which std::stod would reject with an exception.
    for (const auto& t : h->tags())
        if (t.code != 100 && t.code != 2) seen.push_back({t.code, std::stod(t.value.toUtf8())});
    // The last two tags are the seed point, moved from (5,5) to (15,1).
    EXPECT_EQ(seen[seen.size() - 2], (std::pair<int, double>{10, 15}));
    EXPECT_EQ(seen.back(), (std::pair<int, double>{20, 1}));
    EXPECT_EQ(seen[0], (std::pair<int, double>{10, 0}));
}

TEST(Hatch, RefusesWhatItCannotKeepAndStaysAsItWas) {
    const Tags good = join({kHead, {{2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}}, square(0, 0, 10)});
    // 1e308 still fits into a double, but moved by another 1e308 it passes the largest one, about
    // 1.8e308.
    const Tags far = join({kHead, {{2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}}, square(1e308, 0, 1)});
    const Tags unread = join({kHead, {{2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}, {92, "1"}, {93, "1"}, {72, "9"}}});
    struct Case {
        const char* what;
        Tags tags;
        // In the case with factors 1e308 and 1e-300 the product is an ordinary 1e8, so a check of
        // the plane's scaled area alone would accept it, though the square of the first factor
        // overflows.
        OdGeMatrix3d xform;
        OdResult result;
    } cases[] = {
        {"the plane flattened to a line", good, OdGeMatrix3d::scaling(OdGeScale3d(1, 0, 1)), eInvalidInput},
        {"the plane squashed to a point", good, OdGeMatrix3d::scaling(0), eInvalidInput},
        {"a boundary that did not read", unread, OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)), eNotApplicable},
        {"the plane's axes beyond the numbers", good, OdGeMatrix3d::scaling(OdGeScale3d(1e308, 1e-300, 1)),
         eInvalidInput},
        {"corners beyond the numbers", far, OdGeMatrix3d::translation(OdGeVector3d(1e308, 0, 0)), eInvalidInput},
    };
    for (const Case& c : cases) {
        OdDbHatchPtr h = hatch(c.tags);
        EXPECT_EQ(h->transformBy(c.xform), c.result) << c.what;
        // A refused transform must leave every tag as it was, both in number and in text.
        ASSERT_EQ(h->tags().size(), c.tags.size()) << c.what;
        for (size_t i = 0; i < c.tags.size(); ++i) EXPECT_EQ(h->tags()[i].value.toUtf8(), c.tags[i].second) << c.what;
    }
}

TEST(Hatch, ItsLinksAreReplacedOrDroppedWithItsAssociativity) {
    const Tags tags = join({kHead, {{2, "SOLID"}, {70, "1"}, {71, "1"}, {91, "1"}}, square(0, 0, 10),
                            {{97, "2"}, {330, "2A"}, {330, "2B"}, {75, "1"}, {76, "1"}, {98, "0"}}});
    OdDbHatchPtr h = hatch(tags);
    ASSERT_TRUE(h->isAssociative());
    EXPECT_EQ(h->sourceHandles(), (std::vector<OdDbHandle>{OdDbHandle(0x2A), OdDbHandle(0x2B)}));
    // Two links are stored, so a list of one is refused and no link is added or removed.
    EXPECT_EQ(h->setSourceHandles({OdDbHandle(0x3A)}), eInvalidInput) << "one link for two";
    // The values are exchanged in place, so the number of tags stays the same.
    ASSERT_EQ(h->setSourceHandles({OdDbHandle(0x3A), OdDbHandle(0x3C)}), eOk);
    EXPECT_EQ(h->sourceHandles(), (std::vector<OdDbHandle>{OdDbHandle(0x3A), OdDbHandle(0x3C)}));
    EXPECT_EQ(h->tags().size(), tags.size());
    h->removeAssociativity();
    EXPECT_FALSE(h->isAssociative());
    EXPECT_TRUE(h->sourceHandles().empty());
    std::vector<int> codes;
    for (const auto& t : h->tags()) codes.push_back(t.code);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 330), 0);
    EXPECT_EQ(codes.size(), tags.size() - 2) << "the count of links stays, as 0";
    // Dropping the links leaves the boundary itself readable, with its four corners.
    ASSERT_EQ(h->loops().size(), 1u);
    EXPECT_EQ(h->loops()[0].size(), 4u);
}

TEST(Hatch, ALargeBoundaryIsFilledLoopByLoop) {
    // A polygon of 20,000 corners: rows of fill would cost too much.
    std::deque<std::string> values;
    Tags t = join({kHead, {{2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}, {92, "2"}, {72, "0"}, {73, "1"},
                           {93, "20000"}}});
    for (int i = 0; i < 20000; ++i) {
        // The corners lie on a circle of radius 10 about 0.003 apart, so the six decimals of
        // std::to_string still keep neighbours distinct.
        const double a = Oda2PI * i / 20000;
        values.push_back(std::to_string(10 * std::cos(a)));
        t.push_back({10, values.back().c_str()});
        values.push_back(std::to_string(10 * std::sin(a)));
        t.push_back({20, values.back().c_str()});
    }
    OdDbHatchPtr h = hatch(t);
    ASSERT_EQ(h->loops().size(), 1u);
    std::vector<OdGePoint3d> quads;
    h->fillTrapezoids(quads);
    // For so many corners no trapezoids are given, and worldDraw instead hands over the whole loop
    // as a single polygon.
    EXPECT_TRUE(quads.empty());
    OdGiPrimitiveRecorder rec;
    h->worldDraw(&rec);
    ASSERT_EQ(rec.primitives().size(), 1u);
    EXPECT_EQ(rec.primitives()[0].kind, OdGiPrimitive::kPolygon);
    EXPECT_EQ(rec.primitives()[0].points.size(), 20000u);
}

TEST(Hatch, ABoundaryThatDoesNotReadShowsNothingAndKeepsItsTags) {
    // The first case has an edge type that is not read, the second promises three corners and
    // stops at a text that is no number, and the third ends before any boundary.
    const Tags cases[] = {
        join({kHead, {{2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}, {92, "1"}, {93, "1"}, {72, "9"}}}),
        join({kHead, {{2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}, {92, "2"}, {72, "0"}, {73, "1"}, {93, "3"},
                      {10, "0"}, {20, "zero"}}}),
        join({kHead, {{2, "SOLID"}, {70, "1"}}}),
    };
    for (const Tags& t : cases) {
        OdDbHatchPtr h = hatch(t);
        EXPECT_FALSE(h->hasBoundary());
        EXPECT_TRUE(h->loops().empty());
        EXPECT_EQ(h->tags().size(), t.size());
        OdGeExtents3d box;
        // Without a boundary there is nothing to measure, and the call says so instead of
        // returning an empty box as a success.
        EXPECT_EQ(h->getGeomExtents(box), eInvalidExtents);
    }
}

}  // namespace
