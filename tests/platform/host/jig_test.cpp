/*
 * Runs interactive drags from scripted input lines and checks the status each drag returns, the
 * samples it delivered and what ended up in the drawing. A "move x,y" line stands for a cursor
 * position; other lines are clicks, keywords, Enter or a cancel. In a jig drag, sampler() takes
 * the point and stores it, and update() then sees the changed entity; icedDragGen hands its
 * samples to a plain callback instead. The fixture's io holds the lines still to be read, so each
 * drag consumes from the front and leaves the rest for the next.
 */
#include <cmath>
#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "win/Codepage.h"
#include "oddb/OdDbPoint.h"

namespace {

using hosttest::DrawingTest;

// A jig that drags a point entity, recording each sample.
class PointJig : public IcEdJig {
public:
    explicit PointJig(OdDbPoint* p) : point_(p) {}
    DragStatus sampler() override
    {
        // Accepting a null response is what lets an empty line end the drag with kNull in the
        // tests below. The flags are set before acquirePoint() because they govern that very
        // request.
        setUserInputControls(static_cast<UserInputControls>(kNullResponseAccepted | kDontUpdateLastPoint));
        OdGePoint3d p;
        const DragStatus st = acquirePoint(p);
        statuses.push_back(st);
        // The entity moves on kNormal alone; an unchanged sample is recorded but leaves the
        // position as it was.
        if (st == kNormal)
            point_->setPosition(p);
        return st;
    }
    bool update() override
    {
        // Reads the position back from the entity, so each entry shows what the sampler had stored
        // by the time update() ran.
        updates.push_back(point_->position());
        return true;
    }
    OdDbEntity* entity() const override { return point_; }

