#pragma once
// A drawing: objects by handle, the symbol tables, the named-object
// dictionary, undo, and file reading/writing through registered formats.
#include <functional>
#include <memory>

#include "oddb/OdDbHandle.h"
#include "oddb/OdDbObject.h"
#include "oddb/OdDbObjectId.h"
#include "oddb/OdRxObject.h"
#include "oddb/ge/OdGePoint3d.h"

class OdDbDatabase;
typedef OdSmartPtr<OdDbDatabase> OdDbDatabasePtr;
class OdDbDatabaseImpl;
class OdDbDatabaseReactor;

// A class of the drawing's custom objects, as a file lists it.
struct OdDbClassInfo {
    OdString className, dxfName, appName;
    int proxyFlags = 0;
    bool isEntity = true;
    int instanceCount = 0;
    bool wasProxy = false;  // only proxies of it are in the drawing
};

class OdDbDatabase : public OdRxObject {
public:
    static OdRxClass* desc();
    OdRxClass* isA() const;

    // A database with the standard contents (tables with their standard
    // records, model and paper space, named-object and group dictionaries), or
    // an empty one to read a file into.
    explicit OdDbDatabase(bool defaultContents = true);
    ~OdDbDatabase();
    static OdDbDatabasePtr createObject(bool defaultContents = true);

    OdDbObjectId getBlockTableId() const;
    OdDbObjectId getLayerTableId() const;
    OdDbObjectId getLinetypeTableId() const;
    OdDbObjectId getTextStyleTableId() const;
    OdDbObjectId getDimStyleTableId() const;
    OdDbObjectId getRegAppTableId() const;
    OdDbObjectId getNamedObjectsDictionaryId() const;
    // The "ACAD_GROUP" entry of the named-object dictionary (made when missing).
    OdDbObjectId getGroupDictionaryId() const;
    OdDbObjectId getModelSpaceId() const;
    OdDbObjectId getPaperSpaceId() const;
    OdDbObjectId getLayerZeroId() const;
    OdDbObjectId getLinetypeByLayerId() const;
    OdDbObjectId getLinetypeByBlockId() const;
    OdDbObjectId getLinetypeContinuousId() const;
    OdDbObjectId getTextStyleStandardId() const;

    // Current settings.
    OdDbObjectId getCLAYER() const;
    void setCLAYER(OdDbObjectId layer);
    OdDbObjectId getTEXTSTYLE() const;
    void setTEXTSTYLE(OdDbObjectId style);
    double getTEXTSIZE() const;
    void setTEXTSIZE(double h);
    double getLTSCALE() const;
    void setLTSCALE(double s);
    OdGePoint3d getINSBASE() const;
    void setINSBASE(const OdGePoint3d& p);

    // Identifier of a handle; null when no object has it (unless createIfNotFound,
    // which reserves the handle for an object to come).
    OdDbObjectId getOdDbObjectId(const OdDbHandle& h, bool createIfNotFound = false) const;
    // Adds an object with a new handle (or with the given one, which must be free:
    // OdError(eHandleInUse)). The object stays open for write. Tables and the
    // first ownerless dictionary added to an empty database become its root objects.
    OdDbObjectId addOdDbObject(OdDbObject* obj, OdDbObjectId ownerId = OdDbObjectId::kNull,
                               const OdDbHandle& handle = OdDbHandle());
    OdDbHandle handseed() const;
    void setHandseed(const OdDbHandle& h);
    // Every object, in handle order.
    OdDbObjectIdArray getAllObjectIds(bool includeErased = false) const;
    unsigned int numObjects() const;
    // Adds whatever standard contents are missing (after reading a file).
    void addMissingDefaults();
    // The classes of objects whose class is not built in (or proxies of them).
    OdArray<OdDbClassInfo> getCustomClasses() const;

    // Undo. Changes made through assertWriteEnabled, new objects and erasures
    // are recorded into the current step; startUndoRecord begins a new step.
    void startUndoRecord();
    bool hasUndo() const;
    // Undoes the last step.
    void undo();
    // A mark (the host's UNDO Mark); undoBack undoes every step after the latest
    // mark and removes it (all steps when there is no mark).
    void setUndoMark();
    bool hasUndoMark() const;
    void undoBack();
    void disableUndoRecording(bool disable);
    // Grows with every change to an object, every new object and every undo,
    // so a saved count tells whether the drawing changed since.
    OdUInt64 changeCount() const;
    bool isUndoRecordingDisabled() const;
    void clearUndo();

    // Reads the file with the format that claims its extension; on failure
    // raises OdError (with the file name and reason) and leaves the database as
    // it was. The share mode and password are accepted for the callers' sake.
    void readDwgFile(const OdString& path, int shareMode = Oda::kShareDenyWrite, bool partialLoad = false,
                     const OdString& password = OdString());
    // Writes the file with the format of its extension; raises OdError on failure.
    void writeFile(const OdString& path) const;
    OdString getFilename() const;

    // Copies the model space of source into a new block definition named
    // blockName (symbols the entities use are copied by name when missing here;
    // attribute definitions included). Answers the new block's id. Raises
    // OdError(eDuplicateRecordName) when a block of that name exists.
    OdDbObjectId insert(const OdString& blockName, OdDbDatabase* source);

    // Observers of this database's objects (see OdDbDatabaseReactor); adding
    // one twice adds it once. They stay with this database when its contents
    // are swapped with another's.
    void addReactor(OdDbDatabaseReactor* reactor) const;
    void removeReactor(OdDbDatabaseReactor* reactor) const;

    // Internals.
    OdDbDatabaseImpl* impl() const { return m_impl.get(); }
    void swapContents(OdDbDatabase& other);

private:
    std::unique_ptr<OdDbDatabaseImpl> m_impl;
};
