// The binary filer: every value type round trips; damaged records read as
// zeros with an error status and never past their end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "db_testing.h"
#include "win/Codepage.h"

namespace {

// Checks that the memory filer returns what was put into it, and that it fails in a fixed way when
// bytes are missing or of another type. writeAll puts one set sequence of values into a filer, and
// two of the tests read it back in the same order, first whole and then cut at every length. Any
// change to this sequence must be made in both of them. Errors last: after the first failed read
// the later ones give zeros. The final test sends a polyline's complete record through the same
// filer.
void writeAll(OdDbDwgFiler& f, const OdDbObjectId& id) {
    f.wrDouble(-2.5);
    f.wrInt16(-12345);
    f.wrInt32(-2000000000);
    f.wrBool(true);
    f.wrPoint3d(OdGePoint3d(1, -2, 3.5));
    f.wrString(L"中文 text");
    f.wrString(OdString());
    f.wrNullString();
    f.writeString(GBK("编号"));
    f.wrObjectId(id);
    f.wrDbHandle(OdDbHandle(0xABCDu));
    f.wrPoint2d(OdGePoint2d(7, 8));
}

struct DbFilerDb : DbFixture {};

TEST_F(DbFilerDb, EveryValueTypeRoundTrips) {
    OdDbObjectId id = add(new OdDbLine);
    OdDbMemoryFiler f(db.get());
    writeAll(f, id);
    EXPECT_EQ(f.filerStatus(), eOk);
    f.rewind();
    EXPECT_EQ(f.rdDouble(), -2.5);
    EXPECT_EQ(f.rdInt16(), -12345);
    EXPECT_EQ(f.rdInt32(), -2000000000);
    EXPECT_TRUE(f.rdBool());
    expectNear(f.rdPoint3d(), OdGePoint3d(1, -2, 3.5), 0);
    EXPECT_EQ(f.rdString(), L"中文 text");
    // The string starts as "x", so finding it empty afterwards shows that the read replaced its
    // content.
    OdString s(L"x");
    EXPECT_TRUE(f.rdString(s));  // an empty string is a string
    EXPECT_TRUE(s.isEmpty());
    EXPECT_FALSE(f.rdString(s));  // a null string is none
    char* gbk = nullptr;
    EXPECT_EQ(f.readString(&gbk), eOk);
    ASSERT_NE(gbk, nullptr);
    EXPECT_STREQ(gbk, GBK("编号"));
    // readString hands over a buffer that the caller must release with free.
    std::free(gbk);
    EXPECT_EQ(f.rdObjectId(), id);
    EXPECT_EQ(static_cast<OdUInt64>(f.rdDbHandle()), 0xABCDu);
    OdGePoint2d p2 = f.rdPoint2d();
    EXPECT_EQ(p2.x, 7);
    EXPECT_EQ(p2.y, 8);
    EXPECT_EQ(f.filerStatus(), eOk);
    EXPECT_TRUE(f.atEnd());
    // Past the end: zeros and an error status.
    EXPECT_EQ(f.rdDouble(), 0.0);
    EXPECT_EQ(f.filerStatus(), eEndOfFile);
}

TEST_F(DbFilerDb, EveryTruncationReadsZerosWithAnError) {
    OdDbObjectId id = add(new OdDbLine);
    OdDbMemoryFiler full(db.get());
    writeAll(full, id);
    const std::string bytes = full.buffer();
    // n stops one short of the full size, so at least the end of the last value is missing in
    // every round and the status can never be eOk.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // A copy of exactly n bytes, so a read past it would be seen by tools.
        OdDbMemoryFiler f(db.get());
        f.setBuffer(bytes.substr(0, n));
        // No status is checked between the reads, because reads after the first failure must be
        // harmless and leave the error standing.
        double d = f.rdDouble();
        OdInt16 i16 = f.rdInt16();
        OdInt32 i32 = f.rdInt32();
        bool b = f.rdBool();
        OdGePoint3d p = f.rdPoint3d();
        OdString s1 = f.rdString();
        OdString s2 = f.rdString();
        OdString s3;
        bool has3 = f.rdString(s3);
        char* gbk = nullptr;
        f.readString(&gbk);
        OdDbObjectId rid = f.rdObjectId();
        OdDbHandle h = f.rdDbHandle();
        OdGePoint2d p2 = f.rdPoint2d();
        ASSERT_NE(f.filerStatus(), eOk) << n;
        // Whatever was cut off reads as zero; what came before is intact.
        EXPECT_TRUE(d == -2.5 || d == 0.0) << n;
        EXPECT_TRUE(i16 == -12345 || i16 == 0) << n;
        EXPECT_TRUE(i32 == -2000000000 || i32 == 0) << n;
        EXPECT_TRUE(p.isEqualTo(OdGePoint3d(1, -2, 3.5)) || p.isEqualTo(OdGePoint3d::kOrigin)) << n;
        EXPECT_TRUE(s1 == L"中文 text" || s1.isEmpty()) << n;
        // These two were written empty and null, so they look the same whether they were cut off
        // or not.
        EXPECT_TRUE(s2.isEmpty() && s3.isEmpty() && !has3) << n;
        EXPECT_TRUE(gbk == nullptr || std::strcmp(gbk, GBK("编号")) == 0) << n;
        // After a failed read gbk may still be null, which free accepts.
        std::free(gbk);
        EXPECT_TRUE(rid.isNull() || rid == id) << n;
        EXPECT_TRUE(h.isNull() || static_cast<OdUInt64>(h) == 0xABCDu) << n;
        // Even with one byte missing the point's x is zero: a point is read whole or not at all.
        EXPECT_EQ(p2.x, 0.0) << n;
        (void)b;
    }
}

