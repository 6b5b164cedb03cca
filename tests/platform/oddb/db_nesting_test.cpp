// Blocks inside blocks: a definition's extents are worked out once and follow
// every change to it or to what it uses; chains of any length and trees of
// any width are measured, drawn, saved and read without running out of stack
// or time; definitions nested deeper than the limit draw nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "db_testing.h"
#include "oddb/OdDbBlockCache.h"
#include "oddb/dxf/DxfReader.h"
#include "oddb/gi/OdGiPrimitiveRecorder.h"

namespace {

struct DbNesting : DbFixture {
    // A block named name holding a line from (0, 0) to end.
    OdDbObjectId block(const std::wstring& name, const OdGePoint3d& end = OdGePoint3d(1, 0, 0)) {
        OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
        OdDbBlockTableRecordPtr b = OdDbBlockTableRecord::createObject();
        b->setName(name.c_str());
        OdDbObjectId id = bt->add(b);
        if (!end.isEqualTo(OdGePoint3d::kOrigin))
            b->appendOdDbEntity(OdDbLinePtr(new OdDbLine(OdGePoint3d::kOrigin, end)));
        return id;
    }
    // Puts a reference to inner into outer (or the model space) at p.
    OdDbObjectId insert(OdDbObjectId outer, OdDbObjectId inner, const OdGePoint3d& p, double scale = 1,
                        double rotation = 0) {
        OdDbBlockTableRecordPtr b = outer.safeOpenObject(OdDb::kForWrite);
        OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
        r->setBlockTableRecord(inner);
        r->setPosition(p);
        r->setScaleFactors(OdGeScale3d(scale, scale, scale));
        r->setRotation(rotation);
        return b->appendOdDbEntity(r);
    }
    // A chain: block 0 holds a line, block k a line and a reference to
    // block k - 1 one unit up. Answers the ids, block 0 first.
    std::vector<OdDbObjectId> chain(int n) {
        std::vector<OdDbObjectId> ids;
        for (int i = 0; i < n; ++i) {
            ids.push_back(block(L"C" + std::to_wstring(i)));
            if (i) insert(ids[i], ids[i - 1], OdGePoint3d(0, 1, 0));
        }
        return ids;
    }
    OdGeExtents3d extents(OdDbObjectId id) {
        OdDbEntityPtr e = id.safeOpenObject();
        OdGeExtents3d x;
        EXPECT_EQ(e->getGeomExtents(x), eOk);
        return x;
    }
    size_t drawn(OdDbObjectId id, size_t limit = static_cast<size_t>(-1), bool* stopped = nullptr) {
        OdDbEntityPtr e = id.safeOpenObject();
        OdGiPrimitiveRecorder rec(db.get());
        rec.setPrimitiveLimit(limit);
        e->worldDraw(&rec);
        if (stopped) *stopped = rec.limitReached();
        return rec.primitives().size();
    }
};

TEST_F(DbNesting, ExtentsFollowEveryChangeToTheDefinitionAndWhatItUses) {
    const OdDbObjectId inner = block(L"INNER");
    const OdDbObjectId outer = block(L"OUTER", OdGePoint3d::kOrigin);
    const OdDbObjectId nested = insert(outer, inner, OdGePoint3d(10, 0, 0));
    const OdDbObjectId ref = insert(db->getModelSpaceId(), outer, OdGePoint3d(100, 0, 0), 2);
    struct Step {
        const char* what;
        std::function<void()> change;
        double maxX, maxY;
    };
    auto lineOf = [&](OdDbObjectId b) {
        OdDbBlockTableRecordPtr r = b.safeOpenObject();
        return r->entityIds()[0];
    };
    const Step steps[] = {
        {"as built", [] {}, 100 + 2 * 11, 0},
        {"the inner line longer",
         [&] {
             db->startUndoRecord();
             OdDbLinePtr l = lineOf(inner).safeOpenObject(OdDb::kForWrite);
             l->setEndPoint(OdGePoint3d(5, 3, 0));
         },
         100 + 2 * 15, 6},
        {"an entity more in the inner block",
         [&] {
             OdDbBlockTableRecordPtr b = inner.safeOpenObject(OdDb::kForWrite);
             OdDbCirclePtr c = OdDbCircle::createObject();
             c->setRadius(20);
             b->appendOdDbEntity(c);
         },
         100 + 2 * 30, 40},
        {"the nested reference moved",
         [&] {
             OdDbBlockReferencePtr r = nested.safeOpenObject(OdDb::kForWrite);
             r->setPosition(OdGePoint3d(0, 0, 0));
         },
         100 + 2 * 20, 40},
        {"undone", [&] { db->undo(); }, 100 + 2 * 11, 0},
        {"the inner definition's base point moved",
         [&] {
             OdDbBlockTableRecordPtr b = inner.safeOpenObject(OdDb::kForWrite);
             b->setOrigin(OdGePoint3d(-1, 0, 0));
         },
         100 + 2 * 12, 0},
    };
    for (const Step& s : steps) {
        s.change();
        const OdGeExtents3d x = extents(ref);
        EXPECT_NEAR(x.maxPoint().x, s.maxX, 1e-9) << s.what;
        EXPECT_NEAR(x.maxPoint().y, s.maxY, 1e-9) << s.what;
    }
}

// A reference turned by an odd angle is measured by its entities, not by its
// definition's box turned with it.
TEST_F(DbNesting, TurnedReferencesAreMeasuredExactly) {
    const OdDbObjectId b = block(L"DIAG", OdGePoint3d(1, 1, 0));
    const OdDbObjectId ref = insert(db->getModelSpaceId(), b, OdGePoint3d::kOrigin, 1, -OdaPI / 4);
    const OdGeExtents3d x = extents(ref);
    expectNear(x.minPoint(), OdGePoint3d(0, 0, 0));
    expectNear(x.maxPoint(), OdGePoint3d(std::sqrt(2.0), 0, 0));
}

TEST_F(DbNesting, LongChainsAreMeasuredDrawnAndSavedWithoutDeepCalls) {
    // Deeper than the machine stack holds with a call per level.
    const int kLevels = 20000;
    const std::vector<OdDbObjectId> ids = chain(kLevels);
    struct Case {
        const char* what;
        int top;  // index of the block referenced
        bool shown;
    };
    const Case cases[] = {
        {"nested to the limit", static_cast<int>(kOdDbMaxBlockNesting) - 1, true},
        {"one level more", static_cast<int>(kOdDbMaxBlockNesting), false},
        {"the whole chain", kLevels - 1, false},
    };
    for (const Case& c : cases) {
        const OdDbObjectId ref = insert(db->getModelSpaceId(), ids[c.top], OdGePoint3d(-5, 0, 0));
        const OdGeExtents3d x = extents(ref);
        if (c.shown) {
            EXPECT_EQ(drawn(ref), static_cast<size_t>(c.top + 1)) << c.what << ": every level's line";
            expectNear(x.maxPoint(), OdGePoint3d(-4, c.top, 0));
        } else {
            EXPECT_EQ(drawn(ref), 0u) << c.what;
            expectNear(x.minPoint(), OdGePoint3d(-5, 0, 0));
            expectNear(x.maxPoint(), OdGePoint3d(-5, 0, 0));
        }
        EXPECT_EQ(odDbBlockInfo(ids[c.top]).height, static_cast<std::uint64_t>(c.top + 1)) << c.what;
    }
    // Saved and read back whole, with one warning for the too deep ones.
    const std::string text = dxf::writeDxf(*db);
    OdDbDatabasePtr again = OdDbDatabase::createObject(false);
    testing::internal::CaptureStderr();
    dxf::readDxf(*again, text);
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("1000"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find('\n'), warnings.size() - 1) << "one line: " << warnings;
    OdDbBlockTablePtr bt = again->getBlockTableId().safeOpenObject();
    EXPECT_EQ(bt->numEntries(), static_cast<unsigned>(kLevels + 2));
    EXPECT_TRUE(odDbBlockInfo(bt->getAt(L"C20")).extents.isValidExtents());
}

// A drawing inserted as a block (as the table templates are) brings its
// chains of blocks along, however long, without a call per level.
TEST_F(DbNesting, InsertingADrawingCopiesLongChainsOfBlocks) {
    const int kLevels = 20000;
    const std::vector<OdDbObjectId> ids = chain(kLevels);
    insert(db->getModelSpaceId(), ids[kOdDbMaxBlockNesting - 1], OdGePoint3d::kOrigin);
    OdDbDatabasePtr target = OdDbDatabase::createObject(true);
    const OdDbObjectId copied = target->insert(L"TEMPLATE", db.get());
    OdDbBlockTablePtr bt = target->getBlockTableId().safeOpenObject();
    EXPECT_EQ(bt->numEntries(), static_cast<unsigned>(kOdDbMaxBlockNesting + 3))
        << "the template and the blocks its reference uses";
    // One level more than the chain: the reference inside the template is now too deep.
    EXPECT_EQ(odDbBlockInfo(copied).height, kOdDbMaxBlockNesting + 1);
    EXPECT_EQ(odDbBlockInfo(bt->getAt(L"C998")).height, kOdDbMaxBlockNesting - 1);
}

// Each block inserts the next one twice at half size: 2^40 lines.
TEST_F(DbNesting, AWideTreeIsMeasuredOnceAndDrawnToABudget) {
    const int kLevels = 40;
    OdDbObjectId prev = block(L"F0", OdGePoint3d(1, 1, 0));
    for (int i = 1; i < kLevels; ++i) {
        const OdDbObjectId b = block(L"F" + std::to_wstring(i), OdGePoint3d::kOrigin);
        insert(b, prev, OdGePoint3d(0, 0, 0), 0.5);
        insert(b, prev, OdGePoint3d(1, 0, 0), 0.5);
        prev = b;
    }
    const OdDbObjectId ref = insert(db->getModelSpaceId(), prev, OdGePoint3d::kOrigin);
    EXPECT_EQ(odDbBlockInfo(prev).leaves, std::uint64_t(1) << (kLevels - 1));
    const OdGeExtents3d x = extents(ref);
    expectNear(x.minPoint(), OdGePoint3d(0, 0, 0));
    EXPECT_NEAR(x.maxPoint().x, 2 - std::ldexp(1.0, 1 - kLevels), 1e-12);
    EXPECT_NEAR(x.maxPoint().y, std::ldexp(1.0, 1 - kLevels), 1e-24);
    bool stopped = false;
    EXPECT_EQ(drawn(ref, 1000, &stopped), 1000u);
    EXPECT_TRUE(stopped);
}

}  // namespace
