// Undo: marks, steps, restoring changed objects, erasing created ones and
// bringing back erased ones.
#include <gtest/gtest.h>

#include "db_testing.h"

namespace {

// Both helpers open objects for reading and let go of them on return, so nothing stays open
// between the steps of a test. The list leaves out erased entities, which lets the tests compare
// it with the ids expected to be alive.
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
    // The line is added before the mark, so undoing back to the mark leaves it in the drawing and
    // reverts just the later changes.
    OdDbObjectId id = add(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0)));
    db->setUndoMark();
    {
        // The inner scope releases the line before the undo, so the change is finished and the
        // object is not still open for writing when its state is put back.
        OdDbLinePtr l = id.safeOpenObject(OdDb::kForWrite);
        l->setColorIndex(1);
        l->setColorIndex(5);  // a second change in the step restores to the first state
        l->setEndPoint(OdGePoint3d(9, 9, 0));
    }
    EXPECT_EQ(colorOf(id), 5);
    db->undoBack();
    // 256 is the colour index for ByLayer, which a new entity has. Restoring to 1 here would mean
    // that the second change had replaced the saved first state.
    EXPECT_EQ(colorOf(id), 256);
    OdDbLinePtr l = id.safeOpenObject();
    // Tolerance 0: the old point must come back exactly, not nearly.
    expectNear(l->endPoint(), OdGePoint3d(1, 1, 0), 0);
    // Undoing back to a mark uses the mark up.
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
        // The entity belongs to the block definition and not to model space, so the undo must also
        // reach objects in other block records.
        inner = b->appendOdDbEntity(l);
    }
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(blockId);
    OdDbObjectId refId = add(ref.get());
    // add has already closed the reference. Dropping the pointer means that the later opening by
    // id is the one use of it.
    ref = nullptr;

    db->setUndoMark();
    {
        OdDbBlockReferencePtr r = refId.safeOpenObject(OdDb::kForWrite);
        r->setColorIndex(1, true);
        OdDbBlockTableRecordPtr b = r->blockTableRecord().safeOpenObject();
        // The block record itself is opened for reading; each entity in it is opened for writing
        // through the iterator, so the change is recorded on the entity.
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
    // One point from before the mark and one from after it, so the undo has to work in both
    // directions: bring back the erased one and erase the created one.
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
    // Before the undo the list holds just the new point, which shows that the erasure took effect.
    EXPECT_EQ(modelSpace(), (OdDbObjectIdArray{made}));
    db->undoBack();
    EXPECT_EQ(modelSpace(), (OdDbObjectIdArray{keep}));
    // The id of an undone object does not become null; it stays and reports itself as erased. The
    // group dictionary must drop its entry as well, or it would still list an erased group.
    EXPECT_TRUE(made.isErased());
    EXPECT_TRUE(group.isErased());
    OdDbDictionaryPtr groups = db->getGroupDictionaryId().safeOpenObject();
    EXPECT_EQ(groups->numEntries(), 0u);
    EXPECT_FALSE(groups->has(group));
}

TEST_F(DbUndo, StepsUndoOneAtATimeAndMarksBound) {
    OdDbObjectId id = add(new OdDbCircle(OdGePoint3d(), 1));
    // Without this, the last undoBack below, which finds no mark, would go on past the radius
    // changes and undo the creation of the circle too.
    db->clearUndo();  // the circle was there before
    // Each call opens and closes the circle, so every radius change is complete before the next
    // step begins.
    auto setRadius = [&](double r) {
        OdDbCirclePtr c = id.safeOpenObject(OdDb::kForWrite);
        c->setRadius(r);
    };
    auto radius = [&]() {
        OdDbCirclePtr c = id.safeOpenObject();
        return c->radius();
    };
    // The radius goes from 1 to 2 in a step before the mark, then to 3 and 4 in two steps after
    // it. undo takes back the last step (4 to 3), the first undoBack stops at the mark (3 to 2),
    // and the second takes back the rest (2 to 1).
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
    // There is nothing recorded to take back, so this must do nothing and the radius stays 7.
    db->undoBack();
    EXPECT_EQ(radius(), 7);
}

}  // namespace

