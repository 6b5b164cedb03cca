/*
 * Keeps a dimension's points, text, style and normal beside a link to the block that draws it.
 * Extents, drawing, pieces and explosion go through a temporary block reference, while a
 * per-thread counter keeps dimensions nested in blocks from following blocks of their own. A move
 * either shifts the entities of an unshared anonymous block or changes the placement matrix.
 * Cloning and markSharedBlocks set the sharing flag; transformBy has takeOwnBlock clear it by
 * copying the block. The DXF functions at the end read into a tag list and replay it, so that
 * codes go out in file order.
 */
#include "oddb/OdDbDimension.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbBlockTable.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbDwgFiler.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/dxf/DxfKeep.h"
#include "oddb/gi/OdGiWorldDraw.h"

ODDB_DEFINE_MEMBERS(OdDbDimension, OdDbEntity, L"DIMENSION")

namespace {
// Point codes map to array slots and mask bits as code - 10, so this test has to come before the
// shift or index: code 13 is slot 3 and mask value 8, while code 17 would be slot 7, past the end
// of m_points.
bool validCode(int code) { return code >= 10 && code <= 16; }

// Dimensions in memory: the walks over a whole database below are skipped
// while there are none.
std::atomic<long> g_dimensions{0};
}  // namespace

// The count covers dimensions of all databases and of none, so zero proves that a walk would find
// nothing, while a higher value just means that the walk has to be made.
OdDbDimension::OdDbDimension() { ++g_dimensions; }
OdDbDimension::~OdDbDimension() { --g_dimensions; }

OdDbObjectId OdDbDimension::dimBlockId() const { assertReadEnabled(); return m_block; }
void OdDbDimension::setDimBlockId(OdDbObjectId id) { assertWriteEnabled(); m_block = id; }

OdString OdDbDimension::blockName() const {
    assertReadEnabled();
    // The live record wins over the stored name, so a block that was renamed, or made by
    // takeOwnBlock, is reported and written to DXF under its current name.
    if (const OdDbBlockTableRecord* b = OdDbBlockTableRecord::cast(odDbRawObject(m_block))) {
        OdDbReadScope scope(b);
        return b->getName();
    }
    return m_blockName;
}
void OdDbDimension::setBlockName(const OdString& name) { assertWriteEnabled(); m_blockName = name; }

OdGePoint3d OdDbDimension::dimLinePoint() const { return pointAt(10); }
void OdDbDimension::setDimLinePoint(const OdGePoint3d& p) { setPointAt(10, p); }
OdGePoint3d OdDbDimension::textPosition() const { return pointAt(11); }
void OdDbDimension::setTextPosition(const OdGePoint3d& p) { setPointAt(11, p); }

bool OdDbDimension::hasPoint(int code) const {
    assertReadEnabled();
    return validCode(code) && (m_present >> (code - 10) & 1u);
}
// A point that was not set comes back as whatever its slot holds, and a code outside 10..16 as a
// default point; hasPoint tells these from a real value.
OdGePoint3d OdDbDimension::pointAt(int code) const {
    assertReadEnabled();
    return validCode(code) ? m_points[code - 10] : OdGePoint3d();
}
void OdDbDimension::setPointAt(int code, const OdGePoint3d& p) {
    assertWriteEnabled();
    if (!validCode(code)) return;
    m_points[code - 10] = p;
    // The first time a point is set, its bit goes on and a field tag joins the end of the list,
    // since writeDimension writes just what the list names. Setting code 13 twice leaves one tag
    // and the later value.
    if (!(m_present >> (code - 10) & 1u)) {
        m_present |= 1u << (code - 10);
        m_tags.push_back(Tag{code, true, false, OdString()});
    }
}

