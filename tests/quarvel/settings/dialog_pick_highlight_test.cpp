// Picking a filter row from the drawing and highlighting what a filter
// selects: the tab dialog hides while the editor has control, the pick adds
// the entity's own layer, colour and linetype, and the highlight colours the
// selected lines (inside blocks too) only until the user's click.
#include <map>
#include <string>
#include <vector>

#include "dialog_fixture.h"

using namespace dialogtest;

namespace {

// The prompt that asks for a click or the space bar. Finding it in the transcript shows that the
// highlight has reached its wait.
const char kWaitPrompt[] = "点击鼠标或空格后返回";

// Returns the entity's own colour index, not a colour resolved through its layer, so an entity
// coloured by layer gives 256.
int ColorOf(OdDbObjectId id) {
    OdDbEntityPtr e = OdDbEntity::cast(id.safeOpenObject(OdDb::kForRead));
    return e->colorIndex();
}

// The rows are those expected after all the answers of the case, not after each single pick.
struct PickCase {
    const char* what;
    std::vector<std::string> answers;  // one pick per answer
    std::vector<std::string> rows;
};

TEST_F(ConfigDialogTest, PickAddsThePickedEntitysLayerColourAndLinetype) {
    drawing->addLinetype(L"Dashed");
    // The line passes no linetype and is expected to read back as ByLayer; the circle names all
    // three properties. The picks hit them at 5,0, halfway along the line, and at 55,50, the
    // rightmost point of the circle with centre 50,50 and radius 5.
    drawing->line(0, 0, 10, 0, {L"Stone", 1, nullptr});
    drawing->circle(50, 50, 5, {L"Edge", 3, L"Dashed"});
    const std::vector<PickCase> cases = {
        {"a line on its layer's linetype", {"5,0"}, {"Stone/红/ByLayer/1"}},
        {"the same line twice adds one row", {"5,0", "5,0"}, {"Stone/红/ByLayer/1"}},
        {"not a line: its fields all the same", {"55,50"}, {"Edge/绿/Dashed/3"}},
        {"two entities", {"5,0", "55,50"}, {"Stone/红/ByLayer/1", "Edge/绿/Dashed/3"}},
        {"cancelled prompt", {"*cancel*"}, {}},
        {"a point hitting nothing", {"200,200"}, {}},
    };
    for (const PickCase& c : cases) {
        CDlgConfigMain& main = OpenModeless();
        CDlgConfigLine* page = main.GetLinePage(0);
        bool hiddenWhilePicking = false;
        io.beforeRead = [&](const std::string& transcript) {
            const std::string prompt = "请选择实体:";
            // The prompt counts only at the end of the transcript, with at most one character
            // after it. An older prompt left by an earlier pick has more text behind it and does
            // not match.
            if (transcript.size() >= prompt.size() && transcript.rfind(prompt) + prompt.size() + 1 >= transcript.size())
                hiddenWhilePicking = !main.IsWindowVisible();
        };
        for (const std::string& a : c.answers) {
            // Each pick gets its own answer and click, since one click on the button handles one
            // pick.
            script({a});
            std::string error;
            Do(afxuser::Click(page->GetDlgItem(CDlgConfigLine::IDC_PICK_ROW), error), error);
            EXPECT_TRUE(hiddenWhilePicking) << c.what;
            EXPECT_TRUE(main.IsWindowVisible()) << c.what;
            // Cleared so that the next pick has to hide the dialog again for itself.
            hiddenWhilePicking = false;
        }
        EXPECT_EQ(ListRows(page), c.rows) << c.what;
        EXPECT_EQ(ModelRows(*page), c.rows) << c.what;
        // No answer may be left over: a remaining line would mean that a pick never asked for it.
        EXPECT_TRUE(io.lines.empty()) << c.what;
        // The hook refers to the dialog and to a local flag, so it is removed before the dialog is
        // destroyed.
        io.beforeRead = nullptr;
        dialog.reset();
    }
}

TEST_F(ConfigDialogTest, RequestsFromAnythingButALivePageAreRefused) {
    CDlgConfigMain& main = OpenModeless();
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, "#32770", "other", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    // The senders are no window at all, a window of the standard dialog class that is not a page,
    // and a real page that has no filter rows. Both requests must return -1 for each, without
    // hiding the dialog or prompting.
    const LPARAM senders[] = {0, reinterpret_cast<LPARAM>(&other), reinterpret_cast<LPARAM>(main.GetEnvPage())};
    for (UINT message : {static_cast<UINT>(WM_QV_PICK_REQUEST), static_cast<UINT>(WM_QV_HIGHLIGHT_REQUEST)})
        for (LPARAM sender : senders) EXPECT_EQ(main.SendMessage(message, 0, sender), -1) << message;
    EXPECT_TRUE(main.IsWindowVisible());
    EXPECT_TRUE(io.transcript.empty()) << io.transcript;
    // A picked-entity message with an empty name offers nothing.
    EXPECT_EQ(main.GetLinePage(0)->SendMessage(WM_QV_PICKED_ENTITY, 0, 0), -1);
    // The window was created without a parent, so closing the dialog would not take it along.
    other.DestroyWindow();
}

TEST_F(ConfigDialogTest, HighlightColoursWhatTheFilterSelectsUntilTheClick) {
    const OdDbObjectId block = drawing->block(L"Slab");
    const std::map<std::string, OdDbObjectId> ids = {
        {"matching line", drawing->line(0, 0, 10, 0, {L"0", 1})},
        {"matching arc", drawing->arc(0, 0, 5, 0, 1, {L"0", 2})},
        {"other layer", drawing->line(0, 5, 10, 5, {L"Other", 3})},
        {"matching text is no line", drawing->text(0, 0, L"t")},
        {"inside block, matching", drawing->line(0, 0, 1, 0, {L"0", 2}, block)},
        {"inside block, other layer", drawing->line(0, 1, 1, 1, {L"Other", 4}, block)},
        {"block reference", drawing->insert(block, 100, 0, 1, 0, {L"Other", 256})},
    };
    // The highlight colour is 绿, index 3. The line on layer Other shows 3 only because that is its
    // own colour. The block reference turns 3 although its layer does not match, since the filter
    // takes every reference, and inside the block the matching line goes from 2 to 3 while the
    // other keeps 4.
    const std::map<std::string, int> during = {
        {"matching line", 3},    {"matching arc", 3},           {"other layer", 3},
        {"matching text is no line", 256}, {"inside block, matching", 3}, {"inside block, other layer", 4},
        {"block reference", 3},
    };
    std::map<std::string, int> before;
    for (const auto& [name, id] : ids) before[name] = ColorOf(id);

    CDlgConfigMain& main = OpenModeless();
    CDlgConfigLine* page = main.GetLinePage(0);
    page->AddFilterRow("0", AnyFilterText(), AnyFilterText(), -1);
    std::string error;
    Do(afxuser::SelectEntry(page->GetDlgItem(CDlgConfigLine::IDC_HIGH_COLOR), GBK("绿"), error), error);

    // Makes the hook check the colours once, and shows afterwards that the wait took place at all.
    bool waited = false;
    io.beforeRead = [&](const std::string& transcript) {
        if (waited || transcript.find(kWaitPrompt) == std::string::npos) return;
        waited = true;
        EXPECT_FALSE(main.IsWindowVisible());
        // The colours have to be checked in here: when the click on the button returns, they are
        // already restored.
        for (const auto& [name, id] : ids) EXPECT_EQ(ColorOf(id), during.at(name)) << "while waiting: " << name;
    };
    // The empty answer ends the wait, after which the colours go back and the dialog reappears.
    script({""});
    Do(afxuser::Click(page->GetDlgItem(CDlgConfigLine::IDC_HIGHLIGHT), error), error);
    EXPECT_TRUE(waited) << io.transcript;
    EXPECT_TRUE(main.IsWindowVisible());
    for (const auto& [name, id] : ids) EXPECT_EQ(ColorOf(id), before.at(name)) << "after the click: " << name;
    EXPECT_TRUE(io.lines.empty());
}

TEST_F(ConfigDialogTest, HighlightWithNothingSelectedStillWaitsAndUndoes) {
    // The line lies on Other and the row asks for Stone, so the filter selects nothing in this
    // drawing.
    const OdDbObjectId line = drawing->line(0, 0, 10, 0, {L"Other", 1});
    CDlgConfigMain& main = OpenModeless();
    CDlgConfigLine* page = main.GetLinePage(1);
    page->AddFilterRow("Stone", AnyFilterText(), AnyFilterText(), -1);
    script({"5,5"});  // a click ends the wait as well
    std::string error;
    // The second page has to be in front before its button is clicked, since the test works on
    // page 1.
    Do(afxuser::SelectTab(main.GetDlgItem(CDlgConfigMain::IDC_TAB), 1, error), error);
    Do(afxuser::Click(page->GetDlgItem(CDlgConfigLine::IDC_HIGHLIGHT), error), error);
    EXPECT_NE(io.transcript.find(kWaitPrompt), std::string::npos) << io.transcript;
    EXPECT_EQ(ColorOf(line), 1);
    EXPECT_TRUE(io.lines.empty());
    EXPECT_TRUE(main.IsWindowVisible());
}

}  // namespace
