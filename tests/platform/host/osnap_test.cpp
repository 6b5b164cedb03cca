// Object snaps at point prompts: kinds named before a point, OSMODE's
// running snaps, the aperture, and the prompts that take them.
#include <cmath>
#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "host/AdsName.h"
#include "oddb/OdDb2dPolyline.h"
#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbLayerTableRecord.h"

namespace {

using hosttest::DrawingTest;
using qvtest::Style;

// ASSERT_EQ needs a function returning void, and on failure it leaves this helper but not the
// calling test.
void SetShort(const char* name, int value)
{
    sds_resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = value;
    ASSERT_EQ(icedSetVar(name, &rb), RTNORM) << name;
}

// One entity of each kind, 100 apart so that an aperture sees one at a time,
// and two crossing lines.
class Osnap : public DrawingTest {
protected:
    // The coordinates in the tests below depend on this layout. The base SetUp() runs first
    // because the entities are added to the drawing it prepares.
    void SetUp() override
    {
        DrawingTest::SetUp();
        firstLine = line(0, 0, 20, 0);
        // A quarter circle of radius 10 about (100,0), with its ends at (110,0) and (100,10).
        arc(100, 0, 10, 0, M_PI / 2);
        circle(200, 0, 10);
        // The third number is a bulge of 1, which makes the second segment a half circle of radius
        // 10 about (320,10), with its middle at (330,10).
        polyline({{300, 0}, {320, 0, 1}, {320, 20}}, false);   // a half circle bulging to +x
        text(400, 0, 5, L"AB");
        const OdDbObjectId b = block(L"B");
        // Goes into the block definition, not the drawing. Inserted at (500,0), it appears from
        // (500,0) to (505,0).
        line(0, 0, 5, 0, Style(), b);
        {
            // Opened for writing in a scope of its own, so the reference is released before more
            // is drawn.
            OdDbBlockReferencePtr r = insert(b, 500, 0).safeOpenObject(OdDb::kForWrite);
            OdDbAttributePtr a = OdDbAttribute::createObject();
            // The attribute's position is in drawing coordinates and is not shifted by the
            // insertion point, so it snaps at (503,3).
            a->setPosition(OdGePoint3d(503, 3, 0));
            a->setHeight(1);
            a->setTag(L"T");
            a->setTextString(L"V");
            r->appendAttribute(a.get());
        }
        point(600, 0);
        // These two lines cross at (700,0), the one intersection in the layout.
        line(690, -10, 710, 10);
        line(690, 10, 710, -10);
        OdDb2dPolylinePtr old = OdDb2dPolyline::createObject();
        const double corners[][2] = {{800, 0}, {820, 0}, {820, 20}};
        for (const auto& c : corners) {
            OdDb2dPolyline::Vertex v;
            v.position.set(c[0], c[1]);
            old->appendVertex(v);
        }
        append(old.get());
        unbounded(false, 900, 0, 0, 1);   // x = 900
        // The ray covers y = 0 from x = 1200 onwards, so an entity added by a test should stay
        // clear of it, as the layer test's line at 1000 to 1010 does.
        unbounded(true, 1200, 0, 1, 0);   // from (1200, 0) to the right
    }
    // The answer to a point prompt after the lines; false when it did not end
    // in a point.
    bool ask(std::initializer_list<const char*> lines, double p[3])
    {
        io.lines.clear();
        script(lines);
        const int st = icedGetPoint(nullptr, "pt: ", p);
        // Leftover lines mean the prompt finished early. A script that expects no point has to end
        // with "*cancel*", because a miss asks again.
        EXPECT_TRUE(io.lines.empty()) << io.lines.size() << " lines left";
        return st == RTNORM;
    }
    void setLast(double x, double y)
    {
        // A perpendicular snap starts from this point, so it is set before the prompt.
        const double p[3] = {x, y, 0};
        ichost::session().setLastPoint(p);
    }
    OdDbObjectId firstLine;
};

TEST_F(Osnap, EachKindOfEntityAnswersItsKinds)
{
    // The x and y offset, about 7.07, of the point at 45 degrees on a circle of radius 10.
    const double r45 = 10 * std::sqrt(0.5);
    struct Case {
        const char* what;
        const char* kind;
        const char* typed;
        bool found;
        double x, y;
        double lastX = 0, lastY = 0;   // the point a perpendicular starts from
    };
    // The typed point picks the entity and the candidate, while the last two numbers give a
    // perpendicular's start. From (230,0) the circle has feet at (210,0) and (190,0), and typing
    // (191,-1) picks the far one. From (1190,5) the foot would be at x = 1190, before the ray's
    // base at 1200, so there is none. For the polyline quadrant typed at (311,9), the full
    // circle's nearby quadrant (310,10) is not on the half circle, so (320,0) answers.
    const Case cases[] = {
        {"line end", "END", "3,1", true, 0, 0},
        {"line end, long name", "_Endpoint", "17,-1", true, 20, 0},
        {"line middle", "_mid", "9,1", true, 10, 0},
        {"line nearest", "nea", "4,2", true, 4, 0},
        {"line perpendicular", "_PER", "6,1", true, 5, 0, 5, -30},
        {"line has no centre", "_cen", "3,1", false, 0, 0},
        {"line has no quadrant", "_qua", "3,1", false, 0, 0},
        {"line has no insertion point", "_ins", "3,1", false, 0, 0},
        {"line has no node", "_nod", "3,1", false, 0, 0},
        {"one line has no intersection", "_int", "3,1", false, 0, 0},
        {"arc end", "_end", "108,2", true, 110, 0},
        {"arc other end", "_end", "101,8", true, 100, 10},
        {"arc middle", "_mid", "106,6", true, 100 + r45, r45},
        {"arc centre", "_cen", "108,4", true, 100, 0},
        {"arc quadrant", "_qua", "109,3", true, 110, 0},
        {"arc nearest", "_nea", "106,9", true, 100 + 10 * 6 / std::hypot(6, 9), 10 * 9 / std::hypot(6, 9)},
        {"arc perpendicular", "_per", "106,6", true, 100 + r45, r45, 130, 30},
        {"circle centre", "_cen", "209,1", true, 200, 0},
        {"circle quadrant", "_qua", "201,9", true, 200, 10},
        {"circle nearest", "_nea", "207,7", true, 200 + r45, r45},
        {"circle perpendicular, far side", "_per", "191,-1", true, 190, 0, 230, 0},
        {"circle has no end", "_end", "209,1", false, 0, 0},
        {"circle has no middle", "_mid", "209,1", false, 0, 0},
        {"polyline vertex", "_end", "319,1", true, 320, 0},
        {"polyline segment middle", "_mid", "309,1", true, 310, 0},
        {"polyline arc middle", "_mid", "329,11", true, 330, 10},
        {"polyline arc centre", "_cen", "328,9", true, 320, 10},
        {"polyline arc quadrant", "_qua", "329,9", true, 330, 10},
        {"polyline: no quadrant off its arc", "_qua", "311,9", true, 320, 0},
        {"polyline perpendicular", "_per", "311,1", true, 310, 0, 310, -20},
        {"polyline has no insertion point", "_ins", "311,1", false, 0, 0},
        {"text insertion", "_ins", "401,1", true, 400, 0},
        {"text has no node", "_nod", "401,1", false, 0, 0},
        {"text has no end", "_end", "401,1", false, 0, 0},
        {"insert insertion", "_ins", "501,1", true, 500, 0},
        {"insert: its attribute's insertion point", "_ins", "504,4", true, 503, 3},
        {"insert: the ends of the line it holds", "_end", "504,-1", true, 505, 0},
        {"insert: the line it holds has no centre", "_cen", "501,0", false, 0, 0},
        {"point node", "_nod", "601,1", true, 600, 0},
        {"point nearest", "_nea", "601,1", true, 600, 0},
        {"point has no end", "_end", "601,1", false, 0, 0},
        {"old-style polyline vertex", "_end", "819,1", true, 820, 0},
        {"old-style polyline middle", "_mid", "821,9", true, 820, 10},
        {"old-style polyline perpendicular", "_per", "811,1", true, 810, 0, 810, -20},
        {"old-style polyline has no centre", "_cen", "811,1", false, 0, 0},
        {"intersection of two lines", "_int", "702,1", true, 700, 0},
        {"ends of crossing lines", "_end", "707,7", true, 710, 10},
        {"xline nearest", "_nea", "903,40", true, 900, 40},
        {"xline perpendicular", "_per", "901,5", true, 900, 7, 950, 7},
        {"xline has no end", "_end", "901,1", false, 0, 0},
        {"ray end: its base point", "_end", "1202,1", true, 1200, 0},
        {"ray nearest, far along", "_nea", "5000,2", true, 5000, 0},
        {"ray perpendicular behind its base", "_per", "1201,1", false, 0, 0, 1190, 5},
        {"nothing in the aperture", "_end", "50,50", false, 0, 0},
    };
    for (const Case& c : cases) {
        setLast(c.lastX, c.lastY);
        io.transcript.clear();
        // Filled with a value that no case expects, so a point left unwritten cannot pass for an
        // answer.
        double p[3] = {-1, -1, -1};
        if (c.found) {
            ASSERT_TRUE(ask({c.kind, c.typed}, p)) << c.what;
            EXPECT_NEAR(p[0], c.x, 1e-9) << c.what;
            EXPECT_NEAR(p[1], c.y, 1e-9) << c.what;
            EXPECT_EQ(io.transcript.find("附近没有"), std::string::npos) << c.what;
        } else {
            // The miss keeps the prompt open, so a cancel is needed to end it.
            EXPECT_FALSE(ask({c.kind, c.typed, "*cancel*"}, p)) << c.what;
            EXPECT_EQ(countInTranscript("附近没有可捕捉的"), 1) << c.what << "\n" << io.transcript;
            EXPECT_EQ(countInTranscript("pt: "), 3) << c.what << ": asked again after the kind and the miss";
        }
    }
}

TEST_F(Osnap, AMissAsksAgainUnderTheSameKind)
{
    double p[3];
    // The first point is near a line, which has no centre, and is refused with a message naming
    // the kind. The second is then taken under the same kind without naming it again, giving the
    // circle's centre.
    ASSERT_TRUE(ask({"_cen", "3,1", "209,1"}, p));
    EXPECT_NEAR(p[0], 200, 1e-9);
    EXPECT_NEAR(p[1], 0, 1e-9);
    EXPECT_NE(io.transcript.find("附近没有可捕捉的圆心。"), std::string::npos) << io.transcript;
    // The kind is used up by the point it served.
    ASSERT_TRUE(ask({"209,1"}, p));
    // Compared exactly: the point stays as typed, although the same input gave the centre one
    // prompt earlier.
    EXPECT_EQ(p[0], 209);
}

TEST_F(Osnap, RunningSnapsNearestKindWinsAndNonTakesThePointAsTyped)
{
    struct Case {
        const char* what;
        int osmode;
        std::initializer_list<const char*> lines;
        double x, y;
    };
    // With 3, both end and middle are running on the line from (0,0) to (20,0). The point (4,1) is
    // about 4.1 from the end and 6.1 from the middle, so the end wins; (8,1) is about 8.1 and 2.2
    // away, so the middle wins. A named kind replaces both for that point, and a point that finds
    // nothing is accepted as typed, where a named kind would ask again.
    const Case cases[] = {
        {"the end is nearer", 3, {"4,1"}, 0, 0},
        {"the middle is nearer", 3, {"8,1"}, 10, 0},
        {"NON takes the point as typed", 3, {"_non", "8,1"}, 8, 1},
        {"NON on the point's own line", 3, {"_non 8,1"}, 8, 1},
        {"a kind on the point's own line", 0, {"end   8,1"}, 0, 0},
        {"a named kind stands instead of the running ones", 3, {"_nea", "8,1"}, 8, 0},
        {"nothing in the aperture: as typed", 3, {"50,50"}, 50, 50},
        {"bit 16384 turns the running snaps off", 3 | 16384, {"8,1"}, 8, 1},
        {"no running snaps", 0, {"8,1"}, 8, 1},
        {"intersection among running snaps", 1 | 32, {"701,1"}, 700, 0},
    };
    for (const Case& c : cases) {
        // Set for each case, as the setting would otherwise carry over from the previous one.
        SetShort("OSMODE", c.osmode);
        double p[3];
        ASSERT_TRUE(ask(c.lines, p)) << c.what;
        EXPECT_NEAR(p[0], c.x, 1e-9) << c.what;
        EXPECT_NEAR(p[1], c.y, 1e-9) << c.what;
    }
}

TEST_F(Osnap, ApertureIsInDrawingUnits)
{
    double p[3];
    ASSERT_TRUE(ask({"_end", "3,8"}, p));   // the line is 8 below, within 10
    EXPECT_EQ(p[0], 0);
    // The same input must now miss, since the line is 8 away and the aperture reaches 5.
    SetShort("APERTURE", 5);
    EXPECT_FALSE(ask({"_end", "3,8", "*cancel*"}, p));
    EXPECT_EQ(countInTranscript("附近没有可捕捉的端点。"), 1);
}

TEST_F(Osnap, EntitiesOnLayersTurnedOffGiveNothing)
{
    addLayer(L"OFF");
    Style off;
    off.layer = L"OFF";
    // Drawn while its layer is still on; the layer is switched off afterwards.
    line(1000, 0, 1010, 0, off);
    {
        OdDbObjectPtr t = db->getLayerTableId().safeOpenObject();
        OdDbObjectId id = OdDbSymbolTable::cast(t.get())->getAt(L"OFF");
        // The record is opened for writing inside this block, so the change is complete and
        // released before the prompt searches the drawing.
        OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::cast(id.safeOpenObject(OdDb::kForWrite));
        layer->setIsOff(true);
    }
    double p[3];
    // The line's end at (1000,0) is well within the aperture, so the layer's state is what makes
    // this a miss.
    EXPECT_FALSE(ask({"_end", "1001,1", "*cancel*"}, p));
}

TEST_F(Osnap, SnappedPointsAreInTheUcs)
{
    // The UCS has its x axis along world +y and its y axis along world -x. Typed (9,1) is
    // therefore world (99,9), close to the arc's end, and the snapped point has to be converted
    // back before it is returned.
    const double origin[3] = {100, 0, 0}, x[3] = {0, 1, 0}, y[3] = {-1, 0, 0};
    ichost::session().setUcs(origin, x, y);
    double p[3];
    // World (100, 10), the arc's end, is (10, 0) in this UCS.
    ASSERT_TRUE(ask({"_end", "9,1"}, p));
    EXPECT_NEAR(p[0], 10, 1e-9);
    EXPECT_NEAR(p[1], 0, 1e-9);
}

TEST_F(Osnap, DistancesDragsAndJigsSnapToo)
{
    // A distance given by a point.
    io.lines = {"_end", "17,1"};
    double d = 0;
    const sds_point origin = {0, 0, 0};
    ASSERT_EQ(icedGetDist(origin, "d: ", &d), RTNORM);
    EXPECT_NEAR(d, 20, 1e-9);

    // A drag: moves follow the named kind, the click uses it up.
    sds_name ent, ss;
    oddbGetAdsName(ent, firstLine);
    ASSERT_EQ(icedSSAdd(ent, nullptr, ss), RTNORM);
    std::vector<std::vector<double>> samples;
    // The callback is passed as a plain function pointer, so its lambda may not capture anything.
    // A static pointer can be used without capture and is aimed at this run's vector below.
    static std::vector<std::vector<double>>* seen;
    seen = &samples;
    // The kind named first applies to the move, so (8,1) is sampled as the middle (10,0). The
    // click brings its own kind and stays at (11,2).
    io.lines = {"_mid", "move 8,1", "_non 11,2"};
    sds_point to;
    ASSERT_EQ(icedDragGen(ss, "to: ", 0,
                          [](sds_point p, sds_matrix) {
                              seen->push_back({p[0], p[1]});
                              return RTNORM;
                          },
                          to),
              RTNORM);
    // One sample for the move and one for the click.
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0], (std::vector<double>{10, 0}));
    EXPECT_EQ(to[0], 11) << "NON on the click's line stands instead of MID";
    EXPECT_EQ(to[1], 2);
    io.lines = {"move 3,3", "_mid 11,2"};
    // Runs without a callback, so the result point is the thing to check: a kind on the click's
    // line works even when none was named before the move.
    ASSERT_EQ(icedDragGen(ss, "to: ", 0, nullptr, to), RTNORM);
    EXPECT_EQ(to[0], 10);
    EXPECT_EQ(to[1], 0);
    // The set serves both drags, so it is released after the second.
    icedSSFree(ss);
}

