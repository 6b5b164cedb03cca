// libFuzzer target: the DXF reader on arbitrary bytes. Any outcome but a
// crash, a sanitizer report or a hang is fine: a read or one OdError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "oddb/OdDbDatabase.h"
#include "oddb/OdError.h"
#include "oddb/dxf/DxfError.h"
#include "oddb/dxf/DxfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OdDbDatabasePtr db = OdDbDatabase::createObject(false);
  try {
    dxf::readDxf(*db, std::string_view(reinterpret_cast<const char*>(data), size));
    // What was read must write again.
    dxf::writeDxf(*db);
  } catch (const dxf::DxfError&) {
  } catch (const OdError&) {
  }
  return 0;
}
