// Block definitions, block references, object iterators, proxy entities.
#include <algorithm>
#include <cmath>
#include <vector>

#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbAttributeDefinition.h"
#include "oddb/OdDbBlockCache.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbBlockTable.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbDimension.h"
#include "oddb/OdDbGeomUtil.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "oddb/OdDbProxyEntity.h"
#include "oddb/OdDbText.h"
#include "oddb/dxf/ProxyGraphicsGi.h"
#include "oddb/gi/OdGiPrimitiveRecorder.h"
#include "oddb/gi/OdGiWorldDraw.h"

using namespace oddbgeom;

// Implements block definitions, the references that place them in a drawing, an iterator over
// lists of ids, and an entity that keeps the raw data of an object of a foreign class. A
// definition holds a list of entity ids; a reference holds the id of a definition plus position,
// rotation, scale and normal. blockTransform combines these into the matrix that carries the
// contents into world coordinates for exploding and snapping. Links between objects are ids, so
// the loops look up the object and pass over missing or erased ones. A reference's attributes wait
// in m_pending until it has a database, then live in m_attributes as ids.
ODDB_DEFINE_MEMBERS(OdDbBlockTableRecord, OdDbSymbolTableRecord, L"BLOCK_RECORD")
ODDB_DEFINE_MEMBERS(OdDbBlockReference, OdDbEntity, L"INSERT")
ODDB_DEFINE_MEMBERS(OdDbProxyEntity, OdDbEntity, L"ACAD_PROXY_ENTITY")

// ---- object iterator --------------------------------------------------------

OdDbObjectIterator::OdDbObjectIterator(const OdDbObjectIdArray& ids, bool atBeginning, bool skipErased) : m_ids(ids) {
    // start sets both m_skipErased and m_pos, so the members have values before skip reads them.
    start(atBeginning, skipErased);
}

OdDbObjectIteratorPtr OdDbObjectIterator::create(const OdDbObjectIdArray& ids, bool atBeginning, bool skipErased) {
    return OdDbObjectIteratorPtr(new OdDbObjectIterator(ids, atBeginning, skipErased));
}

// Moves m_pos in the given direction to the nearest id that is valid and not erased, or leaves it
// alone when m_skipErased is off. With ids live, erased, live and m_pos at 1, forward ends at 2
// and backward at 0.
void OdDbObjectIterator::skip(bool forward) {
    // done() has to be tested first: it keeps m_pos in range before the ids are indexed. The loop
    // may run off either end, to -1 or to the size, and stops there.
    while (!done() && m_skipErased &&
           (m_ids[static_cast<unsigned>(m_pos)].isErased() || !m_ids[static_cast<unsigned>(m_pos)].isValid()))
        m_pos += forward ? 1 : -1;
}

void OdDbObjectIterator::start(bool atBeginning, bool skipErased) {
    m_skipErased = skipErased;
    // The size is made signed before 1 is taken off, so an empty list gives -1, which done()
    // reports as finished, and not a huge unsigned number.
    m_pos = atBeginning ? 0 : static_cast<long>(m_ids.size()) - 1;
    // A walk from the beginning skips forward and one from the end skips backward, so the first
    // entry shown is the outermost live one.
    skip(atBeginning);
}

// Both ends count as finished because the walk can go either way. With 3 ids, positions 0 to 2 are
// valid, while -1 and 3 are done.
bool OdDbObjectIterator::done() const { return m_pos < 0 || m_pos >= static_cast<long>(m_ids.size()); }

// Once finished, stepping has no effect in either direction; start or a successful seek is needed
// to walk again. The skipErased given here replaces the earlier setting.
void OdDbObjectIterator::step(bool forward, bool skipErased) {
    if (done()) return;
    m_skipErased = skipErased;
    m_pos += forward ? 1 : -1;
    skip(forward);
}

// Past either end the result is a default-made id, so callers can ask without testing done()
// first.
OdDbObjectId OdDbObjectIterator::objectId() const { return done() ? OdDbObjectId() : m_ids[static_cast<unsigned>(m_pos)]; }

// The walk's own m_skipErased is not consulted here; the caller chooses openErased for each
// opening.
OdDbEntityPtr OdDbObjectIterator::entity(OdDb::OpenMode mode, bool openErased) const {
    return OdDbEntity::cast(objectId().openObject(mode, openErased));
}

// Searches from the front, so the first of equal ids wins. A found id becomes the current one even
// if it is erased, since skip is not called; when nothing is found the position stays as it was.
bool OdDbObjectIterator::seek(OdDbObjectId id) {
    for (unsigned i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id) {
            m_pos = i;
            return true;
        }
    return false;
}

