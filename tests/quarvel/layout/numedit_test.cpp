// QV_NUMEDIT: selected labels rewritten from the layout dialog in edit mode.
#include <fstream>
#include <sstream>

#include "layout_fixture.h"

namespace {

using layouttest::LayoutTest;

// Gives each label values that depend on its slot, so a test can tell whether a label kept its own
// or took another's.
class NumEditTest : public LayoutTest {
protected:
    // A label at x = 100 * slot with its own style and measurements.
    OdDbObjectId addStyled(int slot, const char* number, int color, const wchar_t* layer, double angle,
                           double width, const wchar_t* lockedLayer = nullptr) {
        qvtest::LabelSpec s;
        s.prefix = "P";
        s.number = number;
        s.position = OdGePoint3d(100.0 * slot, 0, 0);
        s.width = width;
        s.height = width / 2;
        // Length times width divided by 1e6: a width of 600 has a height of 300 and gives 0.18.
        s.area = width * width / 2 / 1e6;
        s.up = slot;
        s.layer = layer;
        const OdDbObjectId id = addLabel(s);
        AcSlabtagPtr l = AcSlabtag::cast(id.safeOpenObject(OdDb::kForWrite));
        // Slot 0 gets text height 2.5 and width factor 0.5, slot 1 gets 3.5 and 0.6. The tests
        // below expect these numbers.
        l->SetTextHeight(2.5 + slot);
        l->SetWidthFactor(0.5 + 0.1 * slot);
        l->SetAngle(angle);
        l->SetLean(slot);
        // Differs from the 2.5 that a later test puts in g_Environment, so a newly stamped scale
        // shows.
        l->SetPaperScale(1);
        l->SetHorzMode(slot ? IcDb::kTextLeft : IcDb::kTextCenter);
        l->SetVertMode(slot ? IcDb::kTextBottom : IcDb::kTextTop);
        l->setColorIndex(static_cast<OdUInt16>(color));
        // Lets go of the label opened for writing before a layer is touched or the label is opened
        // again.
        l = nullptr;
        if (lockedLayer) addLayer(lockedLayer, true);
        return id;
    }
    // Selects the labels at the slots by one window each, then Enter.
    void select(std::initializer_list<int> slots) {
        for (int slot : slots) {
            const double x = 100.0 * slot;
            io.lines.push_back("W " + std::to_string(x - 5) + ",-5 " + std::to_string(x + 60) + ",20");
        }
        io.lines.push_back("");
    }
    // Opens the label afresh on each call, so a check after a command sees what the database holds
    // by then.
    AcSlabtagPtr at(const OdDbObjectId& id) { return AcSlabtag::cast(id.safeOpenObject(OdDb::kForRead)); }
};

TEST_F(NumEditTest, OneLabelIsRewrittenWithItsOwnValues) {
    addLayer(L"L1");
    // Slot 1 rather than 0, so that the expected height, factor, lean and alignment differ from
    // those of a first slot.
    const OdDbObjectId id = addStyled(1, "7", 3, L"L1", 20, 600);
    g_Environment.PaperScale = 2.5;
    select({1});
    // Confirms the dialog without typing anything. Whatever the label holds afterwards came
    // through the dialog's own loading and saving, so a value it failed to load would show up as a
    // change.
    script({"~click 1"});
    QV_NUMEDIT();
    EXPECT_TRUE(io.lines.empty());
    EXPECT_NE(io.transcript.find("请选择需要编辑的编号"), std::string::npos);
    AcSlabtagPtr l = at(id);
    EXPECT_EQ(std::string(l->GetNumber()), "7");
    EXPECT_EQ(std::string(l->GetPrefix()), "P");
    EXPECT_EQ(l->colorIndex(), 3);
    EXPECT_EQ(l->layer(), OdString(L"L1"));
    EXPECT_DOUBLE_EQ(l->GetTextHeight(), 3.5);
    EXPECT_DOUBLE_EQ(l->GetWidthFactor(), 0.6);
    EXPECT_DOUBLE_EQ(l->GetAngle(), 20);
    EXPECT_DOUBLE_EQ(l->GetLean(), 1);
    EXPECT_EQ(l->GetHorzMode(), IcDb::kTextLeft);
    EXPECT_EQ(l->GetVertMode(), IcDb::kTextBottom);
    EXPECT_DOUBLE_EQ(l->GetPlanerWidth(), 600);
    EXPECT_DOUBLE_EQ(l->GetPlanerHeight(), 300);
    EXPECT_DOUBLE_EQ(l->GetZzUp(), 1);
    EXPECT_DOUBLE_EQ(l->GetPaperScale(), 2.5) << "stamped with the current scale";
    EXPECT_EQ(l->GetPosition(), OdGePoint3d(100, 0, 0));
}

TEST_F(NumEditTest, OneLabelTakesTheTypedNumberAndMeasurements) {
    const OdDbObjectId id = addStyled(0, "7", 1, nullptr, 0, 600);
    select({0});
    // Control 210 takes the number and 241 the length; clicking 1 is OK.
    script({"~set 210 42", "~set 241 1234.5", "~click 1"});
    QV_NUMEDIT();
    EXPECT_EQ(std::string(at(id)->GetNumber()), "42");
    EXPECT_DOUBLE_EQ(at(id)->GetPlanerWidth(), 1234.5);

    select({0});
    // With 249 unticked the typed 99 must be dropped, leaving the 1234.5 written by the first run.
    script({"~check 249 0", "~set 241 99", "~click 1"});
    QV_NUMEDIT();
    EXPECT_DOUBLE_EQ(at(id)->GetPlanerWidth(), 1234.5) << "the tick cleared: measurements kept";
}

TEST_F(NumEditTest, ASlabAreaInSquarePaperUnitsPassesTheAreaEdit) {
    // A 600 x 400 slab measures 240000: typing its own area back keeps it.
    struct Case {
        const char* control;
        const char* typed;
        double area, length;
    };
    // The last two rows go one past a limit: an area of 100000001 comes back as 1e8, and a length
    // of 10001 as 10000 while the area stays 240000.
    const std::vector<Case> cases = {
        {"243", "240000", 240000, 600},
        {"243", "99999999", 99999999, 600},
        {"243", "100000001", 1e8, 600},  // the largest length times the largest width
        {"241", "10001", 240000, 10000},
    };
    for (const Case& c : cases) {
        const OdDbObjectId id = addStyled(0, "1", 1, nullptr, 0, 600);
        {
            // The inner block closes the label again before the command has to open it.
            AcSlabtagPtr l = AcSlabtag::cast(id.safeOpenObject(OdDb::kForWrite));
            // Replaces the 0.18 that addStyled stored, so the dialog starts from an area in the
            // large unit.
            l->SetArea(240000);
        }
        select({0});
        io.lines.push_back(std::string("~set ") + c.control + " " + c.typed);
        io.lines.push_back("~click 1");
        QV_NUMEDIT();
        EXPECT_TRUE(io.lines.empty());
        EXPECT_DOUBLE_EQ(at(id)->GetArea(), c.area) << c.control << " " << c.typed;
        EXPECT_DOUBLE_EQ(at(id)->GetPlanerWidth(), c.length) << c.control << " " << c.typed;
        // Erased so that the next case finds a single label in slot 0. With two in the window the
        // dialog would edit several labels at once, and the typed measurements would not be tested
        // alone.
        AcSlabtagPtr gone = AcSlabtag::cast(id.safeOpenObject(OdDb::kForWrite));
        gone->erase();
    }
}

TEST_F(NumEditTest, SeveralLabelsMoveByTheIncrementAndTakeTheFirstLabelsStyle) {
    addLayer(L"A");
    addLayer(L"B");
    const OdDbObjectId a = addStyled(0, "3", 1, L"A", 10, 600);
    const OdDbObjectId b = addStyled(1, "4", 2, L"B", 20, 700);
    const OdDbObjectId c = addStyled(2, "9", 3, L"B", 30, 800);
    struct Case {
        const char* increase;
        std::vector<std::string> numbers;
    };
    // The cases build on each other, as the labels are not reset: 3, 4, 9 plus 10 gives 13, 14,
    // 19; plus 0 changes nothing; minus 4 gives 9, 10, 15. A new case has to start from the
    // numbers the last one left.
    const std::vector<Case> cases = {{"10", {"13", "14", "19"}}, {"0", {"13", "14", "19"}}, {"-4", {"9", "10", "15"}}};
    for (const Case& k : cases) {
        select({0, 1, 2});
        io.lines.push_back(std::string("~set 211 ") + k.increase);
        io.lines.push_back("~click 1");
        QV_NUMEDIT();
        EXPECT_TRUE(io.lines.empty());
        EXPECT_EQ(labelNumbers(), k.numbers) << k.increase;
    }
    // Slot 0 was the first label, so its layer, colour, angle and text settings must now be on b
    // and c too.
    for (const OdDbObjectId& id : {a, b, c}) {
        AcSlabtagPtr l = at(id);
        EXPECT_EQ(l->layer(), OdString(L"A"));
        EXPECT_EQ(l->colorIndex(), 1);
        EXPECT_DOUBLE_EQ(l->GetTextHeight(), 2.5);
        EXPECT_DOUBLE_EQ(l->GetWidthFactor(), 0.5);
        EXPECT_DOUBLE_EQ(l->GetAngle(), 10);
        EXPECT_DOUBLE_EQ(l->GetLean(), 0);
        EXPECT_EQ(l->GetHorzMode(), IcDb::kTextCenter);
        EXPECT_EQ(l->GetVertMode(), IcDb::kTextTop);
    }
    // The update box was not ticked in these runs, so lengths and levels stay with their labels.
    EXPECT_DOUBLE_EQ(at(b)->GetPlanerWidth(), 700) << "measurements kept";
    EXPECT_DOUBLE_EQ(at(c)->GetPlanerWidth(), 800);
    EXPECT_DOUBLE_EQ(at(c)->GetZzUp(), 2);
    EXPECT_EQ(at(c)->GetPosition(), OdGePoint3d(200, 0, 0));
}

TEST_F(NumEditTest, TickingTheUpdateBoxGivesAllLabelsTheSameMeasurements) {
    addStyled(0, "1", 1, nullptr, 0, 600);
    const OdDbObjectId b = addStyled(1, "2", 1, nullptr, 0, 700);
    const OdDbObjectId c = addStyled(2, "3", 1, nullptr, 0, 800);
    select({0, 1, 2});
    // The first click answers the confirmation that ticking 249 brings up, the second is the
    // dialog's OK. Without the first, the lines after it would meet the wrong window.
    script({"~check 249 1", "~click 1", "~set 242 222", "~click 1"});
    QV_NUMEDIT();
    EXPECT_TRUE(io.lines.empty());
    EXPECT_NE(io.transcript.find("请确认布板信息一致"), std::string::npos);
    for (const OdDbObjectId& id : {b, c}) {
        // The length was not typed, so b and c take the 600 loaded from slot 0; the 222 was typed
        // and the level 0 is again slot 0's.
        EXPECT_DOUBLE_EQ(at(id)->GetPlanerWidth(), 600) << "the first label's";
        EXPECT_DOUBLE_EQ(at(id)->GetPlanerHeight(), 222);
        EXPECT_DOUBLE_EQ(at(id)->GetZzUp(), 0);
    }
    // No increment was typed, so the numbers stay as they were.
    EXPECT_EQ(labelNumbers(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(NumEditTest, UndoBackGivesEachLabelItsOwnValuesAgain) {
    addLayer(L"A");
    addLayer(L"B");
    const OdDbObjectId a = addStyled(0, "3", 1, L"A", 10, 600);
    const OdDbObjectId b = addStyled(1, "4", 2, L"B", 20, 700);
    // The mark comes after the labels are drawn, so undoBack reverses the edit and leaves the
    // labels themselves in place.
    db->setUndoMark();
    select({0, 1});
    script({"~set 211 10", "~set 224 9", "~check 249 1", "~click 1", "~set 241 55", "~click 1"});
    QV_NUMEDIT();
    ASSERT_TRUE(io.lines.empty());
    // These assertions make sure the edit took place; otherwise the checks after the undo would
    // pass on labels that had not changed.
    ASSERT_EQ(labelNumbers(), (std::vector<std::string>{"13", "14"}));
    ASSERT_DOUBLE_EQ(at(b)->GetPlanerWidth(), 55);
    db->undoBack();
    EXPECT_EQ(labelNumbers(), (std::vector<std::string>{"3", "4"}));
    struct Own {
        OdDbObjectId id;
        const wchar_t* layer;
        int color;
        double textHeight, angle, width;
    };
    // Text heights follow addStyled: 2.5 for slot 0 and 3.5 for slot 1.
    for (const Own& o : {Own{a, L"A", 1, 2.5, 10, 600}, Own{b, L"B", 2, 3.5, 20, 700}}) {
        AcSlabtagPtr l = at(o.id);
        EXPECT_EQ(l->layer(), OdString(o.layer));
        EXPECT_EQ(l->colorIndex(), o.color);
        EXPECT_DOUBLE_EQ(l->GetTextHeight(), o.textHeight);
        EXPECT_DOUBLE_EQ(l->GetAngle(), o.angle);
        EXPECT_DOUBLE_EQ(l->GetPlanerWidth(), o.width);
    }
}

TEST_F(NumEditTest, TheSettingsFileIsLeftUntouched) {
    addStyled(0, "5", 1, nullptr, 0, 600);
    addStyled(1, "6", 1, nullptr, 0, 600);
    iniWrite("NUMBER", "Number", "55");
    iniWrite("STYLE", "Height", "123");
    auto contents = [&] {
        std::ifstream in(iniPath());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // Read after both writes, so the comparison covers a file that already holds values a save
    // could overwrite.
    const std::string before = contents();
    // One label first, then two, since the dialog handles a single label and several differently.
    for (std::initializer_list<int> slots : {std::initializer_list<int>{0}, std::initializer_list<int>{0, 1}}) {
        select(slots);
        script({"~set 212 NEW", "~click 1"});
        QV_NUMEDIT();
        EXPECT_EQ(contents(), before);
    }
    // Shows that the typed prefix reached the label, so the file did not stay the same merely
    // because nothing was saved.
    EXPECT_EQ(std::string(labels()[0]->GetPrefix()), "NEW");
}

TEST_F(NumEditTest, ALockedLabelKeepsItsValuesAndTheOthersAreEdited) {
    addLayer(L"LOCK");
    addStyled(0, "1", 1, nullptr, 0, 600);
    const OdDbObjectId locked = addStyled(1, "2", 1, L"LOCK", 0, 600);
    const OdDbObjectId free = addStyled(2, "3", 1, nullptr, 0, 600);
    // The layer is locked after its label has been written, and before the command runs.
    addLayer(L"LOCK", true);
    select({0, 1, 2});
    script({"~set 211 100", "~click 1"});
    QV_NUMEDIT();
    EXPECT_EQ(std::string(at(locked)->GetNumber()), "2");
    // 3 plus the increment of 100. The locked label in between does not stop the run.
    EXPECT_EQ(std::string(at(free)->GetNumber()), "103");
}

TEST_F(NumEditTest, AFirstLabelThatCannotBeOpenedLeavesTheSettingsValues) {
    iniWrite("STYLE", "Height", "7.5");
    const OdDbObjectId gone = addStyled(0, "1", 1, nullptr, 0, 600);
    const OdDbObjectId kept = addStyled(1, "5", 1, nullptr, 0, 700);
    {
        // Erased while its id stays in the list below, so the dialog meets a first label it cannot
        // open.
        AcSlabtagPtr l = AcSlabtag::cast(gone.safeOpenObject(OdDb::kForWrite));
        l->erase();
    }
    OdDbObjectIdArray ids;
    ids.append(gone);
    ids.append(kept);
    CDlgNumberLayout dlg(0, 1, mainWindow());
    // The dialog holds a pointer to the array, so ids must live as long as dlg does.
    dlg.m_pIds = &ids;
    ASSERT_TRUE(open(dlg));
    // Neither label has this height: slot 0 was given 2.5 and slot 1 has 3.5, so 7.5 can come from
    // the file alone.
    EXPECT_DOUBLE_EQ(dlg.m_dHeight, 7.5) << "the settings file's";
    EXPECT_FALSE(enabled(dlg, 250)) << "the radio group is disabled all the same";
    dlg.OnOK();
    EXPECT_DOUBLE_EQ(at(kept)->GetTextHeight(), 7.5);
    EXPECT_EQ(std::string(at(kept)->GetNumber()), "6") << "own number plus the settings' increment of 1";
    dlg.DestroyWindow();
}

TEST_F(NumEditTest, NoDialogWithoutLabelsAndNothingChangedByCancel) {
    const OdDbObjectId id = addStyled(0, "4", 1, nullptr, 0, 600);
    line(500, 500, 600, 500, L"0");
    struct Case {
        std::vector<std::string> lines;
        std::size_t left;  // lines not read
    };
    // A click left unread shows that no dialog opened to take it. In the last case the dialog does
    // open, reads the typed 99 and is closed by 2, Cancel, so the count is 0.
    const std::vector<Case> cases = {
        {{"*cancel*", "~click 1"}, 1},                       // selection cancelled
        {{"W 490,490 610,510", "", "~click 1"}, 1},          // only a line selected
        {{"W -5,-5 60,20", "", "~set 210 99", "~click 2"}, 0},  // dialog cancelled
    };
    for (const Case& c : cases) {
        for (const auto& l : c.lines) io.lines.push_back(l);
        QV_NUMEDIT();
        EXPECT_EQ(io.lines.size(), c.left);
        // Drops the unread click, which the next case would otherwise take as its first answer.
        io.lines.clear();
        EXPECT_EQ(std::string(at(id)->GetNumber()), "4");
    }
}

}  // namespace