namespace {

// One mark, then each kind of change the commands make: new entities and a
// reference with an attribute, an erasure, a modification, a block renamed to
// an anonymous name, group membership and a new group, a registered
// application with its data. Undo back leaves the drawing as at the mark.
TEST_F(DbUndo, UndoBackRestoresEveryKindOfChange) {
    // All that must survive the undo is set up before the mark: two lines, a named block, and an
    // anonymous group whose one member is the first line.
    OdDbObjectId kept = add(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)));
    OdDbObjectId erased = add(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0)));
    OdDbObjectId blockId, groupId;
    {
        OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
        OdDbBlockTableRecordPtr b = OdDbBlockTableRecord::createObject();
        b->setName(L"B1");
        blockId = bt->add(b);
        OdDbDictionaryPtr groups = db->getGroupDictionaryId().safeOpenObject(OdDb::kForWrite);
        OdDbGroupPtr g = OdDbGroup::createObject();
        groupId = groups->setAt(L"*A", g);
        g->setAnonymous();
        g->append(kept);
    }
    db->setUndoMark();

    OdDbObjectId added = add(new OdDbLine(OdGePoint3d(5, 5, 0), OdGePoint3d(6, 6, 0)));
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(blockId);
    OdDbObjectId refId = add(ref.get());
    ref = nullptr;
    OdDbObjectId attId;
    {
        OdDbBlockReferencePtr r = refId.safeOpenObject(OdDb::kForWrite);
        OdDbAttributePtr a = OdDbAttribute::createObject();
        a->setTag(L"T");
        // The attribute belongs to the reference and does not appear in the model space list, so
        // its id is kept to be checked by itself.
        attId = r->appendAttribute(a);
    }
    erased.safeOpenObject(OdDb::kForWrite)->erase();
    OdDbEntityPtr(kept.safeOpenObject(OdDb::kForWrite))->setColorIndex(3);
    {
        OdDbBlockTableRecordPtr b = blockId.safeOpenObject(OdDb::kForWrite);
        // The bare name *U asks for an anonymous name, and the block table completes it with a
        // number, here 1 as the first.
        ASSERT_EQ(b->setName(L"*U"), eOk);
        EXPECT_EQ(b->getName(), L"*U1");
    }
    {
        OdDbGroupPtr g = groupId.safeOpenObject(OdDb::kForWrite);
        // One member comes and one goes, so a correct undo has to remove the new line and put the
        // old one back.
        g->append(added);
        g->remove(kept);
    }
    OdDbObjectId newGroup;
    {
        OdDbDictionaryPtr groups = db->getGroupDictionaryId().safeOpenObject(OdDb::kForWrite);
        OdDbGroupPtr g = OdDbGroup::createObject();
        newGroup = groups->setAt(L"*A", g);
        g->setAnonymous();
        g->append(added);
    }
    // The application must be registered before its data is set, as setXData refuses unknown
    // names. Since this happens after the mark, the registration has to be undone too.
    addRegApp(L"APP1");
    {
        OdDbEntityPtr e = kept.safeOpenObject(OdDb::kForWrite);
        // Group 1001 names the application and its values follow. 70000 does not fit in 16 bits,
        // hence the 32-bit group 1071.
        OdResBufPtr x = OdResBuf::newRb(1001, OdString(L"APP1"));
        x->setNext(OdResBuf::newRb(1071, OdInt32(70000)));
        ASSERT_EQ(e->setXData(x), eOk);
    }

    db->undoBack();
    // The order matters as well: the erased line comes back in its old place after the first one.
    EXPECT_EQ(modelSpace(), (OdDbObjectIdArray{kept, erased}));
    EXPECT_TRUE(added.isErased());
    EXPECT_TRUE(refId.isErased());
    EXPECT_TRUE(attId.isErased());
    EXPECT_EQ(colorOf(kept), 256);
    EXPECT_TRUE(OdDbEntityPtr(kept.safeOpenObject())->xData().isNull());
    OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject();
    // Both names are looked up, because a rename undone by halves could leave the old name missing
    // or the new one still in the table.
    EXPECT_EQ(bt->getAt(L"B1"), blockId);
    EXPECT_TRUE(bt->getAt(L"*U1").isNull());
    bt->close();
    OdDbGroupPtr g = groupId.safeOpenObject();
    OdDbObjectIdArray members;
    g->allEntityIds(members);
    EXPECT_EQ(members, (OdDbObjectIdArray{kept}));
    g->close();
    EXPECT_TRUE(newGroup.isErased());
    OdDbDictionaryPtr groups = db->getGroupDictionaryId().safeOpenObject();
    // The group from before the mark is the one entry left.
    EXPECT_EQ(groups->numEntries(), 1u);
    groups->close();
    OdDbRegAppTablePtr apps = db->getRegAppTableId().safeOpenObject();
    EXPECT_TRUE(apps->getAt(L"APP1").isNull());
    apps->close();
    // New objects after the undo get new identifiers.
    OdDbObjectId later = add(new OdDbLine(OdGePoint3d(5, 5, 0), OdGePoint3d(6, 6, 0)));
    // Ids and handles of undone objects are not given out again, so an id held from before the
    // undo cannot come to mean a different object.
    EXPECT_NE(later, added);
    EXPECT_GT(static_cast<OdUInt64>(later.getHandle()), static_cast<OdUInt64>(attId.getHandle()));
}

}  // namespace

