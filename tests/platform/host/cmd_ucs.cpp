// The UCS command sets the coordinate system that typed points are read in.
#include <cmath>

#include "cmd_support.h"
#include "oddb/OdDbLine.h"

namespace {

using cmdtest::CommandTest;
using cmdtest::ExpectNear;

// Each test types UCS commands at the prompt and then looks at the result from outside: through
// icedTrans, through UCSXDIR, or through the world coordinates of a line that was drawn.
class UcsCommand : public CommandTest {
protected:
    // Codes 1 and 0 name the current UCS and the world to icedTrans. The 0 after them marks a
    // point and not a displacement, so the UCS origin is added as well as the rotation.
    OdGePoint3d toWorld(const double ucs[3]) {
        sds_resbuf from{}, to{};
        from.restype = to.restype = RTSHORT;
        from.resval.rint = 1;
        to.resval.rint = 0;
        sds_point w;
        EXPECT_EQ(icedTrans(ucs, &from, &to, 0, w), RTNORM);
        return OdGePoint3d(w[0], w[1], w[2]);
    }
};

TEST_F(UcsCommand, TypedPointsAreReadInTheUcs) {
    struct Case {
        const char* what;
        std::vector<std::vector<const char*>> commands;  // answers of successive UCS commands
        double ucs[3];
        double world[3];
        double xdir[3];
    };
    // Worked example, "rotate then move": after Z 90 the UCS x axis is world Y, so the origin
    // typed as 5,0 lands at world 0,5 and the point 1,0 then reads as 0,6. In "three points" the x
    // axis runs from 10,10 through 11,11, so a point sqrt(2) along it is 11,11.
    const Case cases[] = {
        {"world", {{"W"}}, {1, 2, 3}, {1, 2, 3}, {1, 0, 0}},
        {"Enter is the world", {{"10,20"}, {""}}, {1, 2, 0}, {1, 2, 0}, {1, 0, 0}},
        {"origin by a point", {{"10,20"}}, {1, 2, 0}, {11, 22, 0}, {1, 0, 0}},
        {"origin option", {{"O", "10,20,5"}}, {0, 0, 0}, {10, 20, 5}, {1, 0, 0}},
        {"rotated about Z", {{"Z", "90"}}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
        {"Z with Enter turns 90", {{"Z", ""}}, {0, 2, 0}, {-2, 0, 0}, {0, 1, 0}},
        {"Z angle beyond radians asked again", {{"Z", "1e308", "-90"}}, {0, 2, 0}, {2, 0, 0}, {0, -1, 0}},
        // The second origin is typed in the rotated system.
        {"rotate then move", {{"Z", "90"}, {"5,0"}}, {1, 0, 0}, {0, 6, 0}, {0, 1, 0}},
        {"three points", {{"3", "10,10", "11,11", "9,11"}}, {std::sqrt(2.0), 0, 0}, {11, 11, 0},
         {std::sqrt(0.5), std::sqrt(0.5), 0}},
        {"three points with Enter origin", {{"3", "", "0,-1", "1,0"}}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}},
        // Points in a line leave the UCS as it was.
        {"three points in a line", {{"10,0"}, {"3", "0,0", "1,0", "2,0"}}, {0, 0, 0}, {10, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        // The UCS outlasts a command, so each case starts again from the world; the commands
        // inside one case build on each other on purpose.
        command("UCS", {"W"});
        for (const auto& answers : c.commands) {
            // The answers are a vector here, which command() cannot take, so the queue is filled
            // and checked by hand.
            io.lines.assign(answers.begin(), answers.end());
            ichost::session().runCommandLine("UCS");
            EXPECT_TRUE(io.lines.empty()) << c.what;
        }
        ExpectNear(toWorld(c.ucs), c.world[0], c.world[1], c.world[2], c.what);
        sds_resbuf xdir{};
        // The axis is checked as well as the point, because a case that maps 0,0,0 shows only the
        // origin and would pass with any rotation.
        ASSERT_EQ(icedGetVar("UCSXDIR", &xdir), RTNORM);
        EXPECT_NEAR(xdir.resval.rpoint[0], c.xdir[0], 1e-12) << c.what;
        EXPECT_NEAR(xdir.resval.rpoint[1], c.xdir[1], 1e-12) << c.what;
        EXPECT_NEAR(xdir.resval.rpoint[2], c.xdir[2], 1e-12) << c.what;
    }
}

TEST_F(UcsCommand, EntitiesAreStoredInWorldCoordinates) {
    // With the origin at 100,0 and a quarter turn, the typed 10,0 runs along world Y and is stored
    // as 100,10.
    command("UCS", {"100,0"});
    command("UCS", {"Z", "90"});
    command("LINE", {"0,0", "10,0", ""});
    OdDbLinePtr line = only<OdDbLine>();
    ASSERT_FALSE(line.isNull());
    ExpectNear(line->startPoint(), 100, 0, 0, "start");
    ExpectNear(line->endPoint(), 100, 10, 0, "end");
    // Going back to the world moves no entity.
    command("UCS", {"W"});
    ExpectNear(line->startPoint(), 100, 0, 0, "start after UCS W");
}

}  // namespace
