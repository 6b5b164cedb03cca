/*
 * Reads single values out of the host's linked entity data lists and converts points between world
 * and user coordinates. The list readers all go through one search that walks the chain from its
 * head, then take the value from the node found. The variants taking an entity name fetch the list
 * into a holder, run the same reader and release the list on return. Coordinate conversions share
 * one wrapper around the host's transform call.
 */
#include "quarvel/geometry/EntityData.h"

#include <cmath>

#include "host/icdb.h"
#include "host/iced.h"
#include "host/icut.h"
#include "quarvel/geometry/GeomConst.h"

namespace {

// Group 0 also appears as RTDXF0 in lists made by the list builder.
bool HasCode(const sds_resbuf* rb, int code)
{
    return rb->restype == code || (code == 0 && rb->restype == RTDXF0);
}

// The node of occurrence k of code (k < 0 counts from the end), or null.
const sds_resbuf* FindOccurrence(const sds_resbuf* list, int code, int occurrence)
{
    // The count advances only on a matching node, so occurrence 0 stops at the first match.
    if (occurrence >= 0) {
        int seen = 0;
        for (const sds_resbuf* rb = list; rb; rb = rb->rbnext)
            if (HasCode(rb, code) && seen++ == occurrence)
                return rb;
        return nullptr;
    }
    // A sliding window of the last three matches, newest in last[0]. With two matches, -1 gives
    // the second, -2 the first, and -3 finds last[2] still null.
    const sds_resbuf* last[3] = {nullptr, nullptr, nullptr};
    int seen = 0;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext) {
        if (!HasCode(rb, code))
            continue;
        last[2] = last[1];
        last[1] = last[0];
        last[0] = rb;
        ++seen;
    }
    if (occurrence >= -3 && seen > 0)
        return last[-occurrence - 1];
    return nullptr;
}

// The entity's data list, released when the holder goes.
struct EntityList {
    explicit EntityList(const sds_name name) : list(name ? icdbEntGet(name) : nullptr) {}
    ~EntityList() { icutRelRb(list); }
    // Not copyable, since two holders would release the same list.
    EntityList(const EntityList&) = delete;
    EntityList& operator=(const EntityList&) = delete;
    sds_resbuf* list;
};

sds_resbuf ShortRb(int value)
{
    sds_resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = static_cast<short>(value);
    return rb;
}

// Systems are passed by number: 0 is world, 1 is user. A nonzero displacement converts the point
// as a vector, ignoring the origins.
int Trans(const double* point, int from, int to, int displacement, double* out)
{
    const sds_resbuf f = ShortRb(from), t = ShortRb(to);
    return icedTrans(point, &f, &t, displacement, out);
}

}  // namespace

// The union member is read without looking at the node's type, so the caller must ask for a code
// that carries an integer; the other readers rely on their codes likewise.
int GetEntityInt(const sds_resbuf* list, int code, int& value)
{
    const sds_resbuf* rb = FindOccurrence(list, code, 0);
    if (!rb)
        return 0;
    value = rb->resval.rint;
    return 1;
}

int GetEntityReal(const sds_resbuf* list, int code, int occurrence, double& value)
{
    const sds_resbuf* rb = FindOccurrence(list, code, occurrence);
    if (!rb)
        return 0;
    value = rb->resval.rreal;
    return 1;
}

int GetEntityString(const sds_resbuf* list, int code, CString& value)
{
    const sds_resbuf* rb = FindOccurrence(list, code, 0);
    if (!rb)
        return 0;
    value = rb->resval.rstring;
    return 1;
}

// The pointer belongs to the list and is valid only until the list is released.
const char* GetEntityText(const sds_resbuf* list, int code)
{
    const sds_resbuf* rb = FindOccurrence(list, code, 0);
    return rb ? rb->resval.rstring : nullptr;
}

int GetEntityPoint(const sds_resbuf* list, int code, int occurrence, double* point)
{
    const sds_resbuf* rb = FindOccurrence(list, code, occurrence);
    if (!rb)
        return 0;
    for (int i = 0; i < 3; ++i)
        point[i] = rb->resval.rpoint[i];
    return 1;
}

int GetEntityStringByName(const sds_name entity, int code, CString& value)
{
    EntityList e(entity);
    return GetEntityString(e.list, code, value);
}

int GetEntityPointByName(const sds_name entity, int code, int occurrence, double* point)
{
    EntityList e(entity);
    return GetEntityPoint(e.list, code, occurrence, point);
}

// A line pointing along +X also gives 0.0, so that answer alone does not tell a line from another
// entity.
double GetLineDirection(const sds_name entity)
{
    EntityList e(entity);
    CString type;
    if (!GetEntityString(e.list, 0, type) || type.CompareNoCase("LINE") != 0)
        return 0.0;
    sds_point a = {0, 0, 0}, b = {0, 0, 0};
    GetEntityPoint(e.list, 10, 0, a);
    GetEntityPoint(e.list, 11, 0, b);
    return icutAngle(a, b);
}

int WorldToUser(double* point, int displacement)
{
    // Converted into a local first, so a refused conversion leaves the caller's point as it was.
    sds_point out;
    if (Trans(point, 0, 1, displacement, out) != RTNORM)
        return 0;
    for (int i = 0; i < 3; ++i)
        point[i] = out[i];
    return 1;
}

int UserToWorld(double* point, int displacement)
{
    sds_point out;
    if (Trans(point, 1, 0, displacement, out) != RTNORM)
        return 0;
    for (int i = 0; i < 3; ++i)
        point[i] = out[i];
    return 1;
}

int WorldToUserInto(const double* point, double* out, int displacement)
{
    return Trans(point, 0, 1, displacement, out) == RTNORM;
}

void WorldWindowToUser(double minX, double minY, double maxX, double maxY, double z, double* c1, double* c2)
{
    // Bit 0 of k picks the x side, bit 1 the y side; k == 0 seeds both corners, so they need no
    // starting values. With the user system turned 45 degrees, the unit square at the origin gives
    // c1 = (0, -0.707) and c2 = (1.414, 0.707).
    for (int k = 0; k < 4; ++k) {
        sds_point p = {k & 1 ? maxX : minX, k & 2 ? maxY : minY, z};
        WorldToUser(p, 0);
        for (int i = 0; i < 3; ++i) {
            c1[i] = k == 0 || p[i] < c1[i] ? p[i] : c1[i];
            c2[i] = k == 0 || p[i] > c2[i] ? p[i] : c2[i];
        }
    }
}

double GetUcsXAngle()
{
    sds_resbuf rb{};
    if (icedGetVar("UCSXDIR", &rb) != RTNORM)
        return 0.0;
    // atan2 answers in -pi..pi, so a negative angle is raised one turn: axis (0, -1) gives -1.571,
    // then 4.712.
    double a = std::atan2(rb.resval.rpoint[1], rb.resval.rpoint[0]);
    if (a < 0)
        a += geom::k2Pi;
    return a;
}

namespace {

// For each index in order, each later point of smaller x is exchanged in.
template <class Points>
void SortByX(Points& points)
{
    // After pass i, position i holds the smallest x of the rest: 3, 1, 2 becomes 1, 3, 2 and then
    // 1, 2, 3. The cost grows with the square of the count.
    const auto n = points.size();
    for (decltype(points.size()) i = 0; i < n; ++i)
        for (auto j = i + 1; j < n; ++j)
            if (points[j].x < points[i].x)
                std::swap(points[i], points[j]);
}

}  // namespace

void SortPointsByX(std::vector<geom::SPoint3>& points) { SortByX(points); }

void SortPointsByX(OdGePoint3dArray& points) { SortByX(points); }
