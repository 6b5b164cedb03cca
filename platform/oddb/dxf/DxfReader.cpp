// Reading a DXF file into an empty database.

#include "oddb/dxf/DxfReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <set>
#include <memory_resource>
#include <unordered_set>

#include "oddb/OdDb.h"
#include "oddb/OdDbBlockCache.h"
#include "oddb/OdDbDatabaseImpl.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/dxf/DxfKeep.h"
#include "oddb/dxf/DxfProxies.h"
#include "oddb/dxf/DxfXData.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces AddressSanitizer through __has_feature, while GCC defines __SANITIZE_ADDRESS__,
// so both are asked. With the macro set, freshRun gives up its arrays after every run.
#define QV_FRESH_RUNS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QV_FRESH_RUNS 1
#endif

namespace dxf {

namespace {

void warnOnStderr(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }
// One sink serves the whole process. It may be null, which silences warnUndefinedBlocks.
void (*g_warningSink)(const std::string&) = warnOnStderr;


bool isNamed(const Record& r, std::string_view type) { return r.type == type; }

// The header variables: name -> their value tags.
std::map<std::string, std::vector<Tag>> headerVariables(const Structure& s) {
  std::map<std::string, std::vector<Tag>> vars;
  const Section* h = s.find("HEADER");
  if (!h) return vars;
  // cur points into the map and stays valid while entries are added, since a std::map does not
  // move its elements. Tags before the first 9 belong to no variable and are dropped; a name that
  // comes twice collects the tags of both.
  std::vector<Tag>* cur = nullptr;
  for (const Tag& t : h->loose) {
    if (t.code == 9) cur = &vars[std::string(t.trimmed())];
    else if (cur) cur->push_back(t);
  }
  return vars;
}

OdGePoint3d pointOf(const std::vector<Tag>& v) {
  // Codes 10, 20 and 30 go to c[0], c[1] and c[2] (20 / 10 - 1 is 1). A coordinate the file leaves
  // out stays 0.
  double c[3] = {0, 0, 0};
  for (const Tag& t : v)
    if (t.code >= 10 && t.code <= 39 && t.code % 10 == 0) c[t.code / 10 - 1] = t.toDouble();
  return OdGePoint3d(c[0], c[1], c[2]);
}

// One reading of one file, with run() called once. The records and tags are views into the file's
// bytes, so both the structure and the data given have to outlive the reader.
class Reader {
public:
  Reader(OdDbDatabase& db, const Structure& s, std::string_view data)
      : s_(s), data_(data), c_(db, s.codec()), db_(db), out_(TextCodec::forCodePage("ANSI_936")), kept_(keptFile(db)) {
    // When the file's code page is the one kept text is held in, rawTag copies text byte for byte
    // instead of decoding and encoding it again.
    sameCodec_ = !c_.codec.isUtf8() && c_.codec.codePageName() == out_.codePageName();
  }

  // The order of the sections matters. Classes come before the proxies that index them, tables
  // before what names their records, blocks before the entities, since an INSERT of an unknown
  // block is only kept raw, and entities before the objects, since groups find their members by
  // handle.
  void run() {
    auto vars = headerVariables(s_);
    uint64_t seed = 1;
    if (auto it = vars.find("$HANDSEED"); it != vars.end() && !it->second.empty())
      seed = it->second.front().toHandle();
    // Objects made here without a file handle take handles above every handle
    // of the file, so that the file's own stay free for their objects.
    uint64_t maxHandle = 0;
    size_t records = 0;
    for (const Section& sec : s_.sections) {
      // Records not held in sec.records are still counted in sec.later, so the reservations and
      // the highest handle below cover them as well.
      records += sec.records.size() + sec.later.records;
      for (const Record& r : sec.records) maxHandle = std::max(maxHandle, recordHandle(r));
      if (sec.later.badHandle) sec.later.firstBadHandle.toHandle();  // throws as recordHandle does
      maxHandle = std::max(maxHandle, sec.later.maxHandle);
    }
    // About one object per record: the handle maps grow once, not step by step.
    c_.reserveHandles(records);
    db_.impl()->byHandle.reserve(db_.impl()->byHandle.size() + records);
    // A file with a $HANDSEED of 100 whose highest handle is 2FF starts new handles at 300
    // (hexadecimal), because a seed of 100 would hand out handles that objects read later still
    // need.
    fileSeed_ = std::max(seed, maxHandle + 1);
    db_.setHandseed(OdDbHandle(fileSeed_));

    if (auto it = vars.find("$INSBASE"); it != vars.end()) db_.setINSBASE(pointOf(it->second));
    if (auto it = vars.find("$TEXTSIZE"); it != vars.end() && !it->second.empty())
      db_.setTEXTSIZE(it->second.front().toSize());
    if (auto it = vars.find("$LTSCALE"); it != vars.end() && !it->second.empty())
      db_.setLTSCALE(it->second.front().toDouble());

    keepHeader();
    if (const Section* sec = s_.find("CLASSES")) readClasses(*sec);
    if (const Section* sec = s_.find("TABLES")) readTables(*sec);
    // This follows the tables, so that layout blocks listed there keep their handles, and makes
    // the ones the file did not list before blocks and entities are put into them.
    ensureBlockTable();
    if (const Section* sec = s_.find("BLOCKS")) readBlocks(*sec);
    if (const Section* sec = s_.find("ENTITIES")) {
      OdDbBlockTableRecordPtr ms = modelSpace();
      if (sec->deferred) {
        RecordRuns runs(data_, *sec);
        std::vector<Record> recs;
        std::vector<Tag> tags;
        while (runs.next(recs, tags)) {
          // The two arrays are used again for the next run, so nothing read here may go on
          // pointing into them. A run has to hold an entity together with the records that follow
          // it, as readEntities looks no further than the run's end.
          readEntities(recs, 0, recs.size(), ms.get(), true);
          freshRun(recs, tags);
        }
      } else {
        readEntities(sec->records, 0, sec->records.size(), ms.get(), true);
      }
      // The paper space was held open for write across the runs and is let go before the objects
      // are read.
      paperSpace_ = nullptr;
    }
    if (const Section* sec = s_.find("OBJECTS")) readObjects(*sec);

    // The current layer and text style are looked up last, when the file's own records have their
    // names entered. A name the file does not define is made as a new record.
    if (auto it = vars.find("$CLAYER"); it != vars.end() && !it->second.empty())
      db_.setCLAYER(c_.layer(c_.text(it->second.front())));
    if (auto it = vars.find("$TEXTSTYLE"); it != vars.end() && !it->second.empty())
      db_.setTEXTSTYLE(c_.textStyle(c_.text(it->second.front())));
    // The seed must not end below fileSeed_, or the defaults added next, and objects made after
    // the reading, could take handles that stand in the file.
    if (db_.handseed() < OdDbHandle(fileSeed_)) db_.setHandseed(OdDbHandle(fileSeed_));
    db_.addMissingDefaults();
    if (c_.dimensions > 0) OdDbDimension::markSharedBlocks(&db_);
    warnUndefinedBlocks();
    // One line for the file: such references stay in the drawing and draw nothing.
    // Nesting that deep takes at least as many references, so most files skip
    // working out every definition's extents here.
    if (c_.references >= kOdDbMaxBlockNesting && odDbHasTooDeepBlocks(&db_))
      std::fprintf(stderr, "警告: 图块嵌套超过%d层, 更深的插入原样保留, 不显示\n",
                   static_cast<int>(kOdDbMaxBlockNesting));
  }

private:
  // A tag as the keeper holds it: text in the code page the drawing is
  // written in, other values as they stand.
  RawTag rawTag(const Tag& t) const {
    // Blanks in text are part of the value and are kept, while other values lose the padding
    // around them. Text is encoded anew only when the file's code page differs from that of out_.
    if (sameCodec_ || valueKind(t.code) != ValueKind::String)
      return RawTag{t.code, std::string(valueKind(t.code) == ValueKind::String ? t.value : t.trimmed())};
    return RawTag{t.code, out_.encode(c_.codec.decode(t.value))};
  }

