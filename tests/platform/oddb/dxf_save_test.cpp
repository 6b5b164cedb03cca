// Replacing a drawing on disk: the old file's permissions stay, files and
// folders the user may not write are refused, and no temporary file outlives
// a save, whether it fails, is stopped by a signal or was killed before.

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <algorithm>
#include <chrono>
#include <vector>

#include "oddb/OdDb.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdError.h"
#include "oddb/dxf/DxfReader.h"
#include "oddb/dxf/FileReplace.h"

namespace {

// The unprivileged user the refusals are tried as when the tests run as root.
constexpr uid_t kOther = 65534;

class Folder {
public:
  Folder() {
    char name[] = "/tmp/dxf_save_XXXXXX";
    path_ = mkdtemp(name) ? name : "";
  }
  ~Folder() {
    chmod(path_.c_str(), 0700);
    std::system(("rm -rf '" + path_ + "'").c_str());
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    if (DIR* d = opendir(path_.c_str())) {
      while (const dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
      closedir(d);
    }
    return out;
  }

private:
  std::string path_;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void put(const std::string& path, const std::string& text, mode_t mode) {
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), mode);
}

struct stat statOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

// Runs fn in a child process as a user who owns neither the folder nor the
// file (root runs it as nobody); answers the child's exit status.
int asOtherUser(const std::function<int()>& fn) {
  const bool root = geteuid() == 0;
  const pid_t child = fork();
  if (child == 0) {
    if (root && (setgid(kOther) != 0 || setuid(kOther) != 0)) _exit(90);
    _exit(fn());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// 0 saved, 1 refused naming the file, 2 refused without naming it.
int trySave(const std::string& path, const std::function<void()>& save) {
  try {
    save();
    return 0;
  } catch (const OdError& e) {
    return std::string(e.what()).find(path) != std::string::npos ? 1 : 2;
  }
}

int trySave(const std::string& path, const std::string& data) {
  return trySave(path, [&] { dxf::replaceFile(path, data); });
}

TEST(DxfSave, TheOldFileKeepsItsModeAndOwner) {
  struct Case {
    const char* what;
    mode_t mode;
  };
  const Case cases[] = {
      {"private", 0600},
      {"shared with the group", 0660},
      {"readable by all", 0644},
      {"read-only (its owner may not write it, root may)", 0444},
  };
  for (const Case& c : cases) {
    Folder dir;
    const std::string path = dir.file("drawing.dxf");
    put(path, "old", c.mode);
    if (geteuid() != 0 && !(c.mode & S_IWUSR)) continue;  // refused below
    ASSERT_EQ(trySave(path, "new contents"), 0) << c.what;
    EXPECT_EQ(slurp(path), "new contents") << c.what;
    EXPECT_EQ(statOf(path).st_mode & 07777, c.mode) << c.what;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"drawing.dxf"}) << c.what;
  }
  // Another user's file, saved by root, stays that user's.
  if (geteuid() == 0) {
    Folder dir;
    const std::string path = dir.file("theirs.dxf");
    put(path, "old", 0640);
    ASSERT_EQ(chown(path.c_str(), kOther, kOther), 0);
    ASSERT_EQ(trySave(path, "new"), 0);
    EXPECT_EQ(statOf(path).st_uid, kOther);
    EXPECT_EQ(statOf(path).st_gid, kOther);
    EXPECT_EQ(statOf(path).st_mode & 07777, 0640u);
  }
  // A new file gets the usual permissions.
  Folder dir;
  const mode_t mask = umask(022);
  ASSERT_EQ(trySave(dir.file("new.dxf"), "x"), 0);
  umask(mask);
  EXPECT_EQ(statOf(dir.file("new.dxf")).st_mode & 07777, 0644u);
}

TEST(DxfSave, WhatTheUserMayNotWriteIsRefusedAndLeftAlone) {
  struct Case {
    const char* what;
    mode_t folderMode, fileMode;
    bool fileExists;
    bool onlyForRoot;  // the file is root's, so the other user's only as root
  };
  const Case cases[] = {
      // Anyone may add files to the folder, but the file is not theirs to replace.
      {"a read-only file in an open folder", 0777, 0444, true, false},
      {"a file of someone else's in an open folder", 0777, 0644, true, true},
      {"a new file in a read-only folder", 0555, 0, false, false},
      {"an existing writable file in a read-only folder", 0555, 0666, true, false},
  };
  for (const Case& c : cases) {
    if (c.onlyForRoot && geteuid() != 0) continue;
    Folder dir;
    const std::string path = dir.file("drawing.dxf");
    if (c.fileExists) put(path, "old", c.fileMode);
    ASSERT_EQ(chmod(dir.path().c_str(), c.folderMode), 0);
    const int status = asOtherUser([&] { return trySave(path, "replaced"); });
    EXPECT_EQ(status, 1) << c.what << ": refused, naming the file";
    if (c.fileExists) {
      EXPECT_EQ(slurp(path), "old") << c.what;
    }
    std::vector<std::string> expected;
    if (c.fileExists) expected.push_back("drawing.dxf");
    EXPECT_EQ(dir.names(), expected) << c.what;
  }
}

TEST(DxfSave, FailedSavesLeaveNoTemporaryFile) {
  Folder dir;
  OdDbDatabasePtr db = OdDbDatabase::createObject(true);
  // Not a file: refused before anything is written.
  const std::string folder = dir.file("folder.dxf");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  EXPECT_THROW(dxf::writeDxfFile(*db, folder), OdError);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"folder.dxf"});
}

