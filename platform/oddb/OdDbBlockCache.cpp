#include "oddb/OdDbBlockCache.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbAttributeDefinition.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbBlockTable.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbDimStyleTableRecord.h"
#include "oddb/OdDbDimension.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "oddb/OdDbLinetypeTableRecord.h"
#include "oddb/OdDbText.h"
#include "oddb/OdDbTextStyleTableRecord.h"
#include "oddb/OdError.h"
#include "oddb/gi/OdGiPrimitiveRecorder.h"

// What a definition draws, in its own coordinates and drawing order: runs of
// recorded primitives, nested references, and parts drawn from their entity
// at each reference.
struct OdDbBlockDrawing {
    struct Part {
        enum Kind { kShapes, kReference, kLive } kind = kShapes;
        std::size_t first = 0, count = 0;  // kShapes: the run in shapes
        OdDbObjectId entity;               // kReference, kLive
        OdDbStub* block = nullptr;         // kReference: null when its definition is missing
        OdGeMatrix3d xform;                // kReference: its block transform
        OdCmColor color;                   // kReference: its own colour and layer
        OdDbObjectId layer;
        std::vector<OdGiPrimitive> attributes;  // kReference: in this definition's coordinates
    };
    std::vector<OdGiPrimitive> shapes;
    std::vector<Part> parts;
};

namespace {

// Below this many entities a turned reference is measured exactly (its
// entities moved into place) rather than by its definition's box.
constexpr std::uint64_t kExactLeaves = 256;

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) { return a > ~b ? ~std::uint64_t(0) : a + b; }

OdDbBlockTableRecord* rawBlock(const OdDbObjectId& id) {
    OdDbObject* o = odDbRawObject(id);
    return o ? OdDbBlockTableRecord::cast(o) : nullptr;
}

const OdDbBlockInfo* freshInfo(OdDbDatabaseImpl& impl, OdDbStub* block) {
    auto it = impl.blockInfo.find(block);
    return it != impl.blockInfo.end() ? &it->second.info : nullptr;
}

// Notes that what is kept of user depends on used.
void noteUse(OdDbDatabaseImpl& impl, OdDbStub* used, OdDbStub* user) {
    std::vector<OdDbStub*>& users = impl.blockUsers[used];
    if (users.empty() || users.back() != user) users.push_back(user);
}

// Whether the transform takes boxes along the axes to boxes along the axes.
bool keepsAxes(const OdGeMatrix3d& m) {
    for (int row = 0; row < 3; ++row) {
        double big = 0, sum = 0;
        for (int col = 0; col < 3; ++col) {
            big = std::max(big, std::fabs(m(row, col)));
            sum += std::fabs(m(row, col));
        }
        if (sum - big > 1e-12 * big) return false;
    }
    return true;
}

