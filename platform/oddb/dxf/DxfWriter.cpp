// Writing a database as a DXF file (AC1015, GBK text).

#include <cmath>
#include <set>

#include "oddb/OdDb.h"
#include "oddb/OdProgressMeter.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/dxf/DxfKeep.h"
#include "oddb/dxf/DxfProxies.h"
#include "oddb/dxf/DxfReader.h"
#include "oddb/dxf/DxfXData.h"
#include "oddb/dxf/ProxyGraphicsGi.h"

namespace dxf {

namespace {

// Added to a class's index among the CLASSES rows to give the number a proxy entity names its
// class by (group 91): the third row, index 2, is class 502.
constexpr int kProxyClassBase = 500;
// A save of this many entities shows its progress: about a file of kOdMeteredFileBytes.
constexpr size_t kMeteredEntities = kOdMeteredFileBytes / 128;

// A null id gives handle 0, so a missing reference is written as 0 rather than failing.
uint64_t hnd(OdDbObjectId id) { return id.isNull() ? 0 : static_cast<OdUInt64>(id.getHandle()); }
uint64_t hnd(const OdDbObject* o) { return static_cast<OdUInt64>(o->handle()); }

// Whether a file can hold extents.
bool isSavable(const OdGeExtents3d& ext) {
  // One coordinate that is not finite, in either corner, makes the whole extents unsavable; the
  // callers then fall back to fixed values.
  for (const OdGePoint3d& p : {ext.minPoint(), ext.maxPoint()})
    if (!isStorable(p.x) || !isStorable(p.y) || !isStorable(p.z)) return false;
  return true;
}

// Adds an entity's extents to ext (any: whether ext holds some yet).
void addExtentsOf(const OdDbEntity* e, OdGeExtents3d& ext, bool& any) {
  // An entity without extents changes neither ext nor any. The first one that has them replaces
  // ext instead of extending it, so whatever ext held before has no effect.
  OdGeExtents3d one;
  if (e->getGeomExtents(one) != eOk) return;
  if (!any) ext = one;
  else ext.addExt(one);
  any = true;
}

// Opens for read; an object that cannot be (open for write elsewhere) stops
// the save rather than going missing from the file.
template <class T>
OdSmartPtr<T> openAs(OdDbObjectId id) {
  // Null and erased ids answer null quietly, and so does an object of another class through the
  // cast below. Callers test for null and skip it.
  if (id.isNull() || id.isErased()) return nullptr;
  OdDbObjectPtr o = id.safeOpenObject(OdDb::kForRead);
  return OdSmartPtr<T>(T::cast(o.get()));
}

// One save of one database. The header comes first in the file but needs the handle seed that is
// known only after the body, so write() produces the header with a provisional seed, streams the
// body and then corrects the header. One scan of the entities, shared by header and body, supplies
// extents, classes and opened model space entities. What the database does not model comes from
// kept_, the tags remembered from the file it was read from, and is merged in by handle or by
// name.
class Writer {
public:
  Writer(const OdDbDatabase& db)
      : db_(db), codec_(TextCodec::forCodePage("ANSI_936")), kept_(findKeptFile(db) ? *findKeptFile(db) : none_) {}

  // The output may already hold part of the file when this throws, since the body is streamed
  // while it is made.
  void run(DxfOutput& out) {
    try {
      write(out);
    } catch (const UnstorableNumber& e) {
      // Saving it would give a file that does not read back.
      throw OdError(eInvalidInput, OdString::fromUtf8("Object " + formatHandle(current_) +
                                                      " holds a number that cannot be saved (group code " +
                                                      std::to_string(e.code()) + ")"));
    }
  }

private:
  // The object being written, for the message of a number that cannot be.
  uint64_t current_ = 0;
  // Filled anew by each writeBody() before the tables are written; records() leaves these out, so
  // they are missing from both the block records and the BLOCKS section.
  std::set<OdDbStub*> leftBlocks_;  // not written
  // What one pass over the entities finds before any is written: the model
  // space's extents (for the header and the viewport) and the classes of the
  // custom entities.
  bool scanned_ = false;
  // False for a drawing without extents as well as for extents with a number that is not finite.
  bool extentsSavable_ = false;
  OdGeExtents3d extents_;
  // The order matters: a row's index is its class number in the file. The classes kept from the
  // read file come first, then those the scan adds.
  std::vector<ClassRow> classes_;
  // The model space's entities as that pass opened them, for the writing.
  std::vector<OdDbEntityPtr> modelSpaceEntities_;
  // The save's progress over the entities of the model and paper spaces.
  OdProgressScope* meter_ = nullptr;
  // Counts erased and unopened entities of the paper space too, because the total it is measured
  // against does.
  size_t entitiesDone_ = 0;

  // The model space's extents when a file can hold them.
  bool savableExtents(OdGeExtents3d& ext) {
    // The header asks for the extents before any body is written, so the scan is started here. ext
    // is set even when the answer is false.
    scanEntities();
    ext = extents_;
    return extentsSavable_;
  }

  // The body has to be made before its seed is known. If the seed goes from 2A0 to 2B3, the header
  // keeps its length and is overwritten in place; from FF to 100 it grows by a digit, the body
  // would have to move, and the file is started again.
  void write(DxfOutput& out) {
    const std::string first = headerText(firstExtraHandle());
    out.start(first);
    const std::string header = headerText(writeBody(out));
    if (header.size() != first.size()) {
      // $HANDSEED has more digits: the same again behind the header it has.
      out.start(header);
      // Hands out the same handles as the first pass, because it starts from the same
      // firstExtraHandle(). The seed already in the header therefore still fits, and the result is
      // not needed.
      writeBody(out);
    } else if (header != first) {
      // Allowed only because both headers have the same length; the body behind them stays where
      // it is.
      out.rewriteHeader(header);
    }
  }

