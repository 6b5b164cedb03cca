// QV_LAYOUT in line mode: a run dragged across a row of slabs numbers each
// slab it touches, from the start towards the end.
#include <cmath>

#include "layout_fixture.h"

namespace {

using layouttest::LayoutTest;

// Cut off after ten decimals, so values derived from it are compared with a tolerance or rounded
// first.
const double kPi = 3.1415926535;

// std::to_string writes six decimals, so points of a turned row reach the command slightly
// rounded.
std::string Pt(double x, double y) { return std::to_string(x) + "," + std::to_string(y); }

class LinePlaceTest : public LayoutTest {
protected:
    // Slabs of the row, in a frame turned by `turn` degrees about the origin:
    // 1000 x 600 at 0..1000 and 1010..2010, 500 x 600 at 2020..2520.
    void row(double turn = 0, double seam = 10) {
        m_turn = turn * kPi / 180;
        slab(0, 1000);
        slab(1000 + seam, 2000 + seam);
        slab(2000 + 2 * seam, 2500 + 2 * seam);
    }
    void slab(double x0, double x1) {
        const OdGePoint3d a = world(x0, 0), b = world(x1, 0), c = world(x1, 600), d = world(x0, 600);
        line(a.x, a.y, b.x, b.y);
        line(b.x, b.y, c.x, c.y);
        line(c.x, c.y, d.x, d.y);
        line(d.x, d.y, a.x, a.y);
    }
    // Rotates a point of the row's frame into world coordinates; with m_turn at 0 it returns the
    // point unchanged.
    OdGePoint3d world(double x, double y) const {
        return OdGePoint3d(x * std::cos(m_turn) - y * std::sin(m_turn), x * std::sin(m_turn) + y * std::cos(m_turn), 0);
    }
    std::string at(double x, double y) const {
        const OdGePoint3d p = world(x, y);
        return Pt(p.x, p.y);
    }
    // Line mode confirmed, then a run from (x0, y) to (x1, y) of the row's frame.
    void run(double x0, double x1, double y = 300, std::vector<std::string> before = {}) {
        for (const std::string& l : before) io.lines.push_back(l);
        for (const std::string& l : {std::string("~set 210 1"), std::string("~click 251"), std::string("~click 1"), at(x0, y),
                                     "move " + at((x0 + x1) / 2, y), at(x1, y)})
            io.lines.push_back(l);
        QV_LAYOUT();
    }
    // Label positions along the row's frame.
    std::vector<double> alongRow() {
        std::vector<double> out;
        for (auto& l : labels()) {
            const OdGePoint3d p = l->GetPosition();
            // Turning back by projecting on the row's direction undoes world(). At 30 degrees the
            // row point (500, 300) lies at about (283.01, 509.81), and 283.01 * 0.866 + 509.81 *
            // 0.5 gives 500 again. Rounding hides the error of the scripted decimals.
            out.push_back(std::round(p.x * std::cos(m_turn) + p.y * std::sin(m_turn)));
        }
        return out;
    }

    double m_turn = 0;
};

// Labels sit in the middle of their slab, not where the run begins or ends: 1010 + 1000 / 2 = 1510
// and 2020 + 500 / 2 = 2270. Numbers follow the direction of the run, so starting at 2300 gives 1
// to the third slab. A slab in which the run merely ends is numbered too.
TEST_F(LinePlaceTest, ARunNumbersEverySlabItTouchesFromItsStart) {
    struct Case {
        const char* what;
        double from, to;
        std::vector<double> positions;  // in label order, numbers 1, 2, ...
    };
    const std::vector<Case> cases = {
        {"first to third", 500, 2300, {500, 1510, 2270}},
        {"third to first", 2300, 500, {2270, 1510, 500}},
        {"ending in the middle of a slab", 500, 1500, {500, 1510}},
    };
    for (const Case& c : cases) {
        // A new drawing per case keeps earlier labels out of the counts. It has to become the
        // working database and needs the SLAB layer again.
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        addLayer(L"SLAB");
        row();
        run(c.from, c.to);
        EXPECT_TRUE(io.lines.empty()) << c.what;
        EXPECT_EQ(alongRow(), c.positions) << c.what;
        std::vector<std::string> numbers;
        for (std::size_t i = 0; i < c.positions.size(); ++i) numbers.push_back(std::to_string(i + 1));
        EXPECT_EQ(labelNumbers(), numbers) << c.what;
        EXPECT_EQ(iniInt("NUMBER", "Number"), static_cast<int>(c.positions.size()) + 1) << c.what;
        EXPECT_EQ(temporaryLines(), 0) << c.what;
        for (auto& l : labels()) {
            EXPECT_DOUBLE_EQ(l->GetPosition().y, 300) << c.what;
            EXPECT_EQ(l->GetHorzMode(), IcDb::kTextCenter) << "a run is centred";
            EXPECT_EQ(l->GetVertMode(), IcDb::kTextVertMid);
        }
    }
}

// Typed points are in user coordinates while outlines and labels are in world coordinates. The
// start (-700, 500) is the world point (1000 - 500, 1000 - 700) = (500, 300), and the end (-700,
// -1300) is (2300, 300), the same run as in the first case above.
TEST_F(LinePlaceTest, PointsAreGivenInTheUserCoordinateSystem) {
    // UCS at (1000, 1000) turned by 90 degrees: (u, v) is the world's (1000 - v, 1000 + u).
    const double origin[3] = {1000, 1000, 0}, x[3] = {0, 1, 0}, y[3] = {-1, 0, 0};
    ichost::session().setUcs(origin, x, y);
    row();
    script({"~click 251", "~click 1", "-700,500", "move -700,-400", "-700,-1300"});
    QV_LAYOUT();
    EXPECT_TRUE(io.lines.empty());
    EXPECT_EQ(alongRow(), (std::vector<double>{500, 1510, 2270}));
    EXPECT_EQ(labelNumbers(), (std::vector<std::string>{"1", "2", "3"}));
    for (auto& l : labels()) EXPECT_NEAR(l->GetPosition().y, 300, 1e-6);
    EXPECT_EQ(temporaryLines(), 0);
}

// Sides lose the gap twice, 1000 - 10 = 990 and 600 - 10 = 590, while the area stays that of the
// full slab. Hence the 10 is added back to the width below before multiplying by 600.
TEST_F(LinePlaceTest, LabelsAreMeasuredWithTheGapTakenAtBothEdges) {
    g_Environment.DefGap = 5;
    row();
    run(500, 2300);
    std::vector<AcSlabtagPtr> placed = labels();
    ASSERT_EQ(placed.size(), 3u);
    const double widths[3] = {990, 990, 490};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(placed[i]->GetPlanerWidth(), widths[i]) << i;
        EXPECT_DOUBLE_EQ(placed[i]->GetPlanerHeight(), 590) << i;
        EXPECT_DOUBLE_EQ(placed[i]->GetArea(), (widths[i] + 10) * 600) << i;
        EXPECT_DOUBLE_EQ(placed[i]->GetPlanerEdge(), 5);
    }
}

