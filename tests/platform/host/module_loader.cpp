// Module loading: entry point calls and their order, the fallbacks, and every
// way a module can fail to load.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/IcEdCommandStack.h"
#include "host/modules/ModuleLoader.h"
#include "host/modules/RxModule.h"
#include "win/UserIo.h"

namespace {

// Offers no input, so a request for a line sees end of input, and gathers all output in one string
// for comparison.
class CaptureIo : public win::UserIo {
public:
    bool readLine(std::string&) override { return false; }
    void write(const std::string& text) override { out += text; }
    std::string out;
};

std::string ModulePath(const std::string& name) {
    const char* bin = std::getenv("QV_BIN");
    return std::string(bin ? bin : ".") + "/" + name + ".grx";
}

class ModuleLoaderTest : public ::testing::Test {
protected:
    // SetUserIo() returns the io it replaces, which TearDown() needs in order to put it back.
    void SetUp() override { previous_ = win::SetUserIo(&io_); }
    void TearDown() override {
        // Unloading runs module code that prints, so it has to happen while io_ is still
        // installed.
        loader_.unloadAll();
        win::SetUserIo(previous_);
    }
    // Empties the buffer as it reads, so each check sees just the output since the previous one.
    std::string take() {
        std::string s = io_.out;
        io_.out.clear();
        return s;
    }
    CaptureIo io_;
    win::UserIo* previous_ = nullptr;
    // A loader belonging to the test, not the shared instance(), so each test begins with an empty
    // list of modules.
    grx::ModuleLoader loader_;
};

TEST_F(ModuleLoaderTest, EntryPointsRunAtLoadAndInReverseOrderAtUnload) {
    // In the transcripts each module prints its name with 1 at load and 2 at unload. Loading
    // alpha, beta, plain must therefore unload as plain, beta, alpha, which keeps a module
    // available until those loaded after it have finished.
    struct Case {
        std::vector<std::string> modules;
        std::string loadTranscript;
        std::string unloadTranscript;
    };
    const Case cases[] = {
        {{"test_mod_alpha", "test_mod_beta", "test_mod_plain"},
         "alpha 1\nbeta 1\nplain 1\n",
         "plain 2\nbeta 2\nalpha 2\n"},
        {{"test_mod_plain", "test_mod_alpha"}, "plain 1\nalpha 1\n", "alpha 2\nplain 2\n"},
        // A module that links against another finds its own entry point.
        {{"test_mod_alpha", "test_mod_dependent"}, "alpha 1\ndependent 1 42\n",
         "dependent 2 42\nalpha 2\n"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::vector<std::string> expectedPaths;
        for (const std::string& m : c.modules) {
            EXPECT_TRUE(loader_.load(ModulePath(m), error)) << m << ": " << error;
            char resolved[PATH_MAX];
            // loadedPaths() reports resolved paths, so the expected list goes through realpath()
            // too; otherwise a relative QV_BIN or a symbolic link would break the comparison.
            ASSERT_NE(realpath(ModulePath(m).c_str(), resolved), nullptr);
            expectedPaths.push_back(resolved);
        }
        // Taken before unloadAll(), so that load output does not mix with the unload output.
        EXPECT_EQ(take(), c.loadTranscript);
        EXPECT_EQ(loader_.loadedPaths(), expectedPaths);
        loader_.unloadAll();
        EXPECT_EQ(take(), c.unloadTranscript);
        EXPECT_TRUE(loader_.loadedPaths().empty());
    }
}

TEST_F(ModuleLoaderTest, FailuresAreOneLineAndLeaveNothingLoaded) {
    const std::string garbage = testing::TempDir() + "/qv_garbage.grx";
    {
        // The inner scope closes the stream, which writes the text out before the loader opens the
        // file. The file exists, so it gets beyond "no such file" and fails as an invalid library.
        std::ofstream f(garbage);
        f << "not a shared object\n";
    }
    struct Case {
        std::string path;
        std::string reason;      // part of the error line
        // Empty where loading is refused before the module prints anything; test_mod_throws does
        // print, showing that its entry point ran before the failure.
        std::string transcript;  // what the module's code printed
    };
    const Case cases[] = {
        {ModulePath("test_mod_missing"), "no such file", ""},
        {garbage, "cannot be loaded", ""},
        {ModulePath("test_mod_noentry"), "exports no entry point", ""},
        // The only entry point within reach is its dependency's: not taken.
        {ModulePath("test_mod_borrower"), "exports no entry point", ""},
        {ModulePath("test_mod_oldapi"), "host version 1.0", ""},
        {ModulePath("test_mod_throws"), "failed while loading: settings unreadable", "throws 1\n"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(loader_.load(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The error must also name the file: the part of the path after its last slash.
        EXPECT_NE(error.find(c.path.substr(c.path.rfind('/') + 1)), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(take(), c.transcript) << c.path;
        EXPECT_FALSE(loader_.isLoaded(c.path));
    }
    EXPECT_TRUE(loader_.loadedPaths().empty());
    // The failed ones are never called again at unload.
    loader_.unloadAll();
    EXPECT_EQ(take(), "");
}

TEST_F(ModuleLoaderTest, LoadTwiceUnloadByNameAndReload) {
    std::string error;
    ASSERT_TRUE(loader_.load(ModulePath("test_mod_alpha"), error)) << error;
    // The refused second load must not call the entry point again, so the transcript below holds a
    // single "alpha 1".
    EXPECT_FALSE(loader_.load(ModulePath("test_mod_alpha"), error));
    EXPECT_NE(error.find("already loaded"), std::string::npos) << error;
    EXPECT_EQ(take(), "alpha 1\n");

    EXPECT_FALSE(loader_.unload("test_mod_beta.grx", error));
    EXPECT_EQ(error, "模块 test_mod_beta.grx 未加载。");
    EXPECT_TRUE(loader_.unload("test_mod_alpha.grx", error)) << error;
    EXPECT_EQ(take(), "alpha 2\n");
    EXPECT_FALSE(loader_.isLoaded("test_mod_alpha.grx"));

    // Loading after an unload calls the entry point afresh. This time the module is unloaded by
    // its path, after the file name worked above.
    ASSERT_TRUE(loader_.load(ModulePath("test_mod_alpha"), error)) << error;
    EXPECT_EQ(take(), "alpha 1\n");
    EXPECT_TRUE(loader_.unload(ModulePath("test_mod_alpha"), error)) << error;
    EXPECT_EQ(take(), "alpha 2\n");
}

TEST_F(ModuleLoaderTest, ModuleCommandsComeAndGoWithTheModule) {
    std::string error;
    // Checked before loading, so that finding the command later can be credited to the module.
    EXPECT_EQ(odedRegCmds()->lookupCmd("ALPHA_HELLO"), nullptr);
    ASSERT_TRUE(loader_.load(ModulePath("test_mod_alpha"), error)) << error;
    // Lookup accepts the "_." prefix and ignores case, as this spelling of ALPHA_HELLO shows.
    const IcEdCommand* cmd = odedRegCmds()->lookupCmd("_.alpha_hello");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->group, "TEST_ALPHA");
    // Discards the load output, leaving just what the command prints for the next check.
    take();
    cmd->function();
    EXPECT_EQ(take(), "alpha hello\n");
    ASSERT_TRUE(loader_.unload("test_mod_alpha.grx", error)) << error;
    EXPECT_EQ(odedRegCmds()->lookupCmd("ALPHA_HELLO"), nullptr);
}

TEST(ModuleObject, OneObjectPerModuleNamedByItsFile) {
    const std::string path = ModulePath("test_mod_beta");
    // Opens the library directly, without the loader, to examine its exports. RTLD_NOW makes
    // unresolved symbols fail here instead of at a later call, and RTLD_LOCAL keeps this module's
    // names out of the lookup for other libraries.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // dlsym() returns an untyped pointer, so these signatures must match the exported functions
    // exactly; the compiler cannot check them.
    typedef OdRxModule* (*CreateFn)(HINSTANCE&);
    typedef void (*VersionFn)(int&, int&, int&, int&);
    auto create = reinterpret_cast<CreateFn>(dlsym(handle, "odrxCreateModuleObject"));
    auto version = reinterpret_cast<VersionFn>(dlsym(handle, "odrxGetAPIVersion"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(version, nullptr);
    // Starts at -1, so a version part the function failed to write would show up in the
    // comparison.
    int v[4] = {-1, -1, -1, -1};
    version(v[0], v[1], v[2], v[3]);
    EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int>{2, 4, 2, 0}));

    HINSTANCE instance = reinterpret_cast<HINSTANCE>(handle);
    OdRxModule* first = create(instance);
    // A second call has to return the same object, since a module keeps one for its whole life.
    OdRxModule* second = create(instance);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(path.c_str(), resolved), nullptr);
    EXPECT_EQ(first->moduleName(), resolved);

    CaptureIo io;
    win::UserIo* previous = win::SetUserIo(&io);
    EXPECT_EQ(first->initApp(), 0);
    EXPECT_EQ(first->uninitApp(), 0);
    // Restored before the local io goes out of scope, or the host would be left with a dangling
    // pointer.
    win::SetUserIo(previous);
    EXPECT_EQ(io.out, "beta 1\nbeta 2\n");
    // Last, because the module object and both function pointers belong to the library and may not
    // be used after it is closed.
    dlclose(handle);
}

TEST(ModuleObject, NoEntryPointReportsStatusThree) {
    void* handle = dlopen(ModulePath("test_mod_noentry").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    typedef OdRxModule* (*CreateFn)(HINSTANCE&);
    auto create = reinterpret_cast<CreateFn>(dlsym(handle, "odrxCreateModuleObject"));
    ASSERT_NE(create, nullptr);
    HINSTANCE instance = nullptr;
    // The module object exists even without an entry point; the lack shows as status 3 from both
    // calls. The loader test above expects such a module to be refused.
    EXPECT_EQ(create(instance)->initApp(), 3);
    EXPECT_EQ(create(instance)->uninitApp(), 3);
    dlclose(handle);
}

}  // namespace
