// OPEN, SAVE and SAVEAS, and saving that never damages the file it replaces.
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cmd_support.h"
#include "oddb/OdDbLine.h"

namespace {

using cmdtest::CommandTest;
using cmdtest::ExpectNear;

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Files of dir whose names start with prefix.
std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0)
                found.push_back(e->d_name);
        closedir(d);
    }
    return found;
}

class FileCommand : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        dir = testing::TempDir() + "/qv_cmd_file_" + std::to_string(getpid());
        mkdir(dir.c_str(), 0755);
    }
    void TearDown() override {
        for (const std::string& f : FilesStartingWith(dir, ""))
            if (f != "." && f != "..")
                std::remove((dir + "/" + f).c_str());
        rmdir(dir.c_str());
        CommandTest::TearDown();
    }
    std::string dir;
};

TEST_F(FileCommand, SaveAsOpenAndSave) {
    command("LINE", {"1,2", "3,4", ""});
    const std::string path = dir + "/first";
    command("SAVEAS", {path.c_str()});
    EXPECT_NE(Slurp(path + ".dxf").find("LINE"), std::string::npos);
    EXPECT_EQ(ichost::HostDrawing::path(), path + ".dxf");

    // A new drawing, then the saved one opened again.
    ichost::HostDrawing::newDrawing();
    db = ichost::HostDrawing::database();
    EXPECT_TRUE(entities().empty());
    command("OPEN", {(path + ".dxf").c_str()});
    db = ichost::HostDrawing::database();
    OdDbLinePtr line = only<OdDbLine>();
    ASSERT_FALSE(line.isNull());
    ExpectNear(line->startPoint(), 1, 2, 0, "start");
    ExpectNear(line->endPoint(), 3, 4, 0, "end");
    line = nullptr;

    // SAVE writes to the drawing's own file without asking.
    command("CIRCLE", {"0,0", "1"});
    command("SAVE", {});
    EXPECT_NE(Slurp(path + ".dxf").find("CIRCLE"), std::string::npos);
    // No temporary file is left beside it.
    EXPECT_TRUE(FilesStartingWith(dir, ".").size() == 2u) << FilesStartingWith(dir, ".").size();
}

TEST_F(FileCommand, OpenFailuresKeepTheDrawing) {
    command("LINE", {"0,0", "1,0", ""});
    const std::string garbage = dir + "/garbage.dxf";
    std::ofstream(garbage) << "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\nnot a number\n";
    const std::string missing = dir + "/missing.dxf";
    for (const std::string& path : {missing, garbage}) {
        // The line is unsaved: OPEN asks first, and No still keeps it when the file fails.
        command("OPEN", {path.c_str(), "N"});
        EXPECT_NE(io.transcript.find("无法打开图形"), std::string::npos) << path;
        EXPECT_EQ(ichost::HostDrawing::database(), db) << path;
        EXPECT_EQ(entities().size(), 1u) << path;
    }
}

TEST_F(FileCommand, SaveToAMissingFolderFails) {
    command("SAVEAS", {(dir + "/no/such/folder/x.dxf").c_str()});
    EXPECT_NE(io.transcript.find("保存失败"), std::string::npos) << io.transcript;
    EXPECT_EQ(ichost::HostDrawing::path(), "");
    // A format the host cannot write: the reason names the file asked for.
    const std::string dwg = dir + "/x.dwg";
    std::string error;
    EXPECT_FALSE(ichost::HostDrawing::save(db, dwg, error));
    EXPECT_NE(error.find(dwg), std::string::npos) << error;
    EXPECT_EQ(error.find(".saving-"), std::string::npos) << error;
    EXPECT_EQ(FilesStartingWith(dir, ".x.dwg").size(), 0u);
}

// A drawing reached through a symbolic link is saved into the file the link
// names, and the link stays a link.
TEST_F(FileCommand, SavingThroughALinkReplacesTheLinkedFile) {
    const std::string target = dir + "/linked_target.dxf";
    const std::string link = dir + "/linked.dxf";
    command("LINE", {"0,0", "1,0", ""});
    std::string error;
    ASSERT_TRUE(ichost::HostDrawing::save(db, target, error)) << error;
    const std::string before = Slurp(target);
    std::remove(link.c_str());
    ASSERT_EQ(symlink("linked_target.dxf", link.c_str()), 0);
    command("CIRCLE", {"0,0", "5"});
    ASSERT_TRUE(ichost::HostDrawing::save(db, link, error)) << error;
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    EXPECT_GT(Slurp(target).size(), before.size());
    EXPECT_EQ(Slurp(link), Slurp(target));
    EXPECT_EQ(FilesStartingWith(dir, ".linked").size(), 0u);
    std::remove(link.c_str());
    std::remove(target.c_str());
}

// A write that stops half way (here: the file size limit) must leave the
// old file whole and no temporary file behind.
TEST_F(FileCommand, FailedSaveLeavesTheOldFileIntact) {
    const std::string path = dir + "/drawing.dxf";
    command("LINE", {"0,0", "1,0", ""});
    std::string error;
    ASSERT_TRUE(ichost::HostDrawing::save(db, path, error)) << error;
    const std::string before = Slurp(path);
    ASSERT_GT(before.size(), 1000u);
    for (int i = 0; i < 200; ++i)
        command("CIRCLE", {"0,0", "5"});

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {static_cast<rlim_t>(before.size() + 100), static_cast<rlim_t>(before.size() + 100)};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string e;
        const bool saved = ichost::HostDrawing::save(db, path, e);
        _exit(saved ? 0 : (e.find(path) != std::string::npos ? 1 : 2));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the save must fail and name the file";
    EXPECT_EQ(Slurp(path), before);
    EXPECT_EQ(FilesStartingWith(dir, ".drawing").size(), 0u);

    // Without the limit the same save succeeds.
    ASSERT_TRUE(ichost::HostDrawing::save(db, path, error)) << error;
    EXPECT_GT(Slurp(path).size(), before.size());
}

}  // namespace
