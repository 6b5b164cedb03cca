// Numeric edit and combo boxes driven as a user drives them: focus in, type,
// focus out (Tab), spin arrows and the mouse wheel.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "mfc/afx.h"
#include "sharekit/NumericControls.h"
#include "win/Codepage.h"
#include "win/UserIo.h"

namespace {

// Stands in for the console while a test runs: reading reports no input, and output is collected
// instead of printed.
class QuietIo : public win::UserIo {
public:
    bool readLine(std::string&) override { return false; }
    void write(const std::string& text) override { transcript += text; }
    std::string transcript;
};

// A parent that records the notifications its children pass on.
class CParent : public CWnd {
public:
    // Entries have the form "control id:notification code", so a focus loss of control 131 is
    // "131:" followed by the value of EN_KILLFOCUS.
    std::vector<std::string> seen;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The low word holds the control id and the high word the code. It is recorded before the
        // base class handles the message, so it is kept whatever the base answers.
        seen.push_back(std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam)));
        return CWnd::OnCommand(wParam, lParam);
    }
};

class NumericTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous handler is remembered because this setting outlives the fixture, while io
        // does not.
        previous_ = win::SetUserIo(&io);
        ASSERT_TRUE(parent.CreateEx(0, "#32770", "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    }
    void TearDown() override {
        // The window goes first, so anything written during its destruction still reaches the
        // quiet handler.
        parent.DestroyWindow();
        win::SetUserIo(previous_);
    }
    // Focus the control, type text, Tab away: answers what the control shows.
    static std::string TypeInto(CWnd& control, const std::string& utf8Text) {
        std::string error;
        // The controls hold GBK bytes while the test tables are written in UTF-8, so text is
        // converted on the way in and back on the way out.
        EXPECT_TRUE(afxuser::Type(&control, CString(Utf8ToGbk(utf8Text)), error)) << error;
        CString shown;
        control.GetWindowText(shown);
        return GbkToUtf8(shown.str());
    }
    // Declared before the parent, so it is destroyed after it.
    QuietIo io;
    CParent parent;

private:
    win::UserIo* previous_ = nullptr;
};

// One row of the typing test: how the box is set up, what it shows first, what the user types and
// what must remain once the focus has left.
struct EditCase {
    const char* what;
    CheckMode mode;
    // With 0 the bounds are ignored: a text of 12 characters stays whole although the maximum is
    // 8.
    int range;
    // For numbers these are values; for CM_STRING they are lengths in GBK bytes. With a maximum of
    // 3, two Chinese characters (4 bytes) are cut to one (2 bytes), never through the middle of a
    // character.
    double minimum, maximum;
    // With 1, a number outside the bounds moves onto the nearer bound. With 0 it is refused, and
    // so is a number equal to a bound: for 1 to 10, both 25 and 10 bring back the old 5, while 9
    // is taken.
    int acceptBorder;
    unsigned precision;
    // With 1, extra digits are cut to the precision, not rounded: 3.149 becomes 3.14. With 0, the
    // number of decimals follows what was typed.
    int fixed;
    const char* before;  // the text the box shows when it gets the focus
    const char* typed;
    const char* shown;   // after the focus left
    // Null means the same text as shown.
    const char* lastValid = nullptr;  // when it differs from shown
};

TEST_F(NumericTest, TextIsCheckedWhenTheFocusLeaves) {
    // With free decimals the typed count shapes the result. At precision 2, 1.239 is cut to 1.23
    // and then shown with the three typed decimals as 1.230. A clamped bound follows the same
    // count, so 250.5 gives 100.0 and 250 gives 100. Where that count would change the bound, the
    // full precision is used: 150 against 99.95 would show 100, so it becomes 99.9500, and 0
    // against 0.01 becomes 0.0100.
    const std::vector<EditCase> cases = {
        {"fixed decimals cut to the precision", CM_FLOAT, 0, 0, 0, 1, 2, 1, "0", "3.14159", "3.14"},
        {"fixed decimals cut, not rounded", CM_FLOAT, 0, 0, 0, 1, 2, 1, "0", "3.149", "3.14"},
        {"free decimals keep the typed zeros", CM_FLOAT, 0, 0, 0, 1, 4, 0, "0", "2.5000", "2.5000"},
        {"free decimals without a point", CM_FLOAT, 0, 0, 0, 1, 4, 0, "0", "7", "7"},
        {"free decimals beyond the precision are cut first", CM_FLOAT, 0, 0, 0, 1, 2, 0, "0", "1.239", "1.230"},
        {"negative real", CM_FLOAT, 0, 0, 0, 1, 4, 0, "0", "-0.5", "-0.5"},
        {"two points refused", CM_FLOAT, 0, 0, 0, 1, 4, 0, "1.5", "1.2.3", "1.5"},
        {"two points refused with range check", CM_FLOAT, 1, 0, 10, 1, 4, 0, "1.5", "1.2.3", "1.5"},
        {"letters refused, old decimals kept", CM_FLOAT, 0, 0, 0, 1, 4, 0, "2.50", "x", "2.50"},
        {"leading point refused", CM_FLOAT, 0, 0, 0, 1, 4, 0, "1", ".5", "1"},
        {"real clamped onto the lower bound", CM_FLOAT, 1, 0.01, 50000, 1, 4, 0, "3000", "0", "0.0100"},
        {"real clamped onto the upper bound, typed decimals", CM_FLOAT, 1, 0, 100, 1, 4, 0, "2", "250.5", "100.0"},
        {"real clamped onto the upper bound, no decimals", CM_FLOAT, 1, 0, 100, 1, 4, 0, "2", "250", "100"},
        {"clamped bound that the typed count would round off", CM_FLOAT, 1, 0, 99.95, 1, 4, 0, "2", "150", "99.9500"},
        {"clamped lower bound with three typed decimals", CM_FLOAT, 1, 0.01, 5, 1, 4, 0, "2", "0.001", "0.010"},
        {"real inside the bounds", CM_FLOAT, 1, 0, 1000, 1, 4, 0, "0", "12.5", "12.5"},
        {"real refused on the bound without accept border", CM_FLOAT, 1, 0, 100, 0, 4, 0, "2", "100", "2"},
        {"integer clamped to the maximum", CM_INT, 1, 1, 10, 1, 4, 0, "5", "25", "10"},
        {"integer clamped to the minimum", CM_INT, 1, 1, 10, 1, 4, 0, "5", "-3", "1"},
        {"integer outside refused without accept border", CM_INT, 1, 1, 10, 0, 4, 0, "5", "25", "5"},
        {"integer bound refused without accept border", CM_INT, 1, 1, 10, 0, 4, 0, "5", "10", "5"},
        {"integer inside the bounds without accept border", CM_INT, 1, 1, 10, 0, 4, 0, "5", "9", "9"},
        {"integer with a point refused", CM_INT, 0, 0, 0, 1, 4, 0, "4", "1.5", "4"},
        {"empty integer refused", CM_INT, 0, 0, 0, 1, 4, 0, "4", "", "4"},
        {"integer with letters refused", CM_INT, 0, 0, 0, 1, 4, 0, "4", "1a", "4"},
        {"minus only in front", CM_INT, 0, 0, 0, 1, 4, 0, "4", "1-2", "4"},
        {"negative integer without range", CM_INT, 0, 0, 0, 1, 4, 0, "4", "-42", "-42"},
        // A minus sign alone is no number.
        {"lone minus refused by an integer box", CM_INT, 0, 0, 0, 1, 4, 0, "4", "-", "4"},
        {"lone minus refused inside the bounds", CM_INT, 1, -5, 5, 0, 4, 0, "4", "-", "4"},
        {"lone minus refused by a real box", CM_FLOAT, 0, 0, 0, 1, 4, 0, "1.5", "-", "1.5"},
        {"text cut to the maximum length", CM_STRING, 1, 0, 8, 1, 4, 0, "", "abcdefghijkl", "abcdefgh"},
        {"text cut between characters", CM_STRING, 1, 0, 3, 1, 4, 0, "", "中文", "中"},
        {"text shorter than the minimum refused", CM_STRING, 1, 3, 8, 1, 4, 0, "abc", "ab", "abc"},
        {"text without range left as typed", CM_STRING, 0, 0, 8, 1, 4, 0, "old", "abcdefghijkl", "abcdefghijkl", "old"},
        {"no check keeps anything", CM_NONE, 1, 1, 2, 1, 4, 0, "1", "anything", "anything"},
    };
    for (const EditCase& c : cases) {
        CNumericEdit edit;
        ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 30), &parent, 131));
        edit.SetPrecision(c.precision, c.fixed);
        edit.Initialize(c.mode, c.range, c.minimum, c.maximum);
        edit.SetAcceptBorder(c.acceptBorder);
        // Set after the mode, bounds and border rule, because a text given without the focus is
        // checked at once against whatever is in force.
        edit.SetWindowText(Utf8ToGbk(c.before).c_str());
        EXPECT_EQ(TypeInto(edit, c.typed), c.shown) << c.what;
        // The last valid text is what a refusal falls back to. It differs from the shown text only
        // for a string box without range check, where the typed text stays but is not recorded.
        EXPECT_EQ(GbkToUtf8(edit.GetLastValidText().str()), c.lastValid ? c.lastValid : c.shown) << c.what;
        edit.DestroyWindow();
    }
}

