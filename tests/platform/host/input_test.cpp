/*
 * Runs the host's input calls against scripted answers. The iced functions read the lines a user
 * would type through the session, and the tests check status, value and the transcript in io.
 * Session state such as the last point, the system variables and the coordinate system carries
 * from call to call inside a test, so calls and scripted lines must stay in step. The command
 * tests go one level further: icedCommand feeds arguments to a registered command, whose prompts
 * take them in place of typed lines.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "host/impl/ScriptText.h"
#include "win/Codepage.h"
#include "win/UserIo.h"

namespace {

using hosttest::HostTest;

class Input : public HostTest {};

TEST_F(Input, PointAnswers)
{
    struct Case { const char* line; double x, y, z; };
    // Each case follows the one before it: "@" answers are relative to it.
    const Case cases[] = {
        {"1,2", 1, 2, 0},       {"  3.5 , -4 ", 3.5, -4, 0}, {"1,2,3", 1, 2, 3},
        {"@10,0", 11, 2, 3},    {"@0,-2,1", 11, 0, 4},       {"@", 11, 0, 4},
        {"1e2,-1E-1", 100, -0.1, 0},
    };
    // All answers are queued before the first prompt, so each call takes the next line. A relative
    // answer keeps what it leaves out: after 1,2,3 the answer @10,0 gives 11,2,3 with z still 3.
    for (const Case& c : cases)
        io.lines.push_back(c.line);
    for (const Case& c : cases) {
        sds_point p;
        ASSERT_EQ(icedGetPoint(nullptr, GBK("\n点: "), p), RTNORM) << c.line;
        EXPECT_EQ(p[0], c.x) << c.line;
        EXPECT_EQ(p[1], c.y) << c.line;
        EXPECT_EQ(p[2], c.z) << c.line;
    }
    sds_resbuf rb;
    ASSERT_EQ(icedGetVar("LASTPOINT", &rb), RTNORM);
    EXPECT_EQ(rb.restype, RT3DPOINT);
    EXPECT_EQ(rb.resval.rpoint[0], 100);
}

TEST_F(Input, BadAnswersAskAgainThenEnterEscapeAndEnd)
{
    // The first four lines are no points: each brings one complaint and the prompt again, so 5,6
    // is taken at the fifth showing. The empty line and *cancel* then answer one later call each.
    script({"abc", "1,", "1,2,3,4", "move 1,2", "5,6", "", "*cancel*"});
    sds_point p;
    ASSERT_EQ(icedGetPoint(nullptr, GBK("\n第一点: "), p), RTNORM);
    EXPECT_EQ(p[0], 5);
    EXPECT_EQ(p[1], 6);
    EXPECT_EQ(countInTranscript("第一点: "), 5);
    EXPECT_EQ(countInTranscript("需要点。"), 4);
    EXPECT_EQ(icedGetPoint(nullptr, GBK("点: "), p), RTNONE);
    EXPECT_EQ(icedGetPoint(nullptr, GBK("点: "), p), RTCAN);
    // The end of input answers every prompt as Escape.
    EXPECT_EQ(icedGetPoint(nullptr, GBK("点: "), p), RTCAN);
    EXPECT_EQ(icedGetPoint(nullptr, GBK("点: "), p), RTCAN);
    EXPECT_TRUE(ichost::session().endOfInput());
}

TEST_F(Input, EnterRefusedWhenInitGetForbidsIt)
{
    script({"", "2,3"});
    // With RSG_NONULL the empty line is not accepted, and the same call goes on to 2,3.
    icedInitGet(RSG_NONULL, nullptr);
    sds_point p;
    EXPECT_EQ(icedGetPoint(nullptr, GBK("点: "), p), RTNORM);
    EXPECT_EQ(p[0], 2);
    // The restriction held for one call only.
    script({""});
    EXPECT_EQ(icedGetPoint(nullptr, GBK("点: "), p), RTNONE);
}

TEST_F(Input, KeywordsAnswerRtKword)
{
    script({"y", "Next", "Q"});
    sds_point p;
    char kw[512];
    // At a point prompt a keyword comes back as the status RTKWORD, and its full spelling is
    // fetched with icedGetInput: y gives Yes. icedGetKword returns RTNORM and fills the buffer
    // itself. The keywords are set again before each call.
    icedInitGet(0, "Yes Next");
    EXPECT_EQ(icedGetPoint(nullptr, GBK("点或 [Yes/Next]: "), p), RTKWORD);
    ASSERT_EQ(icedGetInput(kw), RTNORM);
    EXPECT_STREQ(kw, "Yes");
    icedInitGet(0, "Yes Next");
    EXPECT_EQ(icedGetKword("[Yes/Next]: ", kw), RTNORM);
    EXPECT_STREQ(kw, "Next");
    // Not a keyword: asked again, then the end of input cancels.
    icedInitGet(0, "Yes Next");
    EXPECT_EQ(icedGetKword("[Yes/Next]: ", kw), RTCAN);
    EXPECT_EQ(countInTranscript("无效的选项关键字"), 1);
}

TEST_F(Input, KeywordsByAbbreviationOrAnyLongerBeginning)
{
    struct Case { const char* keywords; const char* typed; int status; const char* keyword; };
    // The capitals of a keyword are its shortest answer. Typed text must be at least that long and
    // begin the whole word, case aside: for LType, LT and lty pass while L and LTX fail. A comma
    // gives the abbreviation apart from the word, so LTYPE,LT also takes lt.
    const Case cases[] = {
        {"LType Color", "LT", RTNORM, "LType"},
        {"LType Color", "lty", RTNORM, "LType"},
        {"LType Color", "LTYPE", RTNORM, "LType"},
        {"LType Color", "L", RTCAN, ""},          // shorter than the abbreviation
        {"LType Color", "LTX", RTCAN, ""},        // not a beginning of the keyword
        {"Yes No", "ye", RTNORM, "Yes"},
        {"eXit Mark", "x", RTNORM, "eXit"},       // capitals inside: the abbreviation or the whole word
        {"eXit Mark", "exit", RTNORM, "eXit"},
        {"eXit Mark", "ex", RTCAN, ""},
        {"LTYPE,LT Color", "lt", RTNORM, "LTYPE"},
        {"LTYPE,LT Color", "LTYP", RTNORM, "LTYPE"},
        {"Mark Back", "M", RTNORM, "Mark"},
    };
    for (const Case& c : cases) {
        // A refused answer runs on into the end of input, which the session remembers, so each
        // case starts from a reset session with the io attached again.
        ichost::session().reset();
        ichost::session().setUserIo(&io);
        io.lines.assign({c.typed});
        icedInitGet(0, c.keywords);
        char kw[512] = "";
        EXPECT_EQ(icedGetKword("? ", kw), c.status) << c.keywords << " / " << c.typed;
        if (c.status == RTNORM) {
            EXPECT_STREQ(kw, c.keyword) << c.keywords << " / " << c.typed;
        }
    }
}

TEST_F(Input, OtherInputAndPlaneDistancesByInitGet)
{
    char kw[512] = "";
    sds_point p;
    double r = 0;
    int i = 0;
    script({"北侧", "abc", "两块", "anything", "@3,4,12"});
    // RSG_OTHER turns text that is no valid answer into a result instead of a complaint: the call
    // returns RTKWORD and icedGetInput gives the text as typed. For icedGetKword the status is
    // RTNORM.
    icedInitGet(RSG_OTHER, nullptr);
    EXPECT_EQ(icedGetPoint(nullptr, GBK("点: "), p), RTKWORD);
    ASSERT_EQ(icedGetInput(kw), RTNORM);
    EXPECT_STREQ(kw, GBK("北侧"));
    icedInitGet(RSG_OTHER, nullptr);
    EXPECT_EQ(icedGetReal(GBK("值: "), &r), RTKWORD);
    ASSERT_EQ(icedGetInput(kw), RTNORM);
    EXPECT_STREQ(kw, "abc");
    icedInitGet(RSG_OTHER, nullptr);
    EXPECT_EQ(icedGetInt(GBK("整数: "), &i), RTKWORD);
    icedInitGet(RSG_OTHER, "Yes No");
    EXPECT_EQ(icedGetKword("? ", kw), RTNORM);
    EXPECT_STREQ(kw, "anything");
    const sds_point base = {0, 0, 0};
    icedInitGet(RSG_2D, nullptr);
    EXPECT_EQ(icedGetDist(base, GBK("距离: "), &r), RTNORM);
    EXPECT_NEAR(r, 5, 1e-12);   // 13 with the height
    EXPECT_EQ(countInTranscript("需要"), 0);
}

// A real is typed; a distance or an angle may also be shown by points: from
// the base point, or, without one, from a first point to a second asked for.
TEST_F(Input, PointsAnswerDistancesAndAnglesNotReals)
{
    // 3,4 is refused by icedGetReal, which then takes 2.5. The pairs 1,1 to 4,5 and 1,1 to 1,3
    // give a distance of 5 and an angle of a quarter turn; the last pair is broken off at its
    // second point.
    script({"3,4", "2.5", "1,1", "4,5", "1,1", "1,3", "1,1", "*cancel*"});
    double r = 0;
    EXPECT_EQ(icedGetReal(GBK("实数: "), &r), RTNORM);
    EXPECT_EQ(r, 2.5);
    EXPECT_EQ(countInTranscript("需要数值。"), 1);
    EXPECT_EQ(icedGetDist(nullptr, GBK("距离: "), &r), RTNORM);
    EXPECT_NEAR(r, 5, 1e-12);
    EXPECT_EQ(icedGetAngle(nullptr, GBK("角度: "), &r), RTNORM);
    EXPECT_NEAR(r, M_PI / 2, 1e-12);
    EXPECT_EQ(countInTranscript("指定第二点: "), 2);
    EXPECT_EQ(icedGetDist(nullptr, GBK("距离: "), &r), RTCAN);   // Escape at the second point
}

TEST_F(Input, AnIntegerIsTypedWithoutDecimalsOrExponent)
{
    // The first two are refused although their value is whole, the lone sign because it has no
    // digits, and 99999 because it is out of range.
    script({"3.0", "3e0", "+", "99999", "-12"});
    int i = 0;
    EXPECT_EQ(icedGetInt(GBK("整数: "), &i), RTNORM);
    EXPECT_EQ(i, -12);
    EXPECT_EQ(countInTranscript("需要整数值。"), 4);
}

TEST_F(Input, NumbersDistancesAnglesStrings)
{
    // Some calls take more than one line: icedGetInt drops x before 7, and under RSG_NONEG drops
    // 1.5 and -3 before 4.
    script({"2.5", "x", "7", "1.5", "-3", "4", "@3,4", "90", "0,0", "hello world", "hello world"});
    double r = 0;
    int i = 0;
    EXPECT_EQ(icedGetReal(GBK("实数: "), &r), RTNORM);
    EXPECT_EQ(r, 2.5);
    EXPECT_EQ(icedGetInt(GBK("整数: "), &i), RTNORM);   // "x" refused, then 7
    EXPECT_EQ(i, 7);
    EXPECT_EQ(countInTranscript("需要整数值。"), 1);
    icedInitGet(RSG_NONEG, nullptr);
    EXPECT_EQ(icedGetInt(GBK("整数: "), &i), RTNORM);   // 1.5 is no integer, -3 negative
    EXPECT_EQ(i, 4);
    const sds_point base = {0, 0, 0};
    EXPECT_EQ(icedGetDist(base, GBK("距离: "), &r), RTNORM);   // from the last point (0,0) by @3,4
    EXPECT_NEAR(r, 5, 1e-12);
    // Angles are typed in degrees and returned in radians: 90 becomes pi / 2.
    EXPECT_EQ(icedGetAngle(base, GBK("角度: "), &r), RTNORM);
    EXPECT_NEAR(r, M_PI / 2, 1e-12);
    sds_point p;
    EXPECT_EQ(icedGetPoint(nullptr, GBK("点: "), p), RTNORM);
    char s[512];
    // The first argument says whether spaces belong to the answer: with 1 the whole line is kept,
    // with 0 it ends at the first space.
    EXPECT_EQ(icedGetString(1, GBK("文字: "), s), RTNORM);
    EXPECT_STREQ(s, "hello world");
    EXPECT_EQ(icedGetString(0, GBK("文字: "), s), RTNORM);
    EXPECT_STREQ(s, "hello");
}

TEST_F(Input, OrthoModeConstrainsToTheBasePoint)
{
    sds_resbuf on;
    on.restype = RTSHORT;
    on.resval.rint = 1;
    ASSERT_EQ(icedSetVar("ORTHOMODE", &on), RTNORM);
    // The larger move from the base wins and the other coordinate is taken from the base: 10,3 is
    // 9 across and 2 up, so y becomes 1; 2,-8 is 1 across and 9 down, so x becomes 1.
    script({"10,3", "2,-8"});
    const sds_point base = {1, 1, 0};
    sds_point p;
    ASSERT_EQ(icedGetPoint(base, GBK("点: "), p), RTNORM);
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[1], 1);
    ASSERT_EQ(icedGetPoint(base, GBK("点: "), p), RTNORM);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], -8);
}

TEST_F(Input, TranscriptShowsPromptsAndAnswersInUtf8)
{
    script({"1,2"});
    sds_point p;
    icedPrompt(GBK("\n你好"));
    icedGetPoint(nullptr, GBK("\n请选择起点: "), p);
    icutPrintf(GBK("\n共 %d 个，长 %.2f"), 3, 1.5);
    // A leading newline adds nothing when the output already stands at the start of a line, so
    // neither the first message nor the one after the echoed answer leaves a blank line.
    EXPECT_EQ(io.transcript, "你好\n请选择起点: 1,2\n共 3 个，长 1.50");
}

TEST_F(Input, APromptStartsAFreshLineAndMessagesStandAsTheyAre)
{
    struct Case { const char* before; const char* prompt; const char* transcript; };
    const Case cases[] = {
        {"完成", "输入: ", "完成\n输入: x\n"},
        {"完成", "\n输入: ", "完成\n输入: x\n"},
        {"完成\n", "输入: ", "完成\n输入: x\n"},
        {"", "\n输入: ", "输入: x\n"},
    };
    for (const Case& c : cases) {
        io.transcript.clear();
        // Whether the output stands at a line start is kept apart from the transcript text, so
        // clearing the string alone would let one case affect the next.
        win::SetAtLineStart(true);
        script({"x"});
        if (*c.before) icedPrompt(Utf8ToGbk(c.before).c_str());
        char answer[512] = "";
        icedGetString(0, Utf8ToGbk(c.prompt).c_str(), answer);
        EXPECT_EQ(io.transcript, c.transcript) << c.before << "|" << c.prompt;
    }
    io.transcript.clear();
    icutPrintf(GBK("表体插入失败"));
    icedPrompt(GBK("表格无法生成"));
    EXPECT_EQ(io.transcript, "表体插入失败表格无法生成") << "messages follow each other as they are";
}

// --- System variables ---------------------------------------------------------

class SysVars : public HostTest {};

TEST_F(SysVars, EachVariableHasItsValueKind)
{
    struct Case { const char* name; int kind; };
    const Case cases[] = {{"ORTHOMODE", RTSHORT}, {"cmdecho", RTSHORT}, {"ATTREQ", RTSHORT},
                          {"CMDNAMES", RTSTR},    {"UCSXDIR", RT3DPOINT}, {"UCSORG", RT3DPOINT},
                          {"UNDOCTL", RTSHORT},   {"LASTPOINT", RT3DPOINT}, {"TEXTSIZE", RTREAL},
                          {"CLAYER", RTSTR}};
    for (const Case& c : cases) {
        sds_resbuf rb;
        ASSERT_EQ(icedGetVar(c.name, &rb), RTNORM) << c.name;
        EXPECT_EQ(rb.restype, c.kind) << c.name;
        // A string value is allocated for the caller, who frees it with icad_free; the other kinds
        // are held in the buffer itself.
        if (rb.restype == RTSTR)
            icad_free(rb.resval.rstring);
    }
    sds_resbuf rb;
    EXPECT_EQ(icedGetVar("NO_SUCH_VAR", &rb), RTERROR);
}

TEST_F(SysVars, SetChecksKindAndReadOnly)
{
    sds_resbuf rb;
    rb.restype = RTSHORT;
    rb.resval.rint = 0;
    EXPECT_EQ(icedSetVar("CMDECHO", &rb), RTNORM);
    sds_resbuf got;
    ASSERT_EQ(icedGetVar("CMDECHO", &got), RTNORM);
    EXPECT_EQ(got.resval.rint, 0);

    // Only the first refusal is about the kind. CMDNAMES is a string and UCSXDIR a point, so the
    // values below fit them and the refusal comes from the variable itself.
    sds_resbuf text;
    text.restype = RTSTR;
    text.resval.rstring = const_cast<char*>("1");
    EXPECT_EQ(icedSetVar("CMDECHO", &text), RTERROR);            // wrong kind
    EXPECT_EQ(icedSetVar("CMDNAMES", &text), RTERROR);           // read only
    sds_resbuf point;
    point.restype = RT3DPOINT;
    point.resval.rpoint[0] = 0;
    point.resval.rpoint[1] = 1;
    point.resval.rpoint[2] = 0;
    EXPECT_EQ(icedSetVar("UCSXDIR", &point), RTERROR);           // set through the UCS
    rb.restype = RTREAL;
    rb.resval.rreal = 7.5;
    EXPECT_EQ(icedSetVar("TEXTSIZE", &rb), RTNORM);
    ASSERT_EQ(icedGetVar("TEXTSIZE", &got), RTNORM);
    EXPECT_EQ(got.resval.rreal, 7.5);
}

// --- Coordinate systems ---------------------------------------------------------

class Ucs : public HostTest {};

TEST_F(Ucs, TransBetweenWorldAndARotatedMovedUcs)
{
    // The UCS x axis points along world Y and its y axis along world -X. For 2,3,5 the world point
    // is 10 - 3, 20 + 2, 5, so 7,22,5; as a displacement it is -3,2,5.
    const double origin[3] = {10, 20, 0}, x[3] = {0, 1, 0}, y[3] = {-1, 0, 0};
    ichost::session().setUcs(origin, x, y);
    sds_resbuf world, user;
    // A short of 0 names the world system and 1 the current UCS.
    world.restype = RTSHORT;
    world.resval.rint = 0;
    user.restype = RTSHORT;
    user.resval.rint = 1;
    struct Case { sds_point ucs; int disp; sds_point wcs; };
    const Case cases[] = {
        {{0, 0, 0}, 0, {10, 20, 0}},
        {{1, 0, 0}, 0, {10, 21, 0}},
        {{0, 1, 0}, 0, {9, 20, 0}},
        {{2, 3, 5}, 0, {7, 22, 5}},
        {{1, 0, 0}, 1, {0, 1, 0}},     // a displacement ignores the origin
        {{2, 3, 5}, 1, {-3, 2, 5}},
    };
    for (const Case& c : cases) {
        sds_point w, back;
        ASSERT_EQ(icedTrans(c.ucs, &user, &world, c.disp, w), RTNORM);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(w[i], c.wcs[i], 1e-12);
        ASSERT_EQ(icedTrans(w, &world, &user, c.disp, back), RTNORM);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(back[i], c.ucs[i], 1e-12);
    }
    sds_resbuf xdir;
    ASSERT_EQ(icedGetVar("UCSXDIR", &xdir), RTNORM);
    EXPECT_NEAR(xdir.resval.rpoint[0], 0, 1e-15);
    EXPECT_NEAR(xdir.resval.rpoint[1], 1, 1e-15);
    sds_resbuf org;
    ASSERT_EQ(icedGetVar("UCSORG", &org), RTNORM);
    EXPECT_EQ(org.resval.rpoint[0], 10);
}

TEST_F(Ucs, TypedPointsAreInTheUcsAndBadSystemsAreRefused)
{
    const double origin[3] = {100, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    ichost::session().setUcs(origin, x, y);
    sds_resbuf world, user, bad;
    world.restype = RTSHORT;
    world.resval.rint = 0;
    user.restype = RTSHORT;
    user.resval.rint = 1;
    bad.restype = RTSHORT;
    bad.resval.rint = 7;
    const sds_point p = {1, 1, 0};
    sds_point r;
    EXPECT_EQ(icedTrans(p, &bad, &world, 0, r), RTERROR);
    EXPECT_EQ(icedTrans(p, nullptr, &world, 0, r), RTERROR);
    // An extrusion of +Z is the world itself.
    sds_resbuf ext;
    ext.restype = RT3DPOINT;
    ext.resval.rpoint[0] = 0;
    ext.resval.rpoint[1] = 0;
    ext.resval.rpoint[2] = 1;
    ASSERT_EQ(icedTrans(p, &ext, &world, 0, r), RTNORM);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 1);
    ASSERT_EQ(icedTrans(p, &user, &world, 0, r), RTNORM);
    EXPECT_EQ(r[0], 101);
}

// --- Commands fed with arguments --------------------------------------------------

std::vector<std::string> g_answers;
// Registered as T_ASK by the Command fixture. Answers go to g_answers, a global because a command
// function takes no arguments. The first two prompts end the command at any status but RTNORM
// without a record, so the number of answers shows how far it came. std::to_string writes six
// decimals, hence 1.000000.
void askThree()
{
    sds_point p;
    double r;
    char s[512];
    if (icedGetPoint(nullptr, GBK("\n点: "), p) == RTNORM)
        g_answers.push_back(std::to_string(p[0]) + "," + std::to_string(p[1]));
    else
        return;
    if (icedGetReal(GBK("\n值: "), &r) == RTNORM)
        g_answers.push_back(std::to_string(r));
    else
        return;
    const int st = icedGetString(0, GBK("\n文字: "), s);
    // The quotes tell an empty string, '', from a cancelled prompt.
    g_answers.push_back(st == RTNORM ? std::string("'") + s + "'" : "cancel");
}

class Command : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        g_answers.clear();
        odedRegCmds()->addCommand("HOSTTEST", "T_ASK", "", 0, askThree);
    }
};

TEST_F(Command, TypedArgumentsAnswerThePrompts)
{
    const sds_point p = {1, 2, 0};
    // Arguments come in pairs of type and value, closed by a 0. The final empty string is an
    // answer like Enter, so the third prompt yields '' and does not wait for the user.
    EXPECT_EQ(icedCommand(RTSTR, "_.T_ASK", RTPOINT, p, RTREAL, 4.5, RTSTR, "", 0), RTNORM);
    EXPECT_EQ(g_answers, (std::vector<std::string>{"1.000000,2.000000", "4.500000", "''"}));
}

TEST_F(Command, PauseTakesTheUsersAnswerAndMissingOnesComeFromTheUser)
{
    // The single backslash is a pause: 7,8 comes from the user, 1.0 from the arguments, and once
    // those are used up abc comes from the user again.
    script({"7,8", "abc"});
    EXPECT_EQ(icedCommand(RTSTR, "T_ASK", RTSTR, "\\", RTREAL, 1.0, 0), RTNORM);
    EXPECT_EQ(g_answers, (std::vector<std::string>{"7.000000,8.000000", "1.000000", "'abc'"}));
}

int g_ones = 0;
void countOne() { ++g_ones; }

TEST_F(Command, ArgumentsLeftOverAreTypedAtTheCommandPrompt)
{
    g_ones = 0;
    odedRegCmds()->addCommand("HOSTTEST", "T_ONE", "", 0, countOne);
    const sds_point p = {1, 2, 0};
    // T_ASK uses the first three arguments; the two strings left over run as commands, found in
    // either case, and raise g_ones to 2.
    EXPECT_EQ(icedCommand(RTSTR, "T_ASK", RTPOINT, p, RTREAL, 1.0, RTSTR, "s", RTSTR, "T_ONE", RTSTR, "t_one", 0),
              RTNORM);
    EXPECT_EQ(g_answers.size(), 3u);
    EXPECT_EQ(g_ones, 2);
    // Nothing of it is left for the next command.
    script({"9,9", "5", "z"});
    EXPECT_EQ(icedCommand(RTSTR, "T_ASK", 0), RTNORM);
    // g_answers is not cleared between the two runs, so index 3 is the first answer of the second.
    EXPECT_EQ(g_answers[3], "9.000000,9.000000");
}

TEST_F(Command, CancelByTheUserAnswersRtcan)
{
    script({"*cancel*"});
    // The cancel meets the first prompt, so askThree returns before recording anything. An unknown
    // command gives RTERROR instead.
    EXPECT_EQ(icedCommand(RTSTR, "T_ASK", 0), RTCAN);
    EXPECT_TRUE(g_answers.empty());
    EXPECT_EQ(icedCommand(RTSTR, "NO_SUCH_COMMAND", 0), RTERROR);
}

TEST_F(Command, CmdEchoZeroHidesTheFedDialogue)
{
    sds_resbuf off;
    off.restype = RTSHORT;
    off.resval.rint = 0;
    ASSERT_EQ(icedSetVar("CMDECHO", &off), RTNORM);
    const sds_point p = {1, 2, 0};
    EXPECT_EQ(icedCommand(RTSTR, "T_ASK", RTPOINT, p, RTREAL, 4.5, RTSTR, "x", 0), RTNORM);
    EXPECT_EQ(g_answers.size(), 3u);
    EXPECT_EQ(io.transcript.find("点: "), std::string::npos);
    off.resval.rint = 1;
    ASSERT_EQ(icedSetVar("CMDECHO", &off), RTNORM);
    EXPECT_EQ(icedCommand(RTSTR, "T_ASK", RTPOINT, p, RTREAL, 4.5, RTSTR, "x", 0), RTNORM);
    // Exactly 1, since the run with CMDECHO 0 wrote no such line although its answers arrived.
    EXPECT_EQ(countInTranscript("点: 1,2\n"), 1);
}

TEST_F(Command, FedNumbersAreTypedAsAUserWouldTypeThem)
{
    struct Case { double value; const char* typed; };
    const Case cases[] = {
        {30, "30"},          {1200, "1200"},  {-2000, "-2000"},         {0.5, "0.5"},
        {0.1, "0.1"},        {1e-4, "0.0001"}, {123456789.125, "123456789.125"},
        {1e-7, "1e-07"},     {1e20, "1e+20"}, {0, "0"},
    };
    for (const Case& c : cases) {
        // The text must be short and still read back as the same double, so 123456789.125 keeps
        // all twelve digits while 0.1 stays 0.1. Very small and very large values go to exponent
        // form.
        EXPECT_EQ(ichost::formatNumber(c.value), c.typed);
        EXPECT_EQ(std::strtod(ichost::formatNumber(c.value).c_str(), nullptr), c.value) << c.typed;
    }
    // A fed scale of 80 is echoed as 80, not 8e+01.
    EXPECT_EQ(icedCommand(RTSTR, "T_ASK", RTSTR, "0,0", RTREAL, 80.0, RTSTR, "s", 0), RTNORM);
    EXPECT_EQ(countInTranscript("值: 80\n"), 1) << io.transcript;
}

TEST_F(Command, ResultBufferFormRunsTheSame)
{
    const sds_point p = {3, 4, 0};
    sds_resbuf* args = icutBuildList(RTSTR, "T_ASK", RTPOINT, p, RTREAL, 2.0, RTSTR, "w", 0);
    EXPECT_EQ(icedCmd(args), RTNORM);
    // icedCmd leaves the list with the caller, who releases it.
    icutRelRb(args);
    EXPECT_EQ(g_answers, (std::vector<std::string>{"3.000000,4.000000", "2.000000", "'w'"}));
}

// --- Temporary vectors ------------------------------------------------------------

TEST_F(Input, GrDrawRecordsVectorsUntilARedraw)
{
    const sds_point a = {0, 0, 0}, b = {1, 1, 0};
    EXPECT_EQ(icedGrDraw(a, b, 7, 0), RTNORM);
    EXPECT_EQ(icedGrDraw(b, a, 1, 1), RTNORM);
    // A wrong count ends the test here, since the next line indexes the second vector.
    ASSERT_EQ(ichost::session().tempVectors().size(), 2u);
    EXPECT_EQ(ichost::session().tempVectors()[1].color, 1);
    EXPECT_EQ(icedRedraw(nullptr, 1), RTNORM);
    EXPECT_TRUE(ichost::session().tempVectors().empty());
    EXPECT_NE(sds_getmainhwnd(), nullptr);
}

}  // namespace