// What the file is written by may fail half-way: the old file stays whole and
// no temporary is left. Bytes rewritten in place and a file started over
// come out as written last.
TEST(DxfSave, AWriterThatFailsHalfWayLeavesTheOldFile) {
  Folder dir;
  const std::string path = dir.file("drawing.dxf");
  put(path, "old", 0644);
  EXPECT_THROW(dxf::replaceFile(path,
                                [](dxf::SaveFile& file) {
                                  file.write("partial", 7);
                                  throw std::runtime_error("no more");
                                }),
               std::runtime_error);
  EXPECT_EQ(slurp(path), "old");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"drawing.dxf"});

  dxf::replaceFile(path, [](dxf::SaveFile& file) {
    file.write("first try", 9);
    file.clear();
    file.write("header body", 11);
    file.writeAt(0, "HEAD", 4);
    EXPECT_EQ(file.size(), 11u);
  });
  EXPECT_EQ(slurp(path), "HEADer body");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"drawing.dxf"});
}

// A drawing of many lines, some megabytes as a file.
OdDbDatabasePtr drawingOfLines(int count) {
  OdDbDatabasePtr db = OdDbDatabase::createObject(true);
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (int i = 0; i < count; ++i) {
    OdDbLinePtr l = OdDbLine::createObject();
    l->setStartPoint(OdGePoint3d(i, 0.5 * i, 0));
    l->setEndPoint(OdGePoint3d(i + 1, 0.25 * i, 0));
    ms->appendOdDbEntity(l);
  }
  return db;
}

// A limit on file sizes stops the write: of bytes given whole, and of a
// drawing written to the file as it is made, past its first buffers.
TEST(DxfSave, TheFileSizeLimitStopsTheWriteAndTheOldFileStays) {
  OdDbDatabasePtr db = drawingOfLines(20000);
  struct Case {
    const char* what;
    rlim_t limit;
    std::function<int(const std::string&)> save;
  };
  const Case cases[] = {
      {"bytes", 1000, [](const std::string& path) { return trySave(path, std::string(5000, 'x')); }},
      {"a drawing", 600000,
       [&db](const std::string& path) { return trySave(path, [&] { dxf::writeDxfFile(*db, path); }); }},
  };
  for (const Case& c : cases) {
    Folder dir;
    const std::string path = dir.file("drawing.dxf");
    put(path, "old", 0644);
    const pid_t child = fork();
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit = {c.limit, c.limit};
      setrlimit(RLIMIT_FSIZE, &limit);
      _exit(c.save(path));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << c.what;
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.what;
    EXPECT_EQ(slurp(path), "old") << c.what;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"drawing.dxf"}) << c.what;
  }
  // Without the limit the same drawing saves whole.
  Folder dir;
  const std::string path = dir.file("drawing.dxf");
  dxf::writeDxfFile(*db, path);
  EXPECT_TRUE(slurp(path) == dxf::writeDxf(*db));
  EXPECT_GT(slurp(path).size(), 2000000u);
}

