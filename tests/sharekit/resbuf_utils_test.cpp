/*
 * Checks the helpers that search, read, change, extend and shorten linked lists of result buffers.
 * A test builds a short list with icutBuildList, calls one or more helpers on it, then judges both
 * the returned flag and the list itself. Lists are held by a smart pointer that frees the whole
 * chain, so nodes joined to such a list must not be freed again by the test. Codes are found
 * either by occurrence, counted from 1, or as a key node whose direct neighbour carries the wanted
 * value code. Failing calls are checked as closely as successful ones: they answer 0 or null.
 */
#include <gtest/gtest.h>

#include <memory>

#include "host/icut.h"
#include "sharekit/ImResbuf.h"

namespace {

// Frees the whole chain from its head with icutRelRb. The smart pointer must therefore hold the
// head of a list, never a node in the middle, and a chain may have only one such owner.
struct RbDeleter { void operator()(sds_resbuf* rb) const { icutRelRb(rb); } };
using RbList = std::unique_ptr<sds_resbuf, RbDeleter>;

// Counts nodes from the given one to the end, so a null list gives 0. Tests compare the count
// before and after a call to tell a changed node from an appended one.
int Length(const sds_resbuf* rb) {
    int n = 0;
    for (; rb; rb = rb->rbnext) ++n;
    return n;
}

// (0 "LINE") (8 "A") (62 1) (8 "B") (1001 "APP") (1070 -1) (1040 2.5), as entity data
// comes back: 0 ends an icutBuildList, so the type node is built as RTDXF0.
RbList Sample() {
    RbList list(icutBuildList(RTDXF0, "LINE", 8, "A", 62, 1, 8, "B", 1001, "APP", 1070, -1, 1040, 2.5, 0));
    // Only the code of the head is rewritten; its string "LINE" stays, which is what
    // IM_GetRbEntType reads further down.
    if (list) list->restype = 0;
    return list;
}

TEST(ImResbuf, FindsOccurrencesAndReadsKinds) {
    RbList list = Sample();
    ASSERT_TRUE(list);
    // Occurrence 0 gives the first match. Sample holds code 8 twice, "A" and then "B", so 2 finds
    // "B" and 3 runs off the list and gives null.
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
    // The text is set beforehand to show that a read which finds no node of the code leaves the
    // output argument alone.
    CString s = "unchanged";
    EXPECT_EQ(IM_GetRbValueOf(list.get(), s, 7), 0);
    EXPECT_STREQ(s, "unchanged");
    EXPECT_EQ(IM_GetRbValueOf(list.get(), static_cast<double*>(nullptr), 10), 0);
    EXPECT_STREQ(IM_GetRbEntType(list.get()), "LINE");
    // This list starts with code 8, so there is no entity type at its head, and the answer is an
    // empty string instead of a null pointer.
    RbList untyped(icutBuildList(8, "A", 0));
    EXPECT_STREQ(IM_GetRbEntType(untyped.get()), "");
}

TEST(ImResbuf, SetAppendsOnlyAFirstOccurrence) {
    RbList list = Sample();
    // Taken before any write, so that later counts show whether a call changed a node in place or
    // added one.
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
    // Walks to the end to prove where the new node went: a point written to the absent code 10
    // must be the last node, after the 1040 one.
    sds_resbuf* last = list.get();
    while (last->rbnext) last = last->rbnext;
    EXPECT_EQ(last->restype, 10);
    // Reads the point back through the public helper; the third coordinate shows that all three
    // doubles were stored, not just the first two.
    double q[3] = {};
    EXPECT_EQ(IM_GetRbValueOf(list.get(), q, 10), 1);
    EXPECT_DOUBLE_EQ(q[2], 3);
    EXPECT_EQ(IM_SetRbValueOf(nullptr, 1, 62), 0);
}

TEST(ImResbuf, PairsMatchTheFirstKeyFollowedByTheValueCode) {
    // (1000 "ROW") (1070 3) (1000 "ROW") (1040 9.0) (1070 7) (1000 "X")
    RbList list(icutBuildList(1000, "ROW", 1070, 3, 1000, "ROW", 1040, 9.0, 1070, 7, 1000, "X", 0));
    int i = 0;
    // The first "ROW" is directly followed by a 1070 node, so the search stops there with 3; the
    // later 7 is not considered.
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1000, CString("ROW"), 1070, i), 1);
    EXPECT_EQ(i, 3);
    double d = 0;
    // The first "ROW" has a 1070 node behind it and is passed over. The second is followed by
    // 1040, so 9.0 is found: a matching key alone does not end the search.
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1000, CString("ROW"), 1040, d), 1);
    EXPECT_DOUBLE_EQ(d, 9.0);
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1000, CString("row"), 1070, i), 0);  // case counts
    CString s;
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1000, CString("X"), 1070, s), 0);      // key is the last node
    // Here the key is a 16-bit integer. The 1070 node holding 3 does not match, the one holding 7
    // does, and its neighbour is the string "X".
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1070, 7, 1000, s), 1);
    EXPECT_STREQ(s, "X");
    EXPECT_EQ(IM_SetNextValueOf(list.get(), 1070, 7, 1000, CString("Y")), 1);
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1070, 7, 1000, s), 1);
    EXPECT_STREQ(s, "Y");
}

