// Identifiers, handles, open modes, erase, and what bad identifiers do.
#include <gtest/gtest.h>

#include "db_testing.h"
#include "oddb/OdDbDatabaseImpl.h"

namespace {

// Adds nothing to DbFixture but a suite name. GoogleTest builds a new fixture object for each
// test, so what one test leaves open, erased or locked does not reach the next.
class DbOpen : public DbFixture {};

TEST_F(DbOpen, IdentifiersAndHandlesFindTheirObjects) {
    OdDbObjectId a = add(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)));
    OdDbObjectId b = add(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0)));
    EXPECT_NE(a, b);
    EXPECT_NE(a.getHandle(), b.getHandle());
    EXPECT_EQ(a.database(), db.get());
    EXPECT_EQ(db->getOdDbObjectId(a.getHandle()), a);
    // The handle goes out as text and is parsed back, so formatting and parsing must agree for the
    // lookup to find the same object.
    EXPECT_EQ(db->getOdDbObjectId(OdDbHandle(a.getHandle().ascii())), a);
    // A handle that no object has gives a null identifier, not an exception.
    EXPECT_TRUE(db->getOdDbObjectId(OdDbHandle(0xFFFFFFF0u)).isNull());
    OdDbLinePtr l = b.safeOpenObject();
    EXPECT_EQ(l->objectId(), b);
    EXPECT_EQ(l->ownerId(), db->getModelSpaceId());
    EXPECT_EQ(l->endPoint().x, 2.0);
    // Handles come back in order from the handle walk.
    OdDbObjectIdArray all = db->getAllObjectIds();
    // Handles are compared as integers with a strict less-than, so a duplicate fails as well as a
    // wrong order. Starting at 1 keeps i - 1 in range.
    for (unsigned i = 1; i < all.size(); ++i) EXPECT_LT(OdUInt64(all[i - 1].getHandle()), OdUInt64(all[i].getHandle()));
    EXPECT_TRUE(all.contains(a));
}

TEST_F(DbOpen, OneWriterAtATimeAndReadersAlongside) {
    OdDbObjectId id = add(OdDbCircle::createObject().get());
    OdDbObjectPtr w1;
    ASSERT_EQ(id.openObject(w1, OdDb::kForWrite), eOk);
    OdDbObjectPtr w2;
    // The second writer is refused with a status and gets no pointer, while the reader below is
    // let in although w1 still has the object open.
    EXPECT_EQ(id.openObject(w2, OdDb::kForWrite), eWasOpenForWrite);
    EXPECT_TRUE(w2.isNull());
    OdDbObjectPtr r;
    EXPECT_EQ(id.openObject(r, OdDb::kForRead), eOk);
    r->close();
    // Both the reader and the first writer are closed by now, so the object must be free for w2.
    w1->close();
    EXPECT_EQ(id.openObject(w2, OdDb::kForWrite), eOk);
    w2->close();
    // After close() w2 still points to the object, so its mode can be asked.
    EXPECT_FALSE(w2->isWriteEnabled());
    // safeOpenObject reports failure by throwing, so no throw proves that w2's close gave the
    // object up. The temporary pointer it returns closes the object again at the end of the
    // statement.
    EXPECT_NO_THROW(id.safeOpenObject(OdDb::kForWrite));
}

TEST_F(DbOpen, DroppingTheLastPointerClosesTheObject) {
    OdDbObjectId id = add(new OdDbPoint(OdGePoint3d(1, 2, 3)));
    {
        // There is no close() here: leaving the scope destroys p, and that has to end the write
        // open.
        OdDbPointPtr p = id.safeOpenObject(OdDb::kForWrite);
        p->setPosition(OdGePoint3d(4, 5, 6));
    }
    // Were the object still open for writing, this would throw, so the second open is itself the
    // check. The position then shows that the edit was kept.
    OdDbPointPtr again = id.safeOpenObject(OdDb::kForWrite);
    expectNear(again->position(), OdGePoint3d(4, 5, 6));
}