// The limit itself already counts as a slab: a seam of 50 gives 3 + 2 = 5 labels, one of 49 only
// the 3 real ones.
TEST_F(LinePlaceTest, ASeamAsWideAsTheLargestGapCountsAsASlab) {
    struct Case {
        double seam;
        std::size_t labels;
    };
    // nMaxGap is 50: each of the two seams becomes a slab of its own, or none.
    const std::vector<Case> cases = {{50, 5}, {49, 3}};
    for (const Case& c : cases) {
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        addLayer(L"SLAB");
        row(0, c.seam);
        // The end point moves with the seam and stays 300 inside the third slab, so the run
        // crosses both seams in either case.
        run(500, 2000 + 2 * c.seam + 300);
        EXPECT_EQ(labels().size(), c.labels) << c.seam;
        EXPECT_EQ(temporaryLines(), 0);
    }
}

TEST_F(LinePlaceTest, FollowingTheRunTurnsAndMeasuresInItsDirection) {
    struct Case {
        const char* follow;
        double angle;
        double firstWidth;
    };
    // Width along the world's x axis of a 1000 x 600 slab turned by 30 degrees: 866.03 + 300 =
    // 1166.03. This is what is measured when the label does not follow the run; following it, the
    // slab's own 1000 is measured.
    const double bound = 1000 * std::cos(30 * kPi / 180) + 600 * std::sin(30 * kPi / 180);
    const std::vector<Case> cases = {{"1", 30, 1000}, {"0", 0, bound}};
    for (const Case& c : cases) {
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        addLayer(L"SLAB");
        row(30);
        // Line mode has to be chosen before box 232 can be changed, so 251 is already clicked
        // here. Angle 0 is set explicitly, so a label that does not follow has a known direction.
        run(500, 2300, 300, {"~set 226 0", "~click 251", std::string("~check 232 ") + c.follow});
        std::vector<AcSlabtagPtr> placed = labels();
        ASSERT_EQ(placed.size(), 3u) << c.follow;
        EXPECT_EQ(alongRow(), (std::vector<double>{500, 1510, 2270}));
        for (auto& l : placed) EXPECT_NEAR(l->GetAngle(), c.angle, 1e-6) << c.follow;
        EXPECT_NEAR(placed[0]->GetPlanerWidth(), c.firstWidth, 1e-3) << c.follow;
        EXPECT_EQ(temporaryLines(), 0);
    }
}

TEST_F(LinePlaceTest, UndoBackTakesTheWholeRunAwayAndLeavesNoTemporaryLine) {
    row();
    // The mark is set after the slabs are drawn, so going back to it removes the run but not the
    // outlines.
    db->setUndoMark();
    run(500, 2300);
    ASSERT_EQ(labels().size(), 3u);
    db->undoBack();
    EXPECT_TRUE(labels().empty());
    EXPECT_EQ(temporaryLines(), 0);
    int outlines = 0;
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) ++outlines;
    // Three slabs of four lines each. A label or temporary line left behind would raise the count.
    EXPECT_EQ(outlines, 12) << "the slabs' own lines stay";
}