// ---- block table record -----------------------------------------------------

const OdString& OdDbBlockTableRecord::modelSpaceStr() {
    // Built on the first call and kept, so the returned reference stays valid after the call.
    static const OdString s(L"*Model_Space");
    return s;
}
const OdString& OdDbBlockTableRecord::paperSpaceStr() {
    static const OdString s(L"*Paper_Space");
    return s;
}

// Makes the entity a member of this block: the checks come first, so a null entity, one already in
// a database, or a block without a database throws before anything changes. The entity is then
// added with this block as its owner and its id goes to the end of the list.
OdDbObjectId OdDbBlockTableRecord::appendOdDbEntity(OdDbEntity* e) {
    if (!e) throw OdError(eNullEntityPointer);
    if (e->isDBRO()) throw OdError(eAlreadyInDb);
    OdDbDatabase* db = database();
    if (!db) throw OdError(eNoDatabase);
    assertWriteEnabled();
    e->rebindSymbols(db);
    OdDbObjectId id = db->addOdDbObject(e, objectId());
    m_entities.append(id);
    // Attributes given to a reference before it joined the database join with it.
    if (OdDbBlockReference* ref = OdDbBlockReference::cast(e)) {
        // A copy and not a reference, because the next line empties the member list; the smart
        // pointers in the copy keep the attributes alive until they are added.
        auto pending = ref->pendingAttributes();
        ref->pendingAttributes().clear();
        // Has to come after the reference itself was added: appendAttribute puts attributes into
        // the pending list again as long as the reference has no database.
        for (auto& a : pending) ref->appendAttribute(a);
        for (auto& a : pending) a->close();
    }
    // A copied dimension gets a block of its own, so that the file shows it where it is.
    if (OdDbDimension* d = OdDbDimension::cast(e); d && d->sharesBlock()) d->takeOwnBlock();
    return id;
}

// Also after the block was closed again (the walk opens each entity itself).
OdDbObjectIteratorPtr OdDbBlockTableRecord::newIterator(bool atBeginning, bool skipErased) const {
    return OdDbObjectIterator::create(m_entities, atBeginning, skipErased);
}

OdGePoint3d OdDbBlockTableRecord::origin() const { assertReadEnabled(); return m_origin; }
void OdDbBlockTableRecord::setOrigin(const OdGePoint3d& p) { assertWriteEnabled(); m_origin = p; }
OdString OdDbBlockTableRecord::comments() const { assertReadEnabled(); return m_comments; }
void OdDbBlockTableRecord::setComments(const OdString& s) { assertWriteEnabled(); m_comments = s; }
// Tells generated names from the layouts, which also start with an asterisk: "*U12" is anonymous,
// while "*Model_Space" and "Door" are not.
bool OdDbBlockTableRecord::isAnonymous() const {
    assertReadEnabled();
    // The test for an empty name comes first, so that character 0 exists when it is read.
    return !nameRaw().isEmpty() && nameRaw()[0] == L'*' && !isLayout();
}
bool OdDbBlockTableRecord::isLayout() const {
    assertReadEnabled();
    // Twelve is the length of "*Paper_Space", so names with something after it, such as
    // "*Paper_Space0", count as layouts too. Model space has to match in full. Upper and lower
    // case are treated alike.
    return nameRaw().iCompare(modelSpaceStr()) == 0 || nameRaw().left(12).iCompare(paperSpaceStr()) == 0;
}

// Stops at the first attribute definition that is not erased, constant or not. The entities are
// looked at raw, without being opened.
bool OdDbBlockTableRecord::hasAttributeDefinitions() const {
    assertReadEnabled();
    for (const auto& id : m_entities) {
        OdDbObject* o = odDbRawObject(id);
        if (o && !o->isErased() && o->isKindOf(OdDbAttributeDefinition::desc())) return true;
    }
    return false;
}

// A definition keeps no list of its references, so this goes through the ids of the whole database
// and its cost grows with the drawing. Ids found are added to what the array already holds.
void OdDbBlockTableRecord::getBlockReferenceIds(OdDbObjectIdArray& ids) const {
    assertReadEnabled();
    OdDbDatabase* db = database();
    if (!db) return;
    for (const auto& id : db->getAllObjectIds(false)) {
        OdDbObject* o = odDbRawObject(id);
        if (!o || !o->isKindOf(OdDbBlockReference::desc())) continue;
        OdDbBlockReference* r = static_cast<OdDbBlockReference*>(o);
        // A reference whose owner is erased does not count, so leftovers inside an erased block do
        // not hold this one back from being erased.
        if (r->blockIdRaw() == objectId() && !r->ownerId().isErased()) ids.append(id);
    }
}