// A text the program gives a box (data exchange, initialisation) while the
// user is not in it is checked at once: a number outside the bounds moves
// onto the nearer one, or the box keeps its last valid text where the
// bounds are refused; a number inside is kept as given.
TEST_F(NumericTest, AGivenTextIsCheckedAtOnce) {
    // One given text with its bounds; the range check is on for every row.
    struct Case {
        const char* what;
        CheckMode mode;
        double minimum, maximum;
        int acceptBorder;
        const char* given;
        const char* shown;
    };
    // A clamped bound appears in its short form here, 0.1 or 360, not filled up with decimals as
    // after typing. A number too large for a double still counts as above the maximum and becomes
    // 50000, whereas "nan" is no number and is refused.
    const Case cases[] = {
        {"real below the lower bound", CM_FLOAT, 0.1, 10, 1, "-3", "0.1"},
        {"real above the upper bound", CM_FLOAT, 0, 360, 1, "999", "360"},
        {"real far beyond any double", CM_FLOAT, 0.01, 50000, 1, "1.79769313486232e+308", "50000"},
        {"real inside, kept as given", CM_FLOAT, 0, 1000, 1, "12.345678", "12.345678"},
        {"integer below the lower bound", CM_INT, 1, 10000, 1, "0", "1"},
        {"integer above the upper bound", CM_INT, -10000, 10000, 1, "20000", "10000"},
        {"refused bound keeps the last valid text", CM_FLOAT, 0, 10000, 0, "0", "3.5"},
        {"refused beyond the bound keeps the last valid text", CM_FLOAT, 0, 10000, 0, "20000", "3.5"},
        {"no number keeps the last valid text", CM_FLOAT, 0, 10, 1, "nan", "3.5"},
    };
    for (const Case& c : cases) {
        CNumericEdit edit;
        ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 30), &parent, 131));
        // Given before Initialize, so it becomes the last valid text that the refused rows fall
        // back to.
        edit.SetWindowText("3.5");
        edit.Initialize(c.mode, 1, c.minimum, c.maximum);
        edit.SetAcceptBorder(c.acceptBorder);
        // The box does not have the focus, so this call itself runs the check; no Tab is needed.
        edit.SetWindowText(c.given);
        CString shown;
        edit.GetWindowText(shown);
        EXPECT_EQ(shown.str(), c.shown) << c.what;
        EXPECT_EQ(edit.GetLastValidText().str(), c.shown) << c.what;
        edit.DestroyWindow();
    }
}

