/*
 * Draws a construction line and enters XLINE in the table of DXF entity types; reading, writing
 * and the answer for a record without a direction come from the base class.
 */
#include "oddb/OdDbXline.h"

#include "oddb/OdDbClassImpl.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/gi/OdGiWorldDraw.h"

ODDB_DEFINE_MEMBERS(OdDbXline, OdDbUnboundedLine, L"XLINE")

bool OdDbXline::worldDraw(OdGiWorldDraw* wd) const {
    // Two points one unit apart fix position and direction.
    wd->geometry().xline(basePoint(), secondPoint());
    return true;
}

namespace {

// One without a direction is kept as read.
const dxf::EntityTypeRegistration kXline({"XLINE", [] { return OdDbXline::desc(); },
                                       [] { return OdDbEntityPtr(OdDbXline::createObject()); }, OdDbUnboundedLine::readDxf,
                                       OdDbUnboundedLine::writeDxf, [](const dxf::Record& r) {
                                           return OdDbUnboundedLine::declined(OdDbXline::createObject(), r);
                                       }});

}  // namespace