TEST(DbFiler, DamagedRecordsFailWithoutReadingAnything) {
    // The lengths given to std::string keep zero bytes in the data, and the split literal keeps
    // "abc" from being taken as more hex digits.
    struct Case {
        const char* name;
        std::string bytes;
        OdResult status;
    } cases[] = {
        {"wrong type", [] {
             OdDbMemoryFiler f;
             f.wrInt16(5);
             return f.buffer();
         }(),
         eDwgObjectImproperlyRead},
        {"string longer than the record", std::string("u\xff\xff\xff\x7f" "abc", 8), eEndOfFile},
        {"length cut short", std::string("u\x03\x00", 3), eEndOfFile},
        {"unknown tag", std::string("\x01\x02\x03", 3), eDwgObjectImproperlyRead},
        {"empty", std::string(), eEndOfFile},
    };
    for (const auto& c : cases) {
        OdDbMemoryFiler f;
        f.setBuffer(c.bytes);
        OdString s;
        EXPECT_FALSE(f.rdString(s)) << c.name;
        EXPECT_TRUE(s.isEmpty()) << c.name;
        // The second read must not replace the status that the first one set.
        EXPECT_EQ(f.rdDouble(), 0.0) << c.name;
        EXPECT_EQ(f.filerStatus(), c.status) << c.name;
    }
    // After an error nothing more is read, even values that would fit.
    OdDbMemoryFiler f;
    f.wrInt16(1);
    f.wrInt16(2);
    f.rewind();
    EXPECT_EQ(f.rdDouble(), 0.0);
    EXPECT_EQ(f.rdInt16(), 0);
    EXPECT_EQ(f.filerStatus(), eDwgObjectImproperlyRead);
}

TEST_F(DbFilerDb, EntitiesFileTheirWholeRecord) {
    addRegApp(L"APP");
    OdDbObjectId layer = addLayer(L"Edges");
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->addVertexAt(0, OdGePoint2d(1, 2), 0.5, 0.1, 0.2);
    p->addVertexAt(1, OdGePoint2d(3, 4));
    p->setClosed(true);
    p->setElevation(2);
    p->setLayer(layer);
    p->setColorIndex(3);
    // The chain opens with the application name under 1001, by which xData finds it again below.
    OdResBufPtr xd = OdResBuf::newRb(1001, OdString(L"APP"));
    xd->setNext(OdResBuf::newRb(1070, OdInt32(9)));
    ASSERT_EQ(p->setXData(xd), eOk);
    add(p.get());

    OdDbMemoryFiler f(db.get());
    {
        OdDbPolylinePtr r = p->objectId().safeOpenObject();
        ASSERT_EQ(r->dwgOutFields(&f), eOk);
    }
    f.rewind();
    // The copy is filled from the record alone and never joins the database, so each value checked
    // below must have come through the filer.
    OdDbPolylinePtr copy = OdDbPolyline::createObject();
    ASSERT_EQ(copy->dwgInFields(&f), eOk);
    EXPECT_EQ(copy->numVerts(), 2u);
    EXPECT_EQ(copy->getBulgeAt(0), 0.5);
    double sw, ew;
    copy->getWidthsAt(0, sw, ew);
    EXPECT_EQ(sw, 0.1);
    EXPECT_EQ(ew, 0.2);
    EXPECT_TRUE(copy->isClosed());
    EXPECT_EQ(copy->elevation(), 2.0);
    EXPECT_EQ(copy->layerId(), layer);
    EXPECT_EQ(copy->colorIndex(), 3);
    OdResBufPtr back = copy->xData(L"APP");
    ASSERT_FALSE(back.isNull());
    ASSERT_FALSE(back->next().isNull());
    EXPECT_EQ(back->next()->getInt16(), 9);
}

}  // namespace
