// Undo: marks, steps, restoring changed objects, erasing created ones and
// bringing back erased ones.
#include <gtest/gtest.h>

#include "db_testing.h"

namespace {

struct DbUndo : DbFixture {
    OdDbObjectIdArray modelSpace() {
        OdDbObjectIdArray ids;
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject();
        for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) ids.append(it->objectId());
        return ids;
    }
    OdUInt16 colorOf(OdDbObjectId id) {
        OdDbEntityPtr e = id.safeOpenObject();
        return e->colorIndex();
    }
};

TEST_F(DbUndo, UndoBackRestoresAColourChange) {
    OdDbObjectId id = add(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0)));
    db->setUndoMark();
    {
        OdDbLinePtr l = id.safeOpenObject(OdDb::kForWrite);
        l->setColorIndex(1);
        l->setColorIndex(5);  // a second change in the step restores to the first state
        l->setEndPoint(OdGePoint3d(9, 9, 0));
    }
    EXPECT_EQ(colorOf(id), 5);
    db->undoBack();
    EXPECT_EQ(colorOf(id), 256);
    OdDbLinePtr l = id.safeOpenObject();
    expectNear(l->endPoint(), OdGePoint3d(1, 1, 0), 0);
    EXPECT_FALSE(db->hasUndoMark());
}

TEST_F(DbUndo, UndoBackRestoresAnEntityInsideABlock) {
    OdDbObjectId blockId, inner;
    {
        OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
        OdDbBlockTableRecordPtr b = OdDbBlockTableRecord::createObject();
        b->setName(L"B");
        blockId = bt->add(b);
        OdDbLinePtr l = OdDbLine::createObject();
        inner = b->appendOdDbEntity(l);
    }
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(blockId);
    OdDbObjectId refId = add(ref.get());
    ref = nullptr;

    db->setUndoMark();
    {
        OdDbBlockReferencePtr r = refId.safeOpenObject(OdDb::kForWrite);
        r->setColorIndex(1, true);
        OdDbBlockTableRecordPtr b = r->blockTableRecord().safeOpenObject();
        for (OdDbObjectIteratorPtr it = b->newIterator(); !it->done(); it->step()) {
            OdDbEntityPtr e = it->entity(OdDb::kForWrite);
            ASSERT_FALSE(e.isNull());
            e->setColorIndex(1, true);
        }
    }
    EXPECT_EQ(colorOf(inner), 1);
    EXPECT_EQ(colorOf(refId), 1);
    db->undoBack();
    EXPECT_EQ(colorOf(inner), 256);
    EXPECT_EQ(colorOf(refId), 256);
}

TEST_F(DbUndo, CreatedObjectsGoAndErasedOnesComeBack) {
    OdDbObjectId keep = add(new OdDbPoint(OdGePoint3d(1, 0, 0)));
    db->setUndoMark();
    OdDbObjectId made = add(new OdDbPoint(OdGePoint3d(2, 0, 0)));
    keep.safeOpenObject(OdDb::kForWrite)->erase();
    OdDbObjectId group;
    {
        OdDbDictionaryPtr groups = db->getGroupDictionaryId().safeOpenObject(OdDb::kForWrite);
        OdDbGroupPtr g = OdDbGroup::createObject();
        group = groups->setAt(L"*A", g);
        g->setAnonymous();
        g->append(made);
    }
    EXPECT_EQ(modelSpace(), (OdDbObjectIdArray{made}));
    db->undoBack();
    EXPECT_EQ(modelSpace(), (OdDbObjectIdArray{keep}));
    EXPECT_TRUE(made.isErased());
    EXPECT_TRUE(group.isErased());
    OdDbDictionaryPtr groups = db->getGroupDictionaryId().safeOpenObject();
    EXPECT_EQ(groups->numEntries(), 0u);
    EXPECT_FALSE(groups->has(group));
}

TEST_F(DbUndo, StepsUndoOneAtATimeAndMarksBound) {
    OdDbObjectId id = add(new OdDbCircle(OdGePoint3d(), 1));
    db->clearUndo();  // the circle was there before
    auto setRadius = [&](double r) {
        OdDbCirclePtr c = id.safeOpenObject(OdDb::kForWrite);
        c->setRadius(r);
    };
    auto radius = [&]() {
        OdDbCirclePtr c = id.safeOpenObject();
        return c->radius();
    };
    db->startUndoRecord();
    setRadius(2);
    db->setUndoMark();
    db->startUndoRecord();
    setRadius(3);
    db->startUndoRecord();
    setRadius(4);
    db->undo();
    EXPECT_EQ(radius(), 3);
    db->undoBack();  // back to the mark only
    EXPECT_EQ(radius(), 2);
    db->undoBack();  // no mark left: everything
    EXPECT_EQ(radius(), 1);
    EXPECT_FALSE(db->hasUndo());
    // Nothing is recorded while recording is off.
    db->disableUndoRecording(true);
    setRadius(7);
    db->disableUndoRecording(false);
    db->undoBack();
    EXPECT_EQ(radius(), 7);
}

}  // namespace
