// Copying another database's model space into a block definition.
#include <cwctype>
#include <unordered_map>
#include <utility>
#include <vector>

#include "oddb/OdDbBlockTable.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbRegAppTable.h"
#include "oddb/OdDbSymbolTable.h"

namespace {

// "*" and the kind letter of an anonymous name ("*U" when it has none), which
// the table makes unique.
OdString anonymousPrefix(const OdString& name) {
    // Only the second character is tested: "*D12" gives "*D", while "*12" or a one-character name
    // gives "*U".
    if (name.getLength() >= 2 && std::iswalpha(static_cast<wint_t>(name[1]))) return name.left(2);
    return L"*U";
}

// Carries one copy run from m_src to m_dst. Copying an object reads its references, and each
// reference leads back into copy(), which looks in m_map first; so a layer used by many entities
// is copied once and objects that refer to each other do not recurse without end.
class Copier {
public:
    // The tables are matched up front and not copied. copyRecord finds the table to add to through
    // these entries, so a record whose table is not listed here is left out.
    Copier(OdDbDatabase* dst, OdDbDatabase* src) : m_dst(dst), m_src(src) {
        m_map[src->getBlockTableId().stub()] = dst->getBlockTableId();
        m_map[src->getLayerTableId().stub()] = dst->getLayerTableId();
        m_map[src->getLinetypeTableId().stub()] = dst->getLinetypeTableId();
        m_map[src->getTextStyleTableId().stub()] = dst->getTextStyleTableId();
        m_map[src->getDimStyleTableId().stub()] = dst->getDimStyleTableId();
        m_map[src->getRegAppTableId().stub()] = dst->getRegAppTableId();
    }
    // The copies are closed only here, because a copied block still gains entities after it was
    // added.
    ~Copier() {
        for (OdDbObject* o : m_created) o->forceClose();
    }

    // Makes references to src resolve to dst without copying src; it has to come before the
    // copying that meets such references.
    void mapTo(const OdDbObjectId& src, const OdDbObjectId& dst) { m_map[src.stub()] = dst; }

    // Gives the destination's id for a source object, copying it if need be. A null result means
    // the reference is dropped.
    OdDbObjectId copy(const OdDbObjectId& srcId) {
        if (srcId.isNull() || srcId.database() != m_src) return OdDbObjectId();
        auto it = m_map.find(srcId.stub());
        if (it != m_map.end()) return it->second;
        OdDbObject* src = odDbRawObject(srcId);
        if (!src) return OdDbObjectId();
        // Records are sorted out before the entity test because they are matched by name with
        // those already in the destination.
        if (OdDbSymbolTableRecord* rec = OdDbSymbolTableRecord::cast(src)) return copyRecord(rec);
        if (!src->isKindOf(OdDbEntity::desc())) return OdDbObjectId();  // dictionaries and the like stay behind
        return copyObject(src, OdDbObjectId());
    }

    // A copy of src added to the destination; contents translated.
    OdDbObjectId copyObject(OdDbObject* src, OdDbObjectId owner) {
        // An empty object of the same runtime class, which the filer fills below. A class that
        // cannot be created gives a null id.
        OdRxObjectPtr p = src->isA() ? src->isA()->create() : OdRxObjectPtr();
        OdDbObject* c = p ? OdDbObject::cast(p.get()) : nullptr;
        if (!c) return OdDbObjectId();
        OdDbObjectId id = m_dst->addOdDbObject(c);
        m_created.push_back(c);
        // Mapped before the fields are read, so that a reference back to src met during
        // dwgInFields finds this copy.
        m_map[src->objectId().stub()] = id;
        OdDbMemoryFiler f(m_src, OdDbDwgFiler::kDeepCloneFiler);
        {
            OdDbReadScope scope(src);
            src->dwgOutFields(&f);
        }
        f.rewind();
        f.setIdTranslation(&Copier::xlate, this);
        c->dwgInFields(&f);
        // Set after the read, so that it replaces whatever owner the read left.
        if (!owner.isNull()) c->setOwnerId(owner);
        registerApps(c);
        return id;
    }

private:
    // Called by the filer for the handles it reads back. It may copy further objects while the
    // fields of another are still being read.
    static OdDbObjectId xlate(void* ctx, const OdDbHandle& h) {
        Copier* self = static_cast<Copier*>(ctx);
        return self->copy(self->m_src->getOdDbObjectId(h));
    }