OdResult OdDbBlockTableRecord::setName(const OdString& name) { return OdDbSymbolTableRecord::setName(name); }

// Erases or brings back the definition together with its entities. The refusals apply to erasing
// alone; bringing back goes straight to the base class.
OdResult OdDbBlockTableRecord::erase(bool eraseIt) {
    if (eraseIt && isLayout()) return eNotApplicable;  // model and paper space stay
    if (eraseIt) {
        // A definition that references still draw stays: without it they
        // would name no block (and a file written then would be invalid).
        OdDbObjectIdArray refs;
        getBlockReferenceIds(refs);
        if (!refs.isEmpty()) return eNotApplicable;
    }
    // The record goes first: if the base class refuses, the entities have not been touched.
    OdResult r = OdDbSymbolTableRecord::erase(eraseIt);
    if (r != eOk) return r;
    for (const auto& id : m_entities) {
        OdDbObject* o = odDbRawObject(id);
        // Entities already in the wanted state are passed over, so the same loop serves for
        // erasing and for bringing back.
        if (!o || o->isErased() == eraseIt) continue;
        OdDbWriteScope scope(o);
        if (scope.ok()) o->erase(eraseIt);
    }
    return eOk;
}

// Joins the extents of the live entities in the block's own coordinates, before any reference
// places them. Attribute definitions are left out.
OdResult OdDbBlockTableRecord::getGeomExtents(OdGeExtents3d& extents) const {
    assertReadEnabled();
    OdGeExtents3d e;
    for (const auto& id : m_entities) {
        OdDbObject* o = odDbRawObject(id);
        if (!o || o->isErased()) continue;
        OdDbEntity* ent = OdDbEntity::cast(o);
        if (!ent || ent->isKindOf(OdDbAttributeDefinition::desc())) continue;
        // The entity is held open for reading during the question, because the getGeomExtents
        // methods assert it.
        OdDbReadScope scope(ent);
        OdGeExtents3d x;
        // An entity without extents, such as a proxy with no graphics, is passed over and does not
        // fail the block.
        if (ent->getGeomExtents(x) == eOk) e.addExt(x);
    }
    // An empty block, or one where nothing has extents, ends here with the caller's extents
    // unchanged.
    if (!e.isValidExtents()) return eInvalidExtents;
    extents = e;
    return eOk;
}

// The origin and then the comments follow the base fields, and dwgInFields has to read them in the
// same order. The entity list is not among the fields written here.
OdResult OdDbBlockTableRecord::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbSymbolTableRecord::dwgOutFields(f);
    f->wrPoint3d(m_origin);
    f->wrString(m_comments);
    return f->filerStatus();
}

OdResult OdDbBlockTableRecord::dwgInFields(OdDbDwgFiler* f) {
    OdDbSymbolTableRecord::dwgInFields(f);
    m_origin = f->rdPoint3d();
    m_comments = f->rdString();
    return f->filerStatus();
}

// ---- block reference --------------------------------------------------------

OdDbObjectId OdDbBlockReference::blockTableRecord() const { assertReadEnabled(); return m_block; }
void OdDbBlockReference::setBlockTableRecord(OdDbObjectId id) { assertWriteEnabled(); m_block = id; }
OdGePoint3d OdDbBlockReference::position() const { assertReadEnabled(); return m_position; }
void OdDbBlockReference::setPosition(const OdGePoint3d& p) { assertWriteEnabled(); m_position = p; }
double OdDbBlockReference::rotation() const { assertReadEnabled(); return m_rotation; }
void OdDbBlockReference::setRotation(double a) { assertWriteEnabled(); m_rotation = normAngle(a); }
OdGeScale3d OdDbBlockReference::scaleFactors() const { assertReadEnabled(); return m_scale; }
void OdDbBlockReference::setScaleFactors(const OdGeScale3d& s) { assertWriteEnabled(); m_scale = s; }
OdGeVector3d OdDbBlockReference::normal() const { assertReadEnabled(); return m_normal; }
// Kept at unit length because blockTransform uses it directly as the Z axis of its coordinate
// system; a longer one would stretch the contents along it.
void OdDbBlockReference::setNormal(const OdGeVector3d& n) { assertWriteEnabled(); m_normal = n.normal(); }

// Gives null both when the id leads to no object and when the object is no block record, so
// callers need one test for the two cases.
static OdDbBlockTableRecord* rawBlock(const OdDbObjectId& id) {
    OdDbObject* o = odDbRawObject(id);
    return o ? OdDbBlockTableRecord::cast(o) : nullptr;
}

