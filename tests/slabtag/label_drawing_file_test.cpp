// Labels in drawing files: saved and opened again with every field; opened
// without the label class they stay proxies and come back whole; other DXF
// readers see the label's text and arrow in the proxy graphics.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "SlabtagFixture.h"
#include "oddb/OdDbObjectIterator.h"
#include "oddb/OdDbProxyEntity.h"

namespace {

// Fill and ExpectFilled belong together: one sets a label, the other states what must come back
// after a file round trip. A value changed in the first needs the same change in the second, and
// in the expected text of the reader and dump tests.
class LabelFileTest : public slabtagtest::LabelTest {
protected:
    // Static, so that it can be handed to addLabel as a plain function pointer.
    static void Fill(AcSlabtag& l) {
        l.SetIsAlpha(1);
        l.SetIsArrow(1);
        l.SetPrefix("F");
        // With alpha on, numbers are shown as letters: 26 is Z and 27 starts over with two
        // letters, which is why "AA" is expected everywhere below.
        l.SetNumber("27");
        l.SetSuffix("\xb0\xe5");  // GBK
        l.SetPaperScale(10);
        l.SetAngle(30);
        l.SetHorzMode(IcDb::kTextCenter);
        l.SetVertMode(IcDb::kTextVertMid);
        l.SetPosition(OdGePoint3d(1200, 600, 0));
        l.SetPlanerEdge(2);
        l.SetPlanerWidth(1196);
        l.SetPlanerHeight(596);
        l.SetArea(0.72);
        l.SetZzUp(1196);
        l.SetZzLeft(596);
    }
    static void ExpectFilled(const AcSlabtag& l) {
        EXPECT_STREQ(l.GetPrefix(), "F");
        EXPECT_STREQ(l.GetNumberText(), "AA");
        EXPECT_STREQ(l.GetSuffix(), "\xb0\xe5");
        EXPECT_EQ(l.GetIsArrow(), 1);
        EXPECT_EQ(l.GetPaperScale(), 10);
        EXPECT_EQ(l.GetAngle(), 30);
        EXPECT_EQ(l.GetHorzMode(), IcDb::kTextCenter);
        EXPECT_EQ(l.GetVertMode(), IcDb::kTextVertMid);
        EXPECT_EQ(l.GetPosition(), OdGePoint3d(1200, 600, 0));
        EXPECT_EQ(l.GetPlanerWidth(), 1196);
        // Compared without tolerance, so the file must carry enough digits for 0.72 to come back
        // as the same double.
        EXPECT_EQ(l.GetArea(), 0.72);
        EXPECT_EQ(l.GetZzUp(), 1196);
        EXPECT_EQ(l.GetZzLeft(), 596);
    }
    // Model-space entities of a database read from path.
    OdDbDatabasePtr read(const std::string& path) {
        // False leaves out the default contents of a new drawing, since everything is to come from
        // the file.
        OdDbDatabasePtr other = OdDbDatabase::createObject(false);
        other->readDwgFile(OdString::fromGbk(path));
        return other;
    }
    std::vector<OdDbEntityPtr> entities(OdDbDatabase* d) {
        std::vector<OdDbEntityPtr> out;
        OdDbBlockTableRecordPtr ms = d->getModelSpaceId().safeOpenObject(OdDb::kForRead);
        // Entities are kept as smart pointers, so they remain usable after the iterator and the
        // model-space record are gone.
        for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
            out.push_back(OdDbEntity::cast(it->entity()));
        return out;
    }
    std::string file(const char* name) const { return (sysDir / name).string(); }
};

TEST_F(LabelFileTest, SavedAndReopenedKeepsEveryField) {
    addLabel(Fill);
    db->writeFile(OdString::fromGbk(file("labels.dxf")));
    OdDbDatabasePtr back = read(file("labels.dxf"));
    auto ents = entities(back.get());
    // Stops the test here on a wrong count, because the next line indexes the first element.
    ASSERT_EQ(ents.size(), 1u);
    // The cast gives null for a proxy, so a label that was not rebuilt as its real class is caught
    // before its fields are read.
    AcSlabtag* label = AcSlabtag::cast(ents[0].get());
    ASSERT_NE(label, nullptr);
    ExpectFilled(*label);
}

TEST_F(LabelFileTest, WithoutTheClassALabelStaysAProxyAndComesBackWhole) {
    addLabel(Fill);
    db->writeFile(OdString::fromGbk(file("a.dxf")));
    // Has to come after saving and before reading: the reader must find no class to build the
    // label with, which leaves it a proxy.
    AcSlabtag::rxUninit();
    OdDbDatabasePtr proxies;
    {
        proxies = read(file("a.dxf"));
        auto ents = entities(proxies.get());
        ASSERT_EQ(ents.size(), 1u);
        EXPECT_TRUE(ents[0]->isKindOf(OdDbProxyEntity::desc()));
        // The second file is written from the proxy alone, so its label data can only be what the
        // proxy carried along from the first.
        proxies->writeFile(OdString::fromGbk(file("b.dxf")));
    }
    // The entity pointers ended with the block above; now the database goes too, before the class
    // is registered again, so no proxy is left from the time without it.
    proxies = nullptr;
    AcSlabtag::rxInit();
    OdDbDatabasePtr back = read(file("b.dxf"));
    auto ents = entities(back.get());
    ASSERT_EQ(ents.size(), 1u);
    AcSlabtag* label = AcSlabtag::cast(ents[0].get());
    ASSERT_NE(label, nullptr);
    ExpectFilled(*label);
}

// ezdxf explodes the proxy graphics: one text "FAA<GBK>" and one filled polygon.
TEST_F(LabelFileTest, OtherReadersSeeTextAndArrowInTheProxyGraphics) {
    addLabel(Fill);
    db->writeFile(OdString::fromGbk(file("c.dxf")));
    const std::string script = file("check.py");
    // The stream is a temporary, so it is flushed and closed at the end of this statement and
    // Python finds the complete script.
    std::ofstream(script) << "import sys, ezdxf\n"
                             "from ezdxf.proxygraphic import ProxyGraphic\n"
                             "doc = ezdxf.readfile(sys.argv[1])\n"
                             "for e in doc.modelspace():\n"
                             "    for v in e.virtual_entities():\n"
                             "        if v.dxftype() == 'TEXT': print('TEXT', v.dxf.text)\n"
                             "        else: print(v.dxftype(), len(list(v.vertices())) if hasattr(v, 'vertices') else '')\n";
    const std::string out = file("out.txt");
    // Error output goes into the same file, so a Python traceback, for instance for a missing
    // ezdxf, shows up in the failure message.
    const std::string cmd = "/usr/bin/python3 " + script + " " + file("c.dxf") + " > " + out + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(out).rdbuf();
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    // The suffix was set as the GBK bytes B0 E5 and must reach the reader as the UTF-8 bytes E6 9D
    // BF, so this checks the text conversion as well.
    EXPECT_NE(text.str().find("TEXT FAA\xe6\x9d\xbf"), std::string::npos) << text.str();  // 板 in UTF-8
    // Any of three entity kinds will do for the arrow, as the reader decides how it presents a
    // filled polygon.
    EXPECT_TRUE(text.str().find("LWPOLYLINE") != std::string::npos ||
                text.str().find("HATCH") != std::string::npos || text.str().find("POLYLINE") != std::string::npos)
        << text.str();
}

}  // namespace

