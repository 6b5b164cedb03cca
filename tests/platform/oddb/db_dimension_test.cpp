// Dimensions drawn, measured and moved through their anonymous block: the
// dimension's own block moves with it (and back on undo); a copy, or a
// dimension whose block another one shows too, gets a block of its own
// holding the shared block's contents where the dimension shows them.
#include <utility>
#include <vector>

#include "db_testing.h"
#include "oddb/dxf/DxfKeep.h"
#include "oddb/dxf/DxfReader.h"

namespace {

// A block "*D" holding one line from (0, 0) to (100, 0), in the database.
OdDbObjectId makeDimensionBlock(OdDbDatabase* db, OdDbObjectId* line = nullptr) {
    // The table is opened for write because a new record is about to be added to it.
    OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr b = OdDbBlockTableRecord::createObject();
    // Only the prefix is given here. The table completes it with a number, so the first such block
    // of a new drawing reads back as "*D1", which the insertion test relies on.
    b->setName(L"*D");
    const OdDbObjectId block = bt->add(b);
    OdDbLinePtr l = OdDbLine::createObject();
    l->setStartPoint(OdGePoint3d(0, 0, 0));
    l->setEndPoint(OdGePoint3d(100, 0, 0));
    const OdDbObjectId lineId = b->appendOdDbEntity(l);
    // The line's id is handed out only on request. Tests that watch the block's contents need it,
    // the others pass nothing.
    if (line) *line = lineId;
    // Both objects are closed before returning, so callers can open them again at once, even for
    // write.
    l->close();
    b->close();
    return block;
}

// A dimension of that line shown by the block, in model space.
OdDbObjectId addDimension(OdDbDatabase* db, OdDbObjectId block) {
    OdDbDimensionPtr d = OdDbDimension::createObject();
    // The block is set by id with no check that another dimension shows it already. Calling this
    // twice with one block is how the tests build a shared block.
    d->setDimBlockId(block);
    // The dimension line (y = 20) and the text (y = 22) lie well off the block's line at y = 0.
    // Extents therefore tell whether the block or the points were measured.
    d->setDimLinePoint(OdGePoint3d(0, 20, 0));
    d->setTextPosition(OdGePoint3d(50, 22, 0));
    d->setPointAt(13, OdGePoint3d(0, 0, 0));
    d->setPointAt(14, OdGePoint3d(100, 0, 0));
    // The text "<>" stands for the measured value. The copy test checks that it survives a turn
    // and a move unchanged.
    d->setDimensionText(L"<>");
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = ms->appendOdDbEntity(d);
    d->close();
    return id;
}

// The start and end of each line of a block, in order.
std::vector<std::pair<OdGePoint3d, OdGePoint3d>> linesOf(OdDbObjectId block) {
    std::vector<std::pair<OdGePoint3d, OdGePoint3d>> out;
    OdDbBlockTableRecordPtr b = block.safeOpenObject();
    for (OdDbObjectIteratorPtr it = b->newIterator(); !it->done(); it->step()) {
        OdDbLinePtr l = OdDbLine::cast(it->entity());
        // The cast gives null for anything that is not a line, so such entities are left out of
        // the count as well.
        if (!l.isNull()) out.emplace_back(l->startPoint(), l->endPoint());
    }
    return out;
}

// Erases an object, or brings it back when erase is false. The second argument of openObject
// admits erased objects; without it the restoring call could not open its target.
bool EraseById(OdDbObjectId id, bool erase = true) {
    OdDbObjectPtr o = id.openObject(OdDb::kForWrite, true);
    return o->erase(erase) == eOk;
}

// Opens the dimension anew on each call, because a transform or joining the database may have
// given it another block since the last look.
OdDbObjectId blockOf(OdDbObjectId dimension) {
    OdDbDimensionPtr d = dimension.safeOpenObject();
    return d->dimBlockId();
}

// The fields block and line hold what the last makeDimension() created. A bare addDimension() or
// makeDimensionBlock() leaves them alone, so tests can compare against the original block after
// further dimensions are added.
struct DbDimension : DbFixture {
    OdDbObjectId block, line;
    OdDbObjectId makeDimension() {
        block = makeDimensionBlock(db.get(), &line);
        return addDimension(db.get(), block);
    }
    static OdGeExtents3d extentsOf(OdDbObjectId id) {
        OdDbEntityPtr e = id.safeOpenObject();
        OdGeExtents3d box;
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a box cannot do.
        EXPECT_EQ(e->getGeomExtents(box), eOk);
        return box;
    }
    // Reads the line of the original block, whichever block the dimension shows by now. It needs
    // makeDimension() to have run first.
    OdGePoint3d lineStart() const {
        OdDbLinePtr l = line.safeOpenObject();
        return l->startPoint();
    }
    // The one line of a block.
    static std::pair<OdGePoint3d, OdGePoint3d> onlyLine(OdDbObjectId b) {
        const auto lines = linesOf(b);
        EXPECT_EQ(lines.size(), 1u);
        // An empty block yields a pair of default points, since front() on an empty vector is
        // undefined. The size check above has already recorded the failure.
        return lines.empty() ? std::pair<OdGePoint3d, OdGePoint3d>() : lines.front();
    }
};

void expectBox(const OdGeExtents3d& b, double x0, double y0, double x1, double y1, const char* what) {
    EXPECT_NEAR(b.minPoint().x, x0, 1e-9) << what;
    EXPECT_NEAR(b.minPoint().y, y0, 1e-9) << what;
    EXPECT_NEAR(b.maxPoint().x, x1, 1e-9) << what;
    EXPECT_NEAR(b.maxPoint().y, y1, 1e-9) << what;
}

// With a single dimension on the block, transformBy() changes the block's contents directly and
// leaves the block transform at identity. The dimension's own points must move by the same amount.
TEST_F(DbDimension, MeasuredByItsBlockAndMovedWithIt) {
    const OdDbObjectId id = makeDimension();
    // The box is flat at y = 0; had the points been measured it would reach y = 20.
    expectBox(extentsOf(id), 0, 0, 100, 0, "the block's line, not the points");
    // Set after the dimension is built, so that undoing takes back the move but not the dimension
    // itself.
    db->setUndoMark();
    {
        OdDbDimensionPtr d = id.safeOpenObject(OdDb::kForWrite);
        ASSERT_EQ(d->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 5, 0))), eOk);
        // The shift of (10, 5) takes the dimension line point from (0, 20) to (10, 25), and point
        // 14 from (100, 0) to (110, 5).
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

