// UCS: a new origin, three points, the world, or a rotation about the
// current Z axis. Points are typed in the current UCS.
#include <cmath>
#include <cstring>

#include "host/Session.h"
#include "host/commands/CommandSupport.h"
#include "host/commands/HostCommands.h"
#include "host/iced.h"
#include "host/icut.h"
#include "win/Codepage.h"

namespace ichost {
namespace cmd {
namespace {

// Right-handed: (1,0,0) and (0,1,0) give (0,0,1). out must not be a or b, since its elements are
// written while both are still being read.
void Cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double Length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void SetWorld() {
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    session().setUcs(o, x, y);
}

// The point is converted with the old UCS before that is replaced; the axes pass through
// unchanged. With the origin at (10,0,0) and world axes, the point (5,0,0) puts the new origin at
// (15,0,0).
void SetOrigin(const double ucsPoint[3]) {
    double o[3], x[3], y[3], origin[3];
    session().ucs(o, x, y);
    session().ucsToWorld(ucsPoint, origin, false);
    session().setUcs(origin, x, y);
}

// Turns X and Y within their own plane, so the origin and Z stay. At 90 degrees c is 0 and s is 1:
// the new X is the old Y and the new Y is the old X reversed.
void RotateAboutZ(double angle) {
    double o[3], x[3], y[3];
    session().ucs(o, x, y);
    const double c = std::cos(angle), s = std::sin(angle);
    double nx[3], ny[3];
    for (int i = 0; i < 3; ++i) {
        nx[i] = c * x[i] + s * y[i];
        ny[i] = -s * x[i] + c * y[i];
    }
    session().setUcs(o, nx, ny);
}

// The three points are read in the UCS in force at the start and converted together after the last
// one, so leaving at any prompt changes nothing.
void ThreePoint() {
    sds_point origin = {0, 0, 0}, onX, onY;
    int st = icedGetPoint(nullptr, GBK("指定新原点 <0,0,0>: "), origin);
    if (st == RTNONE) {
        // Zero in the current UCS is its own origin, so Enter keeps the origin where it is.
        origin[0] = origin[1] = origin[2] = 0;
    } else if (st != RTNORM) {
        return;
    }
    if (icedGetPoint(origin, GBK("在正 X 轴范围上指定点: "), onX) != RTNORM)
        return;
    if (icedGetPoint(origin, GBK("在 UCS XY 平面的正 Y 轴范围上指定点: "), onY) != RTNORM)
        return;
    double o[3], px[3], py[3];
    session().ucsToWorld(origin, o, false);
    session().ucsToWorld(onX, px, false);
    session().ucsToWorld(onY, py, false);
    double x[3], y[3], z[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = px[i] - o[i];
        y[i] = py[i] - o[i];
    }
    Cross(x, y, z);
    // The cross product's length is this product times the sine of the angle between the arms, so
    // the limit tests the angle whatever the distances. Two square arms of 1000 give 1e6 against a
    // limit of 1e-6.
    const double scale = Length(x) * Length(y);
    if (Length(x) == 0 || Length(y) == 0 || Length(z) <= 1e-12 * scale) {
        icutPrintf(GBK("三点不能共线，UCS 未改变。\n"));
        return;
    }
    // The arms go on as plain differences, neither scaled to unit length nor squared to each other
    // here.
    session().setUcs(o, x, y);
}

}  // namespace

void ucs() {
    icedInitGet(0, "Origin 3 World Z");
    sds_point p;
    const int st = icedGetPoint(nullptr, GBK("指定 UCS 的原点或 [原点(O)/三点(3)/世界(W)/Z] <世界>: "), p);
    if (st == RTNORM) {
        SetOrigin(p);
        return;
    }
    if (st == RTNONE) {
        SetWorld();
        return;
    }
    if (st != RTKWORD)
        return;
    // RTKWORD only says that a keyword was given; the word itself is fetched here.
    char kw[512] = "";
    icedGetInput(kw);
    if (std::strcmp(kw, "World") == 0) {
        SetWorld();
    } else if (std::strcmp(kw, "3") == 0) {
        ThreePoint();
    } else if (std::strcmp(kw, "Origin") == 0) {
        // Enter needs no branch: the default 0,0,0 is the current origin, so nothing would change.
        if (icedGetPoint(nullptr, GBK("指定新原点 <0,0,0>: "), p) == RTNORM)
            SetOrigin(p);
    } else if (std::strcmp(kw, "Z") == 0) {
        sds_real angle = 0;
        // GetAngle leaves angle untouched on Enter, so the default of 90 degrees is filled in
        // below, in radians.
        const int a = GetAngle(0, nullptr, GBK("指定绕 Z 轴的旋转角度 <90>: "), &angle);
        if (a == RTNONE)
            angle = M_PI / 2;
        else if (a != RTNORM)
            return;
        RotateAboutZ(angle);
    }
}

}  // namespace cmd
}  // namespace ichost
