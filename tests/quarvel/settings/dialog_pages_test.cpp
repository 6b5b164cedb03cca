// The settings dialog's pages: template lists, any-check boxes, adding and
// deleting rows, and confirming or cancelling the whole dialog from a page.
#include <algorithm>
#include <string>
#include <vector>

#include "dialog_fixture.h"

using namespace dialogtest;

namespace {

// Returns the entries in list order, so comparing the result with an expected vector checks the
// order as well as the names. The texts are turned into UTF-8 so that they compare with the
// literals in this source.
std::vector<std::string> Entries(CWnd* page, int id) {
    CComboBox* box = static_cast<CComboBox*>(page->GetDlgItem(id));
    std::vector<std::string> out;
    for (int i = 0; i < box->GetCount(); ++i) {
        CString e;
        box->GetLBText(i, e);
        out.push_back(utf8(e));
    }
    return out;
}

// GetCurSel is negative when nothing is selected, and GetLBText must not be asked for that
// position. The string then stays empty, so an empty result stands for no selection.
std::string Selected(CWnd* page, int id) {
    CComboBox* box = static_cast<CComboBox*>(page->GetDlgItem(id));
    CString e;
    if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), e);
    return utf8(e);
}

// One folder content and what the three lists must show for it. The files are created in the
// template folder before the dialog opens, and head, body and sum are the expected entries in list
// order.
struct ListCase {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> head, body, sum;
};

TEST_F(ConfigDialogTest, TemplateListsTakeNamesBySuffixInEitherCase) {
    // An entry is the file name without its last six characters, the suffix and the extension:
    // Std_T.dxf gives Std and a_T.dxf gives a, while _T.dxf would leave nothing and is not listed.
    // In the first case Std_B.dxf is created before Big_b.dxf, yet Big is expected first, so the
    // list order is not the order of creation.
    const std::vector<ListCase> cases = {
        {"suffixes of either case, other names ignored",
         {"Std_T.dxf", "Std_B.dxf", "Big_b.dxf", "X_S.dxf", "Notes.dxf"}, {"Std"}, {"Big", "Std"}, {"X"}},
        {"six characters are never listed", {"_T.dxf", "_b.dxf", "a_T.dxf"}, {"a"}, {}, {}},
        {"upper-case extension, lower-case suffix", {"Lo_t.DXF", "Hi_s.Dxf"}, {"Lo"}, {}, {"Hi"}},
        {"other extensions are not searched", {"Old_T.dwg", "Old_B.txt", "New_B.dxf"}, {}, {"New"}, {}},
        {"no template folder", {}, {}, {}, {}},
    };
    for (const ListCase& c : cases) {
        // Without this the files of one case would still be listed in the next. The last case
        // creates no file, so its dialog opens with the folder gone.
        std::filesystem::remove_all(dir / "QuarvelTables");
        for (const std::string& f : c.files) TouchTemplate(f);
        CDlgConfigMain& main = OpenModeless();
        CWnd* env = main.GetEnvPage();
        EXPECT_EQ(Entries(env, CDlgConfigEnv::IDC_HEAD), c.head) << c.what;
        EXPECT_EQ(Entries(env, CDlgConfigEnv::IDC_BODY), c.body) << c.what;
        EXPECT_EQ(Entries(env, CDlgConfigEnv::IDC_SUM), c.sum) << c.what;
        // The dialog goes before the next case changes the folder, so each case is judged on lists
        // filled at its own opening.
        dialog.reset();
    }
}

