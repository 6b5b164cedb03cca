// QV_LAYOUT in single-point mode: the dialog confirmed, labels dragged into
// slabs, measured where they land, the next number saved.
#include "layout_fixture.h"

namespace {

using layouttest::LayoutTest;

class LayoutPlaceTest : public LayoutTest {
protected:
    // Three slabs in a row, 100 x 100, 100 x 80 and 80 x 60, with 10 between neighbours. The
    // differing sizes show which slab a label was measured in.
    void SetUp() override {
        LayoutTest::SetUp();
        rect(0, 0, 100, 100);
        rect(110, 0, 210, 80);
        rect(220, 0, 300, 60);
    }
    // Confirms the dialog with start number and increment, then drops a
    // label at each point and cancels the next drag.
    void place(int start, int increase, const std::vector<std::string>& drops) {
        io.lines.push_back("~set 210 " + std::to_string(start));
        io.lines.push_back("~set 211 " + std::to_string(increase));
        io.lines.push_back("~click 1");
        for (const std::string& p : drops) {
            io.lines.push_back("move " + p);
            io.lines.push_back(p);
        }
        io.lines.push_back("*cancel*");
        QV_LAYOUT();
    }
};

TEST_F(LayoutPlaceTest, LabelsTakeSuccessiveNumbersAndTheNextIsSaved) {
    struct Case {
        int start, increase;
        std::vector<std::string> numbers;
        int next;
    };
    const std::vector<Case> cases = {
        {1, 1, {"1", "2", "3"}, 4},
        {1, 5, {"1", "6", "11"}, 16},
        {20, -3, {"20", "17", "14"}, 11},
    };
    for (const Case& c : cases) {
        // Erases the labels of the previous case, which would otherwise be counted again. labels()
        // returns its own list, so erasing does not disturb the loop.
        for (auto& l : labels()) {
            AcSlabtagPtr w = AcSlabtag::cast(l->objectId().safeOpenObject(OdDb::kForWrite));
            w->erase();
        }
        place(c.start, c.increase, {"50,50", "160,40", "260,30"});
        EXPECT_EQ(labelNumbers(), c.numbers) << c.increase;
        // The saved value is the number the next label would have had: 1 + 3 * 5 = 16, and 20 - 3
        // * 3 = 11. The cancelled fourth drag uses up no number.
        EXPECT_EQ(iniInt("NUMBER", "Number"), c.next) << c.increase;
        EXPECT_EQ(iniInt("NUMBER", "Increase"), c.increase);
        // An empty queue shows that the command asked for exactly the scripted input.
        EXPECT_TRUE(io.lines.empty());
    }
}

// No gap is set here, so width and height equal the slab's sides and the area is their product,
// for example 100 * 80 = 8000 for the second slab.
TEST_F(LayoutPlaceTest, EachLabelIsMeasuredWhereItLands) {
    place(1, 1, {"50,50", "160,40", "260,30"});
    struct Expect {
        OdGePoint3d at;
        double width, height;
    };
    const std::vector<Expect> expected = {
        {OdGePoint3d(50, 50, 0), 100, 100}, {OdGePoint3d(160, 40, 0), 100, 80}, {OdGePoint3d(260, 30, 0), 80, 60}};
    std::vector<AcSlabtagPtr> placed = labels();
    ASSERT_EQ(placed.size(), expected.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i]->GetPosition(), expected[i].at);
        EXPECT_DOUBLE_EQ(placed[i]->GetPlanerWidth(), expected[i].width) << i;
        EXPECT_DOUBLE_EQ(placed[i]->GetPlanerHeight(), expected[i].height) << i;
        EXPECT_DOUBLE_EQ(placed[i]->GetArea(), expected[i].width * expected[i].height) << i;
        EXPECT_DOUBLE_EQ(placed[i]->GetPlanerEdge(), 0);
        EXPECT_DOUBLE_EQ(placed[i]->GetTextHeight(), 200) << "the settings' default style";
    }
}

// The gap comes off twice per side: 100 - 2 * 5 = 90. The second drop hits no slab, so its sides
// are 0 - 2 * 5 = -10; code that reads these values has to expect negative sizes.
TEST_F(LayoutPlaceTest, TheEdgeGapIsLeftAtBothEdgesOfEachSide) {
    g_Environment.DefGap = 5;
    place(1, 1, {"50,50", "500,500"});
    std::vector<AcSlabtagPtr> placed = labels();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_DOUBLE_EQ(placed[0]->GetPlanerEdge(), 5);
    EXPECT_DOUBLE_EQ(placed[0]->GetPlanerWidth(), 90);
    EXPECT_DOUBLE_EQ(placed[0]->GetPlanerHeight(), 90);
    EXPECT_DOUBLE_EQ(placed[0]->GetArea(), 10000) << "the area is the slab's, without gaps";
    // Outside every slab: nothing measured, less the gaps.
    EXPECT_DOUBLE_EQ(placed[1]->GetPlanerWidth(), -10);
    EXPECT_DOUBLE_EQ(placed[1]->GetPlanerHeight(), -10);
    EXPECT_DOUBLE_EQ(placed[1]->GetArea(), 0);
}