TEST_F(NumericTest, InitializeMovesTheTextIntoTheBoundsAndTypingWaitsForTheFocusToLeave) {
    CNumericEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 30), &parent, 131));
    edit.SetWindowText("999");
    // Initialize checks the text already in the box against the new bounds, so 999 becomes 360
    // without any user action.
    edit.Initialize(CM_FLOAT, 1, 0, 360);
    CString shown;
    edit.GetWindowText(shown);
    EXPECT_EQ(shown.str(), "360") << "the text the box held meets the new bounds";
    // While the user is in the box, a text is taken as typed.
    edit.SetFocus();
    // 400 is above the maximum of 360 but stays, because the box now has the focus and the check
    // is put off until it leaves.
    edit.SetWindowText("400");
    edit.GetWindowText(shown);
    EXPECT_EQ(shown.str(), "400");
    // Moves the focus away, which triggers the delayed check.
    afxuser::Tab(nullptr);
    edit.GetWindowText(shown);
    EXPECT_EQ(shown.str(), "360") << "checked when the focus left";
    edit.DestroyWindow();
}

TEST_F(NumericTest, ParentSeesTheFocusNotifications) {
    CNumericEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 30), &parent, 131));
    edit.Initialize(CM_INT, 1, 1, 10);
    edit.SetWindowText("5");
    EXPECT_EQ(TypeInto(edit, "25"), "10");
    // Built in the same form the parent records, with 131 as the id given to Create.
    const std::string setFocus = "131:" + std::to_string(EN_SETFOCUS);
    const std::string killFocus = "131:" + std::to_string(EN_KILLFOCUS);
    // Only presence is checked, not order or number. The box does its own work on focus changes
    // and must still let the parent hear of them.
    EXPECT_NE(std::find(parent.seen.begin(), parent.seen.end(), setFocus), parent.seen.end());
    EXPECT_NE(std::find(parent.seen.begin(), parent.seen.end(), killFocus), parent.seen.end());
}

