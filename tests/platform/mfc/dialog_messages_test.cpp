/*
 * Follows messages through the toolkit: reflected notifications, posted and sent messages, menu
 * commands, and commands passed from a child page to its host. Handlers write to the shared g_log,
 * which the fixture empties before each test, so the order of calls across a control and its
 * dialog can be compared. Modal tests are driven by script lines; others create the dialog without
 * a loop and call the toolkit directly, in which case posted messages wait until something pumps
 * the queue.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialog_fixture.h"

using namespace dialogtest;

namespace {

std::vector<std::string> g_log;

// An edit that handles its own focus notifications and lets the parent see
// them too (or not), and steps on the wheel.
class CCheckedEdit : public CEdit {
public:
    bool passOn = true;

protected:
    // The return value decides who else hears of it: FALSE lets the parent's own ON_EN_KILLFOCUS
    // entry run as well, TRUE ends the notification here.
    afx_msg BOOL OnKill() {
        g_log.push_back("edit kill");
        return passOn ? FALSE : TRUE;
    }
    afx_msg void OnSet() { g_log.push_back("edit set"); }
    afx_msg BOOL OnMouseWheel(UINT, short delta, CPoint) {
        g_log.push_back("wheel " + std::to_string(delta));
        return TRUE;
    }
    afx_msg void OnEnable(BOOL enable) { g_log.push_back(enable ? "enabled" : "disabled"); }
    DECLARE_MESSAGE_MAP()
};

// The _EX form takes a handler that returns BOOL. The plain form used for EN_SETFOCUS counts as
// handled, so that notification stops at the edit.
BEGIN_MESSAGE_MAP(CCheckedEdit, CEdit)
    ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, &CCheckedEdit::OnKill)
    ON_CONTROL_REFLECT(EN_SETFOCUS, &CCheckedEdit::OnSet)
    ON_WM_MOUSEWHEEL()
    ON_WM_ENABLE()
END_MESSAGE_MAP()

class CSpin : public CSpinButtonCtrl {
protected:
    // The cast works because NMUPDOWN begins with its NMHDR. A result of 0 allows the change of
    // position; a nonzero one would block it.
    afx_msg void OnDeltapos(NMHDR* header, LRESULT* result) {
        g_log.push_back("delta " + std::to_string(reinterpret_cast<NMUPDOWN*>(header)->iDelta));
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSpin, CSpinButtonCtrl)
    ON_NOTIFY_REFLECT(UDN_DELTAPOS, &CSpin::OnDeltapos)
END_MESSAGE_MAP()

#define WM_PICK (WM_USER + 100)

class CMsgDlg : public CDialog {
public:
    CMsgDlg() : CDialog(900) {}
    CCheckedEdit m_edit;
    CSpin m_spin;
    bool closeAtOnce = false;

protected:
    // Attaches m_edit to the template's control 901, so m_edit has no window until the first
    // exchange has run.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 901, m_edit); }
    // The base call must come first: it runs the exchange that attaches m_edit, whose rectangle is
    // needed to place the spin button.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CRect r;
        m_edit.GetWindowRect(&r);
        // GetWindowRect answers in screen coordinates, but a child window is placed in its
        // parent's client coordinates.
        ScreenToClient(&r);
        // The id 0xFFFF is the one in the dialog's ON_NOTIFY entry, so that entry would match if
        // the spin did not handle the notification itself.
        m_spin.Create(WS_CHILD | WS_VISIBLE, CRect(r.right, r.top, r.right + 15, r.bottom), this, 0xFFFF);
        // Posted ahead of WM_PICK, so the close is the first of the two in the queue.
        if (closeAtOnce) PostMessage(WM_CLOSE);
        PostMessage(WM_PICK, 7, 0x1234);
        return TRUE;
    }
    afx_msg void OnKillName() { g_log.push_back("dialog kill 901"); }
    // Returns -1 so that a sender can tell this answer from the default 0.
    afx_msg LRESULT OnPick(WPARAM w, LPARAM l) {
        g_log.push_back("pick " + std::to_string(w) + " " + std::to_string(l));
        return -1;
    }
    afx_msg void OnSpinNotify(NMHDR*, LRESULT*) { g_log.push_back("dialog spin"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMsgDlg, CDialog)
    ON_EN_KILLFOCUS(901, &CMsgDlg::OnKillName)
    ON_MESSAGE(WM_PICK, &CMsgDlg::OnPick)
    ON_NOTIFY(UDN_DELTAPOS, 0xFFFF, &CMsgDlg::OnSpinNotify)
END_MESSAGE_MAP()

class MessagesTest : public DialogTest {
protected:
    // g_log outlives the tests, so it is emptied before each one.
    void SetUp() override {
        DialogTest::SetUp();
        g_log.clear();
    }
};

TEST_F(MessagesTest, ReflectedNotificationsReachTheParentOnlyWhenPassedOn) {
    for (bool passOn : {true, false}) {
        g_log.clear();
        // The first line only types; closing the dialog with the second takes the focus from 901.
        // That gives one "edit kill" per round, and passOn decides whether the dialog logs it as
        // well.
        ScriptIo local({"~set 901 5", "~click 2"});
        win::UserIo* before = win::SetUserIo(&local);
        CMsgDlg dlg;
        dlg.m_edit.passOn = passOn;
        dlg.DoModal();
        win::SetUserIo(before);
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "edit kill"), 1) << passOn;
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "dialog kill 901"), passOn ? 1 : 0) << passOn;
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "edit set"), 1) << "the initial focus";
    }
}

TEST_F(MessagesTest, PostedMessagesArriveWithTheirParametersBeforeTheNextLine) {
    script({"~click 2"});
    CMsgDlg dlg;
    dlg.DoModal();
    ASSERT_FALSE(g_log.empty());
    // The only script line cancels the dialog, so the entry shows that the message posted in
    // OnInitDialog was delivered before that line took effect. 4660 is 0x1234 in decimal.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "pick 7 4660"), 1);
}

TEST_F(MessagesTest, SentUserMessagesAnswer) {
    CMsgDlg dlg;
    ASSERT_TRUE(dlg.Create(900));
    EXPECT_EQ(dlg.SendMessage(WM_PICK, 1, 2), -1);
    EXPECT_EQ(g_log.back(), "pick 1 2");
    EXPECT_EQ(dlg.SendMessage(WM_USER + 55, 1, 2), 0) << "no handler: the default answer";
}

TEST_F(MessagesTest, APostedCloseEndsTheDialogAsCancelWithoutReadingALine) {
    // Both lines must still be in the queue at the end, which shows that the posted close was
    // handled before any input was read.
    script({"~set 902 9", "~click 1"});
    CMsgDlg dlg;
    dlg.closeAtOnce = true;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(io.left(), 2u);
}

TEST_F(MessagesTest, WheelSpinAndEnableReachTheirHandlers) {
    CMsgDlg dlg;
    ASSERT_TRUE(dlg.Create(900));
    dlg.ShowWindow(SW_SHOW);
    std::string error;
    // One click backwards arrives as a delta of -120, the standard WHEEL_DELTA with its sign.
    ASSERT_TRUE(afxuser::Wheel(&dlg.m_edit, -1, error)) << error;
    ASSERT_TRUE(afxuser::SpinClick(&dlg.m_spin, true, error)) << error;
    ASSERT_TRUE(afxuser::SpinClick(&dlg.m_spin, false, error)) << error;
    dlg.m_edit.EnableWindow(FALSE);
    // Disabling an edit that is already disabled changes nothing and sends no WM_ENABLE, so the
    // expected list holds a single "disabled". The WM_PICK posted in OnInitDialog is missing from
    // that list because the queue is not pumped before the comparison.
    dlg.m_edit.EnableWindow(FALSE);
    dlg.m_edit.EnableWindow(TRUE);
    // The spin's notifications stay with the spin; disabling the focused edit moves the focus away.
    const std::vector<std::string> expected = {"edit set", "wheel -120", "delta -1", "delta 1",
                                               "edit kill", "dialog kill 901", "disabled", "enabled"};
    EXPECT_EQ(g_log, expected);
}

TEST_F(MessagesTest, PopupMenusOfferEnabledItemsOnly) {
    const CMenuResource menu = {5300, "GRID_POPUP", {{"", 0, 0, {{"上移(&U)", 5304}, {"下移(&W)", 5305}}}}};
    AfxRegisterMenuResource(testModule(), menu);

    struct Owner : CWnd {
        std::vector<UINT> commands;
        // Records the low word of wParam, which carries the id of the chosen item.
        BOOL OnCommand(WPARAM w, LPARAM) override {
            commands.push_back(LOWORD(w));
            return TRUE;
        }
    } owner;
    ASSERT_TRUE(owner.CreateEx(0, "Owner", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));

    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<UINT> commands;
        size_t left;
        const char* note;
    };
    // A refused choice leaves the menu open for the next line. Enter and Escape close it and are
    // consumed, while an unrelated line closes it and stays in the queue; the left column tells
    // these apart.
    const std::vector<Case> cases = {
        {"by identifier", {"~menu 5305"}, {5305}, 0, ""},
        {"by text without the ampersand", {"~menu 下移(W)"}, {5305}, 0, ""},
        {"disabled item refused", {"~menu 5304", "~menu 上移(&U)", "~menu 5305"}, {5305}, 0, "上移(&U) is disabled"},
        {"unknown item refused", {"~menu 9", "~menu 5305"}, {5305}, 0, "no item 9"},
        {"another line closes the menu and stays", {"~click 1"}, {}, 1, "[menu closed]"},
        // Keys pressed in an open menu are the menu's: they do not reach the dialog.
        {"Enter closes the menu and is used up", {"", "~click 1"}, {}, 1, "[menu closed]"},
        {"Escape closes the menu and is used up", {"*cancel*", "~click 1"}, {}, 1, "[menu closed]"},
        {"end of input closes it", {}, {}, 0, "[menu closed]"},
    };
    for (const Case& c : cases) {
        ScriptIo local(c.lines);
        win::UserIo* before = win::SetUserIo(&local);
        owner.commands.clear();
        CMenu m;
        ASSERT_TRUE(m.LoadMenu(5300));
        CMenu* popup = m.GetSubMenu(0);
        ASSERT_NE(popup, nullptr);
        // The menu is loaded afresh for each case, so the item has to be greyed again each time.
        popup->EnableMenuItem(5304, MF_BYCOMMAND | MF_GRAYED);
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 5, 5, &owner);
        // Counts what the menu did not consume, and so must run while local is still the installed
        // input.
        std::string rest;
        size_t left = 0;
        while (AfxReadUserLine(rest)) ++left;
        win::SetUserIo(before);
        EXPECT_EQ(owner.commands, c.commands) << c.what;
        EXPECT_EQ(left, c.left) << c.what;
        // An empty note is found at position 0, so cases without one pass this check.
        EXPECT_NE(local.transcript.find(c.note), std::string::npos) << c.what << "\n" << local.transcript;
        EXPECT_NE(local.transcript.find("5304 上移(&U) (disabled)"), std::string::npos) << c.what;
    }
    EXPECT_FALSE(CMenu().LoadMenu(5399));
}

TEST_F(MessagesTest, TheResourceSwitchChoosesTheModule) {
    static int otherMarker;
    HINSTANCE other = reinterpret_cast<HINSTANCE>(&otherMarker);
    // Both modules register a template under id 950, so only the current resource handle can
    // decide which caption appears.
    CDialogResource mine = {950, "mine", 0, 0, 50, 50, WS_POPUP, "宋体", 9, {}};
    CDialogResource theirs = {950, "theirs", 0, 0, 50, 50, WS_POPUP, "宋体", 9, {}};
    AfxRegisterDialogResource(testModule(), mine);
    AfxRegisterDialogResource(other, theirs);
    HINSTANCE saved = AfxGetResourceHandle();
    for (auto [module, caption] : std::vector<std::pair<HINSTANCE, const char*>>{{testModule(), "mine"}, {other, "theirs"}}) {
        AfxSetResourceHandle(module);
        CDialog dlg(950);
        ASSERT_TRUE(dlg.Create(950));
        CString text;
        dlg.GetWindowText(text);
        EXPECT_EQ(utf8(text), caption);
    }
    AfxSetResourceHandle(saved);
    AfxUnregisterResources(other);
    // The module made current no longer has any templates, so the lookup has to go on to another
    // one and finds "mine".
    AfxSetResourceHandle(other);
    CDialog dlg(950);
    ASSERT_TRUE(dlg.Create(950));
    CString text;
    dlg.GetWindowText(text);
    EXPECT_EQ(utf8(text), "mine") << "any module's template when the current one has none";
    AfxSetResourceHandle(saved);
    EXPECT_EQ(CDialog(951).DoModal(), -1) << "no template, no dialog";
}

// A child page inside a dialog: Enter with the focus in the page reaches the
// page, which hands the command to its parent.
class CPage : public CDialog {
public:
    explicit CPage(bool route) : route_(route) {}
    bool route_;
    int pageOk = 0;
    // Does not call the base class, so an unrouted OK is counted but leaves the page and its host
    // open.
    void OnOK() override { ++pageOk; }
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        // SendMessage runs the parent's command handling at once, and its answer tells the caller
        // whether the command was handled.
        if (route_ && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) return GetParent()->SendMessage(WM_COMMAND, w, l) != 0;
        return CDialog::OnCommand(w, l);
    }
};

class CHost : public CDialog {
public:
    explicit CHost(bool route) : CDialog(960), page(route) {}
    CPage page;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The page needs the host's window as its parent, so it is created here and not in the
        // constructor. Template 961 lacks WS_VISIBLE, hence the ShowWindow call below.
        page.Create(961, this);
        page.MoveWindow(2, 20, 200, 100);
        page.ShowWindow(SW_SHOW);
        return TRUE;
    }
};

TEST_F(MessagesTest, EnterInAPageConfirmsTheWholeDialogWhenThePageRoutesIt) {
    AfxRegisterDialogResource(testModule(), CDialogResource{960, "host", 0, 0, 200, 150, WS_POPUP, "宋体", 9,
                                                            {{"DEFPUSHBUTTON", "确定", IDOK, 10, 130, 40, 14},
                                                             {"PUSHBUTTON", "取消", IDCANCEL, 60, 130, 40, 14}}});
    AfxRegisterDialogResource(testModule(), CDialogResource{961, "", 0, 0, 150, 100, WS_CHILD, "宋体", 9,
                                                            {{"EDITTEXT", "", 111, 5, 5, 50, 12}}});
    for (bool route : {true, false}) {
        // The empty line is Enter with the focus in the page's edit. When routed it confirms the
        // host and "~click 2" is not reached; otherwise the page counts it and "~click 2" cancels
        // the host.
        ScriptIo local({"~set 111 x", "", "~click 2"});
        win::UserIo* before = win::SetUserIo(&local);
        CHost host(route);
        INT_PTR result = host.DoModal();
        win::SetUserIo(before);
        EXPECT_EQ(result, route ? IDOK : IDCANCEL) << route;
        EXPECT_EQ(host.page.pageOk, route ? 0 : 1) << route;
        EXPECT_FALSE(host.page.m_hWnd) << "the page's window goes with its parent";
    }
}

}  // namespace

namespace {

TEST_F(MessagesTest, AControlClosedByAMessageGoesAwayCleanly) {
    CDialog dlg(900);
    ASSERT_TRUE(dlg.Create(900));
    HWND edit = ::GetDlgItem(dlg.m_hWnd, 902);
    ASSERT_TRUE(::IsWindow(edit));
    CWnd* wrapper = dlg.GetDlgItem(902);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(edit), nullptr) << "a wrapper, not an attached object";
    ::PostMessage(edit, WM_CLOSE, 0, 0);
    // PostMessage only queues the close; the edit is destroyed when the queue is pumped.
    AfxPumpMessages();
    EXPECT_FALSE(::IsWindow(edit));
    EXPECT_EQ(dlg.GetDlgItem(902), nullptr);
    EXPECT_TRUE(::IsWindow(::GetDlgItem(dlg.m_hWnd, 903)));
    EXPECT_FALSE(::SetWindowText(edit, "x"));
    // Has to follow the failed call directly, since another API call in between could replace the
    // error code.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace

namespace {

class CThrowingDlg : public CDialog {
public:
    CThrowingDlg() : CDialog(900) {}

protected:
    afx_msg void OnPick() { throw std::runtime_error("handler failed"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingDlg, CDialog)
    ON_BN_CLICKED(909, &CThrowingDlg::OnPick)
END_MESSAGE_MAP()

TEST_F(MessagesTest, AHandlersExceptionClosesTheDialog) {
    script({"~click 909"});
    CThrowingDlg dlg;
    // The exception leaves DoModal and reaches the caller. The checks below require that the
    // window and the modal state are cleared on this path too, as on a normal end.
    EXPECT_THROW(dlg.DoModal(), std::runtime_error);
    EXPECT_FALSE(dlg.m_hWnd);
    EXPECT_EQ(AfxGetModalDialog(), nullptr);
    EXPECT_FALSE(dlg.IsModalRunning());
}

}  // namespace

namespace {

TEST_F(MessagesTest, TheWheelLineTurnsTheWheelOverTheControl) {
    // Two clicks give two messages of 120, not one of 240, and -1 gives one of -120. The "x" is no
    // number, so that line is answered with a note and sends no wheel message.
    script({"~wheel 901 2", "~wheel 901 -1", "~wheel 901 x", "~click 2"});
    CMsgDlg dlg;
    dlg.DoModal();
    // Each click of the wheel is a message of its own: a control stepping once
    // per message steps once per click.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "wheel 120"), 2);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "wheel -120"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "wheel 240"), 0);
    EXPECT_EQ(count(io.transcript, "~wheel needs a number of clicks"), 1u);
}

}  // namespace
