// INSERT of a block or a drawing file: scales, rotation, and attribute values
// asked only when ATTREQ is 1, with CMDNAMES naming INSERT while it asks.
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "cmd_support.h"
#include "oddb/OdDbAttribute.h"
#include "oddb/OdDbAttributeDefinition.h"
#include "oddb/OdDbBlockReference.h"
#include "oddb/OdDbBlockTable.h"
#include "oddb/OdDbCircle.h"
#include "oddb/OdDbLine.h"

namespace {

using cmdtest::CommandTest;
using cmdtest::ExpectNear;

const double kPi = 3.14159265358979323846;

// Records CMDNAMES each time an answer is read.
class RecordingIo : public hosttest::ScriptIo {
public:
    // CMDNAMES is read before the base class hands over the answer, that is, while the command is
    // waiting for it. Each successful read adds one entry, so the size of the list also tells how
    // many answers were asked for. The string from icedGetVar belongs to the caller: it is copied
    // into the list first and then freed.
    bool readLine(std::string& line) override {
        sds_resbuf rb{};
        if (icedGetVar("CMDNAMES", &rb) == RTNORM && rb.restype == RTSTR) {
            cmdnames.push_back(rb.resval.rstring);
            icad_free(rb.resval.rstring);
        }
        return ScriptIo::readLine(line);
    }
    std::vector<std::string> cmdnames;
};

// Builds a definition that is in no block yet; the caller appends it. The text is the default
// value, which stands when nobody is asked or the answer is Enter.
OdDbAttributeDefinitionPtr AttDef(const char* tag, const char* prompt, const char* text, double x, double y) {
    OdDbAttributeDefinitionPtr d = OdDbAttributeDefinition::createObject();
    d->setTag(OdString::fromUtf8(tag));
    d->setPrompt(OdString::fromUtf8(prompt));
    d->setTextString(OdString::fromUtf8(text));
    d->setPosition(OdGePoint3d(x, y, 0));
    d->setHeight(0.5);
    return d;
}

// Block TB holds a line and three definitions: NO with a prompt, NAME with an empty prompt, and a
// constant one. The values are asked for, and the attributes listed, in the order the definitions
// are appended.
class InsertCommand : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
        block->setName(L"TB");
        {
            // The inner scope closes the table while the record stays open for the entities
            // appended below.
            OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
            table->add(block.get());
        }
        OdDbLinePtr line = OdDbLine::createObject();
        line->setStartPoint(OdGePoint3d(0, 0, 0));
        line->setEndPoint(OdGePoint3d(4, 0, 0));
        block->appendOdDbEntity(line.get());
        block->appendOdDbEntity(AttDef("NO", "编号", "1", 1, 0).get());
        block->appendOdDbEntity(AttDef("NAME", "", "石", 0, 1).get());
        OdDbAttributeDefinitionPtr constant = AttDef("FIXED", "", "K", 0, 2);
        // A constant definition is neither asked for nor turned into an attribute, which is why
        // the expected lists have two entries and not three.
        constant->setConstant(true);
        block->appendOdDbEntity(constant.get());
        // Takes the place of the fixture's io, so these tests script rec.lines and read
        // rec.transcript. TearDown puts io back while rec still exists.
        ichost::session().setUserIo(&rec);
    }
    void TearDown() override {
        ichost::session().setUserIo(&io);
        CommandTest::TearDown();
    }
    void setAttreq(int v) {
        sds_resbuf rb{};
        rb.restype = RTSHORT;
        rb.resval.rint = static_cast<short>(v);
        ASSERT_EQ(icedSetVar("ATTREQ", &rb), RTNORM);
    }
    std::vector<OdDbBlockReferencePtr> references() const {
        std::vector<OdDbBlockReferencePtr> refs;
        for (OdDbObjectId id : entities()) {
            OdDbObjectPtr obj = id.safeOpenObject(OdDb::kForRead);
            // The cast gives null for other kinds of entity, which are skipped. The smart pointer
            // built from r takes its own reference, so the entity stays open after obj goes out of
            // scope.
            if (OdDbBlockReference* r = OdDbBlockReference::cast(obj.get()))
                refs.push_back(OdDbBlockReferencePtr(r));
        }
        return refs;
    }
    // tag=text of each attribute, in order.
    static std::vector<std::string> attributes(const OdDbBlockReference* ref) {
        std::vector<std::string> out;
        for (OdDbObjectIteratorPtr it = ref->attributeIterator(); !it->done(); it->step()) {
            OdDbAttributePtr a = OdDbAttributePtr(OdDbAttribute::cast(it->entity().get()));
            out.push_back(a->tag().toUtf8() + "=" + a->textString().toUtf8());
        }
        return out;
    }
    RecordingIo rec;
};