void addTransformedBox(const OdGeExtents3d& box, const OdGeMatrix3d& m, OdGeExtents3d& out) {
    const OdGePoint3d lo = box.minPoint(), hi = box.maxPoint();
    for (int i = 0; i < 8; ++i)
        out.addPoint(m * OdGePoint3d(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
}

// Extents of the reference's visible attributes (in the coordinates of the
// block that holds the reference).
void addAttributeExtents(const OdDbBlockReference* r, OdGeExtents3d& out) {
    for (const auto& id : r->attributeIds()) {
        OdDbObject* o = odDbRawObject(id);
        if (!o || o->isErased()) continue;
        OdDbAttribute* a = OdDbAttribute::cast(o);
        if (!a) continue;
        OdDbReadScope scope(a);
        OdGeExtents3d x;
        if (!a->isInvisible() && a->getGeomExtents(x) == eOk) out.addExt(x);
    }
}

struct WalkFrame {
    const OdDbBlockReference* ref;
    OdDbStub* block;
    unsigned next;
    OdGeMatrix3d xform, parentXform;
    OdCmColor color;      // what the reference hands down
    OdDbObjectId layer;
};

// The walk; with peek, definitions whose information is not worked out yet
// (those being worked out) are taken for ones the walk is inside.
bool walk(const OdDbBlockReference* top, const OdCmColor& givenColor, const OdDbObjectId& givenLayer,
          const OdDbObjectId& zeroLayer, bool peek, const std::function<bool(const OdDbShownEntity&)>& visit) {
    std::vector<WalkFrame> stack;
    std::unordered_set<OdDbStub*> inside;
    std::uint64_t shown = 0;
    auto show = [&](const OdDbShownEntity& s) { return ++shown <= kOdDbMaxWalkLeaves && visit(s); };
    // A reference's attributes, shown after its contents.
    auto showAttributes = [&](const OdDbBlockReference* r, const OdGeMatrix3d& xform, const OdCmColor& color) {
        for (const auto& id : r->attributeIds()) {
            OdDbObject* o = odDbRawObject(id);
            if (!o || o->isErased()) continue;
            OdDbEntity* a = OdDbEntity::cast(o);
            if (!a) continue;
            OdDbReadScope scope(a);
            if (!show(OdDbShownEntity{a, xform, color, OdDbObjectId(), true})) return false;
        }
        return true;
    };
    auto enter = [&](const OdDbBlockReference* r, const OdGeMatrix3d& parent, const OdCmColor& color,
                     const OdDbObjectId& layer) {
        OdDbStub* block = r->blockIdRaw().stub();
        WalkFrame f{r, block, 0, parent * r->blockTransform(), parent, OdCmColor(), OdDbObjectId()};
        odDbHandedDown(r, color, layer, zeroLayer, f.color, f.layer);
        stack.push_back(f);
        inside.insert(block);
    };
    if (!rawBlock(top->blockIdRaw())) return true;
    enter(top, OdGeMatrix3d::kIdentity, givenColor, givenLayer);
    while (!stack.empty()) {
        WalkFrame& f = stack.back();
        const OdDbBlockTableRecord* b = rawBlock(OdDbObjectId(f.block));
        if (!b || f.next >= b->entityIds().size()) {
            const WalkFrame done = f;
            stack.pop_back();
            inside.erase(done.block);
            if (!stack.empty() && !showAttributes(done.ref, done.parentXform, done.color)) return false;
            continue;
        }
        OdDbObject* o = odDbRawObject(b->entityIds()[f.next++]);
        if (!o || o->isErased()) continue;
        if (OdDbAttributeDefinition* def = OdDbAttributeDefinition::cast(o)) {
            OdDbReadScope scope(def);
            if (!def->isConstant() || def->isInvisible()) continue;
            OdDbEntityPtr text = odDbConstantAttributeText(def);
            if (!show(OdDbShownEntity{text.get(), f.xform, f.color, f.layer, false})) return false;
            continue;
        }
        OdDbEntity* e = OdDbEntity::cast(o);
        if (!e) continue;
        OdDbReadScope scope(e);
        if (OdDbBlockReference* r = OdDbBlockReference::cast(e)) {
            OdDbStub* block = r->blockIdRaw().stub();
            OdDbDatabase* db = block ? block->db : nullptr;
            const OdDbBlockInfo* known = db ? freshInfo(*db->impl(), block) : nullptr;
            const OdDbBlockInfo info = peek ? (known ? *known : OdDbBlockInfo()) : odDbBlockInfo(r->blockIdRaw());
            if (info.tooDeep()) continue;  // shows nothing
            const OdCmColor color = r->color().isByBlock() ? f.color : r->color();
            const OdDbObjectId layer = r->layerId() == zeroLayer || r->layerId().isNull() ? f.layer : r->layerId();
            if (!rawBlock(r->blockIdRaw()) || inside.count(block) || (peek && !known)) {
                // Its definition is being shown already: its attributes alone.
                OdCmColor handed;
                OdDbObjectId handedLayer;
                odDbHandedDown(r, color, layer, zeroLayer, handed, handedLayer);
                if (!showAttributes(r, f.xform, handed)) return false;
                continue;
            }
            const OdGeMatrix3d parent = f.xform;
            enter(r, parent, color, layer);  // f is gone from here on
            continue;
        }
        if (!show(OdDbShownEntity{e, f.xform, f.color, f.layer, false})) return false;
    }
    return true;
}

// What the reference's definition adds to extents in the coordinates the
// reference is in: its box moved into place, or, for a turned reference to a
// small definition, its entities moved into place.
void addContents(const OdDbBlockReference* r, const OdDbBlockInfo& info, bool peek, OdGeExtents3d& out) {
    if (info.tooDeep() || !info.extents.isValidExtents()) return;
    const OdGeMatrix3d m = r->blockTransform();
    if (!keepsAxes(m) && info.leaves <= kExactLeaves) {
        OdGeExtents3d exact;
        walk(r, r->color(), r->layerId(), OdDbObjectId(), peek, [&](const OdDbShownEntity& s) {
            OdDbEntityPtr copy;
            OdGeExtents3d x;
            if (s.entity->getTransformedCopy(s.xform, copy) == eOk && copy && copy->getGeomExtents(x) == eOk)
                exact.addExt(x);
            return true;
        });
        if (exact.isValidExtents()) {
            out.addExt(exact);
            return;
        }
    }
    addTransformedBox(info.extents, m, out);
}

// Works out the information of top and of the definitions it uses that are
// not known, depth first with a stack of its own.
OdDbBlockInfo workOut(OdDbDatabase* db, OdDbStub* top) {
    OdDbDatabaseImpl& impl = *db->impl();
    if (const OdDbBlockInfo* known = freshInfo(impl, top)) return *known;
    struct Frame {
        OdDbStub* block;
        unsigned next;
        OdGeExtents3d extents;
        std::uint64_t height, leaves;
    };
    std::vector<Frame> stack;
    std::unordered_set<OdDbStub*> open;
    stack.push_back(Frame{top, 0, OdGeExtents3d(), 1, 0});
    open.insert(top);
    while (!stack.empty()) {
        Frame& f = stack.back();
        const OdDbBlockTableRecord* b = rawBlock(OdDbObjectId(f.block));
        if (!b || f.next >= b->entityIds().size()) {
            OdDbBlockInfo info;
            info.extents = f.extents;
            info.height = f.height;
            info.leaves = f.leaves;
            impl.blockInfo[f.block] = OdDbBlockEntry{info, nullptr};
            open.erase(f.block);
            stack.pop_back();
            continue;
        }
        OdDbObject* o = odDbRawObject(b->entityIds()[f.next]);
        if (!o || o->isErased()) {
            ++f.next;
            continue;
        }
        if (OdDbAttributeDefinition* def = OdDbAttributeDefinition::cast(o)) {
            ++f.next;
            OdDbReadScope scope(def);
            if (!def->isConstant() || def->isInvisible()) continue;
            OdGeExtents3d x;
            if (odDbConstantAttributeText(def)->getGeomExtents(x) == eOk) f.extents.addExt(x);
            f.leaves = saturatingAdd(f.leaves, 1);
            continue;
        }
        OdDbEntity* e = OdDbEntity::cast(o);
        if (!e) {
            ++f.next;
            continue;
        }
        OdDbReadScope scope(e);
        OdDbBlockReference* r = OdDbBlockReference::cast(e);
        if (!r) {
            ++f.next;
            // A dimension shows its own block.
            if (const OdDbDimension* d = OdDbDimension::cast(e))
                if (OdDbStub* shown = d->dimBlockId().stub()) noteUse(impl, shown, f.block);
            OdGeExtents3d x;
            if (e->getGeomExtents(x) == eOk) f.extents.addExt(x);
            f.leaves = saturatingAdd(f.leaves, 1);
            continue;
        }
        OdDbStub* child = r->blockIdRaw().stub();
        const bool shownAlready = !rawBlock(r->blockIdRaw()) || child->db != db || open.count(child);
        if (!shownAlready && !freshInfo(impl, child)) {
            stack.push_back(Frame{child, 0, OdGeExtents3d(), 1, 0});  // f is gone from here on
            open.insert(child);
            continue;
        }
        ++f.next;
        if (child) noteUse(impl, child, f.block);
        OdGeExtents3d added;
        if (!shownAlready) {
            const OdDbBlockInfo info = *freshInfo(impl, child);
            f.height = std::max(f.height, saturatingAdd(info.height, 1));
            if (info.tooDeep()) continue;  // shows nothing
            f.leaves = saturatingAdd(f.leaves, info.leaves);
            addContents(r, info, true, added);
        }
        addAttributeExtents(r, added);
        if (!added.isValidExtents()) added.addPoint(r->position());
        f.extents.addExt(added);
    }
    auto it = impl.blockInfo.find(top);
    return it != impl.blockInfo.end() ? it->second.info : OdDbBlockInfo();
}

// The definition that holds o: o itself when it is one, else the definition
// of the entity o is (or is a part of, as an attribute or vertex is). Null for
// an object that is no entity or an entity without owner; unknown (set) for an
// entity whose owners lead somewhere else.
OdDbStub* definitionHolding(const OdDbObject* o, bool& unknown) {
    unknown = false;
    if (OdDbBlockTableRecord::cast(o)) return o->objectId().stub();
    if (!OdDbEntity::cast(o)) return nullptr;
    for (int up = 0; up < 4; ++up) {
        o = odDbRawObject(o->ownerId());
        if (!o) return nullptr;
        if (OdDbBlockTableRecord::cast(o)) return o->objectId().stub();
        if (!OdDbEntity::cast(o)) break;
    }
    unknown = true;
    return nullptr;
}

// Records that reshape what any definition draws.
bool reshapesEveryDefinition(const OdDbObject* o) {
    return OdDbTextStyleTableRecord::cast(o) || OdDbDimStyleTableRecord::cast(o) || OdDbLinetypeTableRecord::cast(o);
}

// Parts drawn from their entity at each reference: those whose drawing uses
// more than the entity itself (a dimension draws its block; an entity of a
// module may draw anything).
bool drawnLive(const OdDbEntity* e) {
    return OdDbDimension::cast(e) || !odDbIsBuiltinClass(e->isA());
}

void drawEntityInto(OdGiPrimitiveRecorder& rec, const OdDbEntity* e) {
    OdGiSubEntityTraits& t = rec.subEntityTraits();
    t.setTrueColor(e->color());
    t.setLayer(e->layerId());
    t.setFillType(kOdGiFillNever);
    try {
        e->worldDraw(&rec);
    } catch (const OdError&) {
        // An entity that cannot draw itself shows nothing.
    }
}

// Records what the definition draws (its nested references by reference).
std::shared_ptr<OdDbBlockDrawing> recordDrawing(OdDbDatabase* db, OdDbStub* block) {
    auto d = std::make_shared<OdDbBlockDrawing>();
    const OdDbBlockTableRecord* b = rawBlock(OdDbObjectId(block));
    if (!b) return d;
    ++db->impl()->blockDrawingsRecorded;
    OdGiPrimitiveRecorder rec(db);
    auto flush = [&] {
        const std::vector<OdGiPrimitive>& drawn = rec.primitives();
        if (drawn.empty()) return;
        if (d->parts.empty() || d->parts.back().kind != OdDbBlockDrawing::Part::kShapes) {
            d->parts.emplace_back();
            d->parts.back().first = d->shapes.size();
        }
        d->parts.back().count += drawn.size();
        d->shapes.insert(d->shapes.end(), drawn.begin(), drawn.end());
        rec.clear();
    };
    for (const auto& id : b->entityIds()) {
        OdDbObject* o = odDbRawObject(id);
        if (!o || o->isErased()) continue;
        if (OdDbAttributeDefinition* def = OdDbAttributeDefinition::cast(o)) {
            OdDbReadScope scope(def);
            if (def->isConstant() && !def->isInvisible()) drawEntityInto(rec, odDbConstantAttributeText(def).get());
            continue;
        }
        OdDbEntity* e = OdDbEntity::cast(o);
        if (!e) continue;
        OdDbReadScope scope(e);
        OdDbBlockReference* r = OdDbBlockReference::cast(e);
        if (!r && !drawnLive(e)) {
            drawEntityInto(rec, e);
            continue;
        }
        if (r && odDbBlockInfo(r->blockIdRaw()).tooDeep()) continue;  // shows nothing
        flush();
        OdDbBlockDrawing::Part part;
        part.entity = id;
        if (!r) {
            part.kind = OdDbBlockDrawing::Part::kLive;
            d->parts.push_back(std::move(part));
            continue;
        }
        part.kind = OdDbBlockDrawing::Part::kReference;
        part.block = rawBlock(r->blockIdRaw()) ? r->blockIdRaw().stub() : nullptr;
        part.xform = r->blockTransform();
        part.color = r->color();
        part.layer = r->layerId();
        for (const auto& aid : r->attributeIds()) {
            OdDbObject* ao = odDbRawObject(aid);
            OdDbEntity* a = ao && !ao->isErased() ? OdDbEntity::cast(ao) : nullptr;
            if (!a) continue;
            OdDbReadScope as(a);
            drawEntityInto(rec, a);
        }
        part.attributes = rec.primitives();
        rec.clear();
        d->parts.push_back(std::move(part));
    }
    flush();
    return d;
}

std::shared_ptr<const OdDbBlockDrawing> drawingOf(OdDbStub* block) {
    static const std::shared_ptr<const OdDbBlockDrawing> kNothing = std::make_shared<OdDbBlockDrawing>();
    OdDbDatabase* db = block ? block->db : nullptr;
    if (!db || !rawBlock(OdDbObjectId(block))) return kNothing;
    workOut(db, block);
    OdDbDatabaseImpl& impl = *db->impl();
    auto it = impl.blockInfo.find(block);
    if (it != impl.blockInfo.end() && it->second.drawing) return it->second.drawing;
    std::shared_ptr<const OdDbBlockDrawing> d = recordDrawing(db, block);
    it = impl.blockInfo.find(block);  // recording may have changed the map
    if (it != impl.blockInfo.end()) it->second.drawing = d;
    return d;
}

// Whether the transform keeps shapes (a uniform scale with turn, mirror and
// move), and then its scale.
bool similarity(const OdGeMatrix3d& m, double& scale) {
    OdGeVector3d axis[3];
    for (int c = 0; c < 3; ++c) axis[c].set(m(0, c), m(1, c), m(2, c));
    const double l = axis[0].length();
    if (!(l > 0) || !std::isfinite(l)) return false;
    const double tol = 1e-9;
    for (int c = 1; c < 3; ++c)
        if (std::fabs(axis[c].length() - l) > tol * l) return false;
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            if (std::fabs(axis[a].dotProduct(axis[b])) > tol * l * l) return false;
    scale = l;
    return true;
}

// Chords of a circle a full turn: few enough to draw fast, a deviation of a
// few ten-thousandths of the radius.
constexpr int kChordsPerTurn = 128;

// Plays recorded primitives back through a transform. One that keeps shapes
// keeps circles and arcs; any other turns them into runs of chords (the
// ellipses they become). Texts follow any transform exactly: height, width
// factor and obliquing angle take up its stretch and shear.
class Playback {
public:
    Playback(OdGiWorldDraw* wd, const OdDbObjectId& zeroLayer)
        : m_wd(wd), m_traits(wd->subEntityTraits()), m_zero(zeroLayer) {}

    // False once the drawing is to stop.
    bool draw(const OdGiPrimitive& p, const OdGeMatrix3d& m, const OdCmColor& byBlock, const OdDbObjectId& zeroLayer,
              bool ownLayer) {
        if (++m_drawn > kOdDbMaxWalkLeaves || m_wd->regenAbort()) return false;
        m_traits.setTrueColor(p.traits.trueColor.isByBlock() ? byBlock : p.traits.trueColor);
        const OdDbObjectId& l = p.traits.layer;
        m_traits.setLayer(ownLayer || !(l == m_zero || l.isNull()) ? l : zeroLayer);
        m_traits.setFillType(p.traits.fillType);
        OdGiWorldGeometry& g = m_wd->geometry();
        double scale = 1;
        const bool keepsShapes = similarity(m, scale);
        switch (p.kind) {
        case OdGiPrimitive::kPolyline:
        case OdGiPrimitive::kPolygon: {
            m_points.resize(p.points.size());
            for (std::size_t i = 0; i < p.points.size(); ++i) m_points[i] = m * p.points[i];
            outline(p.kind == OdGiPrimitive::kPolygon, p.hasNormal ? &p.normal : nullptr, m);
            break;
        }
        case OdGiPrimitive::kCircle:
            if (keepsShapes) {
                g.circle(m * p.center, p.radius * scale, planeNormal(m, p.normal));
            } else {
                chords(p.center, p.radius, p.normal, p.normal.perpVector(), 2 * kOdDbPi, m);
                outline(p.traits.fillType == kOdGiFillAlways, &p.normal, m);
            }
            break;
        case OdGiPrimitive::kCircularArc:
            if (keepsShapes) {
                g.circularArc(m * p.center, p.radius * scale, planeNormal(m, p.normal), (m * p.startVector).normal(),
                              p.sweepAngle, p.arcType);
            } else {
                chords(p.center, p.radius, p.normal, p.startVector, p.sweepAngle, m);
                if (p.arcType == kOdGiArcSector) m_points.push_back(m * p.center);
                outline(p.arcType != kOdGiArcSimple, &p.normal, m);
            }
            break;
        case OdGiPrimitive::kText: text(p, m); break;
        case OdGiPrimitive::kXline:
        case OdGiPrimitive::kRay: {
            // Any transform keeps a line a line, unless it flattens it to a point.
            if (p.points.size() < 2) break;
            const OdGePoint3d a = m * p.points[0], b = m * p.points[1];
            if (a.isEqualTo(b, OdGeTol(0))) break;
            if (p.kind == OdGiPrimitive::kXline)
                g.xline(a, b);
            else
                g.ray(a, b);
            break;
        }
        }
        return !m_wd->regenAbort();
    }

private:
    static constexpr double kOdDbPi = 3.14159265358979323846;

    // The normal of the plane of normal n once transformed (it follows the
    // transformed plane's axes, so a mirror turns it round).
    static OdGeVector3d planeNormal(const OdGeMatrix3d& m, const OdGeVector3d& n) {
        const OdGeVector3d a = n.perpVector().normal(), b = n.normal().crossProduct(a);
        const OdGeVector3d t = (m * a).crossProduct(m * b);
        return t.isZeroLength(OdGeTol(0)) ? n : t.normal();
    }
    void outline(bool closed, const OdGeVector3d* normal, const OdGeMatrix3d& m) {
        OdGiWorldGeometry& g = m_wd->geometry();
        const std::int32_t n = static_cast<std::int32_t>(m_points.size());
        if (closed) {
            g.polygon(n, m_points.data());
        } else if (normal) {
            const OdGeVector3d transformed = planeNormal(m, *normal);
            g.polyline(n, m_points.data(), &transformed);
        } else {
            g.polyline(n, m_points.data());
        }
    }
    // Points along the arc, moved into place, into m_points.
    void chords(const OdGePoint3d& c, double r, const OdGeVector3d& normal, const OdGeVector3d& start, double sweep,
                const OdGeMatrix3d& m) {
        const OdGeVector3d n = normal.normal();
        OdGeVector3d u = start - n * n.dotProduct(start);
        u = u.isZeroLength(OdGeTol(0)) ? n.perpVector().normal() : u.normal();
        const OdGeVector3d v = n.crossProduct(u);
        const double turns = std::min(std::fabs(sweep) / (2 * kOdDbPi), 1.0);
        const int count = std::max(4, static_cast<int>(std::ceil(turns * kChordsPerTurn)));
        m_points.resize(static_cast<std::size_t>(count) + 1);
        for (int i = 0; i <= count; ++i) {
            const double t = sweep * i / count;
            m_points[static_cast<std::size_t>(i)] = m * (c + u * (r * std::cos(t)) + v * (r * std::sin(t)));
        }
    }
    // A glyph point at baseline distance a and height fraction t sits at
    // position + (h w a + h t tan o) x + h t y; the transformed text keeps
    // that form with x along the transformed baseline.
    void text(const OdGiPrimitive& p, const OdGeMatrix3d& m) {
        const OdGeVector3d x = p.direction.isZeroLength(OdGeTol(0)) ? OdGeVector3d::kXAxis : p.direction.normal();
        const OdGeVector3d n = p.normal.isZeroLength(OdGeTol(0)) ? OdGeVector3d::kZAxis : p.normal.normal();
        const OdGeVector3d y = n.crossProduct(x);
        const OdGeVector3d tx = m * x, ty = m * y;
        const OdGeVector3d plane = tx.crossProduct(ty);
        const double along = tx.length();
        if (!(along > 0) || plane.isZeroLength(OdGeTol(0))) return;  // seen edge on
        const OdGeVector3d xd = tx * (1 / along), nd = plane.normal(), yd = nd.crossProduct(xd);
        const double shear = ty.dotProduct(xd), up = ty.dotProduct(yd);
        const double height = p.textStyle.textSize() * up;
        const double width = p.textStyle.xScale() * along / up;
        const double oblique = std::atan((along * std::tan(p.textStyle.obliquingAngle()) + shear) / up);
        OdGiWorldGeometry& g = m_wd->geometry();
        if (!p.styled) {
            g.text(m * p.position, nd, xd, height, width, oblique, p.text);
            return;
        }
        OdGiTextStyle style = p.textStyle;
        style.setTextSize(height);
        style.setXScale(width);
        style.setObliquingAngle(oblique);
        g.text(m * p.position, nd, xd, p.text, -1, p.raw, &style);
    }

    OdGiWorldDraw* m_wd;
    OdGiSubEntityTraits& m_traits;
    OdDbObjectId m_zero;
    std::uint64_t m_drawn = 0;
    std::vector<OdGePoint3d> m_points;
};

// One shown entity drawn from a copy moved into place.
bool drawShown(OdGiWorldDraw* wd, const OdDbShownEntity& s, const OdDbObjectId& zeroLayer) {
    if (wd->regenAbort()) return false;
    OdDbEntityPtr copy;
    if (s.entity->getTransformedCopy(s.xform, copy) != eOk || !copy) return true;
    OdGiSubEntityTraits& t = wd->subEntityTraits();
    const OdCmColor c = copy->color();
    t.setTrueColor(c.isByBlock() ? s.byBlockColor : c);
    const OdDbObjectId l = copy->layerId();
    t.setLayer(s.attribute || !(l == zeroLayer || l.isNull()) ? l : s.zeroLayer);
    try {
        copy->worldDraw(wd);
    } catch (const OdError&) {
    }
    return !wd->regenAbort();
}

// The colour and layer a reference of own colour and layer hands down, from
// what is in force for it.
void handedDown(const OdCmColor& own, const OdDbObjectId& ownLayer, const OdCmColor& givenColor,
                const OdDbObjectId& givenLayer, const OdDbObjectId& zeroLayer, OdCmColor& color, OdDbObjectId& layer) {
    color = own.isByBlock() && !givenColor.isByLayer() ? givenColor : own;
    layer = (ownLayer == zeroLayer || ownLayer.isNull()) && !givenLayer.isNull() ? givenLayer : ownLayer;
    // A by-layer reference hands its by-block parts the colour of its layer.
    if (color.isByLayer()) {
        const OdDbLayerTableRecord* l = OdDbLayerTableRecord::cast(odDbRawObject(layer));
        if (l && !l->isErased()) {
            OdDbReadScope scope(l);
            color = l->color();
        }
    }
}

}  // namespace

OdDbEntityPtr odDbConstantAttributeText(const OdDbAttributeDefinition* def) {
    OdDbTextPtr text = OdDbText::createObject();
    OdDbMemoryFiler filer(def->database());
    def->OdDbText::dwgOutFields(&filer);
    filer.rewind();
    text->OdDbText::dwgInFields(&filer);
    text->setOwnerId(OdDbObjectId());
    return text;
}

OdDbBlockInfo odDbBlockInfo(const OdDbObjectId& block) {
    OdDbStub* s = block.stub();
    if (!s || !s->db || !rawBlock(block)) return OdDbBlockInfo();
    return workOut(s->db, s);
}

bool odDbHasTooDeepBlocks(OdDbDatabase* db) {
    OdDbBlockTable* table = db ? OdDbBlockTable::cast(odDbRawObject(db->getBlockTableId())) : nullptr;
    if (!table) return false;
    for (const auto& id : table->recordIds())
        if (!id.isErased() && odDbBlockInfo(id).tooDeep()) return true;
    return false;
}

void odDbHandedDown(const OdDbBlockReference* ref, const OdCmColor& givenColor, const OdDbObjectId& givenLayer,
                    const OdDbObjectId& zeroLayer, OdCmColor& color, OdDbObjectId& layer) {
    handedDown(ref->color(), ref->layerId(), givenColor, givenLayer, zeroLayer, color, layer);
}

bool odDbWalkReference(const OdDbBlockReference* ref, const OdCmColor& givenColor, const OdDbObjectId& givenLayer,
                       const OdDbObjectId& zeroLayer, const std::function<bool(const OdDbShownEntity&)>& visit) {
    if (odDbBlockInfo(ref->blockIdRaw()).tooDeep()) return true;  // shows nothing
    return walk(ref, givenColor, givenLayer, zeroLayer, false, visit);
}

void odDbAddReferenceContents(const OdDbBlockReference* ref, OdGeExtents3d& extents) {
    addContents(ref, odDbBlockInfo(ref->blockIdRaw()), false, extents);
}

void odDbDrawReference(const OdDbBlockReference* ref, const OdCmColor& givenColor, const OdDbObjectId& givenLayer,
                       const OdDbObjectId& zeroLayer, OdGiWorldDraw* wd) {
    OdDbStub* top = ref->blockIdRaw().stub();
    if (!rawBlock(ref->blockIdRaw()) || odDbBlockInfo(ref->blockIdRaw()).tooDeep()) return;
    OdGiSubEntityTraits& traits = wd->subEntityTraits();
    const OdGiFillType fill = traits.fillType();
    struct Frame {
        std::shared_ptr<const OdDbBlockDrawing> drawing;
        OdDbStub* block;
        std::size_t next;
        OdGeMatrix3d xform;
        OdCmColor color;  // what the reference hands down
        OdDbObjectId layer;
        const OdDbBlockDrawing::Part* from;  // the part that placed it: its attributes follow its contents
    };
    std::vector<Frame> stack;
    std::unordered_set<OdDbStub*> inside;
    Playback play(wd, zeroLayer);
    OdCmColor color;
    OdDbObjectId layer;
    odDbHandedDown(ref, givenColor, givenLayer, zeroLayer, color, layer);
    stack.push_back(Frame{drawingOf(top), top, 0, ref->blockTransform(), color, layer, nullptr});
    inside.insert(top);
    auto attributes = [&](const OdDbBlockDrawing::Part& p, const Frame& f, const OdCmColor& handed) {
        for (const OdGiPrimitive& a : p.attributes)
            if (!play.draw(a, f.xform, handed, OdDbObjectId(), true)) return false;
        return true;
    };
    bool going = true;
    while (going && !stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.drawing->parts.size()) {
            const Frame done = f;
            stack.pop_back();
            inside.erase(done.block);
            if (done.from && !stack.empty()) going = attributes(*done.from, stack.back(), done.color);
            continue;
        }
        const OdDbBlockDrawing::Part& p = f.drawing->parts[f.next++];
        switch (p.kind) {
        case OdDbBlockDrawing::Part::kShapes:
            for (std::size_t i = p.first; going && i < p.first + p.count; ++i)
                going = play.draw(f.drawing->shapes[i], f.xform, f.color, f.layer, false);
            break;
        case OdDbBlockDrawing::Part::kLive: {
            OdDbObject* o = odDbRawObject(p.entity);
            const OdDbEntity* e = o && !o->isErased() ? OdDbEntity::cast(o) : nullptr;
            if (!e) break;
            OdDbReadScope scope(e);
            going = drawShown(wd, OdDbShownEntity{e, f.xform, f.color, f.layer, false}, zeroLayer);
            break;
        }
        case OdDbBlockDrawing::Part::kReference: {
            const OdCmColor given = p.color.isByBlock() ? f.color : p.color;
            const OdDbObjectId givenL = p.layer == zeroLayer || p.layer.isNull() ? f.layer : p.layer;
            OdCmColor handed;
            OdDbObjectId handedLayer;
            handedDown(p.color, p.layer, given, givenL, zeroLayer, handed, handedLayer);
            if (!p.block || !rawBlock(OdDbObjectId(p.block)) || inside.count(p.block)) {
                going = attributes(p, f, handed);  // its definition is being shown already
                break;
            }
            Frame next{drawingOf(p.block), p.block, 0, f.xform * p.xform, handed, handedLayer, &p};
            stack.push_back(std::move(next));  // f is gone from here on
            inside.insert(p.block);
            break;
        }
        }
    }
    traits.setFillType(fill);
}

