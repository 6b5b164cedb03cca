// Editing commands that transform a selection: COPY, ROTATE, SCALE and
// MIRROR. Each entity answers through its own transformBy (a copy through a
// transformed copy); points and angles are typed in the current UCS.
#include <cmath>
#include <cstring>
#include <string>

#include "host/Session.h"
#include "host/commands/CommandSupport.h"
#include "host/commands/HostCommands.h"
#include "host/iced.h"
#include "host/icut.h"
#include "win/Codepage.h"

namespace ichost {
namespace cmd {
namespace {

OdGeVector3d UcsZ() {
    double o[3], x[3], y[3];
    session().ucs(o, x, y);
    return OdGeVector3d(x[0], x[1], x[2]).crossProduct(OdGeVector3d(y[0], y[1], y[2])).normal();
}

// The selection, then the base point; false (nothing left to free) on
// Escape or an empty selection.
bool SelectWithBase(sds_name ss, sds_point base) {
    if (icedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM)
        return false;
    if (icedGetPoint(nullptr, GBK("指定基点: "), base) == RTNORM)
        return true;
    icedSSFree(ss);
    return false;
}

// The rotation (radians, counter-clockwise in the UCS): an angle, or a
// reference angle and the angle it is to take. RTNORM or what ended it.
int GetRotation(const sds_point base, double* rotation) {
    double angle = 0;
    int st = GetAngle(0, base, GBK("指定旋转角度，或 [参照(R)] <0>: "), &angle, "Reference");
    if (st == RTNONE)
        angle = 0;
    if (st == RTNORM || st == RTNONE) {
        *rotation = angle;
        return RTNORM;
    }
    if (st != RTKWORD)
        return st;
    double reference = 0, target = 0;
    st = GetAngle(0, nullptr, GBK("指定参照角 <0>: "), &reference);
    if (st != RTNORM && st != RTNONE)
        return st;
    st = GetAngle(0, base, GBK("指定新角度 <0>: "), &target);
    if (st != RTNORM && st != RTNONE)
        return st;
    *rotation = target - reference;
    return RTNORM;
}

// The scale factor: a number (or the distance of a point from the base), or
// a reference length and the length it is to take.
int GetFactor(const sds_point base, double* factor) {
    const int positive = RSG_NONULL | RSG_NOZERO | RSG_NONEG;
    int st = GetDistance(positive, base, GBK("指定比例因子或 [参照(R)]: "), factor, "Reference");
    if (st != RTKWORD)
        return st;
    double reference = 1, length = 0;
    st = GetDistance(RSG_NOZERO | RSG_NONEG, nullptr, GBK("指定参照长度 <1>: "), &reference);
    if (st == RTNONE)
        reference = 1;
    else if (st != RTNORM)
        return st;
    st = GetDistance(positive, base, GBK("指定新的长度: "), &length);
    if (st != RTNORM)
        return st;
    *factor = length / reference;
    if (!std::isfinite(*factor) || *factor <= 0) {
        icutPrintf(GBK("比例因子无效。\n"));
        return RTERROR;
    }
    return RTNORM;
}

}  // namespace

void copy() {
    sds_name ss;
    sds_point base, to;
    if (!SelectWithBase(ss, base))
        return;
    // One copy at each point given, until Enter or Escape.
    Refusals refused;
    for (bool first = true;; first = false) {
        const int st = icedDragGen(ss, first ? GBK("指定第二个点或 <使用第一个点作为位移>: ")
                                             : GBK("指定第二个点或 <退出>: "),
                                   0, nullptr, to);
        sds_point from = {base[0], base[1], base[2]};
        if (st == RTNONE && first) {
            // The base point is the displacement.
            std::memcpy(to, base, sizeof to);
            from[0] = from[1] = from[2] = 0;
        } else if (st != RTNORM) {
            break;
        }
        const OdGePoint3d a = UcsToWorld(from), b = UcsToWorld(to);
        CopySet(ss, OdGeMatrix3d::translation(b - a), refused);
        if (st == RTNONE)
            break;
    }
    icedSSFree(ss);
    refused.report(GBK("复制"));
}

void rotate() {
    sds_name ss;
    sds_point base;
    if (!SelectWithBase(ss, base))
        return;
    double rotation = 0;
    Refusals refused;
    if (GetRotation(base, &rotation) == RTNORM)
        TransformSet(ss, OdGeMatrix3d::rotation(rotation, UcsZ(), UcsToWorld(base)), refused);
    refused.report(GBK("旋转"));
    icedSSFree(ss);
}

void scale() {
    sds_name ss;
    sds_point base;
    if (!SelectWithBase(ss, base))
        return;
    double factor = 1;
    Refusals refused;
    if (GetFactor(base, &factor) == RTNORM)
        TransformSet(ss, OdGeMatrix3d::scaling(factor, UcsToWorld(base)), refused);
    refused.report(GBK("缩放"));
    icedSSFree(ss);
}

void mirror() {
    sds_name ss;
    if (icedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM)
        return;
    sds_point p1, p2;
    bool ok = icedGetPoint(nullptr, GBK("指定镜像线的第一点: "), p1) == RTNORM;
    while (ok) {
        ok = icedGetPoint(p1, GBK("指定镜像线的第二点: "), p2) == RTNORM;
        if (!ok || p1[0] != p2[0] || p1[1] != p2[1])
            break;
        icutPrintf(GBK("镜像线的两点不能重合。\n"));
    }
    char kw[512] = "";
    if (ok) {
        icedInitGet(0, "Yes No");
        const int st = icedGetKword(GBK("要删除源对象吗？[是(Y)/否(N)] <否>: "), kw);
        ok = st == RTNORM || st == RTNONE;
    }
    if (ok) {
        // The mirror plane holds the line and the UCS Z axis.
        const OdGePoint3d a = UcsToWorld(p1), b = UcsToWorld(p2);
        const OdGeVector3d normal = (b - a).crossProduct(UcsZ()).normal();
        const OdGeMatrix3d xform = OdGeMatrix3d::mirroring(a, normal);
        // Erasing the sources leaves only their mirror images: the sources
        // themselves are mirrored, keeping their handles.
        Refusals refused;
        if (std::strcmp(kw, "Yes") == 0)
            TransformSet(ss, xform, refused);
        else
            CopySet(ss, xform, refused);
        refused.report(GBK("镜像"));
    }
    icedSSFree(ss);
}

}  // namespace cmd
}  // namespace ichost
