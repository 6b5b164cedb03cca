/*
 * Puts the shared layout state into a known condition around a test, then offers drawing, dialog
 * and settings-file helpers on top of it. SetUp resets the environment, installs the two line
 * filters and creates their layers, so the lines a test draws next can be recognised as slab
 * outlines. A test then either runs the whole command from scripted input or opens the dialog
 * itself and works its controls. Results are read back from model space and from the settings
 * file, with text converted from GBK to UTF-8 so it compares directly with the literals in the
 * tests.
 */
#pragma once
// Drawings for the layout tests: slab outlines on layer SLAB (the outline
// filter), grinding lines on GRIND, labels straight into the drawing, the
// layout dialog opened without a modal loop, and the settings file.
#include <string>
#include <vector>

#include "../../support/LabelDrawing.h"
#include "host/ui/IcUi.h"
#include "mfc/UserActions.h"
#include "oddb/OdDbLine.h"
#include "oddb/OdDbText.h"
#include "quarvel/layout/DlgNumberLayout.h"
#include "quarvel/layout/LayoutCommands.h"
#include "quarvel/layout/LinePlacement.h"
#include "quarvel/settings/Environment.h"
#include "quarvel/settings/LineFilter.h"
#include "win/Codepage.h"
#include "win/Profile.h"

namespace layouttest {

inline std::string Utf8(const CString& s) { return GbkToUtf8(s.GetString()); }

// Records a system variable each time the user is asked for a line.
class ProbeIo : public qvtest::ScriptIo {
public:
    // The variable is sampled before the base class hands out the line, so each entry shows the
    // value in force while the program was waiting for that input.
    bool readLine(std::string& line) override {
        sds_resbuf rb{};
        if (icedGetVar("ORTHOMODE", &rb) == RTNORM) orthoSeen.push_back(rb.resval.rint);
        return ScriptIo::readLine(line);
    }
    std::vector<int> orthoSeen;
};

class LayoutTest : public qvtest::LabelDrawingTest {
protected:
    // The base class comes first, because the layers added at the end need its drawing. The
    // environment is reset before the derived settings are recomputed from it.
    void SetUp() override {
        LabelDrawingTest::SetUp();
        ResetEnvironment();
        UpdateDerivedSettings();
        g_nLayoutMode = 0;
        // Each filter gets one row that names only a layer and leaves the other conditions open,
        // so the layer alone decides what a line is.
        for (int kind : {kOutlineFilter, kGrindFilter}) {
            CLineFilterModel m(kind);
            m.AddFilterRow(kind == kOutlineFilter ? "SLAB" : "GRIND", AnyFilterText(), AnyFilterText(), -1);
            SetLineFilter(kind, m.BuildLineFilter());
        }
        addLayer(L"SLAB");
        addLayer(L"GRIND");
    }
    // The filters, environment and mode are globals that outlive the fixture, so they are cleared
    // here or the next test would inherit them.
    void TearDown() override {
        SetLineFilter(kOutlineFilter, nullptr);
        SetLineFilter(kGrindFilter, nullptr);
        ResetEnvironment();
        g_nLayoutMode = 0;
        LabelDrawingTest::TearDown();
    }

    // Adds the layer first, since an entity can only be put on a layer that its drawing has.
    OdDbObjectId line(double x1, double y1, double x2, double y2, const wchar_t* layer = L"SLAB") {
        OdDbLinePtr l = OdDbLine::createObject();
        l->setStartPoint(OdGePoint3d(x1, y1, 0));
        l->setEndPoint(OdGePoint3d(x2, y2, 0));
        addLayer(layer);
        l->setLayer(layer);
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        return ms->appendOdDbEntity(l.get());
    }
    // Four separate lines, not one polyline, so one slab adds four entities to model space.
    void rect(double x0, double y0, double x1, double y1) {
        line(x0, y0, x1, y0);
        line(x1, y0, x1, y1);
        line(x1, y1, x0, y1);
        line(x0, y1, x0, y0);
    }

    // Live labels in drawing order.
    std::vector<AcSlabtagPtr> labels() {
        std::vector<AcSlabtagPtr> out;
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
        for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) {
            // The cast gives null for entities of another class, such as the outlines, and those
            // are skipped.
            AcSlabtagPtr l = AcSlabtag::cast(it->objectId().openObject(OdDb::kForRead));
            if (!l.isNull()) out.push_back(l);
        }
        return out;
    }
    std::vector<std::string> labelNumbers() {
        std::vector<std::string> out;
        for (auto& l : labels()) out.push_back(l->GetNumberText().GetString());
        return out;
    }
    // Live lines of colour 250 (the line placement's temporary line).
    int temporaryLines() {
        int n = 0;
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
        for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) {
            OdDbLinePtr l = OdDbLine::cast(it->objectId().openObject(OdDb::kForRead));
            if (!l.isNull() && l->colorIndex() == 250) ++n;
        }
        return n;
    }

    CWnd* mainWindow() { return CWnd::FromHandle(sds_getmainhwnd()); }
    // The dialog created and shown without a modal loop.
    bool open(CDlgNumberLayout& dlg) {
        if (!dlg.Create(CDlgNumberLayout::IDD, mainWindow())) return false;
        dlg.ShowWindow(SW_SHOW);
        return true;
    }

    std::string iniString(const char* section, const char* key, const char* def = "<none>") {
        char buf[512];
        GetPrivateProfileString(section, key, def, buf, sizeof buf, iniPath().c_str());
        return GbkToUtf8(buf);
    }
    int iniInt(const char* section, const char* key, int def = -99999) {
        // The API returns an unsigned value; the cast brings back negative entries such as an
        // increment of -3.
        return static_cast<int>(GetPrivateProfileInt(section, key, def, iniPath().c_str()));
    }
    void iniWrite(const char* section, const char* key, const char* utf8) {
        WritePrivateProfileString(section, key, Utf8ToGbk(utf8).c_str(), iniPath().c_str());
    }

    // The user's action on a control of a dialog opened without a loop.
    static void click(CWnd& dlg, int id) {
        std::string error;
        // A failed ASSERT leaves only this helper, not the calling test, which runs on with the
        // failure recorded.
        ASSERT_TRUE(afxuser::Click(dlg.GetDlgItem(id), error)) << id << ": " << error;
    }
    static void type(CWnd& dlg, int id, const char* utf8) {
        std::string error;
        ASSERT_TRUE(afxuser::Type(dlg.GetDlgItem(id), CString(Utf8ToGbk(utf8).c_str()), error)) << id << ": " << error;
    }
    static bool enabled(CWnd& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    static std::string listText(CWnd& dlg, int id) {
        CComboBox* c = static_cast<CComboBox*>(dlg.GetDlgItem(id));
        CString s;
        // Without a selection the index is -1 and the result is an empty string.
        if (c->GetCurSel() >= 0) c->GetLBText(c->GetCurSel(), s);
        return Utf8(s);
    }
    static std::string text(CWnd& dlg, int id) {
        CString s;
        dlg.GetDlgItem(id)->GetWindowText(s);
        return Utf8(s);
    }
};

}  // namespace layouttest