  RawRecord rawRecord(const Record& r) const {
    RawRecord out;
    out.type = std::string(r.type);
    out.tags.reserve(r.tags.size());
    for (const Tag& t : r.tags) out.tags.push_back(rawTag(t));
    return out;
  }

  // Every header variable with its tags; the writer puts the database's own
  // values in place of those it models.
  void keepHeader() {
    const Section* h = s_.find("HEADER");
    if (!h) return;
    for (const Tag& t : h->loose) {
      // Unlike headerVariables, this list keeps the file's order, and a name that comes twice gets
      // an entry for each. Tags before the first name are dropped.
      if (t.code == 9) kept_.header.push_back(RawVariable{std::string(t.trimmed()), {}});
      else if (!kept_.header.empty()) kept_.header.back().tags.push_back(rawTag(t));
    }
  }

  void warnUndefinedBlocks() {
    if (undefinedBlocks_.empty()) return;
    std::string names;
    // The names come from a set, so a block inserted many times is named once.
    for (const std::wstring& n : undefinedBlocks_) names += (names.empty() ? "\"" : ", \"") + wideToUtf8(n) + "\"";
    // One line for the file: the references stay in the drawing and draw nothing.
    if (g_warningSink) g_warningSink("警告: 图中插入了未定义的图块 " + names + ", 这些插入原样保留, 不显示");
  }
  void readClasses(const Section& sec) {
    for (const Record& r : sec.records) {
      if (!isNamed(r, "CLASS")) continue;
      ClassRow row;
      for (const Tag& t : r.tags) {
        switch (t.code) {
          case 1: row.dxfName = c_.text(t); break;
          case 2: row.className = c_.text(t); break;
          case 3: row.appName = c_.text(t); break;
          case 90: row.proxyFlags = static_cast<int>(t.toInt()); break;
          case 280: row.wasProxy = t.toInt() != 0; break;
          case 281: row.isEntity = t.toInt() != 0; break;
          default: break;
        }
      }
      // Both lists grow by one for every CLASS record, even one with fields missing, since a class
      // is found by its place: id 503 is classes[3]. Skipping a record would shift all the classes
      // after it.
      c_.classes.push_back(row);
      kept_.classes.push_back(rawRecord(r));
    }
  }

  template <class Table>
  OdDbObjectId tableId(OdDbObjectId existing, uint64_t h) {
    // An existing table is used as it is; the file's handle counts only for a table made here.
    if (!existing.isNull()) return existing;
    OdSmartPtr<Table> t = Table::createObject();
    OdDbObjectId id = db_.addOdDbObject(t, OdDbObjectId::kNull, OdDbHandle(h));
    c_.remember(h, id);
    return id;
  }

  // The database's table of a kind, made (with the file's handle) when missing.
  OdDbObjectId table(std::string_view kind, uint64_t h = 0) {
    // A handle another object already has is replaced by 0, which makes a new table take a fresh
    // handle.
    if (h && !db_.getOdDbObjectId(OdDbHandle(h)).isNull()) h = 0;
    if (kind == "LAYER") return tableId<OdDbLayerTable>(db_.getLayerTableId(), h);
    if (kind == "LTYPE") return tableId<OdDbLinetypeTable>(db_.getLinetypeTableId(), h);
    if (kind == "STYLE") return tableId<OdDbTextStyleTable>(db_.getTextStyleTableId(), h);
    if (kind == "APPID") return tableId<OdDbRegAppTable>(db_.getRegAppTableId(), h);
    if (kind == "DIMSTYLE") return tableId<OdDbDimStyleTable>(db_.getDimStyleTableId(), h);
    if (kind == "BLOCK_RECORD") return tableId<OdDbBlockTable>(db_.getBlockTableId(), h);
    // The null id is what tells readTables to keep such a table as raw records.
    return OdDbObjectId();  // VPORT, VIEW, UCS: not kept
  }

  // A table record between the two passes of readTables. object holds it until it is added to its
  // table, and id stays null when it is not added. record points into the section, which has to
  // stay unchanged meanwhile.
  struct PendingRecord {
    const Record* record;
    OdDbObjectId table;
    OdDbSymbolTableRecordPtr object;
    int kind;
    std::wstring name;
    OdDbObjectId id;
  };