int OdDbDimension::dimensionType() const { assertReadEnabled(); return m_type; }
void OdDbDimension::setDimensionType(int t) { assertWriteEnabled(); m_type = t; }
OdString OdDbDimension::dimensionText() const { assertReadEnabled(); return m_text; }
void OdDbDimension::setDimensionText(const OdString& s) { assertWriteEnabled(); m_text = s; }
OdString OdDbDimension::dimensionStyleName() const { assertReadEnabled(); return m_style; }
void OdDbDimension::setDimensionStyleName(const OdString& s) { assertWriteEnabled(); m_style = s; }
bool OdDbDimension::hasRotation() const { assertReadEnabled(); return m_hasRotation; }
double OdDbDimension::rotation() const { assertReadEnabled(); return m_rotation; }
void OdDbDimension::setRotation(double a) {
    assertWriteEnabled();
    m_rotation = a;
    m_hasRotation = true;
}
OdGeVector3d OdDbDimension::normal() const { assertReadEnabled(); return m_normal; }
void OdDbDimension::setNormal(const OdGeVector3d& n) {
    assertWriteEnabled();
    // A zero vector has no direction to normalise and falls back to the Z axis, so what is stored
    // here has unit length.
    m_normal = n.isZeroLength() ? OdGeVector3d::kZAxis : n.normal();
}
OdGeMatrix3d OdDbDimension::blockTransform() const { assertReadEnabled(); return m_xform; }

const std::vector<OdDbDimension::Tag>& OdDbDimension::tags() const { assertReadEnabled(); return m_tags; }
// Replaces the whole list, including tags that setPointAt added, so a caller using both must call
// this last.
void OdDbDimension::setTags(std::vector<Tag> tags) { assertWriteEnabled(); m_tags = std::move(tags); }

namespace {

// The block placed where the dimension shows it, as a reference no database holds.
OdDbBlockReferencePtr placedBlock(const OdDbDimension* d) {
    // Built anew for each call, so it picks up the current block id and matrix, and nothing has to
    // be kept in step when transformBy or takeOwnBlock changes them.
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setPropertiesFrom(d, false);
    ref->setBlockTableRecord(d->dimBlockId());
    ref->setBlockTransform(d->blockTransform());
    return ref;
}

// Dimensions being shown through their blocks on this thread. A dimension
// met inside another's block is shown by its points alone: real blocks of
// dimensions hold none, and a crafted block holding its own dimension (or a
// chain of them) would otherwise recurse without end.
thread_local int t_showing = 0;

// Raises the counter for a scope and lowers it on the way out, exceptions included. Copying is
// ruled out because a copy would lower the counter without having raised it.
struct ShowingBlock {
    ShowingBlock() { ++t_showing; }
    ~ShowingBlock() { --t_showing; }
    ShowingBlock(const ShowingBlock&) = delete;
    ShowingBlock& operator=(const ShowingBlock&) = delete;
};

}  // namespace

OdResult OdDbDimension::getGeomExtents(OdGeExtents3d& e) const {
    assertReadEnabled();
    OdGeExtents3d box;
    if (!m_block.isNull() && t_showing == 0) {
        const ShowingBlock showing;
        OdGeExtents3d b;
        // A reference of an empty block answers its position alone.
        OdRxObjectPtrArray parts;
        if (explode(parts) == eOk && !parts.isEmpty() && placedBlock(this)->getGeomExtents(b) == eOk) box = b;
    }
    // Without a block to show it: its points.
    if (!box.isValidExtents())
        for (int k = 0; k < 7; ++k)
            if (m_present >> k & 1u) box.addPoint(m_points[k]);
    // The caller's extents are assigned only once a valid box exists, so they stay as they were
    // when this fails.
    if (!box.isValidExtents()) return eInvalidExtents;
    e = box;
    return eOk;
}

OdResult OdDbDimension::explode(OdRxObjectPtrArray& out) const {
    assertReadEnabled();
    // The limit is 1 here, not 0 as in getPieces and worldDraw, because getGeomExtents calls this
    // with its own guard raised. A null block answers eOk and adds nothing, so callers must look
    // at the array as well as the status.
    if (m_block.isNull() || t_showing > 1) return eOk;
    return placedBlock(this)->explode(out);
}

