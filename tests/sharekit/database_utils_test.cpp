#include <gtest/gtest.h>

#include <fstream>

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
        EXPECT_EQ(IM_AppendAcDbEntity(line.get()), 1);
        return line->objectId();
    }
};

TEST_F(ImDatabaseTest, FilesLiveInTheSystemFolder) {
    const CString sys = IM_GetSysPath();
    EXPECT_STREQ(sys, (sysDir.string() + "/").c_str());
    EXPECT_STREQ(IM_GetIniFileName(), sys + "Config.ini");
    EXPECT_STREQ(IM_GetTableFilePath(), sys + "QuarvelTables/");
    EXPECT_EQ(IM_IsFileExist(IM_GetIniFileName()), 0);
    std::ofstream(iniPath()) << "[X]\r\n";
    EXPECT_EQ(IM_IsFileExist(IM_GetIniFileName()), 1);
    EXPECT_EQ(IM_IsFileExist(sys + "*.ini"), 1);
    EXPECT_EQ(IM_IsFileExist(sys + "QuarvelTables"), 0);
    std::filesystem::create_directory(sysDir / "QuarvelTables");
    EXPECT_EQ(IM_IsFileExist(sys + "QuarvelTables"), 1);  // folders count too
}

TEST_F(ImDatabaseTest, SystemFolderIsTheLibrarysOwnWithoutOverride) {
    ::unsetenv("QUARVEL_SYSDIR");
    const CString sys = IM_GetSysPath();
    ASSERT_GT(sys.GetLength(), 1);
    EXPECT_EQ(sys.GetAt(sys.GetLength() - 1), '/');
    EXPECT_EQ(IM_IsFileExist(sys + "libsharekit.so"), 1);
}

TEST_F(ImDatabaseTest, AppendsToModelSpaceAndDeletesBySelection) {
    const OdDbObjectId a = addLine(0), b = addLine(5);
    OdDbBlockTableRecordPtr ms = IM_GetModalSpace(OdDb::kForRead);
    ASSERT_FALSE(ms.isNull());
    EXPECT_EQ(ms->objectId(), db->getModelSpaceId());
    ms.release();
    EXPECT_TRUE(IM_GetModalSpace(nullptr, OdDb::kForRead).isNull());

    sds_name ss;
    ASSERT_EQ(icedSSGet("X", nullptr, nullptr, nullptr, ss), RTNORM);
    OdDbObjectIdArray ids;
    EXPECT_EQ(IM_GetObjectIdArrayFromSelectSet(ss, ids), 2);
    EXPECT_EQ(IM_GetObjectIdArrayFromSelectSet(ss, ids), 4);  // appended, not replaced
    EXPECT_EQ(ids[0], a);
    EXPECT_EQ(ids[1], b);
    const std::int32_t none[2] = {0, 0};
    EXPECT_EQ(IM_GetObjectIdArrayFromSelectSet(none, ids), 0);
    EXPECT_EQ(IM_GetObjectIdArrayFromSelectSet(nullptr, ids), -1);

    EXPECT_EQ(IM_ssDeleteEntity(ss), 1);
    EXPECT_EQ(ss[0], 0);
    EXPECT_EQ(ss[1], 0);
    EXPECT_TRUE(a.isErased());
    EXPECT_TRUE(b.isErased());
    EXPECT_EQ(IM_ssDeleteEntity(ss), 1);  // an empty name does nothing
    EXPECT_EQ(IM_ssDeleteEntity(static_cast<std::int32_t*>(nullptr)), 0);
}

TEST_F(ImDatabaseTest, DeletesByIdentifiersSkippingThoseThatDoNotOpen) {
    OdDbObjectIdArray ids;
    ids.append(addLine(0));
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
    EXPECT_GT(two, 1.5 * one);
    style.setXScale(2.0);
    EXPECT_NEAR(IM_GetGiTextLength("A1", style), 2 * one, 1e-6 * one);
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
        EXPECT_EQ(hold.Restore(), 1);
        EXPECT_EQ(orthoMode(), 1);
        setOrthoMode(0);               // changed again after the restore
        EXPECT_EQ(hold.Restore(), 0);
    }
    EXPECT_EQ(orthoMode(), 0);         // the destructor did not write a second time
}

TEST_F(ImSysVarTest, UnknownNameOrWrongKindChangesNothing) {
    setOrthoMode(1);
    ImSetSysVar unknown("NO_SUCH_VARIABLE", 0, 1);
    EXPECT_FALSE(unknown.IsValid());
    EXPECT_EQ(unknown.Restore(), 0);
    ImSetSysVar wrongKind("ORTHOMODE", 2.5, 1);  // a short variable given a double
    EXPECT_FALSE(wrongKind.IsValid());
    EXPECT_EQ(orthoMode(), 1);
    ImSetSysVar nullString("ORTHOMODE", static_cast<const char*>(nullptr), 1);
    EXPECT_FALSE(nullString.IsValid());
}

}  // namespace