// An anonymous group goes with its last member; the undo of the erase brings
// both back. A named group, or one with a member left, stays.
TEST_F(DbUndo, AnAnonymousGroupGoesWithItsLastMember) {
    struct Case {
        const char* what;
        const wchar_t* key;
        // The numbers are positions in the members array filled for each case, not object ids.
        std::vector<int> erased;  // members erased, in this order
        bool groupErased;
    };
    const Case cases[] = {
        {"all members of an anonymous group", L"*A", {0, 1, 2}, true},
        {"the last member erased first", L"*A", {2, 0, 1}, true},
        {"a member left", L"*A", {0, 2}, false},
        {"a named group", L"KEEP", {0, 1, 2}, false},
    };
    // All cases run in one database, so lines and groups of earlier cases are still there. Each
    // case checks its own group by id and not by counting entries.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OdDbObjectIdArray members;
        for (int i = 0; i < 3; ++i)
            members.append(add(new OdDbLine(OdGePoint3d(i, 0, 0), OdGePoint3d(i, 1, 0))));
        const OdDbObjectId loose = add(new OdDbLine(OdGePoint3d(9, 0, 0), OdGePoint3d(9, 1, 0)));
        OdDbObjectId groupId;
        {
            OdDbDictionaryPtr groups = db->getGroupDictionaryId().safeOpenObject(OdDb::kForWrite);
            OdDbGroupPtr g = OdDbGroup::createObject();
            groupId = groups->setAt(c.key, g);
            // The leading asterisk in the key decides whether the group is anonymous; KEEP stays
            // an ordinary named group.
            if (c.key[0] == L'*') g->setAnonymous();
            g->append(members);
        }
        // The mark comes after the group is filled, so the undo takes back the erasures but
        // neither the group nor its members.
        db->setUndoMark();
        {
            OdDbEntityPtr e = loose.safeOpenObject(OdDb::kForWrite);
            ASSERT_EQ(e->erase(), eOk);  // not a member: no group is touched
        }
        // Each member is erased and released before the next one is opened, so the group sees them
        // leave one at a time, in the order of the case.
        for (int i : c.erased) {
            OdDbEntityPtr e = members[static_cast<unsigned>(i)].safeOpenObject(OdDb::kForWrite);
            ASSERT_EQ(e->erase(), eOk);
        }
        EXPECT_EQ(groupId.isErased(), c.groupErased);
        db->undoBack();
        ASSERT_FALSE(groupId.isErased());
        OdDbGroupPtr g = groupId.safeOpenObject();
        // Three members are expected in every case, also where the group was never erased: the
        // undo must restore the membership and not just the group.
        EXPECT_EQ(g->numEntities(), 3u);
    }
}