  // Records are made first, in handle order, so that each can take the file's
  // handle; their fields are read once every record exists.
  void readTables(const Section& sec) {
    OdDbObjectId current;
    std::string_view kind;
    std::vector<PendingRecord> pending;
    // The names taken in each table, without regard to case (kept in a pool
    // given back whole when the tables are read).
    std::pmr::monotonic_buffer_resource pool;
    using NameSet = std::pmr::unordered_set<std::pmr::wstring, OdCaseBlindHash, OdCaseBlindEqual>;
    // The names are gathered per table, so a layer and a linetype may share one.
    std::pmr::map<OdDbStub*, NameSet> names(&pool);
    std::vector<RawRecord>* rawTable = nullptr;
    for (const Record& r : sec.records) {
      if (isNamed(r, "TABLE")) {
        const Tag* name = r.find(2);
        kind = name ? name->trimmed() : std::string_view();
        current = table(kind, recordHandle(r));
        rawTable = nullptr;
        if (current.isNull()) {
          // A table the database does not model is kept whole.
          kept_.tables.push_back({rawRecord(r)});
          // The pointer is taken anew for each table, because adding a list to kept_.tables may
          // move those already there.
          rawTable = &kept_.tables.back();
        }
        continue;
      }
      if (isNamed(r, "ENDTAB")) {
        current = OdDbObjectId();
        rawTable = nullptr;
        continue;
      }
      if (rawTable) {
        rawTable->push_back(rawRecord(r));
        continue;
      }
      // Records outside a table, and those whose type differs from the table's name, are passed
      // over.
      if (current.isNull() || r.type != kind) continue;
      PendingRecord p{&r, current, nullptr, -1, L"", OdDbObjectId()};
      if (const Tag* t = r.find(2)) p.name = c_.text(*t);
      NameSet& taken = names[current.stub()];
      if (taken.empty()) taken.reserve(sec.records.size());
      // The first record of a name wins: with Wall and WALL in the layer table only Wall is read.
      // A record without a name is passed over as well.
      if (p.name.empty() || !taken.emplace(p.name.data(), p.name.size()).second) continue;
      p.object = newRecord(r.type, p.kind);
      if (p.object.isNull()) continue;
      p.object->setName(OdString(p.name));
      pending.push_back(std::move(p));
    }
    for (const PendingRecord& p : pending)
      if (p.kind >= 0) c_.expectRecords(p.kind, pending.size());
    std::vector<PendingRecord*> order;
    for (PendingRecord& p : pending) order.push_back(&p);
    // By handle, each found once rather than at every comparison.
    std::vector<std::pair<uint64_t, PendingRecord*>> keyed;
    keyed.reserve(order.size());
    for (PendingRecord* p : order) {
      const uint64_t h = recordHandle(*p->record);
      // A record without a handle sorts behind all the others, so those with handles of their own
      // are added first. The stable sort leaves equal keys in file order.
      keyed.emplace_back(h ? h : UINT64_MAX, p);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].second;
    for (PendingRecord* p : order) {
      OdDbSymbolTablePtr t = p->table.safeOpenObject(OdDb::kForWrite);
      if (!t->getAt(OdString(p->name)).isNull()) continue;  // a standard record made already
      uint64_t h = recordHandle(*p->record);
      // add() takes its handle from the seed, so the seed is set to the record's own handle just
      // before. When that handle is 0 or taken, the seed is left as it is and the record gets a
      // new one.
      if (!c_.freeHandle(h).isNull()) db_.setHandseed(OdDbHandle(h));
      p->id = t->add(p->object);
      c_.remember(h, p->id);
      keepAppGroups(*p->record, static_cast<OdUInt64>(p->id.getHandle()));
      if (p->kind == ReadCtx::kBlocks) keepBlockRecordTail(*p->record, p->id);
      if (p->kind >= 0) c_.nameRecord(p->kind, p->name, p->id);
      p->object = nullptr;
    }
    // Adding the records moved the seed down among the file's handles. It goes back above them all
    // before the fields are read, since reading them may make further records.
    db_.setHandseed(OdDbHandle(fileSeed_));
    for (PendingRecord& p : pending) {
      // A record that was not added, because its table had one of the name, has no id and is not
      // filled.
      if (p.id.isNull()) continue;
      OdDbObjectPtr o = p.id.safeOpenObject(OdDb::kForWrite);
      // A layer names its linetype and a dimension style holds the handle of its text style, and
      // either table may come later in the section. With every record already in place, the lookup
      // finds the file's record rather than making an empty one or answering null.
      const Record& r = *p.record;
      if (OdDbLayerTableRecord* l = OdDbLayerTableRecord::cast(o.get())) fillLayer(l, r);
      else if (OdDbLinetypeTableRecord* l = OdDbLinetypeTableRecord::cast(o.get())) fillLinetype(l, r);
      else if (OdDbTextStyleTableRecord* st = OdDbTextStyleTableRecord::cast(o.get())) fillStyle(st, r);
      else if (OdDbDimStyleTableRecord* d = OdDbDimStyleTableRecord::cast(o.get())) fillDimStyle(d, r);
      // Block records are left out because keepBlockRecordTail has already stored their tags.
      if (!OdDbBlockTableRecord::cast(o.get())) keepRecordRest(o.get(), r);
    }
  }

  // The codes a modelled table record's fields are read from, beyond its
  // handle, owner, subclass markers, name and flags.
  static bool takenCode(std::string_view type, int code) {
    auto in = [code](std::initializer_list<int> codes) { return std::find(codes.begin(), codes.end(), code) != codes.end(); };
    // These lists go with the fill functions below. A code read there but missing here would also
    // be kept as a leftover tag, and a code listed here that nothing reads or keeps is dropped.
    if (type == "LAYER") return in({62, 420, 6, 290, 370});
    // A complex linetype's shape and text elements stay with the dashes the database writes.
    if (type == "LTYPE") return in({3, 72, 73, 40, 49, 74, 75, 340, 46, 50, 44, 45, 9});
    if (type == "STYLE") return in({40, 41, 42, 50, 71, 3, 4});
    if (type == "DIMSTYLE") return in({40, 41, 140, 340});
    return false;
  }

  // What a modelled table record holds beyond the database's fields: its
  // other tags, kept in order, and its extended data, made the record's own.
  void keepRecordRest(OdDbObject* o, const Record& r) {
    std::vector<RawTag> tail;
    bool handleSeen = false, ownerSeen = false, nameSeen = false, flagsSeen = false;
    for (size_t i = 0; i < r.tags.size(); ++i) {
      const Tag& t = r.tags[i];
      // With a group's opening, a 330 and its closing brace at tags 3, 4 and 5, the inner loop
      // stops at 4, the step after it moves to 5, and the outer loop goes on at 6. keepAppGroups
      // stores the group itself.
      if (t.code == 102) {
        // Application groups are kept with the record's head.
        if (!t.trimmed().empty() && t.trimmed().front() == '{')
          while (i + 1 < r.tags.size() && !(r.tags[i + 1].code == 102 && r.tags[i + 1].trimmed() == "}")) ++i;
        if (i + 1 < r.tags.size()) ++i;
        continue;
      }
      if (t.code == 1001) {
        OdResBufPtr xd = readXData(r.tags, i, c_.codec);
        if (!xd.isNull()) {
          // Every application named in the chain is registered before the data is set on the
          // record. Extended data ends a record's own tags, so the loop stops after it.
          for (OdResBuf* rb = xd.get(); rb; rb = rb->next().get())
            if (rb->restype() == 1001) c_.regApp(rb->getString().str());
          o->setXData(xd);
        }
        break;
      }
      // Only the first handle and the first owner are the record's own; later tags with these
      // codes go on to the kept tail.
      if ((t.code == 5 || t.code == 105) && !handleSeen) {
        handleSeen = true;
        continue;
      }
      if (t.code == 330 && !ownerSeen) {
        ownerSeen = true;
        continue;
      }
      // The name and the flags are the first 2 and 70; a later one is a field of its own.
      if (t.code == 2 && !nameSeen) {
        nameSeen = true;
        continue;
      }
      if (t.code == 70 && !flagsSeen) {
        flagsSeen = true;
        continue;
      }
      if (t.code == 100 || takenCode(r.type, t.code)) continue;
      tail.push_back(rawTag(t));
    }
    if (!tail.empty()) kept_.recordTails[static_cast<OdUInt64>(o->handle())] = std::move(tail);
    if (r.type == "LTYPE") keepLinetypeElements(o, r);
  }