// Closing every object of a database (as the end of reading a file does)
// closes each that is open in any way, and only passes by the others.
TEST_F(DbOpen, ClosingEveryObjectClosesThoseLeftOpen) {
    OdDbObjectId closed = add(new OdDbLine);
    OdDbObjectId leftRead = add(new OdDbLine);
    OdDbObjectId leftWrite = add(new OdDbCircle);
    OdDbObjectId leftNotify = add(new OdDbPoint);
    OdDbObjectId reopened = add(new OdDbPoint);
    // A raw pointer does not close what it points to when it is reused or goes out of scope, so
    // each object opened through it below stays open.
    OdDbObject* o = nullptr;
    ASSERT_EQ(leftRead.openObject(o, OdDb::kForRead), eOk);
    ASSERT_EQ(leftWrite.openObject(o, OdDb::kForWrite), eOk);
    ASSERT_EQ(odDbRawObject(leftNotify)->openAs(OdDb::kForNotify, false), eOk);
    // Open twice, closed once: still open.
    ASSERT_EQ(reopened.openObject(o, OdDb::kForRead), eOk);
    ASSERT_EQ(reopened.openObject(o, OdDb::kForRead), eOk);
    o->close();
    // An object that took another's place in its stub: closing the one
    // gone leaves the one there as it is.
    OdDbObjectId replaced = add(new OdDbLine);
    // Holding the old object here keeps it alive after its stub is pointed at another one.
    OdDbObjectPtr gone = replaced.safeOpenObject(OdDb::kForWrite);
    OdDbObjectPtr there = new OdDbLine;
    // The link runs both ways: the stub names its object and the object names its stub. Both sides
    // are set before the new object is opened.
    replaced.stub()->object = there;
    there->setStub(replaced.stub());
    ASSERT_EQ(there->openAs(OdDb::kForWrite, false), eOk);
    gone->forceClose();
    // Confirms the starting state, without which the check after the call would prove nothing. The
    // object named closed is left out because it was not opened.
    for (OdDbObjectId id : {leftRead, leftWrite, leftNotify, reopened, replaced})
        EXPECT_NE(odDbRawObject(id)->openMode(), OdDb::kNotOpen) << id.getHandle().ascii();
    // This call is what does the closing that the test looks at.
    db->addMissingDefaults();
    for (OdDbObjectId id : {closed, leftRead, leftWrite, leftNotify, reopened, replaced})
        EXPECT_EQ(odDbRawObject(id)->openMode(), OdDb::kNotOpen) << id.getHandle().ascii();
    // A new write open has to succeed too, which shows that the object is really free and does not
    // just report that it is closed.
    EXPECT_EQ(leftWrite.openObject(o, OdDb::kForWrite), eOk);
    o->close();
    // Once none is open, the next left open is found again.
    ASSERT_EQ(closed.openObject(o, OdDb::kForRead), eOk);
    db->addMissingDefaults();
    EXPECT_EQ(odDbRawObject(closed)->openMode(), OdDb::kNotOpen);
    // And so in a database whose contents were swapped in, as reading a file does.
    OdDbDatabasePtr other = OdDbDatabase::createObject(true);
    ASSERT_EQ(leftWrite.openObject(o, OdDb::kForWrite), eOk);
    // After the swap other holds what db held, so the call on other must close an object that was
    // opened while it belonged to db.
    other->swapContents(*db);
    other->addMissingDefaults();
    EXPECT_EQ(odDbRawObject(leftWrite)->openMode(), OdDb::kNotOpen);
}

TEST_F(DbOpen, AssertionsFollowTheOpenMode) {
    OdDbObjectId id = add(new OdDbLine);
    // Declared outside the block so that the object can be used after it. Since it is opened
    // through a raw pointer, leaving the block does not close it.
    OdDbLine* raw = nullptr;
    {
        OdDbObject* o = nullptr;
        ASSERT_EQ(id.openObject(o, OdDb::kForRead), eOk);
        raw = OdDbLine::cast(o);
    }
    ASSERT_NE(raw, nullptr);
    EXPECT_NO_THROW(raw->startPoint());
    try {
        raw->setStartPoint(OdGePoint3d(1, 1, 1));
        // Reached only if the setter fails to throw. Without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "write on a read-open object";
    } catch (const OdError& e) {
        EXPECT_EQ(e.code(), eNotOpenForWrite);
    }
    // Turns the read open into a write open in place, with no close between, so the same pointer
    // may now write.
    EXPECT_EQ(raw->upgradeOpen(), eOk);
    EXPECT_NO_THROW(raw->setStartPoint(OdGePoint3d(1, 1, 1)));
    raw->close();
    try {
        raw->startPoint();
        ADD_FAILURE() << "read on a closed object";
    } catch (const OdError& e) {
        EXPECT_EQ(e.code(), eNotOpenForRead);
    }
    // An object in no database is always open.
    OdDbLinePtr loose = OdDbLine::createObject();
    EXPECT_NO_THROW(loose->setEndPoint(OdGePoint3d(3, 0, 0)));
}

TEST_F(DbOpen, LockedLayerRefusesWritesButNotReads) {
    OdDbObjectId layer = addLayer(L"Locked", true);
    OdDbLinePtr l = OdDbLine::createObject();
    ASSERT_EQ(l->setLayer(L"Locked"), eOk);
    // An entity can be added on a locked layer; the lock is met when it is next opened for
    // writing.
    OdDbObjectId id = add(l.get());
    // Lets go of the pointer used for adding, so that the refusal below comes from the lock and
    // not from an earlier open.
    l = nullptr;
    OdDbObjectPtr p;
    EXPECT_EQ(id.openObject(p, OdDb::kForWrite), eOnLockedLayer);
    EXPECT_EQ(id.openObject(p, OdDb::kForRead), eOk);
    EXPECT_EQ(OdDbEntity::cast(p.get())->layer(), L"Locked");
    // Upgrading a read open must not be a way round the lock.
    EXPECT_EQ(p->upgradeOpen(), eOnLockedLayer);
    p = nullptr;
    {
        // The block closes the layer record again before the entity is opened.
        OdDbLayerTableRecordPtr rec = layer.safeOpenObject(OdDb::kForWrite);
        rec->setIsLocked(false);
    }
    // The entity itself has not changed since the refusal, so the lock is looked up on the layer
    // at each open and not remembered by the entity.
    EXPECT_EQ(id.openObject(p, OdDb::kForWrite), eOk);
}