TEST_F(ConfigDialogTest, StoredTemplateNamesAreSelectedAndUnlistedOnesKept) {
    for (const char* f : {"Std_T.dxf", "Std_B.dxf", "Big_B.dxf", "X_S.dxf"}) TouchTemplate(f);
    // Head and Sum name files created above, Std_T.dxf and X_S.dxf. Nope has no file, so the body
    // list cannot offer it and must open without a selection.
    writeIni("[TABLE]\nHead=Std\nBody=Nope\nSum=X\n");
    CDlgConfigMain& main = OpenModeless();
    CDlgConfigEnv* env = main.GetEnvPage();
    EXPECT_EQ(Selected(env, CDlgConfigEnv::IDC_HEAD), "Std");
    EXPECT_EQ(env->GetTemplatePosition(kTemplateBody), -1);
    EXPECT_EQ(Selected(env, CDlgConfigEnv::IDC_BODY), "");
    EXPECT_EQ(Selected(env, CDlgConfigEnv::IDC_SUM), "X");

    std::string error;
    // The template lists sit on the third page, index 2, which is brought to the front before its
    // controls are used as a user would use them.
    Do(afxuser::SelectTab(main.GetDlgItem(CDlgConfigMain::IDC_TAB), 2, error), error);
    Do(afxuser::SelectEntry(env->GetDlgItem(CDlgConfigEnv::IDC_SUM), "X", error), error);
    // UpdateData(TRUE) copies the state of the controls into the page's members before the page is
    // confirmed directly, without the main dialog.
    env->UpdateData(TRUE);
    env->OnOK();
    EXPECT_TRUE(iniHasLine("Head=Std"));
    EXPECT_TRUE(iniHasLine("Body=Nope"));  // no selection: the stored name stays
    EXPECT_TRUE(iniHasLine("Sum=X"));
    EXPECT_EQ(std::string(g_Environment.Body), "Nope");

    // Once an entry is chosen, confirming replaces the stored name: Body goes from Nope to Big in
    // the file and in g_Environment. No UpdateData call comes before this OnOK, so the page has to
    // take up the new choice by itself.
    Do(afxuser::SelectEntry(env->GetDlgItem(CDlgConfigEnv::IDC_BODY), "Big", error), error);
    env->OnOK();
    EXPECT_TRUE(iniHasLine("Body=Big"));
    EXPECT_EQ(std::string(g_Environment.Body), "Big");
}

// A stored name selects the entry of exactly that name (any case), never a
// longer name that merely begins with it; confirming keeps the stored name.
TEST_F(ConfigDialogTest, StoredTemplateNameSelectsItsOwnEntryNotALongerOne) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        const char* stored;
        const char* selected;  // "" for none
        const char* written;
    };
    // A prefix search such as CComboBox::SelectString would pick Std2 for Std and Std for St,
    // which is why the first three cases list longer names. In the last case the entry does match,
    // and its own spelling is what gets written: the stored STD becomes std, as in the file name.
    const std::vector<Case> cases = {
        {"a longer name listed first", {"Std2_T.dxf", "Std_T.dxf"}, "Std", "Std", "Std"},
        {"only a longer name listed", {"Std2_T.dxf"}, "Std", "", "Std"},
        {"a shorter stored name", {"Std_T.dxf"}, "St", "", "St"},
        {"letter case of the file", {"std_T.dxf"}, "STD", "std", "std"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir / "QuarvelTables");
        for (const std::string& f : c.files) TouchTemplate(f);
        writeIni(std::string("[TABLE]\nHead=") + c.stored + "\n");
        CDlgConfigMain& main = OpenModeless();
        CDlgConfigEnv* env = main.GetEnvPage();
        EXPECT_EQ(Selected(env, CDlgConfigEnv::IDC_HEAD), c.selected) << c.what;
        env->OnOK();
        EXPECT_TRUE(iniHasLine(std::string("Head=") + c.written)) << c.what << "\n" << readIni();
        // The file and the value in memory must agree after confirming, also when nothing was
        // selected and the stored name was carried over.
        EXPECT_EQ(std::string(g_Environment.Head), c.written) << c.what;
        dialog.reset();
    }
}

// Each flag is 1 when that box is ticked. The row is the expected result as
// layer/colour/linetype/colour index.
struct AnyCase {
    int anyLayer, anyColor, anyLinetype;
    const char* row;
};