  // At least 1, because handle 0 stands for no object. It stays the same during a save, which the
  // second pass of write() relies on.
  uint64_t firstExtraHandle() const { return std::max<uint64_t>(static_cast<OdUInt64>(db_.handseed()), 1); }

  std::string headerText(uint64_t handseed) {
    // A writer without a sink keeps all it is given, so the header's length can be compared before
    // anything goes out.
    TagWriter head(codec_);
    writeHeader(head, handseed);
    return head.take();
  }

  // Everything after the header; answers the handle seed that follows the
  // handles it gave out.
  uint64_t writeBody(DxfOutput& out) {
    // Lets the body's TagWriter hand its full buffers on to the output.
    struct Forward : ByteSink {
      explicit Forward(DxfOutput& out) : out(out) {}
      void put(const char* data, size_t size) override { out.put(data, size); }
      DxfOutput& out;
    } forward(out);
    TagWriter body(codec_, &forward);
    WriteCtx c(db_, body);
    // Records that have no handle of their own get theirs from here upwards, beyond those the
    // database has given out.
    c.setFirstExtraHandle(firstExtraHandle());
    scanEntities();
    // Must be in place before any entity is written: writeProxy() looks its class number up in
    // this list, and writeClasses() writes the list in the same order.
    c.classes = classes_;
    // Blocks that erased dimensions leave behind go, unless the file gave them groups of their own.
    leftBlocks_ = OdDbDimension::blocksLeftByErased(&db_);
    // erase() answers the iterator after the removed one, so the loop steps forward itself in the
    // other case only.
    for (auto it = leftBlocks_.begin(); it != leftBlocks_.end();)
      it = kept_.appGroups.count(hnd(OdDbObjectId(*it))) ? leftBlocks_.erase(it) : std::next(it);
    writeClasses(c);
    writeTables(c);
    writeBlocks(c);
    writeEntitiesSection(c);
    writeObjects(c);
    body.raw(0, "EOF");
    // Without this the last, partly filled buffer would never reach the output.
    body.flush();
    return c.nextExtraHandle();
  }

  // ---- HEADER
  void writeHeader(TagWriter& w, uint64_t handseed) {
    w.raw(0, "SECTION");
    w.raw(2, "HEADER");
    w.raw(9, "$ACADVER");
    w.raw(1, "AC1015");
    w.raw(9, "$ACADMAINTVER");
    w.integer(70, 20);
    w.raw(9, "$DWGCODEPAGE");
    w.raw(3, codec_.codePageName());
    // The file's variables in their order, the database's own values in place
    // of those it holds; then those the file did not have.
    std::set<std::string> done = {"$ACADVER", "$ACADMAINTVER", "$DWGCODEPAGE"};
    for (const RawVariable& v : kept_.header) {
      // Passes over a repeated variable and the three written above, so that each name appears
      // once.
      if (!done.insert(v.name).second) continue;
      if (writeOwnVariable(w, v.name, handseed)) continue;
      w.raw(9, v.name);
      for (const RawTag& t : v.tags) w.raw(t.code, t.value);
    }
    for (const char* name : kOwnVariables)
      if (done.insert(name).second) writeOwnVariable(w, name, handseed);
    w.raw(0, "ENDSEC");
  }

  // Each name needs its branch in writeOwnVariable(): writeHeader() ignores the answer for these,
  // so a name without one would be missing from the header unnoticed.
  static constexpr const char* kOwnVariables[] = {"$INSBASE", "$EXTMIN",    "$EXTMAX", "$LTSCALE",
                                                  "$TEXTSIZE", "$TEXTSTYLE", "$CLAYER", "$HANDSEED"};

  // A variable the database holds; false for others.
  bool writeOwnVariable(TagWriter& w, const std::string& name, uint64_t handseed) {
    // The name is written inside the matching branch, not up front, so that answering false leaves
    // nothing behind and the caller can write the kept variable instead.
    auto var = [&] { w.raw(9, name); };
    if (name == "$INSBASE") {
      OdGePoint3d ins = db_.getINSBASE();
      var();
      w.point(10, ins.x, ins.y, ins.z);
    } else if (name == "$EXTMIN" || name == "$EXTMAX") {
      OdGeExtents3d ext;
      // A minimum above the maximum is the usual DXF form of empty extents; it stays when the
      // drawing has none that can be saved.
      OdGePoint3d lo(1e20, 1e20, 1e20), hi(-1e20, -1e20, -1e20);
      if (savableExtents(ext)) {
        lo = ext.minPoint();
        hi = ext.maxPoint();
      }
      const OdGePoint3d& p = name == "$EXTMIN" ? lo : hi;
      var();
      w.point(10, p.x, p.y, p.z);
    } else if (name == "$LTSCALE") {
      var();
      w.real(40, db_.getLTSCALE());
    } else if (name == "$TEXTSIZE") {
      var();
      w.real(40, db_.getTEXTSIZE());
    } else if (name == "$TEXTSTYLE") {
      var();
      // A current style that has no name to give is written as the standard one, so the variable
      // is never empty.
      w.text(7, symbolName(db_.getTEXTSTYLE()).empty() ? L"Standard" : symbolName(db_.getTEXTSTYLE()));
    } else if (name == "$CLAYER") {
      var();
      w.text(8, symbolName(db_.getCLAYER()).empty() ? L"0" : symbolName(db_.getCLAYER()));
    } else if (name == "$HANDSEED") {
      var();
      w.handle(5, handseed);
    } else {
      return false;
    }
    return true;
  }

