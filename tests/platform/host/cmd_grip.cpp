// Grip editing at the command prompt: `grip x,y`, then where the grip goes.
#include <cmath>
#include <functional>
#include <memory>

#include "cmd_support.h"
#include "oddb/OdDb2dPolyline.h"
#include "oddb/OdDbArc.h"
#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbBlockTable.h"
#include "oddb/OdDbCircle.h"
#include "oddb/OdDbLine.h"
#include "oddb/OdDbPoint.h"
#include "oddb/OdDbPolyline.h"
#include "oddb/OdDbText.h"

namespace {

using cmdtest::CommandTest;
using cmdtest::ExpectNear;

// The scripted user, with a look at the drawing before each line is typed.
struct WatchingIo : qvtest::ScriptIo {
    // The hook runs before the line is taken off the queue, so it sees the drawing as the previous
    // answer left it. An exhausted script or an unset hook goes straight to the base reader.
    bool readLine(std::string& line) override {
        if (!lines.empty() && before) before(lines.front());
        return ScriptIo::readLine(line);
    }
    std::function<void(const std::string&)> before;
};

// The entities stand about 100 units apart along x, so a pick near one cannot reach the grips of
// another. SetUp keeps ids rather than open pointers; each check reopens its entity and so reads
// what the command wrote.
class Grip : public CommandTest {
public:
    // Public because the check lambdas reach these through a Grip&, and C++ does not let a derived
    // test class use protected members of its base that way.
    OdDbObjectId line, arc, circle, pline, text, insert, point, oldPline;

protected:
    void SetUp() override {
        CommandTest::SetUp();
        OdDbLinePtr l = OdDbLine::createObject();
        l->setStartPoint(OdGePoint3d(0, 0, 0));
        l->setEndPoint(OdGePoint3d(10, 0, 0));
        line = add(l.get());
        OdDbArcPtr a = OdDbArc::createObject();
        a->setCenter(OdGePoint3d(100, 0, 0));
        a->setRadius(10);
        a->setStartAngle(0);
        // A quarter arc from (110,0) to (100,10), with its middle near (107.07,7.07); the arc
        // cases and the snap test rely on these points.
        a->setEndAngle(M_PI / 2);
        arc = add(a.get());
        OdDbCirclePtr c = OdDbCircle::createObject();
        c->setCenter(OdGePoint3d(200, 0, 0));
        c->setRadius(10);
        circle = add(c.get());
        OdDbPolylinePtr p = OdDbPolyline::createObject();
        p->addVertexAt(0, OdGePoint2d(300, 0));
        p->addVertexAt(1, OdGePoint2d(320, 0));
        p->addVertexAt(2, OdGePoint2d(320, 20));
        pline = add(p.get());
        OdSmartPtr<OdDbText> t = OdDbText::createObject();
        t->setPosition(OdGePoint3d(400, 0, 0));
        t->setHeight(5);
        t->setTextString(L"AB");
        text = add(t.get());
        insert = addInsert();
        OdDbPointPtr pt = OdDbPoint::createObject();
        pt->setPosition(OdGePoint3d(600, 0, 0));
        point = add(pt.get());
        // An old-style polyline whose second vertex is a frame's control point.
        OdDb2dPolylinePtr o = OdDb2dPolyline::createObject();
        const double xs[] = {700, 710, 720}, ys[] = {0, 30, 20};
        for (int i = 0; i < 3; ++i) {
            OdDb2dPolyline::Vertex v;
            v.position.set(xs[i], ys[i]);
            v.flags = i == 1 ? OdDb2dPolyline::kControlPoint : 0;
            o->appendVertex(v);
        }
        oldPline = add(o.get());
    }
    // A reference at (500, 0) of a block holding a line, with an attribute at (502, 1).
    OdDbObjectId addInsert() {
        OdDbBlockTableRecordPtr b = OdDbBlockTableRecord::createObject();
        b->setName(L"B");
        OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
        const OdDbObjectId block = table->add(b.get());
        OdDbLinePtr l = OdDbLine::createObject();
        l->setEndPoint(OdGePoint3d(4, 0, 0));
        b->appendOdDbEntity(l.get());
        // Letting go of both pointers closes the record and the table, which were open for write,
        // before the reference is pointed at the block.
        b = nullptr;
        table = nullptr;
        OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
        r->setBlockTableRecord(block);
        r->setPosition(OdGePoint3d(500, 0, 0));
        OdDbAttributePtr att = OdDbAttribute::createObject();
        att->setPosition(OdGePoint3d(502, 1, 0));
        att->setHeight(2);
        att->setTag(L"T");
        att->setTextString(L"V");
        r->appendAttribute(att.get());
        return add(r.get());
    }
    // Opens the line anew on each call and releases it on return, so the hook can call it in
    // mid-command without keeping the entity open.
    OdGePoint3d lineEnd() const {
        OdDbLinePtr l = line.safeOpenObject();
        return l->endPoint();
    }
};

TEST_F(Grip, EachKindMovesTheGripItHas) {
    struct Case {
        const char* what;
        const char* grip;
        const char* to;
        std::function<void(Grip&)> check;
    };
    // An answer starting with @ counts from the grip itself, not from the picked point: grip 200,1
    // with @0,5 puts the centre at (200,5), not (200,6). An absolute answer is where the grip
    // lands, so the line's middle goes from (5,0) to (7,3) and both ends shift by (2,3). In the
    // arc end case the new point (100,-10) lies on the old circle, so centre and radius hold and
    // the start angle becomes 270 degrees.
    const Case cases[] = {
        {"line end", "grip 10,0", "@10,5", [](Grip& t) {
             OdDbLinePtr l = t.line.safeOpenObject();
             ExpectNear(l->startPoint(), 0, 0, 0, "line end: start stays");
             ExpectNear(l->endPoint(), 20, 5, 0, "line end");
         }},
        {"line middle", "grip 5,1", "7,3", [](Grip& t) {
             OdDbLinePtr l = t.line.safeOpenObject();
             ExpectNear(l->startPoint(), 2, 3, 0, "line middle moves the line");
             ExpectNear(l->endPoint(), 12, 3, 0, "line middle moves the line");
         }},
        {"arc centre", "grip 100,0", "110,0", [](Grip& t) {
             OdDbArcPtr a = t.arc.safeOpenObject();
             ExpectNear(a->center(), 110, 0, 0, "arc centre");
             EXPECT_NEAR(a->radius(), 10, 1e-9);
         }},
        {"arc end: the arc through it and the other grips", "grip 110,0", "100,-10", [](Grip& t) {
             OdDbArcPtr a = t.arc.safeOpenObject();
             ExpectNear(a->center(), 100, 0, 0, "arc end");
             EXPECT_NEAR(a->radius(), 10, 1e-9);
             EXPECT_NEAR(a->startAngle(), 1.5 * M_PI, 1e-9);
             EXPECT_NEAR(a->endAngle(), 0.5 * M_PI, 1e-9);
         }},
        {"circle quadrant sets the radius", "grip 210,0", "215,0", [](Grip& t) {
             OdDbCirclePtr c = t.circle.safeOpenObject();
             ExpectNear(c->center(), 200, 0, 0, "circle quadrant");
             EXPECT_NEAR(c->radius(), 15, 1e-9);
         }},
        {"circle centre", "grip 200,1", "@0,5", [](Grip& t) {
             OdDbCirclePtr c = t.circle.safeOpenObject();
             ExpectNear(c->center(), 200, 5, 0, "circle centre");
             EXPECT_NEAR(c->radius(), 10, 1e-9);
         }},
        {"polyline vertex", "grip 320,1", "@5,-5", [](Grip& t) {
             OdDbPolylinePtr p = t.pline.safeOpenObject();
             OdGePoint2d v[3];
             for (unsigned i = 0; i < 3; ++i) p->getPointAt(i, v[i]);
             EXPECT_EQ(v[0], OdGePoint2d(300, 0));
             EXPECT_EQ(v[1], OdGePoint2d(325, -5));
             EXPECT_EQ(v[2], OdGePoint2d(320, 20));
         }},
        {"old-style polyline drawn vertex", "grip 719,21", "@5,-5", [](Grip& t) {
             OdDb2dPolylinePtr p = t.oldPline.safeOpenObject();
             ASSERT_EQ(p->numVerts(), 3u);
             ExpectNear(p->vertexPosition(0), 700, 0, 0, "old-style first vertex stays");
             ExpectNear(p->vertexPosition(1), 710, 30, 0, "old-style control point stays");
             ExpectNear(p->vertexPosition(2), 725, 15, 0, "old-style vertex moved");
         }},
        {"text insertion point", "grip 400,0", "@1,2", [](Grip& t) {
             OdSmartPtr<OdDbText> x = OdDbText::cast(t.text.safeOpenObject());
             ExpectNear(x->position(), 401, 2, 0, "text");
             EXPECT_EQ(x->height(), 5);
         }},
        {"insert insertion point, with its attribute", "grip 500,0", "@10,0", [](Grip& t) {
             OdDbBlockReferencePtr r = t.insert.safeOpenObject();
             ExpectNear(r->position(), 510, 0, 0, "insert");
             ASSERT_EQ(r->attributeIds().size(), 1u);
             OdDbAttributePtr a = r->attributeIds()[0].safeOpenObject();
             ExpectNear(a->position(), 512, 1, 0, "attribute");
         }},
        {"point", "grip 600,0", "@0,3", [](Grip& t) {
             OdDbPointPtr p = t.point.safeOpenObject();
             ExpectNear(p->position(), 600, 3, 0, "point");
         }},
    };
    for (const Case& c : cases) {
        // Opened before the command so that the undo below has a step to take back. The cases
        // share one drawing: if the line's end stayed at (20,5), its middle would be at (10,2.5)
        // and the next pick at (5,1) would miss.
        db->startUndoRecord();
        command(c.grip, {c.to});
        c.check(*this);
        // The transcript keeps growing over the loop, so a missed pick is reported for its own
        // case and for those after it.
        EXPECT_EQ(io.transcript.find("未找到夹点"), std::string::npos) << c.what;
        db->undo();   // back to the fixture for the next case
    }
}

TEST_F(Grip, TheEntityFollowsTheDragAndEscapeOrEnterPutsItBack) {
    WatchingIo watch;
    ichost::session().setUserIo(&watch);
    std::vector<OdGePoint3d> seen;
    watch.before = [&](const std::string&) { seen.push_back(lineEnd()); };
    for (const char* last : {"*cancel*", ""}) {
        seen.clear();
        // The three samples are taken before the first move, before the second move and before the
        // last line. The state after the last line is read separately, once the command has
        // returned.
        watch.lines = {"move 12,3", "move 14,-2", last};
        ichost::session().runCommandLine("grip 10,0");
        ASSERT_EQ(seen.size(), 3u);
        ExpectNear(seen[0], 10, 0, 0, "before the drag");
        ExpectNear(seen[1], 12, 3, 0, "after the first move");
        ExpectNear(seen[2], 14, -2, 0, "after the second move");
        ExpectNear(lineEnd(), 10, 0, 0, std::string("after ") + (*last ? "Escape" : "Enter"));
    }
    // Drags that end in a click: the last point is where the grip goes.
    watch.lines = {"move 30,30", "11,1"};
    ichost::session().runCommandLine("grip 10,0");
    ExpectNear(lineEnd(), 11, 1, 0, "after the click");
    // The session holds a pointer to its io, and watch dies with this test, so the fixture's own
    // io goes back in.
    ichost::session().setUserIo(&io);
}

TEST_F(Grip, NoGripNearOrALockedLayerLeavesTheDrawing) {
    command("grip 50,50", {});
    EXPECT_NE(io.transcript.find("未找到夹点。"), std::string::npos) << io.transcript;
    // The nearest grip is the line's end at (10,0), 4 away and so just over the limit; the picks
    // in the table of cases above are at most about 1.4 off.
    command("grip 10,4", {});   // PICKBOX is 3
    EXPECT_EQ(countInTranscript("未找到夹点。"), 2);

    command("LAYER", {"M", "LOCKED", ""});
    {
        // The line joins the layer while that is still unlocked, and the braces close the line
        // before LAYER and grip run.
        OdDbEntityPtr e = line.safeOpenObject(OdDb::kForWrite);
        e->setLayer(L"LOCKED");
    }
    command("LAYER", {"LO", "LOCKED", ""});
    command("grip 10,0", {});
    EXPECT_NE(io.transcript.find("该对象在锁定的图层上"), std::string::npos) << io.transcript;
    ExpectNear(lineEnd(), 10, 0, 0, "locked");

    command("grip", {});
    EXPECT_NE(io.transcript.find("grip 需要一个点"), std::string::npos);
}

TEST_F(Grip, AGripEditIsOneUndoStepAndSnaps) {
    // The move previews the end at (15,15), _mid sets the snap for the next point, and the pick at
    // (101,1) is then replaced by the arc's midpoint.
    command("grip 10,0", {"move 15,15", "_mid", "101,1"});   // onto the arc's middle
    // The middle of the quarter arc is at 45 degrees, where both offsets from the centre are about
    // 7.07.
    const double r45 = 10 * std::sqrt(0.5);
    ExpectNear(lineEnd(), 100 + r45, r45, 0, "snapped");
    // A single undo has to take back the preview and the snapped result together.
    db->undo();
    ExpectNear(lineEnd(), 10, 0, 0, "undone");
}

}  // namespace