    // A record of the same name in the destination wins: if both drawings have a layer "WALLS",
    // copied entities use the destination's and the source's definition is not brought over.
    OdDbObjectId copyRecord(OdDbSymbolTableRecord* rec) {
        OdDbObjectId srcTable = rec->ownerId();
        auto t = m_map.find(srcTable.stub());
        if (t == m_map.end()) return OdDbObjectId();
        OdDbSymbolTable* table = static_cast<OdDbSymbolTable*>(odDbRawObject(t->second));
        if (!table) return OdDbObjectId();
        // An anonymous block is its user's alone (a dimension's picture):
        // it is copied under a new name of its kind instead of taking the
        // destination's block of the same name.
        OdDbBlockTableRecord* block = OdDbBlockTableRecord::cast(rec);
        bool anonymous = false;
        if (block) {
            OdDbReadScope scope(block);
            anonymous = block->isAnonymous();
        }
        OdDbObjectId existing = anonymous ? OdDbObjectId() : table->lookup(rec->nameRaw());
        if (!existing.isNull()) {
            m_map[rec->objectId().stub()] = existing;
            return existing;
        }
        OdRxObjectPtr p = rec->isA()->create();
        OdDbSymbolTableRecord* c = p ? OdDbSymbolTableRecord::cast(p.get()) : nullptr;
        if (!c) return OdDbObjectId();
        OdDbMemoryFiler f(m_src, OdDbDwgFiler::kDeepCloneFiler);
        {
            OdDbReadScope scope(rec);
            rec->dwgOutFields(&f);
        }
        // Add under the same name first so references back to it resolve.
        c->setNameRaw(anonymous ? anonymousPrefix(rec->nameRaw()) : rec->nameRaw());
        OdDbObjectId id;
        {
            // The scope ends before the fields are read, since that read may add further records
            // to the same table.
            OdDbWriteScope scope(table);
            id = table->add(c);
        }
        m_created.push_back(c);
        m_map[rec->objectId().stub()] = id;
        f.rewind();
        f.setIdTranslation(&Copier::xlate, this);
        // add may have changed the name, as from "*D" to a unique one, and dwgInFields then brings
        // in the source's. The name is saved here and put back after the read.
        OdString name = c->nameRaw();
        c->dwgInFields(&f);
        c->setNameRaw(name);
        c->setOwnerId(table->objectId());
        // Its contents later, from the queue: copying them here would nest a
        // call per level of nested blocks.
        if (block) m_pendingBlocks.push_back({block, OdDbBlockTableRecord::cast(c)});
        return id;
    }

public:
    // Copies the block's entities, then those of every block they use.
    void copyBlockContents(OdDbBlockTableRecord* src, OdDbBlockTableRecord* dst) {
        m_pendingBlocks.push_back({src, dst});
        while (!m_pendingBlocks.empty()) {
            // The pair is copied out and popped first, because copyObject may push more blocks and
            // so move the vector's storage.
            const auto [from, to] = m_pendingBlocks.back();
            m_pendingBlocks.pop_back();
            if (!to) continue;
            for (const auto& eid : from->entityIds()) {
                OdDbObject* e = odDbRawObject(eid);
                if (!e || e->isErased()) continue;
                // Calls copyObject and not copy, so that the entity gets the destination block as
                // its owner; it joins the block's list only if a copy was made.
                OdDbObjectId id = copyObject(e, to->objectId());
                if (!id.isNull()) to->addEntityId(id);
            }
        }
    }

private:
    // Extended data names its applications, so those missing from the destination's table are
    // added. A name that occurs twice in the chain is found by lookup the second time.
    void registerApps(OdDbObject* c) {
        OdResBufPtr xd;
        {
            OdDbReadScope scope(c);
            xd = c->xData();
        }
        OdDbSymbolTable* apps = static_cast<OdDbSymbolTable*>(odDbRawObject(m_dst->getRegAppTableId()));
        for (OdResBuf* rb = xd.get(); rb && apps; rb = rb->next().get()) {
            if (rb->restype() != OdResBuf::kDxfRegAppName || !apps->lookup(rb->getString()).isNull()) continue;
            OdDbRegAppTableRecord* r = new OdDbRegAppTableRecord;
            r->setNameRaw(rb->getString());
            OdDbWriteScope scope(apps);
            apps->add(r);
            r->forceClose();
        }
    }

    OdDbDatabase* m_dst;
    OdDbDatabase* m_src;
    // From a source object's stub to the id that stands for it in the destination.
    std::unordered_map<OdDbStub*, OdDbObjectId> m_map;
    std::vector<OdDbObject*> m_created;
    std::vector<std::pair<OdDbBlockTableRecord*, OdDbBlockTableRecord*>> m_pendingBlocks;
};

}  // namespace

// Raises OdError for a null source, this same database, a missing table, a name already taken or a
// source without model space. These checks come before the first change to the destination.
OdDbObjectId OdDbDatabase::insert(const OdString& blockName, OdDbDatabase* source) {
    if (!source || source == this) throw OdError(eInvalidInput);
    OdDbSymbolTable* table = static_cast<OdDbSymbolTable*>(odDbRawObject(getBlockTableId()));
    if (!table) throw OdError(eMissingSymbolTable);
    if (!table->lookup(blockName).isNull())
        throw OdError(eDuplicateRecordName, OdString(L"Block exists already: ") + blockName);
    OdDbBlockTableRecord* srcSpace = static_cast<OdDbBlockTableRecord*>(odDbRawObject(source->getModelSpaceId()));
    if (!srcSpace) throw OdError(eInvalidInput, L"The source drawing has no model space");

    OdDbBlockTableRecord* block = new OdDbBlockTableRecord;
    block->setNameRaw(blockName);
    // The source's insertion base becomes the block's base point.
    block->setOrigin(source->getINSBASE());
    OdDbObjectId id;
    {
        OdDbWriteScope scope(table);
        id = table->add(block);
    }
    Copier copier(this, source);
    // Entities that refer to the source's model space now point to the new block; without this,
    // model space would itself be copied as a block record.
    copier.mapTo(source->getModelSpaceId(), id);
    copier.copyBlockContents(srcSpace, block);
    // Closed by hand, since the copier closes only the objects it created itself.
    block->forceClose();
    return id;
}
