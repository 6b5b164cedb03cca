#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "win/LastError.h"
#include "win/Module.h"
#include "win/Profile.h"

namespace {

int g_localData = 0;
int localFunction() { return 1; }

std::string programPath() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

std::string libraryOf(const void* address) { return GetModuleFileNameOfAddress(address); }

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Module, FileOfTheLibraryHoldingAnAddress) {
    std::string win = libraryOf(reinterpret_cast<const void*>(&GetPrivateProfileInt));
    EXPECT_TRUE(endsWith(win, "/libqv_win.so")) << win;
    EXPECT_EQ(win.front(), '/');
    EXPECT_EQ(libraryOf(reinterpret_cast<const void*>(&localFunction)), programPath());
    EXPECT_EQ(libraryOf(&g_localData), programPath());
    EXPECT_EQ(libraryOf(nullptr), "");
}

TEST(Module, HandlesNameTheirModule) {
    HMODULE winModule = GetModuleHandleFromAddress(reinterpret_cast<const void*>(&GetPrivateProfileInt));
    ASSERT_NE(winModule, nullptr);
    EXPECT_EQ(GetModuleHandleFromAddress(reinterpret_cast<const void*>(&WritePrivateProfileString)), winModule);
    EXPECT_EQ(GetModuleHandle("libqv_win.so"), winModule);
    EXPECT_NE(GetModuleHandle(nullptr), winModule);
    EXPECT_EQ(GetModuleHandle(nullptr), GetModuleHandleFromAddress(reinterpret_cast<const void*>(&localFunction)));
    EXPECT_EQ(GetModuleHandle("libnot-loaded.so"), nullptr);

    char buffer[PATH_MAX];
    DWORD n = GetModuleFileName(winModule, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n), libraryOf(reinterpret_cast<const void*>(&GetPrivateProfileInt)));
    n = GetModuleFileName(nullptr, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n), programPath());
}

TEST(Module, LoaderHandlesAreModuleHandles) {
    const void* anAddress = reinterpret_cast<const void*>(&GetPrivateProfileInt);
    std::string winFile = libraryOf(anAddress);
    void* loaded = dlopen(winFile.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(reinterpret_cast<HMODULE>(loaded), GetModuleHandleFromAddress(anAddress));
    char buffer[PATH_MAX];
    DWORD n = GetModuleFileName(reinterpret_cast<HMODULE>(loaded), buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n), winFile);
    dlclose(loaded);

    void* program = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(program, nullptr);
    n = GetModuleFileName(reinterpret_cast<HMODULE>(program), buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n), programPath());
    dlclose(program);

    // An address inside an image names that image too.
    n = GetModuleFileName(reinterpret_cast<HMODULE>(const_cast<void*>(anAddress)), buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n), winFile);
}

TEST(Module, ShortBufferIsCutAndTerminated) {
    std::string full = programPath();
    ASSERT_GT(full.size(), 4u);
    char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, sizeof buffer), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(buffer), full.substr(0, 4));
}

}  // namespace
