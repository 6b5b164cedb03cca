// libFuzzer target: the DXF reader on arbitrary bytes. Any outcome but a
// crash, a sanitizer report or a hang is fine: a read or one OdError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "../data/DxfTestDrawing.inc"
#include "oddb/dxf/DxfError.h"
#include "oddb/dxf/DxfReader.h"
#include "oddb/OdDbHatch.h"

// The test label's class is registered, so proxies of it revive from their
// (fuzzed) records.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  DxfTestLabel::rxInit();
  dxf::setReadWarningSink(nullptr);  // warnings of every input would drown the fuzzer's output
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OdDbDatabasePtr db = OdDbDatabase::createObject(false);
  try {
    dxf::readDxf(*db, std::string_view(reinterpret_cast<const char*>(data), size));
    // Hatches write their boundary and pattern anew when transformed: turned,
    // mirrored and scaled unevenly.
    const OdGeMatrix3d m = OdGeMatrix3d::rotation(0.5, OdGeVector3d::kZAxis) * OdGeMatrix3d::scaling(OdGeScale3d(-2, 1, 1));
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectId id : space->entityIds()) {
      OdDbObjectPtr o = id.openObject(OdDb::kForWrite);
      if (OdDbHatch* h = o.isNull() ? nullptr : OdDbHatch::cast(o.get())) h->transformBy(m);
    }
    // What was read must write again.
    dxf::writeDxf(*db);
  } catch (const dxf::DxfError&) {
  } catch (const OdError&) {
  }
  return 0;
}
