#pragma once
// Replacing a file by new contents so that it is either the old file or the
// whole new one, never anything between.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace dxf {

class SaveFile;

// Writes a new file through `fill` into one temporary file in path's folder
// and renames it over path. An existing file keeps its mode, and its owner and
// group where the process may set them; one the process may not write is
// refused. The temporary file is removed on every failure (an exception out of
// fill included), and on SIGINT or SIGTERM during the write; temporaries that
// killed saves of the same file left behind are removed first. Raises
// OdError(eFileAccessErr) with a message naming path.
void replaceFile(const std::string& path, const std::function<void(SaveFile&)>& fill);
void replaceFile(const std::string& path, const std::string& data);

// The temporary file of a save, as fill sees it. Its writes raise
// OdError(eFileAccessErr) naming the saved path when the bytes do not go to
// disk or a stop signal came.
class SaveFile {
public:
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // Bytes after those written.
  void write(const char* data, size_t size);
  // Bytes over some of those written, from offset on.
  void writeAt(uint64_t offset, const char* data, size_t size);
  // Back to an empty file.
  void clear();
  uint64_t size() const { return size_; }

private:
  friend void replaceFile(const std::string&, const std::function<void(SaveFile&)>&);
  SaveFile(const std::string& path, int fd) : path_(path), fd_(fd) {}
  const std::string& path_;
  int fd_;
  uint64_t size_ = 0;
};

// The prefix of the temporary files of saves to path (".NAME.saving-").
std::string temporaryPrefix(const std::string& path);

}  // namespace dxf
