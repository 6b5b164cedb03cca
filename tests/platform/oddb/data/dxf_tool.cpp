// Test tool for the DXF checks run with an independent reader.
//
//   dxf_tool dump FILE.dxf [--register]   the drawing as one JSON object
//   dxf_tool sample OUT.dxf               a drawing with every entity type
//   dxf_tool copy IN.dxf OUT.dxf [--register]
//   dxf_tool transform IN.dxf OUT.dxf M00 M01 M02 M03 M10 ... M23
//                                         every model-space entity by the
//                                         matrix's rows; the refused listed
//
// --register registers the test label class, so its proxies revive.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "DxfTestDrawing.inc"
#include "oddb/dxf/DxfKeep.h"
#include "oddb/dxf/DxfReader.h"

namespace {

std::string num(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string str(const OdString& s) {
  std::string u = s.toUtf8(), out = "\"";
  for (unsigned char c : u) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char b[8];
      std::snprintf(b, sizeof b, "\\u%04x", c);
      out += b;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string pt(const OdGePoint3d& p) { return "[" + num(p.x) + "," + num(p.y) + "," + num(p.z) + "]"; }
// JSON numbers cannot be hexadecimal, so a handle is written as a quoted string.
std::string hex(OdDbHandle h) { return "\"" + OdString(h.ascii()).toUtf8() + "\""; }
std::string boolean(bool b) { return b ? "true" : "false"; }

// An id that opens to nothing, or to something other than a symbol table record, gives a quoted
// empty string, so the JSON around it stays well formed.
std::string symbolName(OdDbObjectId id) {
  OdDbObjectPtr o = id.openObject();
  OdDbSymbolTableRecord* r = o.isNull() ? nullptr : OdDbSymbolTableRecord::cast(o.get());
  return r ? str(r->getName()) : "\"\"";
}

// Writes the extended data as an array of [code, value] pairs, in the order of the chain. An
// output longer than the opening bracket means a pair has already been written, so a comma is due;
// an entity without extended data gives [].
std::string xdata(const OdDbObject* o) {
  std::string out = "[";
  OdResBufPtr rb = o->xData();
  // The loop walks raw pointers, so rb has to hold the head of the chain until the loop ends.
  for (OdResBuf* p = rb.get(); p; p = p->next().get()) {
    if (out.size() > 1) out += ",";
    int code = p->restype();
    out += "[" + std::to_string(code) + ",";
    // The group code decides which getter may be called: points, reals, 16-bit and 32-bit
    // integers, handles and binary chunks each have their own, and the remaining codes are read as
    // strings. A new code of another value type needs its branch before the final else.
    if (code >= 1010 && code <= 1013) {
      out += pt(p->getPoint3d());
    } else if (code >= 1040 && code <= 1042) {
      out += num(p->getDouble());
    } else if (code == 1070) {
      out += std::to_string(p->getInt16());
    } else if (code == 1071) {
      out += std::to_string(p->getInt32());
    } else if (code == 1005) {
      out += hex(p->getHandle());
    } else if (code == 1004) {
      std::string h;
      const OdBinaryData& b = p->getBinaryChunk();
      for (unsigned i = 0; i < b.size(); ++i) {
        char two[4];
        std::snprintf(two, sizeof two, "%02X", b[i]);
        h += two;
      }
      out += "\"" + h + "\"";
    } else {
      out += str(p->getString());
    }
    out += "]";
  }
  return out + "]";
}

// The result starts with a comma because it is appended to an object that already has fields. It
// is shared by TEXT, ATTDEF and ATTRIB, which add their own fields after it.
std::string textFields(const OdDbText* t) {
  return ",\"text\":" + str(t->textString()) + ",\"position\":" + pt(t->position()) + ",\"alignment\":" +
         pt(t->alignmentPoint()) + ",\"height\":" + num(t->height()) + ",\"rotation\":" + num(t->rotation()) +
         ",\"widthFactor\":" + num(t->widthFactor()) + ",\"oblique\":" + num(t->oblique()) +
         ",\"style\":" + str(t->textStyleName()) + ",\"horzMode\":" + std::to_string(t->horizontalMode()) +
         ",\"vertMode\":" + std::to_string(t->verticalMode());
}

// Finds the class by trying casts in turn, collects the fields peculiar to it in own, and appends
// them to the fields common to all entities. A cast also accepts derived classes, so attribute
// definitions and attributes must be tried before OdDbText, or they would be written as plain TEXT
// without their tags. The pointer must not be null, since the common fields are read
// unconditionally.
std::string entity(const OdDbEntity* e) {
  std::string type;
  std::string own;
  if (const OdDbLine* l = OdDbLine::cast(e)) {
    type = "LINE";
    own = ",\"start\":" + pt(l->startPoint()) + ",\"end\":" + pt(l->endPoint());
  } else if (const OdDbArc* a = OdDbArc::cast(e)) {
    type = "ARC";
    own = ",\"center\":" + pt(a->center()) + ",\"radius\":" + num(a->radius()) + ",\"startAngle\":" +
          num(a->startAngle()) + ",\"endAngle\":" + num(a->endAngle());
  } else if (const OdDbCircle* c = OdDbCircle::cast(e)) {
    type = "CIRCLE";
    own = ",\"center\":" + pt(c->center()) + ",\"radius\":" + num(c->radius());
  } else if (const OdDbPolyline* p = OdDbPolyline::cast(e)) {
    type = "LWPOLYLINE";
    own = ",\"closed\":" + boolean(p->isClosed()) + ",\"vertices\":[";
    // Each vertex is a triple of x, y and the bulge of the segment that starts there.
    for (unsigned i = 0; i < p->numVerts(); ++i) {
      OdGePoint2d q;
      p->getPointAt(i, q);
      own += (i ? ",[" : "[") + num(q.x) + "," + num(q.y) + "," + num(p->getBulgeAt(i)) + "]";
    }
    own += "]";
  } else if (const OdDbPoint* q = OdDbPoint::cast(e)) {
    type = "POINT";
    own = ",\"position\":" + pt(q->position());
  } else if (const OdDbAttributeDefinition* d = OdDbAttributeDefinition::cast(e)) {
    type = "ATTDEF";
    own = textFields(d) + ",\"tag\":" + str(d->tag()) + ",\"prompt\":" + str(d->prompt());
  } else if (const OdDbAttribute* at = OdDbAttribute::cast(e)) {
    type = "ATTRIB";
    own = textFields(at) + ",\"tag\":" + str(at->tag());
  } else if (const OdDbText* t = OdDbText::cast(e)) {
    type = "TEXT";
    own = textFields(t);
  } else if (const OdDbBlockReference* b = OdDbBlockReference::cast(e)) {
    type = "INSERT";
    OdGeScale3d s = b->scaleFactors();
    own = ",\"name\":" + symbolName(b->blockTableRecord()) + ",\"position\":" + pt(b->position()) +
          ",\"scale\":[" + num(s.sx) + "," + num(s.sy) + "," + num(s.sz) + "],\"rotation\":" + num(b->rotation()) +
          ",\"attribs\":[";
    bool first = true;
    // Attributes are written by calling entity again, so they carry the full set of common fields.
    // The flag is cleared only after something was written, so an attribute that does not open
    // leaves no stray comma.
    for (OdDbObjectId id : b->attributeIds()) {
      OdDbObjectPtr o = id.openObject();
      if (o.isNull()) continue;
      own += (first ? "" : ",") + entity(OdDbEntity::cast(o.get()));
      first = false;
    }
    own += "]";
  } else if (const OdDbProxyEntity* px = OdDbProxyEntity::cast(e)) {
    type = "ACAD_PROXY_ENTITY";
    // For a proxy only the sizes of its stored data and graphics are given, not the bytes.
    own = ",\"class\":" + str(px->originalClassName()) + ",\"dxfName\":" + str(px->originalDxfName()) +
          ",\"dataSize\":" + std::to_string(px->data().size()) + ",\"graphicsSize\":" +
          std::to_string(px->graphicsData().size());
  } else if (const DxfTestLabel* lb = DxfTestLabel::cast(e)) {
    type = "ACDXFTESTLABEL";
    own = ",\"text\":" + str(lb->text) + ",\"position\":" + pt(lb->position) + ",\"height\":" + num(lb->height) +
          ",\"flags\":" + std::to_string(lb->flags);
  } else if (const dxf::OdDbRawEntity* raw = dxf::OdDbRawEntity::cast(e)) {
    type = raw->dxfName();
    own = ",\"kept\":true,\"records\":" + std::to_string(raw->records().size());
  } else {
    // Classes without a branch above are still listed, under their DXF name or, when that is
    // empty, their class name, with the common fields alone.
    const OdString dxfName = e->isA()->dxfName();
    type = (dxfName.isEmpty() ? OdString(e->isA()->name()) : dxfName).toUtf8();
  }
  return "{\"handle\":" + hex(e->handle()) + ",\"type\":\"" + type + "\",\"layer\":" + str(e->layer()) +
         ",\"color\":" + std::to_string(e->colorIndex()) + ",\"linetype\":" + str(e->linetype()) +
         ",\"xdata\":" + xdata(e) + own + "}";
}

std::string entities(OdDbObjectId btrId) {
  OdDbBlockTableRecordPtr btr = btrId.safeOpenObject();
  std::string out = "[";
  for (OdDbObjectId id : btr->entityIds()) {
    // Erased and unopenable entities are passed over before the comma is added, so commas stand
    // only between written objects.
    if (id.isErased()) continue;
    OdDbObjectPtr o = id.openObject();
    if (o.isNull()) continue;
    if (out.size() > 1) out += ",";
    out += entity(OdDbEntity::cast(o.get()));
  }
  return out + "]";
}

// Builds the object section by section in one string, each section closing the bracket of the one
// before. The flag first must be set again before each loop that uses it, or the next list would
// begin with a comma.
std::string dump(OdDbDatabase& db) {
  std::string out = "{\"insbase\":" + pt(db.getINSBASE()) + ",\"handseed\":" + hex(db.handseed());
  out += ",\"layers\":{";
  OdDbSymbolTablePtr layers = db.getLayerTableId().safeOpenObject();
  bool first = true;
  for (OdDbObjectId id : layers->recordIds()) {
    OdDbLayerTableRecordPtr l = id.safeOpenObject();
    out += (first ? "" : ",") + str(l->getName()) + ":{\"color\":" + std::to_string(l->colorIndex()) +
           ",\"linetype\":" + symbolName(l->linetypeObjectId()) + ",\"off\":" + boolean(l->isOff()) +
           ",\"frozen\":" + boolean(l->isFrozen()) + ",\"locked\":" + boolean(l->isLocked()) + "}";
    first = false;
  }
  out += "},\"styles\":{";
  OdDbSymbolTablePtr styles = db.getTextStyleTableId().safeOpenObject();
  first = true;
  for (OdDbObjectId id : styles->recordIds()) {
    OdDbTextStyleTableRecordPtr s = id.safeOpenObject();
    out += (first ? "" : ",") + str(s->getName()) + ":{\"font\":" + str(s->fileName()) + ",\"bigFont\":" +
           str(s->bigFontFileName()) + "}";
    first = false;
  }
  out += "},\"linetypes\":[";
  OdDbSymbolTablePtr lts = db.getLinetypeTableId().safeOpenObject();
  first = true;
  for (OdDbObjectId id : lts->recordIds()) {
    out += (first ? "" : ",") + symbolName(id);
    first = false;
  }
  out += "],\"appids\":[";
  OdDbSymbolTablePtr apps = db.getRegAppTableId().safeOpenObject();
  first = true;
  for (OdDbObjectId id : apps->recordIds()) {
    out += (first ? "" : ",") + symbolName(id);
    first = false;
  }
  out += "],\"blocks\":{";
  OdDbSymbolTablePtr blocks = db.getBlockTableId().safeOpenObject();
  first = true;
  for (OdDbObjectId id : blocks->recordIds()) {
    OdDbBlockTableRecordPtr b = id.safeOpenObject();
    // Layout blocks are left out here. Model space follows under its own key, and the contents of
    // paper space do not appear in the output.
    if (b->isLayout()) continue;
    out += (first ? "" : ",") + str(b->getName()) + ":{\"origin\":" + pt(b->origin()) + ",\"entities\":" +
           entities(id) + "}";
    first = false;
  }
  out += "},\"entities\":" + entities(db.getModelSpaceId());
  out += ",\"groups\":[";
  OdDbDictionaryPtr groups = db.getGroupDictionaryId().safeOpenObject();
  first = true;
  for (const OdDbDictionary::Entry& en : groups->entries()) {
    OdDbObjectPtr o = en.id.openObject();
    OdDbGroup* g = o.isNull() ? nullptr : OdDbGroup::cast(o.get());
    if (!g) continue;
    OdDbObjectIdArray ids;
    g->allEntityIds(ids);
    // The std::string is needed: the conditional yields a const char*, which cannot be added to
    // the literal after it.
    out += std::string(first ? "" : ",") + "{\"name\":" + str(en.key) + ",\"anonymous\":" + boolean(g->isAnonymous()) +
           ",\"description\":" + str(g->description()) + ",\"members\":[";
    // Members are given by handle, taken from the id without opening the entity, to be matched
    // with the handle field of the entities.
    for (unsigned i = 0; i < ids.size(); ++i) out += (i ? "," : "") + hex(ids[i].getHandle());
    out += "]}";
    first = false;
  }
  return out + "]}";
}

int usage() {
  std::cerr << "usage: dxf_tool dump FILE [--register] | sample OUT | copy IN OUT [--register] |"
               " transform IN OUT M00 .. M23\n";
  // The value doubles as the exit status, so callers can simply return usage().
  return 2;
}

// Transforms the model space's entities; prints the handle and result of each refusal.
int transform(OdDbDatabase& db, char** rows) {
  OdGeMatrix3d m;
  // The twelve numbers fill the upper three rows: i = 7 goes to row 1, column 3, the y
  // translation. The bottom row stays as the default matrix has it.
  for (int i = 0; i < 12; ++i) {
    char* end = nullptr;
    m(i / 4, i % 4) = std::strtod(rows[i], &end);
    // An argument with no number at all leaves end at its start, and one such as 1.5x leaves it at
    // the x. Both are rejected here, before any entity has been opened.
    if (end == rows[i] || *end) return usage();
  }
  OdDbBlockTableRecordPtr ms = db.getModelSpaceId().safeOpenObject();
  int refused = 0;
  for (OdDbObjectId id : ms->entityIds()) {
    OdDbObjectPtr o = id.safeOpenObject(OdDb::kForWrite);
    // A refusal is reported and counted but does not stop the loop, so the other entities are
    // still transformed.
    if (OdDbEntity* e = OdDbEntity::cast(o.get()); e && e->transformBy(m) != eOk) {
      std::cout << OdString(e->handle().ascii()).toUtf8() << " refused\n";
      ++refused;
    }
  }
  return refused ? 3 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string cmd = argv[1];
  // The flag is recognised only as the last argument and never in the place of the first file
  // name.
  bool registerLabel = argc > 3 && std::strcmp(argv[argc - 1], "--register") == 0;
  // Registration has to come before a file is read or the sample is built.
  if (cmd == "sample" || registerLabel) DxfTestLabel::rxInit();
  try {
    if (cmd == "dump") {
      OdDbDatabasePtr db = OdDbDatabase::createObject(false);
      dxf::readDxfFile(*db, argv[2]);
      std::cout << dump(*db) << "\n";
    } else if (cmd == "sample") {
      OdDbDatabasePtr db = OdDbDatabase::createObject(true);
      sample(*db);
      dxf::writeDxfFile(*db, argv[2]);
    } else if (cmd == "copy" && argc >= 4) {
      OdDbDatabasePtr db = OdDbDatabase::createObject(false);
      dxf::readDxfFile(*db, argv[2]);
      dxf::writeDxfFile(*db, argv[3]);
    } else if (cmd == "transform" && argc >= 16) {
      OdDbDatabasePtr db = OdDbDatabase::createObject(false);
      dxf::readDxfFile(*db, argv[2]);
      const int status = transform(*db, argv + 4);
      // Status 2 means the matrix did not parse, so no output is written. With status 3 the
      // drawing is still written, and the status passed on tells that some entities were refused.
      if (status == 2) return status;
      dxf::writeDxfFile(*db, argv[3]);
      return status;
    } else {
      return usage();
    }
  } catch (const OdError& e) {
    // A failure thrown as OdError ends with status 1, distinct from 2 for wrong usage and 3 for
    // refused entities.
    std::cerr << "dxf_tool: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
