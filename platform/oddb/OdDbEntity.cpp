/*
 * Keeps the properties shared by drawable objects and supplies default behaviour for derived
 * classes to override. Property setters check their argument where there is a rule for it, store
 * the value, then hand it to sub-entities through forEachSubent. Layers and linetypes are held as
 * object ids, and names are looked up in the entity's database or, failing that, the working one.
 * Extents and intersections are computed from getPieces, so a curve class that supplies pieces
 * gets both. The other geometry methods here mostly refuse or do nothing.
 */
#include "oddb/OdDbEntity.h"

#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbCurve.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbGeomUtil.h"
#include "oddb/OdDbHostAppServices.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "oddb/OdDbSymbolTable.h"

ODDB_DEFINE_MEMBERS(OdDbEntity, OdDbObject, L"")

OdDbEntity::OdDbEntity() = default;

namespace {
// The working database stands in for an entity that is in none. The result can still be null, so
// callers test it.
OdDbDatabase* dbFor(const OdDbEntity* e) {
    OdDbDatabase* db = e->database();
    return db ? db : oddbHostApplicationServices()->workingDatabase();
}

// An id that resolves to nothing, or to something other than a symbol table record, gives an empty
// name; rebindSymbols relies on this to choose its fallback.
OdString recordName(const OdDbObjectId& id) {
    OdDbObject* o = odDbRawObject(id);
    OdDbSymbolTableRecord* r = o ? OdDbSymbolTableRecord::cast(o) : nullptr;
    return r ? r->nameRaw() : OdString();
}

OdDbObjectId findRecord(OdDbObjectId tableId, const OdString& name) {
    OdDbObject* o = odDbRawObject(tableId);
    OdDbSymbolTable* t = o ? OdDbSymbolTable::cast(o) : nullptr;
    return t ? t->lookup(name) : OdDbObjectId();
}

}  // namespace

// An override must call the function once per sub-entity and pass the context through untouched.
// The callback is a plain function pointer, so the setters' lambdas cannot capture and receive
// their value through that context.
void OdDbEntity::forEachSubent(void (*)(OdDbEntity*, void*), void*) {}

OdResult OdDbEntity::setColor(const OdCmColor& color, bool doSubents) {
    assertWriteEnabled();
    m_color = color;
    // The const_cast is there because the context is a void pointer; the callback just reads the
    // colour. The same pointer goes to each sub-entity, so it must not be changed on the way.
    if (doSubents) forEachSubent([](OdDbEntity* s, void* c) { s->setColor(*static_cast<OdCmColor*>(c), true); },
                                 const_cast<OdCmColor*>(&color));
    return eOk;
}

OdResult OdDbEntity::setColorIndex(OdUInt16 colorIndex, bool doSubents) {
    // Indexes 0 to 257 are accepted and 258 upward refused before anything changes. The rest goes
    // through the virtual setColor, so an override of that sees index changes too.
    if (colorIndex > 257) return eInvalidInput;
    OdCmColor c;
    c.setColorIndex(colorIndex);
    return setColor(c, doSubents);
}

OdString OdDbEntity::layer() const {
    assertReadEnabled();
    return m_layerId.isNull() ? OdString() : recordName(m_layerId);
}

OdResult OdDbEntity::setLayer(const OdString& layerName, bool doSubents, bool allowHiddenLayer) {
    OdDbDatabase* db = dbFor(this);
    if (!db) return eNoDatabase;
    // The name is resolved here, and the id overload then makes the type and database checks and
    // stores the result, so both ways in share one set of rules.
    OdDbObjectId id = findRecord(db->getLayerTableId(), layerName);
    if (id.isNull()) return eKeyNotFound;
    return setLayer(id, doSubents, allowHiddenLayer);
}

