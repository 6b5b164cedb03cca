// The drawing commands: LINE, PLINE, ARC, CIRCLE, POINT, TEXT. Points are
// typed in the current UCS and stored in world coordinates; arcs, circles and
// polylines lie in a plane parallel to the world XY plane.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/Session.h"
#include "host/commands/CommandSupport.h"
#include "host/commands/HostCommands.h"
#include "host/iced.h"
#include "host/icut.h"
#include "host/impl/ScriptText.h"
#include "oddb/OdDbArc.h"
#include "oddb/OdDbCircle.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbLine.h"
#include "oddb/OdDbPoint.h"
#include "oddb/OdDbPolyline.h"
#include "oddb/OdDbText.h"
#include "oddb/OdDbTextStyleTable.h"
#include "oddb/OdDbTextStyleTableRecord.h"
#include "win/Codepage.h"

namespace ichost {
namespace cmd {
namespace {


// Measured in the world XY plane, in radians from -pi to pi; z is ignored.
double AngleOf(const OdGePoint3d& from, const OdGePoint3d& to) {
    return std::atan2(to.y - from.y, to.x - from.x);
}

// Fetches the keyword behind an RTKWORD status, so it must be called before the next prompt. The
// callers compare it with the spelling given to icedInitGet.
std::string Keyword() {
    char kw[512] = "";
    icedGetInput(kw);
    return kw;
}

OdDbObjectId MakeLine(const OdGePoint3d& a, const OdGePoint3d& b) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(a);
    line->setEndPoint(b);
    return AppendToModelSpace(line.get());
}

// The circle through three points of the XY plane; false when they are in a line.
bool CircleThrough(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGePoint3d& center,
                   double& radius) {
    // Four times the signed area of the triangle abc, hence zero for points in a line. For (1,0),
    // (0,1), (-1,0) it is 4, and the formulas below give center (0,0) and radius 1.
    const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    // Two side lengths multiplied grow as fast as the area, so the test judges the shape of the
    // triangle and not its size.
    const double scale = a.distanceTo(b) * b.distanceTo(c) + 1e-300;
    if (std::fabs(d) <= 1e-12 * scale)
        return false;
    const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    center = OdGePoint3d((a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                         (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d, a.z);
    // center has a's z, so this distance lies in the plane.
    radius = center.distanceTo(OdGePoint3d(a.x, a.y, a.z));
    return true;
}

// The arc runs counter-clockwise from startAngle to endAngle. For a clockwise arc the callers swap
// the two.
void MakeArc(const OdGePoint3d& center, double radius, double startAngle, double endAngle) {
    OdDbArcPtr arc = OdDbArc::createObject();
    arc->setCenter(center);
    arc->setRadius(radius);
    arc->setStartAngle(startAngle);
    arc->setEndAngle(endAngle);
    AppendToModelSpace(arc.get());
}

}  // namespace

void line() {
    sds_point first, prev, p;
    if (icedGetPoint(nullptr, GBK("指定第一点: "), first) != RTNORM)
        return;
    std::memcpy(prev, first, sizeof prev);
    std::vector<OdDbObjectId> made;
    // The typed corners in UCS coordinates, always one more than the segments in made. Undo needs
    // them to find where the previous segment ended.
    std::vector<std::vector<double>> corners{{first[0], first[1], first[2]}};
    for (;;) {
        // Set again for each prompt, because it applies to the next input call only. Close is
        // offered from two segments on, when the closing line makes a triangle.
        icedInitGet(0, made.size() >= 2 ? "Close Undo" : "Undo");
        const int st = icedGetPoint(prev, made.size() >= 2 ? GBK("指定下一点或 [闭合(C)/放弃(U)]: ")
                                                           : GBK("指定下一点或 [放弃(U)]: "),
                                    p);
        if (st == RTNORM) {
            const OdDbObjectId id = MakeLine(UcsToWorld(prev), UcsToWorld(p));
            if (id.isNull())
                return;
            made.push_back(id);
            corners.push_back({p[0], p[1], p[2]});
            std::memcpy(prev, p, sizeof prev);
        } else if (st == RTKWORD && Keyword() == "Undo") {
            if (made.empty()) {
                icutPrintf(GBK("已无可放弃的线段。\n"));
                continue;
            }
            // Segment and corner go together, and the next line then starts at the corner before.
            // After (0,0), (5,0), (5,5), one Undo leaves prev at (5,0).
            EraseEntity(made.back());
            made.pop_back();
            corners.pop_back();
            for (int i = 0; i < 3; ++i)
                prev[i] = corners.back()[i];
        } else if (st == RTKWORD) {  // Close
            // Close is the only other keyword offered, and only with two segments or more, so prev
            // and first are the ends of an open chain.
            MakeLine(UcsToWorld(prev), UcsToWorld(first));
            return;
        } else {
            // Enter and Escape both end here. The segments are already in the drawing and stay.
            return;
        }
    }
}

void pline() {
    sds_point p;
    if (icedGetPoint(nullptr, GBK("指定起点: "), p) != RTNORM)
        return;
    // Keeps the point twice: ucs is the base point of the next prompt, world is what the geometry
    // is computed from. bulge describes the segment that leaves this vertex, so it is unknown
    // until the next point is given.
    struct Vertex {
        sds_point ucs;
        OdGePoint3d world;
        double bulge;
    };
    std::vector<Vertex> verts;
    verts.push_back({{p[0], p[1], p[2]}, UcsToWorld(p), 0.0});
    bool arcMode = false;
    bool closed = false;

    // Direction at the end of the last segment (the UCS X axis before the
    // first): the chord turned by half the arc's included angle.
    auto endTangent = [&](double& tx, double& ty) {
        const std::size_t n = verts.size();
        if (n < 2) {
            double o[3], x[3], y[3];
            session().ucs(o, x, y);
            tx = x[0];
            ty = x[1];
            return;
        }
        const double dx = verts[n - 1].world.x - verts[n - 2].world.x;
        const double dy = verts[n - 1].world.y - verts[n - 2].world.y;
        // The last segment leaves the vertex before the last, so its bulge is stored there.
        const double b = verts[n - 2].bulge;
        // A bulge is the tangent of a quarter of the included angle, so these are the cosine and
        // sine of half that angle. For b = 1, a half circle, c is 0 and s is 1: the chord (1,0)
        // gives the end tangent (0,1). For b = 0 the chord itself is the tangent.
        const double c = (1 - b * b) / (1 + b * b), s = 2 * b / (1 + b * b);
        tx = dx * c - dy * s;
        ty = dx * s + dy * c;
    };
    // Bulge of the arc leaving the last vertex along the tangent and ending
    // at e: tan(a/2) = sin a / (1 + cos a), a the turn from tangent to chord.
    auto tangentBulge = [&](const OdGePoint3d& e, double& bulge) {
        const OdGePoint3d& s = verts.back().world;
        const double cx = e.x - s.x, cy = e.y - s.y;
        const double chord = std::hypot(cx, cy);
        double tx, ty;
        endTangent(tx, ty);
        const double t = std::hypot(tx, ty);
        // Without a chord or a tangent there is no angle between them. The tangent is zero when
        // the UCS X axis is parallel to world Z, or after two equal points.
        if (chord <= 1e-12 || t == 0)
            return false;
        tx /= t;
        ty /= t;
        // Equals chord * (1 + cos a), and the numerator below is chord * sin a, so the chord
        // cancels out. Tangent (1,0) and chord (1,1) give 1 / (1.414 + 1) = 0.414, the bulge of a
        // quarter circle.
        const double denominator = chord + (tx * cx + ty * cy);
        if (denominator <= 1e-12 * chord)
            return false;  // straight back along the tangent
        bulge = (tx * cy - ty * cx) / denominator;
        return true;
    };

    for (;;) {
        const bool canClose = verts.size() >= 2;
        int st;
        if (arcMode) {
            // The capitals are the letters that must be typed, so closing takes CL here but C in
            // line mode.
            icedInitGet(0, canClose ? "CLose Line Undo" : "Line Undo");
            st = icedGetPoint(verts.back().ucs,
                              canClose ? GBK("指定圆弧的端点或 [闭合(CL)/直线(L)/放弃(U)]: ")
                                       : GBK("指定圆弧的端点或 [直线(L)/放弃(U)]: "),
                              p);
        } else {
            icedInitGet(0, canClose ? "Arc Close Undo" : "Arc Undo");
            st = icedGetPoint(verts.back().ucs,
                              canClose ? GBK("指定下一个点或 [圆弧(A)/闭合(C)/放弃(U)]: ")
                                       : GBK("指定下一个点或 [圆弧(A)/放弃(U)]: "),
                              p);
        }
        if (st == RTNORM) {
            const OdGePoint3d w = UcsToWorld(p);
            double bulge = 0.0;
            if (arcMode && !tangentBulge(w, bulge)) {
                icutPrintf(GBK("无法从这一点画圆弧。\n"));
                // Nothing has been stored yet, so the same prompt simply comes again.
                continue;
            }
            // The bulge goes to the old last vertex, where the new segment starts; the new vertex
            // has none until its own segment follows.
            verts.back().bulge = bulge;
            verts.push_back({{p[0], p[1], p[2]}, w, 0.0});
            continue;
        }
        // Enter and Escape leave the loop alike, and the vertices given so far still become a
        // polyline.
        if (st != RTKWORD)
            break;
        const std::string kw = Keyword();
        if (kw == "Arc") {
            arcMode = true;
        } else if (kw == "Line") {
            arcMode = false;
        } else if (kw == "Undo") {
            // The start point cannot be undone, so verts is never empty and back() stays valid.
            if (verts.size() < 2) {
                icutPrintf(GBK("已无可放弃的线段。\n"));
                continue;
            }
            verts.pop_back();
            // The bulge belonged to the segment just removed. Left in place, it would bend the
            // final closing segment or mislead a later step.
            verts.back().bulge = 0.0;
        } else {  // Close or CLose
            double bulge = 0.0;
            // In arc mode the closing segment is an arc as well, tangent to the last segment and
            // ending at the first vertex.
            if (arcMode && !tangentBulge(verts.front().world, bulge)) {
                icutPrintf(GBK("无法从这一点画圆弧。\n"));
                continue;
            }
            verts.back().bulge = bulge;
            // The first vertex is not repeated: the closed flag draws the segment back to it, with
            // the bulge of the last vertex.
            closed = true;
            break;
        }
    }
    if (verts.size() < 2)
        return;
    OdDbPolylinePtr pl = OdDbPolyline::createObject();
    for (unsigned i = 0; i < verts.size(); ++i)
        pl->addVertexAt(i, OdGePoint2d(verts[i].world.x, verts[i].world.y), verts[i].bulge);
    // The polyline has one elevation, so the z of the first vertex counts for all of them.
    pl->setElevation(verts.front().world.z);
    pl->setClosed(closed);
    AppendToModelSpace(pl.get());
}

void arc() {
    sds_point a, b, c;
    icedInitGet(0, "Center");
    int st = icedGetPoint(nullptr, GBK("指定圆弧的起点或 [圆心(C)]: "), a);
    if (st == RTNORM) {
        if (icedGetPoint(a, GBK("指定圆弧的第二个点: "), b) != RTNORM)
            return;
        if (icedGetPoint(b, GBK("指定圆弧的端点: "), c) != RTNORM)
            return;
        const OdGePoint3d p1 = UcsToWorld(a), p2 = UcsToWorld(b), p3 = UcsToWorld(c);
        OdGePoint3d center;
        double radius = 0;
        if (!CircleThrough(p1, p2, p3, center, radius)) {
            icutPrintf(GBK("三点在一条直线上，无法画圆弧。\n"));
            return;
        }
        // Counter-clockwise from the start through the second point to the end,
        // or the other way round.
        const double turn = (p2.x - p1.x) * (p3.y - p1.y) - (p2.y - p1.y) * (p3.x - p1.x);
        // For (1,0), (0,1), (-1,0) turn is 2 and the arc runs from 0 to pi. Given in reverse order
        // turn is -2, and swapping the angles yields the same upper half.
        const double s = AngleOf(center, p1), e = AngleOf(center, p3);
        if (turn > 0)
            MakeArc(center, radius, s, e);
        else
            MakeArc(center, radius, e, s);
        return;
    }
    if (st != RTKWORD)
        return;
    if (icedGetPoint(nullptr, GBK("指定圆弧的圆心: "), a) != RTNORM)
        return;
    if (icedGetPoint(a, GBK("指定圆弧的起点: "), b) != RTNORM)
        return;
    const OdGePoint3d center = UcsToWorld(a), start = UcsToWorld(b);
    // Measured with z set to 0, since the angles too are taken in the XY plane. A start straight
    // above the center therefore counts as coincident.
    const double radius = OdGePoint3d(center.x, center.y, 0).distanceTo(OdGePoint3d(start.x, start.y, 0));
    if (radius <= 0) {
        icutPrintf(GBK("起点与圆心重合，无法画圆弧。\n"));
        return;
    }
    const double s = AngleOf(center, start);
    icedInitGet(0, "Angle");
    st = icedGetPoint(a, GBK("指定圆弧的端点或 [角度(A)]: "), c);
    if (st == RTNORM) {
        // The end point gives only a direction. The radius stays that of the start point, and the
        // arc runs counter-clockwise.
        MakeArc(center, radius, s, AngleOf(center, UcsToWorld(c)));
    } else if (st == RTKWORD) {
        sds_real included = 0;
        if (GetAngle(RSG_NONULL | RSG_NOZERO, a, GBK("指定包含角: "), &included) != RTNORM)
            return;
        // A negative angle turns clockwise from the start point. With s = 0 and -90 degrees the
        // arc is stored from -pi/2 to 0.
        if (included > 0)
            MakeArc(center, radius, s, s + included);
        else
            MakeArc(center, radius, s + included, s);
    }
}

void circle() {
    sds_point c;
    if (icedGetPoint(nullptr, GBK("指定圆的圆心: "), c) != RTNORM)
        return;
    sds_real r = 0;
    icedInitGet(RSG_NONULL | RSG_NOZERO | RSG_NONEG, "Diameter");
    int st = icedGetDist(c, GBK("指定圆的半径或 [直径(D)]: "), &r);
    if (st == RTKWORD) {
        // The first call's restrictions were used up by the radius prompt, so they are set again
        // for the diameter.
        icedInitGet(RSG_NONULL | RSG_NOZERO | RSG_NONEG, nullptr);
        st = icedGetDist(c, GBK("指定圆的直径: "), &r);
        r /= 2;
    }
    if (st != RTNORM)
        return;
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setCenter(UcsToWorld(c));
    circle->setRadius(r);
    AppendToModelSpace(circle.get());
}

void point() {
    sds_point p;
    if (icedGetPoint(nullptr, GBK("指定点: "), p) != RTNORM)
        return;
    OdDbPointPtr pt = OdDbPoint::createObject();
    pt->setPosition(UcsToWorld(p));
    AppendToModelSpace(pt.get());
}

// Asks everything before it changes anything: leaving at any prompt makes no text and keeps
// TEXTSIZE as it was.
void text() {
    OdDbDatabase* db = WorkingDatabase();
    if (!db)
        return;
    struct Justify {
        const char* keyword;
        OdDb::TextHorzMode horz;
        OdDb::TextVertMode vert;
    };
    // The keywords must match the icedInitGet list of the Justify option letter for letter, as
    // they are compared with strcmp.
    static const Justify kJustify[] = {
        {"Left", OdDb::kTextLeft, OdDb::kTextBase},     {"Center", OdDb::kTextCenter, OdDb::kTextBase},
        {"Right", OdDb::kTextRight, OdDb::kTextBase},   {"Middle", OdDb::kTextMid, OdDb::kTextBase},
        {"TL", OdDb::kTextLeft, OdDb::kTextTop},        {"TC", OdDb::kTextCenter, OdDb::kTextTop},
        {"TR", OdDb::kTextRight, OdDb::kTextTop},       {"ML", OdDb::kTextLeft, OdDb::kTextVertMid},
        {"MC", OdDb::kTextCenter, OdDb::kTextVertMid},  {"MR", OdDb::kTextRight, OdDb::kTextVertMid},
        {"BL", OdDb::kTextLeft, OdDb::kTextBottom},     {"BC", OdDb::kTextCenter, OdDb::kTextBottom},
        {"BR", OdDb::kTextRight, OdDb::kTextBottom},
    };
    OdDb::TextHorzMode horz = OdDb::kTextLeft;
    OdDb::TextVertMode vert = OdDb::kTextBase;
    OdDbObjectId style = db->getTEXTSTYLE();
    sds_point p;
    for (;;) {
        // Left on the baseline is the one justification placed by its start point; the others ask
        // for an alignment point.
        const bool left = horz == OdDb::kTextLeft && vert == OdDb::kTextBase;
        icedInitGet(0, "Justify Style");
        const int st = icedGetPoint(nullptr,
                                    left ? GBK("指定文字的起点或 [对正(J)/样式(S)]: ")
                                         : GBK("指定文字的对齐点或 [对正(J)/样式(S)]: "),
                                    p);
        if (st == RTNORM)
            break;
        if (st != RTKWORD)
            return;
        if (Keyword() == "Justify") {
            icedInitGet(RSG_NONULL, "Left Center Right Middle TL TC TR ML MC MR BL BC BR");
            char kw[512];
            if (icedGetKword(GBK("输入对正选项 [左(L)/居中(C)/右(R)/中间(M)/左上(TL)/中上(TC)/右上(TR)/"
                                 "左中(ML)/正中(MC)/右中(MR)/左下(BL)/中下(BC)/右下(BR)]: "),
                             kw) != RTNORM)
                return;
            for (const Justify& j : kJustify)
                if (std::strcmp(kw, j.keyword) == 0) {
                    horz = j.horz;
                    vert = j.vert;
                }
        } else {
            char name[512] = "";
            // An empty or cancelled style name returns to the point prompt with the style
            // unchanged.
            if (icedGetString(1, GBK("输入文字样式名: "), name) != RTNORM || name[0] == '\0')
                continue;
            OdDbTextStyleTablePtr table = db->getTextStyleTableId().safeOpenObject(OdDb::kForRead);
            const OdDbObjectId found = table->getAt(OdString::fromGbk(name));
            if (found.isNull())
                icutPrintf(GBK("找不到文字样式“%s”。\n"), name);
            else
                style = found;
        }
    }
    sds_real height = db->getTEXTSIZE();
    {
        const std::string prompt = Utf8ToGbk("指定高度 <") + formatNumber(height) + ">: ";
        // RSG_NONULL is left out, so Enter answers RTNONE and means the default shown in the
        // prompt.
        icedInitGet(RSG_NOZERO | RSG_NONEG, nullptr);
        const int st = icedGetDist(p, prompt.c_str(), &height);
        if (st == RTNONE)
            height = db->getTEXTSIZE();
        else if (st != RTNORM)
            return;
    }
    sds_real rotation = 0;
    const int rs = GetAngle(0, p, GBK("指定文字的旋转角度 <0>: "), &rotation);
    if (rs == RTNONE)
        rotation = 0;
    else if (rs != RTNORM)
        return;
    char typed[512] = "";
    if (icedGetString(1, GBK("输入文字: "), typed) != RTNORM || typed[0] == '\0')
        return;

    // The accepted height becomes the default of the next TEXT.
    db->setTEXTSIZE(height);
    OdDbTextPtr t = OdDbText::createObject();
    const OdGePoint3d at = UcsToWorld(p);
    t->setTextStyle(style);
    t->setTextString(OdString::fromGbk(typed));
    t->setHeight(height);
    // The typed angle counts from the UCS X axis, while the entity stores a world angle. In a UCS
    // turned by 30 degrees, typing 15 stores 45.
    t->setRotation(UcsXAngle() + rotation);
    t->setPosition(at);
    t->setHorizontalMode(horz);
    t->setVerticalMode(vert);
    // adjustAlignment works out the position from the alignment point and the size of the text, so
    // style, string, height, rotation and both modes have to be set before it.
    if (horz != OdDb::kTextLeft || vert != OdDb::kTextBase) {
        t->setAlignmentPoint(at);
        t->adjustAlignment(db);
    }
    AppendToModelSpace(t.get());
}

}  // namespace cmd
}  // namespace ichost
