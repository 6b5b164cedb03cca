// Grips, stretch and snap points (all at the position) and transforms, which
// move the position and change nothing else.
#include "slabtag/AcSlabtag.h"

OdResult AcSlabtag::getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    gripPoints.append(m_ptPosition);
    return eOk;
}

// Index 0 is the one point that getGripPoints appends. Other indices are skipped, and an empty
// list moves nothing and still returns eOk.
OdResult AcSlabtag::moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset) {
    assertWriteEnabled();
    for (unsigned i = 0; i < indices.size(); ++i)
        if (indices[i] == 0) m_ptPosition += offset;
    return eOk;
}

// The stretch point is the grip point, so index 0 means the same in both lists and
// moveStretchPointsAt can pass its indices on unchanged. The two local arrays only fill the
// signature; getGripPoints leaves them empty.
OdResult AcSlabtag::getStretchPoints(OdGePoint3dArray& stretchPoints) const {
    OdDbIntArray modes, ids;
    return getGripPoints(stretchPoints, modes, ids);
}

OdResult AcSlabtag::moveStretchPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset) {
    return moveGripPointsAt(indices, offset);
}

OdResult AcSlabtag::getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                   const OdGeMatrix3d&, OdGePoint3dArray& snapPoints, OdDbIntArray&) const {
    assertReadEnabled();
    switch (mode) {
    case OdDb::kOsModeEnd:
    case OdDb::kOsModeMid:
    case OdDb::kOsModeCen:
    case OdDb::kOsModeQuad:
    case OdDb::kOsModeNear:
        snapPoints.append(m_ptPosition);
        return eOk;
    // Other modes leave snapPoints as it was.
    default:
        return static_cast<OdResult>(3);
    }
}

OdResult AcSlabtag::transformBy(const OdGeMatrix3d& xform) {
    assertWriteEnabled();
    m_ptPosition.transformBy(xform);
    return eOk;
}
