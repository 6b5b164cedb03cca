#include <gtest/gtest.h>

#include "../../support/LabelDrawing.h"
#include "quarvel/layout/NumberDelete.h"

namespace {

using qvtest::LabelSpec;

class NumberDeleteTest : public qvtest::LabelDrawingTest {
protected:
    // Labels prefix+number at x = 100 * slot.
    void addSeries(const char* prefix, std::initializer_list<const char*> numbers, int firstSlot, int alpha = 0) {
        int slot = firstSlot;
        for (const char* n : numbers) {
            LabelSpec s;
            s.prefix = prefix;
            s.number = n;
            s.alpha = alpha;
            s.position = OdGePoint3d(100.0 * slot++, 0, 0);
            addLabel(s);
        }
    }
    // Selects the labels at the given slots by a window each, then Enter.
    void deleteSlots(std::initializer_list<int> slots) {
        std::vector<std::string> lines;
        for (int slot : slots) {
            const double x = 100.0 * slot;
            lines.push_back("W " + std::to_string(x - 5) + ",-5 " + std::to_string(x + 60) + ",20");
        }
        lines.push_back("");
        for (auto& l : lines) io.lines.push_back(l);
        QV_DELETE();
    }
    using Numbers = std::vector<std::string>;
};

TEST_F(NumberDeleteTest, ClosesTheGapsLeftInASeries) {
    addSeries("A", {"1", "2", "3", "4", "5"}, 0);
    deleteSlots({1, 3});
    EXPECT_EQ(numbers("A"), (Numbers{"1", "2", "3"}));
    EXPECT_NE(io.transcript.find("请选择需要删除的编号"), std::string::npos);
}

TEST_F(NumberDeleteTest, TheHighestChangesNoOtherLabel) {
    addSeries("A", {"1", "2", "3"}, 0);
    deleteSlots({2});
    EXPECT_EQ(numbers("A"), (Numbers{"1", "2"}));
}

TEST_F(NumberDeleteTest, SeriesAreRenumberedApartAndPrefixCaseCounts) {
    addSeries("A", {"1", "2", "3"}, 0);
    addSeries("B", {"1", "2", "3"}, 10);
    addSeries("a", {"1", "2", "3"}, 20);
    deleteSlots({0, 11});
    EXPECT_EQ(numbers("A"), (Numbers{"1", "2"}));
    EXPECT_EQ(numbers("B"), (Numbers{"1", "2"}));
    EXPECT_EQ(numbers("a"), (Numbers{"1", "2", "3"}));  // untouched series
}

TEST_F(NumberDeleteTest, ShiftIsByTheCountNotTheStep) {
    addSeries("S", {"10", "20", "30", "40"}, 0);
    deleteSlots({1});
    EXPECT_EQ(numbers("S"), (Numbers{"10", "29", "39"}));
}

TEST_F(NumberDeleteTest, LetterCodesStayLetters) {
    addSeries("L", {"1", "2", "3", "4"}, 0, /*alpha=*/1);
    EXPECT_EQ(numbers("L"), (Numbers{"A", "B", "C", "D"}));
    deleteSlots({1});
    EXPECT_EQ(numbers("L"), (Numbers{"A", "B", "C"}));
}

TEST_F(NumberDeleteTest, LabelOnALockedLayerIsNeitherErasedNorCounted) {
    addSeries("A", {"1"}, 0);
    LabelSpec locked;
    locked.prefix = "A";
    locked.number = "2";
    locked.position = OdGePoint3d(100, 0, 0);
    locked.layer = L"LOCKED";
    addLabel(locked);
    addSeries("A", {"3", "4"}, 2);
    addLayer(L"LOCKED", true);
    deleteSlots({1, 2});
    // 2 stays (locked), 3 goes, 4 moves down by the one erased before it.
    EXPECT_EQ(numbers("A"), (Numbers{"1", "2", "3"}));
}

TEST_F(NumberDeleteTest, CancelledOrEmptySelectionDoesNothing) {
    addSeries("A", {"1", "2"}, 0);
    io.lines.push_back("*cancel*");
    QV_DELETE();
    io.lines.push_back("W 1000,1000 1001,1001");
    io.lines.push_back("");
    QV_DELETE();
    EXPECT_EQ(numbers("A"), (Numbers{"1", "2"}));
}

}  // namespace