// A transformed copy outside the database still refers to the source's block. Adding it to the
// database is the step that gives it a block of its own with the turned contents, and later moves
// change that block alone.
TEST_F(DbDimension, CopyGetsABlockOfItsOwnAndLeavesTheSourceAlone) {
    const OdDbObjectId id = makeDimension();
    OdDbEntityPtr copy;
    {
        OdDbDimensionPtr d = id.safeOpenObject();
        // A quarter turn about the origin takes the line's end from (100, 0) to (0, 100), which is
        // what the copy's own block must hold below.
        ASSERT_EQ(d->getTransformedCopy(OdGeMatrix3d::rotation(OdaPI2, OdGeVector3d::kZAxis), copy), eOk);
        // Before it joins the database the copy shows the source's block, placed.
        EXPECT_EQ(OdDbDimension::cast(copy.get())->dimBlockId(), block);
    }
    // The mark comes before the copy is added, so one undoBack() covers the addition, the new
    // block and the later move.
    db->setUndoMark();
    const OdDbObjectId copyId = add(copy.get());
    const OdDbObjectId own = blockOf(copyId);
    ASSERT_NE(own, block);
    {
        OdDbBlockTableRecordPtr b = own.safeOpenObject();
        EXPECT_TRUE(b->isAnonymous());
        EXPECT_EQ(b->getName().left(2), L"*D");
        OdDbDimensionPtr c = copyId.safeOpenObject();
        EXPECT_EQ(c->blockName(), b->getName()) << "the copy names its block";
        EXPECT_TRUE(c->blockTransform() == OdGeMatrix3d::kIdentity);
        EXPECT_FALSE(c->sharesBlock());
    }
    auto l = onlyLine(own);
    expectNear(l.first, OdGePoint3d(0, 0, 0));
    expectNear(l.second, OdGePoint3d(0, 100, 0));
    expectBox(extentsOf(copyId), 0, 0, 0, 100, "the copy, turned");
    {
        // Moved again, its own block moves with it.
        OdDbDimensionPtr c = copyId.safeOpenObject(OdDb::kForWrite);
        ASSERT_EQ(c->transformBy(OdGeMatrix3d::translation(OdGeVector3d(-5, 0, 0))), eOk);
        EXPECT_EQ(c->dimensionText(), L"<>");
        // Point 14 has been through both transforms: (100, 0) turned to (0, 100), then shifted to
        // (-5, 100).
        EXPECT_TRUE(c->pointAt(14).isEqualTo(OdGePoint3d(-5, 100, 0)));
    }
    l = onlyLine(own);
    expectNear(l.first, OdGePoint3d(-5, 0, 0));
    expectNear(l.second, OdGePoint3d(-5, 100, 0));
    expectBox(extentsOf(copyId), -5, 0, -5, 100, "the copy, turned and moved");
    expectBox(extentsOf(id), 0, 0, 100, 0, "the source");
    EXPECT_TRUE(lineStart().isEqualTo(OdGePoint3d(0, 0, 0)));
    // Undoing the copy takes its block with it.
    db->undoBack();
    // Either outcome counts as gone: an id that is no longer valid, or one whose object is erased.
    EXPECT_FALSE(own.isValid() && !own.isErased()) << "the copy's block is gone";
    EXPECT_EQ(blockOf(id), block);
}