TEST_F(ConfigDialogTest, AnyCheckBoxesDisableTheirListAndMakeAnyFields) {
    // Both names are added before a dialog opens, because the lists have to offer them for
    // SelectEntry to find them.
    drawing->addLayer(L"Stone");
    drawing->addLinetype(L"Dashed");
    // A ticked box puts 不限 in its own field. Only the colour box also changes the index: 红 has
    // index 1, and any colour gives -1, as in the third and the last case.
    const std::vector<AnyCase> cases = {
        {0, 0, 0, "Stone/红/Dashed/1"},
        {1, 0, 0, "不限/红/Dashed/1"},
        {0, 1, 0, "Stone/不限/Dashed/-1"},
        {0, 0, 1, "Stone/红/不限/1"},
        {1, 1, 1, "不限/不限/不限/-1"},
    };
    for (const AnyCase& c : cases) {
        CDlgConfigMain& main = OpenModeless();
        CDlgConfigLine* page = main.GetLinePage(0);
        std::string error;
        // All three lists get a real choice even when their box is ticked afterwards. An any field
        // in the row therefore comes from the tick and not from a list left without a selection.
        Do(afxuser::SelectEntry(page->GetDlgItem(CDlgConfigLine::IDC_LINE_LAYER), "Stone", error), error);
        Do(afxuser::SelectEntry(page->GetDlgItem(CDlgConfigLine::IDC_LINE_COLOR), GBK("红"), error), error);
        Do(afxuser::SelectEntry(page->GetDlgItem(CDlgConfigLine::IDC_LINE_LINETYPE), "Dashed", error), error);
        // The three arrays run in parallel: position 0 is the layer, 1 the colour and 2 the
        // linetype.
        const int boxes[3] = {CDlgConfigLine::IDC_ANY_LAYER, CDlgConfigLine::IDC_ANY_COLOR,
                              CDlgConfigLine::IDC_ANY_LINETYPE};
        const int lists[3] = {CDlgConfigLine::IDC_LINE_LAYER, CDlgConfigLine::IDC_LINE_COLOR,
                              CDlgConfigLine::IDC_LINE_LINETYPE};
        const int ticks[3] = {c.anyLayer, c.anyColor, c.anyLinetype};
        for (int i = 0; i < 3; ++i) {
            if (ticks[i]) Do(afxuser::Check(page->GetDlgItem(boxes[i]), true, error), error);
            // The test covers the boxes left alone too, so ticking one box must not disable the
            // list of another.
            EXPECT_EQ(page->GetDlgItem(lists[i])->IsWindowEnabled() != FALSE, ticks[i] == 0) << c.row << " " << i;
        }
        Do(afxuser::Click(page->GetDlgItem(CDlgConfigLine::IDC_ADD_ROW), error), error);
        // The row is looked up both in the list on the page and in the page's model. The two must
        // stay in step, since confirming a row that is only displayed would lose it.
        EXPECT_EQ(ListRows(page), std::vector<std::string>{c.row});
        EXPECT_EQ(ModelRows(*page), std::vector<std::string>{c.row});
        // Unticking enables the list again.
        for (int i = 0; i < 3; ++i) {
            if (ticks[i]) Do(afxuser::Check(page->GetDlgItem(boxes[i]), false, error), error);
            EXPECT_TRUE(page->GetDlgItem(lists[i])->IsWindowEnabled());
        }
        dialog.reset();
    }
}

TEST_F(ConfigDialogTest, AddingAnEqualRowAddsNothing) {
    CDlgConfigMain& main = OpenModeless();
    CDlgConfigLine* page = main.GetLinePage(1);
    // AddFilterRow returns the number of rows added. The second call differs only in letter case
    // and in the colour index, 5 instead of 1, so it returns 0 and the row keeps the texts and
    // index of the first call.
    EXPECT_EQ(page->AddFilterRow("Stone", GBK("红"), "Dashed", 1), 1);
    EXPECT_EQ(page->AddFilterRow("STONE", GBK("红"), "dashed", 5), 0);
    EXPECT_EQ(ListRows(page), std::vector<std::string>{"Stone/红/Dashed/1"});
}