void OdDbDimension::getPieces(OdArray<Piece>& pieces) const {
    if (m_block.isNull() || t_showing > 0) return;
    const ShowingBlock showing;
    placedBlock(this)->getPieces(pieces);
}

bool OdDbDimension::worldDraw(OdGiWorldDraw* wd) const {
    // A dimension without a block, or one met inside another's block, draws nothing and still
    // answers true.
    if (m_block.isNull() || t_showing > 0) return true;
    const ShowingBlock showing;
    placedBlock(this)->worldDraw(wd);
    return true;
}

OdResult OdDbDimension::transformBy(const OdGeMatrix3d& m) {
    assertWriteEnabled();
    // Refused before anything changes, as a singular matrix would flatten the geometry beyond
    // recovery.
    if (m.isSingular()) return eNotApplicable;
    // A dimension inside another's block moves by its transform alone (no chain of blocks moves in turn).
    if (m_sharesBlock && t_showing == 0) takeOwnBlock();
    // All seven slots are moved, set or not; m_present tells which of them count.
    for (int k = 0; k < 7; ++k) m_points[k].transformBy(m);
    if (m_hasRotation) {
        // The angle is carried as a direction in the XY plane: for angle 0 and a quarter turn
        // about Z, (1, 0, 0) becomes (0, 1, 0) and atan2 gives pi/2.
        const OdGeVector3d dir = m * OdGeVector3d(std::cos(m_rotation), std::sin(m_rotation), 0);
        if (!dir.isZeroLength()) m_rotation = std::atan2(dir.y, dir.x);
    }
    const OdGeVector3d n = m * m_normal;
    if (!n.isZeroLength()) m_normal = n.normal();
    // The dimension's own block moves with it, so the file shows it moved;
    // a copy (sharing its source's block) is placed by its transform.
    OdDbBlockTableRecord* block = OdDbBlockTableRecord::cast(odDbRawObject(m_block));
    // The entities may be moved in place only if nothing else shows the block and their
    // coordinates are already those of the world, hence the identity test. A block with an
    // ordinary name is left alone too, as references elsewhere may use it.
    bool own = !m_sharesBlock && block && !objectId().isNull() && m_xform == OdGeMatrix3d::kIdentity;
    if (own) {
        OdDbReadScope scope(block);
        own = block->isAnonymous();
    }
    if (!own || t_showing > 0) {
        // The new matrix goes on the left because it acts after the present placement: with a
        // shift by (5, 0, 0) followed by a quarter turn about Z, the block's (0, 0, 0) goes to (5,
        // 0, 0) and then to (0, 5, 0).
        m_xform = m * m_xform;
        return eOk;
    }
    // While the parts move, the raised counter makes a dimension among them change its points and
    // matrix without moving its own block's entities.
    const ShowingBlock moving;
    for (const OdDbObjectId& id : block->entityIds()) {
        OdDbObject* o = odDbRawObject(id);
        if (!o || o->isErased()) continue;
        OdDbWriteScope scope(o);
        if (OdDbEntity* part = OdDbEntity::cast(o); part && scope.ok()) part->transformBy(m);
    }
    return eOk;
}

OdDbObjectPtr OdDbDimension::clone() const {
    OdDbObjectPtr c = OdDbEntity::clone();
    // The flag is set whatever the source's flag says, so that a later move of the copy changes
    // its matrix or a block of its own and leaves the source's entities in place.
    if (OdDbDimension* copy = OdDbDimension::cast(c.get())) copy->m_sharesBlock = true;
    return c;
}

bool OdDbDimension::sharesBlock() const { assertReadEnabled(); return m_sharesBlock; }

namespace {

// The prefix of the new block's anonymous name: the shared block's kind when
// it is anonymous ("*D" for those of dimensions).
OdString anonymousPrefix(const OdDbBlockTableRecord* b) {
    OdDbReadScope scope(b);
    const OdString name = b->getName();
    // "*U7" gives "*U", while a plain name, or one such as "*7", gives "*D".
    if (b->isAnonymous() && name.getLength() >= 2 && std::iswalpha(static_cast<wint_t>(name[1]))) return name.left(2);
    return L"*D";
}

}  // namespace