void odDbBlockContentsChanged(OdDbDatabase* db, const OdDbObject* o) {
    if (!db || !o) return;
    OdDbDatabaseImpl& impl = *db->impl();
    if (impl.blockInfo.empty()) return;
    bool unknown = false;
    OdDbStub* changed = definitionHolding(o, unknown);
    if (!changed) {
        if (unknown || reshapesEveryDefinition(o)) {
            impl.blockInfo.clear();
            impl.blockUsers.clear();
        }
        return;
    }
    // The definition and, through the uses noted, every one that shows it.
    std::vector<OdDbStub*> todo{changed};
    while (!todo.empty()) {
        OdDbStub* b = todo.back();
        todo.pop_back();
        impl.blockInfo.erase(b);
        auto it = impl.blockUsers.find(b);
        if (it == impl.blockUsers.end()) continue;
        std::vector<OdDbStub*> users = std::move(it->second);
        impl.blockUsers.erase(it);
        todo.insert(todo.end(), users.begin(), users.end());
    }
}

bool odDbBlockInfoKept(const OdDbObjectId& block) {
    OdDbStub* s = block.stub();
    return s && s->db && s->db->impl()->blockInfo.count(s);
}

bool odDbBlockDrawingKept(const OdDbObjectId& block) {
    OdDbStub* s = block.stub();
    if (!s || !s->db) return false;
    auto it = s->db->impl()->blockInfo.find(s);
    return it != s->db->impl()->blockInfo.end() && it->second.drawing;
}

std::uint64_t odDbBlockDrawingsRecorded(const OdDbDatabase* db) { return db ? db->impl()->blockDrawingsRecorded : 0; }