// The command gives up right after the start point, so the move and the end point remain in the
// queue. The start number 8 stays in the file, as no label moved it on.
TEST_F(LinePlaceTest, AStartOutsideEverySlabPlacesNothing) {
    row();
    script({"~set 210 8", "~click 251", "~click 1", "-500,-500", "move 0,0", "10,10"});
    QV_LAYOUT();
    EXPECT_NE(io.transcript.find("没有失败出正确的板区域"), std::string::npos);
    EXPECT_TRUE(labels().empty());
    EXPECT_EQ(iniInt("NUMBER", "Number"), 8) << "as written at confirmation";
    EXPECT_EQ(io.lines.size(), 2u) << "no end point asked for";
    EXPECT_EQ(temporaryLines(), 0);
}

TEST_F(LinePlaceTest, CancellingEitherPointEndsQuietly) {
    row();
    for (int cancelAt : {0, 1}) {
        // The transcript keeps growing over both rounds, so the search for an error message begins
        // where this round started.
        const std::size_t before = io.transcript.size();
        script({"~click 251", "~click 1", "500,300"});
        // In the first round the cancel replaces the start point; in the second it follows a valid
        // start and answers the request for the end.
        if (cancelAt == 0) io.lines.back() = "*cancel*";
        else io.lines.push_back("*cancel*");
        QV_LAYOUT();
        EXPECT_TRUE(labels().empty());
        EXPECT_EQ(temporaryLines(), 0);
        EXPECT_TRUE(ichost::session().tempVectors().empty()) << "the rubber band is gone";
        EXPECT_EQ(io.transcript.find("没有", before), std::string::npos);
    }
}

// The end point is the cursor projected on the edge direction closest to it, through the base
// point. From (500, 300) the cursor (900, 340) is off by (400, 40), which is nearest to direction
// 0, so the 40 is dropped and the end is (900, 300). Directions are in radians and count both
// ways.
TEST_F(LinePlaceTest, TheRubberBandRunsAlongTheEdgeDirections) {
    SLineDragState& s = g_LineDrag;
    s.base[0] = 500;
    s.base[1] = 300;
    s.base[2] = 0;
    // g_LineDrag is global, so directions of an earlier run have to go before the test adds its
    // own.
    s.directions.RemoveAll();
    s.directions.Add(0);
    s.directions.Add(kPi / 2);
    struct Case {
        double x, y;      // cursor
        double ex, ey;    // end point
    };
    const std::vector<Case> cases = {
        {900, 340, 900, 300},   // nearly along the first edge
        {520, 800, 500, 800},   // nearly along the second
        {100, 280, 100, 300},   // the opposite direction snaps alike
        {500, -200, 500, -200},
    };
    sds_matrix m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (const Case& c : cases) {
        sds_point cursor = {c.x, c.y, 0};
        EXPECT_EQ(LineDragSampler(cursor, m), RTNORM);
        EXPECT_NEAR(s.end[0], c.ex, 1e-6) << c.x << "," << c.y;
        EXPECT_NEAR(s.end[1], c.ey, 1e-6) << c.x << "," << c.y;
        const auto& band = ichost::session().tempVectors();
        // One vector after each call means the previous band is replaced and does not pile up.
        ASSERT_EQ(band.size(), 1u) << "the old band is cleared";
        EXPECT_DOUBLE_EQ(band[0].from[0], 500);
        EXPECT_DOUBLE_EQ(band[0].from[1], 300);
        EXPECT_NEAR(band[0].to[0], c.ex, 1e-6);
        EXPECT_NEAR(band[0].to[1], c.ey, 1e-6);
        EXPECT_EQ(band[0].color, 7);
        EXPECT_EQ(band[0].highlight, 0);
    }
    EXPECT_EQ(m[0][0], 1);
    EXPECT_EQ(m[0][3], 0) << "the matrix is left alone";
    s.directions.RemoveAll();
    sds_point free = {123, 456, 0};
    LineDragSampler(free, m);
    EXPECT_DOUBLE_EQ(s.end[0], 123);
    EXPECT_DOUBLE_EQ(s.end[1], 456) << "no directions: the cursor itself";
}

// The index has to travel with its distance: 5 was added last and comes first with index 4, while
// 30 ends up last with index 0. The two equal distances must both survive; their order among each
// other is not checked.
TEST_F(LinePlaceTest, CrossingsSortByDistance) {
    CArray<DoubleIntPair, DoubleIntPair> c;
    const double d[] = {30, 10, 20, 10, 5};
    for (int i = 0; i < 5; ++i) {
        DoubleIntPair p;
        p.distance = d[i];
        p.index = i;
        c.Add(p);
    }
    SortCrossings(c);
    std::vector<double> sorted;
    for (INT_PTR i = 0; i < c.GetSize(); ++i) sorted.push_back(c[i].distance);
    EXPECT_EQ(sorted, (std::vector<double>{5, 10, 10, 20, 30}));
    EXPECT_EQ(c[0].index, 4);
    EXPECT_EQ(c[4].index, 0);
    DoubleIntPair none;
    // A fresh pair carries -1, which can't be mistaken for an array position.
    EXPECT_EQ(none.index, -1);
    EXPECT_EQ(none.distance, 0);
}

}  // namespace