void OdDbDimension::takeOwnBlock() {
    assertWriteEnabled();
    OdDbDatabase* db = database();
    // A clone has to join a database before it can get a block; until then transformBy changes its
    // matrix instead.
    if (!m_sharesBlock || !db || t_showing > 0) return;
    OdDbBlockTableRecord* shared = OdDbBlockTableRecord::cast(odDbRawObject(m_block));
    if (!shared) {
        m_sharesBlock = false;  // no block to share: the file's name stays
        return;
    }
    // Dimensions among the copied entities (only crafted blocks hold them)
    // stay placed over their blocks: no chain of blocks is copied in turn.
    const ShowingBlock copying;
    OdDbBlockTableRecordPtr own = OdDbBlockTableRecord::createObject();
    try {
        own->setName(anonymousPrefix(shared));
        {
            OdDbReadScope scope(shared);
            own->setOrigin(shared->origin());
        }
        {
            OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
            table->add(own);
        }
        // With an identity placement transformBy is not called on the parts at all, so one that
        // would refuse it is still copied.
        const bool placed = m_xform != OdGeMatrix3d::kIdentity;
        for (const OdDbObjectId& id : shared->entityIds()) {
            OdDbObject* o = odDbRawObject(id);
            if (!o || o->isErased()) continue;
            OdDbObjectPtr c;
            {
                OdDbReadScope scope(o);
                // Transforming a clone leaves the source entity as it is for the dimensions that
                // still show the shared block.
                c = o->clone();
            }
            OdDbEntityPtr part = OdDbEntity::cast(c.get());
            // A part that cannot take the placement (one kept as read) would
            // show at the source's place: the copy goes without it.
            if (part.isNull() || (placed && part->transformBy(m_xform) != eOk)) continue;
            own->appendOdDbEntity(part.get());
            part->close();
        }
        // These fields change only after the parts are copied, so an OdError thrown earlier leaves
        // the dimension on the shared block with its matrix. The matrix returns to the identity
        // because the parts already carry the placement; keeping it would apply it twice.
        m_block = own->objectId();
        m_blockName = own->getName();
        m_xform = OdGeMatrix3d::kIdentity;
        m_sharesBlock = false;
    } catch (const OdError&) {
        // The block table is busy: the dimension stays placed over the shared block.
    }
    // A record that did not join the database has nothing to close; the smart pointer releases it.
    if (own->isDBRO()) own->close();
}

namespace {

// Calls f for every object of the database, erased ones too, in no order.
template <class F>
void forEachObject(const OdDbDatabase* db, F f) {
    // An entry may hold no object, hence the test. The walk runs over the live map, so f must not
    // add or remove objects.
    for (const auto& entry : db->impl()->byHandle)
        if (OdDbObject* o = entry.second->object.get()) f(o);
}

}  // namespace

void OdDbDimension::markSharedBlocks(OdDbDatabase* db) {
    if (!db || g_dimensions == 0) return;
    // Grouped by stub, so ids of the same block meet under one key. If three dimensions name one
    // block, all three are marked, and whichever moves first copies the block instead of shifting
    // it under the other two.
    std::map<OdDbStub*, std::vector<OdDbDimension*>> users;
    forEachObject(db, [&](OdDbObject* o) {
        if (OdDbDimension* d = OdDbDimension::cast(o); d && !d->isErased() && !d->m_block.isNull())
            users[d->m_block.stub()].push_back(d);
    });
    for (auto& entry : users)
        if (entry.second.size() > 1)
            for (OdDbDimension* d : entry.second) d->m_sharesBlock = true;
}