TEST_F(NumericTest, InitializeSwapsBoundsAndKeepsSpinsToNumbers) {
    struct Case {
        CheckMode mode;
        int withSpin;
        int hasSpin;
    };
    // A spin appears only when it is asked for and the mode is numeric; CM_NONE and CM_STRING
    // ignore the request.
    for (const Case& c : std::vector<Case>{{CM_NONE, 1, 0}, {CM_INT, 1, 1}, {CM_FLOAT, 1, 1}, {CM_STRING, 1, 0},
                                           {CM_INT, 0, 0}}) {
        CNumericEdit edit;
        ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(10, 10, 110, 30), &parent, 131));
        // The bounds are passed the wrong way round, 10 then 1, and must come back as minimum 1
        // and maximum 10.
        edit.Initialize(c.mode, 1, 10, 1, c.withSpin);
        EXPECT_EQ(edit.GetMin(), 1);
        EXPECT_EQ(edit.GetMax(), 10);
        EXPECT_EQ(edit.HasSpin(), c.hasSpin) << c.mode;
        // The flag and the real window must agree: no spin window may exist when HasSpin says 0.
        EXPECT_EQ(edit.GetSpin().GetSafeHwnd() != nullptr, c.hasSpin != 0) << c.mode;
    }
}

TEST_F(NumericTest, SpinTakesFifteenPixelsAndFollowsTheEnabledState) {
    CNumericEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(10, 10, 110, 30), &parent, 131));
    // Disabled before the spin exists, so the spin has to take over the state when it is created
    // and not only on later changes.
    edit.EnableWindow(FALSE);
    edit.Initialize(CM_INT, 0, 0, 0, 1);
    CRect editRect, spinRect;
    edit.GetWindowRect(&editRect);
    // GetWindowRect answers screen coordinates, so both rectangles are brought into the parent's
    // before they are compared.
    parent.ScreenToClient(&editRect);
    edit.GetSpin().GetWindowRect(&spinRect);
    parent.ScreenToClient(&spinRect);
    // The spin is taken out of the box's own width: 10 to 110 is split into 10 to 95 for the text
    // and 95 to 110 for the arrows.
    EXPECT_EQ(editRect, CRect(10, 10, 95, 30));
    EXPECT_EQ(spinRect, CRect(95, 10, 110, 30));
    EXPECT_EQ(edit.GetSpin().GetDlgCtrlID(), 0xFFFF);
    EXPECT_FALSE(edit.GetSpin().IsWindowEnabled());
    edit.EnableWindow(TRUE);
    EXPECT_TRUE(edit.GetSpin().IsWindowEnabled());
    edit.EnableWindow(FALSE);
    EXPECT_FALSE(edit.GetSpin().IsWindowEnabled());
}

struct StepCase {
    const char* what;
    CheckMode mode;
    int range;
    double minimum, maximum;
    int acceptBorder;
    // Both steps are added to the value, so the downward one is negative: 4 with -1 gives 3.
    double stepUp, stepDown;
    const char* before;
    enum How { SpinUp, SpinDown, WheelForward, WheelBack } how;
    const char* shown;
};

