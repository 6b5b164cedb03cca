// The DXF file format of the database: files in and out, and its registration.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbFileFormat.h"
#include "oddb/OdError.h"
#include "oddb/dxf/DxfError.h"
#include "oddb/dxf/DxfReader.h"

namespace dxf {

void readDxfFile(OdDbDatabase& db, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw OdError(eCantOpenFile, OdString::fromUtf8(path + ": cannot open the file"));
  std::ostringstream buf;
  buf << in.rdbuf();
  std::string data = buf.str();
  try {
    readDxf(db, data);
  } catch (const DxfError& e) {
    throw OdError(eDxfReadAborted, OdString::fromUtf8(e.what()));
  }
}

void writeDxfFile(const OdDbDatabase& db, const std::string& path) {
  std::string data = writeDxf(db);
  std::string tmp = path + ".XXXXXX";
  int fd = mkstemp(&tmp[0]);
  if (fd < 0)
    throw OdError(eFileAccessErr, OdString::fromUtf8(path + ": cannot write: " + std::strerror(errno)));
  size_t done = 0;
  bool ok = true;
  while (ok && done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  int err = ok ? 0 : errno;
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  // mkstemp makes the file private; a drawing gets the usual permissions.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    std::remove(tmp.c_str());
    throw OdError(eFileAccessErr, OdString::fromUtf8(path + ": cannot write: " + std::strerror(err)));
  }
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
