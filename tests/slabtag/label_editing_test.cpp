/*
 * Checks how a label is edited: by grips, stretching, transformations, the placing jig and a
 * double click, and how loading and unloading registers the parts involved. Jig tests queue
 * scripted input first, then hand a new label to the jig, which either appends it to model space
 * or deletes it. Double-click tests watch the global g_idNumber and the host's transcript. Both
 * carry over from one action to the next, so tests reset or measure them before the step they
 * check.
 */
#include <gtest/gtest.h>

#include "SlabtagFixture.h"
#include "host/icad.h"
#include "oddb/OdDbLine.h"
#include "oddb/OdDbObjectIterator.h"
#include "slabtag/CNumberDlbClickEdit.h"
#include "slabtag/NumberJig.h"

// The module's load and unload entry, called directly by the tests: message 1 registers the class
// and its double-click editor, 2 takes them away, and the others tried here change nothing.
extern "C" int gcrxEntryPoint(int message, void* appId);

namespace {

using slabtagtest::LabelTest;

// Gives position, angle and text height known values, so a test can tell which of them an edit
// touched.
void AtTen(AcSlabtag& l) {
    l.SetPosition(OdGePoint3d(10, 0, 0));
    l.SetAngle(15);
    l.SetTextHeight(5);
}

TEST_F(LabelTest, GripAndStretchMoveOnlyThePosition) {
    AcSlabtagPtr l = AcSlabtag::createObject();
    AtTen(*l);
    OdGePoint3dArray grips;
    OdDbIntArray modes, ids;
    ASSERT_EQ(l->getGripPoints(grips, modes, ids), eOk);
    // A label offers one grip, at its position, so 0 is the only index the moves below can name.
    ASSERT_EQ(grips.size(), 1u);
    EXPECT_EQ(grips[0], OdGePoint3d(10, 0, 0));
    OdDbIntArray indices;
    indices.append(0);
    l->moveGripPointsAt(indices, OdGeVector3d(10, 5, 0));
    EXPECT_EQ(l->GetPosition(), OdGePoint3d(20, 5, 0));
    indices.append(0);  // grip 0 named twice moves twice
    l->moveStretchPointsAt(indices, OdGeVector3d(1, 0, 0));
    // The list now holds index 0 twice, so the offset of 1 is applied twice: 20 + 1 + 1 = 22.
    EXPECT_EQ(l->GetPosition(), OdGePoint3d(22, 5, 0));
    OdGePoint3dArray stretch;
    EXPECT_EQ(l->getStretchPoints(stretch), eOk);
    EXPECT_EQ(stretch.size(), 1u);
    EXPECT_EQ(l->GetAngle(), 15);
}

TEST_F(LabelTest, RotationMovesThePositionButKeepsTheAngle) {
    AcSlabtagPtr l = AcSlabtag::createObject();
    AtTen(*l);
    OdGeMatrix3d rotation;
    // A quarter turn about the origin takes (10, 0) to (0, 10). The label's own angle must stay at
    // 15, so a rotated label does not turn its text.
    rotation.setToRotation(OdaPI2, OdGeVector3d::kZAxis, OdGePoint3d(0, 0, 0));
    EXPECT_EQ(l->transformBy(rotation), eOk);
    EXPECT_NEAR(l->GetPosition().x, 0, 1e-9);
    EXPECT_NEAR(l->GetPosition().y, 10, 1e-9);
    EXPECT_EQ(l->GetAngle(), 15);
    OdGeMatrix3d scaling;
    scaling.setToScaling(3.0, OdGePoint3d(0, 0, 0));
    l->transformBy(scaling);
    EXPECT_EQ(l->GetTextHeight(), 5);
}

TEST_F(LabelTest, SnapsOnlyForFiveModes) {
    AcSlabtagPtr l = AcSlabtag::createObject();
    AtTen(*l);
    const struct { OdDb::OsnapMode mode; bool snaps; } cases[] = {
        {OdDb::kOsModeEnd, true},      {OdDb::kOsModeMid, true},   {OdDb::kOsModeCen, true},
        {OdDb::kOsModeQuad, true},     {OdDb::kOsModeNear, true},  {OdDb::kOsModeIntersec, false},
        {OdDb::kOsModePerp, false},    {OdDb::kOsModeTan, false},  {OdDb::kOsModeIns, false},
        {OdDb::kOsModeNode, false},
    };
    for (const auto& c : cases) {
        OdGePoint3dArray snaps;
        OdDbIntArray ids;
        const OdResult r = l->getOsnapPoints(c.mode, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), snaps, ids);
        // Modes that do not snap must answer 3 and leave the list empty; an eOk with no points
        // would not be enough.
        EXPECT_EQ(static_cast<int>(r), c.snaps ? 0 : 3) << c.mode;
        EXPECT_EQ(snaps.size(), c.snaps ? 1u : 0u) << c.mode;
    }
}