  // The dashes of a linetype with shape or text elements, as read.
  void keepLinetypeElements(const OdDbObject* o, const Record& r) {
    // The dashes are gathered in any case but stored only when one is more than a plain length. 49
    // 0.5, 74 0, 49 -0.2, 74 0 is plain; a 74 of 2, or any shape, scale, angle, offset or text
    // tag, makes the whole list worth keeping.
    std::vector<RawTag> dashes;
    bool complex = false;
    for (const Tag& t : r.tags) {
      if (t.code == 1001) break;
      if (t.code == 49 || t.code == 74 || t.code == 75 || t.code == 340 || t.code == 46 || t.code == 50 ||
          t.code == 44 || t.code == 45 || t.code == 9) {
        dashes.push_back(rawTag(t));
        complex = complex || (t.code != 49 && t.code != 74) || (t.code == 74 && t.toInt() != 0);
      }
    }
    if (complex) kept_.linetypeElements[static_cast<OdUInt64>(o->handle())] = std::move(dashes);
  }

  // A block record's tags after its name (its layout, units, preview ...).
  void keepBlockRecordTail(const Record& r, OdDbObjectId id) {
    size_t i = 0;
    while (i < r.tags.size() && r.tags[i].code != 2) ++i;
    auto& tail = kept_.blocks[static_cast<OdUInt64>(id.getHandle())].recordTail;
    // The search stopped on the name, so the copy starts one tag after it. When there is no name
    // the index is already past the end and nothing is copied.
    for (++i; i < r.tags.size(); ++i) tail.push_back(rawTag(r.tags[i]));
  }

  static OdDbSymbolTableRecordPtr newRecord(std::string_view type, int& kind) {
    // kind is the index of the name map the record is entered in. DIMSTYLE has no such map and
    // keeps -1, which readTables tests before it calls nameRecord.
    kind = -1;
    if (type == "LAYER") {
      kind = ReadCtx::kLayers;
      return OdDbLayerTableRecord::createObject();
    }
    if (type == "LTYPE") {
      kind = ReadCtx::kLinetypes;
      return OdDbLinetypeTableRecord::createObject();
    }
    if (type == "STYLE") {
      kind = ReadCtx::kStyles;
      return OdDbTextStyleTableRecord::createObject();
    }
    if (type == "APPID") {
      kind = ReadCtx::kApps;
      return OdDbRegAppTableRecord::createObject();
    }
    if (type == "BLOCK_RECORD") {
      kind = ReadCtx::kBlocks;
      return OdDbBlockTableRecord::createObject();
    }
    if (type == "DIMSTYLE") return OdDbDimStyleTableRecord::createObject();
    return nullptr;
  }

  void fillLayer(OdDbLayerTableRecord* l, const Record& r) {
    for (const Tag& t : r.tags) {
      switch (t.code) {
        case 62: {
          // The sign carries the off state and the size the colour: -7 is colour 7 on a layer that
          // is off. Anything above 256 is cut to 256 before it is narrowed.
          int64_t v = t.toInt();
          l->setIsOff(v < 0);
          l->setColorIndex(static_cast<OdUInt16>(std::min<int64_t>(std::llabs(v), 256)));
          break;
        }
        case 420: {
          // The value packs red, green and blue from the high byte down: 16711680 is FF0000, so
          // red is 255 and the others 0.
          uint32_t rgb = static_cast<uint32_t>(t.toInt());
          OdCmColor col;
          col.setRGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
          l->setColor(col);
          break;
        }
        case 70:
          // Bit 1 is frozen and bit 4 is locked, so 5 sets both. The whole value is handed on as
          // well, so the remaining bits are not lost here.
          l->setIsFrozen(t.toInt() & 1);
          l->setIsLocked(t.toInt() & 4);
          l->setOtherFileFlags(static_cast<OdInt16>(t.toInt()));
          break;
        case 6: l->setLinetypeObjectId(c_.linetype(t)); break;
        case 290: l->setIsPlottable(t.toInt() != 0); break;
        case 370: l->setLineWeight(static_cast<OdInt16>(t.toInt())); break;
        default: break;
      }
    }
  }

  void fillLinetype(OdDbLinetypeTableRecord* l, const Record& r) {
    std::vector<double> dashes;
    for (const Tag& t : r.tags) {
      switch (t.code) {
        case 3: l->setComments(OdString(c_.text(t))); break;
        case 40: l->setPatternLength(t.toDouble()); break;
        case 49: dashes.push_back(t.toDouble()); break;
        case 72: l->setIsScaledToFit(t.trimmed() == "S"); break;
        default: break;
      }
    }
    // The count comes from the 49 groups actually read, not from the count the record states, and
    // has to be set before the lengths are stored by index.
    l->setNumDashes(static_cast<int>(dashes.size()));
    for (size_t i = 0; i < dashes.size(); ++i) l->setDashLengthAt(static_cast<int>(i), dashes[i]);
  }

  void fillStyle(OdDbTextStyleTableRecord* st, const Record& r) {
    for (const Tag& t : r.tags) {
      switch (t.code) {
        case 3: st->setFileName(OdString(c_.text(t))); break;
        case 4: st->setBigFontFileName(OdString(c_.text(t))); break;
        case 40: st->setTextSize(t.toSize()); break;
        case 41: st->setXScale(t.toSize()); break;
        case 42: st->setPriorSize(t.toSize()); break;
        // The file holds degrees, the record radians.
        case 50: st->setObliquingAngle(radiansFromDegrees(t.toAngle())); break;
        case 70:
          st->setIsShapeFile(t.toInt() & 1);
          st->setIsVertical(t.toInt() & 4);
          break;
        // Only bits 2 and 4 are taken, so a value of 7 is stored as 6.
        case 71: st->setFlagBits(static_cast<OdUInt8>(t.toInt() & 6)); break;
        default: break;
      }
    }
  }

  void fillDimStyle(OdDbDimStyleTableRecord* d, const Record& r) {
    for (const Tag& t : r.tags) {
      switch (t.code) {
        case 40: d->setDimscale(t.toDouble()); break;
        case 140: d->setDimtxt(t.toDouble()); break;
        case 41: d->setDimasz(t.toDouble()); break;
        // All style records were remembered by handle before any field was read, so the order of
        // the two tables does not matter. An unknown handle gives a null id.
        case 340: d->setDimtxsty(c_.byHandle(t.toHandle())); break;
        default: break;
      }
    }
  }

  void ensureBlockTable() {
    table("BLOCK_RECORD");
    block(OdDbBlockTableRecord::modelSpaceStr().str(), 0);
    block(OdDbBlockTableRecord::paperSpaceStr().str(), 0);
  }

