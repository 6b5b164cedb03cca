// QV_LAYOUT in arc mode: a run dragged round a ring of annular slabs, or
// through three points over slabs laid on a curve, numbers each slab it
// touches in the order of travel.
#include <cmath>

#include "layout_fixture.h"
#include "oddb/OdDbArc.h"
#include "quarvel/layout/ArcPlacement.h"

namespace {

using layouttest::LayoutTest;

// Falls short of M_PI by about 9e-11. The M_PI / kPi factor in the expected label angles stands
// for radians turned into degrees with this shorter value; it moves 360 degrees by about 1e-8,
// well under the 1e-6 tolerance.
const double kPi = 3.1415926535;
const double kDeg = M_PI / 180;

// std::to_string writes six decimals, so a point sent through the script is off by at most 5e-7 in
// each coordinate, about 7e-7 in distance. That still fits the 1e-6 radius check in sectorAt.
std::string Pt(double x, double y) { return std::to_string(x) + "," + std::to_string(y); }

// Extents of a closed outline given as points, in the frame turned by angle.
struct Extent {
    double width, height;
};
// Projects each point on the turned axes, u along the angle and v a quarter turn further, and
// takes the spread on both. At 90 degrees the point (0, 1) has u = 1 and v = 0. The outline must
// not be empty, or the start values give a negative extent.
Extent ExtentInFrame(const std::vector<OdGePoint3d>& outline, double angle) {
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (const OdGePoint3d& p : outline) {
        const double u = p.x * std::cos(angle) + p.y * std::sin(angle);
        const double v = -p.x * std::sin(angle) + p.y * std::cos(angle);
        lo[0] = std::min(lo[0], u), hi[0] = std::max(hi[0], u);
        lo[1] = std::min(lo[1], v), hi[1] = std::max(hi[1], v);
    }
    return {hi[0] - lo[0], hi[1] - lo[1]};
}

// Fixture for runs about a known centre. ring() draws the slabs and sets m_gap, run() plays the
// command's dialog and prompts, and sectorAt() turns a label's position back into a sector number.
// ring() has to come first, because half() and the expected sizes depend on m_gap.
class ArcPlaceTest : public LayoutTest {
protected:
    // Eight annular sectors about (cx, cy), radii r1 and r2; sector k (1 to 8)
    // runs from 45 (k - 1) to 45 k degrees less a seam of `seam` units
    // measured at radius kRun.
    static constexpr double cx = 5000, cy = 3000, r1 = 2000, r2 = 3000, kRun = 2500;
    // The seam becomes an angle at kRun, and half of it comes off each side of a sector: 10 / 2500
    // = 0.004 radians, so 0.002 per side. Two arcs and two radial lines per sector make the 32
    // entities that the tests count.
    void ring(double seam = 10) {
        m_gap = seam / kRun;
        for (int k = 1; k <= 8; ++k) {
            const double a0 = (k - 1) * 45 * kDeg + m_gap / 2, a1 = k * 45 * kDeg - m_gap / 2;
            arc(r1, a0, a1);
            arc(r2, a0, a1);
            for (double a : {a0, a1})
                line(cx + r1 * std::cos(a), cy + r1 * std::sin(a), cx + r2 * std::cos(a), cy + r2 * std::sin(a));
        }
    }
    // The arc runs counter-clockwise from a0 to a1, so a0 must be the smaller angle for a sector's
    // short arc.
    void arc(double r, double a0, double a1) {
        OdDbArcPtr a = OdDbArc::createObject();
        a->setCenter(OdGePoint3d(cx, cy, 0));
        a->setRadius(r);
        a->setStartAngle(a0);
        a->setEndAngle(a1);
        a->setLayer(L"SLAB");
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        ms->appendOdDbEntity(a.get());
    }
    static std::string onRun(double degrees) {
        return Pt(cx + kRun * std::cos(degrees * kDeg), cy + kRun * std::sin(degrees * kDeg));
    }
    static double middleOf(int sector) { return (sector - 1) * 45 + 22.5; }
    // Half-angle of a sector, radians.
    double half() const { return (45 * kDeg - m_gap) / 2; }
    // Arc mode confirmed, then a run from `from` degrees through the drag
    // samples, clicked at the last.
    void run(double from, const std::vector<double>& samples, std::vector<std::string> before = {}) {
        // Extra dialog answers go in before the mode is chosen and the dialog confirmed; after
        // "~click 1" the lines answer point prompts instead.
        for (const std::string& l : before) io.lines.push_back(l);
        // Control 210 takes the first number of the run, 252 switches to arc mode and 1 closes the
        // dialog with OK.
        for (const char* l : {"~set 210 1", "~click 252", "~click 1"}) io.lines.push_back(l);
        io.lines.push_back(onRun(from));
        // Every sample but the last is a cursor move, and the last is the click. The moves carry
        // the direction: from 22.5 straight to 247.5 the short way is 135 degrees clockwise, while
        // steps of under 180 degrees add up to 225 counter-clockwise. samples must hold at least
        // the click, since back() needs an element.
        for (std::size_t i = 0; i + 1 < samples.size(); ++i) io.lines.push_back("move " + onRun(samples[i]));
        io.lines.push_back(onRun(samples.back()));
        QV_LAYOUT();
    }
    // Counts whatever is in model space, labels as well as outlines, so a temporary entity left
    // behind by the command shows up as a surplus.
    int entities() {
        int n = 0;
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
        for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) ++n;
        return n;
    }
    // The sector whose middle lies at the label, or 0.
    int sectorAt(const OdGePoint3d& p) const {
        const double r = std::hypot(p.x - cx, p.y - cy);
        // A label must sit on the run's own circle, not merely inside the sector; otherwise the
        // result is 0 and the comparison of sectors fails.
        if (std::fabs(r - kRun) > 1e-6) return 0;
        double a = std::atan2(p.y - cy, p.x - cx) / kDeg;
        // atan2 gives -180 to 180, so the middle of sector 5, at 202.5 degrees, arrives as -157.5
        // and needs the full turn added before it can match middleOf.
        if (a < 0) a += 360;
        for (int k = 1; k <= 8; ++k)
            if (std::fabs(a - middleOf(k)) < 1e-6) return k;
        return 0;
    }