TEST_F(ConfigDialogTest, DeletingSelectedRowsRemovesExactlyThose) {
    struct Case {
        std::vector<int> selected;
        std::vector<std::string> left;
    };
    // The selections have gaps because positions shift while rows are deleted. Deleting 0, 2 and 3
    // in rising order without allowing for that would remove L0, then L3, then nothing, and leave
    // L1, L2 and L4 instead of L1 and L4.
    const std::vector<Case> cases = {
        {{0, 2, 3}, {"L1/不限/不限/-1", "L4/不限/不限/-1"}},
        {{1, 3, 4}, {"L0/不限/不限/-1", "L2/不限/不限/-1"}},
        {{4}, {"L0/不限/不限/-1", "L1/不限/不限/-1", "L2/不限/不限/-1", "L3/不限/不限/-1"}},
    };
    for (const Case& c : cases) {
        CDlgConfigMain& main = OpenModeless();
        CDlgConfigLine* page = main.GetLinePage(0);
        for (int i = 0; i < 5; ++i)
            page->AddFilterRow(("L" + std::to_string(i)).c_str(), AnyFilterText(), AnyFilterText(), -1);
        CWnd* del = page->GetDlgItem(CDlgConfigLine::IDC_DELETE_ROWS);
        EXPECT_FALSE(del->IsWindowEnabled()) << "nothing selected yet";
        std::string error;
        Do(afxuser::SelectRows(page->GetDlgItem(CDlgConfigLine::IDC_LINE_LIST), c.selected, error), error);
        // The delete button follows the selection: disabled at first, enabled once rows are
        // selected, and disabled again after the click, because the selection goes away with the
        // deleted rows.
        EXPECT_TRUE(del->IsWindowEnabled());
        Do(afxuser::Click(del, error), error);
        EXPECT_EQ(ListRows(page), c.left);
        EXPECT_EQ(ModelRows(*page), c.left);
        EXPECT_FALSE(del->IsWindowEnabled());
        dialog.reset();
    }
}

TEST_F(ConfigDialogTest, PagesReadTheirSectionsWhenTheDialogOpens) {
    // MaxWidth is left out on purpose of the expectations below: field 132 has to show its default
    // of 3000. The section names must be spelled exactly as here, ENVIONMENT included, or the
    // values are not found.
    writeIni(
        "[OUTLINE]\nHighColor=3\nCount=2\nLayer_0=0\nColor_0=Red\nLineType_0=Continuous\nColorIndex_0=1\n"
        "Layer_1=A\nColor_1=x\nLineType_1=y\nColorIndex_1=2\n"
        "[ZIGZAG]\nHighColor=30\nCount=1\nLayer_0=Z\nColor_0=z\nLineType_0=w\nColorIndex_0=4\n"
        "[ENVIONMENT]\nPaperScale=20\nMaxGap=12.5\n[TABLE]\nTitle=T1\nHeight=300\n");
    CDlgConfigMain& main = OpenModeless();
    // The first page reads OUTLINE and the second ZIGZAG. The texts are shown as stored, even
    // names such as x and y that this test never adds to the drawing.
    EXPECT_EQ(ListRows(main.GetLinePage(0)), (std::vector<std::string>{"0/Red/Continuous/1", "A/x/y/2"}));
    EXPECT_EQ(ListRows(main.GetLinePage(1)), std::vector<std::string>{"Z/z/w/4"});
    EXPECT_EQ(main.GetLinePage(0)->GetHighColorIndex(), 3);
    EXPECT_EQ(main.GetLinePage(1)->GetHighColorIndex(), 30);  // joins the recent colours
    CWnd* env = main.GetEnvPage();
    struct Shown {
        int id;
        const char* text;
    };
    // The fields show numbers without the four decimals used in the file: 20 for PaperScale, 12.5
    // for MaxGap and 300 for Height.
    for (const Shown& s : std::vector<Shown>{{131, "20"}, {132, "3000"}, {133, "12.5"}, {136, "T1"}, {140, "300"}}) {
        CString text;
        env->GetDlgItem(s.id)->GetWindowText(text);
        EXPECT_EQ(utf8(text), s.text) << s.id;
    }
}

