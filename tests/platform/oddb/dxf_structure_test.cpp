// Sections and records of a DXF file, and the errors of files that are not.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "oddb/dxf/DxfStructure.h"

namespace {

// One small file holds the shapes the splitter has to tell apart: a comment ahead of the first
// section, header tags that belong to no record, a comment inside an entity, and a section named
// MYOWN. Line numbers count from 1 over the whole text, comment lines included, and the expected
// 21 and 27 rest on that.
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
  // No group code 0 opens a record in the header, so its tags stay loose: the four are the codes
  // 9, 1, 9 and 3, two for each variable.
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
  // A section with a name of its own keeps its records like the others, while a name that does not
  // occur in the file gives a null pointer, not an empty section.
  EXPECT_EQ(s.find("MYOWN")->records.size(), 1u);
  EXPECT_EQ(s.find("OBJECTS"), nullptr);
}

// The version outranks the code page: AC1021 and AC1032 read as UTF-8, even where $DWGCODEPAGE
// says ANSI_936. For AC1018 the named code page counts, and with neither a version nor a code page
// the codec falls back to ANSI_1252.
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

// Entities of every kind of chain (a polyline's vertices, a reference's
// attributes, each up to its SEQEND), comments among them, enough for many runs.
std::string manyEntities(size_t count) {
  std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
                     "  0\nSECTION\n  2\nENTITIES\n999\nbefore the first\n";
  char handle[20];
  for (size_t i = 0; i < count; ++i) {
    // Handles rise by one from 0x100, so 3000 entities end at 0x100 + 2999 = 0xCB7. A 64-bit value
    // takes at most 16 hex digits and the terminator, which fits the 20 bytes.
    std::snprintf(handle, sizeof handle, "%zX", 0x100 + i);
    const std::string head = std::string("  5\n") + handle + "\n  8\n0\n";
    // Five entities in a row make 12 records: one LINE, five for the polyline, four for the
    // insert, one POINT and one CIRCLE. A count of 3000 therefore gives 7200 records.
    switch (i % 5) {
      case 0: text += "  0\nLINE\n" + head + " 10\n1.0\n 20\n2.0\n999\nnote\n 11\n3.0\n 21\n4.0\n"; break;
      case 1:
        text += "  0\nPOLYLINE\n" + head + " 66\n1\n";
        for (int v = 0; v < 3; ++v) text += "  0\nVERTEX\n  8\n0\n 10\n" + std::to_string(v) + ".0\n 20\n0.0\n";
        text += "  0\nSEQEND\n  8\n0\n";
        break;
      case 2:
        text += "  0\nINSERT\n" + head + " 66\n1\n  2\nB\n";
        for (int a = 0; a < 2; ++a) text += "  0\nATTRIB\n  8\n0\n  1\nv\n  2\nT\n";
        text += "  0\nSEQEND\n";
        break;
      // The handle comes after the coordinate here, so a scan that looks only at a record's first
      // tag would miss it.
      case 3: text += "  0\nPOINT\n 10\n5.0\n  5\n" + std::string(handle) + "\n"; break;
      default: text += "  0\nCIRCLE\r\n" + head + " 40\r\n0.5\r\n"; break;
    }
  }
  return text + "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n  0\nENDSEC\n  0\nEOF\n";
}

