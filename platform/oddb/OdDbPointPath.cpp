/*
 * Converts between parameter, point and distance on a path of straight segments, returning a
 * status and passing the result through a reference.
 */
#include "oddb/OdDbPointPath.h"

#include <algorithm>
#include <cmath>

namespace oddbgeom {

OdResult pathPointAt(const OdGePoint3dArray& pts, double t, OdGePoint3d& p) {
    // Written as !(t >= 0) so that NaN is refused too.
    if (pts.isEmpty() || !(t >= 0) || t > pts.size() - 1) return eInvalidInput;
    // With three points, t = 1.5 gives i = 1 and the middle of the second segment; t = 2 gives the
    // last point.
    const unsigned i = std::min<unsigned>(static_cast<unsigned>(t), pts.size() - 1);
    p = i + 1 < pts.size() ? pts[i] + (pts[i + 1] - pts[i]) * (t - i) : pts[i];
    return eOk;
}

OdResult pathParamAt(const OdGePoint3dArray& pts, const OdGePoint3d& p, double& t) {
    for (unsigned i = 1; i < pts.size(); ++i) {
        const OdGeVector3d s = pts[i] - pts[i - 1];
        const double len2 = s.dotProduct(s);
        // A zero-length segment gets f = 0, which avoids dividing by zero.
        const double f = len2 > 0 ? (p - pts[i - 1]).dotProduct(s) / len2 : 0;
        if (f >= -1e-12 && f <= 1 + 1e-12 && (pts[i - 1] + s * f).distanceTo(p) <= 1e-9 * (1 + std::sqrt(len2))) {
            t = i - 1 + f;
            return eOk;
        }
    }
    return eInvalidInput;
}

OdResult pathDistAt(const OdGePoint3dArray& pts, double t, double& d) {
    if (pts.isEmpty() || !(t >= 0) || t > pts.size() - 1) return eInvalidInput;
    d = 0;
    // For t = 1.5 this adds the whole first segment and half of the second.
    for (unsigned i = 1; i < pts.size() && i - 1 < t; ++i) d += pts[i - 1].distanceTo(pts[i]) * std::min(1.0, t - (i - 1));
    return eOk;
}

}  // namespace oddbgeom
