/*
 * Exercises the IM_ block helpers on a real database: inserting a drawing file as a block,
 * renaming and deleting definitions, and fitting attribute text into the box its definition
 * describes. The fixture writes a small template file for each test, and most tests insert it,
 * change the reference or its text, call a helper and read the result back from the database.
 * References travel as sds_name pairs, which the fixture's open turns into objects. Objects opened
 * for writing are closed, by scope or by release, before a helper needs them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "../support/QvTestHost.h"
#include "host/commands/HostCommands.h"
#include "oddb/OdDb.h"
#include "sharekit/ImBlock.h"
#include "sharekit/ImResbuf.h"

namespace {

// A one-cell template: a 40 x 8 frame whose lower right corner is the base
// point, and fit-box attribute definitions "A" (cell) and "N" (not a fit box).
void WriteTemplate(const std::string& path) {
    // Builds the template in a database of its own, so the test's working drawing stays untouched
    // until the file is inserted.
    OdDbDatabasePtr t = OdDbDatabase::createObject(true);
    OdDbBlockTableRecordPtr ms = t->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // Each row is one line as start x, start y, end x, end y: bottom, top, left and right edge.
    const double frame[4][4] = {{-40, 0, 0, 0}, {-40, 8, 0, 8}, {-40, 0, -40, 8}, {0, 0, 0, 8}};
    for (const auto& f : frame) {
        OdDbLinePtr l = OdDbLine::createObject();
        l->setDatabaseDefaults(t.get());
        l->setStartPoint(OdGePoint3d(f[0], f[1], 0));
        l->setEndPoint(OdGePoint3d(f[2], f[3], 0));
        ms->appendOdDbEntity(l.get());
    }
    for (const wchar_t* tag : {L"A", L"N"}) {
        OdDbAttributeDefinitionPtr a = OdDbAttributeDefinition::createObject();
        a->setDatabaseDefaults(t.get());
        a->setTag(tag);
        a->setHeight(3);
        if (tag[0] == L'A') {
            // Fit mode makes position and alignment point the two ends of the text, so together
            // they describe the cell: from x -39 to x -1, 38 wide, with one unit of margin to the
            // frame on either side.
            a->setHorizontalMode(OdDb::kTextFit);
            a->setVerticalMode(OdDb::kTextBase);
            a->setPosition(OdGePoint3d(-39, 2, 0));
            a->setAlignmentPoint(OdGePoint3d(-1, 2, 0));
        } else {
            // N keeps the default left alignment and has no second point, so it has no box to fit.
            // The tests use it to show that such attributes are passed over.
            a->setPosition(OdGePoint3d(-20, 5, 0));
        }
        ms->appendOdDbEntity(a.get());
    }
    // Model space is open for write and is let go before the database is written out.
    ms.release();
    t->writeFile(OdString::fromUtf8(path));
}

class ImBlockTest : public qvtest::HostTest {
protected:
    void SetUp() override {
        // Must run first: sysDir and db, used below, come from the base fixture.
        HostTest::SetUp();
        ichost::registerHostCommands();
        file = (sysDir / "CELL_B.dxf").string();
        WriteTemplate(file);
        OdDbObjectPtr t = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
        OdSmartPtr<OdDbLayerTableRecord> r = OdDbLayerTableRecord::createObject();
        // The layer that the first insertion test asks for; a new drawing has just layer 0.
        r->setName(L"TABLE");
        OdDbSymbolTable::cast(t.get())->add(r.get());
    }
    // safeOpenObject throws if the object cannot be opened, whereas the cast gives null if it is
    // not a block reference. The caller holds the object open until the returned pointer goes
    // away.
    OdDbBlockReferencePtr open(const sds_name e, OdDb::OpenMode mode = OdDb::kForRead) {
        OdDbObjectId id;
        oddbGetObjectId(id, e);
        return OdDbBlockReference::cast(id.safeOpenObject(mode));
    }
    CString blockNameOf(const sds_name e) {
        OdDbBlockReferencePtr r = open(e);
        OdDbBlockTableRecordPtr b = r->blockTableRecord().safeOpenObject(OdDb::kForRead);
        // CString holds narrow text here, hence the conversion to GBK.
        return CString(b->getName().toGbk());
    }
    // The attribute tagged tag of reference e, open for write.
    OdDbAttributePtr attribute(const sds_name e, const wchar_t* tag) {
        // The attribute stays open for write as long as the caller keeps the pointer. Without a
        // matching tag the result is null, and the tests call this for tags the template is known
        // to have.
        OdDbBlockReferencePtr r = open(e);
        for (OdDbObjectIteratorPtr it = r->attributeIterator(); !it->done(); it->step()) {
            OdDbAttributePtr a = OdDbAttribute::cast(it->entity(OdDb::kForWrite));
            if (!a.isNull() && a->tag() == tag) return a;
        }
        return OdDbAttributePtr();
    }
    std::string file;
};

TEST_F(ImBlockTest, InsertsAFileUnderTheGivenNameOnTheGivenLayer) {
    CString name = "CELL";
    sds_name ref = {0, 0};
    const double at[3] = {100, 50, 0};
    ASSERT_EQ(IM_InsertDwgFile(file.c_str(), &name, ref, at, "TABLE", 2.0, 0), 1) << io.transcript;
    EXPECT_STREQ(name, "CELL");
    EXPECT_STREQ(blockNameOf(ref), "CELL");
    OdDbBlockReferencePtr r = open(ref);
    EXPECT_EQ(r->position(), OdGePoint3d(100, 50, 0));
    EXPECT_EQ(r->scaleFactors().sx, 2.0);
    EXPECT_EQ(r->scaleFactors().sy, 2.0);
    EXPECT_EQ(r->layer(), OdString(L"TABLE"));
    // One attribute for each of the two definitions, A and N.
    EXPECT_EQ(r->attributeIds().size(), 2u);
    r.release();

    // ATTREQ decides whether INSERT asks for attribute values. It belongs to the user's session,
    // so an insertion has to put it back.
    sds_resbuf rb{};
    ASSERT_EQ(icedGetVar("ATTREQ", &rb), RTNORM);
    EXPECT_EQ(rb.resval.rint, 1);  // restored after the insertion
}

TEST_F(ImBlockTest, AnExistingBlockIsInsertedButTheFileMustExist) {
    CString name = "CELL";
    sds_name first = {0, 0}, second = {0, 0};
    ASSERT_EQ(IM_InsertDwgFile(file.c_str(), &name, first, nullptr, "0", 1.0, 0), 1);
    ASSERT_EQ(IM_InsertDwgFile(file.c_str(), &name, second, nullptr, "0", 1.0, 0), 1);
    EXPECT_STREQ(blockNameOf(second), "CELL");
    // Equal record ids show that the second insertion used the definition already there and did
    // not make another.
    EXPECT_EQ(open(first)->blockTableRecord(), open(second)->blockTableRecord());
    sds_name third = {0, 0};
    // CELL is defined by now, so the name alone would be enough to insert it; the file is required
    // all the same.
    EXPECT_EQ(IM_InsertDwgFile((sysDir / "missing.dxf").c_str(), &name, third, nullptr, "0", 1.0, 0), 0);
    EXPECT_EQ(IM_InsertDwgFile(nullptr, &name, third, nullptr, "0", 1.0, 0), 0);
}

TEST_F(ImBlockTest, AnonymousNamesAreNormalisedAndMadeUnique) {
    // The helper rewrites the name in place. An empty name, or a star not followed by a letter,
    // takes the given default: "*9" becomes "*U". A letter after the star wins over the default
    // and is raised to upper case, so "*ab" becomes "*A". What follows the letter is dropped, and
    // a name without a star stays as it is.
    const struct { const char* in; const char* out; int anonymous; } cases[] = {
        {"", "*U", 1}, {"*", "*U", 1}, {"*u12", "*U", 1}, {"*9", "*U", 1}, {"*ab", "*A", 1}, {"NAME", "NAME", 0},
    };
    for (const auto& c : cases) {
        CString name = c.in;
        EXPECT_EQ(IM_IsNameAnonymous(name, 'U'), c.anonymous) << c.in;
        EXPECT_STREQ(name, c.out) << c.in;
    }
    CString name = "";
    sds_name ref = {0, 0};
    ASSERT_EQ(IM_InsertDwgFile(file.c_str(), &name, ref, nullptr, "0", 1.0, 0), 1);  // keeps its own name
    // Inserted under an empty name, the block has a name the test cannot know beforehand, so it is
    // read from the reference.
    const CString own = blockNameOf(ref);
    CString anonymous = "*u12";
    EXPECT_EQ(IM_RenameBlock(own, anonymous), 1);
    // The prefix alone can be compared, because the database chooses the rest. The variable passed
    // in receives the final name, which must agree with the one the reference now shows.
    EXPECT_EQ(anonymous.Left(2), CString("*U"));
    EXPECT_GT(anonymous.GetLength(), 2);  // the unique name the database gave
    EXPECT_STREQ(blockNameOf(ref), anonymous);
}

TEST_F(ImBlockTest, RenameToAUsedNameIsRefusedAndDeleteRemovesADefinition) {
    CString a = "ONE", b = "TWO";
    sds_name ra = {0, 0}, rb = {0, 0};
    ASSERT_EQ(IM_InsertDwgFile(file.c_str(), &a, ra, nullptr, "0", 1.0, 0), 1);
    ASSERT_EQ(IM_InsertDwgFile(file.c_str(), &b, rb, nullptr, "0", 1.0, 0), 1);
    CString target = "ONE";
    // ONE is held by a live reference, so the rename is refused and TWO keeps its name. An
    // unreferenced block in the way is treated differently, as the later rename test shows.
    EXPECT_EQ(IM_RenameBlock("TWO", target), 0);
    EXPECT_STREQ(blockNameOf(rb), "TWO");
    // Deleting a definition that does not exist counts as success.
    EXPECT_EQ(IM_DeleteBlockDefine("NOSUCH"), 1);
}

TEST_F(ImBlockTest, AttributesFitTheirBoxes) {
    // The box runs from -39 to -1, so left text stands at -39, right text at -1 and centred text
    // at (-39 - 1) / 2 = -20. Keywords are matched without regard to case, and an empty one means
    // centred. A text too long for the box stays in fit mode whatever the keyword.
    const struct { const wchar_t* text; const char* keyword; int fits; OdDb::TextHorzMode mode; double x; } cases[] = {
        {L"12", "LEFT", 1, OdDb::kTextLeft, -39},
        {L"12", "right", 1, OdDb::kTextRight, -1},
        {L"12", "", 1, OdDb::kTextCenter, -20},
        {L"A very long text that cannot fit", "LEFT", 0, OdDb::kTextFit, -39},
    };
    for (const auto& c : cases) {
        CString name = "CELL";
        sds_name ref = {0, 0};
        // With no point given the reference stands at the origin at scale 1, so the expected x
        // values are the template's own.
        ASSERT_EQ(IM_InsertDwgFile(file.c_str(), &name, ref, nullptr, "0", 1.0, 0), 1);
        // The returned pointer is a temporary, so the attribute is closed again at the end of this
        // statement, before the helper works on it.
        attribute(ref, L"A")->setTextString(c.text);
        OdDbObjectId id;
        oddbGetObjectId(id, ref);
        // The answer says that the reference was handled, not that the text fitted: the long text
        // gives 1 here as well, while the direct call further down gives 0.
        EXPECT_EQ(IM_RealignAttribute(id, 1.0, c.keyword), 1);
        OdDbAttributePtr a = attribute(ref, L"A");
        EXPECT_EQ(a->horizontalMode(), c.mode) << c.keyword;
        EXPECT_EQ(a->verticalMode(), OdDb::kTextBase);
        // Left and fitted text stand at their position; right and centred
        // text at their alignment point (the database derives the position).
        const bool byPosition = c.mode == OdDb::kTextLeft || c.mode == OdDb::kTextFit;
        EXPECT_NEAR(byPosition ? a->position().x : a->alignmentPoint().x, c.x, 1e-9) << c.keyword;
        // Squeezed text needs both ends of the box, so the alignment point is checked in addition
        // to the position.
        if (c.mode == OdDb::kTextFit) {
            EXPECT_NEAR(a->alignmentPoint().x, -1, 1e-9);
        }
        OdDbAttributePtr n = attribute(ref, L"N");  // not a fit box: as inserted
        EXPECT_EQ(n->horizontalMode(), OdDb::kTextLeft);
        EXPECT_NEAR(n->position().x, -20, 1e-9);
        // Directly, for the answer.
        OdDbBlockReferencePtr r = open(ref);
        OdDbBlockTableRecordPtr b = r->blockTableRecord().safeOpenObject(OdDb::kForRead);
        for (OdDbObjectIteratorPtr it = b->newIterator(); !it->done(); it->step()) {
            OdDbAttributeDefinitionPtr d = OdDbAttributeDefinition::cast(it->entity());
            if (!d.isNull() && d->tag() == L"A") {
                // The attribute has been aligned once already. The same answer the second time
                // shows that the box is taken from the definition and not from the attribute's
                // changed alignment.
                EXPECT_EQ(IM_SetAttribAlignFromAttdef(a.get(), d.get(), r.get(), 1.0, c.keyword), c.fits);
            }
        }
    }
    // A zero pair names no entity, and the answer is 0.
    const std::int32_t none[2] = {0, 0};
    EXPECT_EQ(IM_RealignAttribute(none, 1.0, "LEFT"), 0);
}

// An insertion that makes no block reference answers 0 and clears the
// reference, whatever the drawing held before.
TEST_F(ImBlockTest, FailedInsertionClearsTheReference) {
    const std::string garbage = (sysDir / "BROKEN_B.dxf").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // insertion reads it.
    std::ofstream(garbage) << "this is not a drawing\n";
    // The empty drawing has to come first, because the line stays in it. With the line present,
    // the drawing has a last entity that is not the new reference and must not be taken for it.
    for (bool withLine : {false, true}) {
        if (withLine) {
            OdDbLinePtr l = OdDbLine::createObject();
            l->setEndPoint(OdGePoint3d(10, 0, 0));
            OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
            ms->appendOdDbEntity(l.get());
        }
        CString name = "BROKEN";
        // Starts from non-zero values, so the zeros checked below must have been written by the
        // call.
        sds_name ref = {7, 7};
        EXPECT_EQ(IM_InsertDwgFile(garbage.c_str(), &name, ref, nullptr, "0", 1.0, 0), 0) << withLine;
        EXPECT_EQ(ref[0], 0) << withLine;
        EXPECT_EQ(ref[1], 0) << withLine;
        // The setting has to be restored on the failing path too.
        sds_resbuf rb{};
        ASSERT_EQ(icedGetVar("ATTREQ", &rb), RTNORM);
        EXPECT_EQ(rb.resval.rint, 1) << withLine;
    }
}

// A zero or non-finite scale or rotation is refused before the host is asked,
// so the user's next answers stay theirs and nothing is inserted.
TEST_F(ImBlockTest, AScaleOrRotationTheInsertionCannotTakeIsRefused) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    // Pairs of scale and rotation. Negative zero compares equal to zero and is refused with it;
    // the last pair has a good scale, so its rotation alone causes the refusal.
    const std::pair<double, double> cases[] = {{0.0, 0.0}, {-0.0, 0.0}, {nan, 0.0}, {inf, 0.0}, {1.0, nan}};
    for (const auto& [scale, rotation] : cases) {
        // Stands for the user's next answer. If the insertion were started, it could read this
        // line as its own input.
        script({"100,100"});
        CString name = "CELL";
        sds_name ref = {7, 7};
        EXPECT_EQ(IM_InsertDwgFile(file.c_str(), &name, ref, nullptr, "0", scale, rotation), 0) << scale;
        EXPECT_EQ(ref[0], 0) << scale;
        EXPECT_EQ(io.lines.size(), 1u) << scale;  // the user's answer is not taken
        // The unread answer is removed, or the count of one would be wrong in the next round.
        io.lines.clear();
    }
    // The drawing started empty, so having no last entity covers the five calls together.
    sds_name last = {0, 0};
    EXPECT_NE(icdbEntLast(last), RTNORM);  // nothing was inserted
}

// Block names are looked up without regard to case: a change of case only is
// a rename of the block itself, and an unused block under the new name gives way.
TEST_F(ImBlockTest, RenameChangesCaseAndReplacesUnusedBlocks) {
    // Adds an empty definition with no references, which makes it an unused block. Table and
    // record are closed when the lambda returns, before the rename has to open them.
    auto addBlock = [this](const wchar_t* name) {
        OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
        OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
        block->setName(name);
        return table->add(block.get());
    };
    auto exists = [this](const wchar_t* name) {
        OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForRead);
        return !table->getAt(name).isNull();
    };
    // The spare block plays two parts: in the first row it is the block being renamed, in the last
    // it holds the wanted name. The flag used says whether the block named in from is inserted
    // from the file and so has a live reference.
    const struct { const wchar_t* spare; bool used; const char* from; const char* to; } cases[] = {
        {L"LOOSE", false, "LOOSE", "loose"},  // unused block, case only
        {nullptr, true, "CELL", "cell"},      // used block, case only
        {nullptr, true, "CELL", "CELL"},      // the same name
        {L"SPARE", true, "CELL", "SPARE"},    // an unused block is in the way
    };
    for (const auto& c : cases) {
        OdDbObjectId spareId;
        if (c.spare) spareId = addBlock(c.spare);
        sds_name ref = {0, 0};
        if (c.used) {
            CString name = c.from;
            ASSERT_EQ(IM_InsertDwgFile(file.c_str(), &name, ref, nullptr, "0", 1.0, 0), 1);
        }
        CString target = c.to;
        EXPECT_EQ(IM_RenameBlock(c.from, target), 1) << c.from << " -> " << c.to;
        EXPECT_STREQ(target, c.to);
        if (c.used) {
            // STREQ compares case, so "CELL" renamed to "cell" passes only if the stored name
            // really changed.
            EXPECT_STREQ(blockNameOf(ref), c.to);
            if (c.spare) {
                EXPECT_TRUE(spareId.isErased());  // the unused one gave way
            }
        } else {
            // The record itself must survive: a change of case is not to erase the block as if it
            // stood in its own way.
            EXPECT_FALSE(spareId.isErased()) << c.from;
            OdDbBlockTableRecordPtr block = spareId.safeOpenObject(OdDb::kForRead);
            EXPECT_EQ(block->getName(), OdString(L"loose"));
        }
        // The table lookup ignores case, so this proves that a block of that name is present; its
        // spelling is checked above.
        EXPECT_TRUE(exists(OdString::fromGbk(c.to).c_str()));
        // Clean up so that the next case starts from a drawing without the block.
        OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForRead);
        // Names differing in case count as the same block, so a "cell" left behind would be found
        // and reused when the next case inserts "CELL".
        OdDbObjectId left = table->getAt(OdString::fromGbk(c.to));
        table.release();
        if (c.used) {
            // The reference goes before its definition, so that no reference is left pointing to
            // an erased block.
            OdDbEntityPtr r = OdDbEntity::cast(open(ref, OdDb::kForWrite));
            r->erase();
        }
        OdDbObjectPtr b = left.safeOpenObject(OdDb::kForWrite);
        b->erase();
    }
}

// The box follows the reference's X scale and insertion point; the given
// width factor goes to the attribute.
TEST_F(ImBlockTest, BoxesFollowTheReferencesScaleAndPosition) {
    // Template x is doubled and added to the insertion point: left 100 - 78 = 22, right 100 - 2 =
    // 98, middle 100 - 40 = 60. MIDDLE gives centred text on the baseline, as the empty keyword
    // does.
    const struct { const char* keyword; OdDb::TextHorzMode mode; double x; } cases[] = {
        {"Left", OdDb::kTextLeft, 100 - 39 * 2},
        {"RIGHT", OdDb::kTextRight, 100 - 1 * 2},
        {"MIDDLE", OdDb::kTextCenter, 100 - 20 * 2},
    };
    for (const auto& c : cases) {
        CString name = "CELL";
        sds_name ref = {0, 0};
        const double at[3] = {100, 50, 0};
        ASSERT_EQ(IM_InsertDwgFile(file.c_str(), &name, ref, at, "0", 2.0, 0), 1);
        attribute(ref, L"A")->setTextString(L"12");
        EXPECT_EQ(IM_RealignAttribute(ref, 0.7, c.keyword), 1);
        OdDbAttributePtr a = attribute(ref, L"A");
        EXPECT_EQ(a->horizontalMode(), c.mode) << c.keyword;
        // The factor is stored as given and is not multiplied by the reference's scale of 2.
        EXPECT_NEAR(a->widthFactor(), 0.7, 1e-12) << c.keyword;
        // Left text is placed by its position, the other two by their alignment point.
        const OdGePoint3d where = c.mode == OdDb::kTextLeft ? a->position() : a->alignmentPoint();
        EXPECT_NEAR(where.x, c.x, 1e-9) << c.keyword;
        // The baseline lies 2 above the base point in the template, so it comes to 50 + 4 = 54.
        EXPECT_NEAR(where.y, 50 + 2 * 2, 1e-9) << c.keyword;
    }
}

TEST_F(ImBlockTest, DeletingADefinitionLeavesNoBlockOfThatName) {
    {
        // The inner scope closes the table and the record before the search and the deletion
        // below.
        OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
        OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
        block->setName(L"UNUSED");
        table->add(block.get());
    }
    sds_resbuf* found = icdbTblSearch("BLOCK", "UNUSED", 0);
    ASSERT_NE(found, nullptr);
    // The search returns a result buffer that the caller has to free.
    icutRelRb(found);
    EXPECT_EQ(IM_DeleteBlockDefine("UNUSED"), 1);
    EXPECT_EQ(icdbTblSearch("BLOCK", "UNUSED", 0), nullptr);
    // A second deletion finds nothing to do and still answers 1.
    EXPECT_EQ(IM_DeleteBlockDefine("UNUSED"), 1);
}

}  // namespace

// References turned, turned over by a negative scale, or mirrored: the box is
// where the insertion put the definition's two points, and its width does not
// take the sign of the scale, so a short text still fits.
TEST_F(ImBlockTest, BoxesFollowTurnedAndMirroredReferences) {
    // The definition's box runs from (-39, 2) to (-1, 2); references stand at (100, 50).
    const struct {
        const char* what;
        // Rotation is in degrees and the scale applies to X and Y alike. A quarter turn takes
        // (-39, 2) to (-2, -39), which at (100, 50) is (98, 11). Scale -1 takes it to (39, -2),
        // which is (139, 48).
        double rotation, scale;
        bool mirror;  // mirrored about the line x = 100 after the insertion
        // Where the definition's position and its alignment point should end up in the drawing.
        // Mirroring about x = 100 turns 61 into 200 - 61 = 139 and leaves y at 52.
        OdGePoint3d p, a;
    } references[] = {
        {"upright", 0, 1, false, {61, 52, 0}, {99, 52, 0}},
        {"turned a quarter", 90, 1, false, {98, 11, 0}, {98, 49, 0}},
        {"negative scale", 0, -1, false, {139, 48, 0}, {101, 48, 0}},
        {"mirrored", 0, 1, true, {139, 52, 0}, {101, 52, 0}},
    };
    const struct { const wchar_t* text; const char* keyword; int fits; OdDb::TextHorzMode mode; } texts[] = {
        {L"12", "LEFT", 1, OdDb::kTextLeft},
        {L"12", "RIGHT", 1, OdDb::kTextRight},
        {L"12", "", 1, OdDb::kTextCenter},
        {L"A very long text that cannot fit", "LEFT", 0, OdDb::kTextFit},
    };
    for (const auto& r : references) {
        for (const auto& t : texts) {
            CString name = "CELL";
            sds_name ref = {0, 0};
            const double at[3] = {100, 50, 0};
            ASSERT_EQ(IM_InsertDwgFile(file.c_str(), &name, ref, at, "0", r.scale, r.rotation), 1) << r.what;
            // Done on the finished reference, since the insertion has no parameter for it. The
            // inner scope closes the reference again before the text is set.
            if (r.mirror) {
                OdDbBlockReferencePtr w = open(ref, OdDb::kForWrite);
                ASSERT_EQ(w->transformBy(OdGeMatrix3d::mirroring(OdGePoint3d(100, 0, 0), OdGeVector3d::kXAxis)), eOk);
            }
            attribute(ref, L"A")->setTextString(t.text);
            OdDbBlockReferencePtr reference = open(ref);
            OdDbBlockTableRecordPtr block = reference->blockTableRecord().safeOpenObject(OdDb::kForRead);
            OdDbAttributeDefinitionPtr definition;
            for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
                OdDbAttributeDefinitionPtr d = OdDbAttributeDefinition::cast(it->entity());
                if (!d.isNull() && d->tag() == L"A") definition = d;
            }
            // Stops here if the template's definition was not found, because the calls below
            // dereference it.
            ASSERT_FALSE(definition.isNull());
            OdDbAttributePtr a = attribute(ref, L"A");
            EXPECT_EQ(IM_SetAttribAlignFromAttdef(a.get(), definition.get(), reference.get(), 1.0, t.keyword), t.fits)
                << r.what << " " << t.keyword;
            EXPECT_EQ(a->horizontalMode(), t.mode) << r.what << " " << t.keyword;
            // Left and fitted text are compared at the position; the branches below switch to the
            // alignment point for the other two.
            OdGePoint3d expected = r.p, where = a->position();
            if (t.mode == OdDb::kTextRight) {
                expected = r.a;
                where = a->alignmentPoint();
            } else if (t.mode == OdDb::kTextCenter) {
                // Midpoint of the transformed box: (80, 52) for the upright reference, (98, 30)
                // after the quarter turn.
                expected = r.p + (r.a - r.p) / 2;
                where = a->alignmentPoint();
            }
            EXPECT_NEAR(where.distanceTo(expected), 0, 1e-9) << r.what << " " << t.keyword << ": " << where.x << ","
                                                              << where.y;
            if (t.mode == OdDb::kTextFit) {
                EXPECT_NEAR(a->alignmentPoint().distanceTo(r.a), 0, 1e-9) << r.what;
            }
        }
    }
}

// The fit is judged at the given width factor: a text that fits its box at
// its natural width is squeezed when the factor widens it beyond the box.
TEST_F(ImBlockTest, TheWidthFactorDecidesWhetherATextFits) {
    // The text and its box are the same in each case, so the factor alone decides. Fitting at 1
    // but not at 4 puts the natural width between 9.5 and 38, the width of the box. A narrow text
    // at 0.25 is not stretched to fill it.
    const struct { double widthFactor; int fits; OdDb::TextHorzMode mode; } cases[] = {
        {1.0, 1, OdDb::kTextLeft},
        {4.0, 0, OdDb::kTextFit},
        {0.25, 1, OdDb::kTextLeft},
    };
    for (const auto& c : cases) {
        CString name = "CELL";
        sds_name ref = {0, 0};
        ASSERT_EQ(IM_InsertDwgFile(file.c_str(), &name, ref, nullptr, "0", 1.0, 0), 1);
        attribute(ref, L"A")->setTextString(L"123456");
        OdDbBlockReferencePtr reference = open(ref);
        OdDbBlockTableRecordPtr block = reference->blockTableRecord().safeOpenObject(OdDb::kForRead);
        for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
            OdDbAttributeDefinitionPtr d = OdDbAttributeDefinition::cast(it->entity());
            // The block also holds the frame lines, for which the cast gives null, so that test
            // has to come before the tag is read.
            if (d.isNull() || d->tag() != L"A") continue;
            OdDbAttributePtr a = attribute(ref, L"A");
            EXPECT_EQ(IM_SetAttribAlignFromAttdef(a.get(), d.get(), reference.get(), c.widthFactor, "LEFT"), c.fits)
                << c.widthFactor;
            EXPECT_EQ(a->horizontalMode(), c.mode) << c.widthFactor;
            // The given factor is kept on the attribute even when the text ends up in fit mode.
            EXPECT_NEAR(a->widthFactor(), c.widthFactor, 1e-12);
        }
    }
}
