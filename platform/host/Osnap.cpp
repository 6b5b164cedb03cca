// Object snaps at point prompts, driven through each entity's getOsnapPoints
// and, for intersections, intersectWith.
#include "host/impl/Osnap.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "host/impl/Drawing.h"
#include "host/impl/ScriptText.h"
#include "host/impl/Select.h"
#include "host/impl/SysVars.h"
#include "oddb/OdDbEntity.h"

namespace ichost {

namespace {

// Turns a typed or dragged point into a snapped one. readDragAnswer reads answers in a loop;
// PointSnap::takesKind peels off a snap word, and PointSnap::apply chooses the snap bits and calls
// findSnap. findSnap takes the entities around the point and keeps the nearest candidate, measured
// in the UCS. A named snap is held in named_ from the word until a final point succeeds, so one
// PointSnap must live across all the answers of a prompt. While none is named, named_ is -1 and
// the OSMODE bits apply.
struct Kind {
    const char* fullName;
    int bits;
    const char* title;   // UTF-8, for the message when none is found
};

const Kind kKinds[] = {
    {"ENDPOINT", kSnapEnd, "端点"},      {"MIDPOINT", kSnapMid, "中点"},
    {"CENTER", kSnapCen, "圆心"},        {"NODE", kSnapNod, "节点"},
    {"QUADRANT", kSnapQua, "象限点"},    {"INTERSECTION", kSnapInt, "交点"},
    {"INSERTION", kSnapIns, "插入点"},   {"PERPENDICULAR", kSnapPer, "垂足"},
    {"NEAREST", kSnapNea, "最近点"},     {"NONE", 0, ""},
};

// Accepts a leading part of a full name of at least three letters, in either case and with one
// underscore in front: "_end" becomes "END" and finds ENDPOINT. Three letters are enough to tell
// INT from INS.
const Kind* kindOf(const std::string& word)
{
    std::string w = upper(trim(word));
    if (!w.empty() && w[0] == '_')
        w.erase(0, 1);
    if (w.size() < 3)
        return nullptr;
    for (const Kind& k : kKinds)
        if (std::strncmp(k.fullName, w.c_str(), w.size()) == 0 && w.size() <= std::strlen(k.fullName))
            return &k;
    return nullptr;
}

// A zero or negative APERTURE would leave no box to search, so it falls back to 10.
double aperture()
{
    const double a = sysVarReal("APERTURE", 10);
    return a > 0 ? a : 10;
}

}  // namespace

// Leaves bits alone when the word is no snap kind. NONE is a match with bits 0, so callers must
// test the result and not the bits.
bool snapKindOf(const std::string& word, int& bits)
{
    const Kind* k = kindOf(word);
    if (k)
        bits = k->bits;
    return k != nullptr;
}

// Returns false and leaves snapped untouched when no candidate turns up. Both points are in UCS
// coordinates; the entities are asked in world coordinates.
bool findSnap(int bits, const double typed[3], double snapped[3])
{
    const double h = aperture();
    const P2 at{typed[0], typed[1]};
    const std::vector<Hit> hits = entitiesAt(at, h, nullptr);
    if (hits.empty())
        return false;
    double w[3], lastUcs[3], lastW[3];
    session().ucsToWorld(typed, w, false);
    session().lastPoint(lastUcs);
    session().ucsToWorld(lastUcs, lastW, false);
    const OdGePoint3d pick(w[0], w[1], w[2]), last(lastW[0], lastW[1], lastW[2]);

    // Doubles as the mark for nothing found: it drops below 1e300 only when a candidate is
    // accepted.
    double best = 1e300;
    // Distances are taken in the UCS plane, as the user sees the drawing.
    auto consider = [&](const OdGePoint3d& p, bool insideOnly) {
        const double pw[3] = {p.x, p.y, p.z};
        double u[3];
        session().worldToUcs(pw, u, false);
        const double dx = u[0] - at.x, dy = u[1] - at.y;
        // Intersections must fall inside the aperture box, as two entities passing through it may
        // cross far away. Other points may lie outside: a circle picked on its rim still offers
        // its centre.
        if (!std::isfinite(dx) || !std::isfinite(dy) || (insideOnly && (std::fabs(dx) > h || std::fabs(dy) > h)))
            return;
        const double d = std::hypot(dx, dy);
        // Strictly less, so the first of two equally near candidates stays.
        if (d < best) {
            best = d;
            std::memcpy(snapped, u, sizeof u);
        }
    };
    for (int mode = OdDb::kOsModeEnd; mode <= OdDb::kOsModeNear; ++mode) {
        // Mode n is tested against bit n-1, so mode 3 looks at value 4. Intersections need two
        // entities and are handled after this loop.
        if (!(bits & (1 << (mode - 1))) || mode == OdDb::kOsModeIntersec)
            continue;
        for (const Hit& hit : hits) {
            LookAt look(hit.id);
            const OdDbEntity* e = look.entity();
            OdGePoint3dArray points;
            OdDbIntArray geomIds;
            if (!e || e->getOsnapPoints(static_cast<OdDb::OsnapMode>(mode), 0, pick, last, OdGeMatrix3d::kIdentity,
                                        points, geomIds) != eOk)
                continue;
            for (const OdGePoint3d& p : points)
                consider(p, false);
        }
    }
    if (bits & kSnapInt) {
        for (std::size_t i = 0; i < hits.size(); ++i) {
            LookAt a(hits[i].id);
            // Starting at i + 1 takes each pair once and never an entity with itself: three hits
            // give 0-1, 0-2 and 1-2.
            for (std::size_t j = i + 1; a.entity() && j < hits.size(); ++j) {
                LookAt b(hits[j].id);
                OdGePoint3dArray points;
                if (b.entity() && a.entity()->intersectWith(b.entity(), OdDb::kOnBothOperands, points) == eOk)
                    for (const OdGePoint3d& p : points)
                        consider(p, true);
            }
        }
    }
    return best < 1e300;
}

// True means the answer was a snap word alone and the caller should read again. For "end 10,20" it
// records the snap, cuts the line to "10,20" and returns false, so the caller parses the rest as a
// point.
bool PointSnap::takesKind(Answer& a)
{
    if (a.kind != Answer::kLine)
        return false;
    const std::vector<std::string> w = words(a.line);
    int bits = 0;
    if (w.empty() || !snapKindOf(w[0], bits))
        return false;
    named_ = bits;
    if (w.size() == 1)
        return true;
    const std::string line = trim(a.line);
    a.line = trim(line.substr(w[0].size()));
    return false;
}

// Changes p only when a snap is found. Moves pass final as false, so they neither use up a named
// snap nor report a miss.
PointSnap::Result PointSnap::apply(const Answer& a, double p[3], bool final)
{
    int bits = named_;
    if (bits < 0) {
        // Running snaps serve the user's own points, not those a program passes.
        const int osmode = sysVarInt("OSMODE", 0);
        bits = a.fed || (osmode & kSnapRunningOff) ? 0 : osmode & 0x3FF;
    }
    Result r = kAsTyped;
    double s[3];
    if (bits != 0 && findSnap(bits, p, s)) {
        std::memcpy(p, s, sizeof s);
        r = kSnapped;
    } else if (named_ > 0) {
        // A named snap that misses on a final point keeps named_, so the next point is tried with
        // the same snap. A running snap that misses just leaves the point as typed.
        if (!final)
            return kAsTyped;
        for (const Kind& k : kKinds)
            if (k.bits == named_) {
                session().newLine();
                session().write(std::string("附近没有可捕捉的") + k.title + "。\n");
            }
        return kMissed;
    }
    if (final)
        named_ = -1;
    return r;
}

// Enter and cancel return without a usable p. The last point is not updated here; that is left to
// the caller.
DragAnswer readDragAnswer(const std::string& promptUtf8, PointSnap& snap, double p[3])
{
    for (;;) {
        Answer a;
        if (!session().readAnswer(promptUtf8, a))
            return DragAnswer::kCancel;
        // The "?" keeps an answer that is not a text line from looking like an empty one, which
        // would count as Enter.
        std::string line = a.kind == Answer::kLine ? trim(a.line) : std::string("?");
        if (line.empty())
            return DragAnswer::kEnter;
        const bool moving = startsWithNoCase(line, "move ");
        if (moving)
            line = trim(line.substr(5));
        if (!moving && snap.takesKind(a))
            continue;
        // Read again from the answer, because takesKind may have cut a snap word off its front.
        if (!moving)
            line = trim(a.line);
        double last[3];
        session().lastPoint(last);
        if (!parsePoint(line, last, p)) {
            session().newLine();
            session().write("需要点。\n");
            continue;
        }
        if (snap.apply(a, p, !moving) != PointSnap::kMissed)
            return moving ? DragAnswer::kMove : DragAnswer::kClick;
    }
}

}  // namespace ichost
