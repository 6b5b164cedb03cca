// Sections and records of a DXF file, and the errors of files that are not.

#include <gtest/gtest.h>

#include "oddb/dxf/DxfStructure.h"

namespace {

TEST(DxfStructure, SplitsSectionsAndRecords) {
  const std::string text =
      "999\ncomment\n"
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\nANSI_936\n"
      "  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n"
      "  0\nLINE\n  8\n0\n999\ninside\n 10\n1.0\n"
      "  0\nPOINT\n 10\n2.0\n"
      "  0\nENDSEC\n"
      "  0\nSECTION\n  2\nMYOWN\n  0\nTHING\n  1\nx\n  0\nENDSEC\n"
      "  0\nEOF\n";
  dxf::Structure s = dxf::parseStructure(text);
  ASSERT_EQ(s.sections.size(), 3u);
  EXPECT_EQ(s.sections[0].name, "HEADER");
  EXPECT_EQ(s.sections[0].loose.size(), 4u);
  EXPECT_EQ(s.acadVersion(), "AC1015");
  EXPECT_EQ(s.codec().codePageName(), "ANSI_936");
  const dxf::Section* ents = s.find("ENTITIES");
  ASSERT_NE(ents, nullptr);
  ASSERT_EQ(ents->records.size(), 2u);
  EXPECT_EQ(ents->records[0].type, "LINE");
  EXPECT_EQ(ents->records[0].line, 21);
  ASSERT_EQ(ents->records[0].tags.size(), 2u);  // the comment is left out
  EXPECT_EQ(ents->records[0].find(10)->line, 27);
  EXPECT_EQ(ents->records[1].type, "POINT");
  EXPECT_EQ(s.find("MYOWN")->records.size(), 1u);
  EXPECT_EQ(s.find("OBJECTS"), nullptr);
}

TEST(DxfStructure, VersionDecidesTheCodec) {
  struct Case {
    std::string header;
    bool utf8;
    std::string codePage;
  };
  const std::vector<Case> cases = {
      {"", false, "ANSI_1252"},
      {"  9\n$ACADVER\n  1\nAC1015\n", false, "ANSI_1252"},
      {"  9\n$ACADVER\n  1\nAC1018\n  9\n$DWGCODEPAGE\n  3\nANSI_932\n", false, "ANSI_932"},
      {"  9\n$ACADVER\n  1\nAC1021\n  9\n$DWGCODEPAGE\n  3\nANSI_936\n", true, "UTF-8"},
      {"  9\n$ACADVER\n  1\nAC1032\n", true, "UTF-8"},
  };
  for (const Case& c : cases) {
    std::string text = "  0\nSECTION\n  2\nHEADER\n" + c.header + "  0\nENDSEC\n  0\nEOF\n";
    dxf::TextCodec codec = dxf::parseStructure(text).codec();
    EXPECT_EQ(codec.isUtf8(), c.utf8) << c.header;
    EXPECT_EQ(codec.codePageName(), c.codePage) << c.header;
  }
}

TEST(DxfStructure, BrokenFilesNameTheLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const std::string head = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1.0\n";
  const std::vector<Case> cases = {
      {"empty file", "", "Unexpected end of file: EOF missing at line 0"},
      {"not a dxf", "hello\nworld\n", "Invalid group code \"hello\" at line 1"},
      {"tag outside a section", "  8\n0\n  0\nEOF\n", "Expected SECTION, found group code 8 \"0\" at line 1"},
      {"section without name", "  0\nSECTION\n  8\nX\n", "Section without a name (group code 2 expected) at line 3"},
      {"cut inside a section", head, "Unexpected end of file in section ENTITIES at line 8"},
      {"cut inside a pair", head + " 20\n", "Unexpected end of file: group code without value at line 9"},
      {"section not closed", head + "  0\nSECTION\n", "Section ENTITIES not closed by ENDSEC at line 9"},
      {"no EOF", head + "  0\nENDSEC\n", "Unexpected end of file: EOF missing at line 10"},
      {"binary dxf", std::string("AutoCAD Binary DXF\r\n\x1a\x00", 22),
       "Binary DXF files are not read; save the drawing as text DXF at line 1"},
  };
  for (const Case& c : cases) {
    try {
      dxf::parseStructure(c.text);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const dxf::DxfError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
  }
}

}  // namespace
