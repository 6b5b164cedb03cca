/*
 * Drives combo boxes, lists, tabs, spins, buttons and edits and checks both their state and what
 * they tell their parent. The fixture opens a visible CRecorder as parent, which writes each
 * command and notification into its list seen as a line of text before passing it to the base
 * class. Input comes from member functions, from raw window messages, or from the afxuser helpers
 * that act as a user would and report failure in a string. Tests that compare seen as a whole
 * clear it after their setup, so only the step under test is left in it.
 */
#include <string>
#include <vector>

#include "dialog_fixture.h"

using namespace dialogtest;

namespace {

// A parent window that records its children's notifications.
class CRecorder : public CWnd {
public:
    std::vector<std::string> seen;
    // The low word of wParam is the control's id and the high word the notification code, so a
    // click on control 270 reads "cmd 270 0".
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        seen.push_back("cmd " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        NMHDR* h = reinterpret_cast<NMHDR*>(lParam);
        // The code is unsigned in NMHDR. The cast to int makes the common control codes read as
        // the small negative numbers they are defined as, such as -101.
        std::string s = "notify " + std::to_string(h->idFrom) + " " + std::to_string(static_cast<int>(h->code));
        // The header is the first member of a larger structure, so lParam may be read as that
        // structure only once the code tells which one it is.
        if (h->code == LVN_ITEMCHANGED) {
            NMLISTVIEW* nm = reinterpret_cast<NMLISTVIEW*>(lParam);
            // "off" means that the new state lacks the selected bit.
            s += " item " + std::to_string(nm->iItem) + ((nm->uNewState & LVIS_SELECTED) ? " on" : " off");
        }
        if (h->code == UDN_DELTAPOS) s += " delta " + std::to_string(reinterpret_cast<NMUPDOWN*>(lParam)->iDelta);
        seen.push_back(s);
        return CWnd::OnNotify(wParam, lParam, result);
    }
};

class ControlsTest : public DialogTest {
protected:
    void SetUp() override {
        // The base fixture is set up before a window is created.
        DialogTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, "#32770", "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    }
    // As a fixture member the parent outlives the controls, which are locals of the test bodies
    // and go away first.
    CRecorder parent;
};

// One row holds the entries to add, one operation, and the full state expected after it. Text is
// UTF-8 here and is converted to GBK before it reaches the control.
struct ComboCase {
    const char* what;
    DWORD style;
    std::vector<const char*> added;
    // One operation and its expected answer.
    enum Op { Add, Find, FindExact, Select, SetCurSel, SetText } op;
    // Used by the three searches only. The search begins at the entry after it, and -1 begins at
    // the first.
    int start;
    const char* text;
    // An index or CB_ERR. For SetText it is 0 on success and otherwise the last error.
    int answer;
    std::vector<const char*> entries;  // afterwards
    int curSel;                        // afterwards
    const char* windowText;            // afterwards
};

TEST_F(ControlsTest, ComboBoxRules) {
    const DWORD list = CBS_DROPDOWNLIST, drop = CBS_DROPDOWN, sorted = CBS_DROPDOWNLIST | CBS_SORT;
    // Adding "B" to the sorted a, b, C puts it at 2, after the equal "b". Searching "dash" from 1
    // looks at entry 2 first, and from 2 it wraps round to entry 0. A prefix search takes the
    // first hit and not the closest, so "wall" selects "Walls" before "Wall". The exact search
    // skips "Layer1" because its length differs.
    const std::vector<ComboCase> cases = {
        {"unsorted keeps insertion order", list, {"b", "a", "C"}, ComboCase::Add, 0, "B", 3, {"b", "a", "C", "B"}, -1, ""},
        {"sorted ignores case", sorted, {"b", "a", "C"}, ComboCase::Add, 0, "B", 2, {"a", "b", "B", "C"}, -1, ""},
        {"prefix ignoring case", list, {"Continuous", "DASHED", "dashdot"}, ComboCase::Find, -1, "dash", 1,
         {"Continuous", "DASHED", "dashdot"}, -1, ""},
        {"search starts after the index", list, {"Continuous", "DASHED", "dashdot"}, ComboCase::Find, 1, "dash", 2,
         {"Continuous", "DASHED", "dashdot"}, -1, ""},
        {"search wraps round", list, {"DASHED", "Continuous", "dashdot"}, ComboCase::Find, 2, "dash", 0,
         {"DASHED", "Continuous", "dashdot"}, -1, ""},
        {"no prefix match", list, {"a", "b"}, ComboCase::Find, -1, "c", CB_ERR, {"a", "b"}, -1, ""},
        {"exact ignores case but not length", list, {"Layer1", "layer"}, ComboCase::FindExact, -1, "LAYER", 1,
         {"Layer1", "layer"}, -1, ""},
        {"select string selects the prefix match", list, {"0", "Walls", "Wall"}, ComboCase::Select, -1, "wall", 1,
         {"0", "Walls", "Wall"}, 1, "Walls"},
        {"select string without a match keeps the selection", list, {"0", "A"}, ComboCase::Select, -1, "Z", CB_ERR,
         {"0", "A"}, 0, "0"},
        {"out-of-range selection clears it", list, {"0", "A"}, ComboCase::SetCurSel, 0, "", CB_ERR, {"0", "A"}, -1, ""},
        {"a drop-down's cleared selection clears its edit", drop, {"0", "A"}, ComboCase::SetCurSel, 0, "", CB_ERR,
         {"0", "A"}, -1, ""},
        {"a drop-down list refuses text", list, {"0", "A"}, ComboCase::SetText, 0, "A", 1422, {"0", "A"}, 0, "0"},
        {"a drop-down takes text", drop, {"0", "A"}, ComboCase::SetText, 0, "xyz", 0, {"0", "A"}, 0, "xyz"},
        {"Chinese entries", list, {"右下", "左下", "右上"}, ComboCase::Find, -1, "右上", 2, {"右下", "左下", "右上"}, -1, ""},
    };
    for (const ComboCase& c : cases) {
        CComboBox box;
        ASSERT_TRUE(box.Create(c.style | WS_VISIBLE, CRect(0, 0, 80, 100), &parent, 1));
        for (const char* a : c.added) box.AddString(Utf8ToGbk(a).c_str());
        const std::string text = Utf8ToGbk(c.text);
        // These operations are judged by what they do to an existing selection, so entry 0 is
        // selected first. The others start and stay without one.
        if (c.op == ComboCase::Select || c.op == ComboCase::SetText || c.op == ComboCase::SetCurSel) box.SetCurSel(0);
        int answer = 0;
        switch (c.op) {
            case ComboCase::Add: answer = box.AddString(text.c_str()); break;
            case ComboCase::Find: answer = box.FindString(c.start, text.c_str()); break;
            case ComboCase::FindExact: answer = box.FindStringExact(c.start, text.c_str()); break;
            case ComboCase::Select: answer = box.SelectString(c.start, text.c_str()); break;
            // Index 7 is past the end of the two entries in these cases, so the call fails and
            // also clears the selection.
            case ComboCase::SetCurSel: answer = box.SetCurSel(7); break;
            case ComboCase::SetText:
                // The error is cleared first so that a code left by an earlier call cannot be
                // taken for this one's.
                SetLastError(0);
                answer = ::SetWindowText(box.m_hWnd, text.c_str()) ? 0 : static_cast<int>(GetLastError());
                break;
        }
        EXPECT_EQ(answer, c.answer) << c.what;
        std::vector<std::string> entries;
        for (int i = 0; i < box.GetCount(); ++i) {
            CString e;
            box.GetLBText(i, e);
            entries.push_back(utf8(e));
        }
        // The entries are compared after the searches too, which shows that searching neither adds
        // nor reorders.
        EXPECT_EQ(entries, std::vector<std::string>(c.entries.begin(), c.entries.end())) << c.what;
        EXPECT_EQ(box.GetCurSel(), c.curSel) << c.what;
        CString shown;
        box.GetWindowText(shown);
        EXPECT_EQ(utf8(shown), c.windowText) << c.what;
    }
}

TEST_F(ControlsTest, TypingIntoADropDownLeavesTheListWithoutASelection) {
    CComboBox box;
    ASSERT_TRUE(box.Create(CBS_DROPDOWN | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 80, 100), &parent, 5));
    for (const char* e : {"Continuous", "Dashed"}) box.AddString(e);
    box.SetCurSel(0);
    // Drops whatever creating and filling the box reported.
    parent.seen.clear();
    std::string error;
    ASSERT_TRUE(afxuser::Type(&box, "dashed", error)) << error;
    CString text;
    box.GetWindowText(text);
    EXPECT_EQ(utf8(text), "dashed");
    EXPECT_EQ(box.GetCurSel(), CB_ERR) << "the typed text names an entry but does not select it";
    // A caller that wants the entry has to look the typed text up itself. The case differs and it
    // is still found at 1.
    EXPECT_EQ(box.FindStringExact(-1, text), 1);
    // The whole text counts as one edit, with a single update and change pair between gaining and
    // losing the focus.
    const std::vector<std::string> expected = {"cmd 5 3", "cmd 5 6", "cmd 5 5", "cmd 5 4"};
    EXPECT_EQ(parent.seen, expected) << "focus, edit update, edit change, focus lost";
}

TEST_F(ControlsTest, ComboMessagesAnswerAsTheMemberFunctions) {
    CComboBox box;
    ASSERT_TRUE(box.Create(CBS_DROPDOWNLIST | WS_VISIBLE, CRect(0, 0, 80, 100), &parent, 1));
    box.AddString("Continuous");
    box.AddString("Dashed");
    // A start of -1 in wParam searches from the first entry, as with the member function.
    EXPECT_EQ(::SendMessage(box.m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("dashed")), 1);
    EXPECT_EQ(::SendMessage(box.m_hWnd, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("cont")), 0);
    // The selection made by the message is seen by the member function, so both work on the same
    // state.
    EXPECT_EQ(box.GetCurSel(), 0);
    EXPECT_EQ(::SendMessage(box.m_hWnd, CB_GETCOUNT, 0, 0), 2);
}

TEST_F(ControlsTest, SeveralSelectedRowsAreDeletedFromTheHighest) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT | WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 110));
    list.InsertColumn(0, "layer", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "colour", LVCFMT_LEFT, 60);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (int i = 0; i < 6; ++i) {
        // The index returned by InsertItem is the row that was really used, so the text and data
        // below are set through it.
        int at = list.InsertItem(list.GetItemCount(), ("L" + std::to_string(i)).c_str());
        list.SetItemText(at, 1, std::to_string(i * 10).c_str());
        list.SetItemData(at, static_cast<DWORD_PTR>(i));
    }
    std::string error;
    ASSERT_TRUE(afxuser::SelectRows(&list, {1, 3, 4}, error)) << error;
    EXPECT_EQ(list.GetSelectedCount(), 3u);
    // Each selected row is reported on its own, so row 3 must appear exactly once.
    EXPECT_EQ(std::count(parent.seen.begin(), parent.seen.end(), "notify 110 -101 item 3 on"), 1);

    std::vector<int> selected;
    // GetNextSelectedItem returns the current row and moves pos on. It becomes null after the last
    // one and ends the loop.
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;) selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ(selected, (std::vector<int>{1, 3, 4}));
    // Deleting a row moves the later ones up, so the highest goes first. From the lowest, deleting
    // 1 would move L4 to row 3, the next call would remove L4 instead of L3, and row 4 would no
    // longer exist.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) list.DeleteItem(*it);

    std::vector<std::string> left;
    for (int i = 0; i < list.GetItemCount(); ++i)
        left.push_back(utf8(list.GetItemText(i, 0)) + "/" + utf8(list.GetItemText(i, 1)) + "/" +
                       std::to_string(list.GetItemData(i)));
    // Text, second column and item data must move together with their row.
    EXPECT_EQ(left, (std::vector<std::string>{"L0/0/0", "L2/20/2", "L5/50/5"}));
    EXPECT_EQ(list.GetSelectedCount(), 0u);
}

