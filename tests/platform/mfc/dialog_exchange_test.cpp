/*
 * Checks that dialog fields and controls stay in step through DoDataExchange. Some tests create
 * the dialog, push the fields out with UpdateData(FALSE) and read the controls; others queue
 * script lines and run DoModal, where the lines play the user and an accepted OK brings the values
 * back into the fields. The dialogs all open template 900 from the fixture, so a control id means
 * the same thing throughout. Tests that loop over cases with DoModal install their own ScriptIo
 * for each case and must put the earlier one back before it goes out of scope.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "dialog_fixture.h"

using namespace dialogtest;

namespace {

// Has one field for each kind of exchange. The starting values differ from what an untouched
// control would hold, so a transfer that did not happen shows up.
class CFieldsDlg : public CDialog {
public:
    explicit CFieldsDlg(CWnd* parent = nullptr) : CDialog(900, parent) {}
    CString m_name = "abc";
    int m_count = 3;
    double m_height = 8;
    // Zero-based index into the entries of droplist 904: 1 is "左下".
    int m_corner = 1;
    int m_arrow = 1;
    // Zero-based position within the radio group that starts at 906, so 2 means button 908.
    int m_mode = 2;
    std::vector<std::string> log;

protected:
    // Serves both directions; pDX says whether values go to the controls or come back. DDX_Radio
    // gets the id of the group's first button, the one with WS_GROUP in the template.
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Text(pDX, 901, m_name);
        DDX_Text(pDX, 902, m_count);
        DDX_Text(pDX, 903, m_height);
        DDX_CBIndex(pDX, 904, m_corner);
        DDX_Check(pDX, 905, m_arrow);
        DDX_Radio(pDX, 906, m_mode);
    }
    void OnOK() override {
        // Logged before the base call, which may refuse the values and leave the dialog open, so
        // the log counts attempts to confirm and not successes.
        log.push_back("OnOK");
        CDialog::OnOK();
    }
    void OnCancel() override {
        log.push_back("OnCancel");
        CDialog::OnCancel();
    }
    afx_msg void OnKillName() { log.push_back("kill 901"); }
    afx_msg void OnPick() { log.push_back("pick"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFieldsDlg, CDialog)
    ON_EN_KILLFOCUS(901, &CFieldsDlg::OnKillName)
    ON_BN_CLICKED(909, &CFieldsDlg::OnPick)
END_MESSAGE_MAP()

using DialogExchangeTest = DialogTest;

TEST_F(DialogExchangeTest, FieldsReachTheControlsWhenTheDialogOpens) {
    CFieldsDlg dlg;
    dlg.m_height = 400.0 / 50;
    ASSERT_TRUE(dlg.Create(900));
    EXPECT_TRUE(dlg.UpdateData(FALSE));
    CString text;
    struct Case {
        int id;
        const char* shown;
    };
    for (const Case& c : std::vector<Case>{{901, "abc"}, {902, "3"}, {903, "8"}, {904, "左下"}}) {
        dlg.GetDlgItemText(c.id, text);
        EXPECT_EQ(utf8(text), c.shown) << c.id;
    }
    // m_arrow 1 checks 905; m_mode 2 checks 908, the third radio button, and leaves 906 clear.
    EXPECT_EQ(dlg.IsDlgButtonChecked(905), 1u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(906), 0u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(908), 1u);
    EXPECT_FALSE(dlg.IsWindowVisible()) << "a dialog created without a parent is never shown";
}

TEST_F(DialogExchangeTest, ACheckBoxTakesOnlyItsThreeStates) {
    struct Case {
        int field, shown, after;
    };
    // The exchange towards the control also corrects the field: 5 and -1 are no check state, so
    // the box shows 0 and m_arrow itself becomes 0. The value 2, the indeterminate state, is kept.
    for (const Case& c : std::vector<Case>{{1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {5, 0, 0}, {-1, 0, 0}}) {
        CFieldsDlg dlg;
        dlg.m_arrow = c.field;
        ASSERT_TRUE(dlg.Create(900));
        EXPECT_TRUE(dlg.UpdateData(FALSE));
        EXPECT_EQ(dlg.IsDlgButtonChecked(905), static_cast<UINT>(c.shown)) << c.field;
        EXPECT_EQ(dlg.m_arrow, c.after) << c.field;
    }
}

TEST_F(DialogExchangeTest, DoublesShowTheShortestText) {
    // The expected texts follow 15 significant digits in the manner of %.15g. So
    // 0.30000000000000004 rounds to "0.3", 999999999999999 still fits in plain digits while 1e15
    // needs an exponent, and 0.0001 stays plain while 0.00001 becomes "1e-05".
    const std::vector<std::pair<double, const char*>> cases = {
        {8.0, "8"}, {2.5, "2.5"}, {0.1, "0.1"}, {-3.25, "-3.25"}, {1e-05, "1e-05"}, {123456.789, "123456.789"},
        {0.0001, "0.0001"}, {0.30000000000000004, "0.3"}, {1e15, "1e+15"}, {999999999999999.0, "999999999999999"},
        {123456789012345678.0, "1.23456789012346e+17"}, {-0.0, "-0"}, {5e-324, "4.94065645841247e-324"}};
    for (const auto& c : cases) {
        CFieldsDlg dlg;
        dlg.m_height = c.first;
        ASSERT_TRUE(dlg.Create(900));
        dlg.UpdateData(FALSE);
        CString text;
        dlg.GetDlgItemText(903, text);
        EXPECT_EQ(utf8(text), c.second) << c.first;
    }
}

TEST_F(DialogExchangeTest, ScriptLinesReachTheFieldsOnOk) {
    // "~click 907" picks the second button of the group, hence m_mode 1, and "右上" is entry 2 of
    // the list. "~click 1" presses IDOK, which copies the controls back into the fields.
    script({"~set 901 新名称", "~set 902 42", "~set 903 2.75", "~select 904 右上", "~check 905 0", "~click 907",
            "~click 1"});
    CFieldsDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(utf8(dlg.m_name), "新名称");
    EXPECT_EQ(dlg.m_count, 42);
    EXPECT_DOUBLE_EQ(dlg.m_height, 2.75);
    EXPECT_EQ(dlg.m_corner, 2);
    EXPECT_EQ(dlg.m_arrow, 0);
    EXPECT_EQ(dlg.m_mode, 1);
    EXPECT_EQ(io.left(), 0u);
    EXPECT_FALSE(dlg.m_hWnd) << "the window is gone after DoModal";
}

TEST_F(DialogExchangeTest, SelectByIndexAndPrefix) {
    // "#3" selects by zero-based index. The bare "右" used further down matches both entry 0 and
    // entry 2, and the earlier one wins.
    script({"~select 904 #3", "~click 1"});
    CFieldsDlg a;
    a.DoModal();
    EXPECT_EQ(a.m_corner, 3);
    script({"~select 904 右", "~click 1"});
    CFieldsDlg b;
    b.DoModal();
    EXPECT_EQ(b.m_corner, 0) << "the first entry beginning with the text";
}

TEST_F(DialogExchangeTest, CancelKeepsTheFields) {
    // The edit holds 77 when IDCANCEL (2) ends the dialog, but cancelling does no exchange, so
    // m_count keeps its 3.
    script({"~set 902 77", "~click 2"});
    CFieldsDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_count, 3);
    EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "OnCancel"), 1);
    EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "OnOK"), 0);
}

TEST_F(DialogExchangeTest, OkWithABadNumberIsRefusedAndTheDialogStaysOpen) {
    struct Case {
        const char* what;
        int id;
        const char* bad;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"double with letters", 903, "2.5x", "请输入一个数字。"},
        {"empty double", 903, "", "请输入一个数字。"},
        {"integer with a point", 902, "1.5", "请输入一个整数。"},
        // Only decimal numbers: the fields must hold finite values.
        {"infinity", 903, "inf", "请输入一个数字。"},
        {"negative infinity", 903, "-Infinity", "请输入一个数字。"},
        {"not a number", 903, "nan", "请输入一个数字。"},
        {"hexadecimal", 903, "0x10", "请输入一个数字。"},
        {"too large to hold", 903, "1e999", "请输入一个数字。"},
        {"exponent without digits", 903, "2e", "请输入一个数字。"},
    };
    for (const Case& c : cases) {
        ScriptIo local;
        // A separate ScriptIo per case starts with an empty transcript, so the message count below
        // belongs to this case alone.
        win::UserIo* before = win::SetUserIo(&local);
        const std::string id = std::to_string(c.id);
        // The first "~click 1" is refused and opens the message, the second dismisses that
        // message, and the third confirms the corrected 6. That is why three clicks give two OnOK
        // entries and one message.
        for (const std::string& l :
             std::vector<std::string>{"~set " + id + " " + c.bad, "~click 1", "~click 1", "~set " + id + " 6", "~click 1"})
            local.add(l);
        CFieldsDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK) << c.what;
        EXPECT_EQ(count(local.transcript, c.message), 1u) << c.what << "\n" << local.transcript;
        EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "OnOK"), 2) << c.what;
        EXPECT_EQ(c.id == 903 ? dlg.m_height : dlg.m_count, 6) << c.what;
        win::SetUserIo(before);
    }
}

TEST_F(DialogExchangeTest, FocusLeavesTheEditBeforeTheButtonHandlerRuns) {
    script({"~click 909", "~click 2"});
    CFieldsDlg dlg;
    dlg.DoModal();
    // The initial focus is on 901, the first tab stop; the click takes it away first.
    ASSERT_GE(dlg.log.size(), 2u);
    auto pick = std::find(dlg.log.begin(), dlg.log.end(), "pick");
    ASSERT_NE(pick, dlg.log.end());
    // The search stops at "pick", so a focus loss logged after the button handler would not be
    // found and the check would fail.
    EXPECT_NE(std::find(dlg.log.begin(), pick, "kill 901"), pick);
}

TEST_F(DialogExchangeTest, TheEndOfInputCancels) {
    // All three lines are turned down with a note in the transcript and the dialog stays open. The
    // queue is then empty, readLine returns false, and the dialog takes that as a cancel.
    script({"not a dialog line", "~frobnicate 3", "~click 9999"});
    CFieldsDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Ending the dialog hides it, so the edit holding the focus loses it.
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"OnCancel", "kill 901"}));
    EXPECT_EQ(count(io.transcript, "is open: answer with ~set"), 1u) << io.transcript;
    EXPECT_EQ(count(io.transcript, "unknown dialog line ~frobnicate"), 1u);
    EXPECT_EQ(count(io.transcript, "no control 9999"), 1u);
}

TEST_F(DialogExchangeTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
    // An empty line stands for Enter and "*cancel*" for Escape.
    script({"~set 902 5", ""});
    CFieldsDlg a;
    EXPECT_EQ(a.DoModal(), IDOK);
    EXPECT_EQ(a.m_count, 5);
    script({"*cancel*"});
    CFieldsDlg b;
    EXPECT_EQ(b.DoModal(), IDCANCEL);
}

TEST_F(DialogExchangeTest, DisabledAndHiddenControlsRefuseTheUser) {
    class CDisablingDlg : public CFieldsDlg {
        BOOL OnInitDialog() override {
            CFieldsDlg::OnInitDialog();
            GetDlgItem(902)->EnableWindow(FALSE);
            return TRUE;
        }
    };
    // A refused line changes nothing and does not close the dialog. OK still works afterwards and
    // reads the untouched "3" from the disabled edit; 910 is refused because the template takes
    // WS_VISIBLE from it.
    script({"~set 902 9", "~set 910 1", "~click 1"});
    CDisablingDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_count, 3);
    EXPECT_EQ(count(io.transcript, "edit 902 is disabled"), 1u) << io.transcript;
    EXPECT_EQ(count(io.transcript, "edit 910 is not visible"), 1u);
}

TEST_F(DialogExchangeTest, ShowPrintsCaptionControlsValuesAndStates) {
    class CNarrowDlg : public CFieldsDlg {
        BOOL OnInitDialog() override {
            CFieldsDlg::OnInitDialog();
            GetDlgItem(905)->EnableWindow(FALSE);
            CRect r;
            GetWindowRect(&r);
            // In template units 904 ends at 100 and 905 starts at 110, so the narrower window
            // keeps the list whole and clips the check box. Edit 910 lies even further right but
            // is reported as hidden, not clipped.
            MoveWindow(r.left, r.top, r.Width() - 156, r.Height());  // cuts the right-hand controls off
            return TRUE;
        }
    };
    // No closing line is needed: after "~show" the input ends and the dialog cancels itself.
    script({"~show"});
    CNarrowDlg dlg;
    dlg.DoModal();
    const std::string& t = io.transcript;
    EXPECT_NE(t.find("900 dialog \"字段\" enabled visible\n"), std::string::npos) << t;
    EXPECT_NE(t.find("  -1 static \"名称:\" enabled visible\n"), std::string::npos) << t;
    EXPECT_NE(t.find("  901 edit value=\"abc\" enabled visible\n"), std::string::npos) << t;
    EXPECT_NE(t.find("  904 droplist value=\"左下\" sel=1 [右下|左下|右上|左上] enabled visible\n"), std::string::npos);
    EXPECT_NE(t.find("  905 check \"绘制箭头\" value=1 disabled clipped\n"), std::string::npos) << t;
    EXPECT_NE(t.find("  910 edit value=\"\" enabled hidden\n"), std::string::npos) << t;
}

}  // namespace

namespace {

class CRangeDlg : public CDialog {
public:
    CRangeDlg() : CDialog(900) {}
    int m_scale = 1;
    double m_height = 1;
    CString m_title;

protected:
    // Each DDV check directly follows the DDX call for the same control, because a failed check
    // sends the user back to the control exchanged last. Both bounds are inclusive: 10000 and 0.01
    // are accepted, 0 and 10000.5 are not.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, 902, m_scale);
        DDV_MinMaxInt(pDX, m_scale, 1, 10000);
        DDX_Text(pDX, 903, m_height);
        DDV_MinMaxDouble(pDX, m_height, 0.01, 10000);
        DDX_Text(pDX, 901, m_title);
        DDV_MaxChars(pDX, m_title, 4);
    }
};

TEST_F(DialogExchangeTest, ValuesOutsideTheirBoundsAreRefused) {
    struct Case {
        const char* what;
        int id;
        const char* value;
        const char* message;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {"integer below", 902, "0", "请输入一个介于 1 和 10000 之间的整数。"},
        {"integer at the top", 902, "10000", ""},
        {"real above", 903, "10000.5", "请输入一个介于 0.01 和 10000 之间的数。"},
        {"real at the bottom", 903, "0.01", ""},
        {"text too long", 901, "abcde", "请输入不超过 4 个字符。"},
    };
    for (const Case& c : cases) {
        // For a refused value the clicks open the message, dismiss it and cancel the dialog. For
        // an accepted value the first click already ends DoModal with IDOK and the other two lines
        // stay unread.
        ScriptIo local({"~set " + std::to_string(c.id) + " " + c.value, "~click 1", "~click 1", "~click 2"});
        win::UserIo* before = win::SetUserIo(&local);
        CRangeDlg dlg;
        INT_PTR result = dlg.DoModal();
        win::SetUserIo(before);
        const bool refused = *c.message != '\0';
        EXPECT_EQ(result, refused ? IDCANCEL : IDOK) << c.what << "\n" << local.transcript;
        // An accepted value is checked against the opening words shared by the messages, so a
        // refusal with any of those texts is noticed.
        EXPECT_EQ(count(local.transcript, refused ? c.message : "请输入"), refused ? 1u : 0u) << c.what;
    }
}

}  // namespace

namespace {

// A dialog that shows the length of the name as it is typed: its change
// handler exchanges the data, and the texts the exchange sets notify again.
class CEchoDlg : public CDialog {
public:
    CEchoDlg() : CDialog(900) {}
    CString m_name = "ab";
    int m_length = 0;
    int changes = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, 901, m_name);
        DDX_Text(pDX, 902, m_length);
    }
    afx_msg void OnNameChange() {
        if (++changes > 20) return;  // no endless echo in a broken toolkit
        // Reading comes first because the UpdateData(FALSE) below writes m_name back to 901 too;
        // with a stale field it would overwrite what was just typed.
        UpdateData(TRUE);
        m_length = m_name.GetLength();
        UpdateData(FALSE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEchoDlg, CDialog)
    ON_EN_CHANGE(901, &CEchoDlg::OnNameChange)
END_MESSAGE_MAP()

TEST_F(DialogExchangeTest, TheExchangeDoesNotNotifyTheDialogOfTheTextsItSets) {
    // One "~set" is one change: the handler stores length 4 and shows it in 902, and OK reads that
    // 4 back into m_length.
    script({"~set 901 abcd", "~click 1"});
    CEchoDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.changes, 1) << "only the user's typing, not the opening exchange nor the handler's own";
    EXPECT_EQ(dlg.m_length, 4);
    EXPECT_EQ(utf8(dlg.m_name), "abcd");
}

}  // namespace

namespace {

class CWideRangeDlg : public CDialog {
public:
    CWideRangeDlg() : CDialog(900) {}
    double m_value = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, 903, m_value);
        // The upper bound has more than six significant digits on purpose of the check: plain %g
        // would print it as 1.23457e+06, while the message must read 1234567.5.
        DDV_MinMaxDouble(pDX, m_value, 0.25, 1234567.5);
    }
};

TEST_F(DialogExchangeTest, TheRangeMessageNamesTheBoundsInFull) {
    script({"~set 903 2000000", "~click 1", "~click 1", "~click 2"});
    CWideRangeDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(count(io.transcript, "请输入一个介于 0.25 和 1234567.5 之间的数。"), 1u) << io.transcript;
}

}  // namespace