TEST_F(NumericTest, SpinAndWheelStepTheLastValidValue) {
    // Every step adds to the last valid value, then passes the same border rule as typing: with
    // bounds 1 to 10 and no accepted border, 9 + 1 lands on the bound and the box stays at 9.
    // Refused text such as "x" leaves no earlier value, so the step counts from zero and gives 2.
    // Reals show the full precision, 1.5 + 0.25 as 1.7500. In an integer box 0 - 0.5 truncates to
    // 0 and must not show a minus sign.
    const std::vector<StepCase> cases = {
        {"spin up arrow", CM_INT, 0, 0, 0, 1, 1, -1, "4", StepCase::SpinUp, "5"},
        {"spin down arrow", CM_INT, 0, 0, 0, 1, 1, -1, "4", StepCase::SpinDown, "3"},
        {"wheel backward", CM_INT, 0, 0, 0, 1, 1, -1, "4", StepCase::WheelBack, "3"},
        {"wheel forward", CM_INT, 0, 0, 0, 1, 1, -1, "4", StepCase::WheelForward, "5"},
        {"clamped at the top", CM_INT, 1, 1, 10, 1, 1, -1, "10", StepCase::SpinUp, "10"},
        {"bound dropped without accept border", CM_INT, 1, 1, 10, 0, 1, -1, "9", StepCase::SpinUp, "9"},
        {"inside without accept border", CM_INT, 1, 1, 10, 0, 1, -1, "8", StepCase::SpinUp, "9"},
        {"bad text stepped from the last valid", CM_INT, 0, 0, 0, 1, 2, -2, "x", StepCase::SpinUp, "2"},
        {"real step cut to the precision", CM_FLOAT, 0, 0, 0, 1, 0.25, -0.25, "1.5", StepCase::SpinUp, "1.7500"},
        {"real wheel back", CM_FLOAT, 0, 0, 0, 1, 0.5, -0.5, "1", StepCase::WheelBack, "0.5000"},
        // Integers the box accepts beyond the int range step as numbers, not as a wrapped int.
        {"integer beyond the int range", CM_INT, 0, 0, 0, 1, 1, -1, "99999999999", StepCase::SpinUp, "100000000000"},
        {"negative integer beyond the int range", CM_INT, 0, 0, 0, 1, 1, -1, "-3000000000", StepCase::WheelBack,
         "-3000000001"},
        {"a step that truncates to zero", CM_INT, 0, 0, 0, 1, 0.5, -0.5, "0", StepCase::SpinDown, "0"},
    };
    for (const StepCase& c : cases) {
        CNumericEdit edit;
        ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 30), &parent, 131));
        // The fifth argument asks for the spin, which the arrow cases click.
        edit.Initialize(c.mode, c.range, c.minimum, c.maximum, 1, c.stepUp, c.stepDown);
        edit.SetAcceptBorder(c.acceptBorder);
        edit.SetWindowText(c.before);
        std::string error;
        bool done = false;
        switch (c.how) {
            case StepCase::SpinUp: done = afxuser::SpinClick(&edit.GetSpin(), true, error); break;
            case StepCase::SpinDown: done = afxuser::SpinClick(&edit.GetSpin(), false, error); break;
            case StepCase::WheelForward: done = afxuser::Wheel(&edit, 1, error); break;
            case StepCase::WheelBack: done = afxuser::Wheel(&edit, -1, error); break;
        }
        // Fails when the simulated click or wheel turn could not be delivered, so a setup problem
        // is not mistaken for a wrong value.
        ASSERT_TRUE(done) << c.what << ": " << error;
        CString shown;
        edit.GetWindowText(shown);
        EXPECT_EQ(shown.str(), c.shown) << c.what;
        // The starting values of -1 make the checks fail if GetSel writes nothing. After a step
        // the whole text is selected, from 0 to its length, even where the value did not change.
        int start = -1, end = -1;
        edit.GetSel(start, end);
        EXPECT_EQ(start, 0) << c.what;
        EXPECT_EQ(end, shown.GetLength()) << c.what;
        edit.DestroyWindow();
    }
}

TEST_F(NumericTest, WheelDoesNothingForTextAndUncheckedBoxes) {
    for (CheckMode mode : {CM_NONE, CM_STRING}) {
        CNumericEdit edit;
        ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 30), &parent, 131));
        edit.Initialize(mode, 1, 0, 8, 1);
        // Looks like a number inside 0 to 8, so a box that stepped by mistake would show 5.
        edit.SetWindowText("4");
        std::string error;
        // The wheel turn itself must succeed; only its effect on the text is missing.
        ASSERT_TRUE(afxuser::Wheel(&edit, 1, error)) << error;
        CString shown;
        edit.GetWindowText(shown);
        EXPECT_EQ(shown.str(), "4") << mode;
        edit.DestroyWindow();
    }
}