// Builds the matrix from block coordinates to world coordinates; setBlockTransform is its
// counterpart and takes such a matrix apart again.
OdGeMatrix3d OdDbBlockReference::blockTransform() const {
    OdGePoint3d origin;
    // Without a definition the origin keeps its default, so a matrix still comes out.
    if (OdDbBlockTableRecord* b = rawBlock(m_block)) {
        OdDbReadScope scope(b);
        origin = b->origin();
    }
    OdGeVector3d x, y;
    planeAxes(m_normal, x, y);
    OdGeMatrix3d ocs;
    ocs.setCoordSystem(OdGePoint3d::kOrigin, x, y, m_normal);
    // Read from right to left: base point to zero, scale, turn, tilt into the plane, move. With
    // origin (1,0,0), scale 2, a quarter turn, position (10,0,0) and plane axes equal to world X
    // and Y, the point (3,0,0) becomes (2,0,0), (4,0,0), (0,4,0) and at last (10,4,0). The
    // position is applied outside ocs, so it is a world point.
    return OdGeMatrix3d::translation(m_position.asVector()) * ocs * OdGeMatrix3d::rotation(m_rotation, OdGeVector3d::kZAxis) *
           OdGeMatrix3d::scaling(m_scale) * OdGeMatrix3d::translation(-origin.asVector());
}

// Takes a matrix apart into normal, rotation, scale and position. The columns are the images of
// the block's axes: their lengths give the scales, and the first one gives the rotation. The
// second column gives its length and helps to find the normal, so a skew between the axes is not
// kept.
OdResult OdDbBlockReference::setBlockTransform(const OdGeMatrix3d& m) {
    assertWriteEnabled();
    OdGePoint3d origin;
    if (OdDbBlockTableRecord* b = rawBlock(m_block)) {
        OdDbReadScope scope(b);
        origin = b->origin();
    }
    OdGeVector3d c0(m(0, 0), m(1, 0), m(2, 0)), c1(m(0, 1), m(1, 1), m(2, 1)), c2(m(0, 2), m(1, 2), m(2, 2));
    // A column of zero length has no direction to take an angle or normal from. This returns
    // before any member is changed.
    if (c0.isZeroLength() || c1.isZeroLength() || c2.isZeroLength()) return eInvalidInput;
    OdGeVector3d n = c0.crossProduct(c1).normal();
    // Keep the normal near the old one; a mirror shows as a negative X scale.
    bool mirrored = false;
    // Mirroring X with the old normal on Z gives columns (-1,0,0), (0,1,0), (0,0,1). Their cross
    // product points to -Z while c2 still points to +Z, so the normal is turned back to Z. The
    // rotation is then measured from (1,0,0), and the scale becomes (-1,1,1).
    if (n.dotProduct(m_normal) < 0 && c2.dotProduct(m_normal) > 0) {
        n = -n;
        mirrored = true;
    } else if (c2.dotProduct(n) < 0) {
        mirrored = true;
        n = c2.normal();
    }
    // The negative X scale will turn the direction round again, so the angle has to be taken from
    // the opposite of c0.
    OdGeVector3d xdir = mirrored ? -c0 : c0;
    m_normal = n;
    m_rotation = angleInPlane(xdir, n);
    m_scale.set(mirrored ? -c0.length() : c0.length(), c1.length(), c2.dotProduct(n) < 0 ? -c2.length() : c2.length());
    // blockTransform sends the block's origin to the position, so the position is wherever the
    // matrix puts that origin.
    m_position = m * origin;
    return eOk;
}

// Without a database the attribute is held in m_pending and the returned id is null;
// appendOdDbEntity hands it in again when the reference joins a database. With one, the attribute
// is added at once, with this reference as its owner.
OdDbObjectId OdDbBlockReference::appendAttribute(OdDbAttribute* attr) {
    if (!attr) throw OdError(eNullEntityPointer);
    assertWriteEnabled();
    OdDbDatabase* db = database();
    if (!db) {
        m_pending.append(OdSmartPtr<OdDbAttribute>(attr));
        return OdDbObjectId();
    }
    if (attr->isDBRO()) throw OdError(eAlreadyInDb);
    attr->rebindSymbols(db);
    OdDbObjectId id = db->addOdDbObject(attr, objectId());
    m_attributes.append(id);
    return id;
}

// Walks the attributes that have ids; those still in m_pending are not visited.
OdDbObjectIteratorPtr OdDbBlockReference::attributeIterator() const {
    assertReadEnabled();
    return OdDbObjectIterator::create(m_attributes);
}