TEST_F(InsertCommand, ScalesRotationAndAttributeValues) {
    struct Case {
        const char* what;
        int attreq;
        std::initializer_list<const char*> answers;
        bool inserted;
        double sx, sy, rotation;
        std::vector<std::string> attribs;
    };
    // Answers come in the order name, point, x scale, y scale, rotation in degrees, then one per
    // attribute when ATTREQ is 1. Enter at the y scale repeats x, so 2 and Enter give 2 and 2;
    // Enter at x gives 1. Enter at an attribute keeps its default. A refused answer costs one
    // extra line: 0 is refused, -1 is taken as sx, and Enter copies it to sy.
    const Case cases[] = {
        {"ATTREQ 0 takes the defaults", 0, {"TB", "10,20", "2", "", "90"}, true, 2, 2, kPi / 2,
         {"NO=1", "NAME=石"}},
        {"ATTREQ 1 asks each value", 1, {"tb", "10,20", "2", "3", "0", "A-7", ""}, true, 2, 3, 0,
         {"NO=A-7", "NAME=石"}},
        {"Enter for the scales", 1, {"TB", "10,20", "", "", "", "", "名称"}, true, 1, 1, 0,
         {"NO=1", "NAME=名称"}},
        {"Escape at an attribute inserts nothing", 1, {"TB", "10,20", "1", "", "0", "*cancel*"}, false, 0, 0,
         0, {}},
        {"zero scale is asked again", 0, {"TB", "10,20", "0", "-1", "", "0"}, true, -1, -1, 0,
         {"NO=1", "NAME=石"}},
        {"an angle beyond radians is asked again", 0, {"TB", "10,20", "1", "", "1e308", "45"}, true, 1, 1,
         kPi / 4, {"NO=1", "NAME=石"}},
    };
    for (const Case& c : cases) {
        // The drawing is emptied between cases so that references() sees this case's insert alone;
        // block TB stays defined.
        for (OdDbObjectId id : entities())
            id.safeOpenObject(OdDb::kForWrite)->erase();
        setAttreq(c.attreq);
        rec.lines.assign(c.answers.begin(), c.answers.end());
        rec.cmdnames.clear();
        ichost::session().runCommandLine("INSERT");
        // Together with the count check below this pins the prompts exactly: an unread answer
        // leaves a line here, and a question too many adds a CMDNAMES entry.
        EXPECT_TRUE(rec.lines.empty()) << c.what;
        // Every answer, attribute values included, is read while INSERT runs.
        for (const std::string& n : rec.cmdnames)
            EXPECT_EQ(n, "INSERT") << c.what;
        EXPECT_EQ(rec.cmdnames.size(), c.answers.size()) << c.what;

        const std::vector<OdDbBlockReferencePtr> refs = references();
        ASSERT_EQ(refs.size(), c.inserted ? 1u : 0u) << c.what;
        if (!c.inserted)
            continue;
        const OdDbBlockReference* ref = refs[0].get();
        ExpectNear(ref->position(), 10, 20, 0, c.what);
        EXPECT_EQ(ref->scaleFactors().sx, c.sx) << c.what;
        EXPECT_EQ(ref->scaleFactors().sy, c.sy) << c.what;
        // The scales are compared exactly, but the rotation went from degrees to radians, so it
        // gets a tolerance.
        EXPECT_NEAR(ref->rotation(), c.rotation, 1e-12) << c.what;
        EXPECT_EQ(attributes(ref), c.attribs) << c.what;
    }
}

TEST_F(InsertCommand, AttributesArePlacedByTheBlockTransform) {
    setAttreq(0);
    rec.lines = {"TB", "10,20", "2", "", "90"};
    ichost::session().runCommandLine("INSERT");
    const std::vector<OdDbBlockReferencePtr> refs = references();
    ASSERT_EQ(refs.size(), 1u);
    std::vector<OdGePoint3d> positions;
    for (OdDbObjectIteratorPtr it = refs[0]->attributeIterator(); !it->done(); it->step())
        positions.push_back(OdDbAttributePtr(OdDbAttribute::cast(it->entity().get()))->position());
    ASSERT_EQ(positions.size(), 2u);
    // (1,0) and (0,1) scaled by 2, turned a quarter, moved to (10,20).
    ExpectNear(positions[0], 10, 22, 0, "NO");
    // Step by step, (1,0) becomes (2,0), then (0,2), then (10,22), while (0,1) becomes (0,2), then
    // (-2,0), then (8,20).
    ExpectNear(positions[1], 8, 20, 0, "NAME");
}

