#include <gtest/gtest.h>

#include <memory>

#include "host/icut.h"
#include "sharekit/ImResbuf.h"

namespace {

struct RbDeleter { void operator()(sds_resbuf* rb) const { icutRelRb(rb); } };
using RbList = std::unique_ptr<sds_resbuf, RbDeleter>;

int Length(const sds_resbuf* rb) {
    int n = 0;
    for (; rb; rb = rb->rbnext) ++n;
    return n;
}

// (0 "LINE") (8 "A") (62 1) (8 "B") (1001 "APP") (1070 -1) (1040 2.5), as entity data
// comes back: 0 ends an icutBuildList, so the type node is built as RTDXF0.
RbList Sample() {
    RbList list(icutBuildList(RTDXF0, "LINE", 8, "A", 62, 1, 8, "B", 1001, "APP", 1070, -1, 1040, 2.5, 0));
    if (list) list->restype = 0;
    return list;
}

TEST(ImResbuf, FindsOccurrencesAndReadsKinds) {
    RbList list = Sample();
    ASSERT_TRUE(list);
    EXPECT_STREQ(IM_GetSubResbuf(list.get(), 8, 0)->resval.rstring, "A");
    EXPECT_STREQ(IM_GetSubResbuf(list.get(), 8, 2)->resval.rstring, "B");
    EXPECT_EQ(IM_GetSubResbuf(list.get(), 8, 3), nullptr);
    EXPECT_EQ(IM_GetSubResbuf(nullptr, 8, 1), nullptr);

    int i = 0;
    EXPECT_EQ(IM_GetRbValueOf(list.get(), i, 1070), 1);
    EXPECT_EQ(i, -1);  // sign-extended
    double d = 0;
    EXPECT_EQ(IM_GetRbValueOf(list.get(), d, 1040), 1);
    EXPECT_DOUBLE_EQ(d, 2.5);
    CString s = "unchanged";
    EXPECT_EQ(IM_GetRbValueOf(list.get(), s, 7), 0);
    EXPECT_STREQ(s, "unchanged");
    EXPECT_EQ(IM_GetRbValueOf(list.get(), static_cast<double*>(nullptr), 10), 0);
    EXPECT_STREQ(IM_GetRbEntType(list.get()), "LINE");
    RbList untyped(icutBuildList(8, "A", 0));
    EXPECT_STREQ(IM_GetRbEntType(untyped.get()), "");
}

TEST(ImResbuf, SetAppendsOnlyAFirstOccurrence) {
    RbList list = Sample();
    const int before = Length(list.get());
    EXPECT_EQ(IM_SetRbValueOf(list.get(), 7, 62, 3), 0);  // third of a code that occurs once
    EXPECT_EQ(Length(list.get()), before);
    EXPECT_EQ(IM_SetRbValueOf(list.get(), 5, 62), 1);
    EXPECT_EQ(IM_GetSubResbuf(list.get(), 62)->resval.rint, 5);
    EXPECT_EQ(IM_SetRbValueOf(list.get(), CString("LAYER9"), 8, 2), 1);
    EXPECT_STREQ(IM_GetSubResbuf(list.get(), 8, 2)->resval.rstring, "LAYER9");

    const double p[3] = {1, 2, 3};
    EXPECT_EQ(IM_SetRbValueOf(list.get(), p, 10), 1);  // absent code: appended at the end
    EXPECT_EQ(Length(list.get()), before + 1);
    sds_resbuf* last = list.get();
    while (last->rbnext) last = last->rbnext;
    EXPECT_EQ(last->restype, 10);
    double q[3] = {};
    EXPECT_EQ(IM_GetRbValueOf(list.get(), q, 10), 1);
    EXPECT_DOUBLE_EQ(q[2], 3);
    EXPECT_EQ(IM_SetRbValueOf(nullptr, 1, 62), 0);
}

TEST(ImResbuf, PairsMatchTheFirstKeyFollowedByTheValueCode) {
    // (1000 "ROW") (1070 3) (1000 "ROW") (1040 9.0) (1070 7) (1000 "X")
    RbList list(icutBuildList(1000, "ROW", 1070, 3, 1000, "ROW", 1040, 9.0, 1070, 7, 1000, "X", 0));
    int i = 0;
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1000, CString("ROW"), 1070, i), 1);
    EXPECT_EQ(i, 3);
    double d = 0;
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1000, CString("ROW"), 1040, d), 1);
    EXPECT_DOUBLE_EQ(d, 9.0);
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1000, CString("row"), 1070, i), 0);  // case counts
    CString s;
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1000, CString("X"), 1070, s), 0);      // key is the last node
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1070, 7, 1000, s), 1);
    EXPECT_STREQ(s, "X");
    EXPECT_EQ(IM_SetNextValueOf(list.get(), 1070, 7, 1000, CString("Y")), 1);
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1070, 7, 1000, s), 1);
    EXPECT_STREQ(s, "Y");
}

