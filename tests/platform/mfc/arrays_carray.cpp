/*
 * Checks the array classes by value: edits on a small integer array, refused indexes, and arrays
 * of strings and doubles. Make builds a fresh array for each case and Items copies it back into a
 * vector, so a whole array can be compared at once. The first two tests run tables of small
 * functions over the array {1, 2, 3}, one checking the result and the other that a refused call
 * throws and changes nothing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "mfc/Arrays.h"

namespace {

std::vector<int> Items(const CArray<int, int>& a) {
    std::vector<int> v;
    // INT_PTR is signed like GetSize, so an empty array simply ends the loop at once.
    for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back(a.GetAt(i));
    return v;
}

// Returning the local array by value needs a copy or move constructor on CArray.
CArray<int, int> Make(std::vector<int> v) {
    CArray<int, int> a;
    for (int x : v) a.Add(x);
    return a;
}

TEST(CArrayOps, EditsKeepOrder) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and must
        // work on their argument alone.
        void (*edit)(CArray<int, int>&);
        std::vector<int> expected;
    };
    // Add and Append answer the index of the first new element, which is 3 here. InsertAt(5, 6) on
    // three elements fills positions 3 and 4 with zeros first. The cases that pass the array or
    // its own element to itself expect the values from before the edit: inserting a[2] at 0 gives
    // 3 in front, although the elements shift.
    const std::vector<Case> cases = {
        {"Add", [](CArray<int, int>& a) { EXPECT_EQ(a.Add(9), 3); }, {1, 2, 3, 9}},
        {"SetAt", [](CArray<int, int>& a) { a.SetAt(1, 7); }, {1, 7, 3}},
        {"ElementAt writes", [](CArray<int, int>& a) { a.ElementAt(2) = 8; }, {1, 2, 8}},
        {"operator[] writes", [](CArray<int, int>& a) { a[0] = 5; }, {5, 2, 3}},
        {"InsertAt middle", [](CArray<int, int>& a) { a.InsertAt(1, 0, 2); }, {1, 0, 0, 2, 3}},
        {"InsertAt end", [](CArray<int, int>& a) { a.InsertAt(3, 4); }, {1, 2, 3, 4}},
        {"InsertAt past the end grows", [](CArray<int, int>& a) { a.InsertAt(5, 6); }, {1, 2, 3, 0, 0, 6}},
        {"InsertAt its own element", [](CArray<int, int>& a) { a.InsertAt(0, a[2]); }, {3, 1, 2, 3}},
        {"InsertAt an array", [](CArray<int, int>& a) { CArray<int, int> b = Make({8, 9}); a.InsertAt(1, &b); }, {1, 8, 9, 2, 3}},
        {"RemoveAt", [](CArray<int, int>& a) { a.RemoveAt(0); }, {2, 3}},
        {"RemoveAt a run", [](CArray<int, int>& a) { a.RemoveAt(1, 2); }, {1}},
        {"RemoveAll", [](CArray<int, int>& a) { a.RemoveAll(); }, {}},
        {"SetSize shrinks", [](CArray<int, int>& a) { a.SetSize(1); }, {1}},
        {"SetSize grows with zeros", [](CArray<int, int>& a) { a.SetSize(5); }, {1, 2, 3, 0, 0}},
        {"SetAtGrow", [](CArray<int, int>& a) { a.SetAtGrow(4, 7); }, {1, 2, 3, 0, 7}},
        {"Copy", [](CArray<int, int>& a) { a.Copy(Make({4})); }, {4}},
        {"Copy itself", [](CArray<int, int>& a) { a.Copy(a); }, {1, 2, 3}},
        {"Append", [](CArray<int, int>& a) { EXPECT_EQ(a.Append(Make({4, 5})), 3); }, {1, 2, 3, 4, 5}},
        {"Append itself", [](CArray<int, int>& a) { a.Append(a); }, {1, 2, 3, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CArray<int, int> a = Make({1, 2, 3});
        c.edit(a);
        EXPECT_EQ(Items(a), c.expected);
        EXPECT_EQ(a.GetCount(), static_cast<INT_PTR>(c.expected.size()));
        // The upper bound is the last valid index, so it is -1 for the array emptied by RemoveAll.
        EXPECT_EQ(a.GetUpperBound(), static_cast<INT_PTR>(c.expected.size()) - 1);
    }
}

TEST(CArrayOps, IndexesOutsideTheArrayThrow) {
    struct Case {
        const char* what;
        void (*use)(CArray<int, int>&);
    };
    // Index 3 is refused for reading, setting and removing, but the table above shows InsertAt
    // accepting it as the end. RemoveAt(2, 2) starts at a valid index and is still refused,
    // because the run would cover 2 and 3. Growing calls refuse negative values only.
    const std::vector<Case> cases = {
        {"GetAt at the size", [](CArray<int, int>& a) { (void)a.GetAt(3); }},
        {"GetAt negative", [](CArray<int, int>& a) { (void)a.GetAt(-1); }},
        {"SetAt at the size", [](CArray<int, int>& a) { a.SetAt(3, 0); }},
        {"ElementAt far out", [](CArray<int, int>& a) { (void)a.ElementAt(100); }},
        {"operator[] at the size", [](CArray<int, int>& a) { (void)a[3]; }},
        {"const operator[] negative", [](CArray<int, int>& a) { const CArray<int, int>& c = a; (void)c[-1]; }},
        {"RemoveAt at the size", [](CArray<int, int>& a) { a.RemoveAt(3); }},
        {"RemoveAt a run past the end", [](CArray<int, int>& a) { a.RemoveAt(2, 2); }},
        {"RemoveAt negative", [](CArray<int, int>& a) { a.RemoveAt(-1); }},
        {"InsertAt negative", [](CArray<int, int>& a) { a.InsertAt(-1, 0); }},
        {"SetSize negative", [](CArray<int, int>& a) { a.SetSize(-1); }},
        {"SetAtGrow negative", [](CArray<int, int>& a) { a.SetAtGrow(-1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The array is built anew for each case, so one case cannot affect the next.
        CArray<int, int> a = Make({1, 2, 3});
        EXPECT_THROW(c.use(a), std::out_of_range);
        EXPECT_EQ(Items(a), std::vector<int>({1, 2, 3}));  // a refused call changes nothing
    }
    CArray<int, int> empty;
    // With no elements even index 0 is outside.
    EXPECT_THROW((void)empty[0], std::out_of_range);
}

TEST(CArrayOps, StringArraysHoldGbkStrings) {
    CStringArray names;
    names.Add("HEAD");
    names.Add(CString("\xB1\xED\xCD\xB7"));  // GBK bytes of a two-character name
    // Inserting at the front shifts the others, giving BODY, HEAD and the GBK name.
    names.InsertAt(0, CString("BODY"));
    ASSERT_EQ(names.GetSize(), 3);
    EXPECT_EQ(names[0], "BODY");
    // The length counts bytes, so two characters of two bytes each give 4.
    EXPECT_EQ(names.GetAt(2).GetLength(), 4);
    EXPECT_THROW((void)names.GetAt(3), std::out_of_range);

    CStringArray copy;
    copy.Copy(names);
    // The source is emptied first, so the checks below show that the copy holds its own elements.
    names.RemoveAll();
    EXPECT_EQ(copy.GetSize(), 3);
    EXPECT_EQ(copy[1], "HEAD");
    int total = 0;
    for (const CString& s : copy) total += s.GetLength();
    // Three strings of 4 bytes each.
    EXPECT_EQ(total, 12);

    CArray<double, double> values;
    // Elements made by SetSize start at zero, and GetData shows them in one block in index order.
    values.SetSize(2);
    values[1] = 2.5;
    EXPECT_EQ(values.GetData()[1], 2.5);
    EXPECT_EQ(values.GetData()[0], 0.0);
}

}  // namespace
