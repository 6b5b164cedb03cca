/*
 * Checks how loaded modules are found by address, name and handle, using two images that are
 * present in each run: the test program itself and libqv_win.so. The addresses of localFunction
 * and g_localData stand for the program, those of the profile functions for the library. Expected
 * paths for the program come from the kernel through programPath, so they do not depend on the
 * functions being tested, while libraryOf supplies the library path for the later handle checks.
 */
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
    // readlink adds no terminator, so the string is built from the returned count; a failure
    // returns -1 and gives an empty path.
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

// A part is found beside the module holding the anchor (the test program sits
// beside libqv_win.so); a missing file or entry gives the loader's reason.
TEST(Module, EntryOfALibraryBesideTheAnchor) {
    const void* anchor = reinterpret_cast<const void*>(&localFunction);
    Dl_info info{};
    // The loader is asked for the exported name, so the test need not spell out a symbol that
    // changes with the function's linkage or signature.
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&GetPrivateProfileInt), &info), 0);
    ASSERT_NE(info.dli_sname, nullptr);   // the entry's name as the library exports it
    std::string why;
    void* found = LoadEntryBeside(anchor, "libqv_win.so", info.dli_sname, why);
    EXPECT_EQ(found, reinterpret_cast<void*>(&GetPrivateProfileInt));
    EXPECT_EQ(why, "");
    EXPECT_EQ(LoadEntryBeside(anchor, "libqv_win.so", "NoSuchEntry", why), nullptr);
    EXPECT_NE(why.find("NoSuchEntry"), std::string::npos) << why;
    EXPECT_EQ(LoadEntryBeside(anchor, "libqv_missing_part.so", info.dli_sname, why), nullptr);
    EXPECT_NE(why.find("libqv_missing_part.so"), std::string::npos) << why;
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
    // Building the string from n also checks the count: it must be the path length without the
    // terminator.
    EXPECT_EQ(std::string(buffer, n), libraryOf(reinterpret_cast<const void*>(&GetPrivateProfileInt)));
    n = GetModuleFileName(nullptr, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n), programPath());
}

TEST(Module, LoaderHandlesAreModuleHandles) {
    const void* anAddress = reinterpret_cast<const void*>(&GetPrivateProfileInt);
    std::string winFile = libraryOf(anAddress);
    // RTLD_NOLOAD yields a handle only if the library is already in the process, but it still adds
    // a reference, which the dlclose below gives back.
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
    // A path of four characters would still fit in five bytes with its terminator, and nothing
    // would be cut.
    ASSERT_GT(full.size(), 4u);
    char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
    // Of the five bytes, four hold the start of the path and the last the terminator, yet the
    // result is the buffer size 5, not 4. The error code is read straight afterwards, before
    // another call can replace it.
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, sizeof buffer), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(buffer), full.substr(0, 4));
}

}  // namespace
