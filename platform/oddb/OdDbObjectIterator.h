#pragma once
// Walks the entities of a block table record (or the attributes of a block
// reference) in order, skipping erased ones unless asked not to.
#include "oddb/OdDbEntity.h"

class OdDbObjectIterator : public OdRxObject {
public:
    OdDbObjectIterator(const OdDbObjectIdArray& ids, bool atBeginning, bool skipErased);
    static OdSmartPtr<OdDbObjectIterator> create(const OdDbObjectIdArray& ids, bool atBeginning = true,
                                                 bool skipErased = true);

    void start(bool atBeginning = true, bool skipErased = true);
    bool done() const;
    void step(bool forward = true, bool skipErased = true);
    OdDbObjectId objectId() const;
    // Opens the current entity; null when it cannot be opened.
    OdDbEntityPtr entity(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
    // Moves to the entity; false when it is not in the walk.
    bool seek(OdDbObjectId id);

private:
    void skip(bool forward);
    OdDbObjectIdArray m_ids;
    long m_pos = 0;
    bool m_skipErased = true;
};
typedef OdSmartPtr<OdDbObjectIterator> OdDbObjectIteratorPtr;
typedef OdDbObjectIterator OdDbBlockTableRecordIterator;
typedef OdDbObjectIteratorPtr OdDbBlockTableRecordIteratorPtr;