TEST_F(ControlsTest, ChangingTheSelectionNotifiesEachChangedRow) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT | WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 110));
    for (int i = 0; i < 3; ++i) list.InsertItem(i, "x");
    std::string error;
    ASSERT_TRUE(afxuser::SelectRows(&list, {0, 1}, error));
    parent.seen.clear();
    ASSERT_TRUE(afxuser::SelectRows(&list, {1, 2}, error));
    // Row 1 is selected before and after, so it is not reported. The row that loses the selection
    // comes before the one that gains it.
    EXPECT_EQ(parent.seen, (std::vector<std::string>{"notify 110 -101 item 0 off", "notify 110 -101 item 2 on"}));
    // The list has rows 0 to 2. The helper refuses the call and names the list and the row in the
    // error.
    EXPECT_FALSE(afxuser::SelectRows(&list, {5}, error));
    EXPECT_EQ(error, "list 110 has no row 5");
}

TEST_F(ControlsTest, TabSelectionNotifiesOnlyWhenItChanges) {
    CTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 105));
    tab.InsertItem(0, "a");
    tab.InsertItem(1, "b");
    tab.InsertItem(2, "c");
    // The first tab inserted becomes the selected one without a call to select it.
    EXPECT_EQ(tab.GetCurSel(), 0);
    std::string error;
    ASSERT_TRUE(afxuser::SelectTab(&tab, 0, error));
    EXPECT_TRUE(parent.seen.empty());
    ASSERT_TRUE(afxuser::SelectTab(&tab, 2, error));
    // -552 is the notice before the change and -551 the one after it.
    EXPECT_EQ(parent.seen, (std::vector<std::string>{"notify 105 -552", "notify 105 -551"}));
    EXPECT_EQ(tab.GetCurSel(), 2);
    CRect page(0, 0, 300, 200);
    // FALSE turns the window's rectangle into the page area, here taking 20 pixels off the top for
    // the row of tabs.
    tab.AdjustRect(FALSE, &page);
    EXPECT_EQ(page.top, 20);
}

