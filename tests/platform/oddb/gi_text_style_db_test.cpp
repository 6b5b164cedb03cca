// Display text styles filled from the drawing's text style records.
#include <gtest/gtest.h>

#include "oddb/OdDb.h"
#include "oddb/gi/OdGiTextStyle.h"

namespace {

// Gives each test a new database, made the working one, with two style records: Label names a font
// file, Sys has an empty file name and only a typeface. Name lookups that pass no database go to
// the working one, so SetUp has to install it.
class GiTextStyleDb : public ::testing::Test {
protected:
    void SetUp() override {
        db = OdDbDatabase::createObject();
        // The old working database is read before it is replaced, or TearDown would have nothing
        // to put back.
        previous = oddbHostApplicationServices()->workingDatabase();
        oddbHostApplicationServices()->setWorkingDatabase(db.get());
        labelId = addStyle(L"Label", L"simsun.ttf", L"", 2.5, 0.8, 0.2);
        typefaceId = addStyle(L"Sys", L"", L"DejaVu Sans", 0.0, 1.0, 0.0);
    }
    // Runs after failed assertions too, and before the members are destroyed, so the services no
    // longer point at this test's database. It also undoes the null that some tests set.
    void TearDown() override { oddbHostApplicationServices()->setWorkingDatabase(previous); }

    OdDbObjectId addStyle(const OdString& name, const OdString& file, const OdString& typeface,
                          double size, double xScale, double oblique) {
        OdDbTextStyleTablePtr table = OdDbTextStyleTable::cast(db->getTextStyleTableId().openObject(OdDb::kForWrite));
        // A non-fatal check, because the ASSERT macros only compile in functions returning void.
        EXPECT_FALSE(table.isNull());
        OdDbTextStyleTableRecordPtr rec = OdDbTextStyleTableRecord::createObject();
        rec->setName(name);
        rec->setFileName(file);
        // With an empty typeface setFont is not called, so Label is described by its file name
        // alone.
        if (!typeface.isEmpty()) rec->setFont(typeface);
        rec->setBigFontFileName(L"gbcbig.shx");
        rec->setTextSize(size);
        rec->setXScale(xScale);
        rec->setObliquingAngle(oblique);
        return table->add(rec);
    }

    // A style whose every field differs from what any record gives.
    static OdGiTextStyle marked() {
        OdGiTextStyle s;
        s.set(L"marker.ttf", L"marker.shx", 9.0, 9.0, 0.9);
        s.setStyleName(L"marker");
        return s;
    }
    // Exact comparison suits these doubles: an untouched style still holds the same literals.
    static void expectMarked(const OdGiTextStyle& s) {
        EXPECT_EQ(s.fileName(), L"marker.ttf");
        EXPECT_EQ(s.bigFontFileName(), L"marker.shx");
        EXPECT_EQ(s.styleName(), L"marker");
        EXPECT_EQ(s.textSize(), 9.0);
        EXPECT_EQ(s.xScale(), 9.0);
        EXPECT_EQ(s.obliquingAngle(), 0.9);
    }

    OdDbDatabasePtr db;
    OdDbDatabase* previous = nullptr;
    OdDbObjectId labelId, typefaceId;
};

}  // namespace

TEST_F(GiTextStyleDb, FillsEveryFieldFromTheRecord) {
    ASSERT_FALSE(labelId.isNull());
    // Each target starts marked, so a field the call forgets would still read 9.0 instead of 2.5,
    // for example.
    OdGiTextStyle byId = marked(), byName = marked(), byFree = marked();
    EXPECT_EQ(fromOdDbTextStyle(byId, labelId), eOk);
    EXPECT_EQ(fromOdDbTextStyle(byName, L"LABEL"), eOk);  // names compare without case
    // This function takes the id first and the style second, the reverse of fromOdDbTextStyle.
    EXPECT_EQ(giFromDbTextStyle(labelId, byFree), eOk);
    for (const OdGiTextStyle* s : {&byId, &byName, &byFree}) {
        EXPECT_EQ(s->fileName(), L"simsun.ttf");
        EXPECT_EQ(s->bigFontFileName(), L"gbcbig.shx");
        // The name comes from the record, not from the LABEL that was asked for.
        EXPECT_EQ(s->styleName(), L"Label");
        EXPECT_EQ(s->textSize(), 2.5);
        EXPECT_EQ(s->xScale(), 0.8);
        EXPECT_EQ(s->obliquingAngle(), 0.2);
    }
}

TEST_F(GiTextStyleDb, StandardStyleOfANewDrawing) {
    OdGiTextStyle s = marked();
    ASSERT_EQ(fromOdDbTextStyle(s, L"standard"), eOk);
    EXPECT_EQ(s.styleName().iCompare(L"Standard"), 0);
    EXPECT_EQ(s.xScale(), 1.0);
    EXPECT_EQ(s.obliquingAngle(), 0.0);
    // Whatever font the drawing names, its text measures with real widths.
    s.setTextSize(3.5);
    // Two CJK characters together must be wider than one capital height; a zero or placeholder
    // width would fail.
    EXPECT_GT(s.extents(L"中文").x, 3.5);
}

TEST_F(GiTextStyleDb, TypefaceStandsInForAMissingFileName) {
    OdGiTextStyle s;
    ASSERT_EQ(fromOdDbTextStyle(s, typefaceId), eOk);
    EXPECT_EQ(s.fileName(), L"DejaVu Sans");
}

TEST_F(GiTextStyleDb, FailuresLeaveTheStyleUnchanged) {
    OdGiTextStyle unknown = marked(), null = marked(), notAStyle = marked(), erased = marked(),
                  noDb = marked();
    {
        // The block releases the record opened for writing before its id is looked up again.
        OdDbObjectPtr rec = typefaceId.openObject(OdDb::kForWrite);
        ASSERT_FALSE(rec.isNull());
        ASSERT_EQ(rec->erase(), eOk);
    }
    OdResult erasedStatus = fromOdDbTextStyle(erased, typefaceId);
    OdResult unknownStatus = fromOdDbTextStyle(unknown, L"no such style");
    OdResult nullStatus = fromOdDbTextStyle(null, OdDbObjectId::kNull);
    OdResult layerStatus = fromOdDbTextStyle(notAStyle, db->getLayerZeroId());
    // Comes last, as the unknown-name lookup above needs a working database. Label does exist in
    // db, so only the missing database can cause this failure.
    oddbHostApplicationServices()->setWorkingDatabase(nullptr);
    OdResult noDbStatus = fromOdDbTextStyle(noDb, L"Label");

    EXPECT_EQ(unknownStatus, eKeyNotFound);
    // Null and erased ids must fail, but which code they give is left open.
    EXPECT_NE(nullStatus, eOk);
    EXPECT_EQ(layerStatus, eNotThatKindOfClass);
    EXPECT_NE(erasedStatus, eOk);
    EXPECT_EQ(noDbStatus, eNoDatabase);
    for (const OdGiTextStyle* s : {&unknown, &null, &notAStyle, &erased, &noDb}) expectMarked(*s);
}

TEST_F(GiTextStyleDb, ExplicitDatabaseWinsOverTheWorkingOne) {
    oddbHostApplicationServices()->setWorkingDatabase(nullptr);
    OdGiTextStyle s = marked();
    // With no working database set, the name can only be found through the third argument.
    EXPECT_EQ(fromOdDbTextStyle(s, L"Label", db.get()), eOk);
    EXPECT_EQ(s.textSize(), 2.5);
}
