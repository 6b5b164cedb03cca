#include <cstring>

#include "HostFixture.h"

namespace {

TEST(ResultBuffers, BuildListStoresEachCodeAsItsValueKind)
{
    sds_point p = {1.5, -2.0, 3.25};
    sds_name en = {7, 9};
    const char bytes[] = {1, 0, 2, 3};
    sds_resbuf* list = icutBuildList(RTDXF0, "LINE", 8, "层", 10, p, 40, 2.5, 62, 250, 90, 70000, 1071,
                                     -123456, 1070, -3, 330, en, 310, 4, bytes, RTLB, RTSHORT, 12, RTLE,
                                     1000, "x", -4, "<OR", 0);
    ASSERT_NE(list, nullptr);
    struct Expect { int code; int kind; };
    const Expect table[] = {{RTDXF0, RTSTR}, {8, RTSTR},       {10, RT3DPOINT}, {40, RTREAL},
                            {62, RTSHORT},   {90, RTLONG},     {1071, RTLONG},  {1070, RTSHORT},
                            {330, RTENAME},  {310, RTBINARY},  {RTLB, RTNONE},  {RTSHORT, RTSHORT},
                            {RTLE, RTNONE},  {1000, RTSTR},    {-4, RTSTR}};
    const sds_resbuf* rb = list;
    for (const Expect& e : table) {
        ASSERT_NE(rb, nullptr) << e.code;
        EXPECT_EQ(rb->restype, e.code);
        EXPECT_EQ(icutValueKind(rb->restype), e.kind) << e.code;
        rb = rb->rbnext;
    }
    EXPECT_EQ(rb, nullptr);

    rb = list;
    EXPECT_STREQ(rb->resval.rstring, "LINE");
    rb = rb->rbnext;
    EXPECT_STREQ(rb->resval.rstring, "层");
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rpoint[0], 1.5);
    EXPECT_EQ(rb->resval.rpoint[1], -2.0);
    EXPECT_EQ(rb->resval.rpoint[2], 3.25);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rreal, 2.5);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rint, 250);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rlong, 70000);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rlong, -123456);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rint, -3);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rlname[0], 7);
    EXPECT_EQ(rb->resval.rlname[1], 9);
    rb = rb->rbnext;
    ASSERT_EQ(rb->resval.rbinary.clen, 4);
    EXPECT_EQ(std::memcmp(rb->resval.rbinary.buf, bytes, 4), 0);
    rb = rb->rbnext->rbnext;
    EXPECT_EQ(rb->resval.rint, 12);
    EXPECT_EQ(icutRelRb(list), RTNORM);
}

TEST(ResultBuffers, StringsAreCopiedNotBorrowed)
{
    char text[] = "ABC";
    sds_resbuf* list = icutBuildList(RTSTR, text, 0);
    ASSERT_NE(list, nullptr);
    text[0] = 'Z';
    EXPECT_STREQ(list->resval.rstring, "ABC");
    icutRelRb(list);
}

TEST(ResultBuffers, UnknownCodeGivesNoList)
{
    EXPECT_EQ(icutBuildList(8, "0", 32000, 1, 0), nullptr);
}

TEST(ResultBuffers, NullStringAndNullListAreHarmless)
{
    sds_resbuf* list = icutBuildList(1, static_cast<const char*>(nullptr), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->resval.rstring, nullptr);
    EXPECT_EQ(icutRelRb(list), RTNORM);
    EXPECT_EQ(icutRelRb(nullptr), RTNORM);
}

TEST(ResultBuffers, HostMemoryGrowsAndKeepsContents)
{
    char* s = icutNewString("abc");
    ASSERT_NE(s, nullptr);
    s = static_cast<char*>(icad_realloc(s, 100));
    EXPECT_STREQ(s, "abc");
    icutDelString(s);
    // A node's string replaced with host memory is released with the list.
    sds_resbuf* rb = icutNewRb(RTSTR);
    rb->resval.rstring = icutNewString("replaced");
    EXPECT_EQ(icutRelRb(rb), RTNORM);
}

TEST(PlaneHelpers, AngleDistancePolar)
{
    struct Case { sds_point a, b; double angle, distance; };
    const double pi = 3.14159265358979323846;
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, 0, 1},
        {{0, 0, 0}, {0, 2, 0}, pi / 2, 2},
        {{1, 1, 0}, {0, 1, 0}, pi, 1},
        {{0, 0, 0}, {0, -3, 0}, 3 * pi / 2, 3},
        {{0, 0, 0}, {1, -1e-12, 0}, 2 * pi - 1e-12, 1},
        {{0, 0, 0}, {3, 4, 12}, std::atan2(4.0, 3.0), 13},
    };
    for (const Case& c : cases) {
        const double a = icutAngle(c.a, c.b);
        EXPECT_NEAR(a, c.angle, 1e-12);
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 2 * pi);
        EXPECT_NEAR(icutDistance(c.a, c.b), c.distance, 1e-12);
    }
    sds_point p = {1, 2, 5};
    icutPolar(p, pi / 2, 3, p);   // result may be the base itself
    EXPECT_NEAR(p[0], 1, 1e-12);
    EXPECT_NEAR(p[1], 5, 1e-12);
    EXPECT_EQ(p[2], 5);
}

TEST(PlaneHelpers, IntersLinesOnSegmentsAndInfinite)
{
    struct Case { sds_point a1, a2, b1, b2; int teston; int status; double x, y; };
    const Case cases[] = {
        {{0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, 1, RTNORM, 1, 1},
        {{0, 0, 0}, {1, 0, 0}, {3, -1, 0}, {3, 1, 0}, 0, RTNORM, 3, 0},   // beyond segment a
        {{0, 0, 0}, {1, 0, 0}, {3, -1, 0}, {3, 1, 0}, 1, RTERROR, 0, 0},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0, RTERROR, 0, 0},   // parallel
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 5, 0}, 1, RTNORM, 1, 0},    // at an end point
    };
    for (const Case& c : cases) {
        sds_point r = {-99, -99, -99};
        EXPECT_EQ(icdbInters(c.a1, c.a2, c.b1, c.b2, c.teston, r), c.status);
        if (c.status == RTNORM) {
            EXPECT_NEAR(r[0], c.x, 1e-12);
            EXPECT_NEAR(r[1], c.y, 1e-12);
        }
    }
}

}  // namespace
