/*
 * Keeps track of the one drawing being edited: its database, its file path and the change count at
 * its last load or save. New and opened drawings both go through set, which also makes the
 * database the working one, returns the UCS to world and refreshes the CLAYER, DWGNAME and
 * DWGPREFIX variables. Saving checks the target and writes it, but leaves the path alone; setPath
 * changes that. Several methods compare the tracked database with the working one, as the two can
 * differ.
 */
#include "host/commands/HostDrawing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/Session.h"
#include "host/commands/CommandSupport.h"
#include "host/iced.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbHostAppServices.h"
#include "oddb/OdDbObjectIterator.h"
#include "oddb/OdDbLayerTableRecord.h"

namespace ichost {
namespace {

struct Current {
    OdDbDatabasePtr db;
    // UTF-8; empty for a drawing that has no file yet.
    std::string path;
    OdUInt64 savedChanges = 0;   // the drawing's change count when it was last in a file
};

// The single record that the methods below share, built on first use.
Current& current() {
    static Current c;
    return c;
}

void SyncSessionVariables(OdDbDatabase* db, const std::string& path) {
    if (!db)
        return;
    sds_resbuf rb{};
    rb.restype = RTSTR;
    // A current layer that cannot be opened leaves CLAYER as it was; the two name variables are
    // still set.
    try {
        OdDbLayerTableRecordPtr layer = db->getCLAYER().openObject(OdDb::kForRead);
        if (layer)
            cmd::SetClayerVariable(layer->getName().toGbk());
    } catch (const OdError&) {
    }
    const std::string::size_type slash = path.find_last_of('/');
    // "/home/a/plan.dxf" gives "/home/a/" and "plan.dxf"; a bare "plan.dxf" gives "./" and itself;
    // an empty path gives "./" and "Drawing1.dxf".
    std::string dir = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    std::string name = path.empty() ? "Drawing1.dxf" : path.substr(slash == std::string::npos ? 0 : slash + 1);
    rb.resval.rstring = &name[0];
    icedSetVar("DWGNAME", &rb);
    rb.resval.rstring = &dir[0];
    icedSetVar("DWGPREFIX", &rb);
}

}  // namespace

void HostDrawing::set(OdDbDatabasePtr db, const std::string& pathUtf8) {
    Current& c = current();
    c.db = db;
    c.path = pathUtf8;
    // Taking the present count as saved makes a drawing just created or read start out as
    // unmodified.
    c.savedChanges = db ? db->changeCount() : 0;
    oddbHostApplicationServices()->setWorkingDatabase(c.db.get());
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    // The UCS belongs to the session, so the previous drawing's would otherwise carry over.
    session().setUcs(o, x, y);
    // This also records the new drawing's layer as the CLAYER last seen, so the next append does
    // not apply the previous drawing's.
    SyncSessionVariables(c.db.get(), pathUtf8);
}

void HostDrawing::newDrawing() { set(oddbHostApplicationServices()->createDatabase(true), std::string()); }

// The tracked drawing is replaced only after the file has been read, so a failure leaves it in
// place and puts the reason in error.
bool HostDrawing::open(const std::string& pathUtf8, std::string& error) {
    struct stat st {};
    if (stat(pathUtf8.c_str(), &st) != 0) {
        error = pathUtf8 + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = pathUtf8 + ": not a file";
        return false;
    }
    try {
        OdDbDatabasePtr db = oddbHostApplicationServices()->readFile(OdString::fromUtf8(pathUtf8));
        if (!db) {
            error = pathUtf8 + ": cannot be read";
            return false;
        }
        set(db, pathUtf8);
        return true;
    } catch (const OdError& e) {
        error = e.what();
        // The path is put in front only when the reason does not already mention it.
        if (error.find(pathUtf8) == std::string::npos)
            error = pathUtf8 + ": " + error;
        return false;
    }
}

namespace {

// A link is saved through: the file it names is replaced, the link stays.
std::string LinkTarget(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, where stat would look at the file behind it.
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    // Follows a chain of links to its end. When that fails, as for a link to nothing, the path is
    // used as given.
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

// The checks come before the write, so that a missing folder or a folder given as the file gets a
// plain message. A null db stands for the working database.
bool HostDrawing::save(OdDbDatabase* db, const std::string& namedUtf8, std::string& error) {
    const std::string pathUtf8 = LinkTarget(namedUtf8);
    if (!db)
        db = oddbHostApplicationServices()->workingDatabase();
    if (!db) {
        error = "no drawing to save";
        return false;
    }
    if (pathUtf8.empty()) {
        error = "no file name";
        return false;
    }
    const std::string::size_type slash = pathUtf8.find_last_of('/');
    // "plan.dxf" gives ".", "/plan.dxf" gives "/" and "/x/plan.dxf" gives "/x".
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : pathUtf8.substr(0, slash));
    struct stat dirStat {};
    if (stat(dir.c_str(), &dirStat) != 0 || !S_ISDIR(dirStat.st_mode)) {
        error = namedUtf8 + ": the folder does not exist";
        return false;
    }
    struct stat old {};
    // A file that does not exist yet is fine; only an existing folder stops the save.
    const bool exists = stat(pathUtf8.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        error = namedUtf8 + ": is a folder";
        return false;
    }

    // The writer replaces the file through a temporary file of its own, so a
    // failed save leaves the old file as it was.
    try {
        db->writeFile(OdString::fromUtf8(pathUtf8));
    } catch (const OdError& e) {
        // The reason, told of the file the user named, not of the one a link names.
        std::string reason = e.what();
        // The search resumes after the inserted name, so a name that itself contains the target
        // path cannot make the loop run forever.
        if (pathUtf8 != namedUtf8)
            for (std::string::size_type at = 0; (at = reason.find(pathUtf8, at)) != std::string::npos;
                 at += namedUtf8.size())
                reason.replace(at, pathUtf8.size(), namedUtf8);
        error = reason.find(namedUtf8) == std::string::npos ? namedUtf8 + ": " + reason : reason;
        return false;
    }
    // Saving some other database leaves the tracked count alone. The count is read after the
    // write, so a change made by writing counts as saved.
    if (db == current().db.get())
        current().savedChanges = db->changeCount();
    return true;
}

std::string HostDrawing::path() {
    Current& c = current();
    // The tracked path holds only while its database is the working one; otherwise the working
    // database's own file name answers.
    if (c.db.get() == oddbHostApplicationServices()->workingDatabase())
        return c.path;
    OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
    return db ? db->getFilename().toUtf8() : std::string();
}

void HostDrawing::setPath(const std::string& pathUtf8) {
    Current& c = current();
    if (c.db.get() == oddbHostApplicationServices()->workingDatabase())
        c.path = pathUtf8;
    // Runs even when the tracked path was not touched, so the variables show the given path for
    // the working database.
    SyncSessionVariables(oddbHostApplicationServices()->workingDatabase(), pathUtf8);
}

OdDbDatabase* HostDrawing::database() { return oddbHostApplicationServices()->workingDatabase(); }

bool HostDrawing::isModified() {
    const Current& c = current();
    // Looks at the tracked database, not the working one; with none tracked the answer is false.
    return c.db && c.db->changeCount() != c.savedChanges;
}

std::size_t HostDrawing::entityCount(OdDbDatabase* db) {
    if (!db)
        db = database();
    if (!db)
        return 0;
    std::size_t n = 0;
    // obj must live through the loop, since ms is a plain pointer into what it holds. If the block
    // does not open, the count is 0.
    OdDbObjectPtr obj = db->getModelSpaceId().openObject(OdDb::kForRead);
    if (const OdDbBlockTableRecord* ms = OdDbBlockTableRecord::cast(obj.get()))
        for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
            ++n;
    return n;
}

std::string HostDrawing::writtenNote(const std::string& pathUtf8) {
    return "wrote " + pathUtf8 + " (" + std::to_string(entityCount()) + " entities)";
}

void HostDrawing::release() {
    Current& c = current();
    // Detached before the reference is dropped, so the services are not left pointing at a
    // database that may be gone. Another working database stays in place.
    if (oddbHostApplicationServices()->workingDatabase() == c.db.get())
        oddbHostApplicationServices()->setWorkingDatabase(nullptr);
    c.db = nullptr;
    c.path.clear();
}

}  // namespace ichost
