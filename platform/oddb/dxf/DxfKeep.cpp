// The keeper of what the database does not model: raw records and the file's
// other sections, written back as they were read.

#include "oddb/dxf/DxfKeep.h"

#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/dxf/DxfCodec.h"
#include "oddb/dxf/DxfTags.h"

namespace dxf {

const RawTag* RawRecord::find(int code) const {
  for (const RawTag& t : tags)
    if (t.code == code) return &t;
  return nullptr;
}

// Only the first four tags are searched, so a 5 deeper in the record is not taken for its handle.
// A value that parseHandle refuses answers 0, the same as a record without a handle.
uint64_t RawRecord::handle() const {
  for (size_t i = 0; i < tags.size() && i < 4; ++i)
    if (tags[i].code == 5 || tags[i].code == 105) {
      uint64_t h = 0;
      return parseHandle(tags[i].value, h) ? h : 0;
    }
  return 0;
}

void writeRawRecord(TagWriter& w, const RawRecord& r, uint64_t handle, uint64_t owner) {
  w.raw(0, r.type);
  bool hasHandle = false, hasOwner = false;
  for (size_t i = 0; i < r.tags.size() && i < 4; ++i)
    hasHandle = hasHandle || r.tags[i].code == 5 || r.tags[i].code == 105;
  if (!hasHandle && handle) w.handle(5, handle);
  // A first pass over the tags only learns whether an owner is there, because a missing one has to
  // be written before the tags. depth is 1 inside a 102 group: in {ACAD_REACTORS, 330 1F, }, 330 2
  // the 1F is a reactor and passes as it stands, while the 2 is the owner and gives way.
  int depth = 0;
  for (const RawTag& t : r.tags) {
    if (t.code == 330 && depth == 0) hasOwner = true;
    if (t.code == 102) depth = (!t.value.empty() && t.value.front() == '{') ? 1 : 0;
  }
  if (!hasOwner && owner) w.handle(330, owner);
  bool ownerDone = false, handleDone = false;
  depth = 0;
  for (const RawTag& t : r.tags) {
    if ((t.code == 5 || t.code == 105) && !handleDone) {
      handleDone = true;
      // With a handle of 0 control falls through to the raw write below, which keeps the record's
      // own value.
      if (handle) {
        w.handle(t.code, handle);
        continue;
      }
    } else if (t.code == 102) {
      depth = (!t.value.empty() && t.value.front() == '{') ? 1 : 0;
    } else if (t.code == 330 && depth == 0 && !ownerDone) {
      ownerDone = true;
      if (owner) {
        w.handle(330, owner);
        continue;
      }
    }
    w.raw(t.code, t.value);
  }
}

namespace {

OdBinaryData toBinary(const std::string& s) {
  OdBinaryData b;
  b.resize(static_cast<unsigned>(s.size()));
  for (size_t i = 0; i < s.size(); ++i) b[static_cast<unsigned>(i)] = static_cast<unsigned char>(s[i]);
  return b;
}

std::string fromBinary(const OdBinaryData& b) {
  return b.isEmpty() ? std::string() : std::string(reinterpret_cast<const char*>(b.asArrayPtr()), b.size());
}

}  // namespace

// The layout is a record count, then for each record its type, its tag count and the code and
// value of each tag. unfileRecords reads the same order, so the two have to change together.
void fileRecords(OdDbDwgFiler* f, const std::vector<RawRecord>& records) {
  f->wrInt32(static_cast<OdInt32>(records.size()));
  for (const RawRecord& r : records) {
    f->wrBytes(toBinary(r.type));
    f->wrInt32(static_cast<OdInt32>(r.tags.size()));
    for (const RawTag& t : r.tags) {
      f->wrInt32(t.code);
      f->wrBytes(toBinary(t.value));
    }
  }
}

std::vector<RawRecord> unfileRecords(OdDbDwgFiler* f) {
  std::vector<RawRecord> out;
  OdInt32 n = f->rdInt32();
  // The filer's status is tested before every record and every tag, so a count larger than the
  // data stops at the first failed read. A negative count gives an empty list.
  for (OdInt32 i = 0; i < n && f->filerStatus() == eOk; ++i) {
    RawRecord r;
    r.type = fromBinary(f->rdBytes());
    OdInt32 k = f->rdInt32();
    for (OdInt32 j = 0; j < k && f->filerStatus() == eOk; ++j) {
      RawTag t;
      t.code = f->rdInt32();
      t.value = fromBinary(f->rdBytes());
      r.tags.push_back(std::move(t));
    }
    out.push_back(std::move(r));
  }
  // A copy is a new object: the records after the first give up the file's
  // handles, which belong to the original; new ones are given on writing.
  if (f->filerType() != OdDbDwgFiler::kUndoFiler)
    for (size_t i = 1; i < out.size(); ++i) {
      // Undo puts the same object back, so there the handles stay. The first record keeps its tag
      // in a copy too, since writeRawRecord replaces it with the handle it is given.
      auto& tags = out[i].tags;
      for (size_t j = 0; j < tags.size() && j < 4; ++j)
        if (tags[j].code == 5) {
          tags.erase(tags.begin() + static_cast<long>(j));
          break;
        }
    }
  return out;
}

// ---- OdDbRawEntity

ODDB_DEFINE_MEMBERS(OdDbRawEntity, OdDbEntity, L"")

namespace {
const std::string& emptyName() {
  // dxfName answers by reference, so the empty name has to outlive the call.
  static const std::string s;
  return s;
}
}  // namespace

const std::string& OdDbRawEntity::dxfName() const {
  assertReadEnabled();
  return m_records.empty() ? emptyName() : m_records.front().type;
}

const std::vector<RawRecord>& OdDbRawEntity::records() const {
  assertReadEnabled();
  return m_records;
}

OdString OdDbRawEntity::text(int code) const {
  assertReadEnabled();
  const RawTag* t = m_records.empty() ? nullptr : m_records.front().find(code);
  if (!t) return OdString();
  // The reader keeps text encoded in this code page (its out_ codec), so it is decoded with the
  // same one whatever the file itself used.
  static const TextCodec kept = TextCodec::forCodePage("ANSI_936");
  return OdString(kept.decode(t->value));
}

void OdDbRawEntity::setRecords(std::vector<RawRecord> records) {
  assertWriteEnabled();
  m_records = std::move(records);
}

bool OdDbRawEntity::worldDraw(OdGiWorldDraw*) const { return true; }

OdResult OdDbRawEntity::getGeomExtents(OdGeExtents3d&) const { return eInvalidExtents; }

// Its coordinates are tags the database does not read, so it stays where it is.
OdResult OdDbRawEntity::transformBy(const OdGeMatrix3d&) { return eNotApplicable; }

// The base class's fields come first and the records after them, the order in which dwgInFields
// takes them back.
OdResult OdDbRawEntity::dwgOutFields(OdDbDwgFiler* f) const {
  OdDbEntity::dwgOutFields(f);
  fileRecords(f, m_records);
  return f->filerStatus();
}

OdResult OdDbRawEntity::dwgInFields(OdDbDwgFiler* f) {
  OdDbEntity::dwgInFields(f);
  m_records = unfileRecords(f);
  return f->filerStatus();
}

// ---- OdDbRawObject

ODDB_DEFINE_MEMBERS(OdDbRawObject, OdDbObject, L"")

const RawRecord& OdDbRawObject::record() const {
  assertReadEnabled();
  return m_record;
}

void OdDbRawObject::setRecord(RawRecord record) {
  assertWriteEnabled();
  m_record = std::move(record);
}

OdResult OdDbRawObject::dwgOutFields(OdDbDwgFiler* f) const {
  OdDbObject::dwgOutFields(f);
  // A list of one lets the object share the entities' layout. Its record stands at index 0, where
  // unfileRecords leaves the handle tag alone.
  fileRecords(f, {m_record});
  return f->filerStatus();
}

OdResult OdDbRawObject::dwgInFields(OdDbDwgFiler* f) {
  OdDbObject::dwgInFields(f);
  std::vector<RawRecord> r = unfileRecords(f);
  // A list that came back empty, as after a failed read, leaves a record with no type and no tags.
  m_record = r.empty() ? RawRecord() : std::move(r.front());
  return f->filerStatus();
}

// ---- KeptFile

const std::vector<RawRecord>* KeptFile::table(std::string_view name) const {
  // The first record of each list is the TABLE record, whose 2 group names the table. The name
  // must match exactly, letter case included, and the first match wins.
  for (const auto& t : tables) {
    if (t.empty()) continue;
    const RawTag* n = t.front().find(2);
    if (n && n->value == name) return &t;
  }
  return nullptr;
}

KeptFile& keptFile(OdDbDatabase& db) {
  // The kept file is made here only when something is to be stored. findKeptFile makes nothing, so
  // it also serves a const database.
  auto& slot = db.impl()->kept;
  if (!slot) slot = std::make_shared<KeptFile>();
  return *slot;
}

const KeptFile* findKeptFile(const OdDbDatabase& db) { return db.impl()->kept.get(); }

}  // namespace dxf
