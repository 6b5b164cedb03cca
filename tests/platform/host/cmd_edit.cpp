// MOVE and ERASE on selections, typed and driven through icedCommand.
#include "cmd_support.h"
#include "oddb/OdDbCircle.h"
#include "oddb/OdDbLine.h"

namespace {

using cmdtest::CommandTest;
using cmdtest::ExpectNear;

// Each test starts with a line from (0,0) to (10,0) and a circle of radius 2 at (20,0), far enough
// apart for a window to take one without the other.
class EditCommand : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        command("LINE", {"0,0", "10,0", ""});
        command("CIRCLE", {"20,0", "2"});
        const std::vector<OdDbObjectId> ids = entities();
        // The ids are taken by position, in drawing order. A fatal failure in SetUp also keeps the
        // test body from running with unset ids.
        ASSERT_EQ(ids.size(), 2u);
        line = ids[0];
        circle = ids[1];
    }
    void expectLine(double x1, double y1, double x2, double y2, const std::string& what) {
        OdDbLinePtr l = line.safeOpenObject();
        ExpectNear(l->startPoint(), x1, y1, 0, what);
        ExpectNear(l->endPoint(), x2, y2, 0, what);
    }
    // Puts the same line back instead of drawing a new one, so the stored id stays valid and each
    // case starts from the same place.
    void reset() {
        OdDbLinePtr l = line.safeOpenObject(OdDb::kForWrite);
        l->setStartPoint(OdGePoint3d(0, 0, 0));
        l->setEndPoint(OdGePoint3d(10, 0, 0));
    }
    OdDbObjectId line, circle;
};

TEST_F(EditCommand, MoveTypedAnswers) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> answers;
        double dx, dy;
    };
    // The window up to (11,1) encloses the line but not the circle, which begins at x = 18.
    // "@1,-1" counts from the base point (2,2), so the shift is (1,-1) whatever the base is.
    const Case cases[] = {
        {"base and destination", {"W -1,-1 11,1", "", "0,0", "5,7"}, 5, 7},
        {"relative destination", {"W -1,-1 11,1", "", "2,2", "@1,-1"}, 1, -1},
        {"cursor moves before the click", {"W -1,-1 11,1", "", "0,0", "move 1,1", "move 2,2", "3,0"}, 3, 0},
        {"Enter: the base point is the displacement", {"W -1,-1 11,1", "", "4,1", ""}, 4, 1},
        {"Escape moves nothing", {"W -1,-1 11,1", "", "0,0", "*cancel*"}, 0, 0},
        {"empty selection moves nothing", {"W 100,100 101,101", ""}, 0, 0},
    };
    for (const Case& c : cases) {
        reset();
        command("MOVE", c.answers);
        expectLine(c.dx, c.dy, 10 + c.dx, c.dy, c.what);
        OdDbCirclePtr ci = circle.safeOpenObject();
        ExpectNear(ci->center(), 20, 0, 0, std::string(c.what) + ": the circle stays");
    }
}

TEST_F(EditCommand, MoveThroughIcedCommandWithAPause) {
    sds_name ent, ss;
    ASSERT_EQ(oddbGetAdsName(ent, line), eOk);
    ASSERT_EQ(icedSSAdd(ent, nullptr, ss), RTNORM);
    const sds_point corner = {10, 0, 0};

    // The pause lets the user drag and pick the destination.
    io.lines = {"move 12,3", "15,5"};
    // The empty string ends the selection, the backslash hands the next answer to the user, and
    // the final 0 ends the argument list. From base (10,0) to the picked (15,5) the line moves by
    // (5,5).
    EXPECT_EQ(icedCommand(RTSTR, "_.MOVE", RTPICKS, ss, RTSTR, "", RT3DPOINT, corner, RTSTR, "\\", 0), RTNORM);
    // Both the cursor move and the click must have been used up by the pause.
    EXPECT_TRUE(io.lines.empty());
    expectLine(5, 5, 15, 5, "after the pause");

    // Every answer given: a 2D destination.
    const sds_point to = {10, 0, 0};
    const sds_point from = {15, 5, 0};
    // From (15,5) to (10,0) is (-5,-5), which undoes the first move.
    EXPECT_EQ(icedCommand(RTSTR, "_.MOVE", RTPICKS, ss, RTSTR, "", RT3DPOINT, from, RTPOINT, to, 0), RTNORM);
    expectLine(0, 0, 10, 0, "moved back");
    icedSSFree(ss);
}

// With CMDECHO 0 nothing of the fed dialogue shows, the selection's count
// neither; the prompt of the pause is the user's own and shows.
TEST_F(EditCommand, MoveWithoutEchoShowsOnlyThePause) {
    sds_name ent, ss;
    ASSERT_EQ(oddbGetAdsName(ent, line), eOk);
    ASSERT_EQ(icedSSAdd(ent, nullptr, ss), RTNORM);
    sds_resbuf off{};
    off.restype = RTSHORT;
    off.resval.rint = 0;
    ASSERT_EQ(icedSetVar("CMDECHO", &off), RTNORM);
    const sds_point corner = {0, 0, 0};
    // Cleared last, so that the transcript compared below holds only what MOVE itself shows.
    io.transcript.clear();
    io.lines = {"4,0"};
    EXPECT_EQ(icedCommand(RTSTR, "_.MOVE", RTPICKS, ss, RTSTR, "", RT3DPOINT, corner, RTSTR, "\\", 0), RTNORM);
    expectLine(4, 0, 14, 0, "moved by the user's point");
    EXPECT_EQ(io.transcript, "指定第二个点或 <使用第一个点作为位移>: 4,0\n");
    icedSSFree(ss);
}

TEST_F(EditCommand, LockedLayerRefusesMoveAndErase) {
    command("LAYER", {"M", "LOCKED", ""});
    command("LINE", {"0,5", "10,5", ""});
    // Layer 0 is made current before LOCKED is locked.
    command("LAYER", {"S", "0", "LO", "LOCKED", ""});
    const OdDbObjectId locked = entities().back();
    // This window reaches y = 6 and so takes in both lines; the locked one must be left out
    // without stopping the move of the other.
    command("MOVE", {"W -1,-1 11,6", "", "0,0", "0,1"});
    expectLine(0, 1, 10, 1, "the free line moves");
    {
        OdDbLinePtr l = locked.safeOpenObject();
        ExpectNear(l->startPoint(), 0, 5, 0, "the locked line stays");
    }
    EXPECT_NE(io.transcript.find("1 个对象无法移动（在锁定的图层上）"), std::string::npos) << io.transcript;

    command("ERASE", {"W -1,-1 11,6", ""});
    EXPECT_TRUE(line.isErased());
    EXPECT_FALSE(locked.isErased());
    EXPECT_NE(io.transcript.find("1 个对象无法删除（在锁定的图层上）"), std::string::npos) << io.transcript;

    // The name is typed in lower case, so the unlock works only if layer names match regardless of
    // case.
    command("LAYER", {"U", "locked", ""});
    command("ERASE", {"W -1,-1 11,6", ""});
    EXPECT_TRUE(locked.isErased());
}

TEST_F(EditCommand, EraseWhatIsSelected) {
    // The crossing box spans x from 17 to 19 and the circle's edge passes x = 18, so touching is
    // enough. The line ends at x = 10, outside the box.
    command("ERASE", {"C 17,-1 19,1", ""});  // crosses the circle's left side
    EXPECT_TRUE(circle.isErased());
    EXPECT_FALSE(line.isErased());
    command("ERASE", {"ALL", ""});
    EXPECT_TRUE(entities().empty());
}

}  // namespace
