// The layout dialog as the user sees it: the narrowed window, enabled
// controls, mode change, the warning of 249 and the two picks.
#include <cmath>

#include "layout_fixture.h"
#include "oddb/OdDbCircle.h"

namespace {

using layouttest::LayoutTest;

// Opens CDlgNumberLayout on a test drawing, works its controls by id and checks enabled states,
// list texts, members and prompts. The first constructor argument chooses between placing new
// labels (1) and editing existing ones (0), the second marks editing of several; for editing,
// m_pIds must point to the chosen ids before the dialog opens. Picks and message boxes take their
// answers from the io.lines queue, so these are queued before the click that needs them. The
// layout mode lives in the global g_nLayoutMode, which is set before opening and survives the
// dialog.
class LayoutDialogTest : public LayoutTest {
protected:
    OdDbObjectId addText(const OdGePoint3d& at, double height, double rotation) {
        OdDbTextPtr t = OdDbText::createObject();
        t->setTextString(L"ABCDEFGH");
        t->setPosition(at);
        // Text that is not left and baseline aligned is placed by its alignment point, so the
        // point is set here as well as the position.
        t->setAlignmentPoint(at);
        t->setHeight(height);
        t->setRotation(rotation);
        t->setWidthFactor(0.6);
        // Text entities hold angles in radians; the dialog is expected to show this as 15 degrees.
        t->setOblique(15 * 3.1415926535 / 180);
        t->setHorizontalMode(OdDb::kTextCenter);
        t->setVerticalMode(OdDb::kTextTop);
        t->setColorIndex(5);
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        return ms->appendOdDbEntity(t.get());
    }
    OdDbObjectId addCircle(double x, double y, double r) {
        OdDbCirclePtr c = OdDbCircle::createObject();
        c->setCenter(OdGePoint3d(x, y, 0));
        c->setRadius(r);
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        return ms->appendOdDbEntity(c.get());
    }
    int count(const std::string& what) const {
        int n = 0;
        // Continues one character after each hit, until find reports no further match.
        for (std::size_t at = io.transcript.find(what); at != std::string::npos; at = io.transcript.find(what, at + 1))
            ++n;
        return n;
    }
    // Adds three new labels to the drawing at x = 0, 100 and 200 on each call, numbered 3, 4 and
    // 9, and returns their ids in that order.
    OdDbObjectIdArray threeLabels() {
        OdDbObjectIdArray ids;
        for (int i = 0; i < 3; ++i) {
            qvtest::LabelSpec s;
            s.number = i == 0 ? "3" : i == 1 ? "4" : "9";
            s.position = OdGePoint3d(100.0 * i, 0, 0);
            ids.append(addLabel(s));
        }
        return ids;
    }
};

TEST_F(LayoutDialogTest, PlacementModeCutsOffTheLayoutStrip) {
    // Dialog units become pixels as units x 6 / 4; integer division makes 2286 / 4 = 571.
    // Placement cuts 156 off, leaving 415.
    const int fullWidth = 381 * 6 / 4;  // the template's width in pixels
    for (int place : {1, 0}) {
        // Declared inside the loop but ahead of the dialog, so the array that m_pIds points to
        // outlives it.
        OdDbObjectIdArray ids = threeLabels();
        CDlgNumberLayout dlg(place, 0, mainWindow());
        if (!place) dlg.m_pIds = &ids;
        ASSERT_TRUE(open(dlg));
        CRect window, client;
        dlg.GetWindowRect(&window);
        dlg.GetClientRect(&client);
        EXPECT_EQ(window.Width(), place ? fullWidth - 156 : fullWidth);
        for (int id = 240; id <= 249; ++id) {
            CWnd* c = dlg.GetDlgItem(id);
            // Not every id from 240 to 249 need exist in the dialog; the missing ones are passed
            // over.
            if (!c) continue;
            CRect r;
            c->GetWindowRect(&r);
            // GetWindowRect answers in screen coordinates, while client starts at (0,0); without
            // the conversion the comparisons would depend on where the window stands.
            dlg.ScreenToClient(&r);
            if (place) {
                EXPECT_GE(r.left, client.right) << id << " lies in the cut strip";
                // Lying outside the window is not enough: a control that is still enabled could be
                // reached from the keyboard.
                EXPECT_FALSE(c->IsWindowEnabled()) << id;
            } else {
                EXPECT_LT(r.right, client.right) << id;
            }
        }
        EXPECT_FALSE(dlg.GetDlgItem(214)->IsWindowVisible()) << "letter numbering is never offered";
        EXPECT_TRUE(dlg.GetDlgItem(215)->IsWindowVisible());
        dlg.DestroyWindow();
    }
}

TEST_F(LayoutDialogTest, EnabledControlsFollowModeAndSelection) {
    struct Case {
        const char* what;
        int place, layoutMode, labels;
        // 210 211 223 232 240 248 249 250
        std::vector<bool> on;
    };
    // The flags follow the order of ids below, so the two lists must change together. The last
    // case sets layout mode 1 while editing, yet 232 stays disabled and 223 enabled: the mode has
    // no effect on these when labels are edited.
    const std::vector<Case> cases = {
        {"single point", 1, 0, 0, {true, true, true, false, false, false, false, true}},
        {"line", 1, 1, 0, {true, true, false, true, false, false, false, true}},
        {"arc", 1, 2, 0, {true, true, false, true, false, false, false, true}},
        {"one label", 0, 0, 1, {true, false, true, false, true, true, true, false}},
        {"several labels", 0, 1, 3, {false, true, true, false, false, false, true, false}},
    };
    const int ids[] = {210, 211, 223, 232, 240, 248, 249, 250};
    for (const Case& c : cases) {
        OdDbObjectIdArray all = threeLabels(), chosen;
        // Takes the first labels of the three; in the placement cases the list stays empty and is
        // not handed over.
        for (int i = 0; i < c.labels; ++i) chosen.append(all[i]);
        g_nLayoutMode = c.layoutMode;
        CDlgNumberLayout dlg(c.place, c.labels > 1, mainWindow());
        if (!c.place) dlg.m_pIds = &chosen;
        ASSERT_TRUE(open(dlg));
        for (std::size_t k = 0; k < c.on.size(); ++k)
            EXPECT_EQ(enabled(dlg, ids[k]), c.on[k]) << c.what << ": control " << ids[k];
        if (c.place) {
            // The radio ids follow the mode values, so mode 2 means button 252.
            EXPECT_EQ(dlg.GetCheckedRadioButton(250, 252), 250 + c.layoutMode) << c.what;
        }
        if (c.place && c.layoutMode) {
            EXPECT_EQ(listText(dlg, 223), "正中") << c.what;
        }
        dlg.DestroyWindow();
    }
}

TEST_F(LayoutDialogTest, ARunIsCentredAndSingleKeepsTheCentre) {
    CDlgNumberLayout dlg(1, 0, mainWindow());
    ASSERT_TRUE(open(dlg));
    EXPECT_EQ(listText(dlg, 223), "左下");
    click(dlg, 251);
    EXPECT_EQ(g_nLayoutMode, 1);
    EXPECT_EQ(listText(dlg, 223), "正中");
    EXPECT_FALSE(enabled(dlg, 223));
    EXPECT_TRUE(enabled(dlg, 232));
    // Going back to a single point unlocks the alignment but does not bring back the lower left
    // setting from before; the list still shows the centre.
    click(dlg, 250);
    EXPECT_EQ(g_nLayoutMode, 0);
    EXPECT_TRUE(enabled(dlg, 223));
    EXPECT_FALSE(enabled(dlg, 232));
    EXPECT_EQ(listText(dlg, 223), "正中");
    click(dlg, 252);
    EXPECT_EQ(g_nLayoutMode, 2);
    dlg.DestroyWindow();
    // A second dialog, opened without touching the mode, must pick up the 2 left by the last
    // click.
    CDlgNumberLayout again(1, 0, mainWindow());
    ASSERT_TRUE(open(again));
    EXPECT_EQ(again.GetCheckedRadioButton(250, 252), 252) << "the mode outlives the dialog";
    again.DestroyWindow();
}

TEST_F(LayoutDialogTest, TickingUpdateInSeveralLabelEditingWarnsEachTime) {
    const std::string warning = "多编号编辑中,更新布板信息将使所有被编辑序号修改为当前信息,请确认布板信息一致!";
    for (int multi : {1, 0}) {
        // Emptied on each pass so that the count covers this dialog alone.
        io.transcript.clear();
        OdDbObjectIdArray all = threeLabels(), chosen;
        for (int i = 0; i < (multi ? 3 : 1); ++i) chosen.append(all[i]);
        CDlgNumberLayout dlg(0, multi, mainWindow());
        dlg.m_pIds = &chosen;
        ASSERT_TRUE(open(dlg));
        // Three answers are queued, more than are needed, so that the number left over shows how
        // many message boxes appeared.
        script({"~click 1", "~click 1", "~click 1"});
        // Editing several labels starts with 249 unticked, editing one starts with it ticked.
        // Three clicks therefore tick, untick, tick in the first case, giving two warnings and one
        // spare answer; in the second they untick, tick, untick, with no warning and three spare.
        const bool startTicked = !multi;
        click(dlg, 249);  // multi: ticked; single: unticked
        // Control 241 follows the tick, so after an odd number of clicks it is the reverse of the
        // starting state.
        EXPECT_EQ(enabled(dlg, 241), !startTicked);
        click(dlg, 249);
        EXPECT_EQ(enabled(dlg, 241), startTicked);
        click(dlg, 249);
        EXPECT_EQ(enabled(dlg, 248), !startTicked);
        EXPECT_TRUE(enabled(dlg, 249));
        EXPECT_EQ(count(warning), multi ? 2 : 0) << io.transcript;
        if (multi) {
            EXPECT_NE(io.transcript.find("警告"), std::string::npos);
        }
        EXPECT_EQ(io.lines.size(), multi ? 1u : 3u) << "one answer per message box";
        // Removes the spare answers, which would otherwise still be queued for the next dialog.
        io.lines.clear();
        dlg.DestroyWindow();
    }
}

TEST_F(LayoutDialogTest, PickStyleFromATextOrALabel) {
    const double pi = 3.1415926535;
    // With a scale of 2, a text 500 high in the drawing must arrive in the dialog as 250.
    g_Environment.PaperScale = 2;
    addLayer(L"TXT");
    const OdDbObjectId textId = addText(OdGePoint3d(1000, 1000, 0), 500, pi / 2);
    {
        OdDbEntityPtr t = textId.safeOpenObject(OdDb::kForWrite);
        t->setLayer(L"TXT");
    }
    qvtest::LabelSpec spec;
    spec.position = OdGePoint3d(5000, 0, 0);
    const OdDbObjectId labelId = addLabel(spec);
    {
        // The label gets values that differ from the text's in height, width factor, angle, lean,
        // alignment and colour, so the second pick cannot pass on what the first one left behind.
        AcSlabtagPtr l = AcSlabtag::cast(labelId.safeOpenObject(OdDb::kForWrite));
        l->SetTextHeight(3.5);
        l->SetWidthFactor(0.9);
        l->SetAngle(33);
        l->SetLean(5);
        l->SetHorzMode(IcDb::kTextRight);
        l->SetVertMode(IcDb::kTextVertMid);
        l->setColorIndex(2);
    }
    CDlgNumberLayout dlg(1, 0, mainWindow());
    ASSERT_TRUE(open(dlg));
    type(dlg, 212, "Q");  // typed before the pick: kept

    // Queued before the click because the pick runs inside the handler for button 230.
    script({"1000,1000"});
    click(dlg, 230);
    EXPECT_TRUE(io.lines.empty());
    EXPECT_NEAR(dlg.m_dHeight, 250, 1e-9) << "drawing units to paper units";
    EXPECT_NEAR(dlg.m_dAngle, 90, 1e-6);
    EXPECT_NEAR(dlg.m_dLean, 15, 1e-6);
    EXPECT_DOUBLE_EQ(dlg.m_dWFactor, 0.6);
    EXPECT_EQ(dlg.GetChosenColor(), 5);
    EXPECT_EQ(listText(dlg, 220), "TXT");
    EXPECT_EQ(listText(dlg, 223), "中上");
    EXPECT_EQ(text(dlg, 224), "250");
    EXPECT_EQ(text(dlg, 212), "Q");
    // The dialog must be on screen again once the pick is over.
    EXPECT_TRUE(dlg.IsWindowVisible());

    // The same dialog picks again, now the label. Its 3.5 is taken over without dividing by the
    // paper scale, and its angle and lean are already in degrees.
    script({"5000,0"});
    click(dlg, 230);
    EXPECT_DOUBLE_EQ(dlg.m_dHeight, 3.5) << "a label's height is stored in paper units";
    EXPECT_DOUBLE_EQ(dlg.m_dWFactor, 0.9);
    EXPECT_DOUBLE_EQ(dlg.m_dAngle, 33);
    EXPECT_DOUBLE_EQ(dlg.m_dLean, 5);
    EXPECT_EQ(dlg.GetChosenColor(), 2);
    EXPECT_EQ(listText(dlg, 220), "0");
    EXPECT_EQ(listText(dlg, 223), "右中");
    dlg.DestroyWindow();
}

TEST_F(LayoutDialogTest, PickStyleKeepsARunCentred) {
    addText(OdGePoint3d(1000, 1000, 0), 40, 0);  // centre, top
    qvtest::LabelSpec spec;
    spec.position = OdGePoint3d(5000, 0, 0);
    const OdDbObjectId labelId = addLabel(spec);
    {
        AcSlabtagPtr l = AcSlabtag::cast(labelId.safeOpenObject(OdDb::kForWrite));
        l->SetHorzMode(IcDb::kTextRight);
        l->SetVertMode(IcDb::kTextTop);
    }
    // The codes go with the list texts: horizontal 1 is centre and 2 right, vertical 2 is middle
    // and 3 top. Text and label are both aligned off the middle, so a run that took over the
    // picked alignment would show it.
    const struct {
        const char* what;
        int mode;
        const char* pick;
        const char* align;
        int horz, vert;
    } cases[] = {
        {"single point takes the text's alignment", 0, "1000,1000", "中上", 1, 3},
        {"single point takes the label's alignment", 0, "5000,0", "右上", 2, 3},
        {"along a line stays centred", 1, "1000,1000", "正中", 1, 2},
        {"along an arc stays centred", 2, "5000,0", "正中", 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_nLayoutMode = c.mode;
        CDlgNumberLayout dlg(1, 0, mainWindow());
        ASSERT_TRUE(open(dlg));
        script({c.pick});
        click(dlg, 230);
        EXPECT_TRUE(io.lines.empty());
        EXPECT_EQ(listText(dlg, 223), c.align);
        AcSlabtagPtr label = AcSlabtag::createObject();
        // Checks what reaches a label as well as what the list shows, since the two could
        // disagree.
        dlg.ApplyToLabel(label.get());
        EXPECT_EQ(label->GetHorzMode(), c.horz);
        EXPECT_EQ(label->GetVertMode(), c.vert);
        dlg.DestroyWindow();
    }
}

TEST_F(LayoutDialogTest, PickStyleRefusesOtherEntitiesAndACancelChangesNothing) {
    line(0, 0, 100, 0, L"0");
    addText(OdGePoint3d(1000, 1000, 0), 40, 0);
    CDlgNumberLayout dlg(1, 0, mainWindow());
    ASSERT_TRUE(open(dlg));
    const double height = dlg.m_dHeight;
    // The first point lies on the line, which is refused and leads to a second prompt; the cancel
    // then ends the pick. Without it the repeated question would have no answer.
    script({"50,0", "*cancel*"});
    click(dlg, 230);
    EXPECT_NE(io.transcript.find("选择的实体不是文字或编号,请重试!"), std::string::npos);
    EXPECT_EQ(count("请选择文字或编号实体<取消>:"), 2) << "asked again";
    EXPECT_DOUBLE_EQ(dlg.m_dHeight, height);
    EXPECT_TRUE(dlg.IsWindowVisible());
    dlg.DestroyWindow();
}

TEST_F(LayoutDialogTest, PickAngleTakesTheLinesDirection) {
    struct Case {
        double x1, y1, x2, y2;
        double angle;
    };
    // The angle runs from the start point to the end point, so the same segment gives 180 or 0
    // depending on how it was drawn. In the last case 5.7735 / 10 is the tangent of 30 degrees.
    const std::vector<Case> cases = {
        {10, 0, 0, 0, 180},
        {0, 0, 10, 0, 0},
        {0, 0, 10, 10, 45},
        {0, 0, 0, -10, 270},
        {0, 0, 10, 5.7735026919, 30},
    };
    for (const Case& c : cases) {
        const OdDbObjectId id = line(c.x1, c.y1, c.x2, c.y2, L"0");
        CDlgNumberLayout dlg(1, 0, mainWindow());
        ASSERT_TRUE(open(dlg));
        // Picks at the midpoint, which lies on the line whatever its direction.
        const std::string mid = std::to_string((c.x1 + c.x2) / 2) + "," + std::to_string((c.y1 + c.y2) / 2);
        io.lines.push_back(mid);
        click(dlg, 231);
        EXPECT_NEAR(dlg.m_dAngle, c.angle, 1e-4) << mid;
        // Rounding the value again to four decimals must leave it as it is, which holds only if
        // the dialog has already rounded it.
        EXPECT_DOUBLE_EQ(dlg.m_dAngle, std::trunc(dlg.m_dAngle * 10000 + 0.5) / 10000) << "four decimals";
        dlg.DestroyWindow();
        OdDbEntityPtr e = id.safeOpenObject(OdDb::kForWrite);
        // The first two cases share the midpoint (5,0), so a line left in place could be picked
        // instead of the next one.
        e->erase();
    }
}

TEST_F(LayoutDialogTest, PickAngleRefusesACircleAndAsksAgain) {
    addCircle(500, 500, 50);
    line(0, 0, 0, 100, L"0");
    CDlgNumberLayout dlg(1, 0, mainWindow());
    ASSERT_TRUE(open(dlg));
    // (550,500) lies on the circle, 50 to the right of its centre. After the refusal, (0,50) hits
    // the upward line, which gives 90 degrees.
    script({"550,500", "0,50"});
    click(dlg, 231);
    EXPECT_EQ(count("选择的实体不是直线,请重试!"), 1) << io.transcript;
    EXPECT_EQ(count("请选择直线<取消>:"), 2);
    EXPECT_NEAR(dlg.m_dAngle, 90, 1e-4);

    // The angle of 90 from the earlier pick is still in the dialog, so a cancel that reset it
    // would be noticed.
    script({"*cancel*"});
    click(dlg, 231);
    EXPECT_NEAR(dlg.m_dAngle, 90, 1e-4) << "a cancelled pick changes nothing";
    dlg.DestroyWindow();
}

}  // namespace
