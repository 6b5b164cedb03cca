// The layout dialog's values: numbering, alignment table, settings file,
// values taken from labels and written into them.
#include "layout_fixture.h"

namespace {

using layouttest::LayoutTest;
using layouttest::Utf8;

class LayoutModelTest : public LayoutTest {};

// Each call writes the current number and then moves m_nNumber on, so after three labels it
// already holds the fourth value: 3 by 5 gives 3, 8, 13 and leaves 18. Negative and zero
// increments follow the same rule.
TEST_F(LayoutModelTest, ApplyToLabelNumbersAndAdvancesByTheIncrement) {
    struct Case {
        int start, increase;
        std::vector<std::string> numbers;
        int next;
    };
    const std::vector<Case> cases = {
        {3, 5, {"3", "8", "13"}, 18},
        {10, -2, {"10", "8", "6"}, 4},
        {1, 0, {"1", "1", "1"}, 1},
    };
    for (const Case& c : cases) {
        CDlgNumberLayout dlg(1, 0, mainWindow());
        ASSERT_TRUE(open(dlg));
        // Members are set after opening, because opening fills them from the settings and would
        // overwrite earlier values.
        dlg.m_nNumber = c.start;
        dlg.m_nIncrease = c.increase;
        std::vector<std::string> got;
        for (int i = 0; i < 3; ++i) {
            AcSlabtagPtr label = AcSlabtag::createObject();
            dlg.ApplyToLabel(label.get());
            got.push_back(label->GetNumber().GetString());
        }
        EXPECT_EQ(got, c.numbers) << c.start << " by " << c.increase;
        EXPECT_EQ(dlg.m_nNumber, c.next);
        dlg.DestroyWindow();
    }
}

// Two sources feed the label: layer, colour and alignment come from the selections in the
// controls, the other values set here from the dialog's members. The measured values are a
// separate group that is written only when m_bUpdateInfo is set.
TEST_F(LayoutModelTest, ApplyToLabelWritesEveryValueOfTheDialog) {
    addLayer(L"NUM");
    g_Environment.PaperScale = 2.5;
    CDlgNumberLayout dlg(0, 0, mainWindow());
    ASSERT_TRUE(open(dlg));
    static_cast<CComboBox*>(dlg.GetDlgItem(220))->SelectString(-1, "NUM");
    static_cast<CIcUiColorComboBox*>(dlg.GetDlgItem(221))->SetCurrentItemColorIndex(3);
    static_cast<CComboBox*>(dlg.GetDlgItem(223))->SelectString(-1, GBK("右上"));
    dlg.m_nNumber = 7;
    dlg.m_strPrefix = "P";
    dlg.m_strSuffix = "S";
    dlg.m_bArrow = 0;
    dlg.m_dHeight = 4.5;
    dlg.m_dWFactor = 0.7;
    dlg.m_dAngle = 30;
    dlg.m_dLean = 15;
    dlg.m_bUpdateInfo = 0;
    // Differs from the label's own width of 120, so a length copied despite the cleared flag would
    // show up.
    dlg.m_dLength = 999;

    AcSlabtagPtr label = AcSlabtag::createObject();
    label->SetPlanerWidth(120);
    dlg.ApplyToLabel(label.get());
    EXPECT_EQ(std::string(label->GetNumber()), "7");
    EXPECT_EQ(std::string(label->GetPrefix()), "P");
    EXPECT_EQ(std::string(label->GetSuffix()), "S");
    EXPECT_EQ(label->GetIsArrow(), 0);
    EXPECT_DOUBLE_EQ(label->GetPaperScale(), 2.5);
    EXPECT_DOUBLE_EQ(label->GetTextHeight(), 4.5);
    EXPECT_DOUBLE_EQ(label->GetWidthFactor(), 0.7);
    EXPECT_DOUBLE_EQ(label->GetAngle(), 30);
    EXPECT_DOUBLE_EQ(label->GetLean(), 15);
    EXPECT_EQ(label->colorIndex(), 3);
    EXPECT_EQ(label->layer(), OdString(L"NUM"));
    EXPECT_EQ(std::string(label->GetTextStyle()), "Standard");
    EXPECT_EQ(label->GetHorzMode(), IcDb::kTextRight);
    EXPECT_EQ(label->GetVertMode(), IcDb::kTextTop);
    EXPECT_DOUBLE_EQ(label->GetPlanerWidth(), 120) << "layout values only with the update flag";

    // With the flag set, m_dLength becomes the planer width and m_dWidth the planer height. The
    // area is taken as given: 3 is stored, not 999 times 50.
    dlg.m_bUpdateInfo = 1;
    dlg.m_dEdge = 2;
    dlg.m_dWidth = 50;
    dlg.m_dArea = 3;
    dlg.m_dZzUp = 1;
    dlg.m_dZzRight = 4;
    dlg.ApplyToLabel(label.get());
    EXPECT_DOUBLE_EQ(label->GetPlanerEdge(), 2);
    EXPECT_DOUBLE_EQ(label->GetPlanerWidth(), 999);
    EXPECT_DOUBLE_EQ(label->GetPlanerHeight(), 50);
    EXPECT_DOUBLE_EQ(label->GetArea(), 3);
    EXPECT_DOUBLE_EQ(label->GetZzUp(), 1);
    EXPECT_DOUBLE_EQ(label->GetZzRight(), 4);
    dlg.DestroyWindow();
}

// The nine entries run row by row from the top. For entry i the horizontal mode is i % 3 and the
// vertical mode is 3 - i / 3, so entry 5, 右中, gives 2 and 2. Changing the order of the table
// breaks this relation.
TEST_F(LayoutModelTest, AlignmentTableMapsNamesAndModesBothWays) {
    const char* names[9] = {"左上", "中上", "右上", "左中", "正中", "右中", "左下", "中下", "右下"};
    const int horz[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    const int vert[9] = {3, 3, 3, 2, 2, 2, 1, 1, 1};
    CDlgNumberLayout dlg(1, 0, mainWindow());
    ASSERT_TRUE(open(dlg));
    CComboBox* align = static_cast<CComboBox*>(dlg.GetDlgItem(223));
    ASSERT_EQ(align->GetCount(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(std::string(LayoutAlignments()[i].name), names[i]);
        align->SetCurSel(i);
        AcSlabtagPtr label = AcSlabtag::createObject();
        dlg.ApplyToLabel(label.get());
        EXPECT_EQ(static_cast<int>(label->GetHorzMode()), horz[i]) << names[i];
        EXPECT_EQ(static_cast<int>(label->GetVertMode()), vert[i]) << names[i];
        // Clears the selection so that SelectAlignment has to find the entry itself; otherwise the
        // one set above would still be there and the check would prove nothing.
        align->SetCurSel(-1);
        dlg.SelectAlignment(horz[i], vert[i]);
        EXPECT_EQ(LayoutTest::listText(dlg, 223), names[i]);
    }
    struct Reverse {
        int horz, vert;
        const char* name;
    };
    // Modes outside the table still have to select an entry. In these cases a horizontal mode
    // above 2 falls into the right column and a vertical mode of 0 into the bottom row, so (4, 0)
    // becomes 右下 while (1, 0) keeps its column and becomes 中下.
    const std::vector<Reverse> odd = {
        {4, 0, "右下"},  // middle-aligned and base-line texts
        {0, 0, "左下"},
        {3, 3, "右上"},
        {5, 2, "右中"},
        {1, 0, "中下"},
    };
    for (const Reverse& r : odd) {
        dlg.SelectAlignment(r.horz, r.vert);
        EXPECT_EQ(LayoutTest::listText(dlg, 223), r.name) << r.horz << "," << r.vert;
    }
    // Without a selection the label keeps its modes.
    align->SetCurSel(-1);
    AcSlabtagPtr label = AcSlabtag::createObject();
    // Centre and top are set beforehand so that a write of some fallback alignment, such as 左下,
    // would be noticed.
    label->SetHorzMode(IcDb::kTextCenter);
    label->SetVertMode(IcDb::kTextTop);
    dlg.ApplyToLabel(label.get());
    EXPECT_EQ(label->GetHorzMode(), IcDb::kTextCenter);
    EXPECT_EQ(label->GetVertMode(), IcDb::kTextTop);
    dlg.DestroyWindow();
}

// Letters are only the shown form of a number. After Z for 26 the count goes on with AA for 27;
// the label shows AA as its number text but still returns 27 as its number, and this is what lets
// an edit dialog restore both the value and the letter flag.
TEST_F(LayoutModelTest, LetterNumbersGoInAsLettersAndComeBackAsNumbers) {
    CDlgNumberLayout dlg(1, 0, mainWindow());
    ASSERT_TRUE(open(dlg));
    dlg.m_bAlpha = 1;
    dlg.m_nNumber = 27;
    AcSlabtagPtr made = AcSlabtag::createObject();
    dlg.ApplyToLabel(made.get());
    EXPECT_NE(std::string(made->GetNumberText()), "27");
    const std::string letters(made->GetNumberText());
    EXPECT_FALSE(letters.empty());
    for (char ch : letters) EXPECT_TRUE(ch >= 'A' && ch <= 'Z') << letters;
    EXPECT_EQ(letters, "AA");
    EXPECT_EQ(std::string(made->GetNumber()), "27");
    dlg.DestroyWindow();

    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbObjectIdArray ids;
    ids.append(ms->appendOdDbEntity(made.get()));
    // Both pointers are let go so that the block and the label are closed before the edit dialog
    // opens the label through its id.
    ms = nullptr;
    made = nullptr;
    CDlgNumberLayout edit(0, 0, mainWindow());
    // The ids must be set before opening, since the dialog reads the labels at that moment. It
    // holds only a pointer, so the array has to outlive the dialog.
    edit.m_pIds = &ids;
    ASSERT_TRUE(open(edit));
    EXPECT_EQ(edit.m_nNumber, 27);
    EXPECT_EQ(edit.m_bAlpha, 1);
    edit.DestroyWindow();
}

// Each block opens a fresh dialog, so what it shows comes from the file as it stands then. The
// three stages are no entries, valid entries, and names that match nothing in the drawing.
TEST_F(LayoutModelTest, OpeningReadsTheSettingsFileAndFallsBackForUnknownNames) {
    {
        CDlgNumberLayout dlg(1, 0, mainWindow());
        ASSERT_TRUE(open(dlg));
        EXPECT_DOUBLE_EQ(dlg.m_dHeight, 200.0) << "no settings file";
        EXPECT_DOUBLE_EQ(dlg.m_dWFactor, 0.8);
        EXPECT_EQ(LayoutTest::listText(dlg, 223), "左下");
        EXPECT_EQ(LayoutTest::listText(dlg, 220), "0");
        dlg.DestroyWindow();
    }
    // Added before the second dialog opens, because the layer list must contain an entry for the
    // stored name "num" to match.
    addLayer(L"Numbers");
    iniWrite("NUMBER", "Number", "12");
    iniWrite("NUMBER", "Increase", "3");
    iniWrite("NUMBER", "Prefix", "B-");
    iniWrite("NUMBER", "Arrow", "0");
    // The stored name is shorter than the layer's and in lower case, which exercises the match by
    // beginning: "num" selects "Numbers".
    iniWrite("STYLE", "Layar", "num");
    iniWrite("STYLE", "Color", "44");
    iniWrite("STYLE", "Align", "右中");
    iniWrite("STYLE", "Height", "350.5");
    iniWrite("STYLE", "Angle", "45");
    iniWrite("STYLE", "FollowAngle", "0");
    {
        CDlgNumberLayout dlg(1, 0, mainWindow());
        ASSERT_TRUE(open(dlg));
        EXPECT_EQ(LayoutTest::text(dlg, 210), "12");
        EXPECT_EQ(LayoutTest::text(dlg, 211), "3");
        EXPECT_EQ(LayoutTest::text(dlg, 212), "B-");
        EXPECT_EQ(dlg.IsDlgButtonChecked(215), 0u);
        EXPECT_EQ(LayoutTest::listText(dlg, 220), "Numbers") << "first entry beginning with the name, any case";
        EXPECT_EQ(dlg.GetChosenColor(), 44) << "added to the recent colours";
        EXPECT_EQ(LayoutTest::listText(dlg, 223), "右中");
        EXPECT_EQ(dlg.IsDlgButtonChecked(232), 0u);
        EXPECT_DOUBLE_EQ(dlg.m_dHeight, 350.5);
        EXPECT_DOUBLE_EQ(dlg.m_dAngle, 45);
        dlg.DestroyWindow();
    }
    // Only these three keys change; the other entries from above stay in the file. Each unknown
    // name falls back to its own default: layer 0, style Standard and alignment 左下.
    iniWrite("STYLE", "Layar", "NoSuchLayer");
    iniWrite("STYLE", "Style", "NoSuchStyle");
    iniWrite("STYLE", "Align", "斜");
    {
        CDlgNumberLayout dlg(1, 0, mainWindow());
        ASSERT_TRUE(open(dlg));
        EXPECT_EQ(LayoutTest::listText(dlg, 220), "0");
        EXPECT_EQ(LayoutTest::listText(dlg, 222), "Standard");
        EXPECT_EQ(LayoutTest::listText(dlg, 223), "左下");
        dlg.DestroyWindow();
    }
}

// Editing several labels and editing one start differently. For one label the dialog takes over
// its number 7, with increment 1 and the update flag on. For three it starts at 1 with increment 0
// and the flag off, so confirming does not spread the first label's measurements to the others.
TEST_F(LayoutModelTest, EditModeTakesTheFirstLabelsValuesAndTitle) {
    qvtest::LabelSpec a;
    a.prefix = "K";
    a.number = "7";
    // More than four decimals on purpose: 600.123456 has to arrive in the dialog as 600.1235, and
    // the text height 2.345678 below as 2.3457.
    a.width = 600.123456;
    a.height = 400;
    a.area = 0.24;
    a.up = 1;
    a.position = OdGePoint3d(0, 0, 0);
    // The other labels differ from the first in number and prefix, so a value taken from the wrong
    // label is recognisable as 9 or Z.
    qvtest::LabelSpec b = a;
    b.number = "9";
    b.prefix = "Z";
    b.position = OdGePoint3d(100, 0, 0);
    OdDbObjectIdArray ids;
    ids.append(addLabel(a));
    ids.append(addLabel(b));
    ids.append(addLabel(b));
    {
        // The inner scope closes the label after writing, before a dialog opens it for reading.
        AcSlabtagPtr l = AcSlabtag::cast(ids[0].safeOpenObject(OdDb::kForWrite));
        l->SetTextHeight(2.345678);
        l->SetAngle(12.5);
    }
    struct Case {
        int multi;
        unsigned count;
        const char* title;
        int number;
        int increase;
        int updateInfo;
    };
    const std::vector<Case> cases = {
        {1, 3, "多编号编辑,共3个", 1, 0, 0},
        {0, 1, "单编号编辑", 7, 1, 1},
    };
    for (const Case& c : cases) {
        OdDbObjectIdArray chosen;
        // Takes the ids from the front, so the first label leads the selection in both cases.
        for (unsigned i = 0; i < c.count; ++i) chosen.append(ids[i]);
        CDlgNumberLayout dlg(0, c.multi, mainWindow());
        dlg.m_pIds = &chosen;
        ASSERT_TRUE(open(dlg));
        CString title;
        dlg.GetWindowText(title);
        EXPECT_EQ(Utf8(title), c.title);
        EXPECT_EQ(std::string(dlg.m_strPrefix), "K") << "the first label's";
        EXPECT_EQ(dlg.m_nNumber, c.number) << c.title;
        EXPECT_EQ(dlg.m_nIncrease, c.increase) << c.title;
        EXPECT_EQ(dlg.m_bUpdateInfo, c.updateInfo) << c.title;
        EXPECT_EQ(dlg.m_bFollowAngle, 0);
        EXPECT_DOUBLE_EQ(dlg.m_dLength, 600.1235) << "four decimals";
        EXPECT_DOUBLE_EQ(dlg.m_dHeight, 2.3457);
        EXPECT_DOUBLE_EQ(dlg.m_dAngle, 12.5);
        EXPECT_DOUBLE_EQ(dlg.m_dWidth, 400);
        EXPECT_DOUBLE_EQ(dlg.m_dArea, 0.24);
        EXPECT_DOUBLE_EQ(dlg.m_dZzUp, 1);
        dlg.DestroyWindow();
    }
}

}  // namespace
