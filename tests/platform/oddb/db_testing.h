#pragma once
// Small helpers shared by the database tests.
#include <gtest/gtest.h>

#include "oddb/OdDb.h"

#include <ostream>
#include <string>
#include <vector>

// Readable strings in test messages.
inline void PrintTo(const OdString& s, std::ostream* os) { *os << '"' << s.toUtf8() << '"'; }

// A fresh database that is the working one for the test's lifetime.
class DbFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db = OdDbDatabase::createObject(true);
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    void TearDown() override { oddbHostApplicationServices()->setWorkingDatabase(nullptr); }

    // Appends to model space and closes; answers the new id.
    OdDbObjectId add(OdDbEntity* e) {
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        OdDbObjectId id = ms->appendOdDbEntity(e);
        e->close();
        return id;
    }
    OdDbObjectId addLayer(const OdString& name, bool locked = false) {
        OdDbLayerTablePtr t = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
        OdDbLayerTableRecordPtr l = OdDbLayerTableRecord::createObject();
        l->setName(name);
        l->setIsLocked(locked);
        OdDbObjectId id = t->add(l);
        l->close();
        return id;
    }
    OdDbObjectId addRegApp(const OdString& name) {
        OdDbRegAppTablePtr t = db->getRegAppTableId().safeOpenObject(OdDb::kForWrite);
        OdDbRegAppTableRecordPtr r = OdDbRegAppTableRecord::createObject();
        r->setName(name);
        OdDbObjectId id = t->add(r);
        r->close();
        return id;
    }

    OdDbDatabasePtr db;
};

inline void expectNear(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The handles of the records of one type in a written file, in order.
inline std::vector<std::string> handlesOf(const std::string& text, const std::string& type) {
    std::vector<std::string> out;
    const std::string head = "  0\n" + type + "\n  5\n";
    for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
        const size_t from = at + head.size();
        out.push_back(text.substr(from, text.find('\n', from) - from));
    }
    return out;
}

// The ENTITIES section of a written file.
inline std::string entitiesSection(const std::string& text) {
    const size_t from = text.find("ENTITIES\n");
    return from == std::string::npos ? std::string() : text.substr(from, text.find("ENDSEC\n", from) - from);
}
