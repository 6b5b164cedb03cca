// A tab dialog with pages that share control identifiers, and a dialog opened
// from another one.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dialog_fixture.h"

using namespace dialogtest;

namespace {

// A page that exists twice with the same control identifiers. It keeps its own value and count, so
// a test can tell which of the two pages a script line reached.
class CLinePage : public CDialog {
public:
    CString m_layer;
    int okCount = 0;
    void DoDataExchange(CDataExchange* pDX) override { DDX_CBString(pDX, 111, m_layer); }
    // CDialog::OnOK is not called, because that would end a dialog, and a page is just a child of
    // one. The page only stores its fields and counts the call.
    void OnOK() override {
        UpdateData(TRUE);
        ++okCount;
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CComboBox* layers = static_cast<CComboBox*>(GetDlgItem(111));
        for (const char* name : {"0", "Walls", "Doors"}) layers->AddString(name);
        // The combo box sorts its strings, so the entry is chosen by text instead of index: the
        // order becomes 0, Doors, Walls, and Walls ends up at index 2 although it was added
        // second.
        layers->SelectString(-1, "0");
        CListCtrl* rows = static_cast<CListCtrl*>(GetDlgItem(110));
        rows->InsertColumn(0, GBK("图层"), LVCFMT_LEFT, 80);
        rows->InsertColumn(1, GBK("颜色"), LVCFMT_LEFT, 60);
        for (int i = 0; i < 3; ++i) {
            rows->InsertItem(i, ("L" + std::to_string(i)).c_str());
            rows->SetItemText(i, 1, GBK("红"));
            rows->SetItemData(i, 1);
        }
        return TRUE;
    }
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        // OK and Cancel raised inside a page are passed on to the tab dialog, since the page alone
        // could not close it. Other commands stay with the page.
        if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) return GetParent()->SendMessage(WM_COMMAND, w, l) != 0;
        return CDialog::OnCommand(w, l);
    }
};

class CTabDlg : public CDialog {
public:
    CTabDlg() : CDialog(990) {}
    // Empty until OnInitDialog fills them. They live as long as the dialog object, so tests can
    // read m_layer and okCount after DoModal has returned.
    std::unique_ptr<CLinePage> pages[2];

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CRect r;
        GetDlgItem(105)->GetWindowRect(&r);
        ScreenToClient(&r);
        // The rectangle is in the dialog's client pixels by now; the 20 pixels off the top leave
        // room for the tab labels.
        r.DeflateRect(2, 20, 2, 2);
        CTabCtrl* tab = static_cast<CTabCtrl*>(GetDlgItem(105));
        for (int i = 0; i < 2; ++i) {
            pages[i] = std::make_unique<CLinePage>();
            // Both pages come from template 991, so identifiers 110 and 111 each exist twice under
            // this dialog.
            pages[i]->Create(991, this);
            pages[i]->MoveWindow(&r);
            pages[i]->ShowWindow(i == 0 ? SW_SHOW : SW_HIDE);
            tab->InsertItem(i, i == 0 ? GBK("轮廓线") : GBK("磨边线"));
        }
        return TRUE;
    }
    void OnOK() override {
        CDialog::OnOK();
        // The pages read their controls here, so their windows must still exist; in MFC,
        // CDialog::OnOK asks the modal loop to end but does not destroy them. Hidden pages are
        // stored as well. Cancel does not come this way, so the counts then stay at 0.
        for (auto& p : pages) p->OnOK();
    }
    afx_msg void OnSelChange(NMHDR*, LRESULT* result) {
        int sel = static_cast<CTabCtrl*>(GetDlgItem(105))->GetCurSel();
        // This decides which page is visible, and with it which of the two controls named 111 a
        // script line reaches.
        for (int i = 0; i < 2; ++i) pages[i]->ShowWindow(i == sel ? SW_SHOW : SW_HIDE);
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTabDlg, CDialog)
    ON_NOTIFY(TCN_SELCHANGE, 105, &CTabDlg::OnSelChange)
END_MESSAGE_MAP()

class TabsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        AfxRegisterDialogResource(testModule(), CDialogResource{990, "初始设置", 0, 0, 309, 188, WS_POPUP | WS_CAPTION, "宋体", 9,
                                                                {{"TABCTRL", "", 105, 7, 7, 295, 155},
                                                                 {"DEFPUSHBUTTON", "确定", IDOK, 190, 167, 50, 14},
                                                                 {"PUSHBUTTON", "取消", IDCANCEL, 252, 167, 50, 14}}});
        AfxRegisterDialogResource(testModule(), CDialogResource{991, "", 0, 0, 293, 157, WS_CHILD | DS_CONTROL, "宋体", 9,
                                                                {{"COMBOBOX", "", 111, 40, 10, 80, 100, CBS_DROPDOWNLIST | CBS_SORT},
                                                                 {"LISTCTRL", "", 110, 10, 40, 270, 80, LVS_REPORT}}});
    }
};