TEST_F(NumericTest, DropDownListReturnsToTheEntryOfTheLastValidText) {
    CNumericCombo combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 100), &parent, 137));
    // The entries get the indexes 0, 1 and 2, which GetCurSel answers below.
    for (const char* e : {"1", "2", "5"}) combo.AddString(e);
    // The combo refuses its bounds after this call, so with 1 to 4 only values strictly between
    // them pass: of the entries, just "2".
    combo.Initialize(CM_INT, 1, 1, 4);
    EXPECT_EQ(combo.GetAcceptBorder(), 0);
    // Index 1 is the entry "2", which becomes the last valid text both refused choices return to.
    combo.SetCurSel(1);
    std::string error;
    ASSERT_TRUE(afxuser::SelectEntry(&combo, "5", error)) << error;
    afxuser::Tab(&parent);
    EXPECT_EQ(combo.GetCurSel(), 1);  // 5 is refused, "2" comes back
    ASSERT_TRUE(afxuser::SelectEntry(&combo, "1", error)) << error;
    afxuser::Tab(&parent);
    EXPECT_EQ(combo.GetCurSel(), 1);  // 1 is a bound: refused as well
}

TEST_F(NumericTest, DropDownListWithoutTheTextSelectsTheFirstEntry) {
    CNumericCombo combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 100), &parent, 137));
    for (const char* e : {"3", "7"}) combo.AddString(e);
    // 7 lies above the maximum of 5 and is refused. No entry matches the empty last valid text, so
    // the list falls back to index 0 instead of being left without a selection.
    combo.Initialize(CM_INT, 1, 1, 5);
    std::string error;
    // The box gets the focus with no entry selected: the last valid text is empty.
    ASSERT_TRUE(afxuser::SelectEntry(&combo, "7", error)) << error;
    afxuser::Tab(&parent);
    EXPECT_EQ(combo.GetCurSel(), 0);
}

TEST_F(NumericTest, EditableComboChecksItsText) {
    CNumericCombo combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWN | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 100), &parent, 137));
    // The bounds are reversed again, so the box accepts values between 0 and 10.
    combo.Initialize(CM_FLOAT, 1, 10, 0);
    combo.SetWindowText("2.5");
    // Refused rather than clamped to 10, because the combo does not accept its border here.
    EXPECT_EQ(TypeInto(combo, "12"), "2.5");  // above the maximum, refused
    EXPECT_EQ(TypeInto(combo, "3.25"), "3.25");
}

TEST_F(NumericTest, SettersClampAndDecideTheRangeCheck) {
    // Built without a window: these setters have to work on the stored settings alone.
    CNumericWnd wnd(nullptr);
    struct Precision {
        unsigned in, out;
    };
    // The precision is held between 1 and 10, so 0 is raised to 1 and 11 or 99 is lowered to 10.
    for (const Precision& p : std::vector<Precision>{{0, 1}, {1, 1}, {4, 4}, {10, 10}, {11, 10}, {99, 10}}) {
        wnd.SetPrecision(p.in, 1);
        EXPECT_EQ(wnd.GetPrecision(), p.out) << p.in;
        EXPECT_EQ(wnd.GetFixedDecimals(), 1);
    }
    struct Bounds {
        double first, second;
        int range;
    };
    // The bounds alone decide whether the range check is on. A minimum of zero or a millionth with
    // an ordinary maximum leaves it off, while a minimum of 1 or -5 turns it on, and so does a
    // maximum of 2e17 even with a zero minimum.
    for (const Bounds& b : std::vector<Bounds>{{0, 100, 0}, {0.000001, 5, 0}, {0, 2e17, 1}, {1, 10, 1}, {-5, 0, 1}}) {
        // Despite the name, the minimum is the first argument.
        wnd.SetMaxMin(b.first, b.second);
        // Compared exactly, since the bounds are kept as given even when the check is off.
        EXPECT_EQ(wnd.GetMin(), b.first);
        EXPECT_EQ(wnd.GetMax(), b.second);
        EXPECT_EQ(wnd.GetRangeCheck(), b.range) << b.first << " " << b.second;
    }
}

}  // namespace