OdResult OdDbEntity::setLayer(OdDbObjectId layerId, bool doSubents, bool) {
    if (layerId.isNull()) return eNullObjectId;
    OdDbObject* o = odDbRawObject(layerId);
    if (!o || !o->isKindOf(OdDbLayerTableRecord::desc())) return eWrongObjectType;
    // An entity in no database may take a layer from any of them; rebindSymbols later exchanges
    // the id for one of the right database. The checks come before assertWriteEnabled, so a
    // refused call changes nothing.
    if (database() && layerId.database() != database()) return eWrongDatabase;
    assertWriteEnabled();
    m_layerId = layerId;
    if (doSubents) forEachSubent([](OdDbEntity* s, void* c) { s->setLayer(*static_cast<OdDbObjectId*>(c), true); },
                                 &layerId);
    return eOk;
}

OdString OdDbEntity::linetype() const {
    assertReadEnabled();
    // A null id reads as ByLayer, whereas an id that no longer resolves gives an empty string.
    return m_linetypeId.isNull() ? OdString(L"ByLayer") : recordName(m_linetypeId);
}

OdResult OdDbEntity::setLinetype(const OdString& name, bool doSubents) {
    OdDbDatabase* db = dbFor(this);
    if (!db) return eNoDatabase;
    OdDbObjectId id = findRecord(db->getLinetypeTableId(), name);
    if (id.isNull()) return eKeyNotFound;
    return setLinetype(id, doSubents);
}

OdResult OdDbEntity::setLinetype(OdDbObjectId id, bool doSubents) {
    if (id.isNull()) return eNullObjectId;
    if (database() && id.database() != database()) return eWrongDatabase;
    assertWriteEnabled();
    m_linetypeId = id;
    if (doSubents)
        forEachSubent([](OdDbEntity* s, void* c) { s->setLinetype(*static_cast<OdDbObjectId*>(c), true); }, &id);
    return eOk;
}

OdResult OdDbEntity::setLinetypeScale(double scale, bool doSubents) {
    // Zero and negative scales are refused here, and dwgInFields replaces them with 1, so both
    // paths keep to the same lower limit.
    if (scale <= 0) return eInvalidInput;
    assertWriteEnabled();
    m_linetypeScale = scale;
    if (doSubents)
        forEachSubent([](OdDbEntity* s, void* c) { s->setLinetypeScale(*static_cast<double*>(c), true); }, &scale);
    return eOk;
}

OdResult OdDbEntity::setVisibility(OdDb::Visibility v, bool doSubents) {
    assertWriteEnabled();
    m_visible = v == OdDb::kVisible;
    if (doSubents)
        forEachSubent([](OdDbEntity* s, void* c) { s->setVisibility(*static_cast<OdDb::Visibility*>(c), true); },
                      &v);
    return eOk;
}

OdResult OdDbEntity::setLineWeight(OdInt16 lw, bool doSubents) {
    assertWriteEnabled();
    m_lineWeight = lw;
    if (doSubents)
        forEachSubent([](OdDbEntity* s, void* c) { s->setLineWeight(*static_cast<OdInt16*>(c), true); }, &lw);
    return eOk;
}

void OdDbEntity::setDatabaseDefaults(OdDbDatabase* db) {
    // A database passed in wins over the entity's own, which wins over the working one. With none
    // at all, the entity is left as it is. Visibility and line weight are not reset.
    if (!db) db = dbFor(this);
    if (!db) return;
    assertWriteEnabled();
    m_layerId = db->getCLAYER();
    m_linetypeId = db->getLinetypeByLayerId();
    m_color = OdCmColor();
    m_linetypeScale = 1.0;
}

// The other entity must not be null. Its ids are copied as they are, so they still refer to its
// database; if this entity belongs elsewhere, rebindSymbols has to translate them.
void OdDbEntity::setPropertiesFrom(const OdDbEntity* o, bool) {
    assertWriteEnabled();
    m_layerId = o->m_layerId;
    m_linetypeId = o->m_linetypeId;
    m_color = o->m_color;
    m_linetypeScale = o->m_linetypeScale;
    m_visible = o->m_visible;
    m_lineWeight = o->m_lineWeight;
}

