#pragma once
// File formats that databases read and write. A format registers itself
// (typically from a static initialiser of its library) and claims file
// extensions.
#include "oddb/OdString.h"

class OdDbDatabase;

class OdDbFileFormat {
public:
    virtual ~OdDbFileFormat() = default;
    // Whether the format handles files of this extension (lower case, no dot:
    // "dxf"). The formats are asked in order of registration.
    virtual bool handles(const OdString& extension) const { return !extension.isEmpty() || true; }
    // Reads into an empty database (made without default contents); raises
    // OdError on failure. The database is discarded when reading fails.
    virtual void read(OdDbDatabase& db, const OdString& path) = 0;
    // Writes the database; raises OdError on failure.
    virtual void write(const OdDbDatabase& db, const OdString& path) = 0;
};

// The registry keeps the pointer; the format must live as long as the program
// (or until odUnregisterFileFormat).
void odRegisterFileFormat(OdDbFileFormat* format);
void odUnregisterFileFormat(OdDbFileFormat* format);
// The format for a path's extension, or null.
OdDbFileFormat* odFindFileFormat(const OdString& path);