  // ---- CLASSES: every class of a custom entity in the drawing.
  void scanEntities() {
    // Both the header and the body call this. A second run would list the kept classes and the
    // model space entities twice.
    if (scanned_) return;
    scanned_ = true;
    // Kept classes go first and in their order, so they keep their place in the numbering.
    // className is decoded from group 2 so that addClassOf() finds them and does not add a class
    // again.
    for (size_t i = 0; i < kept_.classes.size(); ++i) {
      ClassRow row;
      if (const RawTag* t = kept_.classes[i].find(2)) row.className = codec_.decode(t->value);
      // The index of the kept record, which makes writeClasses() write that record as read instead
      // of building one from the row's fields.
      row.kept = static_cast<int>(i);
      classes_.push_back(std::move(row));
    }
    bool any = false;
    OdDbBlockTablePtr bt = openAs<OdDbBlockTable>(db_.getBlockTableId());
    if (bt.isNull()) return;
    const OdDbObjectId modelSpace = db_.getModelSpaceId();
    for (OdDbObjectId bid : bt->recordIds()) {
      OdDbBlockTableRecordPtr btr = openAs<OdDbBlockTableRecord>(bid);
      if (btr.isNull()) continue;
      const bool isModelSpace = bid == modelSpace;
      if (isModelSpace) modelSpaceEntities_.reserve(btr->entityIds().size());
      for (OdDbObjectId eid : btr->entityIds()) {
        OdDbEntityPtr e = openAs<OdDbEntity>(eid);
        if (e.isNull()) continue;
        if (isModelSpace) {
          addExtentsOf(e, extents_, any);
          modelSpaceEntities_.push_back(e);
        }
        // Entities of the type table and raw ones are written as themselves. What remains goes
        // through writeProxy() and needs a class row; the test has to match the choice made in
        // writeEntity().
        if (!entityTypeOf(e) && !OdDbRawEntity::cast(e.get())) addClassOf(e);
      }
    }
    // Without the test of any, an empty drawing would pass off the initial value of extents_ as
    // its own.
    extentsSavable_ = any && isSavable(extents_);
  }

  // A proxy brings the names and flags of the class it stands for; another custom entity is asked
  // for its own class. Classes are told apart by class name alone, so the first entity of a class
  // settles the row.
  void addClassOf(const OdDbEntity* e) {
    ClassRow row;
    if (const OdDbProxyEntity* p = OdDbProxyEntity::cast(e)) {
      row.className = p->originalClassName().str();
      row.dxfName = p->originalDxfName().str();
      row.appName = p->applicationDescription().str();
      row.proxyFlags = p->proxyFlags();
      row.wasProxy = true;
    } else {
      OdRxClass* cls = e->isA();
      row.className = cls->name().str();
      row.dxfName = cls->dxfName().str();
      row.appName = cls->appName().str();
      row.proxyFlags = cls->proxyFlags();
    }
    for (const ClassRow& r : classes_)
      if (r.className == row.className) return;
    // A class without a DXF name gets one made from its class name, so that group 1 of its record
    // is not left empty.
    if (row.dxfName.empty()) row.dxfName = nameKey(row.className);
    classes_.push_back(std::move(row));
  }

  // Writes the rows in the order of c.classes, which is what gives them their numbers; skipping or
  // sorting rows here would make proxies point at the wrong class.
  void writeClasses(WriteCtx& c) {
    TagWriter& w = c.w;
    w.raw(0, "SECTION");
    w.raw(2, "CLASSES");
    for (const ClassRow& r : c.classes) {
      if (r.kept >= 0) {
        writeRawRecord(w, kept_.classes[static_cast<size_t>(r.kept)], 0, 0);
        continue;
      }
      w.raw(0, "CLASS");
      w.text(1, r.dxfName);
      w.text(2, r.className);
      w.text(3, r.appName);
      w.integer(90, r.proxyFlags);
      w.integer(280, r.wasProxy ? 1 : 0);
      // Marks the class as one of entities, which holds for each row made by addClassOf().
      w.integer(281, 1);
    }
    w.raw(0, "ENDSEC");
  }

  // ---- TABLES
  void tableHead(WriteCtx& c, const char* name, uint64_t h, unsigned count) {
    TagWriter& w = c.w;
    w.raw(0, "TABLE");
    w.raw(2, name);
    w.handle(5, h);
    // Owner 0: a table belongs to no other object.
    w.handle(330, 0);
    w.raw(100, "AcDbSymbolTable");
    w.integer(70, count);
    // The dimension style table has a second subclass marker of its own. The name is compared as a
    // string_view because comparing the char pointers would compare addresses.
    if (std::string_view(name) == "DIMSTYLE") w.raw(100, "AcDbDimStyleTable");
  }

  // The start common to most table records: handle, kept application groups, owner, subclass
  // markers, name and flags, in that order. handleCode exists for DIMSTYLE, whose records carry
  // their handle under 105. It also sets current_, so that a number refused in the fields that
  // follow is reported with this record's handle.
  void recordHead(WriteCtx& c, const char* type, const char* subclass, uint64_t h, uint64_t table,
                  const std::wstring& name, int flags, int handleCode = 5) {
    TagWriter& w = c.w;
    current_ = h;
    w.raw(0, type);
    w.handle(handleCode, h);
    writeAppGroups(w, h);
    w.handle(330, table);
    w.raw(100, "AcDbSymbolTableRecord");
    w.raw(100, subclass);
    w.text(2, name);
    w.integer(70, flags);
  }

