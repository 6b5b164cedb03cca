/*
 * Points the settings code at a temporary folder for the length of one test, and gives the test
 * helpers to write the settings file and search it as plain text. SetUp prepares the folder and
 * the variable before it resets the environment; TearDown undoes both. The helpers ask for the
 * path on each call, so they belong between the two.
 */
#pragma once
// Each test gets a system folder of its own (QUARVEL_SYSDIR), so the
// settings file starts absent and parallel runs never share one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "quarvel/settings/Environment.h"
#include "sharekit/ImDatabase.h"

namespace settingstest {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("qv-settings-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        // Clears what an earlier run with the same process id may have left.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ::setenv("QUARVEL_SYSDIR", (dir.string() + "/").c_str(), 1);
        // Comes last, once the variable names the new folder.
        ResetEnvironment();
    }
    void TearDown() override
    {
        ::unsetenv("QUARVEL_SYSDIR");
        std::filesystem::remove_all(dir);
    }

    std::string iniPath() const { return std::string(IM_GetIniFileName()); }
    // Writes the settings file with exactly these lines.
    void writeIni(const std::string& text) const
    {
        // Binary mode keeps the line ends just as the test wrote them.
        std::ofstream out(iniPath(), std::ios::binary);
        out << text;
    }
    std::string readIni() const
    {
        std::ifstream in(iniPath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool iniHasLine(const std::string& line) const
    {
        std::istringstream in(readIni());
        for (std::string l; std::getline(in, l);) {
            // Lets a line match whether it ends in CR LF or LF.
            if (!l.empty() && l.back() == '\r')
                l.pop_back();
            if (l == line)
                return true;
        }
        return false;
    }
    bool iniHasKey(const std::string& key) const
    {
        std::istringstream in(readIni());
        // Comparing one character past the key takes in the equals sign, so Number does not match
        // Number2=5. Sections are not looked at.
        for (std::string l; std::getline(in, l);)
            if (l.compare(0, key.size() + 1, key + "=") == 0)
                return true;
        return false;
    }

    std::filesystem::path dir;
};

}  // namespace settingstest
