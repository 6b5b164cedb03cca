/*
 * Checks the helpers that read values out of entity data, sort points and convert between world
 * and user coordinates. The list tests use a hand-built list without a drawing; the EntityByName
 * tests draw entities and go through their names. Lookups answer 1 or 0 and leave the output alone
 * when they find nothing. Tests that set a user coordinate system do so before converting, since
 * the conversions depend on the session's current one.
 */
#include <cmath>

#include "GeomDrawing.h"
#include "quarvel/geometry/EntityData.h"

namespace {

using geom::SPoint3;
using geomtest::GeomDrawingTest;

// A list with three group-10 points (1,1) (2,2) (3,3), two group-40 reals, a
// group-70 short of -2 and a group-1 string.
sds_resbuf* SampleList()
{
    const sds_point a = {1, 1, 0}, b = {2, 2, 0}, c = {3, 3, 0};
    // RTDXF0 gives the type node because a plain 0 ends the argument list; the node is later found
    // under group code 0.
    return icutBuildList(RTDXF0, "LWPOLYLINE", 10, a, 40, 0.5, 10, b, 40, 1.5, 10, c, 70, -2, 1, "text", 0);
}

TEST(EntityDataLists, OccurrencesFromTheHeadAndFromTheEnd)
{
    sds_resbuf* list = SampleList();
    struct Case { int code; int occurrence; bool found; double x; };
    // Occurrences count from 0 at the head and from -1 at the end. With three points, -3 is the
    // first again, while 3 and -4 fall off either end.
    const Case cases[] = {
        {10, 0, true, 1}, {10, 1, true, 2}, {10, 2, true, 3}, {10, 3, false, 0},
        {10, -1, true, 3}, {10, -2, true, 2}, {10, -3, true, 1}, {10, -4, false, 0},
        {11, 0, false, 0}, {11, -1, false, 0},
    };
    for (const Case& c : cases) {
        // The value -7 occurs nowhere in the list, so a write on a failed lookup would show.
        double p[3] = {-7, -7, -7};
        EXPECT_EQ(GetEntityPoint(list, c.code, c.occurrence, p), c.found ? 1 : 0) << c.occurrence;
        EXPECT_EQ(p[0], c.found ? c.x : -7) << c.occurrence << ": unchanged when not found";
    }
    double r = -1;
    EXPECT_EQ(GetEntityReal(list, 40, -1, r), 1);
    EXPECT_EQ(r, 1.5);
    EXPECT_EQ(GetEntityReal(list, 40, -3, r), 0) << "two nodes: no third-last";
    EXPECT_EQ(r, 1.5);
    int i = 0;
    EXPECT_EQ(GetEntityInt(list, 70, i), 1);
    EXPECT_EQ(i, -2) << "sign-extended";
    CString s;
    EXPECT_EQ(GetEntityString(list, 1, s), 1);
    EXPECT_STREQ(s, "text");
    EXPECT_EQ(GetEntityString(list, 0, s), 1);
    EXPECT_STREQ(s, "LWPOLYLINE");
    EXPECT_EQ(GetEntityString(nullptr, 0, s), 0);
    EXPECT_EQ(GetEntityInt(nullptr, 70, i), 0);
    icutRelRb(list);
}

// Two points share x = 2 and the test checks x order alone, so it promises nothing about the order
// of ties.
TEST(EntityDataLists, SortPointsByX)
{
    std::vector<SPoint3> pts = {{3, 0}, {1, 5}, {2, 7}, {-4, 1}, {2, 2}};
    SortPointsByX(pts);
    for (std::size_t i = 1; i < pts.size(); ++i)
        EXPECT_LE(pts[i - 1].x, pts[i].x);
    EXPECT_EQ(pts[0].y, 1);
    EXPECT_EQ(pts[4].x, 3);

    OdGePoint3dArray db;
    // With y set to 10 * x, a sort that moved the x values without their y would be noticed.
    for (double x : {3.0, 1.0, 2.0})
        db.append(OdGePoint3d(x, 10 * x, 0));
    SortPointsByX(db);
    ASSERT_EQ(db.size(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(db[i].x, i + 1.0);
        EXPECT_EQ(db[i].y, 10 * (i + 1.0)) << "points move whole";
    }
}

class EntityByName : public GeomDrawingTest {};

TEST_F(EntityByName, LineDirectionsAndValuesThroughNames)
{
    sds_name line, circle;
    oddbGetAdsName(line, d.line(0, 0, 0, 5));
    oddbGetAdsName(circle, d.circle(1, 1, 3));
    EXPECT_NEAR(GetLineDirection(line), M_PI / 2, 1e-12);
    // An entity that is no line gives 0.0, as does a null name, so the value alone does not tell a
    // caller that there was no direction.
    EXPECT_EQ(GetLineDirection(circle), 0.0);
    sds_name none = {0, 0};
    EXPECT_EQ(GetLineDirection(none), 0.0);
    double p[3] = {0, 0, 0};
    ASSERT_EQ(GetEntityPointByName(line, 11, 0, p), 1);
    EXPECT_EQ(p[1], 5);
    // A line has a single group 11 point, its end, so occurrence 1 is not found.
    EXPECT_EQ(GetEntityPointByName(line, 11, 1, p), 0);
    CString type;
    ASSERT_EQ(GetEntityStringByName(circle, 0, type), 1);
    EXPECT_STREQ(type, "CIRCLE");
    EXPECT_EQ(GetEntityStringByName(none, 0, type), 0);
}

TEST_F(EntityByName, UserCoordinatesAndTheUcsXAngle)
{
    EXPECT_NEAR(GetUcsXAngle(), 0, 1e-12);
    // The user X axis points down the world Y axis. World (100, -10) is (0, -10) from the origin,
    // which is 10 along X and 0 along Y.
    const double origin[3] = {100, 0, 0}, x[3] = {0, -1, 0}, y[3] = {1, 0, 0};
    ichost::session().setUcs(origin, x, y);
    EXPECT_NEAR(GetUcsXAngle(), 3 * M_PI / 2, 1e-9) << "not -pi/2";
    double p[3] = {100, -10, 0};
    ASSERT_EQ(WorldToUser(p, 0), 1);
    EXPECT_NEAR(p[0], 10, 1e-9);
    EXPECT_NEAR(p[1], 0, 1e-9);
    ASSERT_EQ(UserToWorld(p, 0), 1);
    EXPECT_NEAR(p[0], 100, 1e-9);
    EXPECT_NEAR(p[1], -10, 1e-9);
    // The last argument 1 marks a displacement. Were the origin subtracted, the result would be
    // (10, -100) and not (10, 0).
    double v[3] = {0, -10, 0}, out[3] = {0, 0, 0};
    ASSERT_EQ(WorldToUserInto(v, out, 1), 1);
    EXPECT_NEAR(out[0], 10, 1e-9) << "a displacement ignores the origin";
    EXPECT_EQ(v[1], -10) << "the input stays";
}

}  // namespace

namespace {

TEST_F(EntityByName, AWorldWindowInUserCoordinatesHoldsAllFourCorners)
{
    // Converting two opposite corners is not enough in a turned system. At 90 degrees (0, 0)
    // becomes (50, 100) and (1200, 600) becomes (650, -1100), so the lower corner has to be put
    // together as (50, -1100).
    for (double turn : {0.0, 30.0, 45.0, 90.0, 200.0}) {
        const double a = turn * M_PI / 180;
        const double origin[3] = {100, -50, 0}, x[3] = {std::cos(a), std::sin(a), 0}, y[3] = {-std::sin(a), std::cos(a), 0};
        ichost::session().setUcs(origin, x, y);
        double c1[3] = {0, 0, 0}, c2[3] = {0, 0, 0};
        WorldWindowToUser(0, 0, 1200, 600, 0, c1, c2);
        const double corners[4][2] = {{0, 0}, {1200, 0}, {0, 600}, {1200, 600}};
        for (const auto& corner : corners) {
            double p[3] = {corner[0], corner[1], 0};
            ASSERT_EQ(WorldToUser(p, 0), 1);
            EXPECT_GE(p[0], c1[0] - 1e-9) << turn;
            EXPECT_LE(p[0], c2[0] + 1e-9) << turn;
            EXPECT_GE(p[1], c1[1] - 1e-9) << turn;
            EXPECT_LE(p[1], c2[1] + 1e-9) << turn;
        }
        // The checks above would accept a window that is too large; the unturned case fixes its
        // size, with (0, 0) less the origin (100, -50) giving (-100, 50).
        if (turn == 0.0) {
            EXPECT_NEAR(c1[0], -100, 1e-9);
            EXPECT_NEAR(c1[1], 50, 1e-9);
            EXPECT_NEAR(c2[0], 1100, 1e-9);
            EXPECT_NEAR(c2[1], 650, 1e-9);
        }
    }
}

}  // namespace