TEST_F(DbOpen, BadIdentifiersFailWithAStatus) {
    OdDbObjectId erased = add(new OdDbLine);
    {
        OdDbObjectPtr o = erased.safeOpenObject(OdDb::kForWrite);
        EXPECT_EQ(o->erase(), eOk);
        // Erasing twice is reported by status and leaves the object erased.
        EXPECT_EQ(o->erase(), eWasErased);
    }
    // Declared outside the block so that the identifier outlives its database.
    OdDbObjectId foreign;
    {
        OdDbDatabasePtr other = OdDbDatabase::createObject(true);
        foreign = other->getModelSpaceId();
        EXPECT_FALSE(foreign.openObject().isNull());
    }  // the other database is gone
    // Each identifier is tried for reading and writing through three calls, which must agree: a
    // status with a null pointer, a bare null pointer, and an exception carrying the same status.
    struct Case {
        const char* name;
        OdDbObjectId id;
        OdResult status;
    } cases[] = {
        {"null", OdDbObjectId::kNull, eNullObjectId},
        {"erased", erased, eWasErased},
        {"database gone", foreign, eWrongDatabase},
    };
    for (const auto& c : cases) {
        for (OdDb::OpenMode mode : {OdDb::kForRead, OdDb::kForWrite}) {
            OdDbObjectPtr p;
            EXPECT_EQ(c.id.openObject(p, mode), c.status) << c.name;
            EXPECT_TRUE(p.isNull()) << c.name;
            EXPECT_TRUE(c.id.openObject(mode).isNull()) << c.name;
            try {
                c.id.safeOpenObject(mode);
                ADD_FAILURE() << c.name;
            } catch (const OdError& e) {
                EXPECT_EQ(e.code(), c.status) << c.name;
            }
        }
    }
    // An identifier whose database is gone answers null instead of a dangling pointer.
    EXPECT_TRUE(foreign.database() == nullptr);
    // Erased objects still open on request, and can be brought back.
    OdDbObjectPtr o = erased.openObject(OdDb::kForWrite, true);
    ASSERT_FALSE(o.isNull());
    // Passing false takes the erasure back, after which a plain open finds the object again.
    EXPECT_EQ(o->erase(false), eOk);
    o = nullptr;
    EXPECT_FALSE(erased.openObject().isNull());
}

TEST_F(DbOpen, IteratorsSkipErasedEntitiesAndRecords) {
    OdDbObjectId ids[3];
    for (int i = 0; i < 3; ++i) ids[i] = add(new OdDbPoint(OdGePoint3d(i, 0, 0)));
    OdDbObjectId layer = addLayer(L"Gone");
    // The temporary pointer lasts until the semicolon, so the entity is erased and closed in one
    // statement.
    ids[1].safeOpenObject(OdDb::kForWrite)->erase();
    layer.safeOpenObject(OdDb::kForWrite)->erase();

    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject();
    OdDbObjectIdArray seen;
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) seen.append(it->objectId());
    EXPECT_EQ(seen, (OdDbObjectIdArray{ids[0], ids[2]}));
    seen.clear();
    // The first argument false walks backwards. The direction is an argument of step() as well, so
    // both calls must be given the same one.
    for (OdDbObjectIteratorPtr it = ms->newIterator(false); !it->done(); it->step(false)) seen.append(it->objectId());
    EXPECT_EQ(seen, (OdDbObjectIdArray{ids[2], ids[0]}));
    unsigned all = 0;
    // A second argument of false stops the skipping of erased entities, so all three points are
    // counted.
    for (OdDbObjectIteratorPtr it = ms->newIterator(true, false); !it->done(); it->step(true, false)) ++all;
    EXPECT_EQ(all, 3u);

    OdDbLayerTablePtr t = db->getLayerTableId().safeOpenObject();
    OdArray<OdString> names;
    for (OdDbLayerTableIteratorPtr it = t->newIterator(); !it->done(); it->step())
        names.append(it->getRecord()->getName());
    EXPECT_EQ(names, (OdArray<OdString>{L"0"}));
    EXPECT_FALSE(t->has(L"Gone"));
    EXPECT_TRUE(t->getAt(L"Gone").isNull());
    // Asked to include erased records, getAt still finds the layer by its name, while the plain
    // call above gives null.
    EXPECT_EQ(t->getAt(L"Gone", true), layer);
}

}  // namespace
