/*
 * Solves for the crossing as a parameter along the first line, which also interpolates z from that
 * line.
 */
#include "quarvel/geometry/Plane.h"

namespace geom {

bool CrossLines(const SPoint3& a1, const SPoint3& a2, const SPoint3& b1, const SPoint3& b2, SPoint3& out)
{
    const double dx1 = a2.x - a1.x, dy1 = a2.y - a1.y;
    const double dx2 = b2.x - b1.x, dy2 = b2.y - b1.y;
    const double den = dx1 * dy2 - dy1 * dx2;
    // Dividing den by this product of lengths gives the sine between the lines, so the parallel
    // test ignores their lengths.
    const double scale = std::sqrt((dx1 * dx1 + dy1 * dy1) * (dx2 * dx2 + dy2 * dy2));
    if (!(scale > 0) || !(std::fabs(den) > 1e-12 * scale))
        return false;
    const double ex = b1.x - a1.x, ey = b1.y - a1.y;
    const double t = (ex * dy2 - ey * dx2) / den;
    out = SPoint3(a1.x + t * dx1, a1.y + t * dy1, a1.z + t * (a2.z - a1.z));
    return true;
}

}  // namespace geom