// Counts the entities in model space by walking it. The record is opened for reading and released
// on return, so it does not stay open for the caller.
int CountModelSpace(OdDbDatabase* d) {
    int n = 0;
    OdDbBlockTableRecordPtr ms = d->getModelSpaceId().safeOpenObject(OdDb::kForRead);
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) ++n;
    return n;
}

TEST_F(LabelTest, JigFollowsTheCursorAndAppendsOnClick) {
    // Two cursor moves and then a typed point as the click. The label must end at 120,80, the
    // click, and not at the last move.
    script({"move 100,50", "move 100.000001,50", "120,80"});
    // Handed over as a bare pointer and not deleted by the test: the drawing takes it when it is
    // placed, and the jig deletes it otherwise.
    AcSlabtag* label = new AcSlabtag;
    label->SetIsAlpha(0);
    label->SetIsArrow(1);
    NumberJig jig(label);
    EXPECT_EQ(jig.start(), 1);
    ASSERT_EQ(CountModelSpace(db.get()), 1);
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
    OdDbObjectIteratorPtr it = ms->newIterator();
    // Opened again through its id, so the check looks at what is stored in the drawing and not at
    // the pointer given to the jig.
    AcSlabtagPtr placed = AcSlabtag::cast(it->objectId().safeOpenObject(OdDb::kForRead));
    ASSERT_FALSE(placed.isNull());
    EXPECT_EQ(placed->GetPosition(), OdGePoint3d(120, 80, 0));
}

// Records the label's position after each accepted sample.
class RecordingJig : public NumberJig {
public:
    using NumberJig::NumberJig;
    bool update() override {
        // Recorded before the base class updates the label, so these are the positions the sampler
        // has just set.
        seen.push_back(static_cast<AcSlabtag*>(entity())->GetPosition());
        controls.push_back(static_cast<int>(userInputControls()));
        return NumberJig::update();
    }
    std::vector<OdGePoint3d> seen;
    std::vector<int> controls;
};

TEST_F(LabelTest, JigMovesLessThanTheToleranceAreIgnored) {
    // The second move is only 0.000001 from the first and must be ignored; the third is 0.1 away
    // and must be accepted.
    script({"move 100,50", "move 100.000001,50", "move 100.1,50", "*cancel*"});
    AcSlabtag* label = new AcSlabtag;
    label->SetIsAlpha(0);
    label->SetIsArrow(0);
    RecordingJig jig(label);
    EXPECT_EQ(jig.start(), 0);  // Escape: the label is deleted, nothing appended
    EXPECT_EQ(CountModelSpace(db.get()), 0);
    // Must hold before front and back are read, since both are undefined on an empty vector.
    ASSERT_GE(jig.seen.size(), 2u);
    EXPECT_EQ(jig.seen.front(), OdGePoint3d(100, 50, 0));
    EXPECT_EQ(jig.seen.back(), OdGePoint3d(100.1, 50, 0));
    for (const auto& p : jig.seen) EXPECT_NE(p.x, 100.000001);
}

TEST_F(LabelTest, JigEndedByEmptyAnswerOrEndOfInputLeavesNoLabel) {
    for (bool empty : {true, false}) {
        // The first round answers the prompt with an empty line. The second queues nothing, so the
        // jig meets the end of its input at once.
        if (empty) script({"move 5,5", ""});
        AcSlabtag* label = new AcSlabtag;
        label->SetIsAlpha(0);
        label->SetIsArrow(0);
        NumberJig jig(label);
        EXPECT_EQ(jig.start(), 0);
        EXPECT_EQ(CountModelSpace(db.get()), 0);
    }
}