TEST_F(ConfigDialogTest, EnterInsideAPageConfirmsTheWholeDialog) {
    // The script is queued before DoModal, which does not return until the dialog closes. It goes
    // to the third page, sets the title and the maximum width, and ends with an empty line, which
    // acts as the Enter key.
    script({"~tab 105 2", "~set 136 abc", "~set 132 0", ""});
    CDlgConfigMain dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK) << io.transcript;
    EXPECT_TRUE(iniHasLine("Title=abc"));
    EXPECT_TRUE(iniHasLine("PaperScale=1.0000"));
    EXPECT_TRUE(iniHasLine("MaxWidth=0.0100"));  // 0 is below the range: the bound is taken
    EXPECT_TRUE(iniHasLine("Height=400.0000"));
    // Only the third page was touched, yet both line pages write their sections as well, so one
    // confirmation covers every page.
    EXPECT_TRUE(iniHasLine("[OUTLINE]"));
    EXPECT_TRUE(iniHasLine("[ZIGZAG]"));
    EXPECT_TRUE(iniHasLine("Count=0"));
    EXPECT_TRUE(iniHasLine("HighColor=6"));
    // Pages without rows still install a filter. It has no row clause and selects block references
    // only.
    EXPECT_EQ(FilterText(GetLineFilter(kOutlineFilter)), "-4:<OR 5020:INSERT -4:OR>");
    EXPECT_EQ(FilterText(GetLineFilter(kGrindFilter)), "-4:<OR 5020:INSERT -4:OR>");
}

// Confirming untouched pages writes every key they own, the reals with four
// decimals, and no template name while the lists are empty.
TEST_F(ConfigDialogTest, ConfirmingTheDefaultsWritesEveryKey) {
    // Button 1 is IDOK, pressed here without touching any field.
    script({"~click 1"});
    CDlgConfigMain dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK) << io.transcript;
    const char* const lines[] = {
        "[ENVIONMENT]", "PaperScale=1.0000", "MaxWidth=3000.0000", "MaxGap=50.0000", "Error=2.0000",
        "DefGap=0.0000", "[TABLE]", "Title=", "Height=400.0000", "[OUTLINE]", "[ZIGZAG]", "HighColor=6", "Count=0",
    };
    for (const char* l : lines) EXPECT_TRUE(iniHasLine(l)) << l << "\n" << readIni();
    for (const char* k : {"Head", "Body", "Sum"}) EXPECT_FALSE(iniHasKey(k)) << k;
    // The derived width is refreshed by the confirmation too: 3000 times a scale of 1 gives 3000.
    EXPECT_EQ(g_Environment.nMaxWidth, 3000);
}

TEST_F(ConfigDialogTest, ConfirmingReplacesTheFiltersFromThePages) {
    // On the first page, boxes 115 and 116 make colour and linetype any, and 117 adds the row, so
    // its layer 0 is the one field that counts. On the second page, box 114 makes the layer any
    // and keeps colour and linetype. Button 1 then confirms both pages at once.
    script({"~check 115 1", "~check 116 1", "~click 117", "~tab 105 1", "~check 114 1", "~click 117", "~click 1"});
    CDlgConfigMain dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK) << io.transcript;
    const std::string types = "5020:LINE,ARC,CIRCLE,LWPOLYLINE";
    // An any field leaves no node in the clause: the first row yields just 8:0 after the types,
    // the second 62:256 and 6:Continuous.
    EXPECT_EQ(FilterText(GetLineFilter(kOutlineFilter)),
              "-4:<OR -4:<AND " + types + " 8:0 -4:AND> 5020:INSERT -4:OR>");
    EXPECT_EQ(FilterText(GetLineFilter(kGrindFilter)),
              "-4:<OR -4:<AND " + types + " 62:256 6:Continuous -4:AND> 5020:INSERT -4:OR>")
        << "the colour list starts on its first colour, by layer";
    // The file holds GBK text, so the expected line is converted before it is searched for.
    EXPECT_TRUE(iniHasLine(Utf8ToGbk("Color_0=不限")));
    EXPECT_TRUE(iniHasLine("Color_0=ByLayer"));
    EXPECT_TRUE(iniHasLine("ColorIndex_0=256"));
    EXPECT_TRUE(iniHasLine("Count=1"));
}