    // Angle of one seam in radians, zero until ring() has run.
    double m_gap = 0;
};

// The drag samples decide which way the run goes and how far. Each case checks the order of the
// labels, their angle, size and numbers, the stored next number, and that no temporary graphics
// remain.
TEST_F(ArcPlaceTest, ARunRoundTheRingNumbersItsSectorsInTheOrderOfTravel) {
    struct Case {
        const char* what;
        double from;
        std::vector<double> samples;  // the last is the click
        std::vector<int> sectors;     // labelled, in number order
        double turn;                  // +1 counter-clockwise, -1 clockwise
    };
    // In the case past a full turn, sample 20 brings the sweep to 357.5 degrees and 60 would bring
    // it to 397.5. The run stops at one turn, so sectors 1 and 2 are not numbered twice.
    const std::vector<Case> cases = {
        {"sector 1 to 4", 22.5, {60, 100, 140, 157.5}, {1, 2, 3, 4}, 1},
        {"sector 4 back to 1", 157.5, {120, 80, 40, 22.5}, {4, 3, 2, 1}, -1},
        {"past 180 degrees", 22.5, {60, 100, 140, 180, 220, 247.5}, {1, 2, 3, 4, 5, 6}, 1},
        {"the long way round, clockwise", 22.5, {-20, -60, -100, -140, -180, -202.5}, {1, 8, 7, 6, 5, 4}, -1},
        {"a full turn", 22.5, {60, 100, 140, 180, 220, 260, 300, 340, 382.5}, {1, 2, 3, 4, 5, 6, 7, 8}, 1},
        {"on past a full turn", 22.5, {60, 100, 140, 180, 220, 260, 300, 340, 20, 60, 80}, {1, 2, 3, 4, 5, 6, 7, 8}, 1},
        {"a full turn clockwise", 67.5, {30, -10, -50, -90, -130, -170, -210, -250, -292.5},
         {2, 1, 8, 7, 6, 5, 4, 3}, -1},
    };
    for (const Case& c : cases) {
        // A fresh working database for each case keeps labels and entity counts from adding up. It
        // has to be in place before the layer and the ring are created in it.
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        addLayer(L"SLAB");
        ring();
        // Size in the frame of the tangent at the sector's middle: the width is the chord of the
        // outer arc, the height runs from the inner corners to the crown of the outer arc. With a
        // seam of 10 that is about 2285.0 by 1150.7.
        const double width = 2 * r2 * std::sin(half()), height = r2 - r1 * std::cos(half());
        run(c.from, c.samples);
        // Leftover lines would mean that the command ended before it asked for every scripted
        // answer.
        EXPECT_TRUE(io.lines.empty()) << c.what;
        std::vector<int> sectors;
        std::vector<std::string> numbers, expectedNumbers;
        for (auto& l : labels()) {
            const int sector = sectorAt(l->GetPosition());
            sectors.push_back(sector);
            numbers.push_back(l->GetNumberText().GetString());
            // Taken after the push, so the size is this label's one-based position: 1, 2, 3 and so
            // on.
            expectedNumbers.push_back(std::to_string(numbers.size()));
            double tangent = middleOf(sector) + c.turn * 90;
            // fmod keeps the sign of its argument, so a turn is added first. Sector 1 clockwise
            // gives 22.5 - 90 = -67.5, then 292.5; sector 8 counter-clockwise gives 427.5, then
            // 67.5.
            tangent = std::fmod(tangent + 360, 360);
            EXPECT_NEAR(l->GetAngle(), tangent * M_PI / kPi, 1e-6) << c.what << " sector " << sector;
            EXPECT_NEAR(l->GetPlanerWidth(), width, 1e-3) << c.what << " sector " << sector;
            EXPECT_NEAR(l->GetPlanerHeight(), height, 1e-3) << c.what << " sector " << sector;
            EXPECT_EQ(l->GetHorzMode(), IcDb::kTextCenter) << "a run is centred";
        }
        EXPECT_EQ(sectors, c.sectors) << c.what;
        EXPECT_EQ(numbers, expectedNumbers) << c.what;
        // The setting holds the next free number: a run of four that starts at 1 leaves 5.
        EXPECT_EQ(iniInt("NUMBER", "Number"), static_cast<int>(c.sectors.size()) + 1) << c.what;
        EXPECT_EQ(entities(), 32 + static_cast<int>(c.sectors.size())) << c.what << ": nothing else is left";
        EXPECT_TRUE(ichost::session().tempVectors().empty()) << c.what << ": the rubber band is gone";
    }
}

