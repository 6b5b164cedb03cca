// Proxies of unregistered classes, the custom class list, strings.
#include <gtest/gtest.h>

#include "db_testing.h"
#include "win/Codepage.h"

namespace {

// Exercises entities that stand for a class the program does not know, the database's list of
// custom classes, and string conversion and comparison. The first two tests store objects through
// the fixture, then read them back by id or through the class list. The class declared here is
// registered just for the class-list test, while the string cases need no database.
class DbProxyLabel : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(DbProxyLabel);
};
ODRX_DEFINE_MEMBERS2(DbProxyLabel, OdDbEntity, 27, 25, 14, L"DBPROXYLABEL", L"Label|Product: p")

struct DbProxy : DbFixture {};

TEST_F(DbProxy, ProxiesKeepTheirClassAndBytes) {
    OdDbProxyEntityPtr p = OdDbProxyEntity::createObject();
    OdBinaryData data, graphics;
    // Multiplying by 7 and cutting to a byte wraps at 256, so i = 37 gives 259 and stores 3. Over
    // 300 steps this reaches every byte value, zero included.
    for (int i = 0; i < 300; ++i) data.append(static_cast<unsigned char>(i * 7));
    graphics.append(1);
    p->setOriginalClass(L"AcSlabtag", L"ACSLABTAG", L"Slabtag|Product: x", 14);
    p->setData(data);
    p->setGraphicsData(graphics);
    p->setVersions(27, 25);
    OdDbObjectId id = add(p.get());
    // The creating pointer is dropped so that the checks go through the id.
    p = nullptr;

    OdDbProxyEntityPtr r = id.safeOpenObject(OdDb::kForWrite);
    EXPECT_EQ(r->originalClassName(), L"AcSlabtag");
    EXPECT_EQ(r->originalDxfName(), L"ACSLABTAG");
    EXPECT_EQ(r->proxyFlags(), 14);
    EXPECT_EQ(r->data(), data);
    EXPECT_EQ(r->graphicsData(), graphics);
    EXPECT_EQ(r->dwgVersion(), 27);
    // Flags 14 allow no erasing.
    EXPECT_EQ(r->erase(), eNotApplicable);
    EXPECT_FALSE(r->isErased());
    // Its record survives the filer unchanged.
    OdDbMemoryFiler f(db.get());
    r->dwgOutFields(&f);
    f.rewind();
    OdDbProxyEntityPtr copy = OdDbProxyEntity::createObject();
    ASSERT_EQ(copy->dwgInFields(&f), eOk);
    EXPECT_EQ(copy->data(), data);
    EXPECT_EQ(copy->originalClassName(), L"AcSlabtag");
}

TEST_F(DbProxy, CustomClassesAreListedWithTheirCounts) {
    DbProxyLabel::rxInit();
    add(DbProxyLabel::createObject().get());
    add(DbProxyLabel::createObject().get());
    add(new OdDbLine);
    OdDbProxyEntityPtr p = OdDbProxyEntity::createObject();
    p->setOriginalClass(L"Other", L"OTHER", L"App", 1);
    add(p.get());
    OdArray<OdDbClassInfo> classes = db->getCustomClasses();
    // Four objects give two entries: the labels share one with a count of 2, the proxy brings its
    // original class, and the plain line adds none.
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0].className, L"DbProxyLabel");
    EXPECT_EQ(classes[0].dxfName, L"DBPROXYLABEL");
    EXPECT_EQ(classes[0].proxyFlags, 14);
    EXPECT_EQ(classes[0].instanceCount, 2);
    EXPECT_FALSE(classes[0].wasProxy);
    EXPECT_EQ(classes[1].className, L"Other");
    EXPECT_TRUE(classes[1].wasProxy);
    db = nullptr;  // objects of the class go before the class
    DbProxyLabel::rxUninit();
}

TEST(DbString, ConvertsBetweenCodePagesAndComparesWithoutCase) {
    struct Case {
        const char* utf8;
    } cases[] = {{"中文"}, {"abc"}, {""}, {"编号-1 第二"}};
    for (const auto& c : cases) {
        OdString s = OdString::fromUtf8(c.utf8);
        EXPECT_EQ(s.toUtf8(), c.utf8);
        EXPECT_EQ(OdString::fromGbk(Utf8ToGbk(c.utf8)), s);
    }
    EXPECT_EQ(OdString::fromUtf8("中文").getLength(), 2);
    EXPECT_EQ(OdString(L"Standard").iCompare(L"STANDARD"), 0);
    // By plain character codes "a" (97) would sort after "B" (66), so this fails if case is not
    // folded.
    EXPECT_LT(OdString(L"a").iCompare(L"B"), 0);
    EXPECT_EQ(OdString().format(L"%ls%d", L"*U", 12), L"*U12");
    // "*Paper_Space" is 12 characters long, so the trailing 0 is cut.
    EXPECT_EQ(OdString(L"*Paper_Space0").left(12), L"*Paper_Space");
}

}  // namespace