    std::vector<DragStatus> statuses;
    std::vector<OdGePoint3d> updates;

private:
    // Not owned: the test's OdDbPointPtr has to outlive the jig.
    OdDbPoint* point_;
};

class Jig : public DrawingTest {};

TEST_F(Jig, MovesSampleAndUpdateThenAClickAppends)
{
    OdDbPointPtr p = OdDbPoint::createObject();
    p->setDatabaseDefaults(db.get());
    PointJig jig(p.get());
    // Five lines give four statuses, because "bad" is refused and asked again without the sampler
    // seeing a status for it.
    script({"move 1,1", "move 1,1", "bad", "move 2,3", "@1,0"});
    // "@" is relative to the last point, which the moves do not change.
    EXPECT_EQ(jig.drag(), IcEdJig::kNormal);
    ASSERT_EQ(jig.statuses.size(), 4u);
    EXPECT_EQ(jig.statuses[0], IcEdJig::kNormal);
    EXPECT_EQ(jig.statuses[1], IcEdJig::kNoChange);   // the cursor did not move
    EXPECT_EQ(jig.statuses[3], IcEdJig::kNormal);
    ASSERT_EQ(jig.updates.size(), 3u);                 // no update after no change
    EXPECT_EQ(jig.updates[1].x, 2);
    EXPECT_EQ(jig.updates[1].y, 3);
    // The last point is still the origin, so "@1,0" lands on (1,0). Had the move to (2,3) become
    // the last point, the result would be (3,3).
    EXPECT_EQ(p->position().x, 1);
    EXPECT_EQ(p->position().y, 0);
    EXPECT_EQ(countInTranscript("需要点。"), 1);
    // drag() places the point but append() is what enters it in the database, which the
    // last-entity lookup below confirms by object id.
    ASSERT_EQ(jig.append(), 0);
    sds_name last;
    ASSERT_EQ(icdbEntLast(last), RTNORM);
    OdDbObjectId id;
    oddbGetObjectId(id, last);
    EXPECT_EQ(id, p->objectId());
}

TEST_F(Jig, EscapeEnterAndEndOfInput)
{
    // The third member counts the statuses the sampler recorded. Escape, Enter and end of input
    // finish the drag without adding one, so a move followed by a cancel counts 1.
    struct Case { std::vector<const char*> lines; IcEdJig::DragStatus status; std::size_t samples; };
    const Case cases[] = {
        {{"move 1,1", "*cancel*"}, IcEdJig::kCancel, 1},
        {{"move 1,1", ""}, IcEdJig::kNull, 1},
        {{"move 1,1", "move 2,2"}, IcEdJig::kCancel, 2},   // input ends mid-drag
        {{}, IcEdJig::kCancel, 0},
    };
    for (const Case& c : cases) {
        OdDbPointPtr p = OdDbPoint::createObject();
        PointJig jig(p.get());
        ichost::session().reset();
        // Comes after reset(), so the drag reads this io whatever the reset did to the session.
        ichost::session().setUserIo(&io);
        io.lines.assign(c.lines.begin(), c.lines.end());
        EXPECT_EQ(jig.drag(), c.status);
        EXPECT_EQ(jig.statuses.size(), c.samples);
    }
    sds_name last;
    EXPECT_EQ(icdbEntLast(last), RTERROR);   // nothing was appended
}

// The jig sets its controls and keywords in its sampler, as jigs do: they
// hold for the first answer of the drag too, before any cursor move.
TEST_F(Jig, TheFirstAnswerFollowsTheControlsTheSamplerSets)
{
    class KeywordJig : public PointJig {
    public:
        using PointJig::PointJig;
        DragStatus sampler() override
        {
            // Must precede the base sampler, whose acquirePoint() call is the one that has to
            // recognise the keyword. "Undo" is first in the list, hence kKW1.
            setKeywordList("Undo");
            return PointJig::sampler();
        }
    };
    // The last member is how many lines remain unread. It proves that Enter or a keyword stopped
    // the drag at once, leaving "5,5" behind, while "bad" was skipped and the click consumed.
    struct Case { std::vector<const char*> lines; IcEdJig::DragStatus status; std::size_t left; };
    const Case cases[] = {
        {{"", "5,5"}, IcEdJig::kNull, 1},        // Enter accepted at once
        {{"undo", "5,5"}, IcEdJig::kKW1, 1},
        {{"bad", "5,5"}, IcEdJig::kNormal, 0},   // refused, then a click
    };
    for (const Case& c : cases) {
        OdDbPointPtr p = OdDbPoint::createObject();
        KeywordJig jig(p.get());
        ichost::session().reset();
        ichost::session().setUserIo(&io);
        io.lines.assign(c.lines.begin(), c.lines.end());
        EXPECT_EQ(jig.drag(), c.status) << c.lines[0];
        EXPECT_EQ(io.lines.size(), c.left) << c.lines[0];
    }
}

TEST_F(Jig, OrthoGovernsPointsFromABase)
{
    class OrthoJig : public IcEdJig {
    public:
        DragStatus sampler() override
        {
            setUserInputControls(kGovernedByOrthoMode);
            // Ortho works from the base point given here: "5,2" is 5 across and 2 up, so the
            // larger x offset stays and y becomes 0.
            return acquirePoint(got, OdGePoint3d(0, 0, 0));
        }
        bool update() override { return true; }
        OdDbEntity* entity() const override { return nullptr; }
        OdGePoint3d got;
    } jig;
    sds_resbuf on;
    on.restype = RTSHORT;
    on.resval.rint = 1;
    ASSERT_EQ(icedSetVar("ORTHOMODE", &on), RTNORM);
    script({"5,2"});
    EXPECT_EQ(jig.drag(), IcEdJig::kNormal);
    EXPECT_EQ(jig.got.x, 5);
    EXPECT_EQ(jig.got.y, 0);
}

// --- icedDragGen ------------------------------------------------------------------

std::vector<std::pair<double, double>> g_samples;
// The callback has no parameter for caller data, so samples go to a global that a test must clear
// before it starts.
int recordSample(sds_point p, sds_matrix)
{
    g_samples.emplace_back(p[0], p[1]);
    return RTNORM;
}

TEST_F(Jig, DragGenSamplesEachMoveAndTheFinalPoint)
{
    g_samples.clear();
    line(0, 0, 1, 1);
    sds_name e, ss;
    ASSERT_EQ(icdbEntNext(nullptr, e), RTNORM);
    ASSERT_EQ(icedSSAdd(e, nullptr, ss), RTNORM);
    // One script serves two drags: the first ends at the click "5,6", the second reads the last
    // two lines and is cancelled.
    script({"move 1,2", "move 3,4", "5,6", "move 1,1", "*cancel*"});
    sds_point result;
    ASSERT_EQ(icedDragGen(ss, GBK("\n终点: "), 0, recordSample, result), RTNORM);
    EXPECT_EQ(g_samples, (std::vector<std::pair<double, double>>{{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_EQ(result[0], 5);
    EXPECT_EQ(icedDragGen(ss, GBK("\n终点: "), 0, recordSample, result), RTCAN);
    // The second drag adds its one move to the three earlier samples; the cancel adds none.
    EXPECT_EQ(g_samples.size(), 4u);
    sds_name bogus = {0, 0};
    EXPECT_EQ(icedDragGen(bogus, "x", 0, recordSample, result), RTERROR);
}

}  // namespace

namespace {

// A click in a drag snaps: a kind on its own line or on the click's line.
TEST_F(Jig, ClicksSnapToTheKindNamed)
{
    line(0, 0, 20, 0);
    // Both spellings must give the same point: the click at (19,1) is moved to the line's end at
    // (20,0).
    for (const auto& lines : {std::vector<std::string>{"move 1,1", "_end", "19,1"},
                              std::vector<std::string>{"move 1,1", "END 19,1"}}) {
        OdDbPointPtr p = OdDbPoint::createObject();
        PointJig jig(p.get());
        io.lines.assign(lines.begin(), lines.end());
        EXPECT_EQ(jig.drag(), IcEdJig::kNormal);
        EXPECT_EQ(p->position(), OdGePoint3d(20, 0, 0)) << lines.back();
    }
}

}  // namespace
