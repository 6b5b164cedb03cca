#pragma once
// Construction line (XLINE): straight and without end either way.
#include "oddb/OdDbUnboundedLine.h"

class OdDbXline : public OdDbUnboundedLine {
    ODRX_DECLARE_MEMBERS(OdDbXline);

public:
    OdDbXline() = default;
    bool hasStart() const { return false; }
    bool worldDraw(OdGiWorldDraw* wd) const;
};
typedef OdSmartPtr<OdDbXline> OdDbXlinePtr;
