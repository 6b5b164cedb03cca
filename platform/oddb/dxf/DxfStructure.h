#pragma once
// A DXF file split into sections and records (one record per 0 group), with
// every tag still pointing into the file's bytes and knowing its line.

#include <string>
#include <string_view>
#include <vector>

#include "oddb/dxf/DxfCodec.h"
#include "oddb/dxf/DxfTags.h"

namespace dxf {

struct Record {
  std::string_view type;  // the value of the 0 group ("LINE", "TABLE", ...)
  int line = 0;
  TagSpan tags;  // every tag after the 0 group, comments left out

  // The first tag of a code, or null.
  const Tag* find(int code) const;
};

struct Section {
  std::string_view name;  // "HEADER", "ENTITIES", ...
  int line = 0;
  TagSpan loose;  // tags before the first record (the header's variables)
  std::vector<Record> records;
};

// Records and sections view the tags of one array the structure owns: it is
// moved, never copied.
struct Structure {
  Structure() = default;
  Structure(Structure&&) = default;
  Structure& operator=(Structure&&) = default;
  Structure(const Structure&) = delete;
  Structure& operator=(const Structure&) = delete;

  std::vector<Section> sections;
  int lastLine = 0;
  std::vector<Tag> tags;  // every tag of the file, in order; sized once, never grown

  const Section* find(std::string_view name) const;
  // $ACADVER, and the codec for its text: UTF-8 from AC1021 on, else $DWGCODEPAGE.
  std::string acadVersion() const;
  TextCodec codec() const;
};

// Splits data (which must outlive the result). Throws DxfError for what is
// not a DXF file: tags outside a section, a section without its name or its
// end, a file without EOF.
Structure parseStructure(std::string_view data);

}  // namespace dxf
