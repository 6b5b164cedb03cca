#pragma once
// Curves that are straight segments through points (3D polylines, leaders):
// parameter i + f is the fraction f along segment i.
#include "oddb/OdDbEntity.h"

namespace oddbgeom {

OdResult pathPointAt(const OdGePoint3dArray& pts, double param, OdGePoint3d& p);
// eInvalidInput when p is not on the path.
OdResult pathParamAt(const OdGePoint3dArray& pts, const OdGePoint3d& p, double& param);
OdResult pathDistAt(const OdGePoint3dArray& pts, double param, double& dist);

}  // namespace oddbgeom
