#pragma once
// Fixture for tests of the system's modules: a fresh host session with
// scripted answers and a captured transcript, a fresh working database, and a
// system folder of the test's own (settings file, templates), so tests may
// run in parallel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <unistd.h>

#include "ScriptIo.h"
#include "host/icad.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbHostAppServices.h"

namespace qvtest {

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        sysDir = std::filesystem::temp_directory_path() / ("qvtest-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(sysDir);
        std::filesystem::create_directories(sysDir);
        ::setenv("QUARVEL_SYSDIR", (sysDir.string() + "/").c_str(), 1);
        ichost::session().reset();
        ichost::session().setUserIo(&io);
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    void TearDown() override {
        oddbHostApplicationServices()->setWorkingDatabase(nullptr);
        db = nullptr;
        ichost::session().setUserIo(nullptr);
        ichost::session().reset();
        ::unsetenv("QUARVEL_SYSDIR");
        std::error_code ec;
        if (!std::getenv("QVTEST_KEEP")) std::filesystem::remove_all(sysDir, ec);
    }
    void script(std::initializer_list<const char*> lines) {
        for (const char* l : lines) io.lines.push_back(l);
    }
    std::string iniPath() const { return (sysDir / "Config.ini").string(); }

    ScriptIo io;
    OdDbDatabasePtr db;
    std::filesystem::path sysDir;
};

}  // namespace qvtest
