// APPLOAD loads and unloads modules by path from the command line.
#include <cstdlib>
#include <string>

#include "HostFixture.h"
#include "host/modules/ModuleLoader.h"

namespace {

using hosttest::HostTest;

// Without QV_BIN the modules are looked for in the current directory.
std::string ModulePath(const std::string& name) {
    const char* bin = std::getenv("QV_BIN");
    return std::string(bin ? bin : ".") + "/" + name + ".grx";
}

class Appload : public HostTest {
protected:
    // The loader is a process-wide instance, so a module left loaded would leak into the next
    // test. It is emptied before the base teardown because modules print while unloading.
    void TearDown() override {
        grx::ModuleLoader::instance().unloadAll();
        HostTest::TearDown();
    }
    void run(std::initializer_list<std::string> answers) {
        io.lines.assign(answers.begin(), answers.end());
        ichost::session().runCommandLine("APPLOAD");
        // A leftover line would mean that APPLOAD stopped before reading all its answers.
        EXPECT_TRUE(io.lines.empty());
    }
};

TEST_F(Appload, LoadRunAndUnload) {
    const std::string alpha = ModulePath("test_mod_alpha");
    run({alpha});
    EXPECT_NE(io.transcript.find("alpha 1\n"), std::string::npos) << io.transcript;
    EXPECT_NE(io.transcript.find("已加载模块"), std::string::npos) << io.transcript;
    EXPECT_TRUE(grx::ModuleLoader::instance().isLoaded(alpha));

    // The module's command is there to type.
    io.transcript.clear();
    ichost::session().runCommandLine("alpha_hello");
    EXPECT_NE(io.transcript.find("alpha hello\n"), std::string::npos) << io.transcript;

    io.transcript.clear();
    // Loading took the full path, while unloading is given the bare file name.
    run({"U", "test_mod_alpha.grx"});
    EXPECT_NE(io.transcript.find("alpha 2\n"), std::string::npos) << io.transcript;
    EXPECT_NE(io.transcript.find("已卸载模块"), std::string::npos) << io.transcript;
    EXPECT_FALSE(grx::ModuleLoader::instance().isLoaded(alpha));
    io.transcript.clear();
    // The same command name that worked above must find nothing to run once the module is gone.
    ichost::session().runCommandLine("alpha_hello");
    EXPECT_EQ(io.transcript.find("alpha hello"), std::string::npos) << io.transcript;
}

TEST_F(Appload, FailuresAreReportedAndTheSessionGoesOn) {
    struct Case {
        std::initializer_list<std::string> answers;
        const char* message;
    };
    const Case cases[] = {
        {{ModulePath("test_mod_missing")}, "no such file"},
        {{ModulePath("test_mod_noentry")}, "exports no entry point"},
        {{"unload", "test_mod_beta.grx"}, "模块 test_mod_beta.grx 未加载。"},
    };
    for (const Case& c : cases) {
        io.transcript.clear();
        run(c.answers);
        EXPECT_NE(io.transcript.find(c.message), std::string::npos) << io.transcript;
    }
    EXPECT_TRUE(grx::ModuleLoader::instance().loadedPaths().empty());
}

}  // namespace
