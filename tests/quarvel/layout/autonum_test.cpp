// QV_AUTONUM: every slab inside a window numbered in reading order, each
// label measured as a pick at its point measures; the faces, interior points
// and reading order it is built on.
#include <algorithm>
#include <cmath>

#include "layout_fixture.h"
#include "oddb/OdDbCircle.h"
#include "quarvel/geometry/SlabRegion.h"
#include "quarvel/layout/WindowNumbering.h"

namespace {

using geom::SBoundLines;
using geom::SPoint3;
using layouttest::LayoutTest;

// Drives QV_AUTONUM through scripted answers over slabs drawn in model space, then reads back the
// labels it placed, the transcript and the stored next number. The expected sizes come from a
// CSlabRegion pick at the label's own position, so command and pick are held to the same
// measurements. The answers sit in one queue, io.lines, which must be filled before the command
// runs. The later tests leave the drawing aside and give plain coordinates to the winnum functions
// that find faces, choose a point inside a ring and sort boxes into reading order.
const double kPi = 3.1415926535;

class AutoNumTest : public LayoutTest {
protected:
    // Two rows: 600 x 600, 1200 x 600 at the bottom; 600 x 400 above; seams of 3.
    void plan() {
        // The centres that later serve as label positions follow from these corners: (300,300) and
        // (1203,300) below, (300,803) and (903,803) above.
        rect(0, 0, 600, 600);
        rect(603, 0, 1803, 600);
        rect(0, 603, 600, 1003);
        rect(603, 603, 1203, 1003);
    }
    // The queue is read front to back: dialog entries first, then the click that confirms the
    // dialog, then the two window corners. The default window clears the plan on every side, since
    // the plan ends at x = 1803 and y = 1003.
    void number(const char* c1 = "-100,-100", const char* c2 = "2000,1100", std::vector<std::string> dialog = {}) {
        for (const std::string& l : dialog) io.lines.push_back(l);
        io.lines.push_back("~click 1");
        io.lines.push_back(c1);
        io.lines.push_back(c2);
        QV_AUTONUM();
    }
    // Keeps the order in which labels() returns them; the reading-order test compares the whole
    // vector, so that order counts as well as the points.
    std::vector<OdGePoint3d> positions() {
        std::vector<OdGePoint3d> out;
        for (auto& l : labels()) out.push_back(l->GetPosition());
        return out;
    }
};

TEST_F(AutoNumTest, TheWindowIsNumberedInReadingOrderAsPicksWouldMeasureIt) {
    // A gap of 5 is taken off at both edges, so a 600 wide slab is labelled 590. The area is
    // compared with the pick's area without any deduction.
    g_Environment.DefGap = 5;
    plan();
    // Entering 11 in control 210 starts the run there: four slabs take 11 to 14, and 15 is stored
    // as the next number.
    number("-100,-100", "2000,1100", {"~set 210 11"});
    EXPECT_TRUE(io.lines.empty());
    // The upper row comes first although it was drawn last, and each row runs from left to right.
    EXPECT_EQ(positions(), (std::vector<OdGePoint3d>{OdGePoint3d(300, 803, 0), OdGePoint3d(903, 803, 0),
                                                     OdGePoint3d(300, 300, 0), OdGePoint3d(1203, 300, 0)}));
    EXPECT_EQ(labelNumbers(), (std::vector<std::string>{"11", "12", "13", "14"}));
    EXPECT_EQ(iniInt("NUMBER", "Number"), 15);
    EXPECT_NE(io.transcript.find("共编号4块板"), std::string::npos);
    for (auto& l : labels()) {
        const CSlabRegion pick(l->GetPosition(), 0);
        ASSERT_TRUE(pick.Found());
        EXPECT_DOUBLE_EQ(l->GetPlanerWidth(), pick.GetSlabWidth() - 10) << "the gap at both edges";
        EXPECT_DOUBLE_EQ(l->GetPlanerHeight(), pick.GetSlabHeight() - 10);
        EXPECT_DOUBLE_EQ(l->GetArea(), pick.GetSlabArea());
        EXPECT_DOUBLE_EQ(l->GetAngle(), 0);
    }
}

TEST_F(AutoNumTest, LabelledSlabsAreSkippedSoASecondRunAddsOnlyNewSlabs) {
    plan();
    number();
    ASSERT_EQ(labels().size(), 4u);
    // Remembering the transcript's length lets the next search look at the second run's output
    // alone.
    const std::size_t before = io.transcript.size();
    number();
    EXPECT_EQ(labels().size(), 4u) << "a second run adds nothing";
    EXPECT_NE(io.transcript.find("共编号0块板", before), std::string::npos);
    // Fits beside the upper row, inside the default window. Its centre is ((1206 + 1806) / 2, (603
    // + 1003) / 2) = (1506, 803). It gets number 5, which also shows that the empty run used up no
    // numbers.
    rect(1206, 603, 1806, 1003);
    number();
    std::vector<AcSlabtagPtr> placed = labels();
    ASSERT_EQ(placed.size(), 5u);
    EXPECT_EQ(placed[4]->GetPosition(), OdGePoint3d(1506, 803, 0)) << "only the new slab";
    EXPECT_EQ(std::string(placed[4]->GetNumberText().GetString()), "5");
}

TEST_F(AutoNumTest, EscapeOrEnterAtEitherCornerNumbersNothing) {
    plan();
    struct Case {
        const char* what;
        std::vector<std::string> answers;
    };
    // Each case stops the command at a different prompt; an empty string stands for Enter.
    const std::vector<Case> cases = {
        {"first corner, Escape", {"~click 1", "*cancel*"}},
        {"first corner, Enter", {"~click 1", ""}},
        {"opposite corner, Escape", {"~click 1", "-100,-100", "*cancel*"}},
        {"opposite corner, Enter", {"~click 1", "-100,-100", ""}},
        {"dialog cancelled", {"~click 2"}},
    };
    for (const Case& c : cases) {
        io.lines.push_back("~set 210 9");
        for (const std::string& l : c.answers) io.lines.push_back(l);
        QV_AUTONUM();
        // An answer left over would mean the command stopped earlier than the case intends, and it
        // would also be read by the next case.
        EXPECT_TRUE(io.lines.empty()) << c.what;
        EXPECT_TRUE(labels().empty()) << c.what;
    }
    EXPECT_NE(io.transcript.find("请指定窗口的第一角点<退出>"), std::string::npos);
    EXPECT_NE(io.transcript.find("请指定对角点<退出>"), std::string::npos);
    // Confirming the dialog stores the 9 before the corners are asked for; as no slab was
    // numbered, it must not advance to 10.
    EXPECT_EQ(iniInt("NUMBER", "Number"), 9) << "written at confirmation, not moved";
}

// The centre of the square, (500,500), lies inside the circle. A label for the outer slab placed
// there would be measured as the round slab, so the command has to find a point between the two
// outlines.
TEST_F(AutoNumTest, ASlabRoundARoundSlabIsNumberedOutsideIt) {
    rect(0, 0, 1000, 1000);
    OdDbCirclePtr c = OdDbCircle::createObject();
    c->setCenter(OdGePoint3d(500, 500, 0));
    c->setRadius(200);
    c->setLayer(L"SLAB");
    {
        // The inner scope lets go of the model space record, opened for write, before the command
        // has to work on the drawing.
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        ms->appendOdDbEntity(c.get());
    }
    number("-100,-100", "1100,1100");
    std::vector<AcSlabtagPtr> placed = labels();
    ASSERT_EQ(placed.size(), 2u);
    std::vector<double> widths;
    for (auto& l : placed) {
        const CSlabRegion pick(l->GetPosition(), 0);
        ASSERT_TRUE(pick.Found());
        EXPECT_DOUBLE_EQ(l->GetPlanerWidth(), pick.GetSlabWidth());
        EXPECT_DOUBLE_EQ(l->GetPlanerHeight(), pick.GetSlabHeight());
        widths.push_back(l->GetPlanerWidth());
    }
    // Sorting by width makes the checks independent of which slab was labelled first: 2 x 200 =
    // 400 for the circle, 1000 for the square.
    std::sort(widths.begin(), widths.end());
    EXPECT_NEAR(widths[0], 400, 1e-3) << "the round slab";
    EXPECT_NEAR(widths[1], 1000, 1e-3) << "the slab round it";
}

TEST_F(AutoNumTest, UndoBackTakesTheWholeRunAway) {
    plan();
    // Set after the plan is drawn, so that undoBack returns to a drawing with slabs but no labels.
    db->setUndoMark();
    number();
    ASSERT_EQ(labels().size(), 4u);
    db->undoBack();
    EXPECT_TRUE(labels().empty());
}

TEST_F(AutoNumTest, SlabsOutsideOrAcrossTheWindowGetNoLabel) {
    plan();
    rect(3000, 0, 3600, 600);  // outside
    rect(1806, 0, 2406, 600);  // across the window's right edge at 2000
    number();
    EXPECT_EQ(labels().size(), 4u);
    // The slab across the edge starts at x = 1806 and the one outside at 3000, so a label on
    // either would lie beyond this limit.
    for (const OdGePoint3d& p : positions()) EXPECT_LT(p.x, 1806);
}

TEST_F(AutoNumTest, TheDialogsModeRadiosAndFollowingDoNotApply) {
    CDlgNumberLayout dlg(1, 0);
    // Set before the dialog opens, together with layout mode 1. In ordinary placement that mode
    // enables 232 and locks the alignment in 223; the window flag must give the opposite for both.
    dlg.m_bWindowMode = 1;
    g_nLayoutMode = 1;
    ASSERT_TRUE(open(dlg));
    for (int id : {250, 251, 252, 232}) EXPECT_FALSE(enabled(dlg, id)) << id;
    EXPECT_TRUE(enabled(dlg, 223)) << "the alignment is the user's";
    dlg.DestroyWindow();
}

// Lines and arcs for the plain-data tests.
SBoundLines Seg(double x1, double y1, double x2, double y2) { return SBoundLines::Line(SPoint3(x1, y1), SPoint3(x2, y2)); }
// Four separate sides, counterclockwise from the bottom left corner, each starting where the one
// before ends.
std::vector<SBoundLines> Rect(double x0, double y0, double x1, double y1) {
    return {Seg(x0, y0, x1, y0), Seg(x1, y0, x1, y1), Seg(x1, y1, x0, y1), Seg(x0, y1, x0, y0)};
}
// Shoelace sum: positive for a counterclockwise ring, negative for a clockwise one. The modulo
// joins the last point to the first, so a ring does not repeat its starting point.
double Area(const winnum::Ring& r) {
    double a = 0;
    for (std::size_t i = 0; i < r.size(); ++i) a += r[i].x * r[(i + 1) % r.size()].y - r[(i + 1) % r.size()].x * r[i].y;
    return a / 2;
}

TEST(WindowFaces, LineworkGivesTheFacesRegionDetectionWouldTrace) {
    struct Case {
        const char* what;
        std::vector<SBoundLines> pieces;
        std::vector<double> areas;  // sorted
    };
    // The side at x = 100 is present twice, once from each rectangle. It must act as one edge,
    // giving 100 x 100 and 150 x 100 and no empty face between them.
    std::vector<SBoundLines> shared = Rect(0, 0, 100, 100);
    for (const SBoundLines& p : Rect(100, 0, 250, 100)) shared.push_back(p);
    // The inner line ends in the middle of the bottom and top sides, so those have to be split
    // there before 40 x 100 and 60 x 100 can be traced.
    std::vector<SBoundLines> split = Rect(0, 0, 100, 100);
    split.push_back(Seg(40, 0, 40, 100));
    // One line sticks out from the right side and one floats inside; neither encloses anything, so
    // the area stays 10000.
    std::vector<SBoundLines> dangle = Rect(0, 0, 100, 100);
    dangle.push_back(Seg(100, 50, 180, 50));
    dangle.push_back(Seg(50, 50, 70, 60));
    const SPoint3 c(0, 0);
    std::vector<SBoundLines> circle = {SBoundLines::Arc(c, SPoint3(100, 0), SPoint3(-100, 0), 100),
                                       SBoundLines::Arc(c, SPoint3(-100, 0), SPoint3(100, 0), 100)};
    std::vector<SBoundLines> withHole = Rect(-200, -200, 200, 200);
    withHole.insert(withHole.end(), circle.begin(), circle.end());
    // The joining tolerance is 2. In the short-corner case the ends (99,0) and (100,1) are about
    // 1.41 apart and still meet, while the gap from (0,5) to (0,0) is 5 and leaves no face at all.
    const std::vector<Case> cases = {
        {"a rectangle", Rect(0, 0, 100, 50), {5000}},
        {"two sharing an edge", shared, {10000, 15000}},
        {"split by an inner line", split, {4000, 6000}},
        {"overshooting corners", {Seg(-5, 0, 105, 0), Seg(100, -5, 100, 55), Seg(105, 50, -5, 50), Seg(0, 55, 0, -5)}, {5000}},
        {"corners short by less than the tolerance", {Seg(0, 0, 99, 0), Seg(100, 1, 100, 50), Seg(100, 50, 0, 50), Seg(0, 50, 0, 1)}, {5000}},
        {"dangling lines dropped", dangle, {10000}},
        {"a gap wider than the tolerance", {Seg(0, 0, 100, 0), Seg(100, 0, 100, 50), Seg(100, 50, 0, 50), Seg(0, 50, 0, 5)}, {}},
        {"a circle of two halves", circle, {M_PI * 100 * 100}},
        {"a slab round a circle: the circle is its hole", withHole, {M_PI * 100 * 100, 400 * 400 - M_PI * 100 * 100}},
    };
    for (const Case& t : cases) {
        std::vector<double> areas;
        for (const winnum::SFace& f : winnum::PolygonizePieces(t.pieces, 2.0, 0.001)) {
            double area = Area(f.outer);
            for (const winnum::Ring& hole : f.holes) area += Area(hole);  // clockwise: negative
            areas.push_back(area);
        }
        // The order in which faces come back is not tested, so both lists are sorted before they
        // are compared pairwise.
        std::sort(areas.begin(), areas.end());
        std::vector<double> expected = t.areas;
        std::sort(expected.begin(), expected.end());
        // Has to stop the test on a mismatch, because the loop below indexes both vectors by the
        // same i.
        ASSERT_EQ(areas.size(), expected.size()) << t.what;
        // Chords of arcs no shorter than three tolerances cut off a little.
        for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], expected[i], 1e-3 * expected[i]) << t.what;
    }
}