TEST_F(ControlsTest, TheSpinsUpArrowMovesTowardsTheUpperBound) {
    // delta is the step announced to the parent and pos the position afterwards. They can disagree
    // at a bound.
    struct Case {
        const char* what;
        bool setRange;
        int lower, upper, start;
        bool up;
        int delta, pos;
    };
    // Without a range the up arrow counts down, as it does for the range 10 to 0, where the upper
    // bound is the smaller number. At 100 of 100 the parent is still told of a step of 1, but the
    // position stays.
    const std::vector<Case> cases = {
        {"default range, up", false, 0, 0, 50, true, -1, 49},
        {"default range, down", false, 0, 0, 50, false, 1, 51},
        {"rising range, up", true, 0, 100, 50, true, 1, 51},
        {"rising range, down", true, 0, 100, 50, false, -1, 49},
        {"falling range, up", true, 10, 0, 5, true, -1, 4},
        {"at the upper bound", true, 0, 100, 100, true, 1, 100},
    };
    for (const Case& c : cases) {
        CSpinButtonCtrl spin;
        ASSERT_TRUE(spin.Create(WS_VISIBLE, CRect(0, 0, 15, 20), &parent, 77));
        // The range is left untouched in the default cases, and otherwise set before the position
        // so that the position is taken within it.
        if (c.setRange) spin.SetRange32(c.lower, c.upper);
        spin.SetPos(c.start);
        parent.seen.clear();
        std::string error;
        ASSERT_TRUE(afxuser::SpinClick(&spin, c.up, error)) << error;
        const std::string notified =
            "notify 77 " + std::to_string(static_cast<int>(UDN_DELTAPOS)) + " delta " + std::to_string(c.delta);
        // One click must give exactly one notification.
        EXPECT_EQ(parent.seen, std::vector<std::string>{notified}) << c.what;
        EXPECT_EQ(spin.GetPos(), c.pos) << c.what;
    }
}

