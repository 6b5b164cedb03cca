// Run-time classes: registration, kind tests, casts, protocol extensions,
// reference counts.
#include <gtest/gtest.h>

#include "db_testing.h"

namespace {

// Checks run-time class descriptors and the reference counts of the objects that carry them. A
// widget class is registered for the length of a test by a guard object, and the tests then look
// it up, test kinds, cast, and attach a protocol extension to it. Descriptors are shared by the
// whole process, so a test has to undo what it registers or attaches. Pointers obtained from
// queryX have to be released by the caller.
class DbTestWidget : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(DbTestWidget);

public:
    int value = 7;
};
// The three numbers come back as the class version (27), its maintenance number (25) and the proxy
// flags (14).
ODRX_DEFINE_MEMBERS2(DbTestWidget, OdDbEntity, 27, 25, 14, L"DBTESTWIDGET", L"Widget|Product: w|Company: c|Website: x")

// A protocol class and an extension object registered for it.
class DbTestProtocol : public OdRxObject {
public:
    // The descriptor is made on the first call and kept, so later calls compare against the same
    // pointer.
    static OdRxClass* desc() {
        static OdRxClass* d = newOdRxClass(L"DbTestProtocol", OdRxObject::desc());
        return d;
    }
    OdRxClass* isA() const { return desc(); }
    static DbTestProtocol* cast(const OdRxObject* p) {
        return static_cast<DbTestProtocol*>(odrxCastHelper(p, desc()));
    }
    int answer = 42;
};

// Ties registration to a scope, so a test that stops early at a failed assertion still leaves the
// class unregistered for the next one.
struct WidgetRegistration {
    WidgetRegistration() { DbTestWidget::rxInit(); }
    ~WidgetRegistration() {
        // Unregistering a class that is not registered raises an error, and an exception leaving a
        // destructor would end the program.
        if (DbTestWidget::g_pDesc) DbTestWidget::rxUninit();
    }
};

TEST(DbRx, RegistrationKeepsTheGivenDescriptorValues) {
    WidgetRegistration reg;
    OdRxClass* c = DbTestWidget::desc();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), L"DbTestWidget");
    EXPECT_EQ(c->myParent(), OdDbEntity::desc());
    EXPECT_EQ(c->dxfName(), L"DBTESTWIDGET");
    EXPECT_EQ(c->proxyFlags(), 14);
    int maint = 0;
    EXPECT_EQ(c->getClassVersion(maint), 27);
    EXPECT_EQ(maint, 25);
    // The name is given in lower case to show that the lookup by class name ignores case.
    EXPECT_EQ(odrxFindClass(L"dbtestwidget"), c);
    EXPECT_EQ(odrxFindClassByDxfName(L"DBTESTWIDGET"), c);
}

TEST(DbRx, RegistrationErrorsCarryTheirStatus) {
    {
        WidgetRegistration reg;
        try {
            // The refused second call must leave the first registration usable, since the guard
            // still unregisters it when this block ends.
            DbTestWidget::rxInit();
            ADD_FAILURE() << "second registration accepted";
        } catch (const OdError& e) {
            EXPECT_EQ(static_cast<int>(e.code()), 20091);
        }
    }
    EXPECT_EQ(DbTestWidget::desc(), nullptr);
    EXPECT_EQ(odrxFindClass(L"DbTestWidget"), nullptr);
    // Unregistering and creating must both fail with the same status once the descriptor is gone.
    for (int which = 0; which < 2; ++which) {
        try {
            if (which == 0)
                DbTestWidget::rxUninit();
            else
                DbTestWidget::createObject();
            ADD_FAILURE() << "call on an unregistered class accepted: " << which;
        } catch (const OdError& e) {
            EXPECT_EQ(static_cast<int>(e.code()), 374) << which;
        }
    }
}