// Calls fn on the live attributes, held open for writing, and then on the pending ones, which are
// reached by pointer. An attribute that cannot be opened for writing is passed over. The ctx
// pointer is handed through untouched.
void OdDbBlockReference::forEachSubent(void (*fn)(OdDbEntity*, void*), void* ctx) {
    for (const auto& id : m_attributes) {
        OdDbObject* o = odDbRawObject(id);
        if (!o || o->isErased()) continue;
        OdDbWriteScope scope(o);
        if (scope.ok()) fn(static_cast<OdDbEntity*>(o), ctx);
    }
    for (auto& a : m_pending) fn(a.get(), ctx);
}

// Copies the reference and gives the copy its own attributes. They are clones kept pending,
// whether the original held them by id or pending, and join a database when the copy does.
OdDbObjectPtr OdDbBlockReference::clone() const {
    OdDbObjectPtr c = OdDbEntity::clone();
    OdDbBlockReference* copy = OdDbBlockReference::cast(c.get());
    if (!copy) return c;
    // Ids carried over from the original name attributes owned by the original. If they stayed,
    // moving or erasing one reference would change the attributes of the other.
    copy->m_attributes.clear();
    copy->m_pending.clear();
    for (const auto& id : m_attributes) {
        OdDbObject* o = odDbRawObject(id);
        if (!o || o->isErased()) continue;
        OdDbReadScope scope(o);
        OdDbObjectPtr a = o->clone();
        if (OdDbAttribute* att = OdDbAttribute::cast(a.get())) copy->m_pending.append(OdSmartPtr<OdDbAttribute>(att));
    }
    for (const auto& a : m_pending) {
        OdDbObjectPtr ac = a->clone();
        if (OdDbAttribute* att = OdDbAttribute::cast(ac.get())) copy->m_pending.append(OdSmartPtr<OdDbAttribute>(att));
    }
    return c;
}

// The blocks whose contents the calls on the stack are showing. A block that
// inserts itself, directly or through others (as a damaged file may have it),
// shows its contents once instead of without end.
class ExpandingBlock {
public:
    // Puts the block on the stack unless it is there already. If A inserts B and B inserts A, the
    // stack holds A and B when A comes up again; ok() is then false and the caller leaves the
    // contents out.
    explicit ExpandingBlock(const OdDbObjectId& block) {
        std::vector<OdDbObjectId>& open = active();
        m_ok = std::find(open.begin(), open.end(), block) == open.end();
        if (m_ok) open.push_back(block);
    }
    ~ExpandingBlock() {
        // Takes off just what this object put on. Guards live in nested scopes and end in reverse
        // order, so the last entry is this object's own.
        if (m_ok) active().pop_back();
    }
    // A copy would take an entry off a second time.
    ExpandingBlock(const ExpandingBlock&) = delete;
    ExpandingBlock& operator=(const ExpandingBlock&) = delete;
    bool ok() const { return m_ok; }

private:
    static std::vector<OdDbObjectId>& active() {
        // One stack serves both explode and getOsnapPoints, so a nested call finds the blocks
        // opened by the calls around it.
        static std::vector<OdDbObjectId> open;
        return open;
    }
    bool m_ok;
};

// Copies of the block's entities in world coordinates (attribute definitions
// left out, but for the text of constant ones).
static void transformedContents(const OdDbBlockReference* ref, OdArray<OdDbEntityPtr>& out) {
    OdDbBlockTableRecord* b = rawBlock(ref->blockIdRaw());
    if (!b) return;
    OdGeMatrix3d m = ref->blockTransform();
    for (const auto& id : b->entityIds()) {
        OdDbObject* o = odDbRawObject(id);
        if (!o || o->isErased()) continue;
        if (OdDbAttributeDefinition* def = OdDbAttributeDefinition::cast(o)) {
            OdDbReadScope scope(def);
            // Variable definitions are shown through the attributes of the reference. Constant
            // ones have no attribute there, so their text has to come from the definition.
            if (!def->isConstant() || def->isInvisible()) continue;
            OdDbEntityPtr text = odDbConstantAttributeText(def);
            if (text->transformBy(m) == eOk) out.append(text);
            continue;
        }
        OdDbEntity* e = OdDbEntity::cast(o);
        if (!e) continue;
        OdDbReadScope scope(e);
        OdDbEntityPtr copy;
        // An entity that gives no transformed copy is left out, and the rest still goes through.
        if (e->getTransformedCopy(m, copy) == eOk && copy) out.append(copy);
    }
}

