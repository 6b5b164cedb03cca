/*
 * Checks that a double click typed as a script line finds the entity under the point and calls the
 * edit handler attached to that entity's class. The fixture attaches a recording handler to
 * circles; the handler notes its calls and posts a command, which the same loop then runs.
 */
#include "DrawingFixture.h"
#include "oddb/OdDbCircle.h"

namespace {

using hosttest::DrawingTest;

// Records the calls the host makes; attached to circles only.
class RecordingEdit : public IcDbDoubleClickEdit {
public:
    void startEdit(OdDbEntity* entity, OdGePoint3d point) override
    {
        calls.push_back("start");
        // A null entity is recorded as a null id.
        edited = entity ? entity->objectId() : OdDbObjectId();
        at = point;
        icedPostCommand("T_AFTER\n");
    }
    void finishEdit() override { calls.push_back("finish"); }
    std::vector<std::string> calls;
    OdDbObjectId edited;
    OdGePoint3d at;
};

int g_after = 0;
void afterCommand() { ++g_after; }

class DoubleClick : public DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        g_after = 0;
        edit = new RecordingEdit();
        OdDbCircle::desc()->addX(IcDbDoubleClickEdit::desc(), edit.get());
        odedRegCmds()->addCommand("HOSTTEST", "T_AFTER", "", 0, afterCommand);
    }
    void TearDown() override
    {
        // The handler is taken off the class before the reference to it is dropped, since the
        // class outlives the test.
        OdDbCircle::desc()->delX(IcDbDoubleClickEdit::desc());
        edit = nullptr;
        DrawingTest::TearDown();
    }
    OdSmartPtr<RecordingEdit> edit;
};

TEST_F(DoubleClick, ReachesTheHandlerOfTheEntitysClassAndRunsWhatItPosts)
{
    const OdDbObjectId c = circle(10, 0, 5);
    line(100, 0, 110, 0);
    // The UCS origin is at world 0,100 with unturned axes, so typed 15,-100 is world 15,0, on the
    // circle's right edge, and 5,-100 is its left edge at 5,0. 105,-100 hits the line, which has
    // no handler.
    const double origin[3] = {0, 100, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    ichost::session().setUcs(origin, x, y);
    script({"dblclick 15,-100", "dblclick 105,-100", "dblclick 500,500", "dblclick 1", "DBLCLICK 5,-100"});
    ichost::session().runCommandLoop();
    EXPECT_EQ(edit->calls, (std::vector<std::string>{"start", "finish", "start", "finish"}));
    EXPECT_EQ(edit->edited, c);
    EXPECT_EQ(edit->at.x, 5);
    EXPECT_EQ(edit->at.y, 0);           // the world point
    // One posted command for each of the two clicks on the circle.
    EXPECT_EQ(g_after, 2);
    EXPECT_EQ(countInTranscript("该对象没有双击编辑"), 1);   // the line
    EXPECT_EQ(countInTranscript("未找到对象"), 1);
    EXPECT_EQ(countInTranscript("dblclick 需要一个点"), 1);
}

}  // namespace