std::set<OdDbStub*> OdDbDimension::blocksLeftByErased(const OdDbDatabase* db) {
    std::set<OdDbStub*> left, used;
    if (!db || g_dimensions == 0) return left;
    forEachObject(db, [&](OdDbObject* o) {
        // A block named by both an erased and a live dimension lands in both sets, and the used
        // test below then keeps it out of the answer.
        if (const OdDbDimension* d = OdDbDimension::cast(o)) {
            // One inside an erased block goes with that block.
            (o->isErased() ? left : used).insert(d->m_block.stub());
        } else if (const OdDbBlockReference* r = OdDbBlockReference::cast(o); r && !o->isErased()) {
            used.insert(r->blockIdRaw().stub());
        }
    });
    for (auto it = left.begin(); it != left.end();) {
        const OdDbBlockTableRecord* b = OdDbBlockTableRecord::cast(odDbRawObject(OdDbObjectId(*it)));
        // Ids that lead to no block record fail the first test, so the stubs that stay in the set
        // are known to resolve.
        bool drop = b && !b->isErased() && !used.count(*it);
        if (drop) {
            OdDbReadScope scope(b);
            drop = b->isAnonymous();
        }
        // erase answers the element after the removed one, so the walk goes on without touching an
        // invalid iterator.
        it = drop ? std::next(it) : left.erase(it);
    }
    if (left.empty()) return left;
    // Entities kept as read may name them (group 2).
    std::set<std::string> named;
    // Made only when candidates remain, since it looks through the tags of the raw entities. A
    // group 2 value counts as a block name whatever the entity's type, which at worst keeps a
    // block that could have gone.
    forEachObject(db, [&](OdDbObject* o) {
        const dxf::OdDbRawEntity* raw = dxf::OdDbRawEntity::cast(o);
        if (!raw || o->isErased()) return;
        OdDbReadScope scope(raw);
        for (const dxf::RawRecord& rec : raw->records())
            for (const dxf::RawTag& t : rec.tags)
                if (t.code == 2) named.insert(t.value);
    });
    for (auto it = left.begin(); it != left.end();) {
        const OdDbBlockTableRecord* b = OdDbBlockTableRecord::cast(odDbRawObject(OdDbObjectId(*it)));
        // No null test is needed: the loop above left just stubs that lead to block records.
        OdDbReadScope scope(b);
        it = named.count(b->getName().toUtf8()) ? left.erase(it) : std::next(it);
    }
    return left;
}

OdResult OdDbDimension::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    // Points come out in code order without gaps for unset ones, so an index into g does not give
    // the code. The two integer arrays are left as they were.
    for (int k = 0; k < 7; ++k)
        if (m_present >> k & 1u) g.append(m_points[k]);
    return eOk;
}

// The order and types of the items must match dwgInFields, so a change to one needs the same
// change in the other. The matrix goes row by row as 16 reals, and the tag count comes before the
// tags.
OdResult OdDbDimension::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    f->wrObjectId(m_block);
    f->wrString(m_blockName);
    for (const OdGePoint3d& p : m_points) f->wrPoint3d(p);
    f->wrInt32(static_cast<OdInt32>(m_present));
    f->wrInt32(m_type);
    f->wrString(m_text);
    f->wrString(m_style);
    f->wrBool(m_hasRotation);
    f->wrDouble(m_rotation);
    f->wrVector3d(m_normal);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) f->wrDouble(m_xform(r, k));
    f->wrBool(m_sharesBlock);
    f->wrInt32(static_cast<OdInt32>(m_tags.size()));
    for (const Tag& t : m_tags) {
        f->wrInt32(t.code);
        f->wrBool(t.field);
        f->wrBool(t.text);
        f->wrString(t.value);
    }
    return f->filerStatus();
}