  // These go between the handle and the owner of a record, so callers place the call right after
  // writing group 5 or 105. A handle without kept groups writes nothing.
  void writeAppGroups(TagWriter& w, uint64_t h) const {
    auto it = kept_.appGroups.find(h);
    if (it != kept_.appGroups.end())
      for (const RawTag& t : it->second) w.raw(t.code, t.value);
  }

  // The record's tags the database does not hold, first, when it has one of a code.
  const RawTag* keptTag(const OdDbObject* r, int code) const {
    auto it = kept_.recordTails.find(hnd(r));
    if (it == kept_.recordTails.end()) return nullptr;
    for (const RawTag& t : it->second)
      if (t.code == code) return &t;
    return nullptr;
  }

  // The linetype's dashes with their shape and text elements as read, while
  // the dashes are still those; null otherwise.
  const std::vector<RawTag>* linetypeElements(const OdDbLinetypeTableRecord* l) const {
    auto it = kept_.linetypeElements.find(hnd(l));
    if (it == kept_.linetypeElements.end()) return nullptr;
    int n = 0;
    for (const RawTag& t : it->second) {
      // The other tags describe the shape or text of a dash and have no counterpart to compare
      // with.
      if (t.code != 49) continue;
      double v = 0;
      // The count is tested first, so dashLengthAt() is not asked beyond the last dash. Lengths
      // must be equal exactly: a changed dash makes the kept elements stale, and the plain dashes
      // are written instead.
      if (n >= l->numDashes() || !parseDouble(t.value, v) || v != l->dashLengthAt(n)) return nullptr;
      ++n;
    }
    // Catches dashes added since reading: two lengths kept against three in the database answer
    // null.
    return n == l->numDashes() ? &it->second : nullptr;
  }

  // After a table record's own fields: the tags it was read with that the
  // database does not hold, then its extended data.
  void writeRecordRest(WriteCtx& c, const OdDbObject* r) {
    // The extended data has to come last in a record, so the kept tags go before it and callers
    // write their own fields before calling this.
    auto it = kept_.recordTails.find(hnd(r));
    if (it != kept_.recordTails.end())
      for (const RawTag& t : it->second) c.w.raw(t.code, t.value);
    OdResBufPtr xd = r->xData();
    if (!xd.isNull()) writeXData(c.w, xd);
  }

  // The records of a table that will be in the file. Callers take the count for the table's head
  // from this list, so whatever is left out here is left out of the count as well. An absent table
  // gives an empty list.
  std::vector<OdDbSymbolTableRecordPtr> records(OdDbObjectId tableId) {
    std::vector<OdDbSymbolTableRecordPtr> out;
    OdDbSymbolTablePtr t = openAs<OdDbSymbolTable>(tableId);
    if (t.isNull()) return out;
    for (OdDbObjectId id : t->recordIds()) {
      if (id.isErased() || leftBlocks_.count(id.stub())) continue;
      OdDbSymbolTableRecordPtr r = openAs<OdDbSymbolTableRecord>(id);
      if (!r.isNull()) out.push_back(r);
    }
    return out;
  }

  void writeTables(WriteCtx& c) {
    TagWriter& w = c.w;
    w.raw(0, "SECTION");
    w.raw(2, "TABLES");

    // A viewport table from the read file is written back as it was; the one below is made up only
    // when there is none.
    if (writeKeptTable(c, "VPORT")) {
      writeModelledTables(c);
      return;
    }
    // VPORT: one active viewport around the drawing.
    uint64_t vt = c.extraHandle();
    tableHead(c, "VPORT", vt, 1);
    recordHead(c, "VPORT", "AcDbViewportTableRecord", c.extraHandle(), vt, L"*ACTIVE", 0);
    OdGeExtents3d ext;
    OdGePoint3d mid(0, 0, 0);
    // The view of a drawing without usable extents: 100 units high around the origin.
    double height = 100;
    if (savableExtents(ext)) {
      mid = OdGePoint3d((ext.minPoint().x + ext.maxPoint().x) / 2, (ext.minPoint().y + ext.maxPoint().y) / 2, 0);
      // A tenth more than the drawing's height, and at least 1 so that a flat drawing still has a
      // view: extents 200 high give 220, a horizontal line gives 1.
      height = std::max(1.0, (ext.maxPoint().y - ext.minPoint().y) * 1.1);
      // Finite corners can still lie too far apart: from -1e308 to 1e308 the difference overflows
      // to infinity, which real() would refuse, stopping the save.
      if (!isStorable(height)) height = 1e300;
    }
    // Corners 0,0 and 1,1 let the viewport fill the whole drawing window.
    w.point2(10, 0, 0);
    w.point2(11, 1, 1);
    w.point2(12, mid.x, mid.y);
    w.real(40, height);
    w.real(41, 1.5);
    w.raw(0, "ENDTAB");
    writeModelledTables(c);
  }