// A temporary of a save whose process is gone is removed by the next save to
// the same file; one of a live process, and other files, stay.
TEST(DxfSave, StaleTemporariesOfKilledSavesAreRemoved) {
  Folder dir;
  const std::string path = dir.file("drawing.dxf");
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string prefix = dxf::temporaryPrefix(path);
  EXPECT_EQ(prefix, ".drawing.dxf.saving-");
  const std::string stale = prefix + std::to_string(gone) + "-AbC123";
  const std::string live = prefix + std::to_string(getppid()) + "-AbC123";
  const std::string otherTarget = dxf::temporaryPrefix(dir.file("other.dxf")) + std::to_string(gone) + "-AbC123";
  const std::string unrelated = prefix + "notes";
  for (const std::string& n : {stale, live, otherTarget, unrelated}) put(dir.file(n), "partial", 0600);
  ASSERT_EQ(trySave(path, "new"), 0);
  std::vector<std::string> names = dir.names();
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {live, unrelated, otherTarget, "drawing.dxf"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

// SIGTERM and SIGINT while the data goes to disk: the process ends as the
// signal says, the temporary file is gone and the old file is whole.
TEST(DxfSave, AStopSignalDuringTheWriteRemovesTheTemporaryFile) {
  for (int sig : {SIGTERM, SIGINT}) {
    bool caught = false;
    for (size_t size = 64u << 20; !caught && size <= (256u << 20); size *= 2) {
      Folder dir;
      const std::string path = dir.file("drawing.dxf");
      put(path, "old", 0644);
      const std::string data(size, 'x');
      const pid_t child = fork();
      if (child == 0) {
        signal(sig, SIG_DFL);
        _exit(trySave(path, data) == 0 ? 0 : 3);
      }
      // Stop it once its temporary file is there.
      bool seen = false;
      for (int i = 0; i < 2000000 && !seen; ++i) {
        for (const std::string& n : dir.names())
          if (n.rfind(".drawing.dxf.saving-", 0) == 0) seen = true;
        if (!seen && waitpid(child, nullptr, WNOHANG) == child) break;
      }
      if (seen) kill(child, sig);
      int status = 0;
      waitpid(child, &status, 0);
      if (!WIFSIGNALED(status)) continue;  // finished before the signal came: more data
      caught = true;
      EXPECT_EQ(WTERMSIG(status), sig);
      EXPECT_EQ(slurp(path), "old");
      EXPECT_EQ(dir.names(), std::vector<std::string>{"drawing.dxf"});
    }
    EXPECT_TRUE(caught) << "the signal never came during a write; signal " << sig;
  }
}

// A handler of the program's own still runs; the save then fails cleanly.
int g_handled = 0;
void countSignal(int) { ++g_handled; }

TEST(DxfSave, AProgramsOwnHandlerRunsAndTheSaveFails) {
  Folder dir;
  const std::string path = dir.file("drawing.dxf");
  put(path, "old", 0644);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGINT, countSignal);
    // The signal comes while the data is written: the handler of the save
    // takes it, then the program's own.
    const std::string data(256u << 20, 'x');
    pid_t self = getpid();
    const pid_t helper = fork();
    if (helper == 0) {
      // Waits for the temporary file, then interrupts the saving process.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < deadline) {
        DIR* d = opendir(dir.path().c_str());
        bool seen = false;
        while (const dirent* e = d ? readdir(d) : nullptr)
          if (std::string(e->d_name).rfind(".drawing.dxf.saving-", 0) == 0) seen = true;
        if (d) closedir(d);
        if (seen) {
          kill(self, SIGINT);
          _exit(0);
        }
      }
      _exit(1);
    }
    const int saved = trySave(path, data);
    waitpid(helper, nullptr, 0);
    // 0: the save ended before the signal; 1: refused naming the file.
    _exit(g_handled == 1 && saved == 1 ? 0 : (saved == 0 ? 4 : 5));
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  const int code = WEXITSTATUS(status);
  if (code == 4) GTEST_SKIP() << "the save finished before the signal came";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(slurp(path), "old");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"drawing.dxf"});
}

}  // namespace