TEST_F(ControlsTest, CheckingAThreeStateBoxClicksUntilItHasTheState) {
    struct Case {
        int from;
        bool checked;
        int state, clicks;
    };
    // A click moves the box from unchecked to checked, then to indeterminate, then back to
    // unchecked. Going from checked to unchecked therefore takes 2 clicks, and a box that already
    // has the state gets none.
    const std::vector<Case> cases = {
        {BST_UNCHECKED, true, BST_CHECKED, 1},   {BST_CHECKED, false, BST_UNCHECKED, 2},
        {BST_INDETERMINATE, true, BST_CHECKED, 2}, {BST_INDETERMINATE, false, BST_UNCHECKED, 1},
        {BST_CHECKED, true, BST_CHECKED, 0},
    };
    for (const Case& c : cases) {
        CButton box;
        ASSERT_TRUE(box.Create("x", BS_AUTO3STATE | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 270));
        box.SetCheck(c.from);
        parent.seen.clear();
        std::string error;
        ASSERT_TRUE(afxuser::Check(&box, c.checked, error)) << error;
        EXPECT_EQ(box.GetCheck(), c.state) << c.from << " " << c.checked;
        // Clicks are counted by the commands the parent received, so the helper has to go through
        // real clicks and not just set the state.
        EXPECT_EQ(std::count(parent.seen.begin(), parent.seen.end(), "cmd 270 0"), c.clicks) << c.from << " " << c.checked;
    }
}

TEST_F(ControlsTest, HidingAWindowThatHoldsTheFocusMovesTheFocusToItsParent) {
    // The first round hides the page that contains the focused edit, the second an unrelated
    // button, which must leave the focus alone.
    for (bool hideThePage : {true, false}) {
        CRecorder page;
        ASSERT_TRUE(page.CreateEx(0, "#32770", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 991));
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(5, 5, 100, 25), &page, 7));
        CButton other;
        ASSERT_TRUE(other.Create("o", BS_PUSHBUTTON | WS_VISIBLE, CRect(0, 110, 50, 130), &parent, 8));
        edit.SetFocus();
        // Focusing the edit has already told the page, so that entry is removed before the window
        // is hidden.
        page.seen.clear();
        (hideThePage ? static_cast<CWnd&>(page) : static_cast<CWnd&>(other)).ShowWindow(SW_HIDE);
        if (hideThePage) {
            EXPECT_EQ(page.seen, std::vector<std::string>{"cmd 7 512"}) << "the edit is told it lost the focus";
            // The focus goes to the parent of the hidden page, since the page itself can no longer
            // hold it.
            EXPECT_EQ(::GetFocus(), parent.m_hWnd);
        } else {
            EXPECT_TRUE(page.seen.empty());
            EXPECT_EQ(::GetFocus(), edit.m_hWnd);
        }
    }
}