  // A table the database does not model, as the file had it; false when it had none.
  bool writeKeptTable(WriteCtx& c, std::string_view name) {
    // The first kept record is the table's head and the rest are its records, owned by it. The
    // head's handle is settled first, because each record names it as its owner.
    const std::vector<RawRecord>* t = kept_.table(name);
    if (!t) return false;
    uint64_t head = t->front().handle();
    if (!head) head = c.extraHandle();
    writeRawRecord(c.w, t->front(), head, 0);
    // A record gets a new handle only when it has none; 0 is passed for one that has.
    for (size_t i = 1; i < t->size(); ++i)
      writeRawRecord(c.w, (*t)[i], (*t)[i].handle() ? 0 : c.extraHandle(), head);
    c.w.raw(0, "ENDTAB");
    return true;
  }

  void writeModelledTables(WriteCtx& c) {
    TagWriter& w = c.w;

    auto ltypes = records(db_.getLinetypeTableId());
    tableHead(c, "LTYPE", hnd(db_.getLinetypeTableId()), static_cast<unsigned>(ltypes.size()));
    for (auto& r : ltypes) {
      OdDbLinetypeTableRecord* l = OdDbLinetypeTableRecord::cast(r.get());
      recordHead(c, "LTYPE", "AcDbLinetypeTableRecord", hnd(l), hnd(db_.getLinetypeTableId()), l->getName().str(), 0);
      w.text(3, l->comments().str());
      w.integer(72, 65);
      w.integer(73, l->numDashes());
      w.real(40, l->patternLength());
      // Kept elements include the shapes and texts of the dashes, which the database does not
      // hold. Without them each dash is written as plain, with 0 in group 74.
      if (const std::vector<RawTag>* kept = linetypeElements(l)) {
        for (const RawTag& t : *kept) w.raw(t.code, t.value);
      } else {
        for (int i = 0; i < l->numDashes(); ++i) {
          w.real(49, l->dashLengthAt(i));
          w.integer(74, 0);
        }
      }
      writeRecordRest(c, l);
    }
    w.raw(0, "ENDTAB");

    auto layers = records(db_.getLayerTableId());
    tableHead(c, "LAYER", hnd(db_.getLayerTableId()), static_cast<unsigned>(layers.size()));
    for (auto& r : layers) {
      OdDbLayerTableRecord* l = OdDbLayerTableRecord::cast(r.get());
      // Bit 1 is frozen and bit 4 locked, so a layer that is both has 5, joined with the other
      // flags kept from the file.
      int flags = (l->isFrozen() ? 1 : 0) | (l->isLocked() ? 4 : 0) | l->otherFileFlags();
      recordHead(c, "LAYER", "AcDbLayerTableRecord", hnd(l), hnd(db_.getLayerTableId()), l->getName().str(), flags);
      int color = l->colorIndex();
      // A layer that is off is marked by the sign of its colour: colour 7 is written as -7.
      w.integer(62, l->isOff() ? -color : color);
      // A true colour goes out besides the index, packed as red, green, blue: 255, 128, 0 becomes
      // 0xFF8000, written as 16744448.
      if (l->color().isByColor())
        w.integer(420, (static_cast<int64_t>(l->color().red()) << 16) | (l->color().green() << 8) | l->color().blue());
      std::wstring lt = symbolName(l->linetypeObjectId());
      w.text(6, lt.empty() ? L"Continuous" : lt);
      // Written for layers that do not plot; a layer without this group plots.
      if (!l->isPlottable()) w.integer(290, 0);
      w.integer(370, l->lineWeight());
      // Where the file gave a 390, writeRecordRest() writes it with the kept tags; writing 0 here
      // too would put the group in the record twice.
      if (!keptTag(l, 390)) w.handle(390, 0);
      writeRecordRest(c, l);
    }
    w.raw(0, "ENDTAB");

    auto styles = records(db_.getTextStyleTableId());
    tableHead(c, "STYLE", hnd(db_.getTextStyleTableId()), static_cast<unsigned>(styles.size()));
    for (auto& r : styles) {
      OdDbTextStyleTableRecord* st = OdDbTextStyleTableRecord::cast(r.get());
      int flags = (st->isShapeFile() ? 1 : 0) | (st->isVertical() ? 4 : 0);
      recordHead(c, "STYLE", "AcDbTextStyleTableRecord", hnd(st), hnd(db_.getTextStyleTableId()),
                 st->getName().str(), flags);
      w.real(40, st->textSize());
      w.real(41, st->xScale());
      // The database holds radians, the file degrees; the conversion picks degrees that read back
      // to the same angle.
      w.real(50, degreesFromRadians(st->obliquingAngle()));
      w.integer(71, st->flagBits());
      w.real(42, st->priorSize());
      w.text(3, st->fileName().str());
      w.text(4, st->bigFontFileName().str());
      writeRecordRest(c, st);
    }
    w.raw(0, "ENDTAB");

    // Neither table is modelled, so it comes from the read file or is written with a head and no
    // records.
    for (const char* name : {"VIEW", "UCS"}) {
      if (writeKeptTable(c, name)) continue;
      tableHead(c, name, c.extraHandle(), 0);
      w.raw(0, "ENDTAB");
    }

    auto apps = records(db_.getRegAppTableId());
    tableHead(c, "APPID", hnd(db_.getRegAppTableId()), static_cast<unsigned>(apps.size()));
    for (auto& r : apps) {
      recordHead(c, "APPID", "AcDbRegAppTableRecord", hnd(r.get()), hnd(db_.getRegAppTableId()), r->getName().str(), 0);
      writeRecordRest(c, r.get());
    }
    w.raw(0, "ENDTAB");

    auto dims = records(db_.getDimStyleTableId());
    tableHead(c, "DIMSTYLE", hnd(db_.getDimStyleTableId()), static_cast<unsigned>(dims.size()));
    for (auto& r : dims) {
      OdDbDimStyleTableRecord* d = OdDbDimStyleTableRecord::cast(r.get());
      recordHead(c, "DIMSTYLE", "AcDbDimStyleTableRecord", hnd(d), hnd(db_.getDimStyleTableId()),
                 d->getName().str(), 0, 105);
      w.real(40, d->dimscale());
      w.real(41, d->dimasz());
      w.real(140, d->dimtxt());
      // Left out when no text style is set, instead of writing a reference to handle 0.
      if (!d->dimtxsty().isNull()) w.handle(340, hnd(d->dimtxsty()));
      writeRecordRest(c, d);
    }
    w.raw(0, "ENDTAB");

    auto blocks = records(db_.getBlockTableId());
    tableHead(c, "BLOCK_RECORD", hnd(db_.getBlockTableId()), static_cast<unsigned>(blocks.size()));
    // Written without recordHead() because no flags follow the name here; they are given with the
    // block itself in writeBlocks().
    for (auto& r : blocks) {
      c.w.raw(0, "BLOCK_RECORD");
      c.w.handle(5, hnd(r.get()));
      writeAppGroups(c.w, hnd(r.get()));
      c.w.handle(330, hnd(db_.getBlockTableId()));
      c.w.raw(100, "AcDbSymbolTableRecord");
      c.w.raw(100, "AcDbBlockTableRecord");
      c.w.text(2, r->getName().str());
      if (const KeptFile::BlockEnds* ends = blockEnds(r.get()))
        for (const RawTag& t : ends->recordTail) c.w.raw(t.code, t.value);
    }
    w.raw(0, "ENDTAB");
    // Other tables of the file.
    for (const auto& t : kept_.tables) {
      const RawTag* name = t.front().find(2);
      std::string_view n = name ? std::string_view(name->value) : std::string_view();
      // These three have been written above, and a second copy would repeat their handles.
      if (n != "VPORT" && n != "VIEW" && n != "UCS") writeKeptTable(c, n);
    }
    w.raw(0, "ENDSEC");
  }

