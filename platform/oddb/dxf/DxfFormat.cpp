// The DXF file format of the database: files in and out, and its registration.

#include <fstream>

#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbFileFormat.h"
#include "oddb/OdError.h"
#include "oddb/dxf/DxfError.h"
#include "oddb/dxf/DxfReader.h"
#include "oddb/dxf/FileReplace.h"

namespace dxf {

void readDxfFile(OdDbDatabase& db, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw OdError(eCantOpenFile, OdString::fromUtf8(path + ": cannot open the file"));
  // Read in blocks straight into the string, without a stream buffer's copies.
  std::string data;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) data.reserve(static_cast<size_t>(size));
  in.clear();
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) data.append(block, static_cast<size_t>(in.gcount()));
  if (in.bad()) throw OdError(eCantOpenFile, OdString::fromUtf8(path + ": cannot read the file"));
  try {
    readDxf(db, data);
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
