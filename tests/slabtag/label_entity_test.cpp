/*
 * Exercises an AcSlabtag label in memory: its starting values, how its number text changes under
 * the alpha flag, the open-state check in its accessors, and its runtime class registration. The
 * value tests work on a label that belongs to no database, while the open-state test adds one
 * through addLabel and reopens it by id. The registration tests share one static class descriptor
 * with the rest of the program, so the last of them has to register the class again before it
 * ends.
 */
#include <gtest/gtest.h>

#include "SlabtagFixture.h"
#include "oddb/OdDbLine.h"

namespace {

using slabtagtest::LabelTest;

TEST_F(LabelTest, NewLabelHasTheDefaults) {
    AcSlabtagPtr label = AcSlabtag::createObject();
    EXPECT_STREQ(label->GetPrefix(), "");
    EXPECT_STREQ(label->GetNumberText(), "1");
    EXPECT_STREQ(label->GetSuffix(), "");
    EXPECT_STREQ(label->GetTextStyle(), "standard");
    EXPECT_EQ(label->GetPaperScale(), 1.0);
    EXPECT_EQ(label->GetTextHeight(), 3.5);
    EXPECT_EQ(label->GetWidthFactor(), 1.0);
    EXPECT_EQ(label->GetAngle(), 0.0);
    EXPECT_EQ(label->GetLean(), 0.0);
    EXPECT_EQ(label->GetHorzMode(), IcDb::kTextLeft);
    EXPECT_EQ(label->GetVertMode(), IcDb::kTextBottom);
    EXPECT_EQ(label->GetPosition(), OdGePoint3d(0, 0, 0));
    const double measured[] = {label->GetPlanerEdge(), label->GetPlanerWidth(), label->GetPlanerHeight(),
                               label->GetArea(),       label->GetZzUp(),        label->GetZzDown(),
                               label->GetZzLeft(),     label->GetZzRight()};
    for (double v : measured) EXPECT_EQ(v, 0.0);
}

// The text given to SetNumber, what GetNumberText must then hold, and what GetNumber must turn
// that back into.
struct AlphaCase { const char* code; const char* stored; const char* back; };

TEST_F(LabelTest, AlphaModeStoresLettersAndGivesDigitsBack) {
    // Letters count from A = 1 with no zero letter: 28 = 1*26 + 2 gives AB, 702 = 26*26 + 26 gives
    // ZZ, and 703 carries into AAA. Leading digits count, so "12ab" is 12 and gives L; input that
    // yields no positive number is stored as "0".
    const AlphaCase cases[] = {
        {"1", "A", "1"},      {"26", "Z", "26"},    {"27", "AA", "27"},   {"28", "AB", "28"},
        {"52", "AZ", "52"},   {"53", "BA", "53"},   {"702", "ZZ", "702"}, {"703", "AAA", "703"},
        {"12ab", "L", "12"},  {"-3", "0", "0"},     {"", "0", "0"},       {"ab", "0", "0"},
        {"0", "0", "0"},      {" 5", "E", "5"},
    };
    AcSlabtagPtr label = AcSlabtag::createObject();
    // Set before SetNumber, because the conversion to letters happens when the number is stored.
    label->SetIsAlpha(1);
    for (const auto& c : cases) {
        label->SetNumber(c.code);
        EXPECT_STREQ(label->GetNumberText(), c.stored) << c.code;
        EXPECT_STREQ(label->GetNumber(), c.back) << c.code;
    }
}

TEST_F(LabelTest, LettersThatAreNotAllCapitalsComeBackUnchanged) {
    AcSlabtagPtr label = AcSlabtag::createObject();
    label->SetIsAlpha(0);
    label->SetNumber("5");
    label->SetIsAlpha(1);  // the flag does not convert what is stored
    EXPECT_STREQ(label->GetNumberText(), "5");
    EXPECT_STREQ(label->GetNumber(), "5");
    label->SetIsAlpha(0);
    label->SetNumber("ab");
    label->SetIsAlpha(1);
    // Lower-case text is not decoded, and neither is the mixed "A1" below, so both come back as
    // typed.
    EXPECT_STREQ(label->GetNumber(), "ab");
    label->SetIsAlpha(0);
    label->SetNumber("A1");
    label->SetIsAlpha(1);
    EXPECT_STREQ(label->GetNumber(), "A1");
    label->SetIsAlpha(0);
    label->SetNumber("");
    label->SetIsAlpha(1);
    // Empty text is the exception: in alpha mode it reads back as "0".
    EXPECT_STREQ(label->GetNumber(), "0");
}

TEST_F(LabelTest, AccessorsAssertTheOpenState) {
    const OdDbObjectId id = addLabel();
    {
        // The inner block releases this pointer, and with it the read open, before the object is
        // opened for writing.
        AcSlabtagPtr label = AcSlabtag::cast(id.safeOpenObject(OdDb::kForRead));
        EXPECT_STREQ(label->GetNumberText(), "1");
        EXPECT_THROW(label->SetPrefix("X"), OdError);
    }
    {
        AcSlabtagPtr label = AcSlabtag::cast(id.safeOpenObject(OdDb::kForWrite));
        label->SetPrefix("X");
    }
    AcSlabtagPtr label = AcSlabtag::cast(id.safeOpenObject(OdDb::kForRead));
    EXPECT_STREQ(label->GetPrefix(), "X");
}

TEST_F(LabelTest, RegistrationAndCasts) {
    OdRxClass* desc = AcSlabtag::desc();
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->name(), OdString(L"AcSlabtag"));
    EXPECT_EQ(desc->dxfName(), OdString(L"ACSLABTAG"));
    EXPECT_EQ(desc->proxyFlags(), 14);
    int maint = 0;
    EXPECT_EQ(desc->getClassVersion(maint), 27);
    EXPECT_EQ(maint, 25);
    EXPECT_EQ(desc->myParent(), OdDbEntity::desc());
    EXPECT_NE(desc->appName().find(L"|Product: "), -1);

    try {
        AcSlabtag::rxInit();
        FAIL() << "a second rxInit must raise";
    } catch (const OdError& e) {
        EXPECT_EQ(static_cast<int>(e.code()), 20091);
    }

    OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
    EXPECT_EQ(AcSlabtag::cast(line.get()), nullptr);
    AcSlabtagPtr label = AcSlabtag::createObject();
    EXPECT_EQ(AcSlabtag::cast(static_cast<OdRxObject*>(label.get())), label.get());
    EXPECT_TRUE(label->isKindOf(OdDbEntity::desc()));
}

// A plain TEST without the fixture, so the class may or may not be registered on entry; the code
// below brings it to a known state first.
TEST(LabelClass, UnregisteredClassRaises374) {
    OdRxClass* saved = AcSlabtag::g_pDesc;
    if (!saved) AcSlabtag::rxInit();
    AcSlabtag::rxUninit();
    EXPECT_EQ(AcSlabtag::g_pDesc, nullptr);
    // Pass 0 creates an object and pass 1 unregisters again; both need a registered class and must
    // raise the same status.
    for (int pass = 0; pass < 2; ++pass) {
        try {
            if (pass == 0)
                AcSlabtag::createObject();
            else
                AcSlabtag::rxUninit();
            FAIL() << "expected status 374";
        } catch (const OdError& e) {
            EXPECT_EQ(static_cast<int>(e.code()), 374);
        }
    }
    // Later tests create labels, so the descriptor has to exist again.
    AcSlabtag::rxInit();
}

}  // namespace
