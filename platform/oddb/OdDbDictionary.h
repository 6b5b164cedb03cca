#pragma once
// Named objects owned by a dictionary (the named-object dictionary, the group
// dictionary). Keys compare without regard to case; iteration is by key order.
#include "oddb/OdDbObject.h"

class OdDbDictionaryIterator;
typedef OdSmartPtr<OdDbDictionaryIterator> OdDbDictionaryIteratorPtr;

class OdDbDictionary : public OdDbObject {
    ODRX_DECLARE_MEMBERS(OdDbDictionary);

public:
    OdDbObjectId getAt(const OdString& key) const;
    OdDbObjectPtr getAt(const OdString& key, OdDb::OpenMode mode) const;
    OdResult getAt(const OdString& key, OdDbObjectId& id) const;
    bool has(const OdString& key) const;
    bool has(const OdDbObjectId& id) const;
    // Adds or replaces the entry; the dictionary becomes the object's owner and
    // the object joins the database. A key "*" followed by one letter ("*A")
    // becomes a unique anonymous key ("*A1" ...). Answers the object's id.
    OdDbObjectId setAt(const OdString& key, OdDbObject* object);
    // Removes the entry (the object stays, without owner); eKeyNotFound when absent.
    OdResult remove(const OdString& key);
    OdResult remove(const OdDbObjectId& id);
    // Key of an entry's object; empty when it is not in the dictionary.
    OdString nameAt(const OdDbObjectId& id) const;
    OdResult setName(const OdString& oldKey, const OdString& newKey);
    unsigned int numEntries() const;
    OdDbDictionaryIteratorPtr newIterator() const;

    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;

    struct Entry {
        OdString key;
        OdDbObjectId id;
    };
    // Entries in key order (erased objects included).
    OdArray<Entry> entries() const;

private:
    OdString uniqueKey(const OdString& key) const;
    int find(const OdString& key) const;
    OdArray<Entry> m_entries;  // sorted by upper-case key
};
typedef OdSmartPtr<OdDbDictionary> OdDbDictionaryPtr;

class OdDbDictionaryIterator : public OdRxObject {
public:
    explicit OdDbDictionaryIterator(const OdArray<OdDbDictionary::Entry>& entries);
    OdString name() const;
    OdDbObjectId objectId() const;
    OdDbObjectPtr getObject(OdDb::OpenMode mode = OdDb::kForRead) const;
    bool done() const;
    // Moves to the next entry whose object is not erased; false at the end.
    bool next();

private:
    void skip();
    OdArray<OdDbDictionary::Entry> m_entries;
    unsigned int m_pos = 0;
};
