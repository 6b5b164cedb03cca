#pragma once
// What reading and writing a drawing share: the contexts the entity types read
// from and write to, and the table of entity types.

#include <cstdint>
#include <map>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbKeptTags.h"
#include "oddb/dxf/DxfStructure.h"
#include "oddb/dxf/DxfTags.h"

class OdDbBlockTableRecord;

namespace dxf {

// A class of the CLASSES section.
struct ClassRow {
  std::wstring dxfName, className, appName;
  int proxyFlags = 0;
  bool wasProxy = false, isEntity = true;
  int kept = -1;  // index of the file's own record of the class, written as it was
};

class ReadCtx {
public:
  ReadCtx(OdDbDatabase& db, TextCodec codec) : db(db), codec(std::move(codec)) {}

  std::wstring text(const Tag& t) const { return codec.decode(t.value); }
  // Symbol records by name; a missing layer, linetype or text style is made.
  OdDbObjectId layer(const std::wstring& name);
  OdDbObjectId linetype(const std::wstring& name);
  OdDbObjectId textStyle(const std::wstring& name);
  // The same for a tag naming one: files name the same few records over and
  // over, so each distinct value is decoded and looked up once.
  OdDbObjectId layer(const Tag& t) { return named(kLayers, t); }
  OdDbObjectId linetype(const Tag& t) { return named(kLinetypes, t); }
  OdDbObjectId textStyle(const Tag& t) { return named(kStyles, t); }
  OdDbObjectId block(const std::wstring& name) const;
  // The object a file handle names (read so far); null when none.
  OdDbObjectId byHandle(uint64_t h) const;

  // The file's handle when no object has it yet, else a null handle (a new one).
  OdDbHandle freeHandle(uint64_t fileHandle) const {
    if (fileHandle == 0 || !db.getOdDbObjectId(OdDbHandle(fileHandle)).isNull()) return OdDbHandle();
    return OdDbHandle(fileHandle);
  }
  // Adds an entity to a block (open for write) under the file's handle when it is free.
  OdDbObjectId addEntity(uint64_t fileHandle, OdDbBlockTableRecord* btr, OdDbEntity* e);
  void remember(uint64_t fileHandle, OdDbObjectId id) {
    if (fileHandle) handles_[fileHandle] = id;
  }
  // Registers an application for extended data when it is not yet.
  void regApp(const std::wstring& name);
  void nameRecord(int table, const std::wstring& name, OdDbObjectId id);

  // Symbol tables by kind.
  enum { kLayers, kLinetypes, kStyles, kBlocks, kApps, kTableKinds };
  OdDbDatabase& db;
  TextCodec codec;
  std::vector<ClassRow> classes;
  size_t references = 0;  // block references added
  size_t dimensions = 0;  // dimensions added
  void reserveHandles(size_t n) { handles_.reserve(n); }
  // Room for up to n names of a table kind.
  void expectRecords(int table, size_t n) {
    if (names_[table].bucket_count() < n) names_[table].reserve(n);
  }

private:
  // What the reading gathers comes from one pool, given back whole at its end.
  std::pmr::monotonic_buffer_resource pool_;
  OdDbObjectId findOrMake(int table, const std::wstring& name);
  OdDbObjectId named(int table, const Tag& t);
  // By the value's bytes as the file has them (the file outlives the reading).
  std::unordered_map<std::string_view, OdDbObjectId> byValue_[kTableKinds];
  std::pmr::unordered_map<uint64_t, OdDbObjectId> handles_{&pool_};
  using NameMap = std::pmr::unordered_map<std::pmr::wstring, OdDbObjectId, OdCaseBlindHash, OdCaseBlindEqual>;
  NameMap names_[kTableKinds] = {NameMap(&pool_), NameMap(&pool_), NameMap(&pool_), NameMap(&pool_),
                                 NameMap(&pool_)};
  // A name to look up with (its own memory: looking up takes nothing from the pool).
  static std::pmr::wstring probe(const std::wstring& s) {
    return std::pmr::wstring(s.data(), s.size(), std::pmr::new_delete_resource());
  }
  // The layer and linetype a new entity takes until its own are read, once found.
  OdDbObjectId defaultLayer_, defaultLinetype_;
  // The class of the entity added last, and what addEntity counts it as.
  const OdRxClass* lastClass_ = nullptr;
  enum { kOther, kReference, kDimension } lastKind_ = kOther;
};

class WriteCtx {
public:
  WriteCtx(const OdDbDatabase& db, TagWriter& w) : db(db), w(w) {}
  // A handle for something the database does not hold (table heads, BLOCK
  // and ENDBLK, SEQEND).
  uint64_t extraHandle() { return nextExtra_++; }
  void setFirstExtraHandle(uint64_t h) { nextExtra_ = h; }
  uint64_t nextExtraHandle() const { return nextExtra_; }
  // Index of a custom class in the CLASSES section (500 + index is its id).
  int classIndex(const std::wstring& className) const;

