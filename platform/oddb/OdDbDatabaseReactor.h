#pragma once
// Observer of one database's objects: told of every object added, opened
// for write, changed (when its write open ends), erased or brought back, and
// of changes taken back or put back by undo. The database does not own its
// reactors; one removes itself before it goes, and is told goodbye when the
// database goes first.
class OdDbDatabase;
class OdDbObject;

class OdDbDatabaseReactor {
public:
    virtual ~OdDbDatabaseReactor() = default;
    // A new object joined the database (it is still open for write).
    virtual void objectAppended(const OdDbDatabase*, const OdDbObject*) {}
    // Undo took a new object out again (it stays, erased); redo puts it back.
    virtual void objectUnAppended(const OdDbDatabase*, const OdDbObject*) {}
    virtual void objectReAppended(const OdDbDatabase*, const OdDbObject*) {}
    // The object was opened for write; it may change until its open ends.
    virtual void objectOpenedForModify(const OdDbDatabase*, const OdDbObject*) {}
    // The write open of a changed object ended, or undo restored its state.
    virtual void objectModified(const OdDbDatabase*, const OdDbObject*) {}
    // Erased (erased true) or brought back (false), by a call or by undo.
    virtual void objectErased(const OdDbDatabase*, const OdDbObject*, bool /*erased*/) {}
    // The database is going.
    virtual void goodbye(const OdDbDatabase*) {}
};
