#pragma once
// Ray (RAY): from its base point along its direction, without end.
#include "oddb/OdDbUnboundedLine.h"

class OdDbRay : public OdDbUnboundedLine {
    ODRX_DECLARE_MEMBERS(OdDbRay);

public:
    OdDbRay() = default;
    bool hasStart() const { return true; }
    bool worldDraw(OdGiWorldDraw* wd) const;
};
typedef OdSmartPtr<OdDbRay> OdDbRayPtr;