TEST_F(ControlsTest, DeletingATabKeepsTheSelectedOne) {
    struct Case {
        int selected, deleted;
        int sel;
        const char* selText;
    };
    // With c selected at 2, deleting tab 0 moves c to 1 and it stays selected. Deleting the
    // selected tab leaves no selection, and the text at index -1 is empty.
    for (const Case& c : std::vector<Case>{{2, 0, 1, "c"}, {0, 2, 0, "a"}, {1, 1, -1, ""}}) {
        CTabCtrl tab;
        ASSERT_TRUE(tab.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 105));
        for (const char* t : {"a", "b", "c"}) tab.InsertItem(tab.GetItemCount(), t);
        tab.SetCurSel(c.selected);
        ASSERT_TRUE(tab.DeleteItem(c.deleted));
        EXPECT_EQ(tab.GetCurSel(), c.sel) << c.selected << " " << c.deleted;
        EXPECT_EQ(utf8(tab.GetItemText(tab.GetCurSel())), c.selText) << c.selected << " " << c.deleted;
    }
}

TEST_F(ControlsTest, RadioClicksCheckOneButtonOfTheGroup) {
    CButton a, b, c, other;
    // WS_GROUP starts a group that runs in creation order up to the next button with that style,
    // so a, b and c belong together and the fourth button stands alone.
    ASSERT_TRUE(a.Create("a", BS_AUTORADIOBUTTON | WS_GROUP | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 250));
    ASSERT_TRUE(b.Create("b", BS_AUTORADIOBUTTON | WS_VISIBLE, CRect(0, 10, 10, 20), &parent, 251));
    ASSERT_TRUE(c.Create("c", BS_AUTORADIOBUTTON | WS_VISIBLE, CRect(0, 20, 10, 30), &parent, 252));
    ASSERT_TRUE(other.Create("o", BS_AUTORADIOBUTTON | WS_GROUP | WS_VISIBLE, CRect(0, 30, 10, 40), &parent, 260));
    other.SetCheck(BST_CHECKED);
    std::string error;
    ASSERT_TRUE(afxuser::Click(&b, error));
    // Clicking b leaves the fourth button checked, because it is in the next group.
    EXPECT_EQ(std::vector<int>({a.GetCheck(), b.GetCheck(), c.GetCheck(), other.GetCheck()}),
              std::vector<int>({0, 1, 0, 1}));
    ASSERT_TRUE(afxuser::Check(&c, true, error));
    EXPECT_EQ(std::vector<int>({a.GetCheck(), b.GetCheck(), c.GetCheck()}), std::vector<int>({0, 0, 1}));
    // A click cannot uncheck a radio button, so the helper reports failure instead of clicking on.
    EXPECT_FALSE(afxuser::Check(&c, false, error));
    EXPECT_EQ(std::count(parent.seen.begin(), parent.seen.end(), "cmd 251 0"), 1);
}

TEST_F(ControlsTest, WindowPlacementInParentCoordinates) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(10, 20, 110, 40), &parent, 7));
    // The edit moves with its parent: (10, 20) inside a parent at (50, 60) is (60, 80) on the
    // screen. The popup has no frame, so its client area begins at its corner.
    parent.MoveWindow(50, 60, 400, 300);
    CRect screen;
    edit.GetWindowRect(&screen);
    EXPECT_EQ(screen, CRect(60, 80, 160, 100));
    parent.ScreenToClient(&screen);
    EXPECT_EQ(screen, CRect(10, 20, 110, 40));
    CRect client;
    edit.GetClientRect(&client);
    // The border takes nothing off the client area here, which keeps the full 100 by 20.
    EXPECT_EQ(client, CRect(0, 0, 100, 20));
    // Horizontal units are multiplied by 6 and divided by 4, vertical ones by 12 and divided by 8,
    // with fractions dropped: 277 gives 415.5 and so 415, and 162 gives 243.
    CRect du(277, 0, 381, 162);
    parent.MapDialogRect(&du);
    EXPECT_EQ(du, CRect(415, 0, 571, 243)) << "6 x 12 base units";
}

}  // namespace