TEST(ImResbuf, DeletesAfterTheHeadOnly) {
    RbList list(icutBuildList(5, "1F", 8, "0", 5, "2A", 0));
    // Of the two code 5 nodes only the last is removed. The caller's pointer addresses the head,
    // so deleting that would leave the caller with a dangling pointer; three nodes become two.
    EXPECT_EQ(IM_DelHandleFromRb(list.get()), 1);  // the head keeps its code 5
    EXPECT_EQ(list->restype, 5);
    EXPECT_EQ(Length(list.get()), 2);
    // The only code 5 node left is the head, which is never removed, so nothing is deleted and the
    // answer is 0.
    EXPECT_EQ(IM_DelSegFromRb(list.get(), 5), 0);
    EXPECT_EQ(IM_DelSegFromRb(nullptr, 5), 0);
}

TEST(ImResbuf, AddToTailAnswersTheNewLastNodeForChaining) {
    RbList list(icutBuildList(8, "A", 0));
    // Once joined, these nodes belong to the list and are freed with it, which is why the raw
    // pointer is not released here.
    sds_resbuf* tail = icutBuildList(62, 1, 6, "DASHED", 0);
    sds_resbuf* last = IM_AddRbToTail(list.get(), tail);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->restype, 6);
    sds_resbuf* more = icutBuildList(RTDXF0, "ARC", 0);
    // Chaining starts from the previous last node, so the list need not be walked again. A single
    // added node is its own last node, hence the answer equals the argument; 1 + 2 + 1 nodes give
    // the length 4.
    EXPECT_EQ(IM_AddRbToTail(last, more), more);
    EXPECT_EQ(Length(list.get()), 4);
    sds_resbuf* orphan = icutBuildList(8, "B", 0);
    // With no list to join, the nodes are not taken over and stay the caller's, so the test frees
    // them itself.
    EXPECT_EQ(IM_AddRbToTail(nullptr, orphan), nullptr);
    icutRelRb(orphan);
    EXPECT_EQ(IM_RstringAssign(nullptr, "x"), 0);
}