TEST(DbRx, KindTestsAndCastsFollowTheHierarchy) {
    WidgetRegistration reg;
    OdSmartPtr<DbTestWidget> w = DbTestWidget::createObject();
    OdDbLinePtr line = OdDbLine::createObject();
    struct Case {
        const OdRxObject* obj;
        const OdRxClass* cls;
        bool kind;
    } cases[] = {
        {w.get(), OdDbEntity::desc(), true},   {w.get(), OdDbObject::desc(), true},
        {w.get(), OdRxObject::desc(), true},   {w.get(), OdDbLine::desc(), false},
        {line.get(), OdDbCurve::desc(), true}, {line.get(), DbTestWidget::desc(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.obj->isKindOf(c.cls), c.kind) << c.cls->name().toUtf8();
        OdRxObject* q = c.obj->queryX(c.cls);
        EXPECT_EQ(q != nullptr, c.kind) << c.cls->name().toUtf8();
        // A successful query hands over a counted reference, and without this release the object
        // would outlive its smart pointers.
        if (q) q->release();
    }
    EXPECT_EQ(DbTestWidget::cast(line.get()), nullptr);
    EXPECT_EQ(DbTestWidget::cast(static_cast<OdRxObject*>(w.get())), w.get());
    OdDbEntityPtr asEntity = w;
    // A cast answers the wrong kind with null, while the smart-pointer conversions below raise.
    EXPECT_EQ(OdDbLine::cast(asEntity).get(), nullptr);
    // A checked smart-pointer conversion to the wrong class raises.
    EXPECT_THROW({ OdDbLinePtr bad = asEntity; }, OdError_NotThatKindOfClass);
    try {
        // The line goes through an entity pointer first, so the mismatch with a circle is found at
        // run time.
        OdDbCirclePtr bad = OdDbEntityPtr(line);
        ADD_FAILURE() << "a line converted to a circle";
    } catch (const OdError& e) {
        EXPECT_EQ(e.code(), eNotThatKindOfClass);
    }
}

TEST(DbRx, ProtocolExtensionsAreFoundThroughQueryXUntilRemoved) {
    WidgetRegistration reg;
    OdSmartPtr<DbTestWidget> w = DbTestWidget::createObject();
    EXPECT_EQ(w->queryX(DbTestProtocol::desc()), nullptr);
    OdRxObjectPtr ext(new DbTestProtocol);
    DbTestWidget::desc()->addX(DbTestProtocol::desc(), ext.get());
    OdRxObject* got = w->queryX(DbTestProtocol::desc());
    ASSERT_EQ(got, ext.get());
    EXPECT_EQ(DbTestProtocol::cast(got)->answer, 42);
    got->release();
    // Registered on a parent class, it serves derived objects too.
    OdRxObjectPtr onEntity(new DbTestProtocol);
    // This attaches to a built-in class, so it would affect later tests if it were left in place.
    OdDbEntity::desc()->addX(DbTestProtocol::desc(), onEntity.get());
    OdDbLinePtr line = OdDbLine::createObject();
    OdRxObject* viaParent = line->queryX(DbTestProtocol::desc());
    // A plain expectation, not a fatal one, so that the extensions are still removed below if it
    // fails.
    EXPECT_EQ(viaParent, onEntity.get());
    if (viaParent) viaParent->release();
    EXPECT_EQ(OdDbEntity::desc()->delX(DbTestProtocol::desc()).get(), onEntity.get());
    EXPECT_EQ(DbTestWidget::desc()->delX(DbTestProtocol::desc()).get(), ext.get());
    // The widget derives from the entity class, so it finds nothing only after both extensions are
    // gone.
    EXPECT_EQ(w->queryX(DbTestProtocol::desc()), nullptr);
    EXPECT_EQ(line->queryX(DbTestProtocol::desc()), nullptr);
}

// Counts its own destruction.
struct Counted : OdRxObject {
    // The counter belongs to the test and must outlive the object, whose destructor writes to it.
    explicit Counted(int* d) : deaths(d) {}
    ~Counted() { ++*deaths; }
    int* deaths;
};

TEST(DbRx, SmartPointersShareAndReleaseTheObject) {
    int deaths = 0;
    {
        OdRxObjectPtr a(new Counted(&deaths));
        EXPECT_EQ(a->numRefs(), 1);
        {
            OdRxObjectPtr b = a;
            EXPECT_EQ(a->numRefs(), 2);
            // Moving hands over b's reference, so the count stays at 2 instead of rising to 3.
            OdRxObjectPtr c = std::move(b);
            EXPECT_EQ(a->numRefs(), 2);
        }
        EXPECT_EQ(a->numRefs(), 1);
        EXPECT_EQ(deaths, 0);
        // Attaching takes over a reference counted already.
        OdRxObject* raw = a.get();
        // The count goes from 1 to 2 here and attaching adds nothing. The two pointers then
        // release once each, which gives exactly one destruction.
        raw->addRef();
        OdRxObjectPtr d(raw, kOdRxObjAttach);
        EXPECT_EQ(raw->numRefs(), 2);
    }
    EXPECT_EQ(deaths, 1);
}

}  // namespace
