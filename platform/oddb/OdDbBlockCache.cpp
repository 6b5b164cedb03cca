#include "oddb/OdDbBlockCache.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbAttributeDefinition.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbBlockTable.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "oddb/OdDbText.h"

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
    return it != impl.blockInfo.end() && it->second.serial == impl.changes ? &it->second : nullptr;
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
            info.serial = impl.changes;
            info.extents = f.extents;
            info.height = f.height;
            info.leaves = f.leaves;
            impl.blockInfo[f.block] = info;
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
    return it != impl.blockInfo.end() ? it->second : OdDbBlockInfo();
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
    const OdCmColor own = ref->color();
    color = own.isByBlock() && !givenColor.isByLayer() ? givenColor : own;
    const OdDbObjectId ownLayer = ref->layerId();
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

bool odDbWalkReference(const OdDbBlockReference* ref, const OdCmColor& givenColor, const OdDbObjectId& givenLayer,
                       const OdDbObjectId& zeroLayer, const std::function<bool(const OdDbShownEntity&)>& visit) {
    if (odDbBlockInfo(ref->blockIdRaw()).tooDeep()) return true;  // shows nothing
    return walk(ref, givenColor, givenLayer, zeroLayer, false, visit);
}

void odDbAddReferenceContents(const OdDbBlockReference* ref, OdGeExtents3d& extents) {
    addContents(ref, odDbBlockInfo(ref->blockIdRaw()), false, extents);
}