  // The block record of a name, made when the file has none.
  OdDbObjectId block(const std::wstring& name, uint64_t h) {
    // A name already entered gives back its record, whether it came from the tables or an earlier
    // call. readBlocks relies on this when it asks for the same block in both its passes.
    OdDbObjectId id = c_.block(name);
    if (!id.isNull()) return id;
    OdDbBlockTablePtr bt = db_.getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr rec = OdDbBlockTableRecord::createObject();
    rec->setName(OdString(name));
    id = bt->add(rec);
    c_.remember(h, id);
    c_.nameRecord(ReadCtx::kBlocks, name, id);
    return id;
  }

  // Old files name the layout blocks $MODEL_SPACE and $PAPER_SPACE.
  static std::wstring blockName(const std::wstring& name) {
    // The key is in upper case, so any spelling of the old names matches. Other names come back
    // with their case untouched.
    std::wstring key = nameKey(name);
    if (key == L"$MODEL_SPACE") return OdDbBlockTableRecord::modelSpaceStr().str();
    if (key == L"$PAPER_SPACE") return OdDbBlockTableRecord::paperSpaceStr().str();
    return name;
  }

  OdDbBlockTableRecordPtr modelSpace() {
    return db_.getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  }

  void readBlocks(const Section& sec) {
    const auto& recs = sec.records;
    // Every name first: a block may insert one defined after it (files
    // without a block record table name them nowhere else).
    for (const Record& head : recs) {
      if (!isNamed(head, "BLOCK")) continue;
      const Tag* name = head.find(2);
      // Blocks without a name are passed over here; the second pass throws a DxfError for them.
      if (name && !c_.text(*name).empty()) block(blockName(c_.text(*name)), 0);
    }
    for (size_t i = 0; i < recs.size(); ++i) {
      if (!isNamed(recs[i], "BLOCK")) continue;
      const Record& head = recs[i];
      std::wstring name;
      OdGePoint3d base;
      for (size_t k = 0; k < head.tags.size(); ++k) {
        const Tag& t = head.tags[k];
        if (t.code == 2) name = blockName(c_.text(t));
        else if (t.code == 10) base.x = t.toDouble();
        else if (t.code == 20) base.y = t.toDouble();
        else if (t.code == 30) base.z = t.toDouble();
      }
      size_t end = i + 1;
      while (end < recs.size() && !isNamed(recs[end], "ENDBLK") && !isNamed(recs[end], "BLOCK")) ++end;
      if (name.empty()) throw DxfError("BLOCK without a name", head.line);
      OdDbObjectId id = block(name, 0);
      OdDbBlockTableRecordPtr btr = id.safeOpenObject(OdDb::kForWrite);
      btr->setOrigin(base);
      KeptFile::BlockEnds& ends = kept_.blocks[static_cast<OdUInt64>(id.getHandle())];
      ends.begin = recordHandle(head);
      // Without an ENDBLK the kept handle stays 0, meaning none.
      if (end < recs.size() && isNamed(recs[end], "ENDBLK")) ends.end = recordHandle(recs[end]);
      readEntities(recs, i + 1, end, btr.get(), false);
      i = end;
    }
  }

  // The arrays of a run are given back and made anew in the sanitizer
  // builds, so that nothing can go on pointing into the run before.
  static void freshRun(std::vector<Record>& recs, std::vector<Tag>& tags) {
#if defined(QV_FRESH_RUNS)
    // Swapping with an empty vector gives the memory itself back, where clear() would keep it for
    // the next run.
    std::vector<Record>().swap(recs);
    std::vector<Tag>().swap(tags);
#else
    (void)recs;
    (void)tags;
#endif
  }

  // Records [from, to) into a block; in the layout section (ENTITIES) those
  // marked for paper space go there.
  void readEntities(const std::vector<Record>& recs, size_t from, size_t to, OdDbBlockTableRecord* btr,
                    bool layoutSection) {
    for (size_t i = from; i < to; ++i) {
      const Record& r = recs[i];
      OdDbBlockTableRecord* owner = btr;
      if (layoutSection) {
        const Tag* ps = r.find(67);
        if (ps && ps->toInt() == 1) {
          // Opened at the first entity marked for it and then held, so a drawing with many such
          // entities does not open the block again for each.
          if (paperSpace_.isNull()) paperSpace_ = db_.getPaperSpaceId().safeOpenObject(OdDb::kForWrite);
          owner = paperSpace_.get();
        }
      }
      if (r.type == "ACAD_PROXY_ENTITY") {
        readProxy(r, owner);
        continue;
      }
      // An attribute is modelled only as part of the reference it follows, and the INSERT branch
      // below takes those. One that stands alone has no reference to join and is kept raw.
      const EntityType* type = r.type == "ATTRIB" ? nullptr : entityTypeByName(r.type);
      if (r.type == "INSERT" && !insertedBlockExists(r)) {
        // A reference to a block the file does not define is kept as it is.
        const Tag* name = r.find(2);
        // The name is collected for the one warning at the end. Clearing type sends the reference,
        // with its attributes and SEQEND, to keepRaw.
        undefinedBlocks_.insert(name ? c_.text(*name) : std::wstring());
        type = nullptr;
      }
      if (!type) {
        i = keepRaw(recs, i, to, owner);
        continue;
      }
      OdDbEntityPtr e = type->createFor ? type->createFor(r) : type->create();
      if (type->createFor) type = e.isNull() ? nullptr : entityTypeOf(e);  // the made class reads itself
      // This is asked before the entity enters the database, so that a refused record leaves
      // nothing half read behind. accepts gets the following records too, since a polyline may
      // depend on its vertices.
      if (type && type->accepts && !type->accepts(r, recs, i + 1, to)) type = nullptr;
      if (!type) {
        i = keepRaw(recs, i, to, owner);  // a variant of the kind that is not modelled
        continue;
      }
      // The entity is added before its tags are read, because the groups kept below are stored
      // under its handle and it has none until then.
      c_.addEntity(recordHandle(r), owner, e);
      type->read(e.get(), r, c_);
      keepAppGroups(r, e.get());
      // readFollowing answers the index after the last record it took, and the loop adds one
      // again. If the vertices are 5 to 8 and the SEQEND is 9, it answers 10, i becomes 9 and the
      // next entity read is 10.
      if (type->readFollowing) i = type->readFollowing(e.get(), recs, i + 1, to, c_) - 1;
      if (r.type == "INSERT") {
        OdDbBlockReference* ref = static_cast<OdDbBlockReference*>(e.get());
        size_t k = i + 1;
        for (; k < to && recs[k].type == "ATTRIB"; ++k) {
          OdDbAttributePtr a = OdDbAttribute::createObject();
          uint64_t ah = recordHandle(recs[k]);
          // appendAttribute is given no handle, so the attribute gets the file's through the seed.
          // It is appended first and its tags are read afterwards, as with the entities above.
          c_.remember(ah, withFileHandle(ah, [&] { return ref->appendAttribute(a); }));
          entityTypeByName("ATTRIB")->read(a.get(), recs[k], c_);
        }
        if (k < to && recs[k].type == "SEQEND") {
          // The sequence end is no object in the database, so its handle is kept under that of the
          // reference. A SEQEND without a handle is passed over.
          if (uint64_t sh = recordHandle(recs[k])) kept_.seqends[static_cast<OdUInt64>(e->handle())] = sh;
          ++k;
        }
        // With no attributes and no SEQEND, k is still i + 1 and i stays where it was.
        i = k - 1;
      }
    }
  }