// A 16-bit key node is compared, sign-extended, with the whole key.
TEST(ImResbuf, IntegerKeysCompareTheSignExtendedValue) {
    // (1070 -1) (1000 "NEG") (1070 7) (1000 "SEVEN")
    RbList list(icutBuildList(1070, -1, 1000, "NEG", 1070, 7, 1000, "SEVEN", 0));
    // 65535 has the same low 16 bits as -1, and 65543 the same as 7, yet neither matches: the
    // node's value is widened to int and compared with the uncut key.
    const struct { int key; int found; const char* value; } cases[] = {
        {-1, 1, "NEG"}, {7, 1, "SEVEN"}, {65535, 0, ""}, {65536 + 7, 0, ""}, {8, 0, ""},
    };
    for (const auto& c : cases) {
        CString s;
        EXPECT_EQ(IM_GetNextValueOf(list.get(), 1070, c.key, 1000, s), c.found) << c.key;
        EXPECT_STREQ(s, c.value) << c.key;
        // Writing answers the same found flag as reading. It replaces only the value behind the
        // key, so the keys for the following cases stay intact.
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
    // The same node is used throughout, so each text replaces the one before it; a null text is
    // stored as an empty string.
    for (const auto& c : cases) {
        EXPECT_EQ(IM_RstringAssign(list.get(), c.text), 1);
        EXPECT_STREQ(list->resval.rstring, c.stored);
    }
    // The node's own string given back to it stays as it was.
    EXPECT_EQ(IM_RstringAssign(list.get(), "SELF"), 1);
    // The source is the very buffer being replaced. The text has to be copied, or the call
    // skipped, before the old string is freed, or it would be read after release.
    EXPECT_EQ(IM_RstringAssign(list.get(), list->resval.rstring), 1);
    EXPECT_STREQ(list->resval.rstring, "SELF");
}

// Every value kind read and written by occurrence, on a list with two nodes
// of each code: the second occurrence is changed and the first left alone.
TEST(ImResbuf, EveryKindByOccurrence) {
    const sds_point p1 = {1, 2, 3}, p2 = {4, 5, 6};
    const std::int32_t n1[2] = {11, 12}, n2[2] = {21, 22};
    RbList list(icutBuildList(1071, 70000, 1071, -70000, 330, n1, 330, n2, 1010, p1, 1010, p2, 1040, 1.5, 1040, -2.5,
                              1070, 300, 1070, -300, 1000, "one", 1000, "two", 0));
    ASSERT_TRUE(list);

    long l = 0;
    // 70000 does not fit into 16 bits, so code 1071 is read through the long overload, and its
    // sign must survive too.
    EXPECT_EQ(IM_GetRbValueOf(list.get(), l, 1071, 2), 1);
    EXPECT_EQ(l, -70000);
    EXPECT_EQ(IM_SetRbValueOf(list.get(), 123456L, 1071, 2), 1);
    EXPECT_EQ(IM_GetRbValueOf(list.get(), l, 1071, 2), 1);
    EXPECT_EQ(l, 123456);
    EXPECT_EQ(IM_GetRbValueOf(list.get(), l, 1071, 1), 1);
    EXPECT_EQ(l, 70000);

    std::int32_t name[2] = {0, 0};
    EXPECT_EQ(IM_GetRbValueOf(list.get(), name, 330, 2), 1);
    EXPECT_EQ(name[0], 21);
    EXPECT_EQ(name[1], 22);
    const std::int32_t changed[2] = {31, 32};
    EXPECT_EQ(IM_SetRbValueOf(list.get(), changed, 330, 2), 1);
    EXPECT_EQ(IM_GetRbValueOf(list.get(), name, 330, 2), 1);
    EXPECT_EQ(name[1], 32);
    EXPECT_EQ(IM_GetRbValueOf(list.get(), name, 330, 1), 1);
    EXPECT_EQ(name[1], 12);
    // Code 330 is present, so the 0 comes from the null pointer and not from a failed search. The
    // same holds for the null double pointer and code 1010 below.
    EXPECT_EQ(IM_GetRbValueOf(list.get(), static_cast<std::int32_t*>(nullptr), 330), 0);
    EXPECT_EQ(IM_SetRbValueOf(list.get(), static_cast<const std::int32_t*>(nullptr), 330), 0);

    double point[3] = {};
    const double moved[3] = {7, 8, 9};
    EXPECT_EQ(IM_SetRbValueOf(list.get(), moved, 1010, 2), 1);
    EXPECT_EQ(IM_GetRbValueOf(list.get(), point, 1010, 2), 1);
    EXPECT_DOUBLE_EQ(point[0], 7);
    EXPECT_EQ(IM_GetRbValueOf(list.get(), point, 1010, 1), 1);
    EXPECT_DOUBLE_EQ(point[2], 3);
    EXPECT_EQ(IM_SetRbValueOf(list.get(), static_cast<const double*>(nullptr), 1010), 0);

    double d = 0;
    EXPECT_EQ(IM_SetRbValueOf(list.get(), 9.25, 1040, 2), 1);
    EXPECT_EQ(IM_GetRbValueOf(list.get(), d, 1040, 2), 1);
    EXPECT_DOUBLE_EQ(d, 9.25);
    EXPECT_EQ(IM_GetRbValueOf(list.get(), d, 1040, 1), 1);
    EXPECT_DOUBLE_EQ(d, 1.5);

    int i = 0;
    // 65541 is cut to its low 16 bits on storing: 65541 - 65536 = 5, which the next read returns.
    EXPECT_EQ(IM_SetRbValueOf(list.get(), 65536 + 5, 1070, 2), 1);  // the low 16 bits
    EXPECT_EQ(IM_GetRbValueOf(list.get(), i, 1070, 2), 1);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(IM_GetRbValueOf(list.get(), i, 1070, 1), 1);
    EXPECT_EQ(i, 300);

    CString s;
    EXPECT_EQ(IM_SetRbValueOf(list.get(), CString("deux"), 1000, 2), 1);
    EXPECT_EQ(IM_GetRbValueOf(list.get(), s, 1000, 2), 1);
    EXPECT_STREQ(s, "deux");
    EXPECT_EQ(IM_GetRbValueOf(list.get(), s, 1000, 1), 1);
    EXPECT_STREQ(s, "one");
    // Six codes with two nodes each make 12; none of the writes above may have appended a node.
    EXPECT_EQ(Length(list.get()), 12);
}

// Pairs keyed by a string carry 16-bit, real and string values; pairs keyed
// by a 16-bit integer also carry points (read only).
TEST(ImResbuf, PairsOfEveryValueKind) {
    const sds_point at = {1, 2, 3};
    // (1000 "W") (1040 2.5) (1000 "N") (1070 4) (1000 "T") (1000 "text") (1070 9) (1010 at) (1070 8) (1040 0.5)
    RbList list(icutBuildList(1000, "W", 1040, 2.5, 1000, "N", 1070, 4, 1000, "T", 1000, "text", 1070, 9, 1010, at,
                              1070, 8, 1040, 0.5, 0));
    ASSERT_TRUE(list);
    EXPECT_EQ(IM_SetNextValueOf(list.get(), 1000, CString("W"), 1040, 7.5), 1);
    EXPECT_EQ(IM_SetNextValueOf(list.get(), 1000, CString("N"), 1070, 6), 1);
    EXPECT_EQ(IM_SetNextValueOf(list.get(), 1000, CString("T"), 1000, CString("new")), 1);
    // The node behind "N" has code 1070, so asking for 1040 there fails instead of searching on to
    // a later real.
    EXPECT_EQ(IM_SetNextValueOf(list.get(), 1000, CString("N"), 1040, 1.0), 0);  // the value code must follow
    double d = 0;
    int i = 0;
    CString s;
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1000, CString("W"), 1040, d), 1);
    EXPECT_DOUBLE_EQ(d, 7.5);
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1000, CString("N"), 1070, i), 1);
    EXPECT_EQ(i, 6);
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1000, CString("T"), 1000, s), 1);
    EXPECT_STREQ(s, "new");

    double point[3] = {};
    // Key 9 sits in the 1070 node right before the point, and its second coordinate, 2, shows that
    // the array was filled beyond the first element.
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1070, 9, 1010, point), 1);
    EXPECT_DOUBLE_EQ(point[1], 2);
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1070, 9, 1010, static_cast<double*>(nullptr)), 0);
    EXPECT_EQ(IM_SetNextValueOf(list.get(), 1070, 8, 1040, 1.25), 1);
    EXPECT_EQ(IM_GetNextValueOf(list.get(), 1070, 8, 1040, d), 1);
    EXPECT_DOUBLE_EQ(d, 1.25);
    EXPECT_EQ(IM_SetNextValueOf(list.get(), 1070, 4, 1040, 2.0), 0);  // 4 is a value here, followed by a string key
    EXPECT_EQ(IM_GetNextValueOf(static_cast<sds_resbuf*>(nullptr), 1070, 8, 1040, d), 0);
}

}  // namespace
