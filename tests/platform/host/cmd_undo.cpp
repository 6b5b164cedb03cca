// UNDO Mark and Back on the drawing's undo, typed and through icedCommand.
#include "cmd_support.h"
#include "oddb/OdDbCircle.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "oddb/OdDbLine.h"

namespace {

using cmdtest::CommandTest;
using cmdtest::ExpectNear;

// The fixture draws a line and a circle before any mark is set, so a Back to a mark has to keep
// them, while a Back without a mark takes them away too.
class UndoCommand : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        command("LINE", {"0,0", "10,0", ""});
        command("CIRCLE", {"5,5", "1"});
        const std::vector<OdDbObjectId> ids = entities();
        ASSERT_EQ(ids.size(), 2u);
        // Drawing order gives the line first and the circle second; expectAsBeforeTheChanges
        // relies on the same order.
        line = ids[0];
        circle = ids[1];
    }
    // Changes of every kind after a mark: moved, recoloured layer, erased, new.
    void changeEverything() {
        {
            // The braces close the line before the next command works on the drawing.
            OdDbEntityPtr e = line.safeOpenObject(OdDb::kForWrite);
            e->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 3, 0)));
        }
        command("LAYER", {"C", "1", "0", ""});
        // The window takes only what lies wholly inside it. The circle spans 4 to 6 both ways; the
        // line now lies at y = 3, below the window's edge at 3.5.
        command("ERASE", {"W 3.5,3.5 6.5,6.5", ""});  // the circle alone
        command("LINE", {"0,0", "0,10", ""});
        // Two again, but not the same two: the erased circle is skipped and the new line is
        // counted.
        ASSERT_EQ(entities().size(), 2u);
        EXPECT_TRUE(circle.isErased());
    }
    // Compares object ids as well as geometry, so the circle has to come back as the same object,
    // in its old place in the order, and the added line has to be gone.
    void expectAsBeforeTheChanges() {
        const std::vector<OdDbObjectId> ids = entities();
        ASSERT_EQ(ids.size(), 2u);
        EXPECT_EQ(ids[0], line);
        EXPECT_EQ(ids[1], circle);
        OdDbLinePtr l = line.safeOpenObject();
        ExpectNear(l->startPoint(), 0, 0, 0, "line start");
        ExpectNear(l->endPoint(), 10, 0, 0, "line end");
        OdDbLayerTableRecordPtr zero = db->getLayerZeroId().safeOpenObject();
        EXPECT_EQ(zero->colorIndex(), 7);
    }
    OdDbObjectId line, circle;
};

TEST_F(UndoCommand, BackReturnsToTheMark) {
    command("UNDO", {"M"});
    changeEverything();
    command("UNDO", {"B"});
    expectAsBeforeTheChanges();
}

TEST_F(UndoCommand, TheUndoOfOtherCommandsThroughIcedCommand) {
    // The final 0 ends the argument list of icedCommand.
    EXPECT_EQ(icedCommand(RTSTR, "_.UNDO", RTSTR, "M", 0), RTNORM);
    changeEverything();
    EXPECT_EQ(icedCommand(RTSTR, "_.UNDO", RTSTR, "B", 0), RTNORM);
    expectAsBeforeTheChanges();
}

TEST_F(UndoCommand, MarksNestAndBackWithoutAMarkUndoesAll) {
    command("UNDO", {"M"});
    command("LINE", {"20,0", "30,0", ""});
    command("UNDO", {"mark"});
    command("LINE", {"40,0", "50,0", ""});
    // Two entities from SetUp and one after each mark. The first Back leaves 3, the second 2, and
    // the third finds no mark and empties the drawing.
    ASSERT_EQ(entities().size(), 4u);
    command("UNDO", {"B"});
    EXPECT_EQ(entities().size(), 3u);
    command("UNDO", {"back"});
    EXPECT_EQ(entities().size(), 2u);
    // Looked for before the last Back too, so that the message is tied to running out of marks.
    EXPECT_EQ(io.transcript.find("已放弃所有操作"), std::string::npos);
    command("UNDO", {"B"});
    EXPECT_TRUE(entities().empty());
    EXPECT_NE(io.transcript.find("已放弃所有操作"), std::string::npos);
}

TEST_F(UndoCommand, AnOptionItDoesNotKnowIsAskedAgain) {
    // X is refused and M answers the repeated prompt. The count of 2 below proves the mark was
    // set: without it, Back would have undone the SetUp entities too.
    command("UNDO", {"X", "M"});
    EXPECT_NE(io.transcript.find("无效的选项关键字"), std::string::npos) << io.transcript;
    command("LINE", {"20,0", "30,0", ""});
    command("UNDO", {"B"});
    EXPECT_EQ(entities().size(), 2u);
}

}  // namespace