  // The record's application groups (its reactors, its extension dictionary).
  void keepAppGroups(const Record& r, const OdDbObject* o) { keepAppGroups(r, static_cast<OdUInt64>(o->handle())); }

  void keepAppGroups(const Record& r, uint64_t handle) {
    std::vector<RawTag> groups;
    // The opening and the closing 102 are both kept: inside is set before the tag is stored and
    // cleared after it. Several groups of a record go into one list in file order, and a group
    // left open gets its closing brace after the loop.
    bool inside = false;
    for (const Tag& t : r.tags) {
      if (t.code == 102 && !t.trimmed().empty() && t.trimmed().front() == '{') inside = true;
      if (inside) groups.push_back(rawTag(t));
      if (t.code == 102 && t.trimmed() == "}") inside = false;
    }
    if (inside) groups.push_back(RawTag{102, "}"});
    if (!groups.empty()) kept_.appGroups[handle] = std::move(groups);
  }

  // Adds an object through add() under the file's handle when that is free.
  template <class Add>
  OdDbObjectId withFileHandle(uint64_t fileHandle, Add add) {
    // A handle of 0 or one already taken gives null, and the object then takes the next handle
    // from the seed as usual.
    if (c_.freeHandle(fileHandle).isNull()) return add();
    OdDbHandle seed = db_.handseed();
    db_.setHandseed(OdDbHandle(fileHandle));
    OdDbObjectId id = add();
    // With the seed at 300 and a file handle of 1A, the seed goes to 1A, the new object takes it
    // and the seed returns to 300. Without the last step the objects after it would use up the
    // file's handles from 1B on.
    if (db_.handseed() < seed) db_.setHandseed(seed);
    return id;
  }

  // Keeps records[i] and the records that belong to it (VERTEX and ATTRIB up
  // to their SEQEND) as one entity; answers the index of its last record.
  size_t keepRaw(const std::vector<Record>& recs, size_t i, size_t to, OdDbBlockTableRecord* owner) {
    std::vector<RawRecord> chain{rawRecord(recs[i])};
    size_t k = i + 1;
    // Only these two kinds own the records after them. For any other entity the chain is its one
    // record, and the answer is i itself.
    bool followed = recs[i].type == "POLYLINE" || recs[i].type == "INSERT";
    if (followed) {
      while (k < to && (recs[k].type == "VERTEX" || recs[k].type == "ATTRIB")) chain.push_back(rawRecord(recs[k++]));
      if (k < to && recs[k].type == "SEQEND") chain.push_back(rawRecord(recs[k++]));
    }
    OdDbRawEntityPtr e = OdDbRawEntity::createObject();
    c_.addEntity(recordHandle(recs[i]), owner, e);
    // The common tags are read so that layer, colour and linetype can be asked of the entity; its
    // records still hold the same tags as the file gave them.
    applyCommon(e.get(), recs[i]);
    e->setRecords(std::move(chain));
    return k - 1;
  }

  bool insertedBlockExists(const Record& r) const {
    const Tag* name = r.find(2);
    return name && !c_.block(c_.text(*name)).isNull();
  }

  void readProxy(const Record& r, OdDbBlockTableRecord* owner) {
    std::string graphics, data;
    // -1 marks a size or class the record does not give, so that a stated size of 0 can be told
    // apart and cuts its data to nothing.
    int64_t graphicsSize = -1, dataBits = -1, classId = -1, format = 0;
    std::string* target = nullptr;
    // Both kinds of data come in 310 chunks. The size tag before them says which one they are, and
    // target remembers it until the next size tag, a 94 or a handle code from 330 to 369.
    for (const Tag& t : r.tags) {
      switch (t.code) {
        case 91: classId = t.toInt(); break;
        case 92: case 160: graphicsSize = t.toInt(); target = &graphics; break;
        case 93: case 161: dataBits = t.toInt(); target = &data; break;
        case 310: if (target) *target += t.toBinary(); break;
        case 95: format = t.toInt(); break;
        case 94: target = nullptr; break;
        default: if (t.code != 310) target = t.code >= 330 && t.code <= 369 ? nullptr : target; break;
      }
    }
    // The chunks may hold more than the stated size, and the surplus is cut off. The graphics are
    // counted in bytes, the data in bits rounded up: 13 bits are (13 + 7) / 8 = 2 bytes. Data
    // shorter than stated is left as it is.
    if (graphicsSize >= 0 && static_cast<size_t>(graphicsSize) < graphics.size()) graphics.resize(graphicsSize);
    if (dataBits >= 0 && static_cast<size_t>((dataBits + 7) / 8) < data.size()) data.resize((dataBits + 7) / 8);
    ClassRow row;
    // Class ids start at 500, so 503 is classes[3]. An id out of range leaves the row empty, and
    // reviveEntity then answers null and the record becomes a proxy without a class name.
    if (classId >= 500 && classId - 500 < static_cast<int64_t>(c_.classes.size())) row = c_.classes[classId - 500];
    uint64_t h = recordHandle(r);

    if (OdDbEntityPtr revived = reviveEntity(row.className, data, &db_)) {
      c_.addEntity(h, owner, revived);
      // The record's data has been read by now, so the layer, colour and other common tags are
      // applied over it.
      applyCommon(revived.get(), r);
      return;
    }
    OdDbProxyEntityPtr p = OdDbProxyEntity::createObject();
    c_.addEntity(h, owner, p);
    applyCommon(p.get(), r);
    p->setOriginalClass(OdString(row.className), OdString(row.dxfName), OdString(row.appName), row.proxyFlags);
    // One number carries both versions, the drawing version in its low 16 bits and the maintenance
    // version above: 0x00050019 is 25 and 5.
    p->setVersions(static_cast<int>(format & 0xFFFF), static_cast<int>((format >> 16) & 0xFFFF));
    p->setData(toBinary(data));
    p->setGraphicsData(toBinary(graphics));
  }

  static OdBinaryData toBinary(const std::string& s) {
    OdBinaryData b;
    b.reserve(static_cast<unsigned>(s.size()));
    for (char ch : s) b.push_back(static_cast<unsigned char>(ch));
    return b;
  }

