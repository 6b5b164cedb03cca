// Quarvel loaded and unloaded by the host's module loader: its command group
// in table order under both names, gone after unloading either module, and
// the line filters and environment read from the settings file at load.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/icad.h"
#include "host/modules/ModuleLoader.h"
#include "mfc/afx.h"
#include "quarvel/settings/Environment.h"
#include "tests/support/QvTestHost.h"
#include "win/Codepage.h"

namespace {

// The modules sit in the bin folder, beside this test.
std::string ModulePath(const std::string& name)
{
    // QV_BIN takes precedence; without it the folder is that of the running test executable,
    // whatever the working directory is.
    const char* bin = std::getenv("QV_BIN");
    std::string folder = bin ? bin : std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    return folder + "/" + name + ".grx";
}

// The six commands of the module in table order with their local names, then
// the commands added since; the ones built so far must appear in this order.
const std::vector<std::pair<std::string, std::string>> kTable = {
    {"QV_CONFIG", "qg"}, {"QV_LAYOUT", "ql"},  {"QV_DELETE", "qd"},
    {"QV_NUMEDIT", "qe"}, {"QV_SUMMARY", "qs"}, {"QV_TBEDIT", "qt"},
    {"QV_AUTONUM", "qa"}, {"QV_EXPORT", "qx"},
};

// Picks the commands of Quarvel's group out of the host's registry, in registry order. The
// pointers lead to the registered entries, so a list taken before an unload must not be used after
// it; the tests call this again instead.
std::vector<const IcEdCommand*> GroupCommands()
{
    std::vector<const IcEdCommand*> found;
    for (const IcEdCommand& c : odedRegCmds()->commands())
        if (c.group == "IArxQuarvel")
            found.push_back(&c);
    return found;
}

// Runs each test against a host with its own loader. Settings are read at load, so a test that
// needs them calls WriteIni before LoadBoth; QuarvelSymbol works only after LoadBoth.
class QuarvelModuleTest : public qvtest::HostTest {
protected:
    void TearDown() override {
        // The modules are unloaded while the host of the base fixture is still up.
        loader.unloadAll();
        HostTest::TearDown();
    }
    // slabtag is loaded first, and Quarvel's commands depend on it: unloading slabtag alone takes
    // the group away as well.
    void LoadBoth() {
        std::string error;
        ASSERT_TRUE(loader.load(ModulePath("slabtag"), error)) << error;
        ASSERT_TRUE(loader.load(ModulePath("quarvel"), error)) << error;
    }
    // A symbol of the loaded Quarvel module.
    void* QuarvelSymbol(const char* name) {
        // With RTLD_NOLOAD the lookup reaches the copy the loader has already loaded and returns
        // null if there is none, instead of loading one behind the loader's back. The dlclose
        // drops only the reference added here, so the symbol stays valid until the loader unloads
        // the module.
        void* handle = dlopen(ModulePath("quarvel").c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (!handle) return nullptr;
        void* symbol = dlsym(handle, name);
        dlclose(handle);
        return symbol;
    }
    // Takes bytes already in GBK, and binary mode writes them unchanged.
    void WriteIni(const std::string& gbkText) {
        std::ofstream out(iniPath(), std::ios::binary);
        out << gbkText;
    }
    grx::ModuleLoader loader;
};

TEST_F(QuarvelModuleTest, LoadingRegistersTheBuiltCommandsInTableOrder) {
    LoadBoth();
    const std::vector<const IcEdCommand*> group = GroupCommands();
    ASSERT_FALSE(group.empty());
    // next only moves forward through kTable. Rows without a command are skipped, so QV_CONFIG
    // followed by QV_DELETE passes with next going from 0 to 2. A command that is unknown,
    // repeated or out of order finds no row ahead, runs next to the end of the table and fails the
    // check.
    std::size_t next = 0;
    for (const IcEdCommand* c : group) {
        while (next < kTable.size() && kTable[next].first != c->globalName) ++next;
        ASSERT_LT(next, kTable.size()) << c->globalName << " is not in the table or out of order";
        EXPECT_EQ(c->localName, kTable[next].second) << c->globalName;
        EXPECT_EQ(c->flags, 0) << c->globalName;
        ++next;
    }
    EXPECT_EQ(group.front()->globalName, "QV_CONFIG");
    // The settings templates came with the module.
    for (UINT id : {100u, 101u, 102u})
        EXPECT_NE(AfxFindDialogResource(MAKEINTRESOURCE(id)), nullptr) << id;
}

TEST_F(QuarvelModuleTest, LoadingMakesExactlyTheCommandsOfTheTable) {
    LoadBoth();
    std::vector<std::pair<std::string, std::string>> names;
    for (const IcEdCommand* c : GroupCommands()) names.emplace_back(c->globalName, c->localName);
    // Stricter than the order test, which lets rows of the table be absent: here count, order and
    // both names must all match.
    EXPECT_EQ(names, kTable);
}

TEST_F(QuarvelModuleTest, CommandsAnswerToBothNamesInAnyCase) {
    LoadBoth();
    for (const IcEdCommand* c : GroupCommands()) {
        std::string lowerGlobal = c->globalName;
        // tolower is defined only for values of unsigned char and EOF, hence the inner cast.
        for (char& ch : lowerGlobal) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        std::string upperLocal = c->localName;
        for (char& ch : upperLocal) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // The last spelling puts "_." in front of the local name, which the lookup must accept as
        // well.
        for (const std::string& typed : {c->globalName, lowerGlobal, c->localName, upperLocal, "_." + c->localName}) {
            const IcEdCommand* found = odedRegCmds()->lookupCmd(typed.c_str());
            ASSERT_NE(found, nullptr) << typed;
            EXPECT_EQ(found->globalName, c->globalName) << typed;
            EXPECT_EQ(found->function, c->function) << typed;
        }
    }
}

TEST_F(QuarvelModuleTest, UnloadingEitherModuleRemovesTheGroup) {
    // Each round loads both modules again, so the second one also shows that the commands can be
    // registered anew after an unload.
    for (const char* unloaded : {"quarvel.grx", "slabtag.grx"}) {
        LoadBoth();
        ASSERT_FALSE(GroupCommands().empty());
        std::string error;
        ASSERT_TRUE(loader.unload(unloaded, error)) << error;
        EXPECT_TRUE(GroupCommands().empty()) << unloaded;
        for (const auto& row : kTable) {
            EXPECT_EQ(odedRegCmds()->lookupCmd(row.first.c_str()), nullptr) << unloaded << " " << row.first;
            EXPECT_EQ(odedRegCmds()->lookupCmd(row.second.c_str()), nullptr) << unloaded << " " << row.second;
        }
        // One of the two modules may still be loaded at this point; the next round has to start
        // with neither.
        loader.unloadAll();
    }
}

// The filter list as text: "code:value" entries joined by spaces.
std::string FilterText(const sds_resbuf* rb)
{
    std::string out;
    // A null list gives an empty text.
    for (; rb; rb = rb->rbnext) {
        if (!out.empty()) out += ' ';
        out += std::to_string(rb->restype) + ':';
        // Code 62 holds a color number in the integer member of the union; the other codes are
        // read as strings, so another numeric code in the filters would need its own branch here.
        // A null string leaves just the code and the colon.
        if (rb->restype == 62)
            out += std::to_string(rb->resval.rint);
        else if (rb->resval.rstring)
            out += GbkToUtf8(rb->resval.rstring);
    }
    return out;
}

TEST_F(QuarvelModuleTest, EntryPointIgnoresEveryOtherMessage) {
    LoadBoth();
    using EntryFn = int (*)(int, void*);
    auto entry = reinterpret_cast<EntryFn>(QuarvelSymbol("gcrxEntryPoint"));
    ASSERT_NE(entry, nullptr);
    using GetFilterFn = const sds_resbuf* (*)(int);
    // This is the mangled C++ name of GetLineFilter(int): 13 is the length of the name and the
    // final i the int parameter. Changing the signature changes the symbol, and the lookup then
    // returns null.
    auto getFilter = reinterpret_cast<GetFilterFn>(QuarvelSymbol("_Z13GetLineFilteri"));
    ASSERT_NE(getFilter, nullptr);
    // A file written after loading is not read again by a stray message.
    WriteIni("[OUTLINE]\nCount=1\nLayer_0=A\nColor_0=x\nLineType_0=y\nColorIndex_0=1\n");
    for (int message : {0, 3, 4, -1, 100}) {
        EXPECT_EQ(entry(message, nullptr), 0) << message;
        EXPECT_EQ(GroupCommands().size(), kTable.size()) << message;
        // This is the filter without any outline row. Had the message caused the file to be read
        // again, a group for layer A would stand before INSERT.
        EXPECT_EQ(FilterText(getFilter(0)), "-4:<OR 5020:INSERT -4:OR>") << message;
    }
}

TEST_F(QuarvelModuleTest, FiltersAndEnvironmentComeFromTheSettingsFileAtLoad) {
    WriteIni(Utf8ToGbk(
        "[OUTLINE]\nHighColor=3\nCount=2\n"
        "Layer_0=0\nColor_0=Red\nLineType_0=Continuous\nColorIndex_0=1\n"
        "Layer_1=不限\nColor_1=不限\nLineType_1=Continuous\nColorIndex_1=-1\n"
        "[ZIGZAG]\nCount=1\nLayer_0=磨边\nColor_0=不限\nLineType_0=不限\nColorIndex_0=-1\n"
        "[ENVIONMENT]\nPaperScale=2.5\nMaxWidth=3001\nMaxGap=3.3\n"
        "[TABLE]\nHead=Std\n"));
    LoadBoth();
    using GetFilterFn = const sds_resbuf* (*)(int);
    auto getFilter = reinterpret_cast<GetFilterFn>(QuarvelSymbol("_Z13GetLineFilteri"));
    ASSERT_NE(getFilter, nullptr);
    const std::string types = "5020:LINE,ARC,CIRCLE,LWPOLYLINE";
    // Each row of the file becomes one AND group. Row 0 gives layer 0, color 1 and its line type.
    // Row 1 has 不限 as layer and -1 as color index, so codes 8 and 62 are left out and only the
    // entity types and the line type remain. INSERT follows the rows, so blocks are selected
    // whatever the rows say.
    EXPECT_EQ(FilterText(getFilter(0)),
              "-4:<OR -4:<AND " + types + " 8:0 62:1 6:Continuous -4:AND> -4:<AND " + types +
                  " 6:Continuous -4:AND> 5020:INSERT -4:OR>");
    EXPECT_EQ(FilterText(getFilter(1)), "-4:<OR -4:<AND " + types + " 8:磨边 -4:AND> 5020:INSERT -4:OR>");
    // Kinds 0 and 1 come from [OUTLINE] and [ZIGZAG]; a kind beyond them has no filter.
    EXPECT_EQ(getFilter(2), nullptr);

    // A view of the start of the exported variable as five doubles. Their order must stay that of
    // the module's own structure, or the checks below read the wrong settings.
    struct EnvView {
        double PaperScale, MaxWidth, MaxGap, Error, DefGap;
    };
    auto* env = static_cast<const EnvView*>(QuarvelSymbol("g_Environment"));
    ASSERT_NE(env, nullptr);
    EXPECT_DOUBLE_EQ(env->PaperScale, 2.5);
    EXPECT_DOUBLE_EQ(env->MaxWidth, 3001);
    EXPECT_DOUBLE_EQ(env->MaxGap, 3.3);
    // Error is not in the file, so it keeps its default while the values around it are replaced.
    EXPECT_DOUBLE_EQ(env->Error, 2);
    // Loading shows no dialog and writes nothing.
    EXPECT_EQ(io.transcript.find("[dialog"), std::string::npos);
}

TEST_F(QuarvelModuleTest, WithoutASettingsFileTheFiltersSelectOnlyBlocks) {
    LoadBoth();
    using GetFilterFn = const sds_resbuf* (*)(int);
    auto getFilter = reinterpret_cast<GetFilterFn>(QuarvelSymbol("_Z13GetLineFilteri"));
    ASSERT_NE(getFilter, nullptr);
    for (int kind : {0, 1})
        EXPECT_EQ(FilterText(getFilter(kind)), "-4:<OR 5020:INSERT -4:OR>") << kind;

    const auto* env = static_cast<const SEnvironment*>(QuarvelSymbol("g_Environment"));
    ASSERT_NE(env, nullptr);
    const double reals[] = {env->PaperScale, env->MaxWidth, env->MaxGap, env->Error, env->DefGap, env->Height};
    // In the same order as reals: the two arrays are compared by index.
    const double expectedReals[] = {1.0, 3000, 50, 2, 0, 400};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(reals[i], expectedReals[i]) << i;
    EXPECT_STREQ(env->Title, "");
    EXPECT_STREQ(env->Head, "HEAD");
    EXPECT_STREQ(env->Body, "BODY");
    EXPECT_STREQ(env->Sum, "SUM");
    EXPECT_EQ(env->nMaxGap, 50);
    // Half of the default MaxWidth: 3000 / 2 = 1500.
    EXPECT_EQ(env->nHalfMaxWidth, 1500);
    EXPECT_EQ(env->nMaxWidth, 3000);
    EXPECT_DOUBLE_EQ(env->dTolerance, 2.0);
    EXPECT_DOUBLE_EQ(env->dWorkTolerance, 2.0);
    EXPECT_FALSE(std::ifstream(iniPath()).good());
}

// The summary command without labels to count: its prompt, the host's
// selection, and nothing more; the dialog never reads its line.
TEST_F(QuarvelModuleTest, SummaryWithoutLabelsOpensNoDialog) {
    LoadBoth();
    const struct {
        const char* what;
        std::vector<const char*> lines;
    } cases[] = {
        {"cancelled at the selection", {"*cancel*"}},
        {"only a line selected", {"ALL", ""}},
        {"nothing selected", {""}},
    };
    // Draws a line from 0,0 to 100,0, the empty entry ending the command, so that "ALL" below
    // selects something that is not a label.
    script({"0,0", "100,0", ""});
    ASSERT_EQ(ichost::session().runCommand("LINE"), RTNORM) << io.transcript;
    const std::string prompt = "请选择需要进行统计的编号";
    for (const auto& c : cases) {
        // Drops the output of LINE and of earlier cases, so the positions found below belong to
        // this run.
        io.transcript.clear();
        for (const char* l : c.lines) io.lines.push_back(l);
        // A spare answer that only a dialog would take. It must still be queued when the command
        // returns.
        io.lines.push_back("~click 1");
        ichost::session().runCommand("qs");
        const std::string t = io.transcript;
        const std::size_t at = t.find(prompt);
        ASSERT_NE(at, std::string::npos) << c.what << "\n" << t;
        EXPECT_EQ(t.find_first_not_of('\n'), at) << c.what << ": the prompt comes first\n" << t;
        // The prompt is 36 bytes long in UTF-8 and only line breaks come before it, so a search
        // from that offset skips the first prompt and finds a repeated one.
        EXPECT_EQ(t.find(prompt, prompt.size()), std::string::npos) << c.what << "\n" << t;
        EXPECT_EQ(t.find("[dialog"), std::string::npos) << c.what << "\n" << t;
        // One line left means that the command used up its own input and did not touch the click.
        EXPECT_EQ(io.lines.size(), 1u) << c.what;
        // Removes the spare click, which would otherwise be the first answer in the next case.
        io.lines.clear();
    }
}

TEST_F(QuarvelModuleTest, SettingsCommandOpensTheDialogAndCancelWritesNothing) {
    LoadBoth();
    script({"~click 2"});
    // Cancelling the dialog still counts as a normal end of the command.
    EXPECT_EQ(ichost::session().runCommand("qg"), RTNORM);
    EXPECT_NE(io.transcript.find("[dialog \"初始设置\"]"), std::string::npos) << io.transcript;
    EXPECT_NE(io.transcript.find("closed: Cancel"), std::string::npos) << io.transcript;
    EXPECT_FALSE(std::ifstream(iniPath()).good());
}

}  // namespace
