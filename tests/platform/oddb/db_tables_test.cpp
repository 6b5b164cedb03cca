// Standard contents, symbol tables, anonymous names, dictionaries, groups,
// entity properties.
#include <gtest/gtest.h>

#include <functional>

#include "db_testing.h"

namespace {

// Checks the tables and dictionaries of a drawing: what a new one contains, how names are kept
// unique or made up, and how erasing, undo and references affect lookups. The tests mostly keep
// object ids and open the objects briefly, since an object has to be closed again before another
// step can open it for write. Later tests cover groups, which live in a dictionary, and the layer
// and colour that a block reference passes on to its attributes.
struct DbTables : DbFixture {
    OdString recordName(OdDbObjectId id) {
        OdDbSymbolTableRecordPtr r = id.safeOpenObject();
        return r->getName();
    }
    // Both pointers close on return, so the caller can open the table or the new block again
    // through its id.
    OdDbObjectId addBlock(const OdString& name) {
        OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
        OdDbBlockTableRecordPtr b = OdDbBlockTableRecord::createObject();
        b->setName(name);
        return bt->add(b);
    }
};

TEST_F(DbTables, NewDrawingsHaveTheStandardRecords) {
    struct Case {
        OdDbObjectId table;
        std::vector<OdString> names;
    } cases[] = {
        {db->getBlockTableId(), {L"*Model_Space", L"*Paper_Space"}},
        {db->getLayerTableId(), {L"0"}},
        {db->getLinetypeTableId(), {L"ByBlock", L"ByLayer", L"Continuous"}},
        {db->getTextStyleTableId(), {L"Standard"}},
        {db->getDimStyleTableId(), {L"Standard"}},
        {db->getRegAppTableId(), {L"ACAD"}},
    };
    for (const auto& c : cases) {
        OdDbSymbolTablePtr t = c.table.safeOpenObject();
        std::vector<OdString> names;
        for (OdDbSymbolTableIteratorPtr it = t->newIterator(); !it->done(); it->step())
            names.push_back(it->getRecord()->getName());
        // Comparing whole vectors also checks the order of the records and that there are no extra
        // ones.
        EXPECT_EQ(names, c.names) << c.names.front().toUtf8();
    }
    OdDbLayerTableRecordPtr zero = db->getLayerZeroId().safeOpenObject();
    EXPECT_FALSE(zero->isOff());
    EXPECT_FALSE(zero->isFrozen());
    EXPECT_FALSE(zero->isLocked());
    EXPECT_EQ(zero->colorIndex(), 7);
    EXPECT_EQ(recordName(zero->linetypeObjectId()), L"Continuous");
    OdDbTextStyleTableRecordPtr standard = db->getTextStyleStandardId().safeOpenObject();
    EXPECT_FALSE(standard->fileName().isEmpty());
    EXPECT_EQ(recordName(db->getModelSpaceId()), L"*Model_Space");
    OdDbDictionaryPtr nod = db->getNamedObjectsDictionaryId().safeOpenObject();
    EXPECT_EQ(nod->getAt(L"ACAD_GROUP"), db->getGroupDictionaryId());
    EXPECT_EQ(db->getCLAYER(), db->getLayerZeroId());

    // Created with false, a database has none of the standard contents, so its table ids are null
    // and it counts no objects.
    OdDbDatabasePtr empty = OdDbDatabase::createObject(false);
    EXPECT_TRUE(empty->getBlockTableId().isNull());
    EXPECT_TRUE(empty->getModelSpaceId().isNull());
    EXPECT_EQ(empty->numObjects(), 0u);
}

TEST_F(DbTables, NamesAreUniqueCaseBlindAndAnonymousNamesAreMadeUp) {
    addLayer(L"Outline");
    addLayer(L"石材_a");
    OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject();
    EXPECT_TRUE(layers->has(L"OUTLINE"));
    // Only the Latin letter has a case here, and the characters before it must still match
    // exactly.
    EXPECT_TRUE(layers->has(L"石材_A"));
    EXPECT_FALSE(layers->has(L"石材_B"));
    // One letter short and one letter long: neither a prefix nor an extension of a name counts as
    // a match.
    EXPECT_FALSE(layers->has(L"Outlin"));
    EXPECT_FALSE(layers->has(L"OUTLINEX"));
    // The table is let go here because addLayer has to change it.
    layers = nullptr;
    try {
        addLayer(L"outline");
        ADD_FAILURE() << "duplicate layer accepted";
    } catch (const OdError& e) {
        EXPECT_EQ(e.code(), eDuplicateRecordName);
    }
    // A bare "*U" in either case asks for a made-up name, and the number is the next free one, so
    // these two become *U1 and *U2.
    OdDbObjectId u1 = addBlock(L"*U");
    OdDbObjectId u2 = addBlock(L"*u");
    OdDbObjectId named = addBlock(L"TITLE");
    EXPECT_EQ(recordName(u1), L"*U1");
    EXPECT_EQ(recordName(u2), L"*U2");
    OdDbBlockTableRecordPtr b = named.safeOpenObject(OdDb::kForWrite);
    EXPECT_FALSE(b->isAnonymous());
    // Renaming works like adding: an ordinary block given "*U" gets the next number, 3, and
    // becomes anonymous.
    ASSERT_EQ(b->setName(L"*U"), eOk);
    EXPECT_EQ(b->getName(), L"*U3");
    EXPECT_TRUE(b->isAnonymous());
    // With a number written out the name is taken literally, so it collides with the first block,
    // and the refused rename leaves *U3 in place.
    EXPECT_EQ(b->setName(L"*U1"), eDuplicateRecordName);
    EXPECT_EQ(b->getName(), L"*U3");
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject();
    EXPECT_TRUE(ms->isLayout());
    // A leading asterisk alone does not make a block anonymous, as the model space shows.
    EXPECT_FALSE(ms->isAnonymous());
}

// Names are found through an index: renaming, erasing, undoing and thousands
// of records must all show in what a lookup answers.
TEST_F(DbTables, LookupsFollowRenamesErasuresAndUndo) {
    // The names run from Layer0 to Layer1999, which is why the first step expects Layer2000 to be
    // missing.
    for (int i = 0; i < 2000; ++i) addLayer(OdString(L"Layer") + OdString(std::to_wstring(i)));
    OdDbObjectId id = addLayer(L"Stone");
    // The table is opened for each lookup and closed on return, so it is not held open while the
    // next step makes its change.
    auto lookup = [&](const wchar_t* name, bool erased = false) {
        OdDbLayerTablePtr t = db->getLayerTableId().safeOpenObject();
        return t->getAt(name, erased);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::pair<const wchar_t*, bool>> found;  // name, found
    };
    // The steps build on one another and must stay in this order: the undo needs the rename before
    // it, and the erasure expects the name Stone to be back.
    const Step steps[] = {
        {"added", [] {}, {{L"STONE", true}, {L"stone", true}, {L"layer1999", true}, {L"Layer2000", false}}},
        {"renamed",
         [&] {
             // The record starts right before the rename, so the undo takes back the rename and
             // leaves the layers added earlier.
             db->startUndoRecord();
             OdDbLayerTableRecordPtr l = id.safeOpenObject(OdDb::kForWrite);
             ASSERT_EQ(l->setName(L"Marble"), eOk);
         },
         {{L"Stone", false}, {L"MARBLE", true}}},
        {"rename undone", [&] { db->undo(); }, {{L"Stone", true}, {L"Marble", false}}},
        {"erased",
         [&] {
             OdDbLayerTableRecordPtr l = id.safeOpenObject(OdDb::kForWrite);
             ASSERT_EQ(l->erase(), eOk);
         },
         {{L"Stone", false}}},
    };
    for (const Step& s : steps) {
        // A failed ASSERT inside a step leaves just that lambda, so the lookups below still run
        // and report.
        s.act();
        for (const auto& [name, found] : s.found) {
            const OdDbObjectId got = lookup(name);
            EXPECT_EQ(!got.isNull(), found) << s.what << ": " << OdString(name).toUtf8();
            if (found && OdString(name).iCompare(L"layer1999") != 0) {
                EXPECT_EQ(got, id) << s.what;
            }
        }
    }
    EXPECT_EQ(lookup(L"stone", true), id) << "erased records are found when asked for";
    // The name is free again for a new record.
    OdDbObjectId again = addLayer(L"STONE");
    // The erased layer still carries the same name, but a normal lookup must answer with the live
    // one.
    EXPECT_EQ(lookup(L"Stone"), again);
}

TEST_F(DbTables, ClosedTablesStillHandOutTheirRecords) {
    addLayer(L"Edges");
    OdDbLayerTablePtr t = db->getLayerTableId().safeOpenObject();
    t->close();
    EXPECT_FALSE(t->isReadEnabled());
    // Given an open mode, getAt returns the opened record itself, where the other lookups in these
    // tests get an id.
    EXPECT_EQ(t->getAt(L"EDGES", OdDb::kForRead)->getName(), L"Edges");
    unsigned n = 0;
    for (OdDbLayerTableIteratorPtr it = t->newIterator(); !it->done(); it->step()) ++n;
    // The two records are the standard layer 0 and Edges.
    EXPECT_EQ(n, 2u);
    // Changing it still needs a write open.
    OdDbLayerTableRecordPtr extra = OdDbLayerTableRecord::createObject();
    extra->setName(L"More");
    // Reading works on a closed table, but adding has to raise rather than change it.
    EXPECT_THROW(t->add(extra), OdError);
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject();
    ms->close();
    EXPECT_TRUE(ms->newIterator()->done());
}

TEST_F(DbTables, BlocksKnowTheirReferencesAndAttributeDefinitions) {
    OdDbObjectId blockId = addBlock(L"BODY");
    {
        OdDbBlockTableRecordPtr b = blockId.safeOpenObject(OdDb::kForWrite);
        EXPECT_FALSE(b->hasAttributeDefinitions());
        OdDbAttributeDefinitionPtr d = OdDbAttributeDefinition::createObject();
        d->setTag(L"NO");
        // The answer must follow the append at once, while the block is still open for write.
        b->appendOdDbEntity(d);
        EXPECT_TRUE(b->hasAttributeDefinitions());
    }
    OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
    r->setBlockTableRecord(blockId);
    OdDbObjectId refId = add(r.get());
    // Closes the reference, which is opened for write again below to be erased.
    r = nullptr;
    OdDbObjectIdArray refs;
    // The temporary pointer closes the block at the end of the statement, so nothing stays open
    // between the two queries.
    OdDbBlockTableRecordPtr(blockId.safeOpenObject())->getBlockReferenceIds(refs);
    EXPECT_EQ(refs, (OdDbObjectIdArray{refId}));
    refId.safeOpenObject(OdDb::kForWrite)->erase();
    // Emptied first so that an id left from the first query cannot be taken for a result of the
    // second.
    refs.clear();
    OdDbBlockTableRecordPtr(blockId.safeOpenObject())->getBlockReferenceIds(refs);
    EXPECT_TRUE(refs.isEmpty());
}

TEST_F(DbTables, ErasingABlockFreesItsNameAndErasesItsEntities) {
    OdDbObjectId blockId = addBlock(L"OLD");
    OdDbObjectId inner;
    {
        OdDbBlockTableRecordPtr b = blockId.safeOpenObject(OdDb::kForWrite);
        // The line is closed with its temporary pointer, before the erasure of the block has to
        // reach it.
        inner = b->appendOdDbEntity(OdDbLinePtr(OdDbLine::createObject()));
        EXPECT_EQ(b->erase(), eOk);
    }
    EXPECT_TRUE(inner.isErased());
    OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject();
    EXPECT_TRUE(bt->getAt(L"OLD").isNull());
    // Closed because addBlock opens the same table for write.
    bt->close();
    // A different id shows that a new record was made and the erased one was not brought back.
    EXPECT_NE(addBlock(L"OLD"), blockId);
    OdDbObjectPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // The model space refuses to be erased even when it is open for write, and must stay unerased.
    EXPECT_EQ(ms->erase(), eNotApplicable);
    EXPECT_FALSE(ms->isErased());
}

TEST_F(DbTables, ABlockThatReferencesUseIsNotErased) {
    OdDbObjectId used = addBlock(L"USED"), outer = addBlock(L"OUTER");
    OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
    r->setBlockTableRecord(used);
    OdDbObjectId refId = add(r.get());
    r = nullptr;
    OdDbObjectId nestedId;
    {
        OdDbBlockTableRecordPtr b = outer.safeOpenObject(OdDb::kForWrite);
        OdDbBlockReferencePtr nested = OdDbBlockReference::createObject();
        nested->setBlockTableRecord(used);
        nestedId = b->appendOdDbEntity(nested);
    }
    // Each live reference, in model space or inside another block, keeps it.
    for (OdDbObjectId holder : {refId, nestedId}) {
        OdDbBlockTableRecordPtr b = used.safeOpenObject(OdDb::kForWrite);
        EXPECT_EQ(b->erase(), eNotApplicable);
        EXPECT_FALSE(b->isErased());
        b->close();
        OdDbBlockTablePtr bt = db->getBlockTableId().safeOpenObject();
        EXPECT_EQ(bt->getAt(L"USED"), used);
        bt->close();
        // The holder goes after the refusal has been checked. The first pass sees two live
        // references, the second sees just the nested one, and after the loop none are left to
        // keep the block.
        holder.safeOpenObject(OdDb::kForWrite)->erase();
    }
    OdDbBlockTableRecordPtr b = used.safeOpenObject(OdDb::kForWrite);
    EXPECT_EQ(b->erase(), eOk);
    EXPECT_TRUE(b->isErased());
}

TEST_F(DbTables, AnErasedRecordDoesNotComeBackUnderATakenName) {
    struct Case {
        const char* what;
        std::function<OdDbObjectId()> make;
        OdDbObjectId tableId;
    };
    const Case cases[] = {
        {"block", [&] { return addBlock(L"SAME"); }, db->getBlockTableId()},
        {"layer", [&] { return addLayer(L"SAME"); }, db->getLayerTableId()},
    };
    for (const Case& c : cases) {
        OdDbObjectId old = c.make();
        ASSERT_EQ(old.safeOpenObject(OdDb::kForWrite)->erase(), eOk) << c.what;
        // A second record takes the name while the first is erased, which sets up the clash.
        OdDbObjectId taken = c.make();
        // The last argument is needed to open an object that is erased.
        OdDbObjectPtr o = old.safeOpenObject(OdDb::kForWrite, true);
        // Bringing it back would give the table two live records of one name, so it is refused and
        // the record stays erased.
        EXPECT_EQ(o->erase(false), eDuplicateRecordName) << c.what;
        EXPECT_TRUE(o->isErased()) << c.what;
        o->close();
        OdDbSymbolTablePtr t = c.tableId.safeOpenObject();
        EXPECT_EQ(t->getAt(L"SAME"), taken) << c.what;
        t->close();
        // Once the name is free again it comes back.
        ASSERT_EQ(taken.safeOpenObject(OdDb::kForWrite)->erase(), eOk) << c.what;
        o = old.safeOpenObject(OdDb::kForWrite, true);
        EXPECT_EQ(o->erase(false), eOk) << c.what;
        o->close();
        t = c.tableId.safeOpenObject();
        EXPECT_EQ(t->getAt(L"SAME"), old) << c.what;
        t->close();
        ASSERT_EQ(old.safeOpenObject(OdDb::kForWrite)->erase(), eOk) << c.what;
    }
}

TEST_F(DbTables, GroupsHoldMembersUnderAnonymousNames) {
    OdDbObjectId a = add(new OdDbPoint), b = add(new OdDbPoint), c = add(new OdDbPoint);
    OdDbObjectId g1, g2;
    {
        OdDbDictionaryPtr groups = db->getGroupDictionaryId().safeOpenObject(OdDb::kForWrite);
        OdDbGroupPtr first = OdDbGroup::createObject();
        // The key "*A" asks for a made-up one: the first group gets *A1 and the second *A2, and
        // neither replaces the other.
        g1 = groups->setAt(L"*A", first);
        OdDbGroupPtr second = OdDbGroup::createObject();
        g2 = groups->setAt(L"*A", second);
        EXPECT_EQ(groups->numEntries(), 2u);
        EXPECT_EQ(groups->getAt(L"*a1"), g1);
    }
    OdDbGroupPtr g = g2.safeOpenObject(OdDb::kForWrite);
    // The group already has an anonymous name, so it keeps *A2 and does not move on to *A3.
    g->setAnonymous();
    EXPECT_TRUE(g->isAnonymous());
    EXPECT_EQ(g->name(), L"*A2");
    EXPECT_EQ(g->append(OdDbObjectIdArray{c, a, b}), eOk);
    // Appending a member twice reports success and changes nothing, so callers need not check
    // first.
    EXPECT_EQ(g->append(a), eOk);  // already a member: kept once
    OdDbDatabasePtr other = OdDbDatabase::createObject(true);
    // A group refuses ids from another drawing, and it refuses a null id with a status of its own.
    EXPECT_EQ(g->append(other->getModelSpaceId()), eWrongDatabase);
    EXPECT_EQ(g->append(OdDbObjectId::kNull), eNullObjectId);
    b.safeOpenObject(OdDb::kForWrite)->erase();
    OdDbObjectIdArray members;
    // Of c, a and b, the erased b is left out, and the others keep the order in which they were
    // appended.
    EXPECT_EQ(g->allEntityIds(members), 2u);
    EXPECT_EQ(members, (OdDbObjectIdArray{c, a}));
    EXPECT_EQ(g->numEntities(), 2u);
    EXPECT_TRUE(g->has(a));
    EXPECT_FALSE(g->has(b));

    OdDbGroupPtr named = OdDbGroup::createObject();
    {
        // The dictionary is closed at the end of this block, before setAnonymous renames the
        // group's entry.
        OdDbDictionaryPtr groups = db->getGroupDictionaryId().safeOpenObject(OdDb::kForWrite);
        groups->setAt(L"TABLE", named);
    }
    EXPECT_FALSE(named->isAnonymous());
    named->setAnonymous();
    // Numbers 1 and 2 are in use by the earlier groups, so TABLE becomes *A3.
    EXPECT_EQ(named->name(), L"*A3");
}

TEST_F(DbTables, EntityPropertiesAndSubEntities) {
    OdDbObjectId edges = addLayer(L"Edges");
    OdDbLinePtr l = OdDbLine::createObject();
    // The line has not been added to a drawing, yet the layer name is looked up and an unknown one
    // refused.
    EXPECT_EQ(l->setLayer(L"NoSuchLayer"), eKeyNotFound);
    EXPECT_EQ(l->setLayer(L"edges"), eOk);
    EXPECT_EQ(l->layerId(), edges);
    EXPECT_EQ(l->setLinetype(L"Continuous"), eOk);
    EXPECT_EQ(l->linetype(), L"Continuous");
    // The index 300 is out of range, while 256 is accepted below as ByLayer.
    EXPECT_EQ(l->setColorIndex(300), eInvalidInput);

    struct ColorCase {
        OdUInt16 index;
        const wchar_t* name;
    } colors[] = {{256, L"ByLayer"}, {0, L"ByBlock"}, {1, L"红"}, {7, L"白"}, {30, L"30"}};
    // Indexes 256, 0, 1 and 7 have display names of their own, while 30 is shown as its number.
    for (const auto& c : colors) {
        ASSERT_EQ(l->setColorIndex(c.index), eOk);
        EXPECT_EQ(l->colorIndex(), c.index);
        EXPECT_EQ(l->color().colorNameForDisplay(), c.name);
    }
    OdCmColor rgb;
    rgb.setRGB(10, 20, 30);
    l->setColor(rgb);
    EXPECT_EQ(l->color().colorNameForDisplay(), L"10,20,30");

    // A block reference passes colour and layer to its attributes when asked.
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    OdDbAttributePtr att = OdDbAttribute::createObject();
    att->setTag(L"NO");
    // The attribute is appended while the reference is still outside the database, so adding the
    // reference has to bring it in as well.
    ref->appendAttribute(att);
    OdDbObjectId refId = add(ref.get());
    ref = nullptr;
    // Read after the reference has been added, and before the pointer is dropped, since later
    // steps reach the attribute by this id.
    OdDbObjectId attId = att->objectId();
    att = nullptr;
    ASSERT_FALSE(attId.isNull());
    // Opens the attribute anew for each call and closes it again, so it does not block the changes
    // in between.
    auto attColor = [&] { return OdDbAttributePtr(attId.safeOpenObject())->colorIndex(); };
    {
        OdDbBlockReferencePtr r = refId.safeOpenObject(OdDb::kForWrite);
        r->setColorIndex(3, false);
    }
    // The attribute still has 256, ByLayer, because the colour was set with the second argument
    // false.
    EXPECT_EQ(attColor(), 256);
    {
        OdDbBlockReferencePtr r = refId.safeOpenObject(OdDb::kForWrite);
        r->setColorIndex(4, true);
        r->setLayer(edges, true);
        OdDbObjectIteratorPtr it = r->attributeIterator();
        ASSERT_FALSE(it->done());
        EXPECT_EQ(it->objectId(), attId);
        // One step must reach the end, as the reference has a single attribute.
        it->step();
        EXPECT_TRUE(it->done());
    }
    EXPECT_EQ(attColor(), 4);
    EXPECT_EQ(OdDbAttributePtr(attId.safeOpenObject())->layerId(), edges);
    // The owner is the block reference and not the space that the reference was added to.
    EXPECT_EQ(OdDbAttributePtr(attId.safeOpenObject())->ownerId(), refId);
}

}  // namespace