  // Layer, colour, linetype and extended data from the DXF tags.
  void applyCommon(OdDbEntity* e, const Record& r) {
    for (size_t i = 0; i < r.tags.size(); ++i) {
      // Only these codes are handed on. The 92 and 310 of a proxy are its graphics, which
      // readProxy gathers itself.
      int code = r.tags[i].code;
      if (code == 8 || code == 6 || code == 62 || code == 420 || code == 370 || code == 48 || code == 60 ||
          code == 1001)
        readCommonTag(e, r, i, c_);
    }
  }

  struct PendingObject {
    const Record* record = nullptr;
    OdDbObjectPtr object;  // until it is placed; then it is opened by id
    OdDbObjectId id;
    size_t index = 0;  // place in the section
  };

  void readObjects(const Section& sec) {
    // Dictionaries and groups wait here by file handle until a dictionary that names them places
    // them, so that they are added with their owner known. One left without an id at the end was
    // not reached.
    std::map<uint64_t, PendingObject> pending;
    // Objects of other kinds, by their place in the section.
    std::map<size_t, OdDbObjectId> raw;
    uint64_t root = 0;
    for (size_t n = 0; n < sec.records.size(); ++n) {
      const Record& r = sec.records[n];
      uint64_t h = recordHandle(r);
      // Without a handle, or with one already waiting, the record cannot be placed by reference
      // and goes to keepObject.
      if (r.type == "DICTIONARY" && h && !pending.count(h)) {
        pending[h] = {&r, OdDbDictionary::createObject(), OdDbObjectId(), n};
        const Tag* owner = r.find(330);
        // The first dictionary with no owner, or with an owner of 0, is the root. When there is
        // none, every dictionary and group is kept raw.
        if (!root && (!owner || owner->toHandle() == 0)) root = h;
      } else if (r.type == "GROUP" && h && !pending.count(h)) {
        OdDbGroupPtr g = OdDbGroup::createObject();
        for (const Tag& t : r.tags) {
          if (t.code == 300) g->setDescription(OdString(c_.text(t)));
          else if (t.code == 71) g->setSelectable(t.toInt() != 0);
        }
        pending[h] = {&r, g, OdDbObjectId(), n};
      } else {
        raw[n] = keepObject(r);
      }
    }
    if (root) placeDictionaries(pending, root);
    // Dictionaries and groups that no dictionary reached are kept as they are.
    for (auto& kv : pending)
      if (kv.second.id.isNull()) raw[kv.second.index] = keepObject(*kv.second.record);
    for (auto& kv : raw) {
      if (kv.second.isNull()) continue;
      // raw is ordered by place in the section, so the list is in file order even though the
      // unreached objects were added to it last.
      kept_.objects.push_back(kv.second);
      // The owner, when it is read: a dictionary that holds the object has set it already.
      OdDbObjectPtr o = kv.second.safeOpenObject(OdDb::kForWrite);
      if (!o->ownerId().isNull()) continue;
      const Tag* owner = sec.records[kv.first].find(330);
      if (owner) o->setOwnerId(c_.byHandle(owner->toHandle()));
    }
  }

  OdDbObjectId keepObject(const Record& r) {
    OdDbRawObjectPtr o = OdDbRawObject::createObject();
    o->setRecord(rawRecord(r));
    uint64_t h = recordHandle(r);
    // The object has no owner yet. A dictionary that names it sets one in placeDictionaries;
    // otherwise readObjects takes the owner from the record's 330.
    OdDbObjectId id = db_.addOdDbObject(o, OdDbObjectId::kNull, c_.freeHandle(h));
    c_.remember(h, id);
    return id;
  }

  void placeDictionaries(std::map<uint64_t, PendingObject>& pending, uint64_t root) {
    PendingObject& rootObj = pending[root];
    rootObj.id = db_.addOdDbObject(rootObj.object, OdDbObjectId::kNull, c_.freeHandle(root));
    rootObj.object = nullptr;
    c_.remember(root, rootObj.id);
    std::vector<uint64_t> queue = {root};
    std::vector<uint64_t> groups;
    while (!queue.empty()) {
      // Dictionaries are taken from the back, so the walk goes down into the one found last.
      // Groups are set aside, as they hold no dictionary entries.
      uint64_t dh = queue.back();
      queue.pop_back();
      const Record& r = *pending[dh].record;
      OdDbDictionaryPtr dict = pending[dh].id.safeOpenObject(OdDb::kForWrite);
      std::wstring key;
      for (const Tag& t : r.tags) {
        if (t.code == 3) {
          // An entry is a name followed by a handle. The key is cleared once used, so a further
          // handle without a name of its own adds no entry.
          key = c_.text(t);
        } else if ((t.code == 350 || t.code == 360) && !key.empty()) {
          uint64_t eh = t.toHandle();
          auto it = pending.find(eh);
          if (it == pending.end()) {
            // An object of another kind: the dictionary holds it all the same.
            OdDbObjectId oid = c_.byHandle(eh);
            // Raw objects were added by readObjects before this walk, so their handles are known
            // here. Only one that has no owner yet is taken, so the first dictionary to name it
            // owns it.
            OdDbObjectPtr obj = oid.isNull() ? OdDbObjectPtr() : oid.openObject(OdDb::kForWrite);
            if (!obj.isNull() && OdDbRawObject::cast(obj.get()) && obj->ownerId().isNull())
              dict->setAt(OdString(key), obj);
            key.clear();
            continue;
          }
          // This also ends a cycle: a dictionary that names itself or one above it is not queued a
          // second time.
          if (!it->second.id.isNull() || it->second.object.isNull()) continue;  // placed already
          OdDbObjectPtr obj = it->second.object;
          it->second.object = nullptr;
          // The object enters the database with the dictionary as its owner, and only then is it
          // named in it.
          OdDbObjectId oid = db_.addOdDbObject(obj, dict->objectId(), c_.freeHandle(eh));
          c_.remember(eh, oid);
          dict->setAt(OdString(key), obj);
          obj = nullptr;
          // The id marks the object as placed, both for the test above and for readObjects, which
          // keeps raw whatever has none.
          it->second.id = oid;
          if (it->second.record->type == "DICTIONARY") queue.push_back(eh);
          else groups.push_back(eh);
          key.clear();
        }
      }
    }
    for (uint64_t gh : groups) {
      PendingObject& p = pending[gh];
      OdDbGroupPtr g = p.id.safeOpenObject(OdDb::kForWrite);
      bool anonymous = false;
      for (const Tag& t : p.record->tags) {
        if (t.code == 70) anonymous = t.toInt() != 0;
        if (t.code == 340) {
          // A member's handle is looked up as the file gave it, so an entity that had to take
          // another handle is still found. A handle nothing was read under is left out of the
          // group.
          OdDbObjectId id = c_.byHandle(t.toHandle());
          if (!id.isNull()) g->append(id);
        }
      }
      if (anonymous && !g->isAnonymous()) g->setAnonymous();
    }
  }