TEST_F(InsertCommand, DrivenByIcedCommandAsABlockInsertionDoes) {
    const sds_point at = {5, 6, 0};
    // ATTREQ 0: the command ends with its arguments.
    setAttreq(0);
    rec.lines.clear();
    // The arguments follow the order of the typed answers, with "" as Enter for the y scale, and
    // the final 0 ends the list.
    EXPECT_EQ(icedCommand(RTSTR, "INSERT", RTSTR, "TB", RT3DPOINT, at, RTREAL, 1.5, RTSTR, "", RTREAL, 0.0, 0),
              RTNORM);
    sds_resbuf names{};
    ASSERT_EQ(icedGetVar("CMDNAMES", &names), RTNORM);
    // An empty CMDNAMES shows that the command finished by itself and is not waiting for more
    // input.
    EXPECT_STREQ(names.resval.rstring, "");
    icad_free(names.resval.rstring);
    sds_name last;
    ASSERT_EQ(icdbEntLast(last), RTNORM);
    OdDbObjectId id;
    ASSERT_EQ(oddbGetObjectId(id, last), eOk);
    {
        OdDbBlockReferencePtr ref = OdDbBlockReferencePtr(OdDbBlockReference::cast(id.safeOpenObject().get()));
        ASSERT_FALSE(ref.isNull());
        EXPECT_EQ(ref->scaleFactors().sy, 1.5);
        EXPECT_EQ(attributes(ref.get()), (std::vector<std::string>{"NO=1", "NAME=石"}));
    }

    // ATTREQ 1: the values the arguments do not give come from the user,
    // asked while CMDNAMES still names INSERT.
    setAttreq(1);
    // One line for each of the two attributes that are not constant. The values passed to
    // icedCommand do not go through readLine, so CMDNAMES is recorded twice and not seven times.
    rec.lines = {"B-2", "花岗岩"};
    rec.cmdnames.clear();
    EXPECT_EQ(icedCommand(RTSTR, "INSERT", RTSTR, "TB", RT3DPOINT, at, RTREAL, 1.0, RTSTR, "", RTREAL, 0.0, 0),
              RTNORM);
    EXPECT_TRUE(rec.lines.empty());
    EXPECT_EQ(rec.cmdnames, (std::vector<std::string>{"INSERT", "INSERT"}));
    ASSERT_EQ(icdbEntLast(last), RTNORM);
    ASSERT_EQ(oddbGetObjectId(id, last), eOk);
    OdDbBlockReferencePtr ref = OdDbBlockReferencePtr(OdDbBlockReference::cast(id.safeOpenObject().get()));
    ASSERT_FALSE(ref.isNull());
    EXPECT_EQ(attributes(ref.get()), (std::vector<std::string>{"NO=B-2", "NAME=花岗岩"}));
}

TEST_F(InsertCommand, DrawingFileBecomesABlockNamedAfterIt) {
    const std::string dir = testing::TempDir();
    const std::string path = dir + "/qv_insert_part.dxf";
    {
        OdDbDatabasePtr part = OdDbDatabase::createObject(true);
        OdDbBlockTableRecordPtr ms = part->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        OdDbCirclePtr circle = OdDbCircle::createObject();
        circle->setCenter(OdGePoint3d(7, 5, 0));
        circle->setRadius(2);
        ms->appendOdDbEntity(circle.get());
        ms->appendOdDbEntity(AttDef("W", "宽", "600", 6, 5).get());
        // Closes the model space before the file is written.
        ms = nullptr;
        part->setINSBASE(OdGePoint3d(5, 5, 0));
        part->writeFile(OdString::fromUtf8(path));
    }
    setAttreq(0);
    const std::string typed[] = {path, dir + "/qv_insert_part"};  // the extension may be left off
    for (const std::string& name : typed) {
        rec.lines = {name, "0,0", "1", "", "0"};
        ichost::session().runCommandLine("INSERT");
        EXPECT_TRUE(rec.lines.empty()) << name;
    }
    const std::vector<OdDbBlockReferencePtr> refs = references();
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0]->blockTableRecord(), refs[1]->blockTableRecord());  // one block, used twice
    OdDbBlockTableRecordPtr block = refs[0]->blockTableRecord().safeOpenObject();
    EXPECT_EQ(block->getName().toUtf8(), "qv_insert_part");
    ExpectNear(block->origin(), 5, 5, 0, "block origin from the file's insertion base");
    // The block must hold the circle once; two would mean that the second insertion had added the
    // file's contents to the block again.
    int circles = 0;
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
        OdDbEntityPtr e = it->entity();
        if (OdDbCircle* c = OdDbCircle::cast(e.get())) {
            ++circles;
            EXPECT_EQ(c->radius(), 2);
        }
    }
    EXPECT_EQ(circles, 1);
    // The file's base point lands on the insertion point.
    OdDbObjectIteratorPtr attrs = refs[0]->attributeIterator();
    ASSERT_FALSE(attrs->done());
    OdDbAttributePtr w = OdDbAttributePtr(OdDbAttribute::cast(attrs->entity().get()));
    EXPECT_EQ(w->textString().toUtf8(), "600");
    // The definition sits at (6,5) in the file and the base is (5,5), so inserting at (0,0) with
    // scale 1 and no turn puts the attribute at (1,0).
    ExpectNear(w->position(), 1, 0, 0, "attribute of the file block");
    std::remove(path.c_str());
}

TEST_F(InsertCommand, UnknownBlockOrFileInsertsNothing) {
    rec.lines = {"NO_SUCH_BLOCK"};
    ichost::session().runCommandLine("INSERT");
    EXPECT_TRUE(references().empty());
    EXPECT_NE(rec.transcript.find("找不到块或文件“NO_SUCH_BLOCK”"), std::string::npos) << rec.transcript;
}

}  // namespace
