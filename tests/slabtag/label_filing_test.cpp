#include <gtest/gtest.h>

#include "SlabtagFixture.h"
#include "oddb/OdDbDwgFiler.h"

namespace {

using slabtagtest::LabelTest;

void FillAll(AcSlabtag& l) {
    l.SetIsAlpha(1);
    l.SetIsArrow(1);
    l.SetPrefix("");
    l.SetNumber("28");
    l.SetSuffix("\xb0\xe5");  // a GBK character
    l.SetTextStyle("Standard");
    l.SetPaperScale(50);
    l.SetTextHeight(2.5);
    l.SetWidthFactor(0.8);
    l.SetAngle(-30);
    l.SetLean(15);
    l.SetHorzMode(IcDb::kTextRight);
    l.SetVertMode(IcDb::kTextTop);
    l.SetPosition(OdGePoint3d(100.5, -20.25, 0));
    l.SetPlanerEdge(3);
    l.SetPlanerWidth(1197);
    l.SetPlanerHeight(597);
    l.SetArea(0.7147);
    l.SetZzUp(1197);
    l.SetZzDown(0);
    l.SetZzLeft(597);
    l.SetZzRight(-1);
}

void ExpectAll(const AcSlabtag& l) {
    EXPECT_EQ(l.GetIsAlpha(), 1);
    EXPECT_EQ(l.GetIsArrow(), 1);
    EXPECT_STREQ(l.GetPrefix(), "");
    EXPECT_STREQ(l.GetNumberText(), "AB");
    EXPECT_STREQ(l.GetNumber(), "28");
    EXPECT_STREQ(l.GetSuffix(), "\xb0\xe5");
    EXPECT_STREQ(l.GetTextStyle(), "Standard");
    EXPECT_EQ(l.GetPaperScale(), 50);
    EXPECT_EQ(l.GetTextHeight(), 2.5);
    EXPECT_EQ(l.GetWidthFactor(), 0.8);
    EXPECT_EQ(l.GetAngle(), -30);
    EXPECT_EQ(l.GetLean(), 15);
    EXPECT_EQ(l.GetHorzMode(), IcDb::kTextRight);
    EXPECT_EQ(l.GetVertMode(), IcDb::kTextTop);
    EXPECT_EQ(l.GetPosition(), OdGePoint3d(100.5, -20.25, 0));
    EXPECT_EQ(l.GetPlanerEdge(), 3);
    EXPECT_EQ(l.GetPlanerWidth(), 1197);
    EXPECT_EQ(l.GetPlanerHeight(), 597);
    EXPECT_EQ(l.GetArea(), 0.7147);
    EXPECT_EQ(l.GetZzUp(), 1197);
    EXPECT_EQ(l.GetZzDown(), 0);
    EXPECT_EQ(l.GetZzLeft(), 597);
    EXPECT_EQ(l.GetZzRight(), -1);
}

TEST_F(LabelTest, RecordRoundTripKeepsEveryField) {
    AcSlabtagPtr source = AcSlabtag::createObject();
    FillAll(*source);
    OdDbMemoryFiler filer(db.get());
    ASSERT_EQ(source->dwgOutFields(&filer), eOk);
    filer.rewind();
    AcSlabtagPtr copy = AcSlabtag::createObject();
    ASSERT_EQ(copy->dwgInFields(&filer), eOk);
    ExpectAll(*copy);
    EXPECT_TRUE(filer.atEnd());
}

// The base entity's record, then the label's items up to the version.
void WriteHeader(OdDbMemoryFiler& filer, double version) {
    AcSlabtagPtr base = AcSlabtag::createObject();
    base->OdDbEntity::dwgOutFields(&filer);
    filer.writeDouble(version);
}

TEST_F(LabelTest, NewerRecordIsKeptAsProxyWithTheMessage) {
    OdDbMemoryFiler filer(db.get());
    WriteHeader(filer, 2.0);
    filer.writeString("P");
    filer.rewind();
    AcSlabtagPtr label = AcSlabtag::createObject();
    EXPECT_EQ(static_cast<int>(label->dwgInFields(&filer)), 301);
    EXPECT_STREQ(label->GetPrefix(), "");  // nothing of the label's own was read
    EXPECT_NE(io.transcript.find("New version of AcSlabtag object found (version 2.0 found, version 1.0 "
                                 "supported): upgrade your AcSlabtag.dbx to enable these objects."),
              std::string::npos)
        << io.transcript;
}

TEST_F(LabelTest, AbsentStringsKeepTheDefaults) {
    OdDbMemoryFiler filer(db.get());
    WriteHeader(filer, 1.0);
    filer.writeString(static_cast<const char*>(nullptr));  // prefix
    filer.writeString(static_cast<const char*>(nullptr));  // number text
    filer.writeString(static_cast<const char*>(nullptr));  // suffix
    filer.writeInt16(0);
    filer.writeString(static_cast<const char*>(nullptr));  // text style
    for (int i = 0; i < 5; ++i) filer.writeDouble(1.0);
    filer.writeInt16(0);
    filer.writeInt16(1);
    filer.writePoint3d(OdGePoint3d(1, 2, 3));
    for (int i = 0; i < 8; ++i) filer.writeDouble(0.0);
    filer.writeInt16(1);
    filer.rewind();
    AcSlabtagPtr label = AcSlabtag::createObject();
    EXPECT_EQ(label->dwgInFields(&filer), eOk);
    EXPECT_STREQ(label->GetNumberText(), "1");
    EXPECT_STREQ(label->GetTextStyle(), "standard");
    EXPECT_EQ(label->GetPosition(), OdGePoint3d(1, 2, 3));
    EXPECT_EQ(label->GetIsArrow(), 1);
}

TEST_F(LabelTest, TruncatedRecordReportsTheFilersStatus) {
    AcSlabtagPtr source = AcSlabtag::createObject();
    FillAll(*source);
    OdDbMemoryFiler full(db.get());
    source->dwgOutFields(&full);
    OdDbMemoryFiler cut(db.get());
    cut.setBuffer(full.buffer().substr(0, full.buffer().size() / 2));
    AcSlabtagPtr label = AcSlabtag::createObject();
    EXPECT_NE(label->dwgInFields(&cut), eOk);
}

}  // namespace