// Joins the contents of the definition with the visible attributes, both those in the database and
// those still pending.
OdResult OdDbBlockReference::getGeomExtents(OdGeExtents3d& extents) const {
    assertReadEnabled();
    OdGeExtents3d e;
    // The definition's extents are worked out once and kept; a reference
    // moves them into place.
    odDbAddReferenceContents(this, e);
    for (const auto& id : m_attributes) {
        OdDbObject* o = odDbRawObject(id);
        if (!o || o->isErased()) continue;
        OdDbAttribute* a = static_cast<OdDbAttribute*>(o);
        OdDbReadScope scope(a);
        if (a->isInvisible()) continue;
        OdGeExtents3d x;
        if (a->getGeomExtents(x) == eOk) e.addExt(x);
    }
    for (const auto& a : m_pending) {
        OdGeExtents3d x;
        if (!a->isInvisible() && a->getGeomExtents(x) == eOk) e.addExt(x);
    }
    if (!e.isValidExtents()) {
        // With nothing to show, the extents shrink to the insertion point and the call still
        // succeeds, unlike the definition's own getGeomExtents.
        e.addPoint(m_position);
    }
    extents = e;
    return eOk;
}

// The new matrix stands on the left, so it works on top of the present placement. Moving by
// (5,0,0) takes a position of (10,0,0) to (15,0,0).
OdResult OdDbBlockReference::transformBy(const OdGeMatrix3d& m) {
    assertWriteEnabled();
    OdResult r = setBlockTransform(m * blockTransform());
    // A refused matrix returns here, before the attributes have moved away from their reference.
    if (r != eOk) return r;
    for (const auto& id : m_attributes) {
        OdDbObject* o = odDbRawObject(id);
        if (!o || o->isErased()) continue;
        OdDbWriteScope scope(o);
        // Attributes keep their own world coordinates and not block coordinates, so they take m
        // itself and not the block transform.
        if (scope.ok()) static_cast<OdDbAttribute*>(o)->transformBy(m);
    }
    for (auto& a : m_pending) a->transformBy(m);
    return eOk;
}

// The layer "0" of the drawing the reference is drawn in (copies drawn for a
// reference around this one belong to no database).
static OdDbObjectId zeroLayerFor(const OdDbEntity* e, OdGiWorldDraw* wd) {
    OdDbDatabase* home = e->database();
    // The sources are tried in order: the entity's own database, that of its layer, then that of
    // the drawing context. If none is known, the result is a null id.
    if (!home && !e->layerId().isNull()) home = e->layerId().database();
    if (!home && wd && wd->context()) home = wd->context()->database();
    return home ? home->getLayerZeroId() : OdDbObjectId();
}

// Draws the contents, then the attributes, changing the shared traits on the way and putting them
// back at the end.
bool OdDbBlockReference::worldDraw(OdGiWorldDraw* wd) const {
    OdGiSubEntityTraits& t = wd->subEntityTraits();
    // What the reference itself shows: a reference inside another block that
    // is by block, or on layer "0", takes what the block around it passed down.
    const OdCmColor given = t.trueColor();
    // Saved before anything is drawn, since the drawing below overwrites the traits.
    const OdDbObjectId givenLayer = t.layer();
    const OdDbObjectId zero = zeroLayerFor(this, wd);
    OdCmColor mine;
    OdDbObjectId myLayer;
    odDbHandedDown(this, given, givenLayer, zero, mine, myLayer);
    // Parts on layer "0" take the reference's layer, by-block colours its
    // colour, at every level of nesting; the definition's drawing is recorded
    // once and played back here, the levels kept on a stack of its own.
    odDbDrawReference(this, given, givenLayer, zero, wd);
    for (const auto& id : m_attributes) {
        OdDbObject* o = odDbRawObject(id);
        if (!o || o->isErased()) continue;
        OdDbEntity* a = static_cast<OdDbEntity*>(o);
        OdDbReadScope scope(a);
        // A by-block attribute takes the colour worked out for this reference, not the one handed
        // down from outside, which may differ when the reference has a colour of its own.
        t.setTrueColor(a->color().isByBlock() ? mine : a->color());
        t.setLayer(a->layerId());
        a->worldDraw(wd);
    }
    for (const auto& a : m_pending) {
        t.setTrueColor(a->color().isByBlock() ? mine : a->color());
        t.setLayer(a->layerId());
        a->worldDraw(wd);
    }
    // What is drawn next in the surrounding block must find the colour and layer that were passed
    // down to it, not those of the last attribute.
    t.setTrueColor(given);
    t.setLayer(givenLayer);
    return true;
}