// With control 232 cleared the labels keep the 30 degrees typed in control 226 instead of turning
// with the arc, and the slab is measured along that direction. The click at 112.5 is the middle of
// sector 3, hence three labels.
TEST_F(ArcPlaceTest, UnfollowedLabelsTakeTheDialogAngleAndAreMeasuredInIt) {
    ring();
    run(22.5, {60, 100, 112.5}, {"~set 226 30", "~click 252", "~check 232 0"});
    std::vector<AcSlabtagPtr> placed = labels();
    ASSERT_EQ(placed.size(), 3u);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_DOUBLE_EQ(placed[i]->GetAngle(), 30);
        // The sector's outline, densely sampled, in the 30 degree frame.
        std::vector<OdGePoint3d> outline;
        // i counts from zero, so label i belongs to sector i + 1.
        const double a0 = i * 45 * kDeg + m_gap / 2, a1 = (i + 1) * 45 * kDeg - m_gap / 2;
        // Both ends of each arc are sampled, which covers the straight sides, since a segment has
        // its extremes at its ends. Between samples the outer arc rises at most about 6e-5 units
        // higher, far below the 0.05 tolerance.
        for (int k = 0; k <= 2000; ++k) {
            const double a = a0 + (a1 - a0) * k / 2000;
            outline.emplace_back(cx + r1 * std::cos(a), cy + r1 * std::sin(a), 0);
            outline.emplace_back(cx + r2 * std::cos(a), cy + r2 * std::sin(a), 0);
        }
        const Extent e = ExtentInFrame(outline, 30 * kPi / 180);
        EXPECT_NEAR(placed[i]->GetPlanerWidth(), e.width, 0.05) << i;
        EXPECT_NEAR(placed[i]->GetPlanerHeight(), e.height, 0.05) << i;
    }
}