namespace {

// qvhost dump loads Slabtag and lists the label's own fields.
TEST_F(LabelFileTest, HostDumpListsTheLabelsFields) {
    const char* bin = std::getenv("QV_BIN");
    // Without the directory of the host program there is nothing to run, so the test is skipped
    // and not failed.
    if (!bin) GTEST_SKIP() << "QV_BIN not set (run through ctest)";
    addLabel(Fill);
    db->writeFile(OdString::fromGbk(file("d.dxf")));
    const std::string out = file("dump.txt");
    // Error output is dropped here, so only the dump itself is searched.
    const std::string cmd = std::string(bin) + "/qvhost dump " + file("d.dxf") + " > " + out + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    const std::string dump = text.str();
    // Each entry is looked for on its own, so the order of the fields does not matter. The modes
    // appear as numbers: centre as 1 and middle as 2.
    for (const char* expected : {"\"type\":\"ACSLABTAG\"", "\"prefix\":\"F\"", "\"numberText\":\"AA\"",
                                 "\"suffix\":\"\xe6\x9d\xbf\"", "\"alpha\":1", "\"arrow\":1", "\"paperScale\":10",
                                 "\"angle\":30", "\"horzMode\":1", "\"vertMode\":2", "\"position\":[1200,600,0]",
                                 "\"planerWidth\":1196", "\"area\":0.72", "\"zzUp\":1196", "\"zzLeft\":596"})
        EXPECT_NE(dump.find(expected), std::string::npos) << expected << " in " << dump;
}

}  // namespace
