// The DXF file format of the database: files in and out, and its registration.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbFileFormat.h"
#include "oddb/OdError.h"
#include "oddb/dxf/DxfError.h"
#include "oddb/dxf/DxfReader.h"
#include "oddb/dxf/FileReplace.h"

namespace dxf {

namespace {

// A file's bytes, read whole into one buffer sized once from the file's
// size (grown only for a file that grows meanwhile or tells none, a pipe).
class FileBytes {
public:
  explicit FileBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw OdError(eCantOpenFile, OdString::fromUtf8(path + ": cannot open the file"));
    struct stat st {};
    size_t capacity = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    // One byte more: the end of the file is seen without another call.
    capacity += 1;
    bytes_.reset(new char[capacity]);
    populate(capacity);
    for (;;) {
      if (size_ == capacity) grow(capacity);
      const ssize_t n = ::read(fd, bytes_.get() + size_, capacity - size_);
      if (n > 0) {
        size_ += static_cast<size_t>(n);
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        ::close(fd);
        throw OdError(eCantOpenFile, OdString::fromUtf8(path + ": cannot read the file"));
      }
    }
    ::close(fd);
  }
  std::string_view view() const { return std::string_view(bytes_.get(), size_); }

private:
  // The buffer's pages are made in one call rather than one fault at a time
  // as read() fills them (where the system can: Linux 5.14 on).
  void populate(size_t capacity) {
#if defined(MADV_POPULATE_WRITE)
    constexpr uintptr_t kPage = 4096;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(bytes_.get()) + kPage - 1) & ~(kPage - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(bytes_.get()) + capacity) & ~(kPage - 1);
    if (to > from + 16 * kPage) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)capacity;
#endif
  }
  void grow(size_t& capacity) {
    capacity *= 2;
    std::unique_ptr<char[]> more(new char[capacity]);
    std::memcpy(more.get(), bytes_.get(), size_);
    bytes_ = std::move(more);
  }
  std::unique_ptr<char[]> bytes_;  // not cleared first: every byte used is read
  size_t size_ = 0;
};

}  // namespace

void readDxfFile(OdDbDatabase& db, const std::string& path) {
  const FileBytes data(path);
  try {
    readDxf(db, data.view());
  } catch (const DxfError& e) {
    throw OdError(eDxfReadAborted, OdString::fromUtf8(e.what()));
  }
}

namespace {

// A drawing straight into the temporary file of its save.
class SaveFileOutput : public DxfOutput {
public:
  explicit SaveFileOutput(SaveFile& file) : file_(file) {}
  void start(std::string_view header) override {
    if (file_.size()) file_.clear();
    put(header.data(), header.size());
  }
  void put(const char* data, size_t size) override { file_.write(data, size); }
  void rewriteHeader(std::string_view header) override { file_.writeAt(0, header.data(), header.size()); }

private:
  SaveFile& file_;
};

}  // namespace

void writeDxfFile(const OdDbDatabase& db, const std::string& path) {
  replaceFile(path, [&db](SaveFile& file) {
    SaveFileOutput out(file);
    writeDxf(db, out);
  });
}

namespace {

class DxfFileFormat : public OdDbFileFormat {
public:
  bool handles(const OdString& extension) const override { return extension.iCompare(L"dxf") == 0; }
  void read(OdDbDatabase& db, const OdString& path) override { readDxfFile(db, path.toUtf8()); }
  void write(const OdDbDatabase& db, const OdString& path) override { writeDxfFile(db, path.toUtf8()); }
};

// Registered when the library loads; the registry keeps the pointer.
struct Registration {
  Registration() { odRegisterFileFormat(&format); }
  ~Registration() { odUnregisterFileFormat(&format); }
  DxfFileFormat format;
};
Registration registration;

}  // namespace

}  // namespace dxf
