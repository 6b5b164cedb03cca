// Crossing of two lines in the XY plane.
#include <cmath>

#include "host/icdb.h"

int icdbInters(const sds_point from1, const sds_point to1, const sds_point from2, const sds_point to2,
               int teston, sds_point result)
{
    if (!from1 || !to1 || !from2 || !to2 || !result)
        return RTERROR;
    const double dx1 = to1[0] - from1[0], dy1 = to1[1] - from1[1];
    const double dx2 = to2[0] - from2[0], dy2 = to2[1] - from2[1];
    const double den = dx1 * dy2 - dy1 * dx2;
    const double scale = std::hypot(dx1, dy1) * std::hypot(dx2, dy2);
    // Dividing by the lengths makes this a test of the angle, not of size.
    if (scale == 0 || std::fabs(den) <= 1e-12 * scale)
        return RTERROR;   // parallel or degenerate
    const double ex = from2[0] - from1[0], ey = from2[1] - from1[1];
    // (0,0)-(4,4) and (0,4)-(4,0) give den -32, t and u 0.5, crossing (2,2).
    const double t = (ex * dy2 - ey * dx2) / den;   // along line 1
    const double u = (ex * dy1 - ey * dx1) / den;   // along line 2
    if (teston) {
        const double eps = 1e-10;
        // The crossing must lie on both segments, ends included.
        if (t < -eps || t > 1 + eps || u < -eps || u > 1 + eps)
            return RTERROR;
    }
    result[0] = from1[0] + t * dx1;
    result[1] = from1[1] + t * dy1;
    result[2] = from1[2] + t * (to1[2] - from1[2]);
    return RTNORM;
}