// A click with no drawing to take the label: the label is deleted and the
// jig answers 0, as for a cancel.
TEST_F(LabelTest, JigWithoutAWorkingDatabaseDeletesTheLabel) {
    // The jig finds no drawing to append to, although the click itself succeeds.
    oddbHostApplicationServices()->setWorkingDatabase(nullptr);
    script({"move 5,5", "5,5"});
    AcSlabtag* label = new AcSlabtag;
    label->SetIsAlpha(0);
    label->SetIsArrow(0);
    NumberJig jig(label);
    EXPECT_EQ(jig.start(), 0);
    // The jig must forget the label it deleted, or a later use or its destructor would touch freed
    // memory.
    EXPECT_EQ(jig.entity(), nullptr);
    // Put back before the test ends, so that what follows has a working drawing again.
    oddbHostApplicationServices()->setWorkingDatabase(db.get());
    EXPECT_EQ(CountModelSpace(db.get()), 0);
}

TEST_F(LabelTest, DoubleClickRemembersTheLabelAndPostsTheEditCommand) {
    // The fixture has registered the class already, so it is unloaded first; the load after it
    // then runs in full and attaches the editor to the class.
    gcrxEntryPoint(2, nullptr);  // a fresh load attaches the double-click editor
    gcrxEntryPoint(1, nullptr);
    const OdDbObjectId id = addLabel([](AcSlabtag& l) { l.SetPosition(OdGePoint3d(50, 50, 0)); });
    // Cleared so that the id found afterwards can only come from this double click.
    g_idNumber = OdDbObjectId::kNull;
    // The click at 51,51 is off the insertion point but on the text that starts at 50,50, so the
    // label must be found by its drawn shape.
    EXPECT_EQ(ichost::session().runCommandLine("dblclick 51,51"), RTNORM);
    EXPECT_EQ(g_idNumber, id);
    EXPECT_NE(io.transcript.find("A"), std::string::npos);
    // The posted command runs next: nothing registers it, so the host says so.
    const std::string before = io.transcript;
    // The edit command is only queued by the double click and runs here, after the click's own
    // command has ended.
    ichost::session().runPostedCommands();
    EXPECT_NE(io.transcript.size(), before.size());
    // The search starts at the old end of the transcript, so only output of the posted command
    // counts.
    EXPECT_NE(io.transcript.find("SUPEREDIT_BG", before.size()), std::string::npos) << io.transcript;
}

// Each sample asks for a point governed by ortho mode, accepting an empty
// answer and 3D input, without updating the last point.
TEST_F(LabelTest, JigSamplesWithTheInputControls139) {
    script({"move 1,2", "move 3,4", "5,6"});
    AcSlabtag* label = new AcSlabtag;
    label->SetIsAlpha(0);
    label->SetIsArrow(0);
    RecordingJig jig(label);
    EXPECT_EQ(jig.start(), 1);
    ASSERT_FALSE(jig.controls.empty());
    for (int c : jig.controls) EXPECT_EQ(c, 139);
    // Filled with values that differ from the clicked point, so the comparison below cannot pass
    // on leftover data equal to 5,6,0.
    double last[3] = {9, 9, 9};
    ichost::session().lastPoint(last);
    EXPECT_NE(OdGePoint3d(last[0], last[1], last[2]), OdGePoint3d(5, 6, 0));
}

// The double-click editor prints "A" for any entity and remembers only labels.
TEST_F(LabelTest, DoubleClickOnAnotherEntityLeavesTheRememberedLabel) {
    const OdDbObjectId label = addLabel();
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(10, 0, 0));
    OdDbObjectId lineId;
    {
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        // The record is open for writing only within this block, so it is closed again before the
        // clicks.
        lineId = ms->appendOdDbEntity(line.get());
    }
    // Gives up this pointer to the line, so that the loop can open it afresh by its id.
    line.release();
    CNumberDlbClickEdit editor;
    // The rows depend on their order: the first click stores the label, the second, on the line,
    // must leave it stored, and the third, after a reset, must leave the id null.
    const struct { OdDbObjectId clicked; OdDbObjectId remembered; } cases[] = {
        {label, label}, {lineId, label}, {lineId, OdDbObjectId::kNull},
    };
    for (const auto& c : cases) {
        if (c.remembered.isNull()) g_idNumber = OdDbObjectId::kNull;
        // Emptied for each click, so that exactly one "A" is required every time.
        io.transcript.clear();
        OdDbEntityPtr entity = c.clicked.safeOpenObject(OdDb::kForRead);
        editor.startEdit(entity.get(), OdGePoint3d(1, 1, 0));
        EXPECT_EQ(io.transcript, "A");
        EXPECT_EQ(g_idNumber, c.remembered);
    }
}

