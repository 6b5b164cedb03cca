// Working drawing, entity shapes and the spatial index.
#include "host/impl/Drawing.h"

// Boost.Geometry itself still includes a header Boost has deprecated; the
// note it prints on every build says nothing about this code.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <cmath>
#include <unordered_map>

#include "host/Session.h"
#include "host/impl/ClassFacts.h"
#include "host/impl/PackedBoxTree.h"
#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbDatabaseReactor.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbHostAppServices.h"
#include "oddb/OdDbMText.h"
#include "oddb/OdDbPoint.h"
#include "oddb/OdDbSolid.h"
#include "oddb/OdDbText.h"
#include "oddb/OdDbTextStyleTableRecord.h"
#include "oddb/OdDbUnboundedLine.h"

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace ichost {

namespace {

typedef bg::model::point<double, 2, bg::cs::cartesian> RPoint;
typedef bg::model::box<RPoint> RBox;
typedef std::pair<RBox, std::uint32_t> RValue;

const OdDbObjectIdArray* modelSpaceIds(OdDbDatabase* db)
{
    if (!db)
        return nullptr;
    LookAt look(db->getModelSpaceId());
    const OdDbBlockTableRecord* ms = OdDbBlockTableRecord::cast(look.object());
    return ms ? &ms->entityIds() : nullptr;   // the array lives with the database's record
}

// The spatial index of the working drawing's model space: one slot per
// entity in drawing order, its extents box in a tree. It is packed whole
// once per drawing and then kept current from the database's notices: a
// changed entity's slot is marked, and before the next query its packed box
// is dropped and its new one goes into a small tree of changed boxes (packed
// in with the rest once that tree has grown). Entities open for write are
// read again at every query, since they may change until their open ends.
// Lines without end (XLINE, RAY) have no box: they are kept beside the tree
// and answer every query, for the exact test to judge.
class Index : public OdDbDatabaseReactor {
public:
    ~Index() override { detach(); }

    // Attaches to the working database (a new drawing starts over).
    void attach(OdDbDatabase* db)
    {
        const OdDbObjectId ms = db ? db->getModelSpaceId() : OdDbObjectId();
        if (db == db_ && ms == modelSpace_)
            return;
        detach();
        db_ = db;
        modelSpace_ = ms;
        ++changes_;
        if (db_)
            db_->addReactor(this);
    }
    // Brings the tree up to date and answers the slots whose boxes meet box.
    void query(const RBox& box, std::vector<std::uint32_t>& hits)
    {
        if (!built_)
            build();
        if (referencesDirty_) {
            referencesDirty_ = false;
            for (std::uint32_t slot : references_)
                mark(slot);
        }
        // Entities open for write as they stand, and once more after their
        // open has ended; not again while nothing in the drawing was written.
        // Read here, they are not read again below for a notice.
        const OdUInt64 written = db_ ? db_->impl()->changes : 0;
        if (!open_.empty() && written != openReadAt_) {
            std::size_t kept = 0;
            for (std::uint32_t slot : open_) {
                refresh(slot);
                dirtyFlag_[slot] = 0;
                const OdDbObject* o = odDbRawObject(ids_[slot]);
                if (o && o->isWriteEnabled())
                    open_[kept++] = slot;
                else
                    openFlag_[slot] = 0;
            }
            open_.resize(kept);
            openReadAt_ = written;
        }
        for (std::uint32_t slot : dirty_)
            if (dirtyFlag_[slot]) {
                dirtyFlag_[slot] = 0;
                refresh(slot);
            }
        dirty_.clear();
        if (changedBoxes_.size() + dropped_ > 256 + packed_.size() / 4)
            pack();
        const PackedBoxTree::Box b{box.min_corner().get<0>(), box.min_corner().get<1>(), box.max_corner().get<0>(),
                                   box.max_corner().get<1>()};
        packed_.query(b, [&](std::uint32_t slot) {
            if (where_[slot] == kPacked)
                hits.push_back(slot);
        });
        for (auto it = changed_.qbegin(bgi::intersects(box)); it != changed_.qend(); ++it)
            hits.push_back(it->second);
        if (!unbounded_.empty())
            addUnbounded(hits);
    }
    const OdDbObjectId& id(std::uint32_t slot) const { return ids_[slot]; }
    // Counts appends, erasures and returns, and drawings attached.
    std::uint64_t changes() const { return changes_; }

    void objectAppended(const OdDbDatabase*, const OdDbObject* o) override { noted(o, true); }
    void objectUnAppended(const OdDbDatabase*, const OdDbObject* o) override { noted(o, true); }
    void objectReAppended(const OdDbDatabase*, const OdDbObject* o) override { noted(o, true); }
    void objectModified(const OdDbDatabase*, const OdDbObject* o) override { noted(o, false); }
    void objectErased(const OdDbDatabase*, const OdDbObject* o, bool) override { noted(o, true); }
    void objectOpenedForModify(const OdDbDatabase*, const OdDbObject* o) override
    {
        const std::uint32_t slot = noted(o, false);
        if (slot != kNone && !openFlag_[slot]) {
            openFlag_[slot] = 1;
            open_.push_back(slot);
        }
    }
    void goodbye(const OdDbDatabase*) override
    {
        db_ = nullptr;
        detach();
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // Where a slot's box is.
    enum : char { kNowhere = 0, kPacked = 1, kChanged = 2 };

    void detach()
    {
        if (db_)
            db_->removeReactor(this);
        db_ = nullptr;
        modelSpace_ = OdDbObjectId();
        built_ = false;
        ids_.clear();
        where_.clear();
        unboundedFlag_.clear();
        unbounded_.clear();
        dirtyFlag_.clear();
        openFlag_.clear();
        dirty_.clear();
        open_.clear();
        references_.clear();
        packed_.clear();
        changed_.clear();
        changedBoxes_.clear();
        dropped_ = 0;
        referencesDirty_ = false;
        openReadAt_ = ~OdUInt64(0);
        ++changes_;
    }
    std::uint32_t addSlot(const OdDbObjectId& id)
    {
        const std::uint32_t slot = static_cast<std::uint32_t>(ids_.size());
        ids_.push_back(id);
        where_.push_back(kNowhere);
        unboundedFlag_.push_back(0);
        dirtyFlag_.push_back(0);
        openFlag_.push_back(0);
        id.stub()->hostSlot = slot + 1;
        return slot;
    }
    // The entity's slot, kNone when it has none in this index (the stub may
    // remember a slot of an index of an earlier drawing).
    std::uint32_t slotOf(const OdDbObjectId& id) const
    {
        const std::uint32_t s = id.stub() ? id.stub()->hostSlot : 0;
        return s > 0 && s <= ids_.size() && ids_[s - 1] == id ? s - 1 : kNone;
    }
    void mark(std::uint32_t slot)
    {
        if (!dirtyFlag_[slot]) {
            dirtyFlag_[slot] = 1;
            dirty_.push_back(slot);
        }
    }
    // Marks what the notice about o changes; answers o's own slot, if any.
    std::uint32_t noted(const OdDbObject* o, bool membership)
    {
        if (!built_)
            return kNone;   // the first query reads everything anyway
        const OdDbEntity* e = OdDbEntity::cast(o);
        if (!e) {
            // A block's own record (its base point) moves every reference;
            // a text style reshapes texts: read everything again.
            if (OdDbTextStyleTableRecord::cast(o))
                built_ = false;
            else if (OdDbBlockTableRecord::cast(o) && o->objectId() != modelSpace_)
                referencesDirty_ = true;
            return kNone;
        }
        const OdDbObjectId id = o->objectId();
        const OdDbObjectId owner = o->ownerId();
        if (owner == modelSpace_) {
            std::uint32_t slot = slotOf(id);
            if (slot == kNone) {
                slot = addSlot(id);
                if (OdDbBlockReference::cast(o))
                    references_.push_back(slot);
            }
            mark(slot);
            if (membership)
                ++changes_;
            return slot;
        }
        const std::uint32_t owned = slotOf(owner);   // an attribute of a reference
        if (owned != kNone)
            mark(owned);
        else
            referencesDirty_ = true;                 // part of a block definition
        return kNone;
    }
    // Entities without extents that still show: lines without end.
    void noteUnbounded(std::uint32_t slot, const OdDbEntity* e)
    {
        if (!OdDbUnboundedLine::cast(e))
            return;
        if (unboundedFlag_[slot] == 0)
            unbounded_.push_back(slot);
        unboundedFlag_[slot] = 1;
    }
    // Adds the lines without end to the hits, dropping those that left.
    void addUnbounded(std::vector<std::uint32_t>& hits)
    {
        std::size_t kept = 0;
        for (std::uint32_t slot : unbounded_) {
            if (unboundedFlag_[slot] != 1) {
                unboundedFlag_[slot] = 0;
                continue;
            }
            unbounded_[kept++] = slot;
            hits.push_back(slot);
        }
        unbounded_.resize(kept);
    }
    void refresh(std::uint32_t slot)
    {
        if (where_[slot] == kChanged) {
            auto old = changedBoxes_.find(slot);
            changed_.remove(RValue(old->second, slot));
            changedBoxes_.erase(old);
        } else if (where_[slot] == kPacked) {
            ++dropped_;
        }
        where_[slot] = kNowhere;
        if (unboundedFlag_[slot])
            unboundedFlag_[slot] = 2;   // listed still; dropped unless noted again
        const OdDbObjectId& id = ids_[slot];
        if (id.isErased())
            return;
        LookAt look(id);
        RBox box;
        if (boxFor(slot, look.entity(), box)) {
            changed_.insert(RValue(box, slot));
            changedBoxes_.emplace(slot, box);
            where_[slot] = kChanged;
        }
    }
    // The entity's box; false when it has none (a line without end is
    // listed beside the tree instead).
    bool boxFor(std::uint32_t slot, const OdDbEntity* e, RBox& box)
    {
        OdGeExtents3d ext;
        if (!e)
            return false;
        if (e->getGeomExtents(ext) != eOk) {
            noteUnbounded(slot, e);
            return false;
        }
        if (!ext.isValidExtents())
            return false;
        box = RBox(RPoint(ext.minPoint().x, ext.minPoint().y), RPoint(ext.maxPoint().x, ext.maxPoint().y));
        return true;
    }
    // Packs every box there is, the changed ones with the rest.
    void pack()
    {
        std::vector<PackedBoxTree::Item> items;
        items.reserve(packed_.size() - dropped_ + changedBoxes_.size());
        for (const PackedBoxTree::Item& it : packed_.items())
            if (where_[it.value] == kPacked)
                items.push_back(it);
        for (const auto& changed : changedBoxes_) {
            items.push_back(packedItem(changed.first, changed.second));
            where_[changed.first] = kPacked;
        }
        packed_.build(std::move(items));
        changed_.clear();
        changedBoxes_.clear();
        dropped_ = 0;
    }
    static PackedBoxTree::Item packedItem(std::uint32_t slot, const RBox& b)
    {
        return PackedBoxTree::Item{{b.min_corner().get<0>(), b.min_corner().get<1>(), b.max_corner().get<0>(), b.max_corner().get<1>()},
                                   slot};
    }
    void build()
    {
        OdDbDatabase* db = db_;
        detach();
        attach(db);
        std::vector<PackedBoxTree::Item> items;
        if (const OdDbObjectIdArray* ids = modelSpaceIds(db)) {
            // Room for the drawing to grow a while without moving the slots.
            const std::size_t room = ids->size() + ids->size() / 8 + 64;
            items.reserve(ids->size());
            ids_.reserve(room);
            where_.reserve(room);
            unboundedFlag_.reserve(room);
            dirtyFlag_.reserve(room);
            openFlag_.reserve(room);
            for (unsigned i = 0; i < ids->size(); ++i) {
                const OdDbObjectId id = (*ids)[i];
                const std::uint32_t slot = addSlot(id);   // erased ones too, for their place in the order
                if (id.isErased())
                    continue;
                const OdDbObject* raw = odDbRawObject(id);
                if (raw && raw->isWriteEnabled()) {
                    openFlag_[slot] = 1;
                    open_.push_back(slot);
                }
                LookAt look(id);
                const OdDbEntity* e = look.entity();
                if (e && (classFactsOf(e->isA()).shapeKinds & ClassFacts::kReferenceShape))
                    references_.push_back(slot);
                RBox box;
                if (boxFor(slot, e, box)) {
                    items.push_back(packedItem(slot, box));
                    where_[slot] = kPacked;
                }
            }
        }
        packed_.build(std::move(items));
        built_ = true;
    }

    OdDbDatabase* db_ = nullptr;
    OdDbObjectId modelSpace_;
    bool built_ = false;
    bool referencesDirty_ = false;
    OdUInt64 openReadAt_ = ~OdUInt64(0);   // the drawing's write count when open_ was last read
    std::uint64_t changes_ = 0;
    std::vector<OdDbObjectId> ids_;       // slot: entity, in drawing order
    std::vector<char> where_;             // slot: kNowhere, kPacked or kChanged
    std::vector<char> dirtyFlag_, openFlag_;
    std::vector<char> unboundedFlag_;     // slot: 1 listed in unbounded_, 2 listed but to go
    std::vector<std::uint32_t> dirty_, open_, references_, unbounded_;
    PackedBoxTree packed_;
    bgi::rtree<RValue, bgi::quadratic<16>> changed_;   // boxes that changed since the packing
    std::unordered_map<std::uint32_t, RBox> changedBoxes_;   // the same, by slot
    std::size_t dropped_ = 0;             // packed boxes that changed since
};

Index& index()
{
    static Index i;
    return i;
}

P2 toUcs(const Session& ucs, const OdGePoint3d& p)
{
    const double w[3] = {p.x, p.y, p.z};
    double u[3];
    ucs.worldToUcs(w, u, false);
    return P2{u[0], u[1]};
}

P2 toUcs(const OdGePoint3d& p) { return toUcs(session(), p); }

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
    const Session& ucs = session();
    double rot = 0;
    bool mirrored = false, turnKnown = false;   // asked of the UCS at the first arc
    for (unsigned i = 0; i < pieces.size(); ++i) {
        const OdDbEntity::Piece& p = pieces[i];
        shapes.emplace_back();
        Shape& s = shapes.back();
        if (p.isArc && !turnKnown) {
            rot = ucsRotation();
            mirrored = ucsSeenFromBelow();
            turnKnown = true;
        }
        if (p.isArc) {
            s.kind = Shape::kArc;
            s.center = toUcs(ucs, p.center);
            s.radius = p.radius;
            // A counter-clockwise world arc from a to b runs, seen from below,
            // counter-clockwise from rot - b to rot - a.
            s.start = mirrored ? rot - p.endAngle : p.startAngle - rot;
            s.end = mirrored ? rot - p.startAngle : p.endAngle - rot;
            s.full = p.fullCircle;
        } else {
            s.kind = Shape::kSegment;
            s.a = toUcs(ucs, p.start);
            s.b = toUcs(ucs, p.end);
        }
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

const OdDbEntity* LookAt::entity() const
{
    return object_ && classFactsOf(object_->isA()).dataKind != ClassFacts::kNotEntity ? static_cast<const OdDbEntity*>(object_)
                                                                                        : nullptr;
}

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

OdDbObjectId firstModelSpaceEntity()
{
    if (const OdDbObjectIdArray* ids = modelSpaceIds(workingDatabase()))
        for (unsigned i = 0; i < ids->size(); ++i)
            if (!(*ids)[i].isErased())
                return (*ids)[i];
    return OdDbObjectId();
}

OdDbObjectId lastModelSpaceEntity()
{
    if (const OdDbObjectIdArray* ids = modelSpaceIds(workingDatabase()))
        for (unsigned i = ids->size(); i-- > 0;)
            if (!(*ids)[i].isErased())
                return (*ids)[i];
    return OdDbObjectId();
}

std::uint64_t drawingEpoch()
{
    index().attach(workingDatabase());
    return index().changes();
}

std::size_t modelSpaceSize()
{
    const OdDbObjectIdArray* ids = modelSpaceIds(workingDatabase());
    return ids ? ids->size() : 0;
}

void entityShapes(const OdDbEntity* e, std::vector<Shape>& shapes)
{
    const int kinds = classFactsOf(e->isA()).shapeKinds;
    if (kinds & ClassFacts::kTextShape) {
        OdGePoint3dArray corners;
        static_cast<const OdDbText*>(e)->getBoundingPoints(corners);
        addRegion(shapes, corners);
        return;
    }
    if (kinds & ClassFacts::kMTextShape) {
        OdGePoint3dArray corners;
        static_cast<const OdDbMText*>(e)->getBoundingPoints(corners);
        addRegion(shapes, corners);
        return;
    }
    if (kinds & ClassFacts::kSolidShape) {
        // Filled: a point inside picks it.
        addRegion(shapes, static_cast<const OdDbSolid*>(e)->outline());
        return;
    }
    if (kinds & ClassFacts::kUnboundedShape) {
        const OdDbUnboundedLine* line = static_cast<const OdDbUnboundedLine*>(e);
        const OdGeVector3d d = line->unitDir();
        const double w[3] = {d.x, d.y, d.z};
        double u[3];
        session().worldToUcs(w, u, true);
        const double len = std::hypot(u[0], u[1]);
        Shape s;
        s.a = toUcs(line->basePoint());
        if (len > 1e-12) {
            s.kind = line->hasStart() ? Shape::kRay : Shape::kLine;
            s.b = P2{u[0] / len, u[1] / len};
        } else {
            s.kind = Shape::kPoint;   // seen end on
        }
        shapes.push_back(s);
        return;
    }
    if (kinds & ClassFacts::kPointShape) {
        Shape s;
        s.kind = Shape::kPoint;
        s.a = toUcs(static_cast<const OdDbPoint*>(e)->position());
        shapes.push_back(s);
        return;
    }
    // Kept from entity to entity: a selection asks for the shapes of hundreds.
    __attribute__((tls_model("initial-exec"))) thread_local OdArray<OdDbEntity::Piece> pieces;
    pieces.clear();
    e->getPieces(pieces);
    addPieces(shapes, pieces);
    if (kinds & ClassFacts::kReferenceShape) {
        const OdDbBlockReference* ref = static_cast<const OdDbBlockReference*>(e);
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
    Index& ix = index();
    ix.attach(workingDatabase());
    std::vector<OdDbObjectId> out;
    if (box.empty())
        return out;
    const double grow = 2 * std::max(tol, toleranceAt(box));
    std::vector<std::uint32_t> hits;
    hits.reserve(256);
    ix.query(RBox(RPoint(box.min.x - grow, box.min.y - grow), RPoint(box.max.x + grow, box.max.y + grow)), hits);
    // Drawing order, as the entities were indexed.
    std::sort(hits.begin(), hits.end());
    out.reserve(hits.size());
    for (std::uint32_t slot : hits)
        if (!ix.id(slot).isErased())
            out.push_back(ix.id(slot));
    return out;
}

}  // namespace ichost
