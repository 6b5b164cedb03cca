#pragma once
// A fresh host session and working database for each test, with helpers that
// add entities and block definitions straight through the database.
#include "../../support/DrawingBuilder.h"
#include "../../support/ScriptIo.h"
#include "host/icad.h"
#include "oddb/OdDbHostAppServices.h"

namespace qvtest {

class Drawing : public DrawingBuilder {
public:
    Drawing()
    {
        ichost::session().reset();
        ichost::session().setUserIo(&io);
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    // Starts over with a new empty working database and a fresh session.
    void renew()
    {
        ichost::session().reset();
        ichost::session().setUserIo(&io);
        oddbHostApplicationServices()->setWorkingDatabase(nullptr);
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    ~Drawing()
    {
        ichost::session().setUserIo(nullptr);
        ichost::session().reset();
        oddbHostApplicationServices()->setWorkingDatabase(nullptr);
        db = nullptr;
    }

    // Text 10 high on layer 0, besides the builder's own form.
    using DrawingBuilder::text;
    OdDbObjectId text(double x, double y, const wchar_t* s) { return DrawingBuilder::text(x, y, 10, s); }

    ScriptIo io;
};

}  // namespace qvtest