TEST_F(ConfigDialogTest, CancelWritesNothingAndKeepsTheFilters) {
    const std::string before =
        "[OUTLINE]\nCount=1\nLayer_0=0\nColor_0=Red\nLineType_0=Continuous\nColorIndex_0=1\n"
        "[ENVIONMENT]\nPaperScale=2\n";
    writeIni(before);
    CLineFilterModel kept(kOutlineFilter);
    kept.AddFilterRow("Kept", AnyFilterText(), AnyFilterText(), -1);
    // The slot gets a filter for the layer Kept, which differs from the layer 0 in the file. A
    // filter rebuilt from the file or from the pages would therefore show up in the comparison.
    SetLineFilter(kOutlineFilter, kept.BuildLineFilter());
    const sds_resbuf* slot = GetLineFilter(kOutlineFilter);
    // The text is saved along with the pointer, because an unchanged pointer alone would not
    // reveal a list altered in place.
    const std::string slotText = FilterText(slot);

    // The dialog is left once by its button 2, IDCANCEL, and once by a cancelled input. Both must
    // have the same effect.
    for (const char* cancel : {"~click 2", "*cancel*"}) {
        // A row is added and the scale and title are changed first, so that there is something to
        // discard.
        script({"~check 114 1", "~click 117", "~tab 105 2", "~set 131 5", "~set 136 new", cancel});
        CDlgConfigMain dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << io.transcript;
        EXPECT_EQ(readIni(), before) << cancel;
        EXPECT_EQ(GetLineFilter(kOutlineFilter), slot) << cancel;
        EXPECT_EQ(FilterText(GetLineFilter(kOutlineFilter)), slotText) << cancel;
        EXPECT_EQ(GetLineFilter(kGrindFilter), nullptr) << cancel;
        // Opening the dialog reads the file into g_Environment, hence 2, while the 5 typed on the
        // page never arrives there.
        EXPECT_DOUBLE_EQ(g_Environment.PaperScale, 2) << "as read when the dialog opened";
    }
}

TEST_F(ConfigDialogTest, TabsShowOnePageAtATime) {
    CDlgConfigMain& main = OpenModeless();
    CWnd* pages[3] = {main.GetLinePage(0), main.GetLinePage(1), main.GetEnvPage()};
    CTabCtrl* tab = static_cast<CTabCtrl*>(main.GetDlgItem(CDlgConfigMain::IDC_TAB));
    ASSERT_EQ(tab->GetItemCount(), 3);
    EXPECT_EQ(utf8(tab->GetItemText(0)), "轮廓线");
    EXPECT_EQ(utf8(tab->GetItemText(1)), "磨边线");
    EXPECT_EQ(utf8(tab->GetItemText(2)), "常量及表格");
    // Both rectangles are in screen coordinates, so they can be compared directly. The page leaves
    // 20 pixels at the top for the row of tabs and 2 at the other edges.
    CRect tabRect, pageRect;
    tab->GetWindowRect(&tabRect);
    pages[0]->GetWindowRect(&pageRect);
    EXPECT_EQ(pageRect, CRect(tabRect.left + 2, tabRect.top + 20, tabRect.right - 2, tabRect.bottom - 2));
    // The sequence goes forward by two, back by one and back to the start, so hiding is checked
    // from different previous pages.
    for (int shown : {0, 2, 1, 0}) {
        std::string error;
        Do(afxuser::SelectTab(tab, shown, error), error);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(pages[i]->IsWindowVisible() != FALSE, i == shown) << shown << " " << i;
    }
}

}  // namespace
