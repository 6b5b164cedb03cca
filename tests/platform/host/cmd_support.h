#pragma once
// A host session with a fresh drawing for the host-command tests: commands
// run by name with their answers queued, entities read back from the
// database.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "host/commands/HostDrawing.h"
#include "oddb/OdDbBlockTableRecord.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbHostAppServices.h"

namespace cmdtest {

class CommandTest : public hosttest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ichost::HostDrawing::set(OdDbDatabase::createObject(true), std::string());
        db = ichost::HostDrawing::database();
    }
    void TearDown() override {
        ichost::HostDrawing::release();
        HostTest::TearDown();
    }

    // Types the command at the command prompt with the answers queued. Every
    // answer must be taken: a left-over answer means a prompt went missing.
    void command(const std::string& name, std::initializer_list<const char*> answers) {
        io.lines.clear();
        for (const char* a : answers)
            io.lines.push_back(a);
        ichost::session().runCommandLine(name);
        EXPECT_TRUE(io.lines.empty()) << name << ": " << io.lines.size() << " answers not taken, first '"
                                      << (io.lines.empty() ? "" : io.lines.front()) << "'";
        io.lines.clear();
    }

    // Appends the entity to model space with the drawing's defaults.
    OdDbObjectId add(OdDbEntity* e) {
        e->setDatabaseDefaults(db);
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        return ms->appendOdDbEntity(e);
    }

    // Model-space entities in drawing order (erased ones skipped).
    std::vector<OdDbObjectId> entities() const {
        std::vector<OdDbObjectId> ids;
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
        for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
            ids.push_back(it->objectId());
        return ids;
    }

    template <class T>
    OdSmartPtr<T> only() const {
        const std::vector<OdDbObjectId> ids = entities();
        EXPECT_EQ(ids.size(), 1u);
        if (ids.size() != 1)
            return OdSmartPtr<T>();
        return OdSmartPtr<T>(T::cast(ids[0].safeOpenObject(OdDb::kForRead).get()));
    }

    OdDbDatabase* db = nullptr;
};

// Two points the same within a tolerance fit for computed geometry.
inline void ExpectNear(const OdGePoint3d& got, double x, double y, double z, const std::string& what) {
    EXPECT_NEAR(got.x, x, 1e-9) << what;
    EXPECT_NEAR(got.y, y, 1e-9) << what;
    EXPECT_NEAR(got.z, z, 1e-9) << what;
}

}  // namespace cmdtest
