/*
 * Checks how commands are registered, looked up, removed and run by the session's command loop.
 * Tests put plain functions on the stack returned by odedRegCmds(), queue input lines with
 * script(), run the loop to the end of the input, and then read what happened from the global log
 * g_ran or from the transcript. The log is cleared before each test, and the second command group
 * is removed on both sides of it, so that names left on the stack do not reach another test.
 */
#include <string>
#include <vector>

#include "HostFixture.h"
#include "win/Codepage.h"

namespace {

// Commands are plain functions without arguments, so the order in which they ran is kept in a
// global.
std::vector<std::string> g_ran;
void runA() { g_ran.push_back("A"); }
void runB() { g_ran.push_back("B"); }
void runC() { g_ran.push_back("C"); }

class CommandStack : public hosttest::HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        g_ran.clear();
        // The result is ignored: removing a group that is not there returns -1 and does no harm.
        odedRegCmds()->removeGroup("HOSTTEST2");
    }
    void TearDown() override
    {
        odedRegCmds()->removeGroup("HOSTTEST2");
        HostTest::TearDown();
    }
};

TEST_F(CommandStack, LookupByEitherNameAnyCaseWithPrefixes)
{
    IcEdCommandStack* stack = odedRegCmds();
    ASSERT_EQ(stack->addCommand("HOSTTEST", "QV_TEST", GBK("测试命令"), 0, runA), 0);
    struct Case { const char* typed; bool found; };
    const std::string local = GBK("测试命令");
    // Both strings must outlive the table below, which keeps only their c_str() pointers.
    const std::string localUnder = "_" + local;
    // One underscore and one dot may stand before the name, in either order. A second underscore
    // is not stripped, and a part of a name does not match.
    const Case cases[] = {
        {"QV_TEST", true},  {"qv_test", true},  {"Qv_Test", true},  {"_QV_TEST", true},
        {".qv_test", true}, {"_.QV_TEST", true}, {"._qv_test", true}, {local.c_str(), true},
        {localUnder.c_str(), true}, {"QV_TES", false}, {"QV_TESTX", false}, {"__.QV_TEST", false},
        {"", false},        {"_", false},
    };
    for (const Case& c : cases) {
        const IcEdCommand* cmd = stack->lookupCmd(c.typed);
        EXPECT_EQ(cmd != nullptr, c.found) << c.typed;
        if (cmd) {
            EXPECT_EQ(cmd->function, &runA);
        }
    }
}

TEST_F(CommandStack, RemoveGroupLeavesOtherGroups)
{
    IcEdCommandStack* stack = odedRegCmds();
    ASSERT_EQ(stack->addCommand("HOSTTEST", "T_ONE", "T_ONE_L", 0, runA), 0);
    ASSERT_EQ(stack->addCommand("HOSTTEST", "T_TWO", "T_TWO_L", 0, runB), 0);
    ASSERT_EQ(stack->addCommand("HOSTTEST2", "T_THREE", "T_THREE_L", 0, runC), 0);
    EXPECT_EQ(stack->removeGroup("hosttest"), 0);
    EXPECT_EQ(stack->lookupCmd("T_ONE"), nullptr);
    EXPECT_EQ(stack->lookupCmd("T_TWO_L"), nullptr);
    EXPECT_NE(stack->lookupCmd("T_THREE"), nullptr);
    // Removing a group that is gone is harmless.
    EXPECT_EQ(stack->removeGroup("HOSTTEST"), -1);
    EXPECT_NE(stack->lookupCmd("t_three_l"), nullptr);
}

TEST_F(CommandStack, NameTakenByAnotherGroupIsRefused)
{
    IcEdCommandStack* stack = odedRegCmds();
    ASSERT_EQ(stack->addCommand("HOSTTEST", "T_DUP", "T_DUP_L", 0, runA), 0);
    // Names are compared without regard to case and across both kinds: t_dup clashes with the
    // global name, and in the next line T_DUP is refused as a local name.
    EXPECT_EQ(stack->addCommand("HOSTTEST2", "t_dup", "OTHER", 0, runB), -1);
    EXPECT_EQ(stack->addCommand("HOSTTEST2", "OTHER", "T_DUP", 0, runB), -1);
    // The same group may register a command again: the new entry replaces the old.
    EXPECT_EQ(stack->addCommand("HOSTTEST", "T_DUP", "T_DUP_L", 0, runC), 0);
    ASSERT_NE(stack->lookupCmd("T_DUP"), nullptr);
    EXPECT_EQ(stack->lookupCmd("T_DUP")->function, &runC);
    EXPECT_EQ(stack->addCommand("HOSTTEST", "T_NOFN", "", 0, nullptr), -1);
}