  // ---- BLOCKS
  void writeBlocks(WriteCtx& c) {
    TagWriter& w = c.w;
    w.raw(0, "SECTION");
    w.raw(2, "BLOCKS");
    for (auto& r : records(db_.getBlockTableId())) {
      OdDbBlockTableRecord* btr = OdDbBlockTableRecord::cast(r.get());
      // The entities of the model space and the paper space belong in the ENTITIES section, so
      // their blocks are written here without contents. Other blocks carry their entities between
      // BLOCK and ENDBLK.
      bool layout = btr->objectId() == db_.getModelSpaceId() || btr->objectId() == db_.getPaperSpaceId();
      OdGePoint3d o = btr->origin();
      current_ = hnd(btr);
      const KeptFile::BlockEnds* ends = blockEnds(btr);
      w.raw(0, "BLOCK");
      // The BLOCK and ENDBLK records have handles of their own, apart from the block record's.
      // Those the file had are used again; a block without them gets new ones.
      w.handle(5, ends && ends->begin ? ends->begin : c.extraHandle());
      w.handle(330, hnd(btr));
      w.raw(100, "AcDbEntity");
      if (btr->objectId() == db_.getPaperSpaceId()) w.integer(67, 1);
      w.raw(8, "0");
      w.raw(100, "AcDbBlockBegin");
      w.text(2, btr->getName().str());
      w.integer(70, btr->hasAttributeDefinitions() ? 2 : (btr->isAnonymous() ? 1 : 0));
      w.point(10, o.x, o.y, o.z);
      w.text(3, btr->getName().str());
      w.raw(1, "");
      if (!layout) writeBlockEntities(c, btr);
      w.raw(0, "ENDBLK");
      w.handle(5, ends && ends->end ? ends->end : c.extraHandle());
      w.handle(330, hnd(btr));
      w.raw(100, "AcDbEntity");
      if (btr->objectId() == db_.getPaperSpaceId()) w.integer(67, 1);
      w.raw(8, "0");
      w.raw(100, "AcDbBlockEnd");
    }
    w.raw(0, "ENDSEC");
  }

  void writeBlockEntities(WriteCtx& c, const OdDbBlockTableRecord* btr) {
    for (OdDbObjectId id : btr->entityIds()) {
      // Advances before the test for erased ones, since the total counts all ids of the space.
      // While the BLOCKS section is written meter_ is null and nothing is counted.
      if (meter_) meter_->at(entitiesDone_++);
      if (id.isErased()) continue;
      OdDbEntityPtr e = openAs<OdDbEntity>(id);
      if (!e.isNull()) writeEntity(c, e.get(), hnd(btr));
    }
  }

  void writeEntitiesSection(WriteCtx& c) {
    c.w.raw(0, "SECTION");
    c.w.raw(2, "ENTITIES");
    scanEntities();
    OdDbBlockTableRecordPtr paperSpace = openAs<OdDbBlockTableRecord>(db_.getPaperSpaceId());
    const size_t total = modelSpaceEntities_.size() + (paperSpace.isNull() ? 0 : paperSpace->entityIds().size());
    OdProgressScope meter("writing", total, kMeteredEntities);
    // Points at a local object, so it is set back to null below before that object goes.
    meter_ = &meter;
    entitiesDone_ = 0;
    const uint64_t modelSpace = hnd(db_.getModelSpaceId());
    // These were opened by the scan and are held since, so they are not opened a second time. The
    // paper space was not kept and goes through writeBlockEntities().
    for (const OdDbEntityPtr& e : modelSpaceEntities_) {
      meter.at(entitiesDone_++);
      writeEntity(c, e.get(), modelSpace);
    }
    if (!paperSpace.isNull()) writeBlockEntities(c, paperSpace.get());
    meter_ = nullptr;
    c.w.raw(0, "ENDSEC");
  }