TEST(ImResbuf, DeletesAfterTheHeadOnly) {
    RbList list(icutBuildList(5, "1F", 8, "0", 5, "2A", 0));
    EXPECT_EQ(IM_DelHandleFromRb(list.get()), 1);  // the head keeps its code 5
    EXPECT_EQ(list->restype, 5);
    EXPECT_EQ(Length(list.get()), 2);
    EXPECT_EQ(IM_DelSegFromRb(list.get(), 5), 0);
    EXPECT_EQ(IM_DelSegFromRb(nullptr, 5), 0);
}

TEST(ImResbuf, AddToTailAnswersTheNewLastNodeForChaining) {
    RbList list(icutBuildList(8, "A", 0));
    sds_resbuf* tail = icutBuildList(62, 1, 6, "DASHED", 0);
    sds_resbuf* last = IM_AddRbToTail(list.get(), tail);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->restype, 6);
    sds_resbuf* more = icutBuildList(RTDXF0, "ARC", 0);
    EXPECT_EQ(IM_AddRbToTail(last, more), more);
    EXPECT_EQ(Length(list.get()), 4);
    sds_resbuf* orphan = icutBuildList(8, "B", 0);
    EXPECT_EQ(IM_AddRbToTail(nullptr, orphan), nullptr);
    icutRelRb(orphan);
    EXPECT_EQ(IM_RstringAssign(nullptr, "x"), 0);
}

// A 16-bit key node is compared, sign-extended, with the whole key.
TEST(ImResbuf, IntegerKeysCompareTheSignExtendedValue) {
    // (1070 -1) (1000 "NEG") (1070 7) (1000 "SEVEN")
    RbList list(icutBuildList(1070, -1, 1000, "NEG", 1070, 7, 1000, "SEVEN", 0));
    const struct { int key; int found; const char* value; } cases[] = {
        {-1, 1, "NEG"}, {7, 1, "SEVEN"}, {65535, 0, ""}, {65536 + 7, 0, ""}, {8, 0, ""},
    };
    for (const auto& c : cases) {
        CString s;
        EXPECT_EQ(IM_GetNextValueOf(list.get(), 1070, c.key, 1000, s), c.found) << c.key;
        EXPECT_STREQ(s, c.value) << c.key;
        EXPECT_EQ(IM_SetNextValueOf(list.get(), 1070, c.key, 1000, CString("NEW")), c.found) << c.key;
    }
    EXPECT_STREQ(IM_GetSubResbuf(list.get(), 1000, 1)->resval.rstring, "NEW");
    EXPECT_STREQ(IM_GetSubResbuf(list.get(), 1000, 2)->resval.rstring, "NEW");
}

TEST(ImResbuf, StringAssignCopiesTheGivenText) {
    RbList list(icutBuildList(8, "LAYER", 0));
    const struct { const char* text; const char* stored; } cases[] = {
        {"A", "A"}, {"", ""}, {nullptr, ""}, {"\xb0\xe5", "\xb0\xe5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IM_RstringAssign(list.get(), c.text), 1);
        EXPECT_STREQ(list->resval.rstring, c.stored);
    }
    // The node's own string given back to it stays as it was.
    EXPECT_EQ(IM_RstringAssign(list.get(), "SELF"), 1);
    EXPECT_EQ(IM_RstringAssign(list.get(), list->resval.rstring), 1);
    EXPECT_STREQ(list->resval.rstring, "SELF");
}

}  // namespace
