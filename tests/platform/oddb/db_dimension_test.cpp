// Dimensions drawn, measured and moved through their anonymous block: the
// dimension's own block moves with it (and back on undo), a copy shares the
// block and is placed by a transform of its own.
#include "db_testing.h"

namespace {

struct DbDimension : DbFixture {
    OdDbObjectId block, line;
    // A block "*D" holding one line from (0, 0) to (100, 0); a dimension of it.
    OdDbObjectId makeDimension() {
        OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
        OdDbBlockTableRecordPtr b = OdDbBlockTableRecord::createObject();
        b->setName(L"*D");
        block = bt->add(b);
        OdDbLinePtr l = OdDbLine::createObject();
        l->setStartPoint(OdGePoint3d(0, 0, 0));
        l->setEndPoint(OdGePoint3d(100, 0, 0));
        line = b->appendOdDbEntity(l);
        l->close();
        b->close();
        bt->close();
        OdDbDimensionPtr d = OdDbDimension::createObject();
        d->setDimBlockId(block);
        d->setDimLinePoint(OdGePoint3d(0, 20, 0));
        d->setTextPosition(OdGePoint3d(50, 22, 0));
        d->setPointAt(13, OdGePoint3d(0, 0, 0));
        d->setPointAt(14, OdGePoint3d(100, 0, 0));
        d->setDimensionText(L"<>");
        return add(d.get());
    }
    static OdGeExtents3d extentsOf(OdDbObjectId id) {
        OdDbEntityPtr e = id.safeOpenObject();
        OdGeExtents3d box;
        EXPECT_EQ(e->getGeomExtents(box), eOk);
        return box;
    }
    OdGePoint3d lineStart() const {
        OdDbLinePtr l = line.safeOpenObject();
        return l->startPoint();
    }
};

void expectBox(const OdGeExtents3d& b, double x0, double y0, double x1, double y1, const char* what) {
    EXPECT_NEAR(b.minPoint().x, x0, 1e-9) << what;
    EXPECT_NEAR(b.minPoint().y, y0, 1e-9) << what;
    EXPECT_NEAR(b.maxPoint().x, x1, 1e-9) << what;
    EXPECT_NEAR(b.maxPoint().y, y1, 1e-9) << what;
}

TEST_F(DbDimension, MeasuredByItsBlockAndMovedWithIt) {
    const OdDbObjectId id = makeDimension();
    expectBox(extentsOf(id), 0, 0, 100, 0, "the block's line, not the points");
    db->setUndoMark();
    {
        OdDbDimensionPtr d = id.safeOpenObject(OdDb::kForWrite);
        ASSERT_EQ(d->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 5, 0))), eOk);
        EXPECT_TRUE(d->dimLinePoint().isEqualTo(OdGePoint3d(10, 25, 0)));
        EXPECT_TRUE(d->pointAt(14).isEqualTo(OdGePoint3d(110, 5, 0)));
        EXPECT_TRUE(d->blockTransform() == OdGeMatrix3d::kIdentity) << "its own block moved instead";
    }
    EXPECT_TRUE(lineStart().isEqualTo(OdGePoint3d(10, 5, 0)));
    expectBox(extentsOf(id), 10, 5, 110, 5, "moved");
    db->undoBack();
    EXPECT_TRUE(lineStart().isEqualTo(OdGePoint3d(0, 0, 0))) << "undo puts the block back";
    expectBox(extentsOf(id), 0, 0, 100, 0, "after undo");
}

TEST_F(DbDimension, CopySharesTheBlockAndLeavesTheSourceAlone) {
    const OdDbObjectId id = makeDimension();
    OdDbEntityPtr copy;
    {
        OdDbDimensionPtr d = id.safeOpenObject();
        ASSERT_EQ(d->getTransformedCopy(OdGeMatrix3d::rotation(OdaPI2, OdGeVector3d::kZAxis), copy), eOk);
    }
    const OdDbObjectId copyId = add(copy.get());
    expectBox(extentsOf(copyId), 0, 0, 0, 100, "the copy, turned");
    {
        // Moved again, the copy stays placed by its transform.
        OdDbDimensionPtr c = copyId.safeOpenObject(OdDb::kForWrite);
        ASSERT_EQ(c->transformBy(OdGeMatrix3d::translation(OdGeVector3d(-5, 0, 0))), eOk);
        EXPECT_EQ(c->dimensionText(), L"<>");
        EXPECT_EQ(c->dimBlockId(), block);
        EXPECT_TRUE(c->pointAt(14).isEqualTo(OdGePoint3d(-5, 100, 0)));
    }
    expectBox(extentsOf(copyId), -5, 0, -5, 100, "the copy, turned and moved");
    expectBox(extentsOf(id), 0, 0, 100, 0, "the source");
    EXPECT_TRUE(lineStart().isEqualTo(OdGePoint3d(0, 0, 0)));
}

TEST_F(DbDimension, WithoutABlockItIsMeasuredByItsPoints) {
    OdDbDimensionPtr d = OdDbDimension::createObject();
    d->setBlockName(L"*D9");
    d->setDimLinePoint(OdGePoint3d(0, 20, 0));
    d->setPointAt(13, OdGePoint3d(-5, 0, 0));
    const OdDbObjectId id = add(d.get());
    expectBox(extentsOf(id), -5, 0, 0, 20, "its points");
    OdDbDimensionPtr back = id.safeOpenObject();
    EXPECT_EQ(back->blockName(), L"*D9") << "the file's name is kept";
    EXPECT_FALSE(back->hasPoint(14));
}

}  // namespace