// Gives transformed copies of the definition's entities; the reference, its attributes and the
// definition stay as they are. If the block is already being expanded further up, nothing is added
// and the result is still eOk.
OdResult OdDbBlockReference::explode(OdRxObjectPtrArray& out) const {
    assertReadEnabled();
    OdArray<OdDbEntityPtr> parts;
    ExpandingBlock expanding(m_block);
    if (expanding.ok()) transformedContents(this, parts);
    for (const auto& p : parts) out.append(OdRxObjectPtr(p.get()));
    return eOk;
}

// Walks what the reference shows and collects the pieces of copies moved into place by the
// transform the walk supplies. Attributes are passed over.
void OdDbBlockReference::getPieces(OdArray<Piece>& pieces) const {
    // There is no drawing context here, so layer "0" can come from this reference's database or
    // from that of its layer.
    odDbWalkReference(this, color(), layerId(), zeroLayerFor(this, nullptr), [&](const OdDbShownEntity& s) {
        OdDbEntityPtr copy;
        if (!s.attribute && s.entity->getTransformedCopy(s.xform, copy) == eOk && copy) copy->getPieces(pieces);
        return true;
    });
}

// The insertion point, its attributes' snap points, and those of what the
// block holds, where the reference shows them.
OdResult OdDbBlockReference::getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pick,
                                            const OdGePoint3d& last, const OdGeMatrix3d& view, OdGePoint3dArray& pts,
                                            OdDbIntArray& geomIds) const {
    assertReadEnabled();
    if (mode == OdDb::kOsModeIns) pts.append(m_position);
    for (const auto& id : m_attributes) {
        OdDbObject* o = odDbRawObject(id);
        if (!o || o->isErased()) continue;
        OdDbReadScope scope(o);
        static_cast<const OdDbEntity*>(o)->getOsnapPoints(mode, marker, pick, last, view, pts, geomIds);
    }
    OdArray<OdDbEntityPtr> parts;
    // The guard has to live until the return: the copies asked below may be references themselves
    // and come back into this method, where they must find this block on the stack.
    ExpandingBlock expanding(m_block);
    if (expanding.ok()) transformedContents(this, parts);
    for (const auto& p : parts) p->getOsnapPoints(mode, marker, pick, last, view, pts, geomIds);
    return eOk;
}

// The insertion point is the single grip, with index 0, which moveGripPointsAt relies on.
OdResult OdDbBlockReference::getGripPoints(OdGePoint3dArray& g, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    g.append(m_position);
    return eOk;
}

// Goes through transformBy, so the attributes move along with the reference. Indices other than 0
// are ignored.
OdResult OdDbBlockReference::moveGripPointsAt(const OdDbIntArray& idx, const OdGeVector3d& off) {
    for (int i : idx)
        if (i == 0) transformBy(OdGeMatrix3d::translation(off));
    return eOk;
}

// The attributes follow the reference both when it is erased and when it is brought back. If the
// base class refuses, they stay untouched.
OdResult OdDbBlockReference::erase(bool eraseIt) {
    OdResult r = OdDbEntity::erase(eraseIt);
    if (r != eOk) return r;
    for (const auto& id : m_attributes) {
        OdDbObject* o = odDbRawObject(id);
        if (!o || o->isErased() == eraseIt) continue;
        OdDbWriteScope scope(o);
        if (scope.ok()) o->erase(eraseIt);
    }
    return eOk;
}

// The order must match dwgInFields. The number of attributes stands before their ids, so the
// reader knows how many to take; pending attributes have no id and are not written.
OdResult OdDbBlockReference::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    f->wrPoint3d(m_position);
    f->wrObjectId(m_block);
    f->wrDouble(m_rotation);
    f->wrScale3d(m_scale);
    f->wrVector3d(m_normal);
    f->wrInt32(static_cast<OdInt32>(m_attributes.size()));
    for (const auto& id : m_attributes) f->wrObjectId(id);
    return f->filerStatus();
}

OdResult OdDbBlockReference::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    m_position = f->rdPoint3d();
    m_block = f->rdObjectId();
    m_rotation = f->rdDouble();
    m_scale = f->rdScale3d();
    m_normal = f->rdVector3d();
    // A zero normal gives no plane, and blockTransform could not build its axes from it, so world
    // Z stands in.
    if (m_normal.isZeroLength()) m_normal = OdGeVector3d::kZAxis;
    OdInt32 n = f->rdInt32();
    m_attributes.clear();
    // The status is checked on each round, so a count larger than the data stops at the first
    // failed read. A count of zero or less reads nothing.
    for (OdInt32 i = 0; i < n && f->filerStatus() == eOk; ++i) {
        OdDbObjectId id = f->rdObjectId();
        // Null ids are dropped, so the list can end up shorter than the stored count.
        if (!id.isNull()) m_attributes.append(id);
    }
    return f->filerStatus();
}

