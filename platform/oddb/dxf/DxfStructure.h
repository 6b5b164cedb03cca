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

  // A section left to be read a run of records at a time (RecordRuns): it
  // holds no records, only where they begin and what the splitting saw of them.
  struct Deferred {
    size_t at = 0;        // byte of its first record's 0 group
    int line = 0;         // lines before it
    size_t records = 0;
    uint64_t maxHandle = 0;  // the largest handle of a record, as recordHandle finds them
    bool badHandle = false;  // the first handle that is none, when there is one
    Tag firstBadHandle;
  };
  bool deferred = false;
  Deferred later;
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
// end, a file without EOF. The section named `deferred` is checked the same
// way but keeps none of its tags: RecordRuns reads it afterwards.
Structure parseStructure(std::string_view data, std::string_view deferred = {});

// The handle of a record: its first 5 or 105 group among its first four tags
// (0 when none). Throws DxfError for one that is no handle.
uint64_t recordHandle(const Record& r);

// The records of a deferred section, a run at a time, each run in arrays of
// its own: a run never ends before a record that belongs to the one before
// it (VERTEX, ATTRIB, SEQEND), so every entity is whole in one run.
class RecordRuns {
public:
  RecordRuns(std::string_view data, const Section& section);
  // The next run into records and tags (emptied first); false after the last.
  bool next(std::vector<Record>& records, std::vector<Tag>& tags);

private:
  TagReader reader_;
  Tag head_;  // the 0 group of the next run's first record
  bool done_ = false;
};

}  // namespace dxf
