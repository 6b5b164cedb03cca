/*
 * Splits DXF text into sections and records in one pass, checking the SECTION/ENDSEC/EOF framing
 * as it goes. Tags collect in one array while their counts are kept apart; once the array is
 * complete, the counts are turned into spans over it. A deferred section stores no tags, only its
 * starting position, record count and handle findings. RecordRuns later seeks to that position in
 * the same data and parses the records again in batches, so parseStructure must have accepted the
 * file first.
 */
#include "oddb/dxf/DxfStructure.h"

#include <algorithm>

#include "oddb/OdProgressMeter.h"

namespace dxf {

namespace {

constexpr int kComment = 999;

bool nextTag(TagReader& r, Tag& t) {
  while (r.next(t))
    if (t.code != kComment) return true;
  return false;
}

bool isHandleCode(int code) { return code == 5 || code == 105; }

// Records that belong to the record before them.
bool belongsToPrevious(std::string_view type) { return type == "VERTEX" || type == "ATTRIB" || type == "SEQEND"; }

// What recordHandle finds, gathered while a deferred section is split.
void noteHandle(Section::Deferred& d, const Tag& t) {
  uint64_t h = 0;
  // A bad handle is kept, not thrown as recordHandle would, so splitting goes on; only the first
  // is remembered, with its line.
  if (parseHandle(t.value, h)) {
    d.maxHandle = std::max(d.maxHandle, h);
  } else if (!d.badHandle) {
    d.badHandle = true;
    d.firstBadHandle = t;
  }
}

}  // namespace

// The limit of four tags is repeated in parseStructure's deferred branch; the two must agree, or
// maxHandle would miss handles found here.
uint64_t recordHandle(const Record& r) {
  for (size_t i = 0; i < r.tags.size() && i < 4; ++i)
    if (isHandleCode(r.tags[i].code)) return r.tags[i].toHandle();
  return 0;
}

const Tag* Record::find(int code) const {
  for (const Tag& t : tags)
    if (t.code == code) return &t;
  return nullptr;
}

const Section* Structure::find(std::string_view name) const {
  for (const Section& s : sections)
    if (s.name == name) return &s;
  return nullptr;
}

// A header variable is a code 9 tag with the name, followed by its value, so the loop stops one
// short of the end to keep i + 1 valid.
std::string Structure::acadVersion() const {
  if (const Section* h = find("HEADER"))
    for (size_t i = 0; i + 1 < h->loose.size(); ++i)
      if (h->loose[i].code == 9 && h->loose[i].trimmed() == "$ACADVER")
        return std::string(h->loose[i + 1].trimmed());
  return "AC1009";
}

TextCodec Structure::codec() const {
  // Comparing as text works because these versions have equal length: "AC1015" sorts before
  // "AC1021".
  if (acadVersion() >= "AC1021") return TextCodec::utf8();
  if (const Section* h = find("HEADER"))
    for (size_t i = 0; i + 1 < h->loose.size(); ++i)
      if (h->loose[i].code == 9 && h->loose[i].trimmed() == "$DWGCODEPAGE")
        return TextCodec::forCodePage(h->loose[i + 1].trimmed());
  return TextCodec();
}

Structure parseStructure(std::string_view data, std::string_view deferred) {
  if (data.substr(0, 18) == "AutoCAD Binary DXF")
    throw DxfError("Binary DXF files are not read; save the drawing as text DXF", 1);
  Structure s;
  // About one tag per ten bytes in real files; more only costs a regrowth.
  s.tags.reserve(data.size() / 6 + 16);
  TagReader r(data);
  Tag t;
  bool sawEof = false;
  OdProgressScope meter("reading", data.size(), kOdMeteredFileBytes);
  // Runs are counted while the array grows; they are pointed at it at the end.
  size_t* run = nullptr;
  size_t looseCount = 0;
  std::vector<size_t> looseCounts;
  std::vector<size_t> recordCounts;
  while (nextTag(r, t)) {
    meter.at(r.position());
    if (t.is(0, "EOF")) {
      sawEof = true;
      break;
    }
    if (!t.is(0, "SECTION"))
      throw DxfError("Expected SECTION, found group code " + std::to_string(t.code) + " \"" +
                         std::string(t.trimmed().substr(0, 40)) + "\"",
                     t.line);
    int sectionLine = t.line;
    if (!nextTag(r, t)) throw DxfError("Unexpected end of file after SECTION", r.line());
    if (t.code != 2) throw DxfError("Section without a name (group code 2 expected)", t.line);
    Section sec;
    sec.name = t.trimmed();
    sec.line = sectionLine;
    sec.deferred = !deferred.empty() && sec.name == deferred;
    bool closed = false;
    looseCount = 0;
    run = &looseCount;
    // Of a deferred section's record: its tags so far, and whether its handle is found.
    size_t recordTags = 0;
    // True until a record starts, so a 5 or 105 group ahead of the first record is not taken for a
    // handle.
    bool handleFound = true;
    for (;;) {
      // Taken before the read, because afterwards the reader is already past the 0 group that
      // RecordRuns must see again.
      const size_t at = r.position();
      const int linesBefore = r.line();
      if (!nextTag(r, t)) break;
      if (t.code == 0) {
        std::string_view type = t.trimmed();
        if (type == "ENDSEC") {
          closed = true;
          break;
        }
        if (type == "SECTION" || type == "EOF")
          throw DxfError("Section " + std::string(sec.name) + " not closed by ENDSEC", t.line);
        if (sec.deferred) {
          if (sec.later.records++ == 0) {
            sec.later.at = at;
            sec.later.line = linesBefore;
          }
          recordTags = 0;
          handleFound = false;
          continue;
        }
        sec.records.push_back(Record{type, t.line, {}});
        recordCounts.push_back(0);
        // Taken anew after each push_back, which may move the counts and leave an older pointer
        // dangling.
        run = &recordCounts.back();
      } else if (sec.deferred) {
        if (!handleFound && recordTags < 4 && isHandleCode(t.code)) {
          noteHandle(sec.later, t);
          handleFound = true;
        }
        ++recordTags;
      } else {
        s.tags.push_back(t);
        ++*run;
      }
    }
    if (!closed)
      throw DxfError("Unexpected end of file in section " + std::string(sec.name), r.line());
    // A deferred section adds a count of zero, which keeps looseCounts in step with sections.
    looseCounts.push_back(looseCount);
    s.sections.push_back(std::move(sec));
  }
  if (!sawEof) throw DxfError("Unexpected end of file: EOF missing", r.line());
  s.lastLine = r.line();
  const Tag* at = s.tags.data();
  // k runs on across sections, as recordCounts does. With 2 loose tags and records of 3 and 1, the
  // spans start at 0, 2 and 5.
  size_t k = 0;
  for (size_t i = 0; i < s.sections.size(); ++i) {
    Section& sec = s.sections[i];
    sec.loose = TagSpan(at, looseCounts[i]);
    at += looseCounts[i];
    for (Record& rec : sec.records) {
      rec.tags = TagSpan(at, recordCounts[k]);
      at += recordCounts[k++];
    }
  }
  return s;
}

RecordRuns::RecordRuns(std::string_view data, const Section& section) : reader_(data) {
  done_ = !section.deferred || section.later.records == 0;
  if (done_) return;
  // Passing the line count as well makes tags read here report their lines in the whole file.
  reader_.seek(section.later.at, section.later.line);
  // The first record's 0 group; the splitting has seen that it is there.
  nextTag(reader_, head_);
}

bool RecordRuns::next(std::vector<Record>& records, std::vector<Tag>& tags) {
  // About this many tags a run: the arrays stay small and in the cache.
  constexpr size_t kRunTags = 4096;
  records.clear();
  tags.clear();
  if (done_) return false;
  std::vector<size_t> counts;
  Tag t;
  for (;;) {
    records.push_back(Record{head_.trimmed(), head_.line, {}});
    counts.push_back(0);
    // The section is whole: the splitting has read it to its ENDSEC.
    bool more = false;
    while ((more = nextTag(reader_, t)) && t.code != 0) {
      tags.push_back(t);
      ++counts.back();
    }
    if (!more || t.trimmed() == "ENDSEC") {
      done_ = true;
      break;
    }
    // Kept across calls: when the run ends here, this record opens the next one. A run of 4096
    // tags stops before a LINE but continues through a VERTEX, so it can grow well past that size.
    head_ = t;
    if (tags.size() >= kRunTags && !belongsToPrevious(head_.trimmed())) break;
  }
  // Spans are set only now, since tags may have moved while growing; they last until the caller's
  // next call clears it.
  const Tag* at = tags.data();
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].tags = TagSpan(at, counts[i]);
    at += counts[i];
  }
  return true;
}

}  // namespace dxf
