/*
 * Runs QV_DELETE on drawings of numbered labels and checks how the remaining numbers close up.
 * Each test places labels along the x axis, queues selection lines in io, runs the command and
 * reads the labels back from the database. Labels belong together when prefix and suffix match
 * exactly, case included. Within such a series a remaining number drops by the count of deleted
 * labels whose number was smaller, wherever they stand in the drawing.
 */
#include <gtest/gtest.h>

#include "../../support/LabelDrawing.h"
#include "quarvel/layout/NumberDelete.h"

namespace {

using qvtest::LabelSpec;

class NumberDeleteTest : public qvtest::LabelDrawingTest {
protected:
    // Labels prefix+number at x = 100 * slot.
    void addSeries(const char* prefix, std::initializer_list<const char*> numbers, int firstSlot, int alpha = 0,
                   const char* suffix = "") {
        int slot = firstSlot;
        for (const char* n : numbers) {
            LabelSpec s;
            s.prefix = prefix;
            s.suffix = suffix;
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
            // A window runs from x - 5 to x + 60 and slots are 100 apart, so slot 1 covers 95 to
            // 160 and cannot reach slot 2 at 200.
            const double x = 100.0 * slot;
            lines.push_back("W " + std::to_string(x - 5) + ",-5 " + std::to_string(x + 60) + ",20");
        }
        lines.push_back("");
        for (auto& l : lines) io.lines.push_back(l);
        QV_DELETE();
    }
    // Every live label as prefix|number text|suffix, in drawing order.
    std::vector<std::string> everyLabel() {
        std::vector<std::string> out;
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
        for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) {
            // The cast gives null for entities that are not labels, and the loop passes over
            // those.
            AcSlabtagPtr l = AcSlabtag::cast(it->objectId().safeOpenObject(OdDb::kForRead));
            if (!l.isNull())
                out.push_back(std::string(l->GetPrefix()) + "|" + l->GetNumberText().GetString() + "|" +
                              std::string(l->GetSuffix()));
        }
        return out;
    }
    using Numbers = std::vector<std::string>;
};

TEST_F(NumberDeleteTest, ClosesTheGapsLeftInASeries) {
    addSeries("A", {"1", "2", "3", "4", "5"}, 0);
    // Slots 1 and 3 hold the numbers 2 and 4. The 3 has one deleted label below it and becomes 2;
    // the 5 has two and becomes 3.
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
    // Takes the 1 of series A and the 2 of series B, so in B the 1 stays and the 3 becomes 2.
    deleteSlots({0, 11});
    EXPECT_EQ(numbers("A"), (Numbers{"1", "2"}));
    EXPECT_EQ(numbers("B"), (Numbers{"1", "2"}));
    EXPECT_EQ(numbers("a"), (Numbers{"1", "2", "3"}));  // untouched series
}

TEST_F(NumberDeleteTest, ShiftIsByTheCountNotTheStep) {
    addSeries("S", {"10", "20", "30", "40"}, 0);
    deleteSlots({1});
    // One label, the 20, is gone, so 30 and 40 each drop by 1. The spacing of 10 is not restored.
    EXPECT_EQ(numbers("S"), (Numbers{"10", "29", "39"}));
}

TEST_F(NumberDeleteTest, LetterCodesStayLetters) {
    addSeries("L", {"1", "2", "3", "4"}, 0, /*alpha=*/1);
    EXPECT_EQ(numbers("L"), (Numbers{"A", "B", "C", "D"}));
    // The numbers behind the letters are shifted, not the letters: 3 and 4 become 2 and 3, shown
    // as B and C.
    deleteSlots({1});
    EXPECT_EQ(numbers("L"), (Numbers{"A", "B", "C"}));
}

