#pragma once
// A wide line segment stored as its four corners (TRACE): drawn and held as
// a solid is.
#include "oddb/OdDbSolid.h"

class OdDbTrace : public OdDbSolid {
    ODRX_DECLARE_MEMBERS(OdDbTrace);
};
typedef OdSmartPtr<OdDbTrace> OdDbTracePtr;