  const KeptFile::BlockEnds* blockEnds(const OdDbObject* btr) const {
    auto it = kept_.blocks.find(hnd(btr));
    return it == kept_.blocks.end() ? nullptr : &it->second;
  }

  // Chooses one of three forms: a kind of the type table writes its own fields, a raw entity goes
  // back as its kept records, and anything else becomes a proxy. Records that follow an entity,
  // and a block reference's attributes, come after its tail because they are records of their own.
  void writeEntity(WriteCtx& c, const OdDbEntity* e, uint64_t owner) {
    current_ = hnd(e);
    // Kinds of the type table are of their exact class, kept ones not.
    if (const EntityType* type = entityTypeOf(e)) {
      writeEntityHead(e, type->dxfName, c, owner);
      type->write(e, c);
      writeEntityTail(e, c);
      if (type->writeFollowing) type->writeFollowing(e, c);
      if (isReference(type)) writeAttributes(c, static_cast<const OdDbBlockReference*>(e));
      return;
    }
    if (const OdDbRawEntity* raw = OdDbRawEntity::cast(e)) {
      writeRawEntity(c, raw, owner);
      return;
    }
    writeProxy(c, e, owner);
  }

  // Whether a kind's entities are block references (which have attributes);
  // asked of the kind once while the same kind follows.
  bool isReference(const EntityType* type) {
    // Entities often come in runs of one kind, so remembering the last answer spares the class
    // test for the rest of the run.
    if (type != lastType_) {
      lastType_ = type;
      lastIsReference_ = type->desc()->isDerivedFrom(OdDbBlockReference::desc());
    }
    return lastIsReference_;
  }
  const EntityType* lastType_ = nullptr;
  bool lastIsReference_ = false;

  // The entity's record under its handle and owner, then the records that
  // belong to it, owned by it.
  void writeRawEntity(WriteCtx& c, const OdDbRawEntity* e, uint64_t owner) {
    const auto& recs = e->records();
    if (recs.empty()) return;
    // The first record is the entity itself and takes its present handle and owner, not those it
    // was read with; the entity may have been moved since.
    writeRawRecord(c.w, recs.front(), hnd(e), owner);
    for (size_t i = 1; i < recs.size(); ++i)
      writeRawRecord(c.w, recs[i], recs[i].handle() ? 0 : c.extraHandle(), hnd(e));
  }

  void writeAttributes(WriteCtx& c, const OdDbBlockReference* ref) {
    bool any = false;
    for (OdDbObjectId id : ref->attributeIds()) {
      if (id.isErased()) continue;
      OdDbEntityPtr a = openAs<OdDbEntity>(id);
      if (a.isNull()) continue;
      const EntityType* type = entityTypeByName("ATTRIB");
      current_ = hnd(a.get());
      writeEntityHead(a, "ATTRIB", c, hnd(ref));
      type->write(a, c);
      writeEntityTail(a, c);
      any = true;
    }
    // SEQEND closes a run of attributes, so without any written attribute there must be none, even
    // if the file had one.
    if (!any) return;
    auto seqend = kept_.seqends.find(hnd(ref));
    c.w.raw(0, "SEQEND");
    // Uses the SEQEND's handle from the read file where there is one, so it does not change from
    // save to save.
    c.w.handle(5, seqend != kept_.seqends.end() ? seqend->second : c.extraHandle());
    c.w.handle(330, hnd(ref));
    c.w.raw(100, "AcDbEntity");
    c.w.text(8, ref->layer().str());
  }

  // A custom entity: its class, its own record and what it draws.
  void writeProxy(WriteCtx& c, const OdDbEntity* e, uint64_t owner) {
    ProxyContent content = proxyContentOf(e);
    // The numbers of a proxy are packed into bytes and do not pass through TagWriter::real(), so
    // the check is made here, under the code the bytes are written with.
    if (content.nonFinite) throw UnstorableNumber(310);
    const std::string& data = content.data;
    const std::string& graphics = content.graphics;
    // The drawing version fills the low 16 bits and the maintenance version the high ones: 23 and
    // 2 give 2 * 65536 + 23 = 131095.
    int format = (content.dwgVersion & 0xFFFF) | ((content.maintVersion & 0xFFFF) << 16);
    writeEntityHead(e, "ACAD_PROXY_ENTITY", c, owner);
    TagWriter& w = c.w;
    w.raw(100, "AcDbProxyEntity");
    w.integer(90, 498);
    // Relies on scanEntities() having added this class; classIndex() answers 0 for one it does not
    // know, which is the number of the first row.
    w.integer(91, kProxyClassBase + c.classIndex(content.className));
    w.integer(92, static_cast<int64_t>(graphics.size()));
    if (!graphics.empty()) w.binary(310, graphics);
    // The data's size is given in bits, unlike the graphics' size in bytes above: 100 bytes are
    // written as 800.
    w.integer(93, static_cast<int64_t>(data.size()) * 8);
    if (!data.empty()) w.binary(310, data);
    w.integer(94, 0);
    w.integer(95, format);
    w.integer(70, 0);
    writeEntityTail(e, c);
  }

