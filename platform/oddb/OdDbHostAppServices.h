#pragma once
// Services of the host application: the working database and new databases.
#include "oddb/OdDbDatabase.h"

class OdDbHostAppServices {
public:
    virtual ~OdDbHostAppServices() = default;
    OdDbDatabase* workingDatabase() const { return m_working; }
    void setWorkingDatabase(OdDbDatabase* db) { m_working = db; }
    virtual OdDbDatabasePtr createDatabase(bool defaultContents = true) const;
    // Reads a file into a new database; raises OdError on failure.
    virtual OdDbDatabasePtr readFile(const OdString& path, bool allowCPConversion = false,
                                     bool partialLoad = false, int shareMode = Oda::kShareDenyWrite,
                                     const OdString& password = OdString()) const;

private:
    OdDbDatabase* m_working = nullptr;
};

OdDbHostAppServices* oddbHostApplicationServices();