  const Structure& s_;
  std::string_view data_;  // the file s_ was split from
  // The paper space while the ENTITIES section puts entities there.
  OdDbBlockTableRecordPtr paperSpace_;
  ReadCtx c_;
  OdDbDatabase& db_;
  TextCodec out_;
  bool sameCodec_ = false;
  KeptFile& kept_;
  std::set<std::wstring> undefinedBlocks_;
  // The lowest handle for objects made without one of the file's; run() works it out before
  // anything is added.
  uint64_t fileSeed_ = 1;
};

}  // namespace

OdDbObjectId ReadCtx::addEntity(uint64_t fileHandle, OdDbBlockTableRecord* btr, OdDbEntity* e) {
  // What binding to the database would look up for every entity anew.
  if (defaultLayer_.isNull()) defaultLayer_ = db.getCLAYER();
  // The two ids are looked up at the first entity and then reused. They fill only what the entity
  // lacks, and its own layer and linetype replace them when its tags are read.
  if (defaultLinetype_.isNull()) defaultLinetype_ = db.getLinetypeByLayerId();
  if (e->layerId().isNull() && !defaultLayer_.isNull()) e->setLayer(defaultLayer_, false);
  if (e->linetypeId().isNull() && !defaultLinetype_.isNull()) e->setLinetype(defaultLinetype_, false);
  // freeHandle answers null for 0 or a handle in use, and the entity then gets a new one.
  OdDbObjectId id = db.addOdDbObject(e, btr->objectId(), freeHandle(fileHandle));
  btr->addEntityId(id);
  e->rebindSymbols(&db);
  // Entities come in long runs of one class: its kind is worked out once a run.
  if (e->isA() != lastClass_) {
    lastClass_ = e->isA();
    lastKind_ = OdDbBlockReference::cast(e) ? kReference : OdDbDimension::cast(e) ? kDimension : kOther;
  }
  // The counts let run() skip its work on nesting and on shared dimension blocks for drawings that
  // have none of it.
  if (lastKind_ == kReference) ++references;
  else if (lastKind_ == kDimension) ++dimensions;
  // The file's handle leads to this entity even when it had to take another, since other records
  // of the file still name it that way.
  remember(fileHandle, id);
  return id;
}

OdDbObjectId ReadCtx::byHandle(uint64_t h) const {
  auto it = handles_.find(h);
  return it == handles_.end() ? OdDbObjectId() : it->second;
}

void ReadCtx::nameRecord(int table, const std::wstring& name, OdDbObjectId id) {
  if (table < 0 || table >= kTableKinds) return;
  names_[table][probe(name)] = id;
  // A value cached earlier may lead to another record than the name now does, so the table's cache
  // is emptied. It fills again as tags are read.
  byValue_[table].clear();
}

OdDbObjectId ReadCtx::named(int table, const Tag& t) {
  // The key is the undecoded value, a view into the file, so a repeated name costs one hash
  // lookup. Two spellings of a name are two entries leading to the same record.
  auto it = byValue_[table].find(t.value);
  if (it != byValue_[table].end()) return it->second;
  const std::wstring name = text(t);
  OdDbObjectId id = table == kLayers ? layer(name) : table == kLinetypes ? linetype(name) : textStyle(name);
  byValue_[table].emplace(t.value, id);
  return id;
}

OdDbObjectId ReadCtx::block(const std::wstring& name) const {
  // Unlike layers and linetypes, a block is not made when missing: the null answer is how
  // readEntities recognizes an undefined one.
  auto it = names_[kBlocks].find(probe(name));
  return it == names_[kBlocks].end() ? OdDbObjectId() : it->second;
}

OdDbObjectId ReadCtx::findOrMake(int table, const std::wstring& name) {
  // The reader's own map is asked first, then the table itself, which may hold records that were
  // never entered in the map, such as standard ones. Only when both fail is a record made.
  auto it = names_[table].find(probe(name));
  if (it != names_[table].end()) return it->second;
  OdDbObjectId tableId;
  OdDbSymbolTableRecordPtr rec;
  switch (table) {
    case kLayers:
      tableId = db.getLayerTableId();
      if (tableId.isNull()) tableId = db.addOdDbObject(OdDbLayerTable::createObject());
      rec = OdDbLayerTableRecord::createObject();
      break;
    case kLinetypes:
      tableId = db.getLinetypeTableId();
      if (tableId.isNull()) tableId = db.addOdDbObject(OdDbLinetypeTable::createObject());
      rec = OdDbLinetypeTableRecord::createObject();
      break;
    case kStyles:
      tableId = db.getTextStyleTableId();
      if (tableId.isNull()) tableId = db.addOdDbObject(OdDbTextStyleTable::createObject());
      rec = OdDbTextStyleTableRecord::createObject();
      break;
    default:
      // Kinds not listed above end here as applications, so a block must not be looked up through
      // this function.
      tableId = db.getRegAppTableId();
      if (tableId.isNull()) tableId = db.addOdDbObject(OdDbRegAppTable::createObject());
      rec = OdDbRegAppTableRecord::createObject();
      break;
  }
  OdDbSymbolTablePtr t = tableId.safeOpenObject(OdDb::kForWrite);
  OdDbObjectId id = t->getAt(OdString(name));
  if (id.isNull()) {
    rec->setName(OdString(name));
    id = t->add(rec);
  }
  // A record found in the table is entered as well as a new one, so the next lookup of the name
  // ends at the map.
  names_[table][probe(name)] = id;
  return id;
}

// An empty name stands for the standard record: layer 0 here, ByLayer and Standard in the two
// functions below.
OdDbObjectId ReadCtx::layer(const std::wstring& name) { return findOrMake(kLayers, name.empty() ? L"0" : name); }

OdDbObjectId ReadCtx::linetype(const std::wstring& name) {
  return findOrMake(kLinetypes, name.empty() ? L"ByLayer" : name);
}

OdDbObjectId ReadCtx::textStyle(const std::wstring& name) {
  return findOrMake(kStyles, name.empty() ? L"Standard" : name);
}

void ReadCtx::regApp(const std::wstring& name) {
  if (!name.empty()) findOrMake(kApps, name);
}

void setReadWarningSink(void (*sink)(const std::string& line)) { g_warningSink = sink; }

void readDxf(OdDbDatabase& db, std::string_view data) {
  // The entities, most of a drawing, are read a run of records at a time
  // rather than split into tags all at once.
  Structure s = parseStructure(data, "ENTITIES");
  // What a file brings is no step to undo.
  const bool undoWasOff = db.isUndoRecordingDisabled();
  // Parsing comes before this, so a file that fails to parse leaves the database's undo setting
  // untouched.
  db.disableUndoRecording(true);
  // The destructor puts the setting back when reading throws too, as for a BLOCK without a name.
  // What was read up to then stays in the database.
  struct Restore {
    OdDbDatabase& db;
    bool off;
    ~Restore() { db.disableUndoRecording(off); }
  } restore{db, undoWasOff};
  Reader r(db, s, data);
  r.run();
}

}  // namespace dxf
