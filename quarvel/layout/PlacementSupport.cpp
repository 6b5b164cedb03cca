/*
 * Wraps the host calls that label placement needs so that failures end here: callers get an
 * unconverted point, a null pointer or a deleted label instead of an error code.
 */
#include "quarvel/layout/PlacementSupport.h"

#include <cstring>

#include "host/icad.h"
#include "oddb/OdError.h"
#include "sharekit/ImDatabase.h"
#include "slabtag/AcSlabtag.h"

namespace placement {

void CopyPoint(const sds_point from, sds_point to) {
    if (from != to) std::memcpy(to, from, sizeof(sds_point));
}

void Trans(const sds_point in, int from, int to, sds_point out) {
    sds_resbuf f{};
    sds_resbuf t{};
    f.restype = RTSHORT;
    f.resval.rint = static_cast<short>(from);
    t.restype = RTSHORT;
    t.resval.rint = static_cast<short>(to);
    // The separate result lets in and out be the same array.
    sds_point result;
    if (icedTrans(in, &f, &t, 0, result) == RTNORM)
        CopyPoint(result, out);
    else
        CopyPoint(in, out);
}

CUndoOff::CUndoOff() {
    m_have = icedGetVar("UNDOCTL", &m_old) == RTNORM;
    sds_resbuf zero{};
    zero.restype = RTSHORT;
    zero.resval.rint = 0;
    icedSetVar("UNDOCTL", &zero);
}

CUndoOff::~CUndoOff() {
    if (!m_have) return;
    icedSetVar("UNDOCTL", &m_old);
    // A text value from icedGetVar is memory the caller must free, and only after it has been
    // written back.
    if (m_old.restype == RTSTR) icad_free(m_old.resval.rstring);
}

OdDbEntityPtr OpenEntity(const sds_name name) {
    OdDbObjectId id;
    oddbGetObjectId(id, name);
    if (id.isNull()) return OdDbEntityPtr();
    try {
        return OdDbEntity::cast(id.openObject(OdDb::kForRead));
    } catch (const OdError&) {
        return OdDbEntityPtr();
    }
}

void MakeDragCarrier(sds_name carrier) {
    sds_name first = {0, 0};
    carrier[0] = carrier[1] = 0;
    // Adding to a null set creates one, empty in a drawing without entities; the caller frees it.
    if (icdbEntNext(nullptr, first) == RTNORM)
        icedSSAdd(first, nullptr, carrier);
    else
        icedSSAdd(nullptr, nullptr, carrier);
}

// Takes over label in both cases, so callers must not use it afterwards.
void AppendLabel(AcSlabtag* label) {
    if (IM_AppendAcDbEntity(label))
        label->close();
    else
        delete label;
}

}  // namespace placement
