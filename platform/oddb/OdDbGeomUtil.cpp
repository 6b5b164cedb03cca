/*
 * Computes intersections, nearest points, perpendicular feet and transforms for segments and
 * circular arcs. intersect picks a routine by the kinds of the two pieces; that routine finds
 * candidate points on the unbounded lines or circles, keeps those that onPiece accepts, and adds
 * them through addUnique. Arc tests rest on normAngle and sweep, which treat arcs as
 * counter-clockwise from start to end angle. The plane functions share the axes from planeAxes, so
 * angles measured by one can be turned back into directions by another. Results are appended to
 * the output arrays, which are not cleared first.
 */
#include "oddb/OdDbGeomUtil.h"

#include <cmath>

namespace oddbgeom {

double normAngle(double a) {
    // fmod keeps the sign of its argument, so the remainder may be negative and needs a turn
    // added.
    a = std::fmod(a, Oda2PI);
    if (a < 0) a += Oda2PI;
    // Adding a full turn to a tiny negative angle can round to exactly 2 pi, which would fall
    // outside the half-open range.
    if (a >= Oda2PI) a -= Oda2PI;
    return a;
}

// Equal ends mean a full turn, not an empty arc. An arc from 3 pi/2 to pi/2 sweeps pi, across the
// zero angle.
double sweep(double start, double end) {
    double s = normAngle(end - start);
    return s <= 1e-15 ? Oda2PI : s;
}

bool angleOnArc(double a, double start, double end, double tol) {
    double sw = sweep(start, end);
    if (sw >= Oda2PI - 1e-15) return true;
    double d = normAngle(a - start);
    // Measured from the start, an angle just before it comes out close to 2 pi, so the second test
    // gives the start the same slack as the end. The tolerance is in radians.
    return d <= sw + tol || d >= Oda2PI - tol;
}

// Compares x and y alone, so of two points above each other the first one, with its z, is kept.
// The tolerance grows with the coordinates: at (3000, 4000) points within 0.0007 count as one.
void addUnique(OdGePoint3dArray& pts, const OdGePoint3d& p) {
    for (const auto& q : pts)
        if (std::hypot(q.x - p.x, q.y - p.y) <= 1e-7 * std::max(1.0, std::fabs(p.x) + std::fabs(p.y))) return;
    pts.append(p);
}

// Largest coordinate magnitude the piece reaches, but at least 1, so that tolerances near the
// origin do not shrink to nothing.
static double scaleOf(const OdDbEntity::Piece& p) {
    return std::max({1.0, std::fabs(p.start.x), std::fabs(p.start.y), std::fabs(p.end.x), std::fabs(p.end.y),
                     std::fabs(p.center.x) + p.radius, std::fabs(p.center.y) + p.radius});
}

// Tests just the extent of the piece: x must already lie on its line or circle, since distance
// from the carrier is not measured for an arc or a segment of non-zero length. An extended piece
// has no limits, so it accepts at once.
static bool onPiece(const OdDbEntity::Piece& p, const OdGePoint3d& x, bool ext, double tol) {
    if (ext) return true;
    if (p.isArc) {
        if (p.fullCircle) return true;
        double a = std::atan2(x.y - p.center.y, x.x - p.center.x);
        // Dividing by the radius turns the length tolerance into an angle; the lower bound avoids
        // dividing by zero.
        return angleOnArc(a, p.startAngle, p.endAngle, tol / std::max(p.radius, 1e-12));
    }
    double dx = p.end.x - p.start.x, dy = p.end.y - p.start.y;
    double l2 = dx * dx + dy * dy;
    if (l2 <= 0) return std::hypot(x.x - p.start.x, x.y - p.start.y) <= tol;
    double t = ((x.x - p.start.x) * dx + (x.y - p.start.y) * dy) / l2;
    double tl = tol / std::sqrt(l2);
    return t >= -tl && t <= 1 + tl;
}

// Height of the piece at x. On a segment z is interpolated by the XY projection and runs on past
// the ends, which suits extended pieces.
static double zOn(const OdDbEntity::Piece& p, const OdGePoint3d& x) {
    if (p.isArc) return p.center.z;
    double dx = p.end.x - p.start.x, dy = p.end.y - p.start.y;
    double l2 = dx * dx + dy * dy;
    if (l2 <= 0) return p.start.z;
    double t = ((x.x - p.start.x) * dx + (x.y - p.start.y) * dy) / l2;
    return p.start.z + t * (p.end.z - p.start.z);
}

// Ends of a (possibly extended) piece: segment ends, arc ends; none for full circles or extensions.
static void ends(const OdDbEntity::Piece& p, bool ext, OdGePoint3dArray& out) {
    if (ext || (p.isArc && p.fullCircle)) return;
    out.append(p.start);
    out.append(p.end);
}

static void lineLine(const OdDbEntity::Piece& a, bool extA, const OdDbEntity::Piece& b, bool extB, double tol,
                     OdGePoint3dArray& out) {
    double rx = a.end.x - a.start.x, ry = a.end.y - a.start.y;
    double sx = b.end.x - b.start.x, sy = b.end.y - b.start.y;
    double den = rx * sy - ry * sx;
    double la = std::hypot(rx, ry), lb = std::hypot(sx, sy);
    if (la <= 0 || lb <= 0) return;
    double qx = b.start.x - a.start.x, qy = b.start.y - a.start.y;
    // The cross product equals la * lb times the sine of the angle between the lines, so this
    // limits the sine whatever the lengths are.
    if (std::fabs(den) <= 1e-12 * la * lb) {
        // Parallel: only collinear pieces touch; they meet where an end of one lies on the other.
        if (std::fabs(qx * ry - qy * rx) / la > tol) return;
        OdGePoint3dArray cand;
        ends(a, extA, cand);
        OdGePoint3dArray cb;
        ends(b, extB, cb);
        // Overlapping segments yield the ends of the overlap: 0 to 4 and 2 to 6 on one axis give 4
        // and 2. Two extended collinear lines have no ends and give nothing.
        for (const auto& p : cand)
            if (onPiece(b, p, extB, tol)) addUnique(out, p);
        for (const auto& p : cb)
            if (onPiece(a, p, extA, tol)) addUnique(out, OdGePoint3d(p.x, p.y, zOn(a, p)));
        return;
    }
    // Solves a.start + t * r = b.start + u * s by crossing both sides with s, which removes u. For
    // (0,0)-(4,0) and (1,-1)-(1,1), t = 2 / 8 = 0.25, so they meet at x = 1.
    double t = (qx * sy - qy * sx) / den;
    OdGePoint3d x(a.start.x + t * rx, a.start.y + t * ry, 0.0);
    x.z = zOn(a, x);
    if (onPiece(a, x, extA, tol) && onPiece(b, x, extB, tol)) addUnique(out, x);
}

static void lineCircle(const OdDbEntity::Piece& l, bool extL, const OdDbEntity::Piece& c, bool extC, double tol,
                       bool lineFirst, OdGePoint3dArray& out) {
    double dx = l.end.x - l.start.x, dy = l.end.y - l.start.y;
    double len = std::hypot(dx, dy);
    if (len <= 0) return;
    double ux = dx / len, uy = dy / len;
    // Foot of the centre on the line, and the distance to it.
    double t0 = (c.center.x - l.start.x) * ux + (c.center.y - l.start.y) * uy;
    double fx = l.start.x + t0 * ux, fy = l.start.y + t0 * uy;
    double d = std::hypot(c.center.x - fx, c.center.y - fy);
    OdGePoint3dArray cand;
    // Tangency is tested first, so a line that misses or cuts the circle by less than tol gives
    // one point instead of none or a close pair.
    if (std::fabs(d - c.radius) <= tol) {
        cand.append(OdGePoint3d(fx, fy, 0));  // tangent
    } else if (d < c.radius) {
        // Half the chord length by Pythagoras: radius 5 at distance 3 gives points 4 to either
        // side of the foot.
        double h = std::sqrt(c.radius * c.radius - d * d);
        cand.append(OdGePoint3d(fx - h * ux, fy - h * uy, 0));
        cand.append(OdGePoint3d(fx + h * ux, fy + h * uy, 0));
    }
    for (auto& p : cand) {
        if (!onPiece(l, p, extL, tol) || !onPiece(c, p, extC, tol)) continue;
        // The line may have been the second operand of intersect, which swaps the arguments;
        // lineFirst keeps z with the original first one.
        p.z = lineFirst ? zOn(l, p) : c.center.z;
        addUnique(out, p);
    }
}

static void circleCircle(const OdDbEntity::Piece& a, bool extA, const OdDbEntity::Piece& b, bool extB, double tol,
                         OdGePoint3dArray& out) {
    double dx = b.center.x - a.center.x, dy = b.center.y - a.center.y;
    double d = std::hypot(dx, dy);
    OdGePoint3dArray cand;
    // With coinciding centres there is no direction between them to divide by, so this case must
    // leave before ux and uy are computed.
    if (d <= tol) {
        if (std::fabs(a.radius - b.radius) > tol) return;
        // Same circle: the pieces meet at the ends that lie on the other.
        OdGePoint3dArray ea, eb;
        ends(a, extA, ea);
        ends(b, extB, eb);
        for (const auto& p : ea)
            if (onPiece(b, p, extB, tol)) addUnique(out, p);
        for (const auto& p : eb)
            if (onPiece(a, p, extA, tol)) addUnique(out, OdGePoint3d(p.x, p.y, a.center.z));
        return;
    }
    double ux = dx / d, uy = dy / d;
    if (std::fabs(d - (a.radius + b.radius)) <= tol || std::fabs(d - std::fabs(a.radius - b.radius)) <= tol) {
        // Tangent, outside or inside.
        double s = (std::fabs(d - (a.radius + b.radius)) <= tol || a.radius >= b.radius) ? a.radius : -a.radius;
        // s is negative when a is the smaller circle inside b, as the contact then lies away from
        // b's centre. With radius 1 at x = 0 and radius 3 at x = 2, it is at x = -1.
        cand.append(OdGePoint3d(a.center.x + s * ux, a.center.y + s * uy, 0));
    } else if (d < a.radius + b.radius && d > std::fabs(a.radius - b.radius)) {
        // Distance from a's centre to the common chord, along the line of centres. Two circles of
        // radius 5 whose centres are 6 apart give x = 3 and h = 4; the clamp below keeps rounding
        // from producing the root of a negative number.
        double x = (d * d + a.radius * a.radius - b.radius * b.radius) / (2 * d);
        double h = std::sqrt(std::max(0.0, a.radius * a.radius - x * x));
        double mx = a.center.x + x * ux, my = a.center.y + x * uy;
        cand.append(OdGePoint3d(mx - h * uy, my + h * ux, 0));
        cand.append(OdGePoint3d(mx + h * uy, my - h * ux, 0));
    }
    for (auto& p : cand) {
        if (!onPiece(a, p, extA, tol) || !onPiece(b, p, extB, tol)) continue;
        p.z = a.center.z;
        addUnique(out, p);
    }
}

void intersect(const OdDbEntity::Piece& a, bool extA, const OdDbEntity::Piece& b, bool extB, OdGePoint3dArray& out) {
    // The tolerance follows the larger piece: coordinates up to 1000 give 1e-5.
    double tol = kTol * std::max(scaleOf(a), scaleOf(b)) * 10;
    if (!a.isArc && !b.isArc)
        lineLine(a, extA, b, extB, tol, out);
    else if (!a.isArc)
        lineCircle(a, extA, b, extB, tol, true, out);
    else if (!b.isArc)
        lineCircle(b, extB, a, extA, tol, false, out);
    else
        circleCircle(a, extA, b, extB, tol, out);
}

void intersectPieces(const OdArray<OdDbEntity::Piece>& a, bool extA, const OdArray<OdDbEntity::Piece>& b, bool extB,
                     OdGePoint3dArray& out) {
    for (const auto& pa : a)
        for (const auto& pb : b) {
            OdGePoint3dArray pts;
            intersect(pa, extA, pb, extB, pts);
            // A crossing at a corner shared by two neighbouring pieces is found twice and merged
            // here.
            for (const auto& p : pts) addUnique(out, p);
        }
}

OdGePoint3d closestPoint(const OdDbEntity::Piece& p, const OdGePoint3d& q, bool extend) {
    if (p.isArc) {
        double dx = q.x - p.center.x, dy = q.y - p.center.y;
        double d = std::hypot(dx, dy);
        // From the centre all points of the circle are equally near and the direction is
        // undefined, so a fixed choice is made.
        if (d <= 1e-300) return p.fullCircle ? p.center + OdGeVector3d(p.radius, 0, 0) : p.start;
        double a = std::atan2(dy, dx);
        OdGePoint3d onCircle(p.center.x + p.radius * dx / d, p.center.y + p.radius * dy / d, p.center.z);
        if (extend || p.fullCircle || angleOnArc(a, p.startAngle, p.endAngle, 0.0)) return onCircle;
        // The radial projection misses the arc, so the nearest point is one of its ends.
        return q.distanceTo(p.start) <= q.distanceTo(p.end) ? p.start : p.end;
    }
    OdGeVector3d d = p.end - p.start;
    double l2 = d.lengthSqrd();
    if (l2 <= 0) return p.start;
    // Unlike the intersections, this projection on a segment uses all three coordinates. From
    // (0,0,0) to (10,0,0) and q = (12,3,0), t is 1.2: clamped it gives the end, extended it gives
    // (12,0,0).
    double t = (q - p.start).dotProduct(d) / l2;
    if (!extend) t = std::max(0.0, std::min(1.0, t));
    return p.start + d * t;
}

void perpendicularFeet(const OdDbEntity::Piece& p, const OdGePoint3d& q, OdGePoint3dArray& out) {
    if (!p.isArc) {
        OdGeVector3d d = p.end - p.start;
        double l2 = d.x * d.x + d.y * d.y;
        if (l2 <= 0) return;
        // The parameter comes from the XY projection, while the foot takes its z from the segment
        // at that parameter.
        double t = ((q.x - p.start.x) * d.x + (q.y - p.start.y) * d.y) / l2;
        if (t >= -kTol && t <= 1 + kTol) out.append(p.start + d * t);
        return;
    }
    double dx = q.x - p.center.x, dy = q.y - p.center.y;
    double d = std::hypot(dx, dy);
    if (d <= 1e-300) return;  // every point of the circle is as perpendicular
    // The two signs give the point on q's side and the one opposite: for radius 2 about the origin
    // and q = (5,0), these are (2,0) and (-2,0). Either may fall outside the arc.
    for (double s : {1.0, -1.0}) {
        double a = std::atan2(s * dy, s * dx);
        if (p.fullCircle || angleOnArc(a, p.startAngle, p.endAngle, kTol))
            out.append(OdGePoint3d(p.center.x + s * p.radius * dx / d, p.center.y + s * p.radius * dy / d, p.center.z));
    }
}

void quadrantPoints(const OdDbEntity::Piece& p, OdGePoint3dArray& out) {
    if (!p.isArc) return;
    for (int q = 0; q < 4; ++q) {
        double a = q * OdaPI2;
        if (p.fullCircle || angleOnArc(a, p.startAngle, p.endAngle, kTol))
            out.append(p.center + OdGeVector3d(std::cos(a), std::sin(a), 0) * p.radius);
    }
}

// The bulge is the tangent of a quarter of the arc's included angle, positive when the arc turns
// counter-clockwise from p0 to p1. A chord of length 2 with bulge 1 gives h = 0 and radius 1, a
// half circle about the chord's midpoint.
OdDbEntity::Piece bulgePiece(const OdGePoint3d& p0, const OdGePoint3d& p1, double b) {
    OdDbEntity::Piece pc;
    pc.start = p0;
    pc.end = p1;
    double dx = p1.x - p0.x, dy = p1.y - p0.y;
    double d = std::hypot(dx, dy);
    // A straight or zero-length segment is returned with its ends alone; going on would divide by
    // b or d.
    if (std::fabs(b) < 1e-12 || d <= 0) return pc;
    pc.isArc = true;
    double h = d / 4 * (1 / b - b);  // signed distance of the centre along the chord's left normal
    double nx = -dy / d, ny = dx / d;
    pc.center.set((p0.x + p1.x) / 2 + h * nx, (p0.y + p1.y) / 2 + h * ny, p0.z);
    pc.radius = d * (1 + b * b) / (4 * std::fabs(b));
    double a0 = std::atan2(p0.y - pc.center.y, p0.x - pc.center.x);
    double a1 = std::atan2(p1.y - pc.center.y, p1.x - pc.center.x);
    if (b > 0) {
        pc.startAngle = normAngle(a0);
        pc.endAngle = normAngle(a1);
    } else {
        // Angles run counter-clockwise by convention, so a negative bulge swaps them. The points
        // do not swap: start stays p0, which then lies at endAngle.
        pc.startAngle = normAngle(a1);
        pc.endAngle = normAngle(a0);
    }
    return pc;
}

void planeAxes(const OdGeVector3d& normal, OdGeVector3d& xAxis, OdGeVector3d& yAxis) {
    OdGeVector3d n = normal.normal();
    // Near the world Z axis the cross product with Z would almost vanish, so Y is used instead. A
    // normal of (0,0,1) gives the world X and Y axes.
    if (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64)
        xAxis = OdGeVector3d::kYAxis.crossProduct(n).normal();
    else
        xAxis = OdGeVector3d::kZAxis.crossProduct(n).normal();
    yAxis = n.crossProduct(xAxis).normal();
}

double angleInPlane(const OdGeVector3d& v, const OdGeVector3d& normal) {
    OdGeVector3d x, y;
    planeAxes(normal, x, y);
    // The part of v along the normal drops out of both products, and v need not have unit length.
    return normAngle(std::atan2(v.dotProduct(y), v.dotProduct(x)));
}

OdGeVector3d dirInPlane(double angle, const OdGeVector3d& normal) {
    OdGeVector3d x, y;
    planeAxes(normal, x, y);
    return x * std::cos(angle) + y * std::sin(angle);
}

// The images of the two plane axes must be equally long and perpendicular, within a relative 1e-9.
// Scaling X by 2 alone fails for a normal along Z but passes for one along X, whose plane it
// leaves unchanged.
bool keepsCircles(const OdGeMatrix3d& m, const OdGeVector3d& normal) {
    OdGeVector3d x, y;
    planeAxes(normal, x, y);
    OdGeVector3d tx = m * x, ty = m * y;
    double lx = tx.length(), ly = ty.length();
    if (lx <= 0 || ly <= 0) return false;
    return std::fabs(lx - ly) <= 1e-9 * std::max(lx, ly) && std::fabs(tx.dotProduct(ty)) <= 1e-9 * lx * ly;
}

bool transformArc(const OdGeMatrix3d& m, OdGePoint3d& center, double& radius, double& startAngle, double& endAngle,
                  OdGeVector3d& normal) {
    // Nothing is assigned before this test, so a refused transform leaves the arguments as they
    // were.
    if (!keepsCircles(m, normal)) return false;
    OdGeVector3d x, y;
    planeAxes(normal, x, y);
    OdGeVector3d tx = m * x, ty = m * y;
    double sw = sweep(startAngle, endAngle);
    // The end directions are taken with the old normal and carried through the matrix as vectors;
    // their angles are measured again once the new normal is settled.
    OdGeVector3d vs = dirInPlane(startAngle, normal), ve = dirInPlane(startAngle + sw, normal);
    OdGePoint3d c = m * center;
    OdGeVector3d nn = tx.crossProduct(ty).normal();  // keeps the turning sense of the arc
    OdGeVector3d ts = m * vs, te = m * ve;
    double r = radius * tx.length();
    // Keep a normal facing the old one's way where possible; a mirror then
    // reverses the arc's sense, so its ends swap.
    OdGeVector3d tn = m * normal;
    bool flip = nn.dotProduct(tn) < 0;
    // The second test also turns back a normal that a rotation has pointed well away from the old
    // one. Mirroring x on an arc from 0 to 90 degrees keeps the normal (0,0,1) and, with the ends
    // swapped, gives 90 to 180.
    if (flip || (nn.dotProduct(normal) < 0 && std::fabs(nn.dotProduct(normal)) > 0.5)) {
        nn = -nn;
        std::swap(ts, te);
    }
    center = c;
    radius = r;
    normal = nn;
    startAngle = angleInPlane(ts, nn);
    endAngle = angleInPlane(te, nn);
    // Start and end of a full circle map to the same direction, and rounding could leave a tiny
    // sweep between them, so the full turn is set outright. The end angle may then exceed 2 pi.
    if (sw >= Oda2PI - 1e-15) endAngle = startAngle + Oda2PI;
    return true;
}

}  // namespace oddbgeom
