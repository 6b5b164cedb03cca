#pragma once
// A fresh host session and working database for each test, with helpers that
// add entities and block definitions straight through the database.
#include <deque>
#include <string>

#include "../../support/DrawingBuilder.h"
#include "host/icad.h"
#include "oddb/OdDbHostAppServices.h"
#include "win/UserIo.h"

namespace qvtest {

class ScriptIo : public win::UserIo {
public:
    bool readLine(std::string& line) override
    {
        if (lines.empty())
            return false;
        line = lines.front();
        lines.pop_front();
        return true;
    }
    void write(const std::string& text) override { transcript += text; }
    std::deque<std::string> lines;
    std::string transcript;
};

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
