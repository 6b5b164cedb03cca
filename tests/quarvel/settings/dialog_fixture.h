#pragma once
// The settings dialog on a fresh drawing with a system folder of its own:
// the dialog opened modelessly (its pages driven control by control) or
// modally (driven by script lines), and a user whose next line may first
// run a check of the drawing.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QvDrawing.h"
#include "SettingsFixture.h"
#include "mfc/afx.h"
#include "quarvel/settings/DlgConfigMain.h"
#include "quarvel/settings/LineFilter.h"
#include "win/Codepage.h"

namespace dialogtest {

// Answers scripted lines; before each line it runs the check the test left.
class WatchingIo : public qvtest::ScriptIo {
public:
    bool readLine(std::string& line) override {
        if (beforeRead) beforeRead(transcript);
        return ScriptIo::readLine(line);
    }
    std::function<void(const std::string& transcript)> beforeRead;
};

inline std::string utf8(const CString& s) { return GbkToUtf8(s.str()); }

// The filter list as text: "code:value" entries joined by spaces.
inline std::string FilterText(const sds_resbuf* rb) {
    std::string out;
    for (; rb; rb = rb->rbnext) {
        if (!out.empty()) out += ' ';
        out += std::to_string(rb->restype) + ':';
        if (rb->restype == 62)
            out += std::to_string(rb->resval.rint);
        else if (rb->resval.rstring)
            out += GbkToUtf8(rb->resval.rstring);
    }
    return out;
}

// A row as "layer/colour/linetype/index", texts in UTF-8.
inline std::string RowText(const SLineFilterRow& r) {
    return utf8(r.layer) + "/" + utf8(r.colorText) + "/" + utf8(r.linetype) + "/" + std::to_string(r.colorIndex);
}

inline std::vector<std::string> ListRows(CWnd* page) {
    std::vector<std::string> rows;
    CListCtrl* list = static_cast<CListCtrl*>(page->GetDlgItem(CDlgConfigLine::IDC_LINE_LIST));
    for (int i = 0; i < list->GetItemCount(); ++i)
        rows.push_back(utf8(list->GetItemText(i, 0)) + "/" + utf8(list->GetItemText(i, 1)) + "/" +
                       utf8(list->GetItemText(i, 2)) + "/" +
                       std::to_string(static_cast<int>(static_cast<std::intptr_t>(list->GetItemData(i)))));
    return rows;
}

inline std::vector<std::string> ModelRows(const CDlgConfigLine& page) {
    std::vector<std::string> rows;
    for (const SLineFilterRow& r : page.Rows()) rows.push_back(RowText(r));
    return rows;
}

class ConfigDialogTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        drawing = std::make_unique<qvtest::Drawing>();
        ichost::session().setUserIo(&io);
        SetLineFilter(kOutlineFilter, nullptr);
        SetLineFilter(kGrindFilter, nullptr);
    }
    void TearDown() override {
        dialog.reset();
        SetLineFilter(kOutlineFilter, nullptr);
        SetLineFilter(kGrindFilter, nullptr);
        ichost::session().setUserIo(nullptr);
        drawing.reset();
        SettingsTest::TearDown();
    }
    void script(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) io.lines.push_back(l);
    }
    // The dialog opened modelessly and shown, as the user sees it.
    CDlgConfigMain& OpenModeless() {
        dialog = std::make_unique<CDlgConfigMain>();
        EXPECT_TRUE(dialog->Create(CDlgConfigMain::IDD, nullptr));
        dialog->ShowWindow(SW_SHOW);
        return *dialog;
    }
    void TouchTemplate(const std::string& name) const {
        std::filesystem::create_directories(dir / "QuarvelTables");
        std::ofstream(dir / "QuarvelTables" / name) << "0\nEOF\n";
    }
    static void Do(bool done, const std::string& error) { ASSERT_TRUE(done) << error; }

    WatchingIo io;
    std::unique_ptr<qvtest::Drawing> drawing;
    std::unique_ptr<CDlgConfigMain> dialog;
};

}  // namespace dialogtest
