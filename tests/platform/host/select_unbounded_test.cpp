// Lines without end (XLINE, RAY) have no extents box: crossing windows,
// fences and picks still meet them wherever they pass, a window never holds
// them, and the index follows them as they move, go and come back.
#include <algorithm>

#include "DrawingFixture.h"

namespace {

using hosttest::DrawingTest;
using qvtest::Style;
typedef std::vector<OdDbObjectId> Ids;

// A selection is returned as a plain list of ids, so EXPECT_EQ on it checks the order of the
// entities as well as which ones were met.
class Unbounded : public DrawingTest {
protected:
    // Mode "C", "W", "F" (points as corners or fence) or ":E" (one point picked).
    Ids select(const char* mode, std::initializer_list<std::pair<double, double>> pts)
    {
        std::vector<sds_point> p(pts.size());
        size_t i = 0;
        for (const auto& q : pts) {
            p[i][0] = q.first;
            p[i][1] = q.second;
            p[i][2] = 0;
            ++i;
        }
        sds_name ss;
        int st;
        if (std::string(mode) == "F") {
            sds_resbuf* head = nullptr;
            // Each node is put in front of the chain, so the points are walked from last to first
            // to leave the first one at the head. For points a, b, c the chain grows as c, then
            // b-c, then a-b-c.
            for (size_t k = p.size(); k-- > 0;) {
                sds_resbuf* rb = icutBuildList(RT3DPOINT, p[k], 0);
                rb->rbnext = head;
                head = rb;
            }
            st = icedSSGet("F", head, nullptr, nullptr, ss);
            icutRelRb(head);
        } else {
            // A pick passes a null second point. The two corner modes pass both.
            st = icedSSGet(mode, p[0], p.size() > 1 ? p[1] : nullptr, nullptr, ss);
        }
        // A selection that meets nothing and a call that fails both end here as an empty list, and
        // the set is not freed because none was handed out.
        if (st != RTNORM)
            return Ids();
        // The ids are read out before the set is released, since the name in ss is no longer
        // usable after icedSSFree.
        Ids ids = members(ss);
        icedSSFree(ss);
        return ids;
    }
};

TEST_F(Unbounded, CrossingFencePickMeetThemWindowsNeverHoldThem)
{
    const OdDbObjectId diagonal = unbounded(false, 0, 0, 1, 1);   // XLINE y = x
    const OdDbObjectId up = unbounded(true, 100, 0, 0, 3);        // RAY x = 100, y >= 0 (direction of any length)
    struct Case {
        const char* what;
        const char* mode;
        std::initializer_list<std::pair<double, double>> pts;
        Ids want;
    };
    // Expected ids stand in creation order. The second crossing box touches y = x at one point
    // only, its corner (-1e7 + 1, -1e7 + 1), so meeting a corner counts. The fence from (0, 5) to
    // (90, 95) runs along y = x + 5 and stays parallel. The pick at (500, 500.5) is about 0.35
    // from the xline and hits, while (500, 510) is about 7 away and misses.
    const Case cases[] = {
        {"crossing far along the xline", "C", {{1e6 - 1, 1e6 - 1}, {1e6 + 1, 1e6 + 1}}, {diagonal}},
        {"crossing far back along the xline", "C", {{-1e7 - 1, -1e7 + 1}, {-1e7 + 1, -1e7 + 3}}, {diagonal}},
        {"crossing beside the xline", "C", {{10, 0}, {12, 1}}, {}},
        {"crossing far up the ray", "C", {{99, 1e5}, {101, 1e5 + 1}}, {up}},
        {"crossing behind the ray's base", "C", {{99, -10}, {101, -5}}, {}},
        {"crossing round both", "C", {{95, 95}, {105, 105}}, {diagonal, up}},
        {"fence across the xline", "F", {{-500, -400}, {-400, -500}}, {diagonal}},
        {"fence along the xline, off it", "F", {{0, 5}, {90, 95}}, {}},
        {"fence across the ray's line behind its base", "F", {{90, -5}, {110, -5}}, {}},
        {"fence across the ray", "F", {{90, 50}, {110, 50}, {110, 60}}, {up}},
        {"pick on the xline", ":E", {{500, 500.5}}, {diagonal}},
        {"pick beside the xline", ":E", {{500, 510}}, {}},
        {"pick on the ray far up", ":E", {{100.5, 2000}}, {up}},
        {"pick below the ray's base", ":E", {{100, -4}}, {}},
        {"window round both base points", "W", {{-1e6, -1e6}, {1e6, 1e6}}, {}},
        {"far miss", "C", {{1e6, -1e6}, {1e6 + 1, -1e6 + 1}}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(select(c.mode, c.pts), Ids(c.want)) << c.what;
}

TEST_F(Unbounded, OtherEntitiesAndDrawingOrderStayAsTheyWere)
{
    const OdDbObjectId first = line(0, 10, 10, 10);
    const OdDbObjectId across = unbounded(false, 5, 0, 0, 1);   // x = 5
    const OdDbObjectId last = circle(5, 5, 2);
    // The xline was created between the line and the circle and must come back between them, not
    // after the entities that have extents.
    EXPECT_EQ(select("C", {{0, 0}, {10, 12}}), (Ids{first, across, last}));
    EXPECT_EQ(select("W", {{-1, 0}, {11, 12}}), (Ids{first, last}));
    // The nearer wins a pick: the line at y = 10 over the xline 1.5 away.
    EXPECT_EQ(select(":E", {{6.5, 10.5}}), Ids{first});
    // Here the xline is 0.5 away and the line at y = 10 is 2 away, so the pick goes the other way.
    EXPECT_EQ(select(":E", {{5.5, 12}}), Ids{across});
}

TEST_F(Unbounded, TheIndexFollowsThemThroughMovesErasuresAndUndo)
{
    const OdDbObjectId ray = unbounded(true, 0, 0, 1, 0);
    EXPECT_EQ(select("C", {{50, -1}, {51, 1}}), Ids{ray});   // the index is built here
    // The move and the erasure below fall into one undo record, so the single undo() takes back
    // both and the ray returns to y = 0, not to y = 100.
    db->startUndoRecord();
    {
        // The inner scope matters: the object is closed when the pointer goes out of it, so the
        // queries after the brace see a closed entity.
        OdDbEntityPtr e = ray.safeOpenObject(OdDb::kForWrite);
        OdGeMatrix3d up;
        up.setToTranslation(OdGeVector3d(0, 100, 0));
        ASSERT_EQ(e->transformBy(up), eOk);
        EXPECT_EQ(select("C", {{50, 99}, {51, 101}}), Ids{ray}) << "while open for write";
    }
    EXPECT_TRUE(select("C", {{50, -1}, {51, 1}}).empty()) << "moved away";
    EXPECT_EQ(select("C", {{50, 99}, {51, 101}}), Ids{ray}) << "found where it went";
    {
        OdDbObjectPtr o = ray.safeOpenObject(OdDb::kForWrite);
        o->erase();
    }
    EXPECT_TRUE(select("C", {{50, 99}, {51, 101}}).empty()) << "erased";
    db->undo();
    EXPECT_EQ(select("C", {{50, -1}, {51, 1}}), Ids{ray}) << "undo brings it back where it was";
    const OdDbObjectId xline = unbounded(false, 0, 0, 0, 1);
    // The box around the origin meets the ray at its base and the xline x = 0. The ray comes first
    // although it was erased and restored in between.
    EXPECT_EQ(select("C", {{-1, -1}, {1, 1}}), (Ids{ray, xline})) << "appended, in drawing order";
}

}  // namespace
