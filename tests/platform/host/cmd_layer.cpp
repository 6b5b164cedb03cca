// LAYER options and SETVAR, each as typed answers.
#include "cmd_support.h"
#include "oddb/OdDbLayerTable.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "host/impl/ScriptText.h"
#include "win/Codepage.h"

namespace {

using cmdtest::CommandTest;

class LayerCommand : public CommandTest {
protected:
    OdDbLayerTableRecordPtr layerNamed(const char* utf8) {
        OdDbLayerTablePtr table = db->getLayerTableId().safeOpenObject();
        const OdDbObjectId id = table->getAt(OdString::fromUtf8(utf8));
        // An unknown name gives a null id, which cannot be opened, so a null pointer is returned
        // for the tests to check.
        if (id.isNull())
            return OdDbLayerTableRecordPtr();
        return id.safeOpenObject();
    }
    std::string current() {
        OdDbLayerTableRecordPtr l = db->getCLAYER().safeOpenObject();
        return l->getName().toUtf8();
    }
    // Reads the current layer through icedGetVar, which gives GBK text, while current() goes
    // through the database. Comparing both with the same name shows that they agree.
    std::string clayerVariable() {
        sds_resbuf rb{};
        EXPECT_EQ(icedGetVar("CLAYER", &rb), RTNORM);
        // The UTF-8 copy is made before the buffer is freed, and a null string is read as an empty
        // one.
        std::string s = GbkToUtf8(rb.resval.rstring ? rb.resval.rstring : "");
        icad_free(rb.resval.rstring);
        return s;
    }
};

TEST_F(LayerCommand, MakeSetNewAndStates) {
    command("LAYER", {"M", "轮廓线", ""});
    ASSERT_FALSE(layerNamed("轮廓线").isNull());
    EXPECT_EQ(current(), "轮廓线");
    EXPECT_EQ(clayerVariable(), "轮廓线");

    // The blank after the comma is dropped, so the second layer is named A2. S then makes 0
    // current in place of the layer that M had made current.
    command("LAYER", {"N", "A1, A2,磨边线", "S", "0", ""});
    EXPECT_FALSE(layerNamed("A1").isNull());
    EXPECT_FALSE(layerNamed("A2").isNull());
    EXPECT_FALSE(layerNamed("磨边线").isNull());
    EXPECT_EQ(current(), "0");

    struct Case {
        std::initializer_list<const char*> answers;
        const char* layer;
        bool off, locked;
        int color;
    };
    // The cases run in order on one drawing with no undo, and each gives the full state expected
    // of its layer. A1 is turned off, then on again as a1, so names ignore case. A* locks A1 and
    // A2 and A? unlocks them, which is why the later cases expect them unlocked. Enter instead of
    // a layer name after a colour means the current layer, here 0.
    const Case cases[] = {
        {{"OFF", "A1", ""}, "A1", true, false, 7},
        {{"ON", "a1", ""}, "A1", false, false, 7},
        {{"LO", "A*", ""}, "A2", false, true, 7},
        {{"U", "A?", ""}, "A2", false, false, 7},
        {{"C", "3", "磨边线", ""}, "磨边线", false, false, 3},
        {{"C", "red", "A1,A2", ""}, "A2", false, false, 1},
        // A colour out of range is refused; the option is asked again.
        {{"C", "256", "C", "5", "", ""}, "0", false, false, 5},
    };
    for (const Case& c : cases) {
        command("LAYER", c.answers);
        OdDbLayerTableRecordPtr l = layerNamed(c.layer);
        ASSERT_FALSE(l.isNull()) << c.layer;
        EXPECT_EQ(l->isOff(), c.off) << *c.answers.begin() << " " << c.layer;
        EXPECT_EQ(l->isLocked(), c.locked) << *c.answers.begin() << " " << c.layer;
        EXPECT_EQ(l->colorIndex(), c.color) << *c.answers.begin() << " " << c.layer;
    }
}

TEST_F(LayerCommand, UnknownAndInvalidNames) {
    command("LAYER", {"S", "无此层", ""});
    EXPECT_NE(io.transcript.find("找不到图层“无此层”"), std::string::npos) << io.transcript;
    EXPECT_EQ(current(), "0");
    // The < sign is not allowed in a layer name, so M has to report it and create nothing.
    command("LAYER", {"M", "a<b", ""});
    EXPECT_NE(io.transcript.find("图层名“a<b”无效"), std::string::npos) << io.transcript;
    EXPECT_TRUE(layerNamed("a<b").isNull());
    // A pattern that matches nothing gets the same message as a missing name.
    command("LAYER", {"OFF", "Z*", ""});
    EXPECT_NE(io.transcript.find("找不到图层“Z*”"), std::string::npos) << io.transcript;
}

class SetvarCommand : public CommandTest {};

TEST_F(SetvarCommand, ValuesOfEachKind) {
    struct Case {
        std::initializer_list<const char*> answers;
        const char* name;
        const char* expected;  // value read back, as text
    };
    // The order matters: the Enter case expects 0 because the case before it set ATTREQ to 0.
    const Case cases[] = {
        {{"attreq", "0"}, "ATTREQ", "0"},
        {{"ATTREQ", ""}, "ATTREQ", "0"},           // Enter keeps it
        {{"ATTREQ", "x", "1"}, "ATTREQ", "1"},     // not a number: asked again
        {{"TEXTSIZE", "3.5"}, "TEXTSIZE", "3.5"},
        {{"INSBASE", "1,2,3"}, "INSBASE", "1,2,3"},
        {{"USERS1", "石材 板"}, "USERS1", "石材 板"},
    };
    for (const Case& c : cases) {
        command("SETVAR", c.answers);
        sds_resbuf rb{};
        ASSERT_EQ(icedGetVar(c.name, &rb), RTNORM);
        std::string got;
        // The type tag tells which union member holds the value. The string is the one kind with a
        // buffer of its own, so it is converted from GBK and then freed.
        if (rb.restype == RTSHORT)
            got = std::to_string(rb.resval.rint);
        else if (rb.restype == RTREAL)
            got = ichost::formatNumber(rb.resval.rreal);
        else if (rb.restype == RT3DPOINT || rb.restype == RTPOINT)
            got = ichost::formatPoint(rb.resval.rpoint, true);
        else if (rb.restype == RTSTR) {
            got = GbkToUtf8(rb.resval.rstring);
            icad_free(rb.resval.rstring);
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
    command("SETVAR", {"NOSUCHVAR"});
    EXPECT_NE(io.transcript.find("未知变量名“NOSUCHVAR”"), std::string::npos) << io.transcript;
    // This variable exists but refuses the value, so the message differs from the one for an
    // unknown name.
    command("SETVAR", {"CMDNAMES", "X"});
    EXPECT_NE(io.transcript.find("变量 CMDNAMES 不能设为该值"), std::string::npos) << io.transcript;
}

}  // namespace
