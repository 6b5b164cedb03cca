/*
 * Registers TRACE for DXF with OdDbSolid's own read and write functions; OdDbTrace supplies just
 * its class descriptor and new instances.
 */
#include "oddb/OdDbTrace.h"

#include "oddb/OdDbClassImpl.h"
#include "oddb/dxf/DxfIo.h"

ODDB_DEFINE_MEMBERS(OdDbTrace, OdDbSolid, L"TRACE")

namespace {
const dxf::EntityTypeRegistration kTrace({"TRACE", [] { return OdDbTrace::desc(); },
                                          [] { return OdDbEntityPtr(OdDbTrace::createObject()); }, OdDbSolid::readDxf,
                                          OdDbSolid::writeDxf});
}  // namespace