TEST_F(TabsTest, LinesReachTheControlOfTheVisiblePage) {
    // The first "~select" goes to page 0, the second to page 1 after the tab change. The tab then
    // returns to 0, so "~show" lists page 0 and folds page 1.
    script({"~select 111 Walls", "~tab 105 1", "~select 111 Doors", "~tab 105 0", "~show", "~click 1"});
    CTabDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(utf8(dlg.pages[0]->m_layer), "Walls");
    EXPECT_EQ(utf8(dlg.pages[1]->m_layer), "Doors");
    EXPECT_EQ(dlg.pages[0]->okCount, 1);
    EXPECT_EQ(dlg.pages[1]->okCount, 1);
    const std::string& t = io.transcript;
    EXPECT_NE(t.find("  105 tab sel=0 [轮廓线|磨边线] enabled visible\n"), std::string::npos) << t;
    EXPECT_NE(t.find("    111 droplist value=\"Walls\" sel=2 [0|Doors|Walls] enabled visible\n"), std::string::npos) << t;
    EXPECT_NE(t.find("  991 dialog \"\" enabled hidden (2 controls)\n"), std::string::npos) << t;
    EXPECT_EQ(count(t, "111 droplist"), 1u) << "the hidden page is folded";
}

TEST_F(TabsTest, EnterInAPageAndCancelLeaveThePagesUnconfirmed) {
    // "*cancel*" closes the dialog before any page's OnOK runs, so the choice of Doors is not
    // stored.
    script({"~select 111 Doors", "*cancel*"});
    CTabDlg a;
    EXPECT_EQ(a.DoModal(), IDCANCEL);
    EXPECT_EQ(a.pages[0]->okCount, 0);
    // The empty line stands for Enter. It reaches the page first, whose OnCommand hands IDOK to
    // the tab dialog, and that stores both pages.
    script({"~select 111 Doors", ""});
    CTabDlg b;
    EXPECT_EQ(b.DoModal(), IDOK) << "Enter in the page confirms the whole dialog";
    EXPECT_EQ(utf8(b.pages[0]->m_layer), "Doors");
}

TEST_F(TabsTest, RowsOfAListAreSelectedByScript) {
    // The steps are: rows 0 and 2 selected and shown, two bad requests, row 1 selected alone and
    // shown, then the selection cleared and shown.
    script({"~rows 110 0,2", "~show", "~rows 110 1, x", "~rows 110 7", "~select 110 #1", "~show", "~rows 110", "~show",
            "~click 2"});
    CTabDlg dlg;
    dlg.DoModal();
    const std::string& t = io.transcript;
    EXPECT_NE(t.find("        columns: \"图层\" \"颜色\"\n"
                     "        row 0*: \"L0\" \"红\" data=1\n"
                     "        row 1: \"L1\" \"红\" data=1\n"
                     "        row 2*: \"L2\" \"红\" data=1\n"),
              std::string::npos)
        << t;
    EXPECT_EQ(count(t, "~rows needs row numbers separated by commas"), 1u) << t;
    EXPECT_EQ(count(t, "list 110 has no row 7"), 1u) << t;
    EXPECT_EQ(count(t, "row 1*: \"L1\""), 1u) << "~select picks the one row";
    // Two marked rows in the first listing, one in the second and none in the third make 3.
    EXPECT_EQ(count(t, "*: \"L"), 3u) << "~rows without rows clears the selection";
}

class COuter : public CDialog {
public:
    COuter() : CDialog(900) {}
    INT_PTR inner = 0;
    int box = 0;
    std::string shownDuringInner;

protected:
    afx_msg void OnPick() {
        // The nested dialog uses the same template as the outer one, so both carry the same title
        // and identifiers. DoModal blocks here, and the message box appears only after the nested
        // dialog has closed.
        CDialog nested(900, this);
        inner = nested.DoModal();
        box = AfxMessageBox(GBK("完成"));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COuter, CDialog)
    ON_BN_CLICKED(909, &COuter::OnPick)
END_MESSAGE_MAP()

TEST_F(TabsTest, ADialogOpenedFromADialogReadsTheLinesUntilItCloses) {
    // "~click 909" opens the inner dialog, which takes the next two lines and is cancelled. The
    // first "~click 1" answers the message box, and the remaining lines go to the outer dialog
    // again.
    script({"~click 909", "~set 902 1", "~click 2", "~click 1", "~show", "~click 1"});
    COuter outer;
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(outer.inner, IDCANCEL);
    EXPECT_EQ(outer.box, IDOK);
    const std::string& t = io.transcript;
    // One heading for each dialog opened; the two closing lines checked next tell the inner Cancel
    // from the outer OK.
    EXPECT_EQ(count(t, "[dialog \"字段\"]"), 2u) << t;
    EXPECT_EQ(count(t, "[dialog \"字段\" closed: Cancel]"), 1u) << t;
    EXPECT_EQ(count(t, "[dialog \"字段\" closed: OK]"), 1u) << t;
    EXPECT_EQ(count(t, "** qvhost **\n完成\n[1 OK]"), 1u) << t;
    // The inner dialog is gone: the outer one lists only its own controls.
    EXPECT_EQ(count(t, "900 dialog"), 1u) << t;
}

}  // namespace
