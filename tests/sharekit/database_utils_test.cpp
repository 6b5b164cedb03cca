/*
 * Checks the sharekit helpers that find program folders, append and delete drawing entities,
 * measure text, fill combo boxes from symbol tables and change system variables for a scope. The
 * tests run on the host, database and temporary system folder of the shared HostTest fixture.
 * Database tests build their own records or lines first, call a helper, then read the result back
 * through object ids or controls. The system variable tests share one pattern: read or set a
 * value, construct the holder, look at the variable inside the scope and again after it ends.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "host/icad.h"
#include "mfc/Controls.h"
#include "oddb/OdDbLine.h"
#include "oddb/OdDbTextStyleTable.h"
#include "oddb/OdDbTextStyleTableRecord.h"
#include "oddb/gi/OdGiTextStyle.h"
#include "sharekit/ImDatabase.h"
#include "../support/QvTestHost.h"

namespace {

class ImDatabaseTest : public qvtest::HostTest {
protected:
    OdDbObjectId addLine(double x) {
        OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
        line->setStartPoint(OdGePoint3d(x, 0, 0));
        line->setEndPoint(OdGePoint3d(x, 10, 0));
        // A non-fatal check is needed here because gtest's ASSERT macros only compile in functions
        // returning void. The append must come before the id is read: a line that was not appended
        // has a null id.
        EXPECT_EQ(IM_AppendAcDbEntity(line.get()), 1);
        return line->objectId();
    }
};

TEST_F(ImDatabaseTest, FilesLiveInTheSystemFolder) {
    const CString sys = IM_GetSysPath();
    // The folder ends in a slash, so the other paths are formed by plain concatenation without
    // adding a separator.
    EXPECT_STREQ(sys, (sysDir.string() + "/").c_str());
    EXPECT_STREQ(IM_GetIniFileName(), sys + "Config.ini");
    EXPECT_STREQ(IM_GetTableFilePath(), sys + "QuarvelTables/");
    EXPECT_EQ(IM_IsFileExist(IM_GetIniFileName()), 0);
    // The unnamed stream is destroyed at the end of this statement, so the file is written and
    // closed before the next check looks for it.
    std::ofstream(iniPath()) << "[X]\r\n";
    EXPECT_EQ(IM_IsFileExist(IM_GetIniFileName()), 1);
    // A wildcard is accepted too; Config.ini is what matches the pattern here.
    EXPECT_EQ(IM_IsFileExist(sys + "*.ini"), 1);
    EXPECT_EQ(IM_IsFileExist(sys + "QuarvelTables"), 0);
    std::filesystem::create_directory(sysDir / "QuarvelTables");
    EXPECT_EQ(IM_IsFileExist(sys + "QuarvelTables"), 1);  // folders count too
}

TEST_F(ImDatabaseTest, SystemFolderIsTheLibrarysOwnWithoutOverride) {
    ::unsetenv("QUARVEL_SYSDIR");
    // With the environment override gone, the folder is the one that holds libsharekit.so, which
    // the file check below confirms.
    const CString sys = IM_GetSysPath();
    // Must be fatal: an empty string would make the index of the last character -1.
    ASSERT_GT(sys.GetLength(), 1);
    EXPECT_EQ(sys.GetAt(sys.GetLength() - 1), '/');
    EXPECT_EQ(IM_IsFileExist(sys + "libsharekit.so"), 1);
    EXPECT_STREQ(IM_GetIniFileName(), sys + "Config.ini");
    EXPECT_STREQ(IM_GetTableFilePath(), sys + "QuarvelTables/");
}

TEST_F(ImDatabaseTest, AppendsToModelSpaceAndDeletesBySelection) {
    const OdDbObjectId a = addLine(0), b = addLine(5);
    OdDbBlockTableRecordPtr ms = IM_GetModalSpace(OdDb::kForRead);
    ASSERT_FALSE(ms.isNull());
    EXPECT_EQ(ms->objectId(), db->getModelSpaceId());
    // Ends the read access to model space before the selection is built and its entities are
    // deleted.
    ms.release();
    EXPECT_TRUE(IM_GetModalSpace(nullptr, OdDb::kForRead).isNull());

    sds_name ss;
    // "X" searches the whole drawing, so the set holds exactly the two lines added above, in the
    // order they were added.
    ASSERT_EQ(icedSSGet("X", nullptr, nullptr, nullptr, ss), RTNORM);
    OdDbObjectIdArray ids;
    // The answer is the length of the array after the call, not the number added: 2 on the first
    // call, 4 on the second.
    EXPECT_EQ(IM_GetObjectIdArrayFromSelectSet(ss, ids), 2);
    EXPECT_EQ(IM_GetObjectIdArrayFromSelectSet(ss, ids), 4);  // appended, not replaced
    EXPECT_EQ(ids[0], a);
    EXPECT_EQ(ids[1], b);
    // Two zeros form an empty selection name. It answers 0 although the array already holds four
    // ids, while a null pointer answers -1.
    const std::int32_t none[2] = {0, 0};
    EXPECT_EQ(IM_GetObjectIdArrayFromSelectSet(none, ids), 0);
    EXPECT_EQ(IM_GetObjectIdArrayFromSelectSet(nullptr, ids), -1);

    // The answer is a success flag, not a count: two lines go and it is still 1. The name is
    // zeroed as well, so a second call finds nothing to do.
    EXPECT_EQ(IM_ssDeleteEntity(ss), 1);
    EXPECT_EQ(ss[0], 0);
    EXPECT_EQ(ss[1], 0);
    EXPECT_TRUE(a.isErased());
    EXPECT_TRUE(b.isErased());
    EXPECT_EQ(IM_ssDeleteEntity(ss), 1);  // an empty name does nothing
    // The cast picks the overload for selection names, since another one takes an array of ids.
    EXPECT_EQ(IM_ssDeleteEntity(static_cast<std::int32_t*>(nullptr)), 0);
}

// The host's deletion of an erased entity brings it back: an entity of the set
// that is erased already stays erased, and counts as deleted.
TEST_F(ImDatabaseTest, DeletingASelectionKeepsErasedMembersErased) {
    const OdDbObjectId a = addLine(0), b = addLine(5);
    sds_name ss;
    ASSERT_EQ(icedSSGet("X", nullptr, nullptr, nullptr, ss), RTNORM);
    {
        // The block closes the line again before the helper opens the members of the set. The set
        // still names the erased line.
        OdDbObjectPtr line = a.safeOpenObject(OdDb::kForWrite);
        line->erase();
    }
    EXPECT_EQ(IM_ssDeleteEntity(ss), 1);
    EXPECT_TRUE(a.isErased());
    EXPECT_TRUE(b.isErased());
}

TEST_F(ImDatabaseTest, DeletesByIdentifiersSkippingThoseThatDoNotOpen) {
    OdDbObjectIdArray ids;
    ids.append(addLine(0));
    // The null id sits between two good ones, so the last line is erased only if the loop goes on
    // past it.
    ids.append(OdDbObjectId::kNull);
    ids.append(addLine(1));
    EXPECT_EQ(IM_ssDeleteEntity(ids), 1);
    EXPECT_TRUE(ids[0].isErased());
    EXPECT_TRUE(ids[2].isErased());
}

TEST_F(ImDatabaseTest, TextStyleLookupAndTextLength) {
    EXPECT_FALSE(IM_GetTextStyleId("Standard").isNull());
    EXPECT_TRUE(IM_GetTextStyleId("NoSuchStyle").isNull());
    EXPECT_TRUE(IM_GetTextStyleId("").isNull());

    OdGiTextStyle style;
    style.setTextSize(3.5);
    style.setXScale(1.0);
    EXPECT_EQ(IM_GetGiTextLength("", style), 0.0);
    const double one = IM_GetGiTextLength("A1", style);
    const double two = IM_GetGiTextLength("A1A1", style);
    EXPECT_GT(one, 0.0);
    // The factor is 1.5 rather than 2 because spacing may keep the doubled text from being exactly
    // twice as wide. If "A1" measured 6, "A1A1" would have to exceed 9.
    EXPECT_GT(two, 1.5 * one);
    style.setXScale(2.0);
    // The width grows in proportion to the X scale. The tolerance is relative, a millionth of the
    // single width, so it holds for any font size.
    EXPECT_NEAR(IM_GetGiTextLength("A1", style), 2 * one, 1e-6 * one);
}

// The names of a symbol table in a combo box, with the given name selected
// (the whole name, else a prefix, any case), else "standard", else the first entry.
TEST_F(ImDatabaseTest, SymbolTableComboSelectsTheNameOrFallsBack) {
    {
        // The inner block ends the write access to the table before the helper reads it.
        OdDbSymbolTablePtr styles = db->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
        // "TitleOld" goes in before "Title", so a search that stopped at the first prefix match
        // could pick the wrong one for "title".
        for (const wchar_t* name : {L"TitleOld", L"Title", L"Body", L"Gone"}) {
            OdDbTextStyleTableRecordPtr r = OdDbTextStyleTableRecord::createObject();
            r->setName(name);
            styles->add(r.get());
            if (name[0] == L'G') r->erase();
        }
    }
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "#32770", "parent", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    // The answer is 1 only when the requested name was found; a fallback selection still answers
    // 0.
    const struct { int type; const char* name; int answer; const char* selected; } cases[] = {
        {SYMBOL_TEXTSTYLE, "title", 1, "Title"},        // any case, the whole name over "TitleOld"
        {SYMBOL_TEXTSTYLE, "titleo", 1, "TitleOld"},    // a prefix
        {SYMBOL_TEXTSTYLE, "Bo", 1, "Body"},            // a prefix
        {SYMBOL_TEXTSTYLE, "NoSuch", 0, "Standard"},    // the standard style
        {SYMBOL_TEXTSTYLE, "Gone", 0, "Standard"},      // erased records are not listed
        {SYMBOL_LAYER, "NoSuch", 0, "0"},               // no standard: the first entry
        {SYMBOL_LINETYPE, "continuous", 1, "Continuous"},
        {SYMBOL_DIMSTYLE, "standard", 1, "Standard"},
        {7, "Title", 0, ""},                            // no such table
    };
    for (const auto& c : cases) {
        CComboBox combo;
        ASSERT_TRUE(combo.Create(CBS_DROPDOWN | WS_VISIBLE, CRect(10, 10, 110, 100), &parent, 140));
        // Leftover text that the helper must replace, even when the table type is unknown and
        // nothing gets selected.
        combo.SetWindowText("old");
        EXPECT_EQ(IM_InitComboFromSymbolTable(&combo, c.name, c.type), c.answer) << c.name;
        // Stays empty when the combo has no selection, which is what the unknown table type
        // expects.
        CString selected;
        if (combo.GetCurSel() != CB_ERR) combo.GetLBText(combo.GetCurSel(), selected);
        EXPECT_STREQ(selected, c.selected) << c.type << " " << c.name;
        CString shown;
        combo.GetWindowText(shown);
        EXPECT_STREQ(shown, c.selected) << c.type << " " << c.name;  // the old text is cleared
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString entry;
            combo.GetLBText(i, entry);
            EXPECT_STRNE(entry, "Gone");
        }
        combo.DestroyWindow();
    }
    // Create was never called, so there is no window to fill and the helper answers 0.
    CComboBox unmade;
    EXPECT_EQ(IM_InitComboFromSymbolTable(&unmade, "Standard", SYMBOL_TEXTSTYLE), 0);
    parent.DestroyWindow();
}

TEST_F(ImDatabaseTest, NothingIsAppendedWithoutAWorkingDatabase) {
    // The working database is global to the host, so it is put back at the end. The checks in
    // between are non-fatal, so a failed one still reaches that line.
    oddbHostApplicationServices()->setWorkingDatabase(nullptr);
    OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
    EXPECT_EQ(IM_AppendAcDbEntity(line.get()), 0);
    EXPECT_TRUE(line->objectId().isNull());
    EXPECT_TRUE(IM_GetModalSpace(OdDb::kForRead).isNull());
    EXPECT_TRUE(IM_GetTextStyleId("Standard").isNull());
    oddbHostApplicationServices()->setWorkingDatabase(db.get());
}

class ImSysVarTest : public qvtest::HostTest {
protected:
    int orthoMode() {
        sds_resbuf rb{};
        EXPECT_EQ(icedGetVar("ORTHOMODE", &rb), RTNORM);
        return rb.resval.rint;
    }
    void setOrthoMode(int v) {
        sds_resbuf rb{};
        rb.restype = RTSHORT;
        rb.resval.rint = static_cast<short>(v);
        // A fatal failure leaves only this helper; the calling test runs on.
        ASSERT_EQ(icedSetVar("ORTHOMODE", &rb), RTNORM);
    }
};

TEST_F(ImSysVarTest, ChangesAndRestoresInScope) {
    setOrthoMode(1);
    {
        ImSetSysVar hold("ORTHOMODE", 0, 1);
        EXPECT_TRUE(hold.IsValid());
        EXPECT_EQ(orthoMode(), 0);
    }
    EXPECT_EQ(orthoMode(), 1);
    {
        ImSetSysVar keep("ORTHOMODE", 0, 0);  // no restore flag
    }
    EXPECT_EQ(orthoMode(), 0);
}

TEST_F(ImSysVarTest, ExplicitRestoreWritesOnce) {
    setOrthoMode(1);
    {
        ImSetSysVar hold("ORTHOMODE", 0, 1);
        // The first call writes the saved 1 and answers 1. Later calls answer 0 and leave the
        // variable alone, so the 0 set below survives the destructor.
        EXPECT_EQ(hold.Restore(), 1);
        EXPECT_EQ(orthoMode(), 1);
        setOrthoMode(0);               // changed again after the restore
        EXPECT_EQ(hold.Restore(), 0);
    }
    EXPECT_EQ(orthoMode(), 0);         // the destructor did not write a second time
}

TEST_F(ImSysVarTest, UnknownNameOrWrongKindChangesNothing) {
    setOrthoMode(1);
    // An invalid holder has nothing to restore, so Restore answers 0 even though the restore flag
    // is set.
    ImSetSysVar unknown("NO_SUCH_VARIABLE", 0, 1);
    EXPECT_FALSE(unknown.IsValid());
    EXPECT_EQ(unknown.Restore(), 0);
    ImSetSysVar wrongKind("ORTHOMODE", 2.5, 1);  // a short variable given a double
    EXPECT_FALSE(wrongKind.IsValid());
    EXPECT_EQ(orthoMode(), 1);
    // The cast selects the string constructor; a bare nullptr could also mean the one that takes a
    // point.
    ImSetSysVar nullString("ORTHOMODE", static_cast<const char*>(nullptr), 1);
    EXPECT_FALSE(nullString.IsValid());
}

// Every kind of variable: changed inside the scope, back afterwards.
TEST_F(ImSysVarTest, EveryKindIsChangedAndRestored) {
    // A variable's value as text, for comparing any kind.
    auto text = [](const char* name) {
        sds_resbuf rb{};
        if (icedGetVar(name, &rb) != RTNORM) return std::string("?");
        std::string out;
        switch (rb.restype) {
            case RTSHORT: out = std::to_string(rb.resval.rint); break;
            case RTREAL: out = std::to_string(rb.resval.rreal); break;
            // The string is copied before the host's buffer is released; the other order would
            // read freed memory.
            case RTSTR: out = rb.resval.rstring; icutDelString(rb.resval.rstring); break;
            default:
                // Point variables land here. The buffer starts zeroed, so a coordinate the host
                // leaves unwritten compares equal in both readings.
                for (double v : rb.resval.rpoint) out += std::to_string(v) + ";";
        }
        return out;
    };
    const double point[3] = {5, 6, 7};
    struct Case {
        const char* name;
        // A factory rather than a finished object, so that the old value can be read before the
        // constructor changes it.
        std::function<std::unique_ptr<ImSetSysVar>()> make;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"USERS1", [] { return std::make_unique<ImSetSysVar>("USERS1", "new text", 1); }, true},
        {"USERR1", [] { return std::make_unique<ImSetSysVar>("USERR1", 2.5, 1); }, true},
        {"INSBASE", [&] { return std::make_unique<ImSetSysVar>("INSBASE", point, 1); }, true},
        {"LIMMAX", [&] { return std::make_unique<ImSetSysVar>("LIMMAX", point, 1); }, true},
        {"ORTHOMODE", [] { return std::make_unique<ImSetSysVar>("ORTHOMODE", 1, 1); }, true},
        {"USERS1", [] { return std::make_unique<ImSetSysVar>("USERS1", 3, 1); }, false},
        {"USERR1", [] { return std::make_unique<ImSetSysVar>("USERR1", "x", 1); }, false},
        {"INSBASE", [] { return std::make_unique<ImSetSysVar>("INSBASE", static_cast<const double*>(nullptr), 1); },
         false},
    };
    for (const Case& c : cases) {
        const std::string before = text(c.name);
        std::unique_ptr<ImSetSysVar> hold = c.make();
        EXPECT_EQ(hold->IsValid(), c.valid) << c.name;
        // A valid holder must make a visible difference, so each valid case needs a value unlike
        // the current one: ORTHOMODE has to start at 0 here.
        EXPECT_EQ(text(c.name) != before, c.valid) << c.name << ": " << text(c.name);
        // Runs the destructor now, which writes the old value back.
        hold.reset();
        EXPECT_EQ(text(c.name), before) << c.name;
    }
    {
        // Runs after the loop because the text is left in USERS1. Both bytes must come back
        // unchanged.
        ImSetSysVar hold("USERS1", "\xb0\xe5", 0);  // a GBK text, kept after the scope
    }
    EXPECT_EQ(text("USERS1"), "\xb0\xe5");
}

}  // namespace