OdResult OdDbDimension::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    m_block = f->rdObjectId();
    m_blockName = f->rdString();
    for (OdGePoint3d& p : m_points) p = f->rdPoint3d();
    m_present = static_cast<unsigned>(f->rdInt32());
    m_type = f->rdInt32();
    m_text = f->rdString();
    m_style = f->rdString();
    m_hasRotation = f->rdBool();
    m_rotation = f->rdDouble();
    m_normal = f->rdVector3d();
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) m_xform(r, k) = f->rdDouble();
    m_sharesBlock = f->rdBool();
    const OdInt32 n = f->rdInt32();
    m_tags.clear();
    // The status test ends the loop soon after a failed read, so a large count over a short buffer
    // does not run on; a negative count gives no turns.
    for (OdInt32 i = 0; i < n && f->filerStatus() == eOk; ++i) {
        Tag t;
        t.code = f->rdInt32();
        t.field = f->rdBool();
        t.text = f->rdBool();
        t.value = f->rdString();
        m_tags.push_back(t);
    }
    // The fields are filled directly here, without setNormal's guard, so a zero vector from the
    // filer is replaced at this point.
    if (m_normal.isZeroLength()) m_normal = OdGeVector3d::kZAxis;
    return f->filerStatus();
}

// ---- DXF: block 2, points 10..16 (11, 12 and 16 in the plane's own
// coordinates), type 70, text 1, style 3, rotation 50; the rest kept as read.
namespace {

// The switches of readDimension and writeDimension must have a case for each code accepted here
// that is not a point, because their default branches take the code for one of 10..16.
bool modelled(int code) {
    return code == 2 || validCode(code) || code == 70 || code == 1 || code == 3 || code == 50 || code == 210;
}
bool planar(int code) { return code == 11 || code == 12 || code == 16; }


// The subclass of a dimension kind (group 70, low bits), for files without
// subclass markers.
const char* kindClass(int type) {
    // The mask drops the flag bits: 160 gives kind 0 and 35 gives kind 3. Kinds 6 and 7 fall in
    // with the ordinate class. Kind 0 is given a second, rotated marker by readDimension.
    switch (type & 7) {
        case 0: case 1: return "AcDbAlignedDimension";
        case 2: return "AcDb2LineAngularDimension";
        case 3: return "AcDbDiametricDimension";
        case 4: return "AcDbRadialDimension";
        case 5: return "AcDb3PointAngularDimension";
        default: return "AcDbOrdinateDimension";
    }
}

void readDimension(OdDbEntity* e, const dxf::Record& r, dxf::ReadCtx& c) {
    OdDbDimension* d = static_cast<OdDbDimension*>(e);
    std::vector<OdDbDimension::Tag> tags;
    // Points wait here until the record has been read, because the planar ones need the normal and
    // group 210 may come after them.
    OdGePoint3d pts[7];
    bool present[7] = {};
    OdGeVector3d normal = OdGeVector3d::kZAxis;
    bool markers = false;
    std::set<int> seen;
    for (size_t i = 0; i < r.tags.size(); ++i) {
        const dxf::Tag& t = r.tags[i];
        if (t.code == 100 && t.trimmed() == "AcDbEntity") continue;
        if (t.code >= 1000 || dxf::isCommonPartCode(t.code)) {
            // A false answer ends the loop, and what was gathered up to then is still stored.
            if (!dxf::readCommonTag(e, r, i, c)) break;
            continue;
        }
        if (modelled(t.code)) {
            // A modelled code read a second time is kept as it stands.
            if (seen.insert(t.code).second) {
                switch (t.code) {
                    case 2: d->setBlockName(c.text(t)); d->setDimBlockId(c.block(c.text(t))); break;
                    case 70: d->setDimensionType(static_cast<int>(t.toInt())); break;
                    case 1: d->setDimensionText(c.text(t)); break;
                    case 3: d->setDimensionStyleName(c.text(t)); break;
                    case 50: d->setRotation(dxf::radiansFromDegrees(t.toAngle())); break;
                    case 210: normal = dxf::readVector(r, i); break;
                    default: {
                        const int code = t.code;
                        pts[code - 10] = dxf::readPoint(r, i);
                        present[code - 10] = true;
                    }
                }
                // The value has gone to a field, so the tag keeps the code alone; a later change
                // of the field is then written at the old position.
                tags.push_back(OdDbDimension::Tag{t.code, true, false, OdString()});
                continue;
            }
        }
        // An AcDbEntity marker was skipped above, so a record with no other marker still counts as
        // having none.
        if (t.code == 100) markers = true;
        const bool text = dxf::valueKind(t.code) == dxf::ValueKind::String;
        tags.push_back(OdDbDimension::Tag{t.code, false, text,
                                          text ? OdString(c.text(t)) : OdString::fromUtf8(t.trimmed())});
    }
    if (!markers) {
        // A file of a release without subclass markers: they are put in, so
        // that the dimension reads back in the release it is written in.
        tags.insert(tags.begin(), OdDbDimension::Tag{100, false, true, L"AcDbDimension"});
        // Searched after the insertion at the front, which would have invalidated an earlier
        // iterator. For kind 0, the codes 2, 10, 70, 13, 14, 50 become AcDbDimension, 2, 10, 70,
        // AcDbAlignedDimension, 13, 14, 50, AcDbRotatedDimension. Without a code 13 to 15 the
        // class goes before 16, or else at the end.
        auto at = std::find_if(tags.begin(), tags.end(), [](const OdDbDimension::Tag& k) {
            return k.field && k.code >= 13 && k.code <= 15;
        });
        if (at == tags.end())
            at = std::find_if(tags.begin(), tags.end(),
                              [](const OdDbDimension::Tag& k) { return k.field && k.code == 16; });
        tags.insert(at, OdDbDimension::Tag{100, false, true, OdString::fromUtf8(kindClass(d->dimensionType()))});
        if ((d->dimensionType() & 7) == 0) tags.push_back(OdDbDimension::Tag{100, false, true, L"AcDbRotatedDimension"});
    }
    // Must come before the loop, which converts points with the normal the dimension now holds,
    // brought to unit length.
    d->setNormal(normal);
    for (int k = 0; k < 7; ++k)
        if (present[k]) {
            const int code = 10 + k;
            d->setPointAt(code, planar(code) ? dxf::ocsToWcs(pts[k], d->normal()) : pts[k]);
        }
    // Comes last because setPointAt added a tag for each new point; replacing the list keeps those
    // points from being written twice.
    d->setTags(std::move(tags));
}

void writeDimension(const OdDbEntity* e, dxf::WriteCtx& c) {
    const OdDbDimension* d = static_cast<const OdDbDimension*>(e);
    dxf::TagWriter& w = c.w;
    for (const OdDbDimension::Tag& t : d->tags()) {
        if (!t.field) {
            if (t.text) w.text(t.code, t.value.str());
            else w.raw(t.code, t.value.toUtf8());
            continue;
        }
        switch (t.code) {
            case 2: w.text(2, d->blockName().str()); break;
            case 70: w.integer(70, d->dimensionType()); break;
            case 1: w.text(1, d->dimensionText().str()); break;
            case 3: w.text(3, d->dimensionStyleName().str()); break;
            case 50: {
                double deg = dxf::degreesFromRadians(d->rotation());
                // transformBy can leave a negative angle, as atan2 answers from -pi to pi: -pi/2
                // gives -90 and is written as 270.
                if (deg < 0) deg += 360;
                w.real(50, deg);
                break;
            }
            case 210: {
                const OdGeVector3d n = d->normal();
                w.point(210, n.x, n.y, n.z);
                break;
            }
            default: {
                // Undoes the conversion made on reading, with the current normal, so a dimension
                // whose plane was turned is written in its new plane's coordinates.
                const OdGePoint3d p = d->pointAt(t.code);
                dxf::writePoint(w, t.code, planar(t.code) ? dxf::wcsToOcs(p, d->normal()) : p);
            }
        }
    }
}

// Built with the program's static objects. The type and the factory are passed as lambdas, so this
// line does not itself call desc() or createObject().
const dxf::EntityTypeRegistration kDimension({"DIMENSION", [] { return OdDbDimension::desc(); },
                                              [] { return OdDbEntityPtr(OdDbDimension::createObject()); },
                                              readDimension, writeDimension});

}  // namespace