// The seam is measured at kRun, the radius of the run, so its length along the run equals the
// given value. The seams lie just either side of the limit because rounding could tip an exact 50;
// the exact limit is tested on plain numbers in the ArcGeometry tests.
TEST_F(ArcPlaceTest, ASeamShorterThanTheLargestGapIsNoSlab) {
    struct Case {
        double seam;
        std::size_t labels;
    };
    // nMaxGap is 50: the three seams between sectors 1 and 4 are slabs of their own, or none.
    const std::vector<Case> cases = {{50.001, 7}, {49.999, 4}, {10, 4}};
    for (const Case& c : cases) {
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        addLayer(L"SLAB");
        ring(c.seam);
        run(22.5, {60, 100, 140, 157.5});
        EXPECT_EQ(labels().size(), c.labels) << c.seam;
    }
}

TEST_F(ArcPlaceTest, UndoBackTakesTheWholeRunAway) {
    ring();
    // The mark is set after the ring is drawn, so undoBack() removes the run and stops short of
    // the outlines.
    db->setUndoMark();
    run(22.5, {60, 100, 140, 157.5});
    ASSERT_EQ(labels().size(), 4u);
    db->undoBack();
    EXPECT_TRUE(labels().empty());
    EXPECT_EQ(entities(), 32) << "the ring's own outlines stay";
}

TEST_F(ArcPlaceTest, EscapeOrEnterAtAnyPromptPlacesNothing) {
    ring();
    struct Case {
        const char* what;
        std::vector<std::string> answers;
        const char* lastPrompt;
    };
    const std::vector<Case> cases = {
        {"start, Escape", {"*cancel*"}, "请选择弧线多布的起点<退出>"},
        {"start, Enter", {""}, "请选择弧线多布的起点<退出>"},
        {"end, Escape", {onRun(22.5), "move " + onRun(60), "*cancel*"}, "请选择弧线多布的终点<退出>"},
        {"end, Enter", {onRun(22.5), "move " + onRun(60), ""}, "请选择弧线多布的终点<退出>"},
    };
    for (const Case& c : cases) {
        // The transcript grows from case to case, and two cases share each prompt. Searching from
        // here keeps an earlier case's prompt from passing for this one.
        const std::size_t before = io.transcript.size();
        for (const char* l : {"~set 210 7", "~click 252", "~click 1"}) io.lines.push_back(l);
        for (const std::string& l : c.answers) io.lines.push_back(l);
        QV_LAYOUT();
        EXPECT_TRUE(io.lines.empty()) << c.what;
        EXPECT_NE(io.transcript.find(c.lastPrompt, before), std::string::npos) << c.what;
        EXPECT_TRUE(labels().empty()) << c.what;
        // The number typed in the dialog is stored even though the run is abandoned, and it does
        // not advance.
        EXPECT_EQ(iniInt("NUMBER", "Number"), 7) << c.what;
        EXPECT_EQ(entities(), 32) << c.what;
        EXPECT_TRUE(ichost::session().tempVectors().empty()) << c.what;
    }
}

TEST_F(ArcPlaceTest, AStartOutsideEverySlabPlacesNothing) {
    ring();
    script({"~click 252", "~click 1", "20000,20000", "move 21000,20000", "22000,20000"});
    QV_LAYOUT();
    EXPECT_NE(io.transcript.find("没有失败出正确的板区域"), std::string::npos);
    EXPECT_TRUE(labels().empty());
    // The two lines left are the move and the end click, so the command gave up right after the
    // start point.
    EXPECT_EQ(io.lines.size(), 2u) << "no end point asked for";
}

// Rectangles of 1000 x 300 laid along a circle of radius 5000 about (1000,
// -4000), each turned to the circle's tangent at its centre, 11.9 degrees
// apart: seams of about 37 units along the circle.
class CurvedRowTest : public LayoutTest {
protected:
    // Slab i has its centre at 66 + 11.9 i degrees, from 66 to 113.6. The index therefore rises
    // counter-clockwise, with x falling from about 3034 to about -1002.
    static constexpr double cx = 1000, cy = -4000, r = 5000, step = 11.9;
    void row() {
        for (int i = 0; i < 5; ++i) {
            const double a = (66 + i * step) * kDeg;
            const OdGePoint3d c(cx + r * std::cos(a), cy + r * std::sin(a), 0);
            // t is the counter-clockwise tangent and n points away from the circle's centre. The
            // corners run round the rectangle from the inner side, so joining each to the next,
            // modulo 4, closes it.
            const OdGeVector3d t(-std::sin(a), std::cos(a), 0), n(std::cos(a), std::sin(a), 0);
            const OdGePoint3d p[4] = {c - t * 500 - n * 150, c + t * 500 - n * 150, c + t * 500 + n * 150,
                                      c - t * 500 + n * 150};
            for (int k = 0; k < 4; ++k) line(p[k].x, p[k].y, p[(k + 1) % 4].x, p[(k + 1) % 4].y);
        }
    }
    // Must use the same angles as row(), since the tests both click these points and expect the
    // labels there.
    static OdGePoint3d centreOf(int i) {
        const double a = (66 + i * step) * kDeg;
        return OdGePoint3d(cx + r * std::cos(a), cy + r * std::sin(a), 0);
    }
    static std::string at(const OdGePoint3d& p) { return Pt(p.x, p.y); }
};