// The full split serves as the reference for the deferred one. First the facts noted while
// skipping the section are compared, then the records that RecordRuns reads from the same text,
// one by one and in file order.
TEST(DxfStructure, ADeferredSectionReadsInRunsAsTheWholeSplitHasIt) {
  const std::string text = manyEntities(3000);
  const dxf::Structure whole = dxf::parseStructure(text);
  const dxf::Structure later = dxf::parseStructure(text, "ENTITIES");
  const dxf::Section* all = whole.find("ENTITIES");
  const dxf::Section* deferred = later.find("ENTITIES");
  ASSERT_TRUE(all && deferred);
  EXPECT_FALSE(all->deferred);
  EXPECT_TRUE(deferred->deferred);
  EXPECT_TRUE(deferred->records.empty());
  // The records are not kept, yet their number and largest handle are already known after the
  // parse. The handle C in OBJECTS does not count, as the notes belong to ENTITIES alone.
  EXPECT_EQ(deferred->later.records, all->records.size());
  uint64_t maxHandle = 0;
  for (const dxf::Record& r : all->records) maxHandle = std::max(maxHandle, dxf::recordHandle(r));
  EXPECT_EQ(deferred->later.maxHandle, maxHandle);
  EXPECT_FALSE(deferred->later.badHandle);
  // The other sections are split as ever.
  ASSERT_EQ(later.sections.size(), whole.sections.size());
  EXPECT_EQ(later.find("HEADER")->loose.size(), whole.find("HEADER")->loose.size());
  EXPECT_EQ(later.find("OBJECTS")->records.size(), 1u);
  EXPECT_EQ(later.lastLine, whole.lastLine);

  // The deferred section refers to the text it was parsed from, so the same string goes in here
  // and has to live as long as the runs are read.
  dxf::RecordRuns runs(text, *deferred);
  std::vector<dxf::Record> recs;
  std::vector<dxf::Tag> tags;
  size_t n = 0, runCount = 0;
  while (runs.next(recs, tags)) {
    ++runCount;
    ASSERT_FALSE(recs.empty());
    // A run starts with an entity of its own, never with a part of the one before.
    EXPECT_TRUE(recs.front().type != "VERTEX" && recs.front().type != "ATTRIB" && recs.front().type != "SEQEND")
        << "run " << runCount << " starts with " << recs.front().type;
    // The same two vectors go into each call of next, so a run is compared in full before the
    // following one is asked for. The index n carries on across runs and shows a lost or doubled
    // record at once.
    for (const dxf::Record& r : recs) {
      ASSERT_LT(n, all->records.size());
      const dxf::Record& want = all->records[n++];
      EXPECT_EQ(r.type, want.type);
      EXPECT_EQ(r.line, want.line);
      ASSERT_EQ(r.tags.size(), want.tags.size()) << "record at line " << want.line;
      for (size_t k = 0; k < r.tags.size(); ++k) {
        EXPECT_EQ(r.tags[k].code, want.tags[k].code);
        EXPECT_EQ(r.tags[k].line, want.tags[k].line);
        // Equal addresses, not just equal characters: both ways of reading must give views into
        // text itself, without a copy.
        EXPECT_EQ(r.tags[k].value.data(), want.tags[k].value.data());
        EXPECT_EQ(r.tags[k].value, want.tags[k].value);
      }
    }
  }
  EXPECT_EQ(n, all->records.size());
  // With a single run the check on how runs start would prove almost nothing, so the input has to
  // be long enough to be cut several times.
  EXPECT_GT(runCount, 3u);
  EXPECT_FALSE(runs.next(recs, tags));
}

// The handle noted while skipping a section must follow the same rule as recordHandle: the first
// code 5 or 105 counts, and only among the first four tags after the type. In the fourth case the
// comment takes no place among those four, so the handle after it is still found.
TEST(DxfStructure, ADeferredSectionNotesTheHandleRecordHandleFinds) {
  struct Case {
    const char* name;
    std::string records;
    uint64_t maxHandle;
    int badLine;  // line of the first handle that is none; 0 when every one is
  };
  const std::vector<Case> cases = {
      {"handles in order", "  0\nLINE\n  5\n1F\n  0\nLINE\n105\nA0\n", 0xA0, 0},
      {"the fourth tag still counts", "  0\nLINE\n  8\n0\n  6\nX\n 62\n1\n  5\nFF\n", 0xFF, 0},
      {"the fifth does not", "  0\nLINE\n  8\n0\n  6\nX\n 62\n1\n 39\n0\n  5\nFF\n", 0, 0},
      {"a comment is no tag", "  0\nLINE\n  8\n0\n999\nc\n  6\nX\n 62\n1\n  5\nFF\n", 0xFF, 0},
      {"the first handle only", "  0\nLINE\n  5\n10\n  5\nZZ\n", 0x10, 0},
      {"a bad one", "  0\nLINE\n  5\n10\n  0\nLINE\n  5\nZZ\n  0\nLINE\n  5\nYY\n", 0x10, 12},
  };
  for (const Case& c : cases) {
    const std::string text = "  0\nSECTION\n  2\nENTITIES\n" + c.records + "  0\nENDSEC\n  0\nEOF\n";
    const dxf::Structure structure = dxf::parseStructure(text, "ENTITIES");
    const dxf::Section* sec = structure.find("ENTITIES");
    ASSERT_NE(sec, nullptr) << c.name;
    EXPECT_EQ(sec->later.maxHandle, c.maxHandle) << c.name;
    EXPECT_EQ(sec->later.badHandle, c.badLine != 0) << c.name;
    if (c.badLine) {
      try {
        // A bad handle does not stop the parse. The tag is kept, and the error appears only when
        // it is converted, with the line of the value, one below that of its code.
        sec->later.firstBadHandle.toHandle();
        ADD_FAILURE() << c.name << ": no error";
      } catch (const dxf::DxfError& e) {
        EXPECT_EQ(e.line(), c.badLine) << c.name;
      }
    }
  }
}

TEST(DxfStructure, BrokenFilesNameTheLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const std::string head = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1.0\n";
  // The messages are compared whole, line number included. The binary case passes its length of
  // 22, because a string built from the bare literal would stop at the zero byte.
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
    // The same whether the entities are split at once or later.
    for (const char* deferred : {"", "ENTITIES"}) {
      try {
        dxf::parseStructure(c.text, deferred);
        ADD_FAILURE() << c.name << ": no error";
      } catch (const dxf::DxfError& e) {
        EXPECT_EQ(std::string(e.what()), c.message) << c.name << " " << deferred;
      }
    }
  }
}

}  // namespace
