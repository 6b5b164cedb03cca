// One place per entity type: the group codes each type reads and writes.

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <type_traits>

#include "oddb/OdDb.h"
#include "oddb/dxf/DxfIo.h"
#include "oddb/dxf/DxfKeep.h"
#include "oddb/dxf/DxfXData.h"

namespace dxf {

namespace {

// Turns tagged DXF records into database entities and back. A lookup by DXF name or by class gives
// a table row: its read function walks the record tag by tag, takes the codes of its own type and
// hands the rest to readCommonTag, while its write function emits the type's subclass data and
// leaves head and tail to writeEntityHead and writeEntityTail. The loops share their index with
// the helpers, which move it past the extra tags they use. Positions stored in object coordinates
// are collected first and converted once the whole record is read, because the normal may come
// after them. Other helpers keep tags that have no property to hold them and write the heads of
// following records such as VERTEX.
constexpr double kPi = 3.14159265358979323846;
double deg(double r) { return degreesFromRadians(r); }
double rad(double d) { return radiansFromDegrees(d); }

// ---- LINE
void readLine(OdDbEntity* e, const Record& r, ReadCtx& c) {
  // The cast is unchecked, here and in the other read and write functions; the type table pairs
  // each function with the class it expects.
  OdDbLine* l = static_cast<OdDbLine*>(e);
  for (size_t i = 0; i < r.tags.size(); ++i) {
    switch (r.tags[i].code) {
      case 10: l->setStartPoint(readPoint(r, i)); break;
      case 11: l->setEndPoint(readPoint(r, i)); break;
      case 39: l->setThickness(r.tags[i].toDouble()); break;
      case 210: l->setNormal(readVector(r, i)); break;
      // A false result means the rest of the record is not to be read. Returning at once loses
      // nothing here, since each property is set as its tag is met; types that collect fields
      // first must leave the loop instead and still apply them.
      default: if (!readCommonTag(e, r, i, c)) return;
    }
  }
}

void writeLine(const OdDbEntity* e, WriteCtx& c) {
  const OdDbLine* l = static_cast<const OdDbLine*>(e);
  c.w.raw(100, "AcDbLine");
  writeThickness(c.w, l->thickness());
  // Both ends go out as the entity holds them, with no conversion by the normal, and readLine
  // takes them back the same way.
  writePoint(c.w, 10, l->startPoint());
  writePoint(c.w, 11, l->endPoint());
  writeNormal(c.w, l->normal());
}

// ---- POINT
void readPointEntity(OdDbEntity* e, const Record& r, ReadCtx& c) {
  OdDbPoint* p = static_cast<OdDbPoint*>(e);
  for (size_t i = 0; i < r.tags.size(); ++i) {
    switch (r.tags[i].code) {
      case 10: p->setPosition(readPoint(r, i)); break;
      case 39: p->setThickness(r.tags[i].toDouble()); break;
      case 210: p->setNormal(readVector(r, i)); break;
      default: if (!readCommonTag(e, r, i, c)) return;
    }
  }
}

void writePointEntity(const OdDbEntity* e, WriteCtx& c) {
  const OdDbPoint* p = static_cast<const OdDbPoint*>(e);
  c.w.raw(100, "AcDbPoint");
  writePoint(c.w, 10, p->position());
  writeThickness(c.w, p->thickness());
  writeNormal(c.w, p->normal());
}

// ---- CIRCLE and ARC (centre in object coordinates in the file)
struct CircleFields {
  OdGePoint3d center;
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  double radius = 0, thickness = 0, start = 0, end = 2 * kPi;
};

// Takes the tag at i if it belongs to a circle or arc and says whether it did. For codes 10 and
// 210 it also moves i onto the last coordinate used, so the caller's own increment lands on the
// next unread tag.
bool readCircleTag(CircleFields& f, const Record& r, size_t& i) {
  switch (r.tags[i].code) {
    case 10: f.center = readPoint(r, i); return true;
    case 40: f.radius = r.tags[i].toDouble(); return true;
    case 39: f.thickness = r.tags[i].toDouble(); return true;
    case 50: f.start = rad(r.tags[i].toAngle()); return true;
    case 51: f.end = rad(r.tags[i].toAngle()); return true;
    case 210: f.normal = readVector(r, i); return true;
    default: return false;
  }
}

void readCircle(OdDbEntity* e, const Record& r, ReadCtx& c) {
  OdDbCircle* ci = static_cast<OdDbCircle*>(e);
  CircleFields f;
  for (size_t i = 0; i < r.tags.size(); ++i)
    if (!readCircleTag(f, r, i) && !readCommonTag(e, r, i, c)) break;
  // The same normal is stored and used for the conversion; converting with another one would put
  // the centre elsewhere when the entity is written again.
  ci->setNormal(f.normal);
  ci->setCenter(ocsToWcs(f.center, f.normal));
  // A missing, zero or negative radius leaves the new entity's own radius in place.
  if (f.radius > 0) ci->setRadius(f.radius);
  ci->setThickness(f.thickness);
}

void writeCircle(const OdDbEntity* e, WriteCtx& c) {
  const OdDbCircle* ci = static_cast<const OdDbCircle*>(e);
  c.w.raw(100, "AcDbCircle");
  writeThickness(c.w, ci->thickness());
  // The reverse of the conversion in readCircle, with the entity's own normal, so a centre
  // survives a round trip up to rounding.
  writePoint(c.w, 10, wcsToOcs(ci->center(), ci->normal()));
  c.w.real(40, ci->radius());
  writeNormal(c.w, ci->normal());
}

void readArc(OdDbEntity* e, const Record& r, ReadCtx& c) {
  OdDbArc* a = static_cast<OdDbArc*>(e);
  CircleFields f;
  // An arc without code 51 ends at angle 0, not at the full turn that CircleFields starts with.
  f.end = 0;
  for (size_t i = 0; i < r.tags.size(); ++i)
    if (!readCircleTag(f, r, i) && !readCommonTag(e, r, i, c)) break;
  a->setNormal(f.normal);
  a->setCenter(ocsToWcs(f.center, f.normal));
  if (f.radius > 0) a->setRadius(f.radius);
  a->setThickness(f.thickness);
  a->setStartAngle(f.start);
  a->setEndAngle(f.end);
}

void writeArc(const OdDbEntity* e, WriteCtx& c) {
  const OdDbArc* a = static_cast<const OdDbArc*>(e);
  // An arc is written as two subclasses: the circle part with centre, radius and normal, then
  // AcDbArc with only the angles. The angles are radians in the entity and degrees in the file.
  c.w.raw(100, "AcDbCircle");
  writeThickness(c.w, a->thickness());
  writePoint(c.w, 10, wcsToOcs(a->center(), a->normal()));
  c.w.real(40, a->radius());
  writeNormal(c.w, a->normal());
  c.w.raw(100, "AcDbArc");
  c.w.real(50, deg(a->startAngle()));
  c.w.real(51, deg(a->endAngle()));
}

// ---- LWPOLYLINE
void readPolyline(OdDbEntity* e, const Record& r, ReadCtx& c) {
  OdDbPolyline* p = static_cast<OdDbPolyline*>(e);
  // Vertices are gathered before any is added, since the constant width may stand anywhere in the
  // record and must be set before them.
  struct V {
    OdGePoint2d pt;
    double bulge = 0, sw = -1, ew = -1;  // -1: the constant width
  };
  std::vector<V> verts;
  double constWidth = -1;
  for (size_t i = 0; i < r.tags.size(); ++i) {
    const Tag& t = r.tags[i];
    switch (t.code) {
      case 10: {
        OdGePoint3d q = readPoint(r, i);
        // The tags 40, 41 and 42 that follow belong to this vertex until the next code 10 starts
        // another. The point stays two-dimensional in the polyline's own plane, so it is not
        // converted by the normal.
        verts.push_back(V{OdGePoint2d(q.x, q.y)});
        break;
      }
      // A width or bulge ahead of the first vertex has nothing to attach to and is dropped, as in
      // the two cases below.
      case 40: if (!verts.empty()) verts.back().sw = t.toDouble(); break;
      case 41: if (!verts.empty()) verts.back().ew = t.toDouble(); break;
      case 42: if (!verts.empty()) verts.back().bulge = t.toDouble(); break;
      case 43: constWidth = t.toDouble(); break;
      case 38: p->setElevation(t.toDouble()); break;
      case 39: p->setThickness(t.toDouble()); break;
      // Only the lowest bit is kept: 129, which is 128 + 1, reads as closed, while 128 reads as
      // open.
      case 70: p->setClosed(t.toInt() & 1); break;
      case 90: case 91: break;  // vertex count and identifiers follow from the vertices
      case 210: p->setNormal(readVector(r, i)); break;
      // A break here would leave only the switch, so the index is pushed to the end to stop the
      // loop. The vertices gathered so far are still added below.
      default: if (!readCommonTag(e, r, i, c)) i = r.tags.size(); break;
    }
  }
  // The constant width first: it is the width of vertices without their own.
  if (constWidth >= 0) p->setConstantWidth(constWidth);
  // Each vertex goes in at its own position in the file, and a width of -1 is passed on where the
  // vertex had no 40 or 41.
  for (size_t k = 0; k < verts.size(); ++k)
    p->addVertexAt(static_cast<unsigned>(k), verts[k].pt, verts[k].bulge, verts[k].sw, verts[k].ew);
}

void writePolyline(const OdDbEntity* e, WriteCtx& c) {
  const OdDbPolyline* p = static_cast<const OdDbPolyline*>(e);
  c.w.raw(100, "AcDbPolyline");
  unsigned n = p->numVerts();
  // The count is for other readers of the file; readPolyline ignores it and counts the vertices
  // themselves.
  c.w.integer(90, n);
  c.w.integer(70, p->isClosed() ? 1 : 0);
  c.w.real(43, p->getConstantWidth());
  if (p->elevation() != 0) c.w.real(38, p->elevation());
  writeThickness(c.w, p->thickness());
  for (unsigned k = 0; k < n; ++k) {
    OdGePoint2d q;
    p->getPointAt(k, q);
    c.w.point2(10, q.x, q.y);
    double sw = 0, ew = 0;
    p->getWidthsAt(k, sw, ew);
    if (sw != 0 || ew != 0) {
      c.w.real(40, sw);
      c.w.real(41, ew);
    }
    double b = p->getBulgeAt(k);
    // A straight segment has bulge 0, which is also what the reader assumes, so the tag is left
    // out.
    if (b != 0) c.w.real(42, b);
  }
  writeNormal(c.w, p->normal());
}

// ---- TEXT, and the text part of ATTRIB and ATTDEF
struct TextFields {
  OdGePoint3d position, alignment;
  bool hasAlignment = false;
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  int horz = 0, vert = 0, mirror = 0;
};

// vertCode: 73 for TEXT, 74 for ATTRIB and ATTDEF.
bool readTextTag(OdDbText* t, TextFields& f, const Record& r, size_t& i, ReadCtx& c, int vertCode) {
  // The reference stays on this tag even when readPoint moves i on.
  const Tag& g = r.tags[i];
  switch (g.code) {
    case 1: t->setTextString(OdString(c.text(g))); return true;
    case 10: f.position = readPoint(r, i); return true;
    case 11: f.alignment = readPoint(r, i); f.hasAlignment = true; return true;
    case 40: t->setHeight(g.toSize()); return true;
    case 41: t->setWidthFactor(g.toSize()); return true;
    case 50: t->setRotation(rad(g.toAngle())); return true;
    case 51: t->setOblique(rad(g.toAngle())); return true;
    case 7: t->setTextStyle(c.textStyle(g)); return true;
    case 39: t->setThickness(g.toDouble()); return true;
    case 71: f.mirror = static_cast<int>(g.toInt()); return true;
    case 72: f.horz = static_cast<int>(g.toInt()); return true;
    case 210: f.normal = readVector(r, i); return true;
    default:
      // The code of the vertical mode is the caller's choice because 73 has two meanings: in TEXT
      // it is the vertical mode, in ATTRIB and ATTDEF the field length. With vertCode 74, a 73 is
      // refused here and reaches the attribute's own switch.
      if (g.code == vertCode) {
        f.vert = static_cast<int>(g.toInt());
        return true;
      }
      return false;
  }
}

// Must run after the last tag. The modes are set before the alignment point because
// isDefaultAlignment is asked of the text itself and would otherwise answer for the old modes.
void applyText(OdDbText* t, const TextFields& f) {
  t->setNormal(f.normal);
  t->setPosition(ocsToWcs(f.position, f.normal));
  // The number comes from the file, so one outside the enumeration becomes 0 before the cast: a 72
  // of 9 gives mode 0, a 72 of 4 stays 4. The vertical mode is held to 0 to 3 the same way.
  t->setHorizontalMode(static_cast<OdDb::TextHorzMode>(f.horz >= 0 && f.horz <= 5 ? f.horz : 0));
  t->setVerticalMode(static_cast<OdDb::TextVertMode>(f.vert >= 0 && f.vert <= 3 ? f.vert : 0));
  // A file that leaves out the alignment point of an aligned text aligns it
  // on its position.
  if (f.hasAlignment) t->setAlignmentPoint(ocsToWcs(f.alignment, f.normal));
  else if (!t->isDefaultAlignment()) t->setAlignmentPoint(ocsToWcs(f.position, f.normal));
  // Bit 2 mirrors in x and bit 4 in y, so 71 = 6 does both; writeTextBody builds the same bits.
  t->mirrorInX((f.mirror & 2) != 0);
  t->mirrorInY((f.mirror & 4) != 0);
}

void readText(OdDbEntity* e, const Record& r, ReadCtx& c) {
  OdDbText* t = static_cast<OdDbText*>(e);
  TextFields f;
  for (size_t i = 0; i < r.tags.size(); ++i)
    if (!readTextTag(t, f, r, i, c, 73) && !readCommonTag(e, r, i, c)) break;
  applyText(t, f);
}

// The AcDbText part; the vertical mode goes where vertCode says (ATTRIB and
// ATTDEF carry it in their own subclass).
void writeTextBody(const OdDbText* t, WriteCtx& c) {
  TagWriter& w = c.w;
  w.raw(100, "AcDbText");
  writeThickness(w, t->thickness());
  writePoint(w, 10, wcsToOcs(t->position(), t->normal()));
  w.real(40, t->height());
  w.text(1, t->textString().str());
  if (t->rotation() != 0) w.real(50, deg(t->rotation()));
  if (t->widthFactor() != 1) w.real(41, t->widthFactor());
  if (t->oblique() != 0) w.real(51, deg(t->oblique()));
  w.text(7, t->textStyleName().str());
  int mirror = (t->isMirroredInX() ? 2 : 0) | (t->isMirroredInY() ? 4 : 0);
  if (mirror) w.integer(71, mirror);
  if (t->horizontalMode() != OdDb::kTextLeft) w.integer(72, t->horizontalMode());
  // The second point is written as soon as either mode differs from the default, the case in which
  // applyText needs one. The position above is written in any case.
  if (t->horizontalMode() != OdDb::kTextLeft || t->verticalMode() != OdDb::kTextBase)
    writePoint(w, 11, wcsToOcs(t->alignmentPoint(), t->normal()));
  writeNormal(w, t->normal());
}

void writeText(const OdDbEntity* e, WriteCtx& c) {
  const OdDbText* t = static_cast<const OdDbText*>(e);
  writeTextBody(t, c);
  // TEXT repeats its subclass marker, and the vertical mode belongs to this second part. The
  // marker is written even when the mode is the default and no 73 follows.
  c.w.raw(100, "AcDbText");
  if (t->verticalMode() != OdDb::kTextBase) c.w.integer(73, t->verticalMode());
}

// ---- ATTRIB and ATTDEF
// The tags both share; an attribute definition also keeps its prompt (3).
template <class Attr>
void readAttributeTags(Attr* a, OdDbEntity* e, const Record& r, ReadCtx& c) {
  TextFields f;
  // True while the tags belong to the attribute's own subclass. The prefix test below matches both
  // AcDbAttribute and AcDbAttributeDefinition; any other marker turns it off again.
  bool own = false;
  for (size_t i = 0; i < r.tags.size(); ++i) {
    const Tag& g = r.tags[i];
    if (g.code == 101) break;  // an embedded multi-line text follows; not kept
    // The attribute's own subclass: later versions repeat 71, 72 and 11
    // there for other meanings.
    if (g.code == 100) own = g.trimmed().rfind("AcDbAttribute", 0) == 0;
    // Text tags count only outside the attribute's own subclass. There a 72 is the horizontal
    // mode; after the AcDbAttribute marker the same code falls through to readCommonTag, which
    // skips it.
    if (!own && readTextTag(a, f, r, i, c, 74)) continue;
    // Inside the own subclass readTextTag is not asked, so the vertical mode, which writeAttribute
    // puts there, has to be taken here.
    if (own && g.code == 74) {
      f.vert = static_cast<int>(g.toInt());
      continue;
    }
    // Decided at compile time because the prompt is set only on a definition; for ATTRIB the
    // branch is not compiled and a code 3 is skipped as a common tag.
    if constexpr (std::is_same_v<Attr, OdDbAttributeDefinition>) {
      if (g.code == 3) {
        a->setPrompt(OdString(c.text(g)));
        continue;
      }
    }
    switch (g.code) {
      case 2: a->setTag(OdString(c.text(g))); break;
      case 70: {
        // One bit for each property: 70 = 9 is 1 + 8, so the attribute is invisible and preset but
        // neither constant nor to be verified. attributeFlags packs them the same way.
        int64_t fl = g.toInt();
        a->setInvisible(fl & 1);
        a->setConstant(fl & 2);
        a->setVerifiable(fl & 4);
        a->setPreset(fl & 8);
        break;
      }
      case 73: a->setFieldLength(static_cast<OdUInt16>(g.toInt())); break;
      case 280: break;
      default: if (!readCommonTag(e, r, i, c)) i = r.tags.size(); break;
    }
  }
  // Runs however the loop ended, so an attribute cut short by a 101 or by extended data still gets
  // its position and alignment.
  applyText(a, f);
}

void readAttribute(OdDbEntity* e, const Record& r, ReadCtx& c) {
  readAttributeTags(static_cast<OdDbAttribute*>(e), e, r, c);
}

void readAttributeDefinition(OdDbEntity* e, const Record& r, ReadCtx& c) {
  readAttributeTags(static_cast<OdDbAttributeDefinition*>(e), e, r, c);
}

int attributeFlags(bool inv, bool cons, bool ver, bool pre) {
  return (inv ? 1 : 0) | (cons ? 2 : 0) | (ver ? 4 : 0) | (pre ? 8 : 0);
}

void writeAttribute(const OdDbEntity* e, WriteCtx& c) {
  const OdDbAttribute* a = static_cast<const OdDbAttribute*>(e);
  // The text part has to come before the attribute's marker, as the reader takes text tags only
  // until it has seen that marker.
  writeTextBody(a, c);
  c.w.raw(100, "AcDbAttribute");
  c.w.text(2, a->tag().str());
  c.w.integer(70, attributeFlags(a->isInvisible(), a->isConstant(), a->isVerifiable(), a->isPreset()));
  if (a->fieldLength()) c.w.integer(73, a->fieldLength());
  if (a->verticalMode() != OdDb::kTextBase) c.w.integer(74, a->verticalMode());
}


void writeAttributeDefinition(const OdDbEntity* e, WriteCtx& c) {
  const OdDbAttributeDefinition* a = static_cast<const OdDbAttributeDefinition*>(e);
  writeTextBody(a, c);
  c.w.raw(100, "AcDbAttributeDefinition");
  c.w.text(3, a->prompt().str());
  c.w.text(2, a->tag().str());
  c.w.integer(70, attributeFlags(a->isInvisible(), a->isConstant(), a->isVerifiable(), a->isPreset()));
  if (a->fieldLength()) c.w.integer(73, a->fieldLength());
  if (a->verticalMode() != OdDb::kTextBase) c.w.integer(74, a->verticalMode());
}

// ---- INSERT (its attributes are read and written by the sections around it)
void readInsert(OdDbEntity* e, const Record& r, ReadCtx& c) {
  OdDbBlockReference* b = static_cast<OdDbBlockReference*>(e);
  OdGePoint3d pos;
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  OdGeScale3d scale(1, 1, 1);
  for (size_t i = 0; i < r.tags.size(); ++i) {
    const Tag& g = r.tags[i];
    switch (g.code) {
      // The file names the block and the reference needs its id, so the name is looked up through
      // the context.
      case 2: b->setBlockTableRecord(c.block(c.text(g))); break;
      case 10: pos = readPoint(r, i); break;
      case 41: scale.sx = g.toSize(); break;
      case 42: scale.sy = g.toSize(); break;
      case 43: scale.sz = g.toSize(); break;
      case 50: b->setRotation(rad(g.toAngle())); break;
      case 210: normal = readVector(r, i); break;
      case 66: case 70: case 71: case 44: case 45: break;  // attributes follow; arrays are not kept
      default: if (!readCommonTag(e, r, i, c)) i = r.tags.size(); break;
    }
  }
  b->setNormal(normal);
  // Position and normal are applied after the loop because 210 usually follows 10 in the record;
  // the position is in object coordinates until then.
  b->setPosition(ocsToWcs(pos, normal));
  b->setScaleFactors(scale);
}

void writeInsert(const OdDbEntity* e, WriteCtx& c) {
  const OdDbBlockReference* b = static_cast<const OdDbBlockReference*>(e);
  TagWriter& w = c.w;
  w.raw(100, "AcDbBlockReference");
  // Code 66 announces that ATTRIB records follow this one. Erased attributes do not count, so a
  // reference whose attributes are all erased is written without the flag.
  bool attribs = false;
  for (OdDbObjectId id : b->attributeIds())
    if (!id.isErased()) attribs = true;
  if (attribs) w.integer(66, 1);
  w.text(2, symbolName(b->blockTableRecord()));
  writePoint(w, 10, wcsToOcs(b->position(), b->normal()));
  OdGeScale3d s = b->scaleFactors();
  // A factor of 1 is left out, and readInsert starts from 1 in each direction, so a scale of (2,
  // 1, 1) needs only the tag 41.
  if (s.sx != 1) w.real(41, s.sx);
  if (s.sy != 1) w.real(42, s.sy);
  if (s.sz != 1) w.real(43, s.sz);
  if (b->rotation() != 0) w.real(50, deg(b->rotation()));
  writeNormal(w, b->normal());
}

// Gives each class's createObject one common signature, so that the table can hold it as a plain
// function pointer.
template <class T>
OdDbEntityPtr make() {
  return T::createObject();
}

// The table keeps this function rather than the descriptor itself, so the descriptor is asked for
// at lookup time and not while the table is being built.
template <class T>
OdRxClass* descOf() {
  return T::desc();
}

// Looked up by DXF name when reading and by exact class when writing.
const EntityType kTypes[] = {
    {"LINE", descOf<OdDbLine>, make<OdDbLine>, readLine, writeLine},
    {"POINT", descOf<OdDbPoint>, make<OdDbPoint>, readPointEntity, writePointEntity},
    {"CIRCLE", descOf<OdDbCircle>, make<OdDbCircle>, readCircle, writeCircle},
    {"ARC", descOf<OdDbArc>, make<OdDbArc>, readArc, writeArc},
    {"LWPOLYLINE", descOf<OdDbPolyline>, make<OdDbPolyline>, readPolyline, writePolyline},
    {"ATTRIB", descOf<OdDbAttribute>, make<OdDbAttribute>, readAttribute, writeAttribute},
    {"ATTDEF", descOf<OdDbAttributeDefinition>, make<OdDbAttributeDefinition>, readAttributeDefinition,
     writeAttributeDefinition},
    {"TEXT", descOf<OdDbText>, make<OdDbText>, readText, writeText},
    {"INSERT", descOf<OdDbBlockReference>, make<OdDbBlockReference>, readInsert, writeInsert},
};

}  // namespace

// Reads the coordinates that start at tag i. The y and z must follow directly with codes 10 and 20
// higher: 11 is followed by 21 and 31, 210 by 220 and 230. One that is absent stays 0, so a 10, 20
// pair gives z = 0. On return i is on the last tag used, not past it, which suits a loop that
// increments i itself.
OdGePoint3d readPoint(const Record& r, size_t& i) {
  const Tag& t = r.tags[i];
  double c[3] = {t.toDouble(), 0, 0};
  for (int k = 1; k <= 2 && i + 1 < r.tags.size() && r.tags[i + 1].code == t.code + 10 * k; ++k)
    c[k] = r.tags[++i].toDouble();
  return OdGePoint3d(c[0], c[1], c[2]);
}

OdGeVector3d readVector(const Record& r, size_t& i) {
  OdGePoint3d p = readPoint(r, i);
  return OdGeVector3d(p.x, p.y, p.z);
}

void writePoint(TagWriter& w, int code, const OdGePoint3d& p) { w.point(code, p.x, p.y, p.z); }

// The normal is left out when it points along the world z, since the readers that collect a normal
// start from kZAxis.
void writeNormal(TagWriter& w, const OdGeVector3d& n) {
  if (!isWorldZ(n)) w.point(210, n.x, n.y, n.z);
}

void writeThickness(TagWriter& w, double t) {
  if (t != 0) w.real(39, t);
}

// Gives 0 for a record without a handle, which handleFor takes as having none to keep.
uint64_t keptHandle(const Record& r, ReadCtx& c) {
  const Tag* h = r.find(5);
  return h ? static_cast<OdUInt64>(c.freeHandle(h->toHandle())) : 0;
}

// A kept handle is used again only if it is nonzero, lies below the database's handle seed and
// belongs to no object in the database. Otherwise the record gets a new one, as a handle must name
// one thing in the file.
uint64_t handleFor(uint64_t kept, WriteCtx& c) {
  if (kept && kept < static_cast<OdUInt64>(c.db.handseed()) && c.db.getOdDbObjectId(OdDbHandle(kept)).isNull())
    return kept;
  return c.extraHandle();
}

// For records with no kept tags of their own; the shared empty OdDbSubRecord makes the layer
// argument the one written.
void writeFollowingHead(WriteCtx& c, const char* type, uint64_t kept, uint64_t owner, const std::wstring& layer) {
  static const OdDbSubRecord none;
  writeFollowingHead(c, type, kept, owner, layer, none);
}

// The order is fixed: handle, application groups, owner, subclass marker, common properties. The
// caller adds the record's own subclass after it.
void writeFollowingHead(WriteCtx& c, const char* type, uint64_t kept, uint64_t owner, const std::wstring& layer,
                        const OdDbSubRecord& own) {
  c.w.raw(0, type);
  c.w.handle(5, handleFor(kept, c));
  writeKeptTags(c.w, own.groups);
  c.w.handle(330, owner);
  c.w.raw(100, "AcDbEntity");
  // A layer among the kept tags wins over the argument, so code 8 is written once.
  if (std::none_of(own.common.begin(), own.common.end(), [](const OdDbKeptTag& t) { return t.code == 8; }))
    c.w.text(8, layer);
  writeKeptTags(c.w, own.common);
}

// Strings are decoded through the context, while numbers and handles keep their spelling apart
// from surrounding blanks. Thus a real is not reformatted on its way through.
OdDbKeptTag keptTag(const Tag& t, ReadCtx& c) {
  if (valueKind(t.code) == ValueKind::String) return OdDbKeptTag{t.code, OdString(c.text(t))};
  return OdDbKeptTag{t.code, OdString::fromUtf8(std::string(t.trimmed()))};
}

void writeKeptTags(TagWriter& w, const OdDbKeptTags& tags) {
  for (const OdDbKeptTag& t : tags) w.text(t.code, t.value.str());
}

// Sorts a record's tags into groups, common and rest so that they can be written back. Tags the
// caller models itself, for which modelled returns true, are left out, as are the handle, the
// subclass markers and the first 330, because the head writes those anew.
OdDbSubRecord keepSubRecord(const Record& r, ReadCtx& c, bool (*modelled)(int code)) {
  OdDbSubRecord out;
  bool owner = false;
  for (size_t i = 0; i < r.tags.size(); ++i) {
    const Tag& t = r.tags[i];
    // Extended data is tested first, so it goes to rest in file order and modelled is never asked
    // about it.
    if (t.code >= 1000) {
      if (t.code == 1001) c.regApp(c.text(t));
      out.rest.push_back(keptTag(t, c));
      continue;
    }
    // Only the first 330 is the owner; a later one is a different reference and is kept, unless
    // the caller models that code.
    if (t.code == 5 || t.code == 100 || (t.code == 330 && !owner) || modelled(t.code)) {
      owner = owner || t.code == 330;
      continue;
    }
    if (t.code == 102 && !t.trimmed().empty() && t.trimmed().front() == '{') {
      // An application group "{NAME ... }", to its end.
      for (; i < r.tags.size(); ++i) {
        out.groups.push_back(keptTag(r.tags[i], c));
        if (r.tags[i].code == 102 && r.tags[i].trimmed() == "}") break;
      }
      // A group that runs to the end of the record gets its closing brace here, so that what is
      // written after it is not taken as part of the group.
      if (out.groups.back().code != 102 || out.groups.back().value != L"}") out.groups.push_back({102, L"}"});
      continue;
    }
    if (t.code == 8) c.layer(t);
    else if (t.code == 6) c.linetype(t);
    (isCommonPartCode(t.code) ? out.common : out.rest).push_back(keptTag(t, c));
  }
  return out;
}

void writeVertexHead(WriteCtx& c, uint64_t kept, uint64_t owner, const std::wstring& layer, int color,
                     const OdDbSubRecord& own) {
  writeFollowingHead(c, "VERTEX", kept, owner, layer, own);
  // A negative color means the record had none, and no tag is written.
  if (color >= 0) c.w.integer(62, color);
  c.w.raw(100, "AcDbVertex");
}

VertexRecord readVertexRecord(const Record& r) {
  // Out-of-range values stay out of range (a crafted index is refused later).
  auto value = [](const Tag& t) { return static_cast<int>(std::clamp<int64_t>(t.toInt(), -(1 << 30), 1 << 30)); };
  VertexRecord v;
  for (size_t i = 0; i < r.tags.size(); ++i) {
    const Tag& t = r.tags[i];
    if (t.code == 10) v.position = readPoint(r, i);
    else if (t.code == 70) v.flags = value(t);
    else if (t.code >= 71 && t.code <= 74) v.index[t.code - 71] = value(t);
    else if (t.code == 62) v.color = value(t);
  }
  return v;
}

// Counts the unbroken run of VERTEX records from the given position, stopping before to or at the
// first record of another type. It gives 0 if there is none.
size_t vertexRecordCount(const std::vector<Record>& recs, size_t from, size_t to) {
  size_t k = from;
  while (k < to && recs[k].type == "VERTEX") ++k;
  return k - from;
}

namespace {

// Kinds registered from their own files; a function's static, so that it is
// there before any registration runs.
std::vector<EntityType>& registeredTypes() {
  static std::vector<EntityType> types;
  return types;
}

}  // namespace

void registerEntityType(const EntityType& type) { registeredTypes().push_back(type); }

// The built-in table is searched first, so a registered type cannot replace one of its names.
// Names must match exactly, including case. A result may point into the vector of registered
// types, which a later registration can move, so types must be registered before results are held.
const EntityType* entityTypeByName(std::string_view dxfName) {
  for (const EntityType& t : kTypes)
    if (dxfName == t.dxfName) return &t;
  for (const EntityType& t : registeredTypes())
    if (dxfName == t.dxfName) return &t;
  return nullptr;
}

// Compares the exact class, not its bases, so an object of a class derived from a listed one is
// found only if that class is registered itself. Null means there is no way to write the entity.
const EntityType* entityTypeOf(const OdDbEntity* e) {
  OdRxClass* cls = e->isA();
  for (const EntityType& t : kTypes)
    if (t.desc() == cls) return &t;
  for (const EntityType& t : registeredTypes())
    if (t.desc() == cls) return &t;
  return nullptr;
}

// Handles the tag at i for any entity type and returns false only for a code of 1000 or more that
// does not begin extended data with 1001. True therefore also covers tags that were merely
// skipped. For groups and extended data i moves past several tags, so callers must go on from the
// i they get back.
bool readCommonTag(OdDbEntity* e, const Record& r, size_t& i, ReadCtx& c) {
  const Tag& t = r.tags[i];
  switch (t.code) {
    case 5: case 330: case 100: case 67: case 410: case 347: case 390: case 284:
      return true;  // handled by the section, or not kept
    case 8: e->setLayer(c.layer(t), false, true); return true;
    case 6: e->setLinetype(c.linetype(t), false); return true;
    case 62: {
      int64_t v = t.toInt();
      if (v < 0) v = -v;  // negative: a layer that is off
      // The sign is dropped first, so -7 gives color 7. Numbers up to 257 pass, and anything above
      // becomes 256, the value writeEntityHead leaves unwritten.
      e->setColorIndex(static_cast<OdUInt16>(v > 257 ? 256 : v), false);
      return true;
    }
    case 420: {
      // The three components are packed into one number, red highest: 16744448 is 0xFF8000, which
      // gives red 255, green 128 and blue 0. Following a 62 it replaces the indexed color, the
      // order in which writeEntityHead puts them.
      uint32_t rgb = static_cast<uint32_t>(t.toInt());
      OdCmColor col;
      col.setRGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
      e->setColor(col, false);
      return true;
    }
    case 370: e->setLineWeight(static_cast<OdInt16>(t.toInt()), false); return true;
    case 48: e->setLinetypeScale(t.toDouble(), false); return true;
    case 60: e->setVisibility(t.toInt() ? OdDb::kInvisible : OdDb::kVisible, false); return true;
    case 102:
      // An application group "{NAME ... }": skipped to its end.
      if (!t.trimmed().empty() && t.trimmed().front() == '{')
        while (i + 1 < r.tags.size() && !(r.tags[i + 1].code == 102 && r.tags[i + 1].trimmed() == "}")) ++i;
      if (i + 1 < r.tags.size()) ++i;
      return true;
    case 1001: {
      // Extended data closes a record, so readXData is given all the tags from here and the index
      // is then set to the end, which also stops the caller's loop.
      OdResBufPtr xd = readXData(r.tags, i, c.codec);
      i = r.tags.size();
      if (!xd.isNull()) {
        // Extended data needs its applications registered.
        for (OdResBuf* rb = xd.get(); rb; rb = rb->next().get())
          if (rb->restype() == 1001) c.regApp(rb->getString().str());
        e->setXData(xd);
      }
      return true;
    }
    default:
      return t.code < 1000 ? true : false;  // codes of no meaning here are skipped
  }
}

// Like readCommonTag, but a tag that is neither common nor extended data is stored in kept rather
// than lost. Callers take out their own codes first, or those would be kept as well.
bool readCommonOrKeep(OdDbEntity* e, const Record& r, size_t& i, ReadCtx& c, OdDbKeptTags& kept) {
  const Tag& t = r.tags[i];
  if (t.code >= 1000 || t.code == 100 || isCommonPartCode(t.code)) return readCommonTag(e, r, i, c);
  kept.push_back(keptTag(t, c));
  return true;
}

// Tells which codes belong to the AcDbEntity part. It decides where keepSubRecord files a tag and
// what readCommonOrKeep passes on. Some codes, such as 430, 440 and 310, are listed though
// readCommonTag only skips them.
bool isCommonPartCode(int code) {
  switch (code) {
    case 5: case 330: case 67: case 410: case 8: case 6: case 62: case 420: case 430: case 440:
    case 370: case 48: case 60: case 102: case 347: case 390: case 284: case 92: case 310: case 160:
      return true;
    default: return false;
  }
}

// Writes everything up to the type's own subclass. Properties at their default are left out, and
// the reader leaves them untouched when their tags are missing.
void writeEntityHead(const OdDbEntity* e, const char* dxfName, WriteCtx& c, uint64_t owner) {
  TagWriter& w = c.w;
  w.raw(0, dxfName);
  w.handle(5, static_cast<OdUInt64>(e->handle()));
  // Application groups from the file the drawing came from are found by the entity's handle. They
  // go out as raw bytes, without encoding, and stand between the handle and the owner.
  if (const KeptFile* kept = findKeptFile(c.db); kept && !kept->appGroups.empty()) {
    auto it = kept->appGroups.find(static_cast<OdUInt64>(e->handle()));
    if (it != kept->appGroups.end())
      for (const RawTag& t : it->second) w.raw(t.code, t.value);
  }
  w.handle(330, owner);
  w.raw(100, "AcDbEntity");
  OdDbObjectId space = c.paperSpace();
  // Code 67 marks an entity that lies directly in paper space; without it the entity is taken to
  // be in model space or a block.
  if (!space.isNull() && e->ownerId() == space) w.integer(67, 1);
  w.raw(8, c.layerBytes(e));
  if (const std::string* lt = c.linetypeBytes(e)) w.raw(6, *lt);
  OdCmColor col = e->color();
  // A true color is written after an index, so programs that know only 62 still find a color.
  if (col.isByColor()) {
    w.integer(62, col.colorIndex());
    w.integer(420, (static_cast<int64_t>(col.red()) << 16) | (col.green() << 8) | col.blue());
  } else if (e->colorIndex() != 256) {
    w.integer(62, e->colorIndex());
  }
  if (e->lineWeight() != -1) w.integer(370, e->lineWeight());
  if (e->linetypeScale() != 1.0) w.real(48, e->linetypeScale());
  if (e->visibility() == OdDb::kInvisible) w.integer(60, 1);
}

// Encodes each layer's name once per context and finds it again by the layer's stub. A layer must
// therefore not be renamed while the context is in use. The returned reference and lastLayerBytes_
// point into the map, which has to keep its elements in place as it grows, as the standard map
// types do.
const std::string& WriteCtx::layerBytes(const OdDbEntity* e) {
  // Entities mostly follow others of their layer and linetype.
  OdDbStub* layer = e->layerId().stub();
  if (layer == lastLayer_ && lastLayerBytes_) return *lastLayerBytes_;
  auto it = layerBytes_.find(layer);
  if (it == layerBytes_.end()) it = layerBytes_.emplace(layer, w.codec().encode(e->layer().str())).first;
  lastLayer_ = layer;
  lastLayerBytes_ = &it->second;
  return it->second;
}

// Null means that code 6 is to be left out. The map stores that decision with the bytes, so a
// repeated linetype needs neither the name nor the comparison again.
const std::string* WriteCtx::linetypeBytes(const OdDbEntity* e) {
  OdDbStub* linetype = e->linetypeId().stub();
  if (linetype == lastLinetype_ && lastLinetypeBytes_) return lastLinetypeBytes_->first ? &lastLinetypeBytes_->second : nullptr;
  auto it = linetypeBytes_.find(linetype);
  if (it == linetypeBytes_.end()) {
    const OdString lt = e->linetype();
    // ByLayer is what a missing tag means, so it is not written, whatever its case; other names,
    // ByBlock among them, are.
    const bool written = !lt.isEmpty() && lt.iCompare(L"ByLayer") != 0;
    it = linetypeBytes_.emplace(linetype, std::make_pair(written, w.codec().encode(lt.str()))).first;
  }
  lastLinetype_ = linetype;
  lastLinetypeBytes_ = &it->second;
  return it->second.first ? &it->second.second : nullptr;
}

// Has to come last in the record, because a reader takes everything from the first 1001 on as
// extended data.
void writeEntityTail(const OdDbEntity* e, WriteCtx& c) {
  OdResBufPtr xd = e->xData();
  if (!xd.isNull()) writeXData(c.w, xd);
}

// Makes a key under which names differing only in case are equal. Letters are mapped one by one by
// the current C locale, so keys should be compared only with others made under the same locale.
std::wstring nameKey(const std::wstring& name) {
  std::wstring k = name;
  for (wchar_t& ch : k) ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
  return k;
}

// Gives an empty name when the id cannot be opened or the object is not a symbol table record.
std::wstring symbolName(OdDbObjectId id) {
  OdDbObjectPtr o = id.openObject(OdDb::kForRead);
  OdDbSymbolTableRecord* r = o.isNull() ? nullptr : OdDbSymbolTableRecord::cast(o.get());
  return r ? r->getName().str() : std::wstring();
}

// The test is exact and ignores length: (0, 0, 5) passes, while (0, 0, -1) and the zero vector do
// not.
bool isWorldZ(const OdGeVector3d& n) { return n.x == 0 && n.y == 0 && n.z > 0; }

namespace {

// Builds three perpendicular unit axes from a normal of any length; a zero normal counts as the
// world z. For (0, 0, -1) the reference is the world y, which gives ax = (-1, 0, 0) and ay = (0,
// 1, 0).
void ocsAxes(const OdGeVector3d& normal, OdGeVector3d& ax, OdGeVector3d& ay, OdGeVector3d& az) {
  double len = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  az = len > 0 ? OdGeVector3d(normal.x / len, normal.y / len, normal.z / len) : OdGeVector3d(0, 0, 1);
  // Arbitrary axis rule: near the world z use the world y, else the world z.
  const double limit = 1.0 / 64.0;
  OdGeVector3d ref = (std::fabs(az.x) < limit && std::fabs(az.y) < limit) ? OdGeVector3d(0, 1, 0)
                                                                        : OdGeVector3d(0, 0, 1);
  ax = ref.crossProduct(az);
  // Never zero for a finite normal: the world y is used only when az is nearly along z, and the
  // world z only when az leans at least 1/64 away from it, so reference and az are not parallel.
  double lx = ax.length();
  ax = OdGeVector3d(ax.x / lx, ax.y / lx, ax.z / lx);
  ay = az.crossProduct(ax);
}

}  // namespace

// Adds up the three axes, each times its coordinate. With the normal (0, 0, -1) the point (5, 2,
// 3) becomes (-5, 2, -3).
OdGePoint3d ocsToWcs(const OdGePoint3d& p, const OdGeVector3d& normal) {
  if (isWorldZ(normal)) return p;
  OdGeVector3d ax, ay, az;
  ocsAxes(normal, ax, ay, az);
  return OdGePoint3d(ax.x * p.x + ay.x * p.y + az.x * p.z, ax.y * p.x + ay.y * p.y + az.y * p.z,
                     ax.z * p.x + ay.z * p.y + az.z * p.z);
}

// The inverse of ocsToWcs. As the axes are perpendicular and of unit length, a dot product with
// each gives the coordinate along it; both functions must take their axes from ocsAxes to stay
// inverse.
OdGePoint3d wcsToOcs(const OdGePoint3d& p, const OdGeVector3d& normal) {
  if (isWorldZ(normal)) return p;
  OdGeVector3d ax, ay, az;
  ocsAxes(normal, ax, ay, az);
  OdGeVector3d v(p.x, p.y, p.z);
  return OdGePoint3d(v.dotProduct(ax), v.dotProduct(ay), v.dotProduct(az));
}

}  // namespace dxf