// The second point need not be halfway; it only fixes the circle and the way round. Slabs 4, 1, 0
// run through falling angles, so they are numbered clockwise.
TEST_F(CurvedRowTest, AThreePointRunNumbersTheRowAlongItsArc) {
    struct Case {
        const char* what;
        int first, second, last;
        std::vector<int> slabs;
        double turn;
    };
    const std::vector<Case> cases = {
        {"left to right", 0, 2, 4, {0, 1, 2, 3, 4}, 1},
        {"right to left", 4, 1, 0, {4, 3, 2, 1, 0}, -1},
        {"ending in the middle slab", 0, 1, 2, {0, 1, 2}, 1},
    };
    for (const Case& c : cases) {
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        addLayer(L"SLAB");
        row();
        const std::size_t before = io.transcript.size();
        script({"~set 210 1", "~click 252", "~click 1"});
        // The moves before the second and third clicks are 40 and 30 units off the clicked points.
        // Labels exact to 1e-6 show that the clicks define the arc, not the last cursor position.
        for (const std::string& l : {at(centreOf(c.first)), "move " + at(centreOf(c.second) + OdGeVector3d(0, 40, 0)),
                                     at(centreOf(c.second)), "move " + at(centreOf(c.last) + OdGeVector3d(30, 0, 0)),
                                     at(centreOf(c.last))})
            io.lines.push_back(l);
        QV_LAYOUT();
        EXPECT_TRUE(io.lines.empty()) << c.what;
        EXPECT_NE(io.transcript.find("请选择弧线上的第二点<退出>", before), std::string::npos) << c.what;
        std::vector<AcSlabtagPtr> placed = labels();
        ASSERT_EQ(placed.size(), c.slabs.size()) << c.what;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            // The arc leaves a slab through its short sides: 500 units from the centre it has
            // dropped about 25, less than the half height of 150. Both crossings are equally far
            // from the centre, so the middle of the stretch is the centre itself.
            const OdGePoint3d expected = centreOf(c.slabs[i]);
            EXPECT_NEAR(placed[i]->GetPosition().distanceTo(expected), 0, 1e-6) << c.what << " " << i;
            EXPECT_EQ(std::string(placed[i]->GetNumberText().GetString()), std::to_string(i + 1)) << c.what;
            // Slab 0 gives 66 + 90 = 156 degrees counter-clockwise, and 66 - 90 = -24, so 336,
            // clockwise.
            const double tangent = std::fmod(66 + c.slabs[i] * step + c.turn * 90 + 360, 360);
            EXPECT_NEAR(placed[i]->GetAngle(), tangent * M_PI / kPi, 1e-6) << c.what << " " << i;
            EXPECT_NEAR(placed[i]->GetPlanerWidth(), 1000, 1e-3) << c.what << " " << i;
            EXPECT_NEAR(placed[i]->GetPlanerHeight(), 300, 1e-3) << c.what << " " << i;
        }
        EXPECT_TRUE(ichost::session().tempVectors().empty()) << c.what;
    }
}

TEST_F(CurvedRowTest, EscapeAtTheSecondOrThirdPointPlacesNothing) {
    row();
    for (int at_ : {0, 1}) {
        script({"~set 210 3", "~click 252", "~click 1"});
        io.lines.push_back(at(centreOf(0)));
        // With 0 the cancel answers the prompt for the second point; with 1 a second point is
        // given first, so it answers the prompt for the third.
        if (at_ == 1) io.lines.push_back(at(centreOf(2)));
        io.lines.push_back("move " + at(centreOf(3)));
        io.lines.push_back("*cancel*");
        QV_LAYOUT();
        EXPECT_TRUE(io.lines.empty()) << at_;
        EXPECT_TRUE(labels().empty()) << at_;
        EXPECT_EQ(iniInt("NUMBER", "Number"), 3) << at_;
        EXPECT_TRUE(ichost::session().tempVectors().empty()) << at_;
    }
}

