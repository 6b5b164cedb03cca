#include "oddb/dxf/FileReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "oddb/OdError.h"
#include "oddb/OdProgressMeter.h"

namespace dxf {

namespace {

// The temporary file of the save in progress, for the signal handler; empty
// when there is none. Saves do not nest.
char g_temp[PATH_MAX + 64];
volatile sig_atomic_t g_interrupted = 0;
struct sigaction g_oldInt, g_oldTerm;

extern "C" void onStopSignal(int sig, siginfo_t* info, void* context) {
  if (g_temp[0]) ::unlink(g_temp);
  g_temp[0] = '\0';
  g_interrupted = 1;
  struct sigaction* old = sig == SIGINT ? &g_oldInt : &g_oldTerm;
  if (old->sa_flags & SA_SIGINFO) {
    old->sa_sigaction(sig, info, context);
  } else if (old->sa_handler == SIG_DFL) {
    // Ends the process as the signal would have without the save.
    ::sigaction(sig, old, nullptr);
    ::raise(sig);
  } else if (old->sa_handler != SIG_IGN) {
    old->sa_handler(sig);
  }
}

[[noreturn]] void fail(const std::string& path, const std::string& what, int err) {
  std::string msg = path + ": " + what;
  if (err) msg += std::string(": ") + std::strerror(err);
  throw OdError(eFileAccessErr, OdString::fromUtf8(msg));
}

void splitPath(const std::string& path, std::string& dir, std::string& base) {
  const std::string::size_type slash = path.find_last_of('/');
  dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  base = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporaries are named PREFIX + pid + "-" + six letters; one whose process
// is gone is litter of a save that was killed.
void removeStaleTemporaries(const std::string& dir, const std::string& prefix) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const char* digits = name.c_str() + prefix.size();
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(digits, &end, 10);
    if (errno || end == digits || *end != '-' || std::strlen(end + 1) != 6 || pid <= 0) continue;
    if (pid == static_cast<long>(::getpid())) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(d), name.c_str(), 0);
  }
  ::closedir(d);
}

// Installs the handlers for the length of one save and takes them away again.
class SaveInProgress {
public:
  SaveInProgress() {
    g_temp[0] = '\0';
    g_interrupted = 0;
    struct sigaction sa {};
    sa.sa_sigaction = onStopSignal;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    sigaddset(&sa.sa_mask, SIGINT);
    sigaddset(&sa.sa_mask, SIGTERM);
    m_int = install(SIGINT, sa, &g_oldInt);
    m_term = install(SIGTERM, sa, &g_oldTerm);
  }
  ~SaveInProgress() {
    removeTemporary();
    if (m_int) ::sigaction(SIGINT, &g_oldInt, nullptr);
    if (m_term) ::sigaction(SIGTERM, &g_oldTerm, nullptr);
  }
  SaveInProgress(const SaveInProgress&) = delete;
  SaveInProgress& operator=(const SaveInProgress&) = delete;

  // mkstemp fills the name in place, so the handler sees it from the start.
  int createTemporary(const std::string& pattern) {
    if (pattern.size() >= sizeof g_temp) {
      errno = ENAMETOOLONG;
      return -1;
    }
    std::memcpy(g_temp, pattern.c_str(), pattern.size() + 1);
    const int fd = ::mkstemp(g_temp);
    if (fd < 0) g_temp[0] = '\0';
    return fd;
  }
  const char* temporary() const { return g_temp; }
  bool interrupted() const { return g_interrupted != 0; }
  void renamed() { g_temp[0] = '\0'; }

private:
  static bool install(int sig, const struct sigaction& sa, struct sigaction* old) {
    if (::sigaction(sig, nullptr, old) != 0) return false;
    // A signal the process ignores stays ignored.
    if (!(old->sa_flags & SA_SIGINFO) && old->sa_handler == SIG_IGN) return false;
    return ::sigaction(sig, &sa, nullptr) == 0;
  }
  void removeTemporary() {
    if (g_temp[0]) ::unlink(g_temp);
    g_temp[0] = '\0';
  }
  bool m_int = false, m_term = false;
};

// Closes the temporary file however the save ends.
struct OpenFile {
  explicit OpenFile(int fd) : fd(fd) {}
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int close() {
    const int r = ::close(fd);
    fd = -1;
    return r;
  }
  int fd;
};

}  // namespace

std::string temporaryPrefix(const std::string& path) {
  std::string dir, base;
  splitPath(path, dir, base);
  return "." + base + ".saving-";
}

void SaveFile::write(const char* data, size_t size) {
  writeAt(size_, data, size);
}

void SaveFile::writeAt(uint64_t offset, const char* data, size_t size) {
  while (size > 0) {
    if (g_interrupted) fail(path_, "the save was interrupted", 0);
    const ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(path_, "cannot write", n < 0 && errno ? errno : EIO);
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
    if (offset > size_) size_ = offset;
  }
}

void SaveFile::clear() {
  if (::ftruncate(fd_, 0) != 0) fail(path_, "cannot write", errno);
  size_ = 0;
}

void replaceFile(const std::string& path, const std::string& data) {
  replaceFile(path, [&data](SaveFile& file) {
    // A big file goes out in pieces, so its progress can be shown.
    constexpr size_t kPiece = 1u << 20;
    OdProgressScope meter("writing", data.size(), kOdMeteredFileBytes);
    for (size_t done = 0; done < data.size(); done += kPiece) {
      meter.at(done);
      file.write(data.data() + done, std::min(kPiece, data.size() - done));
    }
  });
}

void replaceFile(const std::string& path, const std::function<void(SaveFile&)>& fill) {
  std::string dir, base;
  splitPath(path, dir, base);
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) fail(path, "not a file", 0);
  if (exists && ::access(path.c_str(), W_OK) != 0) fail(path, "cannot write the file", errno);

  const std::string prefix = temporaryPrefix(path);
  removeStaleTemporaries(dir, prefix);

  SaveInProgress save;
  OpenFile fd(save.createTemporary(dir + "/" + prefix + std::to_string(::getpid()) + "-XXXXXX"));
  if (fd.fd < 0) fail(path, "cannot write in its folder", errno);
  mode_t mode;
  if (exists) {
    // Owner and group first: changing them may clear the mode's special bits.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      if (::fchown(fd.fd, old.st_uid, old.st_gid) != 0 &&
          ::fchown(fd.fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Not ours to give away: the file gets the saving user's.
      }
    }
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd.fd, mode) != 0) fail(path, "cannot write", errno);
  SaveFile file(path, fd.fd);
  fill(file);
  // The first failure's reason is the one told.
  int err = 0;
  auto failed = [&err]() {
    err = errno ? errno : EIO;
    return false;
  };
  bool ok = ::fsync(fd.fd) == 0 || failed();
  struct stat written {};
  ok = ok && (::fstat(fd.fd, &written) == 0 || failed());
  ok = ok && (static_cast<uint64_t>(written.st_size) == file.size() || (errno = EIO, failed()));
  if (fd.close() != 0 && ok) ok = failed();
  if (!ok) fail(path, "cannot write", err);
  if (save.interrupted()) fail(path, "the save was interrupted", 0);
  if (::rename(save.temporary(), path.c_str()) != 0) fail(path, "cannot write", errno);
  save.renamed();
  // The new name on disk too.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace dxf
