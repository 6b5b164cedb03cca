/*
 * Files labels through an in-memory filer and checks what comes back, from full round trips to
 * records written by hand. The common path is to write, rewind, then read into a fresh label,
 * whose defaults show which fields the reader left alone. The hand-written records start with
 * WriteHeader and then spell out the items one by one, so a change to the record's layout has to
 * be repeated in each such sequence. RecordItemsStandInTheirOrderAndTypes pins that layout down,
 * and the other tests cover newer versions, null strings, short data, wide flags and unknown
 * modes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SlabtagFixture.h"
#include "host/icut.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/gi/OdGiPrimitiveRecorder.h"

namespace {

using slabtagtest::LabelTest;

// Sets the values that ExpectAll looks for, so the two must be changed together. Most differ from
// a new label's defaults, which makes a field lost in filing show up; the empty prefix and the
// zero in SetZzDown check that such values are filed as well.
void FillAll(AcSlabtag& l) {
    // Has to come before SetNumber: with the flag on, "28" is stored as "AB", the text that
    // ExpectAll and the item test expect.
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

// Doubles are compared exactly, since filing must give back the same bits; even 0.7147, which has
// no exact binary form, equals the same literal after the trip.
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
    // Shows that the reader took as many items as the writer put out; a leftover would shift
    // whatever follows the label in a file.
    EXPECT_TRUE(filer.atEnd());
}

// The base entity's record, then the label's items up to the version.
void WriteHeader(OdDbMemoryFiler& filer, double version) {
    // The qualified call bypasses the label's own override, so just the base entity's part is
    // written and the caller's version comes next.
    AcSlabtagPtr base = AcSlabtag::createObject();
    base->OdDbEntity::dwgOutFields(&filer);
    filer.writeDouble(version);
}

TEST_F(LabelTest, NewerRecordIsKeptAsProxyWithTheMessage) {
    OdDbMemoryFiler filer(db.get());
    WriteHeader(filer, 2.0);
    // An item after the version, so that a reader which carried on would pick up "P" as its prefix
    // and fail the check below.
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

// A null string still takes its place in the record. The items after it must be read in step,
// while the label keeps its default text for the null ones.
TEST_F(LabelTest, AbsentStringsKeepTheDefaults) {
    OdDbMemoryFiler filer(db.get());
    WriteHeader(filer, 1.0);
    filer.writeString(static_cast<const char*>(nullptr));  // prefix
    filer.writeString(static_cast<const char*>(nullptr));  // number text
    filer.writeString(static_cast<const char*>(nullptr));  // suffix
    filer.writeInt16(0);
    filer.writeString(static_cast<const char*>(nullptr));  // text style
    // Paper scale, text height, width factor, angle and lean.
    for (int i = 0; i < 5; ++i) filer.writeDouble(1.0);
    filer.writeInt16(0);
    filer.writeInt16(1);
    filer.writePoint3d(OdGePoint3d(1, 2, 3));
    // The eight measurements, from the planer edge to GetZzRight's value; the arrow flag closes
    // the record.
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
    // Half of a valid record, so the data runs out before the last item. Which error is reported
    // is left open; it just must not be eOk.
    cut.setBuffer(full.buffer().substr(0, full.buffer().size() / 2));
    AcSlabtagPtr label = AcSlabtag::createObject();
    EXPECT_NE(label->dwgInFields(&cut), eOk);
}

// The record item by item, as another reader of the file sees it: version,
// strings, the alpha flag, style and sizes, modes, position, measurements,
// and the arrow flag last.
TEST_F(LabelTest, RecordItemsStandInTheirOrderAndTypes) {
    AcSlabtagPtr source = AcSlabtag::createObject();
    FillAll(*source);
    OdDbMemoryFiler filer(db.get());
    ASSERT_EQ(source->dwgOutFields(&filer), eOk);
    filer.rewind();
    AcSlabtagPtr scratch = AcSlabtag::createObject();
    // Reads past the base entity's part with the qualified call, leaving the filer at the label's
    // version.
    scratch->OdDbEntity::dwgInFields(&filer);
    auto str = [&filer]() {
        char* text = nullptr;
        filer.readString(&text);
        std::string out = text ? text : "<none>";
        icutDelString(text);
        return out;
    };
    // The value starts at 0, so a failed read could pass for a filed zero; the filerStatus check
    // at the end rules that out.
    auto dbl = [&filer]() {
        double v = 0;
        filer.readDouble(&v);
        return v;
    };
    auto i16 = [&filer]() {
        OdInt16 v = 0;
        filer.readInt16(&v);
        return static_cast<int>(v);
    };
    EXPECT_EQ(dbl(), 1.0);
    EXPECT_EQ(str(), "");
    EXPECT_EQ(str(), "AB");
    EXPECT_EQ(str(), "\xb0\xe5");
    EXPECT_EQ(i16(), 1);
    EXPECT_EQ(str(), "Standard");
    const double sizes[] = {50, 2.5, 0.8, -30, 15};
    for (double v : sizes) EXPECT_EQ(dbl(), v);
    EXPECT_EQ(i16(), static_cast<int>(IcDb::kTextRight));
    EXPECT_EQ(i16(), static_cast<int>(IcDb::kTextTop));
    OdGePoint3d p;
    filer.readPoint3d(&p);
    EXPECT_EQ(p, OdGePoint3d(100.5, -20.25, 0));
    // Planer edge, width, height and area, then the up, down, left and right values.
    const double measured[] = {3, 1197, 597, 0.7147, 1197, 0, 597, -1};
    for (double v : measured) EXPECT_EQ(dbl(), v);
    EXPECT_EQ(i16(), 1);
    EXPECT_EQ(filer.filerStatus(), eOk);
    EXPECT_TRUE(filer.atEnd());
}

// Flags are filed as 16 bits and read back sign-extended; versions
// up to 1.0, and one that is not a number, are read as 1.0.
TEST_F(LabelTest, FlagsAreCutTo16BitsAndOldVersionsReadOn) {
    // 0x10001 keeps its low 16 bits, 0x0001, and reads as 1; 0xFFFF has the sign bit of a 16-bit
    // integer set and reads as -1. -2 fits and is unchanged.
    const struct { int stored; int back; } flags[] = {{1, 1}, {0x10001, 1}, {0xFFFF, -1}, {-2, -2}, {0, 0}};
    for (const auto& f : flags) {
        AcSlabtagPtr source = AcSlabtag::createObject();
        source->SetIsAlpha(f.stored);
        source->SetIsArrow(f.stored);
        OdDbMemoryFiler filer(db.get());
        source->dwgOutFields(&filer);
        filer.rewind();
        AcSlabtagPtr copy = AcSlabtag::createObject();
        ASSERT_EQ(copy->dwgInFields(&filer), eOk);
        EXPECT_EQ(copy->GetIsAlpha(), f.back) << f.stored;
        EXPECT_EQ(copy->GetIsArrow(), f.back) << f.stored;
    }
    // Ordered comparisons with NaN are false, so it does not count as newer than 1.0 and the
    // record is read on like the older ones.
    for (double version : {1.0, 0.5, 0.0, -3.0, std::nan("")}) {
        OdDbMemoryFiler filer(db.get());
        WriteHeader(filer, version);
        filer.writeString("P");
        filer.writeString("7");
        filer.writeString("S");
        filer.writeInt16(0);
        filer.writeString("Standard");
        for (int i = 0; i < 5; ++i) filer.writeDouble(2.0);
        filer.writeInt16(1);
        filer.writeInt16(2);
        filer.writePoint3d(OdGePoint3d(4, 5, 6));
        for (int i = 0; i < 8; ++i) filer.writeDouble(9.0);
        filer.writeInt16(0);
        filer.rewind();
        AcSlabtagPtr label = AcSlabtag::createObject();
        EXPECT_EQ(label->dwgInFields(&filer), eOk) << version;
        EXPECT_STREQ(label->GetPrefix(), "P") << version;
        EXPECT_STREQ(label->GetNumberText(), "7") << version;
        EXPECT_EQ(label->GetPosition(), OdGePoint3d(4, 5, 6)) << version;
        EXPECT_EQ(label->GetZzRight(), 9.0) << version;
    }
    // Checked once for the whole loop: none of these versions may print the upgrade message.
    EXPECT_EQ(io.transcript.find("New version"), std::string::npos) << io.transcript;
}

}  // namespace

namespace {

// A record whose modes lie outside their enumerations (a damaged or foreign
// file): the label answers left and baseline, draws its text at the position,
// and files the values back as it found them.
TEST_F(LabelTest, ModesOutsideTheirEnumerationsAreAnsweredAsLeftAndBaseline) {
    // The pairs cover both modes unknown, just one unknown, negatives, and the first values past
    // each range: 6 for horizontal and 4 for vertical.
    const struct { OdInt16 horz, vert; } cases[] = {{100, 4}, {-1, -7}, {8, 1}, {1, 100}, {6, 0x7FFF}};
    for (const auto& c : cases) {
        OdDbMemoryFiler filer(db.get());
        WriteHeader(filer, 1.0);
        filer.writeString("P");
        filer.writeString("7");
        filer.writeString("S");
        filer.writeInt16(0);
        filer.writeString("Standard");
        for (int i = 0; i < 5; ++i) filer.writeDouble(1.0);
        filer.writeInt16(c.horz);
        filer.writeInt16(c.vert);
        filer.writePoint3d(OdGePoint3d(4, 5, 0));
        for (int i = 0; i < 8; ++i) filer.writeDouble(0.0);
        filer.writeInt16(0);
        filer.rewind();
        AcSlabtagPtr label = AcSlabtag::createObject();
        ASSERT_EQ(label->dwgInFields(&filer), eOk) << c.horz << "," << c.vert;
        // Known modes run from 0 to 5 horizontally and from 0 to 3 vertically. Outside these the
        // getter answers 0, while a valid partner is still answered as it is: {8, 1} gives 0 and
        // 1.
        const bool horzKnown = c.horz >= 0 && c.horz <= 5, vertKnown = c.vert >= 0 && c.vert <= 3;
        EXPECT_EQ(static_cast<int>(label->GetHorzMode()), horzKnown ? c.horz : 0) << c.horz;
        EXPECT_EQ(static_cast<int>(label->GetVertMode()), vertKnown ? c.vert : 0) << c.vert;

        OdGiPrimitiveRecorder recorder(db.get());
        label->worldDraw(&recorder);
        // An assertion that ends the test, because the first primitive is indexed next.
        ASSERT_FALSE(recorder.primitives().empty());
        // Known modes 1 and 2 horizontally, or 2 and 3 vertically, may shift the text away from
        // the position. Of these cases that leaves out {1, 100} alone.
        if (c.horz != 1 && c.horz != 2 && c.vert != 2 && c.vert != 3) {
            EXPECT_NEAR(recorder.primitives()[0].position.distanceTo(OdGePoint3d(4, 5, 0)), 0, 1e-9)
                << c.horz << "," << c.vert;
        }

        OdDbMemoryFiler out(db.get());
        label->dwgOutFields(&out);
        out.rewind();
        AcSlabtagPtr scratch = AcSlabtag::createObject();
        scratch->OdDbEntity::dwgInFields(&out);
        double d = 0;
        char* text = nullptr;
        // Steps over the version, three strings, the alpha flag, the style and five doubles to
        // reach the two modes.
        out.readDouble(&d);
        for (int i = 0; i < 3; ++i) {
            out.readString(&text);
            icutDelString(text);
        }
        OdInt16 v = 0;
        out.readInt16(&v);
        out.readString(&text);
        icutDelString(text);
        for (int i = 0; i < 5; ++i) out.readDouble(&d);
        out.readInt16(&v);
        // The raw value must survive although GetHorzMode answered 0 for it, so the label cannot
        // overwrite its stored mode when it is asked.
        EXPECT_EQ(v, c.horz);
        out.readInt16(&v);
        EXPECT_EQ(v, c.vert);
        EXPECT_EQ(out.filerStatus(), eOk);
    }
}

}  // namespace