// ---- proxy entity -----------------------------------------------------------

OdString OdDbProxyEntity::originalClassName() const { assertReadEnabled(); return m_className; }
OdString OdDbProxyEntity::originalDxfName() const { assertReadEnabled(); return m_dxfName; }
OdString OdDbProxyEntity::applicationDescription() const { assertReadEnabled(); return m_appName; }
int OdDbProxyEntity::proxyFlags() const { assertReadEnabled(); return m_proxyFlags; }
void OdDbProxyEntity::setOriginalClass(const OdString& className, const OdString& dxfName, const OdString& appName,
                                       int flags) {
    assertWriteEnabled();
    m_className = className;
    m_dxfName = dxfName;
    m_appName = appName;
    // erase tests these flags to decide whether the entity may go.
    m_proxyFlags = flags;
}
const OdBinaryData& OdDbProxyEntity::data() const { assertReadEnabled(); return m_data; }
// Kept as raw bytes: this class stores them and writes them back but does not interpret them. What
// the entity looks like comes from the graphics data instead.
void OdDbProxyEntity::setData(const OdBinaryData& b) { assertWriteEnabled(); m_data = b; }
const OdBinaryData& OdDbProxyEntity::graphicsData() const { assertReadEnabled(); return m_graphics; }
void OdDbProxyEntity::setGraphicsData(const OdBinaryData& b) { assertWriteEnabled(); m_graphics = b; }
void OdDbProxyEntity::setVersions(int dwg, int maint) {
    assertWriteEnabled();
    m_dwgVersion = dwg;
    m_maintVersion = maint;
}
int OdDbProxyEntity::dwgVersion() const { assertReadEnabled(); return m_dwgVersion; }
int OdDbProxyEntity::maintVersion() const { assertReadEnabled(); return m_maintVersion; }

// The view points straight at the stored bytes without copying them, so they have to stay
// unchanged while the drawing runs. With no graphics nothing is drawn, and the call still returns
// true.
bool OdDbProxyEntity::worldDraw(OdGiWorldDraw* wd) const {
    if (!m_graphics.isEmpty())
        dxf::drawProxyGraphics(std::string_view(reinterpret_cast<const char*>(m_graphics.asArrayPtr()),
                                                m_graphics.size()),
                               wd);
    return true;
}

// Finds the size by drawing into a recorder and asking what it saw. Without graphics there is
// nothing to measure, so the result is eInvalidExtents and the argument is left alone.
OdResult OdDbProxyEntity::getGeomExtents(OdGeExtents3d& extents) const {
    assertReadEnabled();
    OdGiPrimitiveRecorder rec(database());
    worldDraw(&rec);
    OdGeExtents3d e = rec.extents();
    if (!e.isValidExtents()) return eInvalidExtents;
    extents = e;
    return eOk;
}

// Refused for any matrix, since nothing in this class could move what the raw data and the stored
// graphics describe.
OdResult OdDbProxyEntity::transformBy(const OdGeMatrix3d&) { return eNotApplicable; }

// Erasing needs the permission bit: with flags of 0 it is refused. Bringing back needs no
// permission.
OdResult OdDbProxyEntity::erase(bool eraseIt) {
    if (eraseIt && !(m_proxyFlags & OdDb::kEraseAllowed)) return eNotApplicable;
    return OdDbEntity::erase(eraseIt);
}

// The fields have to stay in the order dwgInFields reads them: the three names, three integers,
// then the data before the graphics.
OdResult OdDbProxyEntity::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbEntity::dwgOutFields(f);
    f->wrString(m_className);
    f->wrString(m_dxfName);
    f->wrString(m_appName);
    f->wrInt32(m_proxyFlags);
    f->wrInt32(m_dwgVersion);
    f->wrInt32(m_maintVersion);
    f->wrBytes(m_data);
    f->wrBytes(m_graphics);
    return f->filerStatus();
}

OdResult OdDbProxyEntity::dwgInFields(OdDbDwgFiler* f) {
    OdDbEntity::dwgInFields(f);
    m_className = f->rdString();
    m_dxfName = f->rdString();
    m_appName = f->rdString();
    m_proxyFlags = f->rdInt32();
    m_dwgVersion = f->rdInt32();
    m_maintVersion = f->rdInt32();
    m_data = f->rdBytes();
    m_graphics = f->rdBytes();
    return f->filerStatus();
}