// Carries layer and linetype over by name. A layer called Walls becomes the Walls of db if there
// is one, otherwise the current layer of db; a linetype falls back to by-layer. The name is read
// through the old id, so the old record must still be reachable when this runs. Ids already in db
// are kept.
void OdDbEntity::rebindSymbols(OdDbDatabase* db) {
    if (!db) return;
    if (m_layerId.database() != db) {
        OdString name = m_layerId.isNull() ? OdString() : recordName(m_layerId);
        OdDbObjectId id = name.isEmpty() ? OdDbObjectId() : findRecord(db->getLayerTableId(), name);
        m_layerId = id.isNull() ? db->getCLAYER() : id;
    }
    if (m_linetypeId.database() != db) {
        OdString name = m_linetypeId.isNull() ? OdString() : recordName(m_linetypeId);
        OdDbObjectId id = name.isEmpty() ? OdDbObjectId() : findRecord(db->getLinetypeTableId(), name);
        m_linetypeId = id.isNull() ? db->getLinetypeByLayerId() : id;
    }
}

// An entity refuses changes while its layer is locked. An id that resolves to no layer record does
// not block writing.
bool OdDbEntity::refusesWrite() const {
    OdDbObject* o = odDbRawObject(m_layerId);
    if (!o) return false;
    OdDbLayerTableRecord* l = OdDbLayerTableRecord::cast(o);
    return l && l->lockedRaw();
}

bool OdDbEntity::worldDraw(OdGiWorldDraw*) const { return true; }
void OdDbEntity::viewportDraw(OdGiViewportDraw*) const {}

OdResult OdDbEntity::getGeomExtents(OdGeExtents3d& extents) const {
    assertReadEnabled();
    OdArray<Piece> pieces;
    getPieces(pieces);
    // An entity without pieces has no extents, and the caller's box stays untouched because the
    // result is built in a local one.
    if (pieces.isEmpty()) return eInvalidExtents;
    OdGeExtents3d e;
    for (const auto& p : pieces) {
        if (!p.isArc) {
            e.addPoint(p.start);
            e.addPoint(p.end);
            continue;
        }
        e.addPoint(p.start);
        e.addPoint(p.end);
        // An arc can bulge past its ends at the four axis directions, so each one that lies on it
        // is added. A radius 5 arc about the origin from 45 to 135 degrees has both ends at y =
        // 3.54, and the direction at 90 degrees raises the top to 5.
        for (int q = 0; q < 4; ++q) {
            double a = q * OdaPI2;
            if (p.fullCircle || oddbgeom::angleOnArc(a, p.startAngle, p.endAngle, 0.0))
                e.addPoint(p.center + OdGeVector3d(std::cos(a), std::sin(a), 0) * p.radius);
        }
    }
    extents = e;
    return eOk;
}

OdResult OdDbEntity::transformBy(const OdGeMatrix3d&) { return eNotApplicable; }

OdResult OdDbEntity::getTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const {
    assertReadEnabled();
    OdDbObjectPtr c = clone();
    OdDbEntityPtr e = OdDbEntity::cast(c.get());
    if (!e) return eNotApplicable;
    // The copy is transformed, not this entity, and pCopy is set only after success. A class that
    // keeps the base transformBy therefore answers eNotApplicable here.
    OdResult r = e->transformBy(xform);
    if (r != eOk) return r;
    pCopy = e;
    return eOk;
}

// Having no pieces is the signal for no curve geometry: getGeomExtents then answers
// eInvalidExtents and intersectWith eNotApplicable.
void OdDbEntity::getPieces(OdArray<Piece>&) const {}