// Two dimensions on one block are transformed in turn. Each must leave the shared block untouched
// and end up with a separate block, and undo must restore both the shared id and the sharing flag.
TEST_F(DbDimension, MovingADimensionWhoseBlockIsSharedGivesItItsOwnFirst) {
    struct Case {
        const char* what;
        OdGeMatrix3d xform;
        OdGePoint3d start, end;
    };
    // The expected ends come from the line (0, 0) to (100, 0). Scaling by 2 about (10, 0), for
    // example, gives 10 + 2 * (0 - 10) = -10 and 10 + 2 * (100 - 10) = 190.
    const Case cases[] = {
        {"moved", OdGeMatrix3d::translation(OdGeVector3d(10, 5, 0)), {10, 5, 0}, {110, 5, 0}},
        {"turned", OdGeMatrix3d::rotation(OdaPI2, OdGeVector3d::kZAxis), {0, 0, 0}, {0, 100, 0}},
        {"mirrored", OdGeMatrix3d::mirroring(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis),
         {0, 0, 0}, {-100, 0, 0}},
        {"scaled", OdGeMatrix3d::scaling(2.0, OdGePoint3d(10, 0, 0)), {-10, 0, 0}, {190, 0, 0}},
    };
    for (const Case& c : cases) {
        // Set up again for each case, so that makeDimension() refills block and line and nothing
        // carries over from the case before.
        SetUp();
        const OdDbObjectId first = makeDimension();
        const OdDbObjectId second = addDimension(db.get(), block);  // as a file may have it
        // Runs once both dimensions exist. Both must be flagged, not just the one added later,
        // since either may be moved first.
        OdDbDimension::markSharedBlocks(db.get());
        {
            OdDbDimensionPtr d = first.safeOpenObject();
            EXPECT_TRUE(d->sharesBlock()) << c.what;
            OdDbDimensionPtr e = second.safeOpenObject();
            EXPECT_TRUE(e->sharesBlock()) << c.what;
        }
        db->setUndoMark();
        // Both change, one after the other: each shows the shared picture changed once.
        for (const OdDbObjectId& id : {first, second}) {
            {
                OdDbDimensionPtr d = id.safeOpenObject(OdDb::kForWrite);
                ASSERT_EQ(d->transformBy(c.xform), eOk) << c.what;
            }
            const OdDbObjectId own = blockOf(id);
            EXPECT_NE(own, block) << c.what;
            // The second dimension is the telling one. Had the first move altered the shared
            // block, the "moved" case would show the second line starting at (20, 10) instead of
            // (10, 5).
            const auto l = onlyLine(own);
            expectNear(l.first, c.start);
            expectNear(l.second, c.end);
            OdDbDimensionPtr d = id.safeOpenObject();
            EXPECT_TRUE(d->blockTransform() == OdGeMatrix3d::kIdentity) << c.what;
            EXPECT_FALSE(d->sharesBlock()) << c.what;
        }
        EXPECT_NE(blockOf(first), blockOf(second)) << c.what;
        EXPECT_TRUE(lineStart().isEqualTo(OdGePoint3d(0, 0, 0))) << c.what << ": the shared block stays as read";
        // The ids are noted before undoing, because afterwards both dimensions refer to the shared
        // block again.
        const OdDbObjectId made[] = {blockOf(first), blockOf(second)};
        db->undoBack();
        for (const OdDbObjectId& id : {first, second}) {
            OdDbDimensionPtr d = id.safeOpenObject();
            EXPECT_EQ(d->dimBlockId(), block) << c.what << ": undone";
            EXPECT_TRUE(d->sharesBlock()) << c.what << ": undone";
        }
        for (const OdDbObjectId& id : made) EXPECT_FALSE(id.isValid() && !id.isErased()) << c.what << ": undone";
    }
}

