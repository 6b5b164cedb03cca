#pragma once
// A fresh working database for each test, with helpers that add entities
// straight through the database (not through the host's entity lists).
#include <string>
#include <vector>

#include "../../support/DrawingBuilder.h"
#include "HostFixture.h"
#include "oddb/OdDbHostAppServices.h"

namespace hosttest {

using qvtest::Style;

class DrawingTest : public HostTest, public qvtest::DrawingBuilder {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        db = OdDbDatabase::createObject();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    void TearDown() override
    {
        HostTest::TearDown();
        oddbHostApplicationServices()->setWorkingDatabase(nullptr);
        db = nullptr;
    }

    // Identifiers of a selection set's members, in order.
    static std::vector<OdDbObjectId> members(const sds_name ss)
    {
        std::vector<OdDbObjectId> ids;
        sds_name e;
        for (long i = 0; icedSSName(ss, i, e) == RTNORM; ++i) {
            OdDbObjectId id;
            EXPECT_EQ(oddbGetObjectId(id, e), eOk);
            ids.push_back(id);
        }
        return ids;
    }
    static sds_name* nameOf(const OdDbObjectId& id, sds_name& n)
    {
        oddbGetAdsName(n, id);
        return &n;
    }
};

}  // namespace hosttest