// Tests every piece of one entity against every piece of the other. Results are added to points
// without clearing it, and eOk with nothing added means the two do not meet.
OdResult OdDbEntity::intersectWith(const OdDbEntity* pEnt, OdDb::Intersect intType, OdGePoint3dArray& points,
                                   OdGsMarker, OdGsMarker) const {
    assertReadEnabled();
    if (!pEnt) return eInvalidInput;
    OdArray<Piece> a, b;
    getPieces(a);
    pEnt->getPieces(b);
    if (a.isEmpty() || b.isEmpty()) return eNotApplicable;
    // Closed curves have no ends to extend.
    auto closed = [](const OdDbEntity* e) {
        const OdDbCurve* c = OdDbCurve::cast(e);
        return c && c->isClosed();
    };
    bool extA = (intType == OdDb::kExtendThis || intType == OdDb::kExtendBoth) && !closed(this);
    bool extB = (intType == OdDb::kExtendArg || intType == OdDb::kExtendBoth) && !closed(pEnt);
    OdGePoint3dArray found;
    // Extending a multi-piece curve extends its first and last pieces only.
    auto extendFlags = [](const OdArray<Piece>& ps, bool ext, unsigned i) {
        // In a curve of three pieces, pieces 0 and 2 may be extended and piece 1 may not, since
        // extending it would report crossings away from the curve.
        return ext && (ps.size() == 1 || i == 0 || i + 1 == ps.size());
    };
    for (unsigned i = 0; i < a.size(); ++i)
        for (unsigned j = 0; j < b.size(); ++j) {
            OdGePoint3dArray pts;
            oddbgeom::intersect(a[i], extendFlags(a, extA, i), b[j], extendFlags(b, extB, j), pts);
            // A crossing at the joint of two pieces turns up once for each of them, so appending
            // pts directly would list it twice.
            for (const auto& p : pts) oddbgeom::addUnique(found, p);
        }
    for (const auto& p : found) points.append(p);
    return eOk;
}

OdResult OdDbEntity::explode(OdRxObjectPtrArray&) const { return eNotApplicable; }
void OdDbEntity::list() const { assertReadEnabled(); }

OdResult OdDbEntity::getOsnapPoints(OdDb::OsnapMode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                    const OdGeMatrix3d&, OdGePoint3dArray&, OdDbIntArray&) const {
    assertReadEnabled();
    return eNotApplicable;
}

OdResult OdDbEntity::getGripPoints(OdGePoint3dArray&, OdDbIntArray&, OdDbIntArray&) const {
    assertReadEnabled();
    return eOk;
}

OdResult OdDbEntity::moveGripPointsAt(const OdDbIntArray&, const OdGeVector3d&) {
    assertWriteEnabled();
    return eOk;
}

// Stretch points are the grip points, and moveStretchPointsAt passes its indices on to
// moveGripPointsAt. A class that overrides one of the pair must keep the numbering of both in
// step.
OdResult OdDbEntity::getStretchPoints(OdGePoint3dArray& stretchPoints) const {
    OdDbIntArray a, b;
    return getGripPoints(stretchPoints, a, b);
}

OdResult OdDbEntity::moveStretchPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset) {
    return moveGripPointsAt(indices, offset);
}

OdResult OdDbEntity::dwgOutFields(OdDbDwgFiler* f) const {
    OdDbObject::dwgOutFields(f);
    // The order and width of these writes must match the reads in dwgInFields, and derived classes
    // write their own fields after them. The colour travels as a signed 32-bit value and is cast
    // back to unsigned on reading.
    f->wrObjectId(m_layerId);
    f->wrObjectId(m_linetypeId);
    f->wrInt32(static_cast<OdInt32>(m_color.color()));
    f->wrDouble(m_linetypeScale);
    f->wrInt16(m_lineWeight);
    f->wrBool(m_visible);
    return f->filerStatus();
}

OdResult OdDbEntity::dwgInFields(OdDbDwgFiler* f) {
    OdDbObject::dwgInFields(f);
    m_layerId = f->rdObjectId();
    m_linetypeId = f->rdObjectId();
    m_color.setColor(static_cast<OdUInt32>(f->rdInt32()));
    m_linetypeScale = f->rdDouble();
    if (m_linetypeScale <= 0) m_linetypeScale = 1.0;
    m_lineWeight = f->rdInt16();
    // The flag is read first and the status checked afterwards, so a read that fails leaves the
    // entity visible instead of hiding it.
    m_visible = f->rdBool() || f->filerStatus() != eOk;
    return f->filerStatus();
}