  // ---- OBJECTS: the dictionaries from the named-object dictionary down, and groups.
  void writeObjects(WriteCtx& c) {
    c.w.raw(0, "SECTION");
    c.w.raw(2, "OBJECTS");
    OdDbDictionaryPtr root = openAs<OdDbDictionary>(db_.getNamedObjectsDictionaryId());
    if (!root.isNull()) writeDictionary(c, root.get(), 0);
    // The dictionaries only name these raw objects; their records are written here. One erased
    // since reading opens as null and is left out.
    for (OdDbObjectId id : kept_.objects) {
      OdDbRawObjectPtr o = openAs<OdDbRawObject>(id);
      if (!o.isNull()) writeRawRecord(c.w, o->record(), hnd(o.get()), hnd(o->ownerId()));
    }
    c.w.raw(0, "ENDSEC");
  }

  // Writes the dictionary's own record in full and then the records of its children, because
  // records cannot be nested. It calls itself for each dictionary inside, with this one as the
  // owner.
  void writeDictionary(WriteCtx& c, const OdDbDictionary* d, uint64_t owner) {
    TagWriter& w = c.w;
    std::vector<OdDbObjectPtr> children;
    std::vector<std::wstring> keys;
    for (const OdDbDictionary::Entry& en : d->entries()) {
      if (en.id.isErased()) continue;
      OdDbObjectPtr o = en.id.safeOpenObject(OdDb::kForRead);
      // Entries of other kinds are dropped from the list, because no record is written for them
      // and their 350 would refer to a handle that is not in the file.
      if (!OdDbDictionary::cast(o.get()) && !OdDbGroup::cast(o.get()) && !OdDbRawObject::cast(o.get())) continue;
      children.push_back(o);
      keys.push_back(en.key.str());
    }
    w.raw(0, "DICTIONARY");
    w.handle(5, hnd(d));
    w.handle(330, owner);
    w.raw(100, "AcDbDictionary");
    w.integer(281, 1);
    // children and keys run in parallel: both were filled in the same step, so the index pairs a
    // name with its object.
    for (size_t i = 0; i < children.size(); ++i) {
      w.text(3, keys[i]);
      w.handle(350, hnd(children[i].get()));
    }
    for (const OdDbObjectPtr& o : children) {
      if (const OdDbDictionary* sub = OdDbDictionary::cast(o.get())) writeDictionary(c, sub, hnd(d));
      else if (const OdDbGroup* g = OdDbGroup::cast(o.get())) writeGroup(c, g, hnd(d));
    }
  }

  void writeGroup(WriteCtx& c, const OdDbGroup* g, uint64_t owner) {
    TagWriter& w = c.w;
    w.raw(0, "GROUP");
    w.handle(5, hnd(g));
    // The owning dictionary is named twice, as a reactor and as the owner.
    w.raw(102, "{ACAD_REACTORS");
    w.handle(330, owner);
    w.raw(102, "}");
    w.handle(330, owner);
    w.raw(100, "AcDbGroup");
    w.text(300, g->description().str());
    w.integer(70, g->isAnonymous() ? 1 : 0);
    w.integer(71, g->isSelectable() ? 1 : 0);
    OdDbObjectIdArray ids;
    g->allEntityIds(ids);
    for (OdDbObjectId id : ids) w.handle(340, hnd(id));
  }

  const OdDbDatabase& db_;
  TextCodec codec_;
  // Stands in for the kept tags when the database has none. It has to be declared before kept_,
  // which may refer to it and is set up in the order of declaration.
  const KeptFile none_;
  const KeptFile& kept_;
};

}  // namespace

// The index is the position in the CLASSES section, counted from 0 without kProxyClassBase. An
// unknown name also gives 0, so the class must have been added beforehand.
int WriteCtx::classIndex(const std::wstring& className) const {
  for (size_t i = 0; i < classes.size(); ++i)
    if (classes[i].className == className) return static_cast<int>(i);
  return 0;
}

// Measures the entities afresh on each call, without a Writer. When it answers false, ext is as
// the caller passed it. The extents are not tested for being finite, unlike those a save uses.
bool modelSpaceExtents(const OdDbDatabase& db, OdGeExtents3d& ext) {
  OdDbBlockTableRecordPtr ms = openAs<OdDbBlockTableRecord>(db.getModelSpaceId());
  if (ms.isNull()) return false;
  bool any = false;
  for (OdDbObjectId id : ms->entityIds()) {
    OdDbEntityPtr e = openAs<OdDbEntity>(id);
    if (!e.isNull()) addExtentsOf(e, ext, any);
  }
  return any;
}

// Each save has its own Writer, because the scan's results are kept in it and would be out of date
// for a later one.
void writeDxf(const OdDbDatabase& db, DxfOutput& out) { Writer(db).run(out); }

std::string writeDxf(const OdDbDatabase& db) {
  struct Text : DxfOutput {
    // Can be called twice in a save; assign() then drops the first header and body.
    void start(std::string_view header) override { text.assign(header); }
    void put(const char* data, size_t size) override { text.append(data, size); }
    // Replaces exactly as many characters as it puts in, so the body behind the header does not
    // shift.
    void rewriteHeader(std::string_view header) override { text.replace(0, header.size(), header); }
    std::string text;
  } out;
  writeDxf(db, out);
  // A member of a local object is not moved by a plain return; without std::move the whole text
  // would be copied.
  return std::move(out.text);
}

}  // namespace dxf
