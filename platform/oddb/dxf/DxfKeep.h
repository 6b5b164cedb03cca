#pragma once
// What a drawing holds that the database does not model, kept as the tags it
// was read from and written back in its place: entities and objects of other
// kinds (with the records that follow them, such as VERTEX and SEQEND),
// header variables, classes, tables, and the handles of the records the
// database makes up on writing (BLOCK, ENDBLK, SEQEND).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "oddb/OdDbEntity.h"

class OdDbDatabase;

namespace dxf {

class TagWriter;

// One group code and its value line. Text values are held in the code page
// the drawing is written in, so they are written back as they are.
struct RawTag {
  int code = 0;
  std::string value;
};

struct RawRecord {
  std::string type;  // the 0 group
  std::vector<RawTag> tags;

  // The first tag of a code, or null.
  const RawTag* find(int code) const;
  // The record's own handle (5, or 105 in DIMSTYLE); 0 when it has none.
  uint64_t handle() const;
};

// Writes a record: its own handle and its owner are the ones given (the
// record's own tags 5 / 105 and its first 330 outside a 102 group give way);
// a handle of 0 keeps the record's. A record without a handle or owner tag
// gets one after its 0 group.
void writeRawRecord(TagWriter& w, const RawRecord& r, uint64_t handle, uint64_t owner);

// Files a record list for undo and copies.
void fileRecords(OdDbDwgFiler* f, const std::vector<RawRecord>& records);
std::vector<RawRecord> unfileRecords(OdDbDwgFiler* f);

// An entity of a kind the database does not model: its record and the records
// that belong to it. It draws nothing and has no extents; its layer, colour
// and linetype are read for the host's sake, but the tags are what is written.
class OdDbRawEntity : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbRawEntity);

public:
  const std::string& dxfName() const;
  // The entity's record first, then the records that follow it (VERTEX,
  // ATTRIB, SEQEND ...).
  const std::vector<RawRecord>& records() const;
  // The text of the first tag of a code in the entity's own record (empty when none).
  OdString text(int code) const;
  void setRecords(std::vector<RawRecord> records);

  bool worldDraw(OdGiWorldDraw* wd) const override;
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  OdResult dwgOutFields(OdDbDwgFiler* filer) const override;

private:
  std::vector<RawRecord> m_records;
};
typedef OdSmartPtr<OdDbRawEntity> OdDbRawEntityPtr;

// An object of the OBJECTS section (or a table record) of a kind the database
// does not model.
class OdDbRawObject : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbRawObject);

public:
  const RawRecord& record() const;
  void setRecord(RawRecord record);
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  OdResult dwgOutFields(OdDbDwgFiler* filer) const override;

private:
  RawRecord m_record;
};
typedef OdSmartPtr<OdDbRawObject> OdDbRawObjectPtr;

// A header variable: its name and its value tags.
struct RawVariable {
  std::string name;
  std::vector<RawTag> tags;
};

// What a drawing kept from its file beyond its objects.
struct KeptFile {
  std::vector<RawVariable> header;  // in file order
  std::vector<RawRecord> classes;   // in file order (their index is their id)
  // Tables the database does not model (VPORT, VIEW, UCS ...): the TABLE
  // record, then its records.
  std::vector<std::vector<RawRecord>> tables;
  // BLOCK and ENDBLK handles by block record handle; BLOCK_RECORD tags after
  // the name (layout pointer, units, preview ...).
  struct BlockEnds {
    uint64_t begin = 0, end = 0;
    std::vector<RawTag> recordTail;
  };
  std::unordered_map<uint64_t, BlockEnds> blocks;
  // Application groups ({ACAD_REACTORS ... }, {ACAD_XDICTIONARY ... }) of
  // entities and table records the database models, by their handle.
  std::unordered_map<uint64_t, std::vector<RawTag>> appGroups;
  // Tags of a modelled table record (LAYER, LTYPE, STYLE, DIMSTYLE, APPID)
  // that the database does not take, in order, by record handle; its
  // extended data is the record's own.
  std::unordered_map<uint64_t, std::vector<RawTag>> recordTails;
  // A complex linetype's dash tags with their shape and text elements, by
  // record handle; written in place of the plain dashes while these match.
  std::unordered_map<uint64_t, std::vector<RawTag>> linetypeElements;
  // SEQEND handles of block references with attributes, by reference handle.
  std::unordered_map<uint64_t, uint64_t> seqends;
  // Objects the database does not model, in file order (those a modelled
  // dictionary holds are written with it).
  std::vector<OdDbObjectId> objects;

  const std::vector<RawRecord>* table(std::string_view name) const;
};

// The database's kept file (made on first use), and null when it has none.
KeptFile& keptFile(OdDbDatabase& db);
const KeptFile* findKeptFile(const OdDbDatabase& db);

}  // namespace dxf