// Gives the probe commands something to point to; they are only looked up, never run.
void NoCommand() {}

// Unloading takes the command group with it, the double-click editor and the
// class; any other message does nothing; loading brings class and editor back.
TEST_F(LabelTest, UnloadRemovesTheCommandGroupTheEditorAndTheClass) {
    // One command in the group that unloading removes and one in a foreign group that must survive
    // it, to show that the removal is limited to its own group.
    odedRegCmds()->addCommand("IArxQuarvel", "QV_PROBE", "qp", 0, NoCommand);
    odedRegCmds()->addCommand("OTHERGROUP", "QV_KEEP", "qk", 0, NoCommand);
    EXPECT_EQ(gcrxEntryPoint(2, nullptr), 0);
    EXPECT_EQ(odedRegCmds()->lookupCmd("QV_PROBE"), nullptr);
    EXPECT_NE(odedRegCmds()->lookupCmd("QV_KEEP"), nullptr);
    EXPECT_EQ(AcSlabtag::g_pDesc, nullptr);
    // The class is unregistered at this point, so a message wrongly handled as a load would show
    // up in the check after the loop.
    for (int message : {0, 3, 7}) EXPECT_EQ(gcrxEntryPoint(message, nullptr), 0) << message;
    EXPECT_EQ(AcSlabtag::g_pDesc, nullptr);
    EXPECT_EQ(gcrxEntryPoint(1, nullptr), 0);
    ASSERT_NE(AcSlabtag::g_pDesc, nullptr);
    OdRxObject* editor = AcSlabtag::desc()->getX(IcDbDoubleClickEdit::desc());
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(dynamic_cast<CNumberDlbClickEdit*>(editor), nullptr);
    // getX hands out a counted reference, and as a bare pointer holds it here, it must be given
    // back by hand.
    editor->release();
    // The foreign group is not touched by unloading, so the test removes what it added.
    odedRegCmds()->removeGroup("OTHERGROUP");
}

// Moving, rotating about a point, scaling and mirroring move the position only.
TEST_F(LabelTest, TransformsMoveThePositionOnly) {
    // All four start from (10, 0). For the rotation, the offset from (5, 5) is (5, -5), which a
    // quarter turn makes (5, 5), giving (10, 10). For the scaling, the offset from (0, 5) is (10,
    // -5), doubled to (20, -10), giving (20, -5).
    OdGeMatrix3d move, rotate, scale, mirror;
    move.setToTranslation(OdGeVector3d(10, 5, 0));
    rotate.setToRotation(OdaPI2, OdGeVector3d::kZAxis, OdGePoint3d(5, 5, 0));
    scale.setToScaling(2.0, OdGePoint3d(0, 5, 0));
    mirror.setToMirroring(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis);  // about the Y axis
    const struct { const OdGeMatrix3d* xform; OdGePoint3d to; } cases[] = {
        {&move, OdGePoint3d(20, 5, 0)},
        {&rotate, OdGePoint3d(10, 10, 0)},
        {&scale, OdGePoint3d(20, -5, 0)},
        {&mirror, OdGePoint3d(-10, 0, 0)},
    };
    for (const auto& c : cases) {
        // A new label for each matrix, so the movements do not add up.
        AcSlabtagPtr l = AcSlabtag::createObject();
        AtTen(*l);
        EXPECT_EQ(l->transformBy(*c.xform), eOk);
        EXPECT_NEAR(l->GetPosition().distanceTo(c.to), 0, 1e-9) << c.to.x << "," << c.to.y;
        EXPECT_EQ(l->GetAngle(), 15);
        // Stays 5 even under the scaling by 2: a label's size is set through its own fields and
        // not by transforming it.
        EXPECT_EQ(l->GetTextHeight(), 5);
        EXPECT_EQ(l->GetWidthFactor(), 1);
        EXPECT_EQ(l->GetPaperScale(), 1);
    }
}

}  // namespace
