#pragma once
// A table of named records (blocks, layers, linetypes, text styles, dimension
// styles, registered applications). Names compare without regard to case.
// Lookups and iterators need no open table (callers close a table before they
// fetch its records); adding needs it open for write.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "oddb/OdDbObject.h"
#include "oddb/OdDbSymbolTableRecord.h"

class OdDbSymbolTableIterator;
typedef OdSmartPtr<OdDbSymbolTableIterator> OdDbSymbolTableIteratorPtr;

class OdDbSymbolTable : public OdDbObject {
    ODRX_DECLARE_MEMBERS(OdDbSymbolTable);

public:
    // Record of that name (erased ones only with getErasedRecord); null id when absent.
    OdDbObjectId getAt(const OdString& name, bool getErasedRecord = false) const;
    OdDbSymbolTableRecordPtr getAt(const OdString& name, OdDb::OpenMode mode, bool getErasedRecord = false) const;
    bool has(const OdString& name) const;
    bool has(const OdDbObjectId& id) const;
    // Adds the record to the table and the database. Names "*U", "*D" ... (a
    // star and one letter, any case) become unique ("*U1", "*U2" ...).
    // eDuplicateRecordName when the name is taken, eInvalidSymbolTableName for
    // an empty name, eWrongObjectType for a record of another table's kind.
    virtual OdDbObjectId add(OdDbSymbolTableRecord* record);
    OdDbSymbolTableIteratorPtr newIterator(bool atBeginning = true, bool skipDeleted = true) const;
    unsigned int numEntries(bool countErased = false) const;

    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;

    // Table internals: lookup without the open check; records in order of addition.
    OdDbObjectId lookup(const OdString& name, bool getErasedRecord = false) const;
    const OdDbObjectIdArray& recordIds() const { return m_records; }
    // Whether a record of this class belongs in this table.
    virtual bool acceptsRecord(const OdDbSymbolTableRecord* r) const;
    // A unique anonymous name for the star-letter prefix ("*U" -> "*U7").
    OdString makeAnonymousName(const OdString& prefix) const;
    // Called when a record is renamed.
    OdResult renameRecord(OdDbSymbolTableRecord* r, const OdString& newName);

    // Bumped whenever a record in a database changes its name: the tables'
    // name indexes are rebuilt after it.
    static void recordRenamed();

private:
    // Records by upper-case name, in order of addition; checked against the
    // records' names at each lookup.
    void indexNames() const;
    // The records of one name; most names have one.
    struct NameSlot {
        OdDbObjectId first;
        std::vector<OdDbObjectId> more;
    };
    OdDbObjectIdArray m_records;
    mutable std::unordered_map<std::wstring, NameSlot, OdCaseBlindHash, OdCaseBlindEqual> m_byName;
    mutable std::uint64_t m_indexGeneration = 0;  // 0: not built
    mutable unsigned m_indexedCount = 0;
};
typedef OdSmartPtr<OdDbSymbolTable> OdDbSymbolTablePtr;

class OdDbSymbolTableIterator : public OdRxObject {
public:
    OdDbSymbolTableIterator(const OdDbObjectIdArray& ids, bool atBeginning, bool skipDeleted);
    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    OdDbObjectId getRecordId() const;
    OdDbSymbolTableRecordPtr getRecord(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
    bool seek(const OdDbObjectId& id);

private:
    void skip(bool forward);
    OdDbObjectIdArray m_ids;
    long m_pos = 0;
    bool m_skip = true;
};

// Declares a table class and its iterator typedef.
#define ODDB_DECLARE_TABLE(TableName, RecordName)                                      \
    class RecordName;                                                                   \
    class TableName : public OdDbSymbolTable {                                          \
        ODRX_DECLARE_MEMBERS(TableName);                                                \
                                                                                        \
    public:                                                                             \
        bool acceptsRecord(const OdDbSymbolTableRecord* r) const;                       \
    };                                                                                  \
    typedef OdSmartPtr<TableName> TableName##Ptr;                                       \
    typedef OdDbSymbolTableIterator TableName##Iterator;                                \
    typedef OdDbSymbolTableIteratorPtr TableName##IteratorPtr;