// Distance from p to the ring's outline.
double Clearance(const winnum::Ring& r, const SPoint3& p) {
    double d = 1e300;
    for (std::size_t i = 0; i < r.size(); ++i) {
        const SPoint3 &a = r[i], &b = r[(i + 1) % r.size()];
        const double dx = b.x - a.x, dy = b.y - a.y;
        // Projects p onto the edge and clamps to its ends, so beyond a corner the distance is to
        // the corner itself. Consecutive points must differ, or the division is by zero.
        const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        d = std::min(d, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    return d;
}

TEST(WindowFaces, TheInteriorPointIsTheCentreOrElseThePole) {
    struct Case {
        const char* what;
        winnum::Ring ring;
        double clearance;  // of the point found
    };
    // The two bent shapes have the centre of their extents in the notch: (60,60) for the L,
    // (150,150) for the U. The best points lie at a bend, with clearances of about 23.4 and 58.6,
    // against 20 and 50 midway across an arm or leg; the 0.2 allowed below tells these apart.
    const std::vector<Case> cases = {
        {"a rectangle: its centre", {{0, 0}, {200, 0}, {200, 100}, {0, 100}}, 50},
        // The centres of the extents lie in the notch: the point is then as
        // far from the outline as any inside.
        // At the bend the point may sit at (t, t), as far from the inner
        // corner (40, 40) as from the outer edges: t = 40 sqrt 2 / (1 + sqrt 2).
        {"an L of arms 40 wide", {{0, 0}, {120, 0}, {120, 40}, {40, 40}, {40, 120}, {0, 120}},
         40 * M_SQRT2 / (1 + M_SQRT2)},
        {"a U of legs 100 wide", {{0, 0}, {300, 0}, {300, 300}, {200, 300}, {200, 100}, {100, 100}, {100, 300}, {0, 300}},
         100 * M_SQRT2 / (1 + M_SQRT2)},
    };
    for (const Case& c : cases) {
        const SPoint3 p = winnum::InteriorPoint(c.ring);
        // Clearance is unsigned and would accept a point outside the ring, hence the separate
        // containment check.
        EXPECT_TRUE(winnum::RingContains(c.ring, p)) << c.what;
        EXPECT_NEAR(Clearance(c.ring, p), c.clearance, 0.2) << c.what;
    }
    const SPoint3 centre = winnum::InteriorPoint(winnum::Ring{{0, 0}, {200, 0}, {200, 100}, {0, 100}});
    // Compared exactly: for a rectangle the centre itself is expected, not a point close to it.
    EXPECT_EQ(centre.x, 100);
    EXPECT_EQ(centre.y, 50);
}

TEST(WindowFaces, RowsJoinWhenTheyOverlapByMoreThanHalfTheLowerHeight) {
    struct Case {
        const char* what;
        std::vector<winnum::SFrameBox> boxes;  // left, bottom, right, top
        std::vector<std::size_t> order;
    };
    // The expected order lists indices into boxes. In the second case, box 2 overlaps box 0 by 5
    // of its own height of 10, exactly half, so it forms a row of its own and its top of 25 puts
    // it first. The tall slab overlaps the upper slab by 597 and the lower by 600, yet belongs to
    // the upper row. In the last case the overlaps are 45 and 50, and box 2 goes with box 1.
    const std::vector<Case> cases = {
        {"a grid, given in any order",
         {{0, 0, 10, 10}, {11, 11, 21, 21}, {11, 0, 21, 10}, {0, 11, 10, 21}}, {3, 1, 0, 2}},
        {"a lower slab overlapping more than half its height joins the row",
         {{0, 0, 10, 20}, {11, 4, 21, 14}, {22, 15, 32, 25}}, {2, 0, 1}},
        {"overlap of exactly half stays apart", {{0, 10, 10, 20}, {11, 5, 21, 15}}, {0, 1}},
        {"a row's place is its highest top", {{0, 0, 10, 12}, {11, 1, 21, 11}, {30, 11, 40, 13}}, {2, 0, 1}},
        {"within a row left edges count, not tops", {{0, 0, 10, 12}, {11, 5, 21, 15}}, {0, 1}},
        {"level left edges: the higher first", {{5, 0, 10, 10}, {5, 2, 10, 11}}, {1, 0}},
        {"a tall slab joins the row whose top it shares, not the one below",
         {{0, 603, 600, 1203}, {0, 0, 600, 600}, {700, 0, 1900, 1200}}, {0, 2, 1}},
        {"of two rows it could join, the one it overlaps most",
         {{0, 50, 10, 150}, {20, 0, 30, 100}, {40, 45, 50, 95}}, {0, 1, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(winnum::ReadingOrder(c.boxes), c.order) << c.what;
}

}  // namespace
