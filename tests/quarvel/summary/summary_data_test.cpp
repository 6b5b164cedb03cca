#include <gtest/gtest.h>

#include "../../support/LabelDrawing.h"
#include "quarvel/settings/Environment.h"
#include "quarvel/summary/SummaryData.h"
#include "win/Codepage.h"

namespace {

using qvtest::LabelSpec;

class SummaryDataTest : public qvtest::LabelDrawingTest {
protected:
    void SetUp() override {
        LabelDrawingTest::SetUp();
        ResetEnvironment();
    }
    void TearDown() override {
        ResetEnvironment();
        LabelDrawingTest::TearDown();
    }
    OdDbObjectId slab(const char* prefix, const char* number, double w, double h, int alpha = 0) {
        LabelSpec s;
        s.prefix = prefix;
        s.number = number;
        s.width = w;
        s.height = h;
        s.alpha = alpha;
        s.area = w * h;
        s.up = w;
        s.left = h;
        ids.append(addLabel(s));
        return ids.last();
    }
    OdDbObjectIdArray ids;
};

TEST_F(SummaryDataTest, SizeToleranceIncludesTheLimit) {
    slab("A", "1", 600, 300);
    slab("A", "2", 600.000005, 300);  // within 0.00001: same row
    slab("A", "3", 600.0001, 300);    // beyond: a row of its own
    slab("a", "4", 600, 300);         // prefix case counts
    CSummaryDataList list(&ids);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetAt(0)->GetCount(), 2);
    EXPECT_STREQ(list.GetAt(1)->GetCodesText(), "3");
    EXPECT_STREQ(list.GetAt(2)->GetProductName(), "a");
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetTotalCount(), 4);
}

// Rows are found through a grid of sizes: sizes on either side of a cell's
// edge still share a row, and a label within the tolerance of two rows joins
// the first of them, as a walk over the rows in order would.
TEST_F(SummaryDataTest, RowLookupMatchesTheWalkOverRows) {
    slab("A", "1", 600.0000195, 300);  // row 0, just below a cell edge at 600.00002
    slab("A", "2", 600.0000205, 300);  // just above it: same row
    slab("A", "3", 600.0000350, 300);  // 1.55e-5 from row 0: a row of its own
    slab("A", "4", 600.0000280, 300);  // within the tolerance of both rows: the first
    slab("A", "5", 600.0000295, 300.0000099);
    slab("A", "6", 1e300, 300);        // beyond the grid: its own cell
    slab("A", "7", 1e300, 300);
    CSummaryDataList list(&ids);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_STREQ(list.GetAt(0)->GetCodesText(), "1/2/4/5");
    EXPECT_STREQ(list.GetAt(1)->GetCodesText(), "3");
    EXPECT_STREQ(list.GetAt(2)->GetCodesText(), "6/7");
}

TEST_F(SummaryDataTest, SuffixAndOtherFieldsPlayNoPart) {
    LabelSpec a;
    a.prefix = "P";
    a.suffix = "x";
    a.width = 100;
    a.height = 50;
    LabelSpec b = a;
    b.suffix = "y";
    b.number = "2";
    b.position = OdGePoint3d(500, 500, 0);
    ids.append(addLabel(a));
    ids.append(addLabel(b));
    CSummaryDataList list(&ids);
    EXPECT_EQ(list.GetSize(), 1);
}

TEST_F(SummaryDataTest, CodesTextRunsAndOrder) {
    const struct { std::vector<const char*> codes; const char* text; } cases[] = {
        {{"9", "1", "6", "2", "5", "3"}, "1~3/5/6/9"},
        {{"3", "4", "3"}, "3/3/4"},
        {{"1", "2"}, "1/2"},
        {{"1", "2", "3"}, "1~3"},
        {{"007", "8", "9"}, "007~9"},  // stored as given, counted as 7
        {{"2147483647", "2147483647"}, "2147483647/2147483647"},  // the largest code has no successor
    };
    for (const auto& c : cases) {
        ids.clear();
        for (const char* code : c.codes) slab("R", code, 10, 10);
        CSummaryDataList list(&ids);
        ASSERT_EQ(list.GetSize(), 1);
        EXPECT_STREQ(list.GetAt(0)->GetCodesText(), c.text);
    }
}

TEST_F(SummaryDataTest, LetterCodesAreListedByNumber) {
    slab("Q", "3", 10, 10, /*alpha=*/1);  // stored as "C"
    slab("Q", "1", 10, 10, 1);
    CSummaryDataList list(&ids);
    EXPECT_STREQ(list.GetAt(0)->GetCodesText(), "1/3");
}

TEST_F(SummaryDataTest, ScalesLengthsGrindingAndAreas) {
    slab("A", "1", 600, 300);  // area 180000, up 600, left 300
    slab("A", "2", 600, 300);
    const struct { double paperScale, factor; } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {10, 10}};
    for (const auto& c : cases) {
        g_Environment.PaperScale = c.paperScale;
        CSummaryDataList list(&ids);
        const CSummaryData& r = *list.GetAt(0);
        EXPECT_DOUBLE_EQ(r.GetLength(), 600 * c.factor);
        EXPECT_DOUBLE_EQ(r.GetHeight(), 300 * c.factor);
        EXPECT_DOUBLE_EQ(r.GetUpLength(), 1200 * c.factor / 1000);
        EXPECT_DOUBLE_EQ(r.GetLeftLength(), 600 * c.factor / 1000);
        EXPECT_DOUBLE_EQ(list.GetTotalArea(), 360000 * c.factor * c.factor / 1000000);
    }
}

TEST_F(SummaryDataTest, ColumnVocabularyAnyCase) {
    slab("A", "1", 600, 300);
    slab("A", "2", 600, 300);
    CSummaryDataList list(&ids);
    const CSummaryData& r = *list.GetAt(0);
    const struct { const char* column; const char* body; const char* total; int width; } cases[] = {
        {"序号", "1", "", 40},        {"产品名称", "A", "", 80},   {"板材编号", "1/2", "", 80},
        {"长(MM)", "600", "", 60},    {"高(mm)", "300", "", 60},  {"数量(块)", "2", "", 60},
        {"L1", "1.2", "1.2", 40},     {"l1", "1.2", "1.2", 40},   {"H1", "0.6", "0.6", 40},
        {"L2", "0", "0", 40},         {"面积", "", "0.36", 60},    {"块数", "", "2", 60},
        {"备注", "", "", 60},
    };
    for (const auto& c : cases) {
        const CString name(Utf8ToGbk(c.column));
        EXPECT_STREQ(GetBodyColumnText(name, 0, r), Utf8ToGbk(c.body).c_str()) << c.column;
        EXPECT_STREQ(GetTotalColumnText(name, list), Utf8ToGbk(c.total).c_str()) << c.column;
        EXPECT_EQ(GetColumnWidthFor(name), c.width) << c.column;
    }
}

TEST_F(SummaryDataTest, EmptyAndForeignIdentifiersAreSkipped) {
    ids.append(OdDbObjectId::kNull);
    ids.append(db->getModelSpaceId());
    CSummaryDataList list(&ids);
    EXPECT_EQ(list.GetSize(), 0);
    // A null label handed in directly is no label either.
    list.AddLabel(nullptr);
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_STREQ(GetTotalColumnText(GBK("块数"), list), "0");
    EXPECT_STREQ(GetTotalColumnText("L1", list), "0");
}

}  // namespace
