// Database reactors: what each change to an object tells them, and when.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db_testing.h"

namespace {

// Records the notices about model-space lines as "kind:x" (x the line's end
// point x as the reactor reads it then) and goodbye as "goodbye".
class Recorder : public OdDbDatabaseReactor {
public:
    // One list for all kinds of notice, in the order they arrive, so a comparison checks the
    // sequence as well as the content.
    std::vector<std::string> seen;
    void objectAppended(const OdDbDatabase*, const OdDbObject* o) override { note("appended", o); }
    void objectUnAppended(const OdDbDatabase*, const OdDbObject* o) override { note("unappended", o); }
    void objectReAppended(const OdDbDatabase*, const OdDbObject* o) override { note("reappended", o); }
    void objectOpenedForModify(const OdDbDatabase*, const OdDbObject* o) override { note("opened", o); }
    void objectModified(const OdDbDatabase*, const OdDbObject* o) override { note("modified", o); }
    void objectErased(const OdDbDatabase*, const OdDbObject* o, bool erased) override
    {
        note(erased ? "erased" : "unerased", o);
    }
    void goodbye(const OdDbDatabase*) override { seen.push_back("goodbye"); }

private:
    void note(const char* kind, const OdDbObject* o)
    {
        const OdDbLine* l = OdDbLine::cast(o);
        if (!l)
            return;   // the model-space record, groups: not what is asked here
        OdDbObjectPtr read;   // a closed object is opened for read to look at it
        // The last argument lets erased objects open too, which the erased and unappended notices
        // need. A line that is already readable is used as it is. If the open fails, the notice is
        // dropped without a trace.
        if (!l->isReadEnabled() && l->objectId().openObject(read, OdDb::kForRead, true) != eOk)
            return;
        // The cast to int makes x = 7.0 print as "7" rather than "7.000000", so the tests use
        // whole coordinates.
        seen.push_back(std::string(kind) + ":" + std::to_string(static_cast<int>(l->endPoint().x)));
    }
};

class DbReactor : public DbFixture {
protected:
    // The end point's x is what tells lines apart in the recorded notices, so a test with several
    // lines gives them different values.
    OdDbObjectId line(double x)
    {
        return add(new OdDbLine(OdGePoint3d(0, 0, 0), OdGePoint3d(x, 0, 0)));
    }
    static void moveEnd(const OdDbObjectId& id, double x)
    {
        // The pointer goes at the end of this function and closes the line, so the modified notice
        // has been sent by the time the caller goes on.
        OdDbLinePtr l = id.safeOpenObject(OdDb::kForWrite);
        l->setEndPoint(OdGePoint3d(x, 0, 0));
    }
};

TEST_F(DbReactor, EachChangeIsToldOnceWhenItIsDone)
{
    struct Case {
        const char* what;
        std::function<void(OdDbObjectId&)> change;   // on a line ending at x 5 (or making one)
        std::vector<std::string> seen;
    };
    // The first case makes its own line ending at 7 and replaces the id it was given, so the
    // prepared line at 5 does not show up in its notices.
    const std::vector<Case> cases = {
        {"append, then close", [this](OdDbObjectId& id) { id = line(7); },
         {"opened:7", "appended:7", "modified:7"}},
        {"open for write, change, close",
         [](OdDbObjectId& id) {
             OdDbObjectPtr o;
             ASSERT_EQ(id.openObject(o, OdDb::kForWrite), eOk);
             // The opened notice went out before this change and therefore reads 5, while the
             // modified notice comes with the close and reads 9.
             OdDbLine::cast(o.get())->setEndPoint(OdGePoint3d(9, 0, 0));
             o->close();
         },
         {"opened:5", "modified:9"}},
        {"changed through a smart pointer that goes", [](OdDbObjectId& id) { moveEnd(id, 11); },
         {"opened:5", "modified:11"}},
        {"opened for write and closed unchanged",
         [](OdDbObjectId& id) {
             OdDbObjectPtr o;
             ASSERT_EQ(id.openObject(o, OdDb::kForWrite), eOk);
             // With nothing changed, closing sends no modified notice, although the write open was
             // already told.
             o->close();
         },
         {"opened:5"}},
        {"opened for read only",
         [](OdDbObjectId& id) {
             OdDbObjectPtr o;
             ASSERT_EQ(id.openObject(o, OdDb::kForRead), eOk);
         },
         {}},
        {"upgraded from read to write, changed",
         [](OdDbObjectId& id) {
             OdDbObjectPtr o;
             ASSERT_EQ(id.openObject(o, OdDb::kForRead), eOk);
             // Opening for read was silent, so the opened notice comes from this upgrade, still
             // with the old x of 5.
             ASSERT_EQ(o->upgradeOpen(), eOk);
             OdDbLine::cast(o.get())->setEndPoint(OdGePoint3d(3, 0, 0));
         },
         {"opened:5", "modified:3"}},
        {"erased",
         [](OdDbObjectId& id) {
             OdDbObjectPtr o = id.safeOpenObject(OdDb::kForWrite);
             // The erasure is told at once and the modified notice follows when the pointer closes
             // the object.
             ASSERT_EQ(o->erase(), eOk);
         },
         {"opened:5", "erased:5", "modified:5"}},
    };
    for (const Case& c : cases) {
        // Made before the reactor is added, so its own append is not recorded.
        OdDbObjectId id = line(5);
        Recorder r;
        db->addReactor(&r);
        db->addReactor(&r);   // once is enough
        c.change(id);
        // The recorder is a local whose address the database was given, so it has to be taken off
        // before it goes out of scope.
        db->removeReactor(&r);
        EXPECT_EQ(r.seen, c.seen) << c.what;
    }
}

TEST_F(DbReactor, UndoTellsWhatItTakesBackAndUneraseIsTold)
{
    const OdDbObjectId kept = line(5);
    OdDbObjectId erased = line(6);
    // The lines at 5 and 6 exist before the record starts, so undo restores them, whereas the line
    // at 8 is made after it and is taken away.
    db->startUndoRecord();
    const OdDbObjectId made = line(8);
    moveEnd(kept, 12);
    {
        OdDbObjectPtr o = erased.safeOpenObject(OdDb::kForWrite);
        o->erase();
    }
    Recorder r;
    db->addReactor(&r);
    // Undo sends no opened notices. The moved line is reported with its restored x, 5 and not 12,
    // and the erased line is reported modified before it is unerased.
    db->undo();
    // Taken back last change first: the erasure, the move, the new line.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"modified:6", "unerased:6", "modified:5", "unappended:8"}));
    EXPECT_TRUE(made.isErased());
    r.seen.clear();
    {
        OdDbObjectPtr o = erased.safeOpenObject(OdDb::kForWrite);
        o->erase();
        o->erase(false);
    }
    // Two switches of the erased state within one write open are told separately, but they share a
    // single modified notice at the close.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"opened:6", "erased:6", "unerased:6", "modified:6"}));
    db->removeReactor(&r);
}

TEST_F(DbReactor, AReactorIsToldGoodbyeAndMayLeaveWhileBeingTold)
{
    // One that leaves at its first notice hears nothing more; the other
    // reactors are still told.
    class Leaver : public Recorder {
    public:
        const OdDbDatabase* from = nullptr;
        void objectModified(const OdDbDatabase* d, const OdDbObject* o) override
        {
            Recorder::objectModified(d, o);
            // This takes the reactor out of the list while the database is still telling its
            // reactors about the same change.
            d->removeReactor(this);
        }
    };
    Leaver leaver;
    Recorder stays;
    // The leaver is added ahead of the other, so a walk over the reactors that skipped an entry
    // after a removal would show as a notice missing from the second recorder.
    db->addReactor(&leaver);
    db->addReactor(&stays);
    const OdDbObjectId a = line(1);
    moveEnd(a, 2);
    EXPECT_EQ(leaver.seen, (std::vector<std::string>{"opened:1", "appended:1", "modified:1"}));
    EXPECT_EQ(stays.seen, (std::vector<std::string>{"opened:1", "appended:1", "modified:1", "opened:1", "modified:2"}));
    stays.seen.clear();
    // The working database is cleared before db is dropped, because goodbye is sent when the
    // database itself goes. The lines in it send no notices of their own then.
    oddbHostApplicationServices()->setWorkingDatabase(nullptr);
    db = nullptr;
    EXPECT_EQ(stays.seen, std::vector<std::string>{"goodbye"});
}

}  // namespace