TEST_F(CommandStack, CommandLoopRunsTypedCommandsAndReportsUnknownOnes)
{
    odedRegCmds()->addCommand("HOSTTEST", "T_ONE", "T_ONE_L", 0, runA);
    odedRegCmds()->addCommand("HOSTTEST", "T_TWO", "T_TWO_L", 0, runB);
    // The comment and the blank line run nothing, and the blank line does not repeat t_one, or the
    // log would start with A, A. NOSUCH is reported and the cancel passes, leaving A, B, A.
    script({"; a comment", "t_one", "", "NOSUCH", "_.T_TWO_L", "*cancel*", "T_ONE"});
    ichost::session().runCommandLoop();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_EQ(countInTranscript("未知命令“NOSUCH”"), 1);
    EXPECT_EQ(countInTranscript("a comment"), 0);
    EXPECT_TRUE(ichost::session().endOfInput());
}

std::string g_cmdnames;
void recordCmdNames()
{
    sds_resbuf rb;
    ASSERT_EQ(icedGetVar("CMDNAMES", &rb), RTNORM);
    ASSERT_EQ(rb.restype, RTSTR);
    g_cmdnames = rb.resval.rstring;
    // The string from icedGetVar belongs to the caller and is freed with icad_free.
    icad_free(rb.resval.rstring);
}
void outerCommand() { icedCommand(RTSTR, "T_INNER", 0); }

TEST_F(CommandStack, CmdNamesFollowsRunningCommands)
{
    odedRegCmds()->addCommand("HOSTTEST", "T_OUTER", "", 0, outerCommand);
    odedRegCmds()->addCommand("HOSTTEST", "T_INNER", "", 0, recordCmdNames);
    script({"T_OUTER"});
    ichost::session().runCommandLoop();
    // The names are read while both commands are running, outermost first and joined by an
    // apostrophe. Once the loop is done the variable is an empty string again.
    EXPECT_EQ(g_cmdnames, "T_OUTER'T_INNER");
    sds_resbuf rb;
    ASSERT_EQ(icedGetVar("CMDNAMES", &rb), RTNORM);
    EXPECT_STREQ(rb.resval.rstring, "");
    icad_free(rb.resval.rstring);
}

void throwing() { throw std::runtime_error("boom"); }

TEST_F(CommandStack, EscapingExceptionIsReportedAndTheLoopGoesOn)
{
    odedRegCmds()->addCommand("HOSTTEST", "T_THROW", "", 0, throwing);
    odedRegCmds()->addCommand("HOSTTEST", "T_ONE", "", 0, runA);
    script({"T_THROW", "T_ONE"});
    ichost::session().runCommandLoop();
    EXPECT_EQ(countInTranscript("boom"), 1);
    EXPECT_EQ(g_ran, std::vector<std::string>{"A"});
}

// A command that asks for points until it gets a cancel, forever: the end of
// input still ends the run.
void neverGivesUp()
{
    sds_point p;
    // The result is ignored and the loop has no exit, so the command can end only if the host
    // breaks out of it.
    for (;;)
        icedGetPoint(nullptr, GBK("\n点: "), p);
}

TEST_F(CommandStack, CommandThatIgnoresCancelStillEndsAtEndOfInput)
{
    odedRegCmds()->addCommand("HOSTTEST", "T_STUBBORN", "", 0, neverGivesUp);
    odedRegCmds()->addCommand("HOSTTEST", "T_ONE", "", 0, runA);
    script({"T_STUBBORN"});
    ichost::session().runCommandLoop();
    EXPECT_EQ(countInTranscript("已中止"), 1);
}

void postsTwo()
{
    // The newline is the Enter that ends the posted command line.
    icedPostCommand("T_ONE\n");
    icedPostCommand("T_TWO\n");
    g_ran.push_back("P");
}

TEST_F(CommandStack, PostedCommandsRunAfterTheCurrentOneInOrder)
{
    odedRegCmds()->addCommand("HOSTTEST", "T_POST", "", 0, postsTwo);
    odedRegCmds()->addCommand("HOSTTEST", "T_ONE", "", 0, runA);
    odedRegCmds()->addCommand("HOSTTEST", "T_TWO", "", 0, runB);
    script({"T_POST", "T_ONE"});
    ichost::session().runCommandLoop();
    // P comes first although it is logged after both posts, so posting does not run anything at
    // once. The posted A and B then go ahead of the T_ONE still waiting in the script.
    EXPECT_EQ(g_ran, (std::vector<std::string>{"P", "A", "B", "A"}));
}

}  // namespace
