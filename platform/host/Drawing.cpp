// Working drawing, entity shapes and the spatial index.
#include "host/impl/Drawing.h"

#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <cmath>

#include "host/Session.h"
#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbHostAppServices.h"
#include "oddb/OdDbPoint.h"
#include "oddb/OdDbSolid.h"
#include "oddb/OdDbText.h"

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace ichost {

namespace {

typedef bg::model::point<double, 2, bg::cs::cartesian> RPoint;
typedef bg::model::box<RPoint> RBox;
typedef std::pair<RBox, std::uint32_t> RValue;

struct Index {
    const OdDbDatabase* db = nullptr;
    OdDbObjectId modelSpace;                // tells a new database at an old address apart
    std::size_t msCount = static_cast<std::size_t>(-1);
    std::uint64_t epoch = static_cast<std::uint64_t>(-1);
    std::vector<OdDbObjectId> ids;          // values point here
    bgi::rtree<RValue, bgi::rstar<16>> tree;
};

std::uint64_t g_epoch = 0;

Index& index()
{
    static Index i;
    return i;
}

const OdDbObjectIdArray* modelSpaceIds(OdDbDatabase* db)
{
    if (!db)
        return nullptr;
    LookAt look(db->getModelSpaceId());
    const OdDbBlockTableRecord* ms = OdDbBlockTableRecord::cast(look.object());
    return ms ? &ms->entityIds() : nullptr;   // the array lives with the database's record
}

void rebuild(Index& ix, OdDbDatabase* db, std::size_t msCount)
{
    ix.db = db;
    ix.modelSpace = db ? db->getModelSpaceId() : OdDbObjectId();
    ix.msCount = msCount;
    ix.epoch = g_epoch;
    ix.ids.clear();
    std::vector<RValue> values;
    if (const OdDbObjectIdArray* ids = modelSpaceIds(db)) {
        for (unsigned i = 0; i < ids->size(); ++i) {
            const OdDbObjectId id = (*ids)[i];
            if (id.isErased())
                continue;
            LookAt look(id);
            const OdDbEntity* e = look.entity();
            OdGeExtents3d ext;
            if (!e || e->getGeomExtents(ext) != eOk || !ext.isValidExtents())
                continue;
            values.emplace_back(RBox(RPoint(ext.minPoint().x, ext.minPoint().y), RPoint(ext.maxPoint().x, ext.maxPoint().y)),
                                static_cast<std::uint32_t>(ix.ids.size()));
            ix.ids.push_back(id);
        }
    }
    ix.tree = bgi::rtree<RValue, bgi::rstar<16>>(values.begin(), values.end());   // packed bulk load
}

P2 toUcs(const OdGePoint3d& p)
{
    const double w[3] = {p.x, p.y, p.z};
    double u[3];
    session().worldToUcs(w, u, false);
    return P2{u[0], u[1]};
}

double ucsRotation()
{
    double o[3], x[3], y[3];
    session().ucs(o, x, y);
    return std::atan2(x[1], x[0]);
}

void addRegion(std::vector<Shape>& shapes, const OdGePoint3dArray& corners)
{
    Shape s;
    s.kind = Shape::kRegion;
    for (unsigned i = 0; i < corners.size(); ++i)
        s.polygon.push_back(toUcs(corners[i]));
    if (!s.polygon.empty())
        shapes.push_back(s);
}

void addExtentsRegion(std::vector<Shape>& shapes, const OdDbEntity* e)
{
    OdGeExtents3d ext;
    if (e->getGeomExtents(ext) != eOk || !ext.isValidExtents())
        return;
    const OdGePoint3d& a = ext.minPoint();
    const OdGePoint3d& b = ext.maxPoint();
    OdGePoint3dArray corners;
    corners.append(OdGePoint3d(a.x, a.y, 0));
    corners.append(OdGePoint3d(b.x, a.y, 0));
    corners.append(OdGePoint3d(b.x, b.y, 0));
    corners.append(OdGePoint3d(a.x, b.y, 0));
    addRegion(shapes, corners);
}

// True when the UCS looks at the world XY plane from below (its Z axis
// points down): angles then run the other way round.
bool ucsSeenFromBelow()
{
    double o[3], x[3], y[3];
    session().ucs(o, x, y);
    return x[0] * y[1] - x[1] * y[0] < 0;
}

void addPieces(std::vector<Shape>& shapes, const OdArray<OdDbEntity::Piece>& pieces)
{
    const double rot = ucsRotation();
    const bool mirrored = ucsSeenFromBelow();
    for (unsigned i = 0; i < pieces.size(); ++i) {
        const OdDbEntity::Piece& p = pieces[i];
        Shape s;
        if (p.isArc) {
            s.kind = Shape::kArc;
            s.center = toUcs(p.center);
            s.radius = p.radius;
            // A counter-clockwise world arc from a to b runs, seen from below,
            // counter-clockwise from rot - b to rot - a.
            s.start = mirrored ? rot - p.endAngle : p.startAngle - rot;
            s.end = mirrored ? rot - p.startAngle : p.endAngle - rot;
            s.full = p.fullCircle;
        } else {
            s.kind = Shape::kSegment;
            s.a = toUcs(p.start);
            s.b = toUcs(p.end);
        }
        shapes.push_back(s);
    }
}

}  // namespace

LookAt::LookAt(const OdDbObjectId& id)
{
    if (id.isNull() || id.isErased())
        return;
    OdDbObject* obj = nullptr;
    const OdResult r = id.openObject(obj, OdDb::kForRead);
    if (r == eOk) {
        object_ = obj;
        opened_ = true;
    } else if (r == eWasOpenForWrite) {
        object_ = odDbRawObject(id);   // readable while its writer holds it
    }
}

LookAt::~LookAt()
{
    if (opened_)
        object_->close();
}

const OdDbEntity* LookAt::entity() const { return OdDbEntity::cast(object_); }

OdDbDatabase* workingDatabase()
{
    OdDbHostAppServices* services = oddbHostApplicationServices();
    return services ? services->workingDatabase() : nullptr;
}

std::vector<OdDbObjectId> modelSpaceEntities()
{
    std::vector<OdDbObjectId> out;
    if (const OdDbObjectIdArray* ids = modelSpaceIds(workingDatabase()))
        for (unsigned i = 0; i < ids->size(); ++i)
            if (!(*ids)[i].isErased())
                out.push_back((*ids)[i]);
    return out;
}

OdDbObjectId lastModelSpaceEntity()
{
    if (const OdDbObjectIdArray* ids = modelSpaceIds(workingDatabase()))
        for (unsigned i = ids->size(); i-- > 0;)
            if (!(*ids)[i].isErased())
                return (*ids)[i];
    return OdDbObjectId();
}

void markDrawingChanged() { ++g_epoch; }
std::uint64_t drawingEpoch() { return g_epoch; }

std::size_t modelSpaceSize()
{
    const OdDbObjectIdArray* ids = modelSpaceIds(workingDatabase());
    return ids ? ids->size() : 0;
}

void entityShapes(const OdDbEntity* e, std::vector<Shape>& shapes)
{
    if (const OdDbText* text = OdDbText::cast(e)) {
        OdGePoint3dArray corners;
        text->getBoundingPoints(corners);
        addRegion(shapes, corners);
        return;
    }
    if (const OdDbSolid* solid = OdDbSolid::cast(e)) {
        // Filled: a point inside picks it.
        addRegion(shapes, solid->outline());
        return;
    }
    if (const OdDbPoint* point = OdDbPoint::cast(e)) {
        Shape s;
        s.kind = Shape::kPoint;
        s.a = toUcs(point->position());
        shapes.push_back(s);
        return;
    }
    OdArray<OdDbEntity::Piece> pieces;
    e->getPieces(pieces);
    addPieces(shapes, pieces);
    if (const OdDbBlockReference* ref = OdDbBlockReference::cast(e)) {
        // Texts of the block and its attributes have no pieces: their boxes count.
        OdRxObjectPtrArray parts;
        if (ref->explode(parts) == eOk)
            for (unsigned i = 0; i < parts.size(); ++i)
                if (const OdDbText* t = OdDbText::cast(parts[i].get())) {
                    OdGePoint3dArray corners;
                    t->getBoundingPoints(corners);
                    addRegion(shapes, corners);
                }
        for (unsigned i = 0; i < ref->attributeIds().size(); ++i) {
            OdDbObjectPtr obj;
            if (ref->attributeIds()[i].openObject(obj, OdDb::kForRead) == eOk)
                if (const OdDbText* t = OdDbText::cast(obj.get())) {
                    OdGePoint3dArray corners;
                    t->getBoundingPoints(corners);
                    addRegion(shapes, corners);
                }
        }
    }
    if (shapes.empty())
        addExtentsRegion(shapes, e);
}

Box2 ucsBoxToWorld(const Box2& ucsBox)
{
    Box2 w;
    const double xs[2] = {ucsBox.min.x, ucsBox.max.x}, ys[2] = {ucsBox.min.y, ucsBox.max.y};
    for (double x : xs)
        for (double y : ys) {
            const double u[3] = {x, y, 0};
            double p[3];
            session().ucsToWorld(u, p, false);
            w.add(P2{p[0], p[1]});
        }
    return w;
}

std::vector<OdDbObjectId> entitiesNearWorldBox(const Box2& box, double tol)
{
    OdDbDatabase* db = workingDatabase();
    Index& ix = index();
    const OdDbObjectIdArray* ids = modelSpaceIds(db);
    const std::size_t count = ids ? ids->size() : 0;
    if (ix.db != db || ix.msCount != count || ix.epoch != g_epoch ||
        ix.modelSpace != (db ? db->getModelSpaceId() : OdDbObjectId()))
        rebuild(ix, db, count);
    std::vector<OdDbObjectId> out;
    if (box.empty())
        return out;
    const double grow = 2 * std::max(tol, toleranceAt(box));
    std::vector<RValue> hits;
    ix.tree.query(bgi::intersects(RBox(RPoint(box.min.x - grow, box.min.y - grow), RPoint(box.max.x + grow, box.max.y + grow))),
                  std::back_inserter(hits));
    // Drawing order, as the entities were indexed.
    std::sort(hits.begin(), hits.end(), [](const RValue& a, const RValue& b) { return a.second < b.second; });
    out.reserve(hits.size());
    for (const RValue& v : hits)
        if (!ix.ids[v.second].isErased())
            out.push_back(ix.ids[v.second]);
    return out;
}

}  // namespace ichost