  const OdDbDatabase& db;
  TagWriter& w;
  std::vector<ClassRow> classes;
  // The paper space block, found once per save.
  OdDbObjectId paperSpace() {
    if (!paperSpaceKnown_) paperSpace_ = db.getPaperSpaceId();
    paperSpaceKnown_ = true;
    return paperSpace_;
  }
  // A layer's or linetype's name as the file holds it, encoded once per save.
  const std::string& layerBytes(const OdDbEntity* e);
  // Null when the entity's linetype is ByLayer (no 6 group is written).
  const std::string* linetypeBytes(const OdDbEntity* e);

private:
  uint64_t nextExtra_ = 1;
  bool paperSpaceKnown_ = false;
  OdDbObjectId paperSpace_;
  std::unordered_map<OdDbStub*, std::string> layerBytes_;
  std::unordered_map<OdDbStub*, std::pair<bool, std::string>> linetypeBytes_;
  OdDbStub* lastLayer_ = nullptr;
  const std::string* lastLayerBytes_ = nullptr;
  OdDbStub* lastLinetype_ = nullptr;
  const std::pair<bool, std::string>* lastLinetypeBytes_ = nullptr;
};

// Upper-case key for names that compare without regard to case.
std::wstring nameKey(const std::wstring& name);
std::wstring symbolName(OdDbObjectId id);

// One entity type: its DXF name, class, and the reading and writing of its
// own group codes.
struct EntityType {
  const char* dxfName;
  OdRxClass* (*desc)();
  OdDbEntityPtr (*create)();
  // Reads the record into a new entity (not in a database yet).
  void (*read)(OdDbEntity* e, const Record& r, ReadCtx& c);
  // Writes the type's group codes after the common ones.
  void (*write)(const OdDbEntity* e, WriteCtx& c);
  // For one DXF name that stands for several classes: the class this record
  // makes (null: create).
  OdDbEntityPtr (*createFor)(const Record& r) = nullptr;
  // Records of the entity's own that follow it (VERTEX ... SEQEND): reads
  // those of recs[from, to) that belong to it and answers the index after them.
  size_t (*readFollowing)(OdDbEntity* e, const std::vector<Record>& recs, size_t from, size_t to,
                          ReadCtx& c) = nullptr;
  // Writes those records after the entity's own.
  void (*writeFollowing)(const OdDbEntity* e, WriteCtx& c) = nullptr;
  // Whether the record and those of recs[from, to) that follow it make a
  // usable entity of the kind (null: every one); a refused one is kept as read.
  bool (*accepts)(const Record& r, const std::vector<Record>& recs, size_t from, size_t to) = nullptr;
};

const EntityType* entityTypeByName(std::string_view dxfName);
// The type of exactly this entity's class; null for other classes.
const EntityType* entityTypeOf(const OdDbEntity* e);

// Entity kinds defined in their own source files join the table through a
// static registration there.
void registerEntityType(const EntityType& type);
struct EntityTypeRegistration {
  explicit EntityTypeRegistration(const EntityType& type) { registerEntityType(type); }
};

// Shared by the entity types: a point whose x is at r.tags[i] (y and z follow
// as code + 10 and + 20; i moves to the last one read), and the optional
// groups every planar entity writes.
OdGePoint3d readPoint(const Record& r, size_t& i);
OdGeVector3d readVector(const Record& r, size_t& i);
void writePoint(TagWriter& w, int code, const OdGePoint3d& p);
void writeNormal(TagWriter& w, const OdGeVector3d& n);  // 210 unless the world z
void writeThickness(TagWriter& w, double t);            // 39 unless 0
// Records an entity writes after its own (VERTEX, SEQEND) keep the handle
// they were read with: the handle a record read has when no object has it
// (else 0), and the one to write it with (the kept one while still free).
uint64_t keptHandle(const Record& r, ReadCtx& c);
uint64_t handleFor(uint64_t kept, WriteCtx& c);
// 0, 5, 330 and the layer of such a record.
void writeFollowingHead(WriteCtx& c, const char* type, uint64_t kept, uint64_t owner, const std::wstring& layer);
// The same with the record's own tags: its application groups, and its common
// part in place of the layer given when it names a layer of its own.
void writeFollowingHead(WriteCtx& c, const char* type, uint64_t kept, uint64_t owner, const std::wstring& layer,
                        const OdDbSubRecord& own);
// The tags of a VERTEX or SEQEND record other than its handle, owner, subclass
// markers and those `modelled` takes; the layers and linetypes it names are
// made when the drawing has none of the name.
OdDbSubRecord keepSubRecord(const Record& r, ReadCtx& c, bool (*modelled)(int code));
// A tag as kept: text through the file's code page, other values as they stand.
OdDbKeptTag keptTag(const Tag& t, ReadCtx& c);
void writeKeptTags(TagWriter& w, const OdDbKeptTags& tags);
// writeFollowingHead's for a VERTEX, its own colour (none when negative) and AcDbVertex.
void writeVertexHead(WriteCtx& c, uint64_t kept, uint64_t owner, const std::wstring& layer, int color,
                     const OdDbSubRecord& own);
// The groups of a VERTEX record that the polyline kinds read.
struct VertexRecord {
  OdGePoint3d position;   // 10
  int flags = 0;          // 70
  int index[4] = {};      // 71..74: a polyface's face corners
  int color = -1;         // 62; -1 when the record has none
};
VertexRecord readVertexRecord(const Record& r);
// How many VERTEX records follow recs[from] (up to to).
size_t vertexRecordCount(const std::vector<Record>& recs, size_t from, size_t to);

// The group codes every entity has (layer, colour, linetype ...) and its
// extended data; answers false for a tag that is not one of them.
bool readCommonTag(OdDbEntity* e, const Record& r, size_t& i, ReadCtx& c);
// readCommonTag, keeping in `kept` the entity's own tags that its kind does
// not model (any code below 1000 outside the common part but a subclass marker).
bool readCommonOrKeep(OdDbEntity* e, const Record& r, size_t& i, ReadCtx& c, OdDbKeptTags& kept);
// Whether a code belongs to the common part before an entity's own subclass
// (where 92 and 310 are its proxy graphics, 330 its owner).
bool isCommonPartCode(int code);
// 0, 5, 330, AcDbEntity and its properties.
void writeEntityHead(const OdDbEntity* e, const char* dxfName, WriteCtx& c, uint64_t owner);
void writeEntityTail(const OdDbEntity* e, WriteCtx& c);

// Extents of the model space for $EXTMIN/$EXTMAX.
bool modelSpaceExtents(const OdDbDatabase& db, OdGeExtents3d& ext);

// Converts between a plane's object coordinates (arbitrary axis rule) and the world.
OdGePoint3d ocsToWcs(const OdGePoint3d& p, const OdGeVector3d& normal);
OdGePoint3d wcsToOcs(const OdGePoint3d& p, const OdGeVector3d& normal);
// Whether a normal is the world z axis (object and world coordinates agree).
bool isWorldZ(const OdGeVector3d& n);

}  // namespace dxf