TEST_F(NumberDeleteTest, TheShiftCountsTheDeletedLabelsBelowInNumberOrder) {
    struct Case {
        const char* what;
        std::vector<const char*> numbers;  // in drawing order, one slot each
        int alpha;
        std::vector<int> deleted;          // slots
        Numbers after;                     // drawing order
    };
    // In the first row slot 4 holds the 2, so 5, 3 and 4 drop by one and the 1 stays. In the
    // second the numbers 1, 3 and 4 go: 2 has one below it and becomes 1, while 5 and 6 have three
    // and become 2 and 3.
    const std::vector<Case> cases = {
        {"drawn out of order", {"5", "3", "1", "4", "2"}, 0, {4}, {"4", "2", "1", "3"}},
        {"three deleted, two of them together", {"1", "2", "3", "4", "5", "6"}, 0, {0, 2, 3}, {"1", "2", "3"}},
        {"deleted in reverse drawing order", {"6", "5", "4", "3", "2", "1"}, 0, {1, 3}, {"4", "3", "2", "1"}},
        {"letters across Z", {"25", "26", "27", "28"}, 1, {0}, {"Y", "Z", "AA"}},
        {"letters, two deleted", {"1", "2", "26", "27", "28"}, 1, {1, 3}, {"A", "Y", "Z"}},
        {"leading zeros come back plain", {"1", "2", "007", "9"}, 0, {1}, {"1", "6", "8"}},
        {"below the deletion the text is kept", {"007", "9", "12"}, 0, {1}, {"007", "11"}},
        {"a text without digits reads as 0 and is kept", {"x", "1", "3"}, 0, {1}, {"x", "2"}},
        {"a text without digits above a deletion", {"1", "x", "2"}, 0, {0}, {"x", "1"}},
    };
    for (const Case& c : cases) {
        // A new database for each case, as labels of an earlier case would join the same series A
        // and change the counts.
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        int slot = 0;
        // addSeries takes an initializer list, which cannot be made from a vector at run time, so
        // each number goes in as a list of one.
        for (const char* n : c.numbers) addSeries("A", {n}, slot++, c.alpha);
        for (int d : c.deleted) {
            const double x = 100.0 * d;
            io.lines.push_back("W " + std::to_string(x - 5) + ",-5 " + std::to_string(x + 60) + ",20");
        }
        io.lines.push_back("");
        QV_DELETE();
        EXPECT_TRUE(io.lines.empty()) << c.what;
        EXPECT_EQ(numbers("A"), c.after) << c.what;
    }
}

TEST_F(NumberDeleteTest, ASeriesIsItsPrefixAndItsSuffixExactly) {
    addSeries("A", {"1", "2", "3"}, 0, 0, "x");
    addSeries("A", {"1", "2", "3"}, 10);
    addSeries("A", {"1", "2", "3"}, 20, 0, "X");
    addSeries("", {"1", "2", "3"}, 30, 0, "x");
    deleteSlots({0, 31});
    // Compared through everyLabel because a prefix alone cannot tell the suffixes x, X and none
    // apart.
    EXPECT_EQ(everyLabel(), (Numbers{"A|1|x", "A|2|x", "A|1|", "A|2|", "A|3|", "A|1|X", "A|2|X", "A|3|X", "|1|x",
                                     "|2|x"}));
}

TEST_F(NumberDeleteTest, UndoBackBringsTheErasedLabelAndTheOldNumbersBack) {
    addSeries("A", {"1", "2", "3", "4"}, 0);
    addSeries("L", {"1", "2", "3"}, 10, /*alpha=*/1);
    // Set after the labels are added, so undoBack returns to the full drawing and not to an empty
    // one.
    db->setUndoMark();
    deleteSlots({1, 10});
    ASSERT_EQ(numbers("A"), (Numbers{"1", "2", "3"}));
    ASSERT_EQ(numbers("L"), (Numbers{"A", "B"}));
    db->undoBack();
    EXPECT_EQ(numbers("A"), (Numbers{"1", "2", "3", "4"}));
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
    // Locked after the label has been placed on it.
    addLayer(L"LOCKED", true);
    deleteSlots({1, 2});
    // 2 stays (locked), 3 goes, 4 moves down by the one erased before it.
    EXPECT_EQ(numbers("A"), (Numbers{"1", "2", "3"}));
}

TEST_F(NumberDeleteTest, CancelledOrEmptySelectionDoesNothing) {
    addSeries("A", {"1", "2"}, 0);
    io.lines.push_back("*cancel*");
    QV_DELETE();
    // This window lies far from both labels, so Enter ends the selection with nothing in it.
    io.lines.push_back("W 1000,1000 1001,1001");
    io.lines.push_back("");
    QV_DELETE();
    EXPECT_EQ(numbers("A"), (Numbers{"1", "2"}));
}

}  // namespace