TEST_F(Osnap, PointsAProgramPassesAreNotSnappedByRunningSnaps)
{
    // With end snaps running, (4,1) typed by a user would go to (0,0), as the running snap test
    // shows. That makes an unchanged point meaningful here.
    SetShort("OSMODE", 1);
    // The command leaves its point in the session's last point, where the test can read it, since
    // icedCommand() returns just a status.
    odedRegCmds()->addCommand("HOSTTEST", "PT", "PT", ICRX_CMD_MODAL, [] {
        sds_point p;
        if (icedGetPoint(nullptr, "pt: ", p) == RTNORM)
            ichost::session().setLastPoint(p);
    });
    const sds_point typed = {4, 1, 0};
    // Arguments come as a type code followed by its value, and the closing 0 ends the list.
    ASSERT_EQ(icedCommand(RTSTR, "PT", RT3DPOINT, typed, 0), RTNORM);
    double last[3];
    ichost::session().lastPoint(last);
    EXPECT_EQ(last[0], 4);
    EXPECT_EQ(last[1], 1);
    // A kind the program names still applies.
    ASSERT_EQ(icedCommand(RTSTR, "PT", RTSTR, "_mid", RT3DPOINT, typed, 0), RTNORM);
    ichost::session().lastPoint(last);
    // The string "_mid" answers the prompt first, so the same (4,1) now goes to the line's middle.
    EXPECT_EQ(last[0], 10);
    EXPECT_EQ(last[1], 0);
}

}  // namespace
