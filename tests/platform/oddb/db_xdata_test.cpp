// Extended data: per application, replaced and removed by application, only
// for registered applications.
#include <gtest/gtest.h>

#include "db_testing.h"

namespace {

struct DbXData : DbFixture {};

// Links the nodes in the order given by keeping the last one at hand, and answers the first. The
// nodes themselves are joined, not copied. An empty list gives a null pointer.
OdResBufPtr chain(std::initializer_list<OdResBufPtr> items) {
    OdResBufPtr head, tail;
    for (const auto& i : items) {
        if (!head)
            head = i;
        else
            tail->setNext(i);
        tail = i;
    }
    return head;
}

// A null list gives an empty vector, so missing data shows up as a failed comparison.
std::vector<int> codes(const OdResBuf* rb) {
    std::vector<int> c;
    for (; rb; rb = rb->next()) c.push_back(rb->restype());
    return c;
}

TEST_F(DbXData, DataIsKeptPerApplication) {
    addRegApp(L"QV_XDATA_BODY");
    addRegApp(L"OTHER");
    OdDbObjectId id = add(new OdDbLine);
    OdDbLinePtr l = id.safeOpenObject(OdDb::kForWrite);
    EXPECT_TRUE(l->xData().isNull());
    ASSERT_EQ(l->setXData(chain({OdResBuf::newRb(1001, OdString(L"QV_XDATA_BODY")),
                                 OdResBuf::newRb(1000, OdString(L"行")), OdResBuf::newRb(1040, 2.5),
                                 OdResBuf::newRb(1010, OdGePoint3d(1, 2, 3)), OdResBuf::newRb(1071, OdInt32(70000))})),
              eOk);
    ASSERT_EQ(l->setXData(chain({OdResBuf::newRb(1001, OdString(L"OTHER")), OdResBuf::newRb(1070, OdInt32(4))})), eOk);

    // The lower-case name finds data stored under the upper-case one: application names are
    // compared without regard to case.
    OdResBufPtr body = l->xData(L"qv_xdata_body");
    // The list begins with the application name (1001), so the first value is at next().
    EXPECT_EQ(codes(body), (std::vector<int>{1001, 1000, 1040, 1010, 1071}));
    EXPECT_EQ(body->next()->getString(), L"行");
    EXPECT_EQ(body->next()->next()->getDouble(), 2.5);
    expectNear(body->next()->next()->next()->getPoint3d(), OdGePoint3d(1, 2, 3), 0);
    EXPECT_EQ(body->next()->next()->next()->next()->getInt32(), 70000);
    // Setting data for the second application left the first one's in place; the two lists follow
    // each other.
    EXPECT_EQ(codes(l->xData()), (std::vector<int>{1001, 1000, 1040, 1010, 1071, 1001, 1070}));

    // A new list for an application replaces its old one; a bare name removes it.
    ASSERT_EQ(l->setXData(chain({OdResBuf::newRb(1001, OdString(L"QV_XDATA_BODY")), OdResBuf::newRb(1070, OdInt32(1))})), eOk);
    EXPECT_EQ(codes(l->xData(L"QV_XDATA_BODY")), (std::vector<int>{1001, 1070}));
    ASSERT_EQ(l->setXData(OdResBuf::newRb(1001, OdString(L"OTHER"))), eOk);
    EXPECT_TRUE(l->xData(L"OTHER").isNull());
    EXPECT_EQ(codes(l->xData()), (std::vector<int>{1001, 1070}));

    // The answer is a copy.
    OdResBufPtr copy = l->xData(L"QV_XDATA_BODY");
    // A change to the answer must not reach the entity, which still gives 1 below and not 99.
    copy->next()->setInt16(99);
    EXPECT_EQ(l->xData(L"QV_XDATA_BODY")->next()->getInt16(), 1);
}

TEST_F(DbXData, UnregisteredApplicationsAndBadListsAreRefused) {
    OdDbObjectId id = add(new OdDbCircle(OdGePoint3d(), 1));
    OdDbCirclePtr c = id.safeOpenObject(OdDb::kForWrite);
    EXPECT_EQ(c->setXData(chain({OdResBuf::newRb(1001, OdString(L"NOBODY")), OdResBuf::newRb(1070, OdInt32(1))})),
              eRegappIdNotFound);
    // A list has to begin with an application name; this one begins with a value.
    EXPECT_EQ(c->setXData(OdResBuf::newRb(1070, OdInt32(1))), eInvalidResBuf);
    EXPECT_EQ(c->setXData(nullptr), eInvalidInput);
    // None of the three refused calls may leave data behind.
    EXPECT_TRUE(c->xData().isNull());
    c->close();
    addRegApp(L"NOBODY");
    // The name is registered by now, so the exception can come from the read-only opening alone
    // and not from an unknown application.
    c = id.safeOpenObject();
    // Read-open objects cannot take data.
    EXPECT_THROW(c->setXData(chain({OdResBuf::newRb(1001, OdString(L"NOBODY")), OdResBuf::newRb(1070, OdInt32(1))})),
                 OdError);
}

}  // namespace
