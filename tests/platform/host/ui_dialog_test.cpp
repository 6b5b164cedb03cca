/*
 * Runs dialogs inside the host on scripted input and checks what they exchange with the editor. In
 * a script, lines that begin with ~ act on the open dialog and the others answer editor prompts,
 * so one list drives both in turn. The fixture registers template 980 before each test, and
 * CViewDlg binds its controls to members and logs visibility and focus changes as text. Further
 * tests cover the colour list, the choice of the module a template comes from, and the scoped
 * resource switch.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "host/ui/IcUi.h"
#include "mfc/afx.h"

namespace {

using hosttest::HostTest;

// CString holds GBK bytes while the literals in these tests are UTF-8, so text is converted before
// it is compared.
std::string utf8(const CString& s) { return GbkToUtf8(s.str()); }

// The combo box 313 carries CBS_SORT, which the colour list has to override to keep its own order.
// Button 330 starts the pick.
const CDialogResource& summaryLikeTemplate() {
    static const CDialogResource res = {
        980, "统计表生成", 0, 0, 390, 215, WS_POPUP | WS_CAPTION | DS_MODALFRAME, "宋体", 9,
        {
            {"LTEXT", "标题名称:", IDC_STATIC, 7, 10, 37, 8},
            {"EDITTEXT", "", 311, 46, 7, 93, 14},
            {"EDITTEXT", "", 312, 184, 7, 37, 14},
            {"COMBOBOX", "", 313, 251, 7, 48, 63, CBS_DROPDOWNLIST | CBS_SORT},
            {"DEFPUSHBUTTON", "生成表格", IDOK, 107, 194, 50, 14},
            {"PUSHBUTTON", "取消", IDCANCEL, 170, 194, 50, 14},
            {"PUSHBUTTON", "查看图纸", 330, 233, 194, 50, 14},
        }};
    return res;
}

// The initial values of m_title and m_height are what the edits show at first. They are
// overwritten when the dialog ends with OK and keep their old values on cancel.
class CViewDlg : public CIcUiDialog {
public:
    explicit CViewDlg(CWnd* parent) : CIcUiDialog(980, parent) {}
    CString m_title = "t";
    double m_height = 8;
    CIcUiColorComboBox m_color;
    std::vector<std::string> log;
    int pickResult = 0;
    sds_point picked = {0, 0, 0};

protected:
    // The same calls run in both directions, with pDX telling which. DDX_Control attaches m_color
    // to control 313, so the member has no window until the dialog has been created.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, 311, m_title);
        DDX_Text(pDX, 312, m_height);
        DDX_Control(pDX, 313, m_color);
    }
    afx_msg void OnViewDrawing() {
        // The dialog has to be out of the way before icedGetPoint asks for a point, so the prompt
        // is bracketed by this call and CompleteEditorCommand.
        BeginEditorCommand();
        log.push_back(std::string("hidden ") + (IsWindowVisible() ? "no" : "yes"));
        pickResult = icedGetPoint(nullptr, GBK("\n点击鼠标或空格后返回..."), picked);
        // The result is only stored. CompleteEditorCommand follows whatever it is, so a cancelled
        // pick brings the dialog back as well.
        CompleteEditorCommand(TRUE);
        log.push_back(std::string("shown ") + (IsWindowVisible() ? "yes" : "no"));
    }
    afx_msg void OnTitleKill() { log.push_back("kill 311"); }
    afx_msg void OnTitleSet() { log.push_back("set 311"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CViewDlg, CIcUiDialog)
    ON_BN_CLICKED(330, &CViewDlg::OnViewDrawing)
    ON_EN_KILLFOCUS(311, &CViewDlg::OnTitleKill)
    ON_EN_SETFOCUS(311, &CViewDlg::OnTitleSet)
END_MESSAGE_MAP()

class UiDialogTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Creating a dialog by number looks the template up, so it must be registered before a
        // test builds one.
        AfxRegisterDialogResource(AfxThisModule(), summaryLikeTemplate());
    }
    CWnd* mainWindow() { return CWnd::FromHandle(sds_getmainhwnd()); }
};

TEST_F(UiDialogTest, TheMainWindowIsOneWindowObject) {
    CWnd* main = mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->m_hWnd, sds_getmainhwnd());
    // The pointers are compared, not just the handles: a second lookup must give the same object
    // and not a fresh wrapper.
    EXPECT_EQ(CWnd::FromHandle(sds_getmainhwnd()), main);
    CRect r;
    main->GetWindowRect(&r);
    EXPECT_FALSE(r.IsRectEmpty());
}

TEST_F(UiDialogTest, AnEditorCommandInTheMiddleTakesTheHostsPromptThenTheDialogGoesOn) {
    // The title is set before the pick and the height after it, so both sides of the interruption
    // are covered. "5,7" answers the point prompt and "~click 1" presses IDOK.
    script({"~set 311 新标题", "~click 330", "5,7", "~set 312 2.5", "~click 1"});
    CViewDlg dlg(mainWindow());
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.pickResult, RTNORM);
    EXPECT_DOUBLE_EQ(dlg.picked[0], 5);
    EXPECT_DOUBLE_EQ(dlg.picked[1], 7);
    EXPECT_EQ(utf8(dlg.m_title), "新标题");
    EXPECT_DOUBLE_EQ(dlg.m_height, 2.5);
    // The search for "shown yes" starts at "hidden yes", which proves the order and not only that
    // both were logged.
    auto hidden = std::find(dlg.log.begin(), dlg.log.end(), "hidden yes");
    ASSERT_NE(hidden, dlg.log.end());
    EXPECT_NE(std::find(hidden, dlg.log.end(), "shown yes"), dlg.log.end());
    EXPECT_EQ(countInTranscript("点击鼠标或空格后返回..."), 1) << io.transcript;
    // No script line may be left over, or the dialog and the prompt did not take their input in
    // the expected turns.
    EXPECT_TRUE(io.lines.empty());
}

TEST_F(UiDialogTest, ACancelledPickReturnsToTheDialogWithItsEdits) {
    script({"~set 311 abc", "~click 330", "*cancel*", "~click 1"});
    CViewDlg dlg(mainWindow());
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NE(dlg.pickResult, RTNORM);
    EXPECT_EQ(utf8(dlg.m_title), "abc");
}

TEST_F(UiDialogTest, TheEndOfInputDuringAPickCancelsThePromptAndThenTheDialog) {
    // The script ends while the point prompt is waiting. The prompt is cancelled first, then
    // DoModal ends with IDCANCEL, and the typed 3 is dropped, so m_height is still 8.
    script({"~set 312 3", "~click 330"});
    CViewDlg dlg(mainWindow());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_NE(dlg.pickResult, RTNORM);
    EXPECT_DOUBLE_EQ(dlg.m_height, 8);
}

TEST_F(UiDialogTest, TheFocusLeavesTheDialogForThePickAndComesBack) {
    // The click on 330 takes the focus first; focus 311 again by typing without leaving.
    class CFocusDlg : public CViewDlg {
    public:
        using CViewDlg::CViewDlg;
        BOOL OnInitDialog() override {
            CViewDlg::OnInitDialog();
            return TRUE;  // the focus starts in 311, the first tab stop
        }
    };
    CFocusDlg dlg(mainWindow());
    ASSERT_TRUE(dlg.Create(980, mainWindow()));
    dlg.ShowWindow(SW_SHOW);
    dlg.GetDlgItem(311)->SetFocus();
    // Creating the dialog and focusing 311 may already have logged entries. Only those caused by
    // the pick are compared.
    dlg.log.clear();
    script({"1,1"});
    // The command is sent straight to the dialog, so no click moves the focus to 330 and 311 still
    // has it when the dialog is hidden.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(330, BN_CLICKED), reinterpret_cast<LPARAM>(dlg.GetDlgItem(330)->m_hWnd));
    // The order is part of the check: the focus is gone before the handler logs the hidden state
    // and is back before CompleteEditorCommand returns.
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"kill 311", "hidden yes", "set 311", "shown yes"}));
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(311));
    EXPECT_FALSE(dlg.IsInEditorCommand());
}

TEST_F(UiDialogTest, ColourListFillsItselfAndKeepsRecentColours) {
    CViewDlg dlg(mainWindow());
    ASSERT_TRUE(dlg.Create(980, mainWindow()));
    CIcUiColorComboBox& c = dlg.m_color;
    ASSERT_TRUE(c.m_hWnd) << "attached by data exchange";
    std::vector<std::string> names;
    for (int i = 0; i < c.GetCount(); ++i) {
        CString s;
        c.GetLBText(i, s);
        names.push_back(utf8(s));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ByLayer", "ByBlock", "红", "黄", "绿", "青", "蓝", "洋红", "白"}))
        << "its own order, not the template's sorting";
    EXPECT_EQ(c.GetCurrentItemColorIndex(), 256) << "ByLayer until a colour is chosen";

    struct Case {
        const char* what;
        int colour;
        int entry;   // answer of SetCurrentItemColorIndex
        int count;   // entries afterwards
    };
    // Entries 0 to 8 are fixed, with colours 1 to 7 at entries 2 to 8, and recent colours start at
    // entry 9. The cases share one list and depend on their order: 30 takes entry 9, then 41 takes
    // it and 30 moves down to 10.
    const std::vector<Case> cases = {
        {"a named colour is found", 1, 2, 9},
        {"by layer", 256, 0, 9},
        {"a new colour joins after the named ones", 30, 9, 10},
        {"the same colour again", 30, 9, 10},
        {"the newest recent colour comes first", 41, 9, 11},
        {"outside the palette", 300, -1, 11},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(c.SetCurrentItemColorIndex(k.colour), k.entry) << k.what;
        EXPECT_EQ(c.GetCount(), k.count) << k.what;
        if (k.entry >= 0) {
            EXPECT_EQ(c.GetCurrentItemColorIndex(), k.colour) << k.what;
            EXPECT_EQ(c.FindItemByColorIndex(k.colour), k.entry) << k.what;
        }
    }
    CString text;
    c.GetWindowText(text);
    // The refused colour 300 left the selection on 41.
    EXPECT_EQ(utf8(text), "41");
    // This adds as many new colours as the recent list can hold, which pushes out both 30 and 41,
    // while the count stops at the limit.
    for (int colour = 100; colour < 100 + CIcUiColorComboBox::kMaxRecent; ++colour) c.AddColorToMRU(colour);
    EXPECT_EQ(c.GetCount(), 9 + CIcUiColorComboBox::kMaxRecent);
    EXPECT_EQ(c.FindItemByColorIndex(30), -1) << "the oldest recent colour goes";
    EXPECT_EQ(c.FindItemByColorIndex(1), 2) << "named colours stay";
    c.SetCurSel(-1);
    // A cleared selection answers -1, unlike the untouched list above, which answers 256.
    EXPECT_EQ(c.GetCurrentItemColorIndex(), -1);
}

TEST_F(UiDialogTest, ADialogNamingItsResourceModuleFindsItsTemplateThere) {
    // The address of a static serves as a module handle that differs from the real one.
    static int otherMarker;
    HINSTANCE other = reinterpret_cast<HINSTANCE>(&otherMarker);
    AfxRegisterDialogResource(other, CDialogResource{980, "other", 0, 0, 50, 50, WS_POPUP, "宋体", 9, {}});
    CIcUiDialog named(980, mainWindow(), other);
    ASSERT_TRUE(named.Create(980, mainWindow()));
    // Both templates have number 980. Without a named module the dialog takes the one registered
    // in SetUp.
    CIcUiDialog plain(980, mainWindow());
    ASSERT_TRUE(plain.Create(980, mainWindow()));
    CString a, b;
    named.GetWindowText(a);
    plain.GetWindowText(b);
    EXPECT_EQ(utf8(a), "other");
    EXPECT_EQ(utf8(b), "统计表生成");
    // The registration is taken back here so that it does not outlast the test.
    AfxUnregisterResources(other);
}

TEST_F(UiDialogTest, TheResourceSwitchIsScoped) {
    static int otherMarker;
    HINSTANCE other = reinterpret_cast<HINSTANCE>(&otherMarker);
    HINSTANCE before = AfxGetResourceHandle();
    {
        IcUtPushResource outer(other);
        EXPECT_EQ(AfxGetResourceHandle(), other);
        {
            // Without an argument the switch goes to the module of the calling code, not to the
            // one set by the outer switch. Each destructor puts back the handle that was current
            // before it.
            IcUtPushResource inner;
            EXPECT_EQ(AfxGetResourceHandle(), AfxThisModule());
        }
        EXPECT_EQ(AfxGetResourceHandle(), other);
    }
    EXPECT_EQ(AfxGetResourceHandle(), before);
    EXPECT_EQ(AfxThisModule(), GetModuleHandle(nullptr)) << "a test program's own code";
}

}  // namespace
