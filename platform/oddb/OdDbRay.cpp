/*
 * Draws a ray from its base point through its second point and registers RAY for DXF, with the
 * reading and writing taken from OdDbUnboundedLine.
 */
#include "oddb/OdDbRay.h"

#include "oddb/OdDbClassImpl.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/gi/OdGiWorldDraw.h"

ODDB_DEFINE_MEMBERS(OdDbRay, OdDbUnboundedLine, L"RAY")

bool OdDbRay::worldDraw(OdGiWorldDraw* wd) const {
    // The second point gives the direction; the ray runs on past it.
    wd->geometry().ray(basePoint(), secondPoint());
    return true;
}

namespace {

// One without a direction is kept as read.
const dxf::EntityTypeRegistration kRay({"RAY", [] { return OdDbRay::desc(); },
                                       [] { return OdDbEntityPtr(OdDbRay::createObject()); }, OdDbUnboundedLine::readDxf,
                                       OdDbUnboundedLine::writeDxf, [](const dxf::Record& r) {
                                           return OdDbUnboundedLine::declined(OdDbRay::createObject(), r);
                                       }});

}  // namespace