TEST_F(CurvedRowTest, ThreePointsOnALineGiveNoArc) {
    row();
    // Whole numbers, so the three lie on the line exactly.
    const OdGePoint3d a(std::round(centreOf(0).x), std::round(centreOf(0).y), 0);
    // The points are (3034, 568), (3234, 668) and (3434, 768). Whole numbers survive the six
    // decimals of Pt, so the cross product of the two offsets, 200 * 200 - 100 * 400, is exactly
    // zero.
    const OdGePoint3d b = a + OdGeVector3d(200, 100, 0), c = a + OdGeVector3d(400, 200, 0);
    script({"~click 252", "~click 1"});
    for (const std::string& l : {at(a), at(b), at(c)}) io.lines.push_back(l);
    QV_LAYOUT();
    EXPECT_NE(io.transcript.find("三点位于一条直线上,无法确定圆弧"), std::string::npos);
    EXPECT_TRUE(labels().empty());
}

// Calls the sampler directly, without the command. The sweep builds up from short steps between
// successive cursor directions, so the cases depend on their order and share one state.
TEST_F(ArcPlaceTest, TheBandFollowsTheCursorsTravelRoundTheCentre) {
    // The sampler receives just the cursor and a matrix; the rest of the drag lives in this
    // global, which is reset here so that nothing from an earlier run remains.
    SArcDragState& s = g_ArcDrag;
    s = SArcDragState();
    s.stage = kArcDragAboutCentre;
    s.run.centre = geom::SPoint3(cx, cy, 0);
    s.run.radius = 100;
    s.run.startAngle = 0;
    s.lastAngle = 0;
    struct Case {
        double cursorDegrees;
        double sweepDegrees;  // after the sample
    };
    // From 170 to -170 is a step of +20, giving 190. From -10 to 20 would give 380 and is held at
    // 360. The excess is not remembered: moving back from 20 to 10 gives 350 at once, and on to
    // -45 gives 295.
    const std::vector<Case> cases = {{90, 90},   {170, 170}, {-170, 190}, {-90, 270},
                                     {-10, 350}, {20, 360},  {10, 350},   {-45, 295}};
    sds_matrix m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (const Case& c : cases) {
        const double a = c.cursorDegrees * kDeg;
        // Far out: only the cursor's direction counts.
        sds_point cursor = {cx + 700 * std::cos(a), cy + 700 * std::sin(a), 0};
        EXPECT_EQ(ArcDragSampler(cursor, m), RTNORM);
        EXPECT_NEAR(s.run.sweep / kDeg, c.sweepDegrees, 1e-9) << c.cursorDegrees;
        EXPECT_NEAR(s.end.x, cx + 100 * std::cos(a), 1e-9) << c.cursorDegrees;
        EXPECT_NEAR(s.end.y, cy + 100 * std::sin(a), 1e-9) << c.cursorDegrees;
        const auto& band = ichost::session().tempVectors();
        ASSERT_FALSE(band.empty());
        EXPECT_NEAR(band.front().from[0], cx + 100, 1e-9) << "from the start point";
        EXPECT_NEAR(band.front().from[1], cy, 1e-9);
        // The band ends at the sweep, while s.end follows the cursor's direction. They part once
        // the sweep has been held at a full turn: with the cursor at 20 degrees the band still
        // ends at 360.
        const double e = s.run.sweep;
        EXPECT_NEAR(band.back().to[0], cx + 100 * std::cos(e), 1e-9) << c.cursorDegrees;
        EXPECT_NEAR(band.back().to[1], cy + 100 * std::sin(e), 1e-9) << c.cursorDegrees;
        for (const auto& v : band) {
            EXPECT_NEAR(std::hypot(v.to[0] - cx, v.to[1] - cy), 100, 1e-9) << "on the circle";
            EXPECT_EQ(v.color, 7);
        }
    }
    EXPECT_EQ(m[0][3], 0) << "the matrix is left alone";
}

