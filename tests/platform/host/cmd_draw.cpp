// The drawing commands, driven by typed answers as a script drives them.
#include <cmath>

#include "cmd_support.h"
#include "oddb/OdDbArc.h"
#include "oddb/OdDbCircle.h"
#include "oddb/OdDbLayerTable.h"
#include "oddb/OdDbLine.h"
#include "oddb/OdDbPoint.h"
#include "oddb/OdDbPolyline.h"
#include "oddb/OdDbText.h"

namespace {

using cmdtest::CommandTest;
using cmdtest::ExpectNear;

const double kPi = 3.14159265358979323846;

class DrawCommand : public CommandTest {
protected:
    // Opens what entities() lists, in that order. An entity that is not a line would leave a null
    // pointer in the result, so use it only where the drawing holds nothing but lines.
    std::vector<OdDbLinePtr> lines() const {
        std::vector<OdDbLinePtr> out;
        for (OdDbObjectId id : entities())
            out.push_back(OdDbLinePtr(OdDbLine::cast(id.safeOpenObject(OdDb::kForRead).get())));
        return out;
    }
};

// The expected segments are listed in drawing order, and each one is compared with the line at the
// same index.
TEST_F(DrawCommand, LineSegmentsWithUndoAndClose) {
    struct Case {
        std::initializer_list<const char*> answers;
        std::vector<std::vector<double>> segments;  // x1 y1 x2 y2
    };
    // "@0,5" counts from the last point, so after (10,0) it means (10,5). "c" adds a third line
    // from (4,3) back to (0,0). A cancel after the first point leaves nothing, since no segment
    // exists yet.
    const Case cases[] = {
        {{"0,0", "10,0", "@0,5", ""}, {{0, 0, 10, 0}, {10, 0, 10, 5}}},
        // Undo takes back the last segment and continues from its start.
        {{"0,0", "10,0", "10,10", "U", "20,0", ""}, {{0, 0, 10, 0}, {10, 0, 20, 0}}},
        {{"0,0", "4,0", "4,3", "c"}, {{0, 0, 4, 0}, {4, 0, 4, 3}, {4, 3, 0, 0}}},
        // Close is offered only from the second segment on; "C" before is not a point.
        {{"1,1", "C", "2,1", ""}, {{1, 1, 2, 1}}},
        {{"1,1", "*cancel*"}, {}},
    };
    for (const Case& c : cases) {
        // The database is shared by the cases of one test, so the entities of the case before must
        // go first or they would be counted again.
        for (OdDbObjectId id : entities())
            id.safeOpenObject(OdDb::kForWrite)->erase();
        command("LINE", c.answers);
        const std::vector<OdDbLinePtr> got = lines();
        // Stops here on a wrong count, because the loop below indexes the expected segments by the
        // number of lines found.
        ASSERT_EQ(got.size(), c.segments.size()) << *c.answers.begin();
        for (std::size_t i = 0; i < got.size(); ++i) {
            const std::vector<double>& s = c.segments[i];
            ExpectNear(got[i]->startPoint(), s[0], s[1], 0, "start");
            ExpectNear(got[i]->endPoint(), s[2], s[3], 0, "end");
        }
    }
}

// A bulge is the tangent of a quarter of the arc's included angle, positive when the arc turns
// left. The included angle is twice the angle from the tangent at the start to the chord.
TEST_F(DrawCommand, PolylineBulgesFollowTheTangent) {
    // A vertex holds the bulge of the segment that starts there. The last vertex of an open
    // polyline therefore has 0, while on a closed one it describes the closing segment.
    struct Case {
        const char* what;
        std::initializer_list<const char*> answers;
        bool closed;
        std::vector<std::vector<double>> vertices;  // x y bulge
    };
    // Worked values: from tangent +X the chord to (10,10) is 90 degrees to the left, so the arc
    // spans 180 and the bulge is tan(45°) = 1. The chord from (0,0) to (5,-5) is 45 degrees to the
    // right, which gives -90 and tan(-22.5°), about -0.414. On closing, the chord to (0,0) lies 45
    // degrees left of -X, which gives +0.414.
    const Case cases[] = {
        {"straight, closed", {"0,0", "10,0", "10,5", "C"}, true, {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}}},
        // Leaving (10,0) along +X towards (10,10): a half circle to the left.
        {"arc after a line", {"0,0", "10,0", "A", "10,10", "L", "0,10", ""}, false,
         {{0, 0, 0}, {10, 0, 1}, {10, 10, 0}, {0, 10, 0}}},
        // The first arc starts along the UCS X axis; a quarter turn to the right.
        {"first segment an arc", {"0,0", "A", "5,-5", ""}, false, {{0, 0, std::tan(-kPi / 8)}, {5, -5, 0}}},
        // After the half circle the tangent points -X; closing back to (0,0)
        // from (10,10) turns by 45 degrees.
        {"arc close", {"0,0", "10,0", "A", "10,10", "CL"}, true,
         {{0, 0, 0}, {10, 0, 1}, {10, 10, std::tan(kPi / 8)}}},
        {"undo a vertex", {"0,0", "10,0", "20,5", "U", "10,10", ""}, false, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
    };
    for (const Case& c : cases) {
        for (OdDbObjectId id : entities())
            id.safeOpenObject(OdDb::kForWrite)->erase();
        command("PLINE", c.answers);
        OdDbPolylinePtr pl = only<OdDbPolyline>();
        ASSERT_FALSE(pl.isNull()) << c.what;
        EXPECT_EQ(pl->isClosed(), c.closed) << c.what;
        ASSERT_EQ(pl->numVerts(), c.vertices.size()) << c.what;
        for (unsigned i = 0; i < pl->numVerts(); ++i) {
            OdGePoint2d p;
            pl->getPointAt(i, p);
            EXPECT_NEAR(p.x, c.vertices[i][0], 1e-9) << c.what << " vertex " << i;
            EXPECT_NEAR(p.y, c.vertices[i][1], 1e-9) << c.what << " vertex " << i;
            EXPECT_NEAR(pl->getBulgeAt(i), c.vertices[i][2], 1e-9) << c.what << " vertex " << i;
        }
    }
    // A half circle is exactly bulge 1, as a script's dump shows it.
    for (OdDbObjectId id : entities())
        id.safeOpenObject(OdDb::kForWrite)->erase();
    command("PLINE", {"0,0", "10,0", "A", "10,10", ""});
    OdDbPolylinePtr pl = only<OdDbPolyline>();
    ASSERT_FALSE(pl.isNull());
    // Compared exactly, without the tolerance used above: std::tan(kPi / 4) in doubles comes out
    // just below 1, and a bulge computed that way would fail here.
    EXPECT_EQ(pl->getBulgeAt(1), 1.0);
}

TEST_F(DrawCommand, ArcsCirclesAndPoints) {
    struct ArcCase {
        const char* what;
        std::initializer_list<const char*> answers;
        double cx, cy, r, start, end;
    };
    // An arc is stored counter-clockwise, so a clockwise one has its ends swapped. From (0,2), at
    // 90 degrees, an angle of -90 runs to 0 and is stored as 0 to 90. In the centre, start, end
    // case the point (0,5) is off the radius of 3 and gives only the direction of the end.
    const ArcCase arcs[] = {
        // Through the top: clockwise from the start, stored counter-clockwise.
        {"three points, clockwise", {"0,0", "5,5", "10,0"}, 5, 0, 5, 0, kPi},
        {"three points, counter-clockwise", {"10,0", "5,5", "0,0"}, 5, 0, 5, 0, kPi},
        {"centre, start, end", {"C", "0,0", "3,0", "0,5"}, 0, 0, 3, 0, kPi / 2},
        {"centre, start, angle", {"C", "0,0", "0,2", "A", "-90"}, 0, 0, 2, 0, kPi / 2},
    };
    for (const ArcCase& c : arcs) {
        for (OdDbObjectId id : entities())
            id.safeOpenObject(OdDb::kForWrite)->erase();
        command("ARC", c.answers);
        OdDbArcPtr arc = only<OdDbArc>();
        ASSERT_FALSE(arc.isNull()) << c.what;
        ExpectNear(arc->center(), c.cx, c.cy, 0, c.what);
        EXPECT_NEAR(arc->radius(), c.r, 1e-9) << c.what;
        // Angles compared as directions.
        EXPECT_NEAR(std::cos(arc->startAngle()), std::cos(c.start), 1e-9) << c.what;
        // Sine and cosine are both needed, as the cosine alone cannot tell 90 degrees from -90. An
        // angle stored as a full turn still matches 0.
        EXPECT_NEAR(std::sin(arc->startAngle()), std::sin(c.start), 1e-9) << c.what;
        EXPECT_NEAR(std::cos(arc->endAngle()), std::cos(c.end), 1e-9) << c.what;
        EXPECT_NEAR(std::sin(arc->endAngle()), std::sin(c.end), 1e-9) << c.what;
    }

    for (OdDbObjectId id : entities())
        id.safeOpenObject(OdDb::kForWrite)->erase();
    // No circle passes through three points on one line, so the command must report it and add no
    // entity.
    command("ARC", {"0,0", "1,1", "2,2"});
    EXPECT_TRUE(entities().empty());
    EXPECT_NE(io.transcript.find("三点在一条直线上"), std::string::npos);

    struct CircleCase {
        std::initializer_list<const char*> answers;
        double cx, cy, r;
    };
    // With "D" the number is a diameter, so 3 gives a radius of 1.5. The point (3,4) is 5 away
    // from the centre (0,0).
    const CircleCase circles[] = {
        {{"1,2", "3"}, 1, 2, 3},
        {{"1,2", "D", "3"}, 1, 2, 1.5},
        {{"0,0", "3,4"}, 0, 0, 5},       // a point gives the radius
        {{"0,0", "0", "-2", "2"}, 0, 0, 2},  // zero and negative refused, asked again
    };
    for (const CircleCase& c : circles) {
        for (OdDbObjectId id : entities())
            id.safeOpenObject(OdDb::kForWrite)->erase();
        command("CIRCLE", c.answers);
        OdDbCirclePtr circle = only<OdDbCircle>();
        ASSERT_FALSE(circle.isNull());
        ExpectNear(circle->center(), c.cx, c.cy, 0, "circle");
        EXPECT_NEAR(circle->radius(), c.r, 1e-12);
    }

    for (OdDbObjectId id : entities())
        id.safeOpenObject(OdDb::kForWrite)->erase();
    command("POINT", {"1,2,3"});
    OdDbPointPtr p = only<OdDbPoint>();
    ASSERT_FALSE(p.isNull());
    // The typed third coordinate must be kept as the elevation.
    ExpectNear(p->position(), 1, 2, 3, "point");
}

TEST_F(DrawCommand, TextWithHeightRotationAndJustification) {
    command("TEXT", {"1,2", "5", "30", "石材 A-1"});
    {
        // The enclosing block releases this pointer before the same text is opened for write and
        // erased below.
        OdDbTextPtr t = only<OdDbText>();
        ASSERT_FALSE(t.isNull());
        EXPECT_EQ(t->textString().toUtf8(), "石材 A-1");
        ExpectNear(t->position(), 1, 2, 0, "text");
        EXPECT_EQ(t->height(), 5);
        // The rotation is typed in degrees and stored in radians: 30 becomes kPi / 6.
        EXPECT_NEAR(t->rotation(), kPi / 6, 1e-12);
        EXPECT_EQ(t->horizontalMode(), OdDb::kTextLeft);
    }
    // The height typed last is the next default.
    for (OdDbObjectId id : entities())
        id.safeOpenObject(OdDb::kForWrite)->erase();
    // The two empty answers accept the defaults for height and rotation. The height is the 5 typed
    // before, but the rotation is 0 and not the earlier 30.
    command("TEXT", {"J", "MC", "10,10", "", "", "X"});
    OdDbTextPtr t = only<OdDbText>();
    ASSERT_FALSE(t.isNull());
    EXPECT_EQ(t->height(), 5);
    EXPECT_EQ(t->rotation(), 0);
    EXPECT_EQ(t->horizontalMode(), OdDb::kTextCenter);
    EXPECT_EQ(t->verticalMode(), OdDb::kTextVertMid);
    // With a justification other than left, the typed point is the alignment point, so position()
    // is not what to compare.
    ExpectNear(t->alignmentPoint(), 10, 10, 0, "alignment point");
}

// The current layer can change through the LAYER command, the CLAYER variable or the database. An
// entity is drawn after each change to see which layer it lands on.
TEST_F(DrawCommand, NewEntitiesGoOnTheCurrentLayer) {
    command("LAYER", {"M", "轮廓", ""});
    command("LINE", {"0,0", "1,0", ""});
    {
        OdDbEntityPtr e = only<OdDbEntity>();
        ASSERT_FALSE(e.isNull());
        EXPECT_EQ(e->layer().toUtf8(), "轮廓");
    }
    // The variable set directly names the current layer as well.
    command("LAYER", {"N", "B", ""});
    command("SETVAR", {"CLAYER", "B"});
    command("POINT", {"5,5"});
    {
        // Relies on entities() listing the newest entity last, as the line drawn earlier is still
        // in the drawing.
        OdDbEntityPtr p = entities().back().safeOpenObject();
        EXPECT_EQ(p->layer().toUtf8(), "B");
    }
    // A current layer set through the database is not undone by the variable.
    {
        OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject();
        // CLAYER was last set to "B" as a variable; were that value written back when the next
        // command starts, the point would land on "B".
        db->setCLAYER(layers->getAt(OdString::fromUtf8("轮廓")));
    }
    command("POINT", {"6,6"});
    OdDbEntityPtr p = entities().back().safeOpenObject();
    EXPECT_EQ(p->layer().toUtf8(), "轮廓");
}

}  // namespace