// Both drawings own a block with the same anonymous name, told apart by their lines: the
// destination's ends at (100, 0), the source's at (0, 50). After insertion each dimension must
// still show its own line.
TEST_F(DbDimension, InsertedDrawingsDimensionsKeepTheirOwnBlocks) {
    // The destination has a "*D1" of its own; the source's "*D1" must not take its place.
    const OdDbObjectId here = makeDimension();
    OdDbDatabasePtr src = OdDbDatabase::createObject(true);
    OdDbObjectId srcLine;
    const OdDbObjectId srcBlock = makeDimensionBlock(src.get(), &srcLine);
    {
        OdDbLinePtr l = srcLine.safeOpenObject(OdDb::kForWrite);
        l->setEndPoint(OdGePoint3d(0, 50, 0));
        OdDbBlockTableRecordPtr b = srcBlock.safeOpenObject();
        // The clash of names is the point of the test, so it is asserted before inserting.
        ASSERT_EQ(b->getName(), L"*D1");
    }
    addDimension(src.get(), srcBlock);
    const OdDbObjectId inserted = db->insert(L"T", src.get());
    OdDbObjectId dim;
    {
        OdDbBlockTableRecordPtr t = inserted.safeOpenObject();
        // The source holds a single dimension, so the one found in the inserted block is its copy.
        for (OdDbObjectIteratorPtr it = t->newIterator(); !it->done(); it->step())
            if (OdDbDimension::cast(it->entity()).get()) dim = it->objectId();
    }
    ASSERT_FALSE(dim.isNull());
    const OdDbObjectId copied = blockOf(dim);
    EXPECT_NE(copied, block);
    {
        OdDbBlockTableRecordPtr b = copied.safeOpenObject();
        EXPECT_TRUE(b->isAnonymous());
        EXPECT_NE(b->getName(), L"*D1");
    }
    auto l = onlyLine(copied);
    expectNear(l.second, OdGePoint3d(0, 50, 0));
    l = onlyLine(block);
    expectNear(l.second, OdGePoint3d(100, 0, 0));
    EXPECT_EQ(blockOf(here), block);
}

// Whether a saved drawing holds a block of that name.
bool savedWithBlock(OdDbDatabase* db, const OdString& name) {
    const std::string dxf = dxf::writeDxf(*db);
    // The name must fill the whole line after group code 2. The closing newline keeps "*D1" from
    // matching "*D10".
    return dxf.find("\n  2\n" + name.toUtf8() + "\n") != std::string::npos;
}

OdString nameOf(OdDbObjectId block) {
    OdDbBlockTableRecordPtr b = block.safeOpenObject();
    return b->getName();
}

// Whether the block is written depends on what still shows it at the time of saving. The block
// itself is never erased here, which is why bringing back a dimension is enough to have it saved
// again.
TEST_F(DbDimension, TheBlockOfAnErasedDimensionIsNotSaved) {
    const OdDbObjectId id = makeDimension();
    const OdString name = nameOf(block);
    EXPECT_TRUE(savedWithBlock(db.get(), name));
    const OdDbObjectId twin = addDimension(db.get(), block);
    ASSERT_TRUE(EraseById(id));
    EXPECT_TRUE(savedWithBlock(db.get(), name)) << "another dimension still shows it";
    ASSERT_TRUE(EraseById(twin));
    EXPECT_FALSE(savedWithBlock(db.get(), name)) << "nothing shows it";
    EXPECT_FALSE(block.isErased()) << "the drawing keeps it for undo";
    // Only the twin comes back while the first dimension stays erased; one live user is enough.
    ASSERT_TRUE(EraseById(twin, false));
    EXPECT_TRUE(savedWithBlock(db.get(), name)) << "brought back with its dimension";
    // A block that no dimension names (as a file may hold one) stays.
    const OdDbObjectId unused = makeDimensionBlock(db.get());
    EXPECT_TRUE(savedWithBlock(db.get(), nameOf(unused)));
    // So does one that an entity kept as read names.
    ASSERT_TRUE(EraseById(twin));
    EXPECT_FALSE(savedWithBlock(db.get(), name));
    dxf::OdDbRawEntityPtr raw = dxf::OdDbRawEntity::createObject();
    // The record is kept as pairs of group code and text, and the pair with code 2 carries the
    // block's name.
    raw->setRecords({dxf::RawRecord{"ARC_DIMENSION", {{100, "AcDbDimension"}, {2, name.toUtf8()}}}});
    add(raw.get());
    EXPECT_TRUE(savedWithBlock(db.get(), name)) << "an entity kept as read shows it";
}

// With no block to measure, the box comes from the points that were set: x from -5 (point 13) to
// 0, y from 0 to 20 (dimension line point).
TEST_F(DbDimension, WithoutABlockItIsMeasuredByItsPoints) {
    OdDbDimensionPtr d = OdDbDimension::createObject();
    // This drawing has no block of that name, so the name must survive as plain text when the
    // dimension joins the database.
    d->setBlockName(L"*D9");
    d->setDimLinePoint(OdGePoint3d(0, 20, 0));
    d->setPointAt(13, OdGePoint3d(-5, 0, 0));
    const OdDbObjectId id = add(d.get());
    expectBox(extentsOf(id), -5, 0, 0, 20, "its points");
    OdDbDimensionPtr back = id.safeOpenObject();
    EXPECT_EQ(back->blockName(), L"*D9") << "the file's name is kept";
    // A point that was never set is reported as absent rather than as one at the origin.
    EXPECT_FALSE(back->hasPoint(14));
}

}  // namespace
