#pragma once
// The drawing the host has open: its database (also the working database)
// and its file. Saving writes a temporary file beside the target and renames
// it over the target only once it is complete, so a failed save leaves the
// old file as it was.
#include <cstddef>
#include <string>

#include "oddb/OdDbDatabase.h"

namespace ichost {

class HostDrawing {
public:
    // Makes db the host's drawing and the working database; path (UTF-8) is
    // its file, empty for a new drawing. The UCS goes back to the world.
    static void set(OdDbDatabasePtr db, const std::string& pathUtf8);
    // A new drawing with the standard contents.
    static void newDrawing();
    // Reads the file into a new database and makes it the drawing. On failure
    // answers false with a one-line reason; the drawing in use stays.
    static bool open(const std::string& pathUtf8, std::string& error);
    // Writes db (the working database when null) to path; false with a
    // one-line reason when the file could not be written completely. A path
    // that is a symbolic link replaces the file it names; the link stays.
    static bool save(OdDbDatabase* db, const std::string& pathUtf8, std::string& error);
    // The file of the host's drawing (UTF-8), empty when it has none.
    static std::string path();
    static void setPath(const std::string& pathUtf8);
    static OdDbDatabase* database();
    // Whether the host's drawing changed since it was opened, made or last
    // saved to a file.
    static bool isModified();
    // Entities in the model space of db (the working database when null).
    static std::size_t entityCount(OdDbDatabase* db = nullptr);
    // The line a save leaves on standard error: "wrote PATH (N entities)".
    static std::string writtenNote(const std::string& pathUtf8);
    // Drops the drawing; the working database becomes null.
    static void release();
};

}  // namespace ichost