// Reads the variable at every request for input. It must still be 1 while the dialog is worked, 0
// from the first drag on, and 1 again after the command, also when the very first drag is
// cancelled.
TEST_F(LayoutPlaceTest, OrthoModeIsOffWhileDraggingAndComesBack) {
    for (std::size_t drops : {2u, 0u}) {
        sds_resbuf on{};
        on.restype = RTSHORT;
        on.resval.rint = 1;
        ASSERT_EQ(icedSetVar("ORTHOMODE", &on), RTNORM);
        layouttest::ProbeIo probe;
        ichost::session().setUserIo(&probe);
        for (const char* l : {"~click 1", "move 50,50", "50,50", "move 160,40", "160,40", "*cancel*"})
            probe.lines.push_back(l);
        // Keeps only the confirmation and the cancel. That still makes two reads, one before and
        // one after ortho mode is switched off, which the size check below relies on.
        if (drops == 0) probe.lines.erase(probe.lines.begin() + 1, probe.lines.end() - 1);
        QV_LAYOUT();
        // The session holds a pointer to the local probe, so the fixture's own input goes back in
        // before any ASSERT can leave the loop body.
        ichost::session().setUserIo(&io);
        ASSERT_GE(probe.orthoSeen.size(), 2u);
        EXPECT_EQ(probe.orthoSeen.front(), 1) << "the dialog's own lines";
        for (std::size_t i = 1; i < probe.orthoSeen.size(); ++i) EXPECT_EQ(probe.orthoSeen[i], 0) << i;
        sds_resbuf now{};
        ASSERT_EQ(icedGetVar("ORTHOMODE", &now), RTNORM);
        EXPECT_EQ(now.resval.rint, 1) << drops << " drops";
    }
}

TEST_F(LayoutPlaceTest, ACancelledFirstDragPlacesNothingAndKeepsTheStart) {
    place(7, 2, {});
    EXPECT_TRUE(labels().empty());
    // Stays 7 rather than 9: the start number was saved at confirmation and only a placed label
    // moves it on.
    EXPECT_EQ(iniInt("NUMBER", "Number"), 7);
}

// Button 2 closes the dialog without confirming, so the typed 9 is dropped and the file gets
// neither number nor style entries.
TEST_F(LayoutPlaceTest, CancellingTheDialogWritesNothing) {
    script({"~set 210 9", "~click 2"});
    QV_LAYOUT();
    EXPECT_TRUE(labels().empty());
    EXPECT_EQ(iniString("NUMBER", "Number"), "<none>");
    EXPECT_EQ(iniString("STYLE", "Height"), "<none>");
}

TEST_F(LayoutPlaceTest, ConfirmationSavesTheStyleAsTheNewDefaults) {
    addLayer(L"NUM");
    // The follow box is open to change in line mode only.
    script({"~set 212 A-", "~set 213 -b", "~select 220 NUM", "~click 251", "~check 232 0", "~click 250",
            "~select 223 右上", "~set 224 150", "~set 226 30", "~click 1", "*cancel*"});
    QV_LAYOUT();
    EXPECT_EQ(iniString("NUMBER", "Prefix"), "A-");
    EXPECT_EQ(iniString("NUMBER", "Suffix"), "-b");
    EXPECT_EQ(iniString("STYLE", "Layar"), "NUM");
    EXPECT_EQ(iniString("STYLE", "Align"), "右上");
    EXPECT_EQ(iniString("STYLE", "Style"), "Standard");
    EXPECT_EQ(iniInt("STYLE", "Color"), 256);
    // Compared as numbers, so the check does not depend on how many decimals the file holds.
    EXPECT_DOUBLE_EQ(std::atof(iniString("STYLE", "Height").c_str()), 150);
    EXPECT_DOUBLE_EQ(std::atof(iniString("STYLE", "Angle").c_str()), 30);
    EXPECT_EQ(iniInt("STYLE", "FollowAngle"), 0);

    // The next opening shows them.
    script({"move 50,50", "50,50", "*cancel*"});
    // This time the dialog is confirmed untouched, so what the label carries can only come from
    // the saved settings.
    io.lines.push_front("~click 1");
    QV_LAYOUT();
    std::vector<AcSlabtagPtr> placed = labels();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(std::string(placed[0]->GetPrefix()), "A-");
    EXPECT_EQ(placed[0]->layer(), OdString(L"NUM"));
    EXPECT_DOUBLE_EQ(placed[0]->GetTextHeight(), 150);
    EXPECT_DOUBLE_EQ(placed[0]->GetAngle(), 30);
    EXPECT_EQ(placed[0]->GetHorzMode(), IcDb::kTextRight);
    EXPECT_EQ(placed[0]->GetVertMode(), IcDb::kTextTop);
}

// Button 252 selects the arc run. The cancel answers its first prompt, so nothing is placed, yet
// the number 5 and the style are already in the file.
TEST_F(LayoutPlaceTest, ArcModeWritesTheSettingsAndAsksForItsStart) {
    script({"~set 210 5", "~click 252", "~click 1", "*cancel*"});
    QV_LAYOUT();
    EXPECT_NE(io.transcript.find("请选择弧线多布的起点<退出>"), std::string::npos);
    EXPECT_TRUE(labels().empty());
    EXPECT_EQ(iniInt("NUMBER", "Number"), 5) << "the settings are written before the run";
    EXPECT_NE(iniString("STYLE", "Height"), "<none>");
    EXPECT_TRUE(io.lines.empty());
}

}  // namespace
