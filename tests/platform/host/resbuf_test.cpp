/*
 * Checks the linked result buffers that carry typed values, and the plane geometry helpers beside
 * them. A list is built from code and value pairs, read node by node along rbnext, and given back
 * with icutRelRb, which also has to accept strings and lists that the caller changed with host
 * memory. The geometry cases are tables of points with the angle, distance or crossing expected,
 * compared within 1e-12.
 */
#include <cstring>
#include <string>
#include <vector>

#include "HostFixture.h"

namespace {

TEST(ResultBuffers, BuildListStoresEachCodeAsItsValueKind)
{
    sds_point p = {1.5, -2.0, 3.25};
    sds_name en = {7, 9};
    const char bytes[] = {1, 0, 2, 3};
    // The arguments alternate between a code and its value up to a closing 0. RTLB and RTLE stand
    // alone, and 310 is followed by two arguments, the length and then the bytes.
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
    // The walk must end exactly here, so a surplus node fails as surely as a lacking one.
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
    // The length is asserted first so that memcmp reads no further than the buffer goes. The
    // second byte is 0, so a copy made as text would stop after one byte.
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
    // The first pair is good, yet one unknown code voids the whole list.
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

// Lists made after others were released come out as new ones: every node
// zeroed but for its code, every string whole whatever its length, and the
// blocks that callers freed or replaced themselves never handed out twice.
TEST(ResultBuffers, ListsAfterReleasedOnesAreWholeAndClean)
{
    // With the closing zero, 31 characters fill 32 bytes and 32 characters need 33, so the lengths
    // lie on both sides of that size.
    const std::string lengths[] = {"", "a", std::string(30, 'b'), std::string(31, 'c'), std::string(32, 'd'),
                                   std::string(63, 'e'), std::string(200, 'f')};
    // Rounds two and three build after the round before has released its lists. Within a round 400
    // lists live at once, so a block handed out twice would overwrite another list's text.
    for (int round = 0; round < 3; ++round) {
        std::vector<sds_resbuf*> lists;
        for (int k = 0; k < 400; ++k) {
            const std::string& text = lengths[static_cast<std::size_t>(k) % 7];
            // The temporary vector is gone once this statement ends, so the point read back in the
            // next loop has to be the node's own copy.
            sds_resbuf* list = icutBuildList(1, text.c_str(), 10, std::vector<double>{1, 2, 3}.data(), 40, 0.5, 0);
            ASSERT_NE(list, nullptr);
            lists.push_back(list);
        }
        for (std::size_t k = 0; k < lists.size(); ++k) {
            sds_resbuf* list = lists[k];
            const std::string& text = lengths[k % 7];
            ASSERT_STREQ(list->resval.rstring, text.c_str());
            ASSERT_EQ(list->rbnext->resval.rpoint[2], 3);
            if (k % 3 == 0) {
                // The caller's own release of a string, as some code does.
                icad_free(list->resval.rstring);
                list->resval.rstring = k % 2 ? nullptr : icutNewString("replaced");
            } else if (k % 3 == 1) {
                list->resval.rstring = static_cast<char*>(icad_realloc(list->resval.rstring, 48));
            }
            // A node taken out and freed by hand.
            sds_resbuf* point = list->rbnext;
            // Unlinking comes before the free, because icutRelRb follows rbnext and must not reach
            // the freed node. The nodes with codes 1 and 40 stay in the list.
            list->rbnext = point->rbnext;
            icad_free(point);
            icutRelRb(list);
        }
        // The three doubles of rpoint are read whatever the code, since they overlay the other
        // values and so show bytes left from an earlier use.
        for (int code : {RTSTR, RTREAL, RT3DPOINT, 1, 1071}) {
            sds_resbuf* rb = icutNewRb(code);
            EXPECT_EQ(rb->restype, code);
            EXPECT_EQ(rb->rbnext, nullptr);
            EXPECT_EQ(rb->resval.rpoint[0], 0);
            EXPECT_EQ(rb->resval.rpoint[1], 0);
            EXPECT_EQ(rb->resval.rpoint[2], 0);
            icutRelRb(rb);
        }
    }
}

TEST(PlaneHelpers, AngleDistancePolar)
{
    struct Case { sds_point a, b; double angle, distance; };
    const double pi = 3.14159265358979323846;
    // The angle uses x and y alone while the distance takes z too: (3, 4, 12) gives atan2(4, 3)
    // and sqrt(9 + 16 + 144) = 13. The end point just below the x axis has to come out near 2 pi,
    // not as a small negative angle.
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
    // With teston 1 the crossing has to lie on both segments, ends included. With 0 they are
    // extended as lines, so (3, 0) is found although segment a stops at x = 1.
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