// A step lies above -180 and up to +180 degrees: 350 to 10 is -340 + 360 = 20, and an exact half
// turn counts as counter-clockwise.
TEST(ArcGeometry, StepsBetweenDirectionsTakeTheShortWay) {
    struct Case {
        double from, to, step;
    };
    const std::vector<Case> cases = {{10, 20, 10}, {20, 10, -10}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {90, 270, 180}};
    for (const Case& c : cases) EXPECT_NEAR(AngleStep(c.from * kDeg, c.to * kDeg) / kDeg, c.step, 1e-9) << c.from;
}

// The middle point settles the sign and size of the sweep. From 0 to 270 degrees by way of 180 it
// is +270, not the shorter -90. A start at (0, -10) is reported as 270 degrees, not -90.
TEST(ArcGeometry, ThreePointsGiveTheirCircleAndTheWayRound) {
    struct Case {
        geom::SPoint3 a, b, c;
        double cx, cy, r, startDeg, sweepDeg;
    };
    const std::vector<Case> cases = {
        {{10, 0}, {0, 10}, {-10, 0}, 0, 0, 10, 0, 180},
        {{-10, 0}, {0, 10}, {10, 0}, 0, 0, 10, 180, -180},
        {{10, 0}, {-10, 0}, {0, -10}, 0, 0, 10, 0, 270},
        {{105, 200}, {100, 205}, {95, 200}, 100, 200, 5, 0, 180},
        {{0, -10}, {10, 0}, {0, 10}, 0, 0, 10, 270, 180},
    };
    for (const Case& c : cases) {
        SArcRun run;
        ASSERT_TRUE(ArcThroughPoints(c.a, c.b, c.c, run));
        EXPECT_NEAR(run.centre.x, c.cx, 1e-9);
        EXPECT_NEAR(run.centre.y, c.cy, 1e-9);
        EXPECT_NEAR(run.radius, c.r, 1e-9);
        EXPECT_NEAR(run.startAngle / kDeg, c.startDeg, 1e-9);
        EXPECT_NEAR(run.sweep / kDeg, c.sweepDeg, 1e-9);
    }
    SArcRun run;
    EXPECT_FALSE(ArcThroughPoints({0, 0}, {5, 5}, {10, 10}, run)) << "on one line";
    EXPECT_FALSE(ArcThroughPoints({0, 0}, {0, 0}, {10, 10}, run)) << "two the same";
}

// Crossings are distances along the arc, and each neighbouring pair bounds a stretch. A stretch
// counts when it is at least 50 long and touches the part between from and to; its middle may lie
// beyond to, as 2620 does for a run that ends at 2500.
TEST(ArcGeometry, StretchesAreSlabsWhenLongEnoughAndTouchingThePickedPart) {
    struct Case {
        const char* what;
        std::vector<double> crossings;
        double from, to, circumference;
        std::vector<double> middles;
    };
    // A circumference of 0 means an open arc. On a closed one the last stretch wraps: 2000 to 900
    // + 4000, taken one turn back, is -2000 to 900 with its middle at -550. A single crossing at
    // 1000 bounds the stretch from -3000 to 1000, middle -1000.
    const std::vector<Case> cases = {
        {"seams skipped", {100, 1100, 1110, 2110, 2120, 3120}, 500, 2500, 0, {600, 1610, 2620}},
        {"exactly the gap is a slab", {0, 1000, 1050, 2000}, 10, 1900, 0, {500, 1025, 1525}},
        {"beyond the picked part", {0, 1000, 1010, 2000, 2010, 3000}, 100, 900, 0, {500}},
        {"the picked part ends in a slab", {0, 1000, 1010, 2000, 2010, 3000}, 100, 1500, 0, {500, 1505}},
        {"closed: the stretch through the start first", {900, 1000, 1900, 2000}, 0, 4000, 4000, {-550, 950, 1450, 1950}},
        {"closed, one crossing: the whole circle", {1000}, 0, 4000, 4000, {-1000}},
        {"open, one crossing: nothing", {1000}, 0, 4000, 0, {}},
    };
    // The middles are whole numbers here, so the vectors can be compared exactly, order included.
    for (const Case& c : cases) EXPECT_EQ(ArcStretchMiddles(c.crossings, c.from, c.to, 50, c.circumference), c.middles) << c.what;
}

}  // namespace
