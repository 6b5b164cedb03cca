/*
 * Converts between the primitives a recorder captures and the proxy-graphics stream. Writing runs
 * an entity's worldDraw into an OdGiPrimitiveRecorder, maps what was recorded to ProxyPrimitive
 * values and encodes them together with a layer index. Reading decodes the stream into the same
 * ProxyPrimitive form and replays it through the traits and geometry of a world draw. Both
 * directions switch on the primitive kind, so a new kind needs a case in each.
 */
#include "oddb/dxf/ProxyGraphicsGi.h"

#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdDbSymbolTable.h"

namespace dxf {

namespace {

PgPoint pg(const OdGePoint3d& p) { return {p.x, p.y, p.z}; }
PgPoint pg(const OdGeVector3d& v) { return {v.x, v.y, v.z}; }
OdGePoint3d gePoint(const PgPoint& p) { return OdGePoint3d(p.x, p.y, p.z); }
OdGeVector3d geVector(const PgPoint& p) { return OdGeVector3d(p.x, p.y, p.z); }

}  // namespace

// Keeps the input order, but the result can be shorter than the input, so indexes in the two lists
// need not match.
std::vector<ProxyPrimitive> toProxyPrimitives(const std::vector<OdGiPrimitive>& prims) {
  std::vector<ProxyPrimitive> out;
  out.reserve(prims.size());
  for (const OdGiPrimitive& g : prims) {
    ProxyPrimitive p;
    p.color = g.traits.colorIndex;
    p.normal = pg(g.normal);
    switch (g.kind) {
      case OdGiPrimitive::kCircle:
        p.kind = ProxyPrimitive::Circle;
        p.center = pg(g.center);
        p.radius = g.radius;
        break;
      case OdGiPrimitive::kCircularArc:
        p.kind = ProxyPrimitive::Arc;
        p.center = pg(g.center);
        p.radius = g.radius;
        p.startVector = pg(g.startVector);
        p.sweep = g.sweepAngle;
        p.arcType = static_cast<int>(g.arcType);
        break;
      case OdGiPrimitive::kPolyline:
      case OdGiPrimitive::kPolygon:
        p.kind = g.kind == OdGiPrimitive::kPolyline ? ProxyPrimitive::Polyline : ProxyPrimitive::Polygon;
        for (const OdGePoint3d& q : g.points) p.points.push_back(pg(q));
        // Only a polygon can come out filled; a polyline stays unfilled whatever fill trait was
        // recorded with it.
        p.filled = g.kind == OdGiPrimitive::kPolygon && g.traits.fillType == kOdGiFillAlways;
        break;
      case OdGiPrimitive::kText:
        p.kind = ProxyPrimitive::Text;
        p.position = pg(g.position);
        p.direction = pg(g.direction);
        p.height = g.textStyle.textSize();
        p.widthFactor = g.textStyle.xScale();
        p.oblique = g.textStyle.obliquingAngle();
        p.text = g.text.str();
        break;
      case OdGiPrimitive::kXline:
      case OdGiPrimitive::kRay:
        // The continue belongs to the for loop and so skips the push_back after the switch, which
        // a break would reach.
        continue;  // lines without end are left out of the kept graphics
    }
    out.push_back(std::move(p));
  }
  return out;
}

namespace {

// The place of the entity's layer among the layers a file lists; -1 when unknown.
int layerIndexOf(const OdDbEntity* entity) {
  OdDbDatabase* db = entity->database();
  if (!db || entity->layerId().isNull()) return -1;
  OdDbObjectPtr o = db->getLayerTableId().openObject(OdDb::kForRead);
  const OdDbSymbolTable* layers = o.isNull() ? nullptr : OdDbSymbolTable::cast(o.get());
  if (!layers) return -1;
  int index = 0;
  for (OdDbObjectId id : layers->recordIds()) {
    // Erased records take no number: with layers A, B (erased) and C, C has index 1, and an entity
    // on B ends with -1.
    if (id.isErased()) continue;
    if (id == entity->layerId()) return index;
    ++index;
  }
  return -1;
}

}  // namespace

// The entity must not be null. The regen type is set before worldDraw so that it is in force while
// the entity draws.
std::string proxyGraphicsOf(const OdDbEntity* entity) {
  OdGiPrimitiveRecorder recorder(entity->database());
  recorder.setRegenType(kOdGiSaveWorldDrawForProxy);
  entity->worldDraw(&recorder);
  return encodeProxyGraphics(toProxyPrimitives(recorder.primitives()), layerIndexOf(entity));
}

bool drawProxyGraphics(std::string_view data, OdGiWorldDraw* wd) {
  std::vector<ProxyPrimitive> prims;
  // The whole stream is decoded before wd is touched, so a failure leaves its traits and geometry
  // alone.
  if (!decodeProxyGraphics(data, prims)) return false;
  OdGiSubEntityTraits& traits = wd->subEntityTraits();
  OdGiWorldGeometry& geom = wd->geometry();
  for (const ProxyPrimitive& p : prims) {
    // A colour outside 0 to 257 makes no call, and the colour trait already set stays in force.
    if (p.color >= 0 && p.color <= 257) traits.setColor(static_cast<std::uint16_t>(p.color));
    // Set for each primitive, so the fill of one polygon does not carry over to the next
    // primitive.
    traits.setFillType(p.filled ? kOdGiFillAlways : kOdGiFillNever);
    switch (p.kind) {
      case ProxyPrimitive::Circle:
        geom.circle(gePoint(p.center), p.radius, geVector(p.normal));
        break;
      case ProxyPrimitive::Arc:
        geom.circularArc(gePoint(p.center), p.radius, geVector(p.normal), geVector(p.startVector), p.sweep,
                         p.arcType == 1 ? kOdGiArcSector : p.arcType == 2 ? kOdGiArcChord : kOdGiArcSimple);
        break;
      case ProxyPrimitive::Polyline:
      case ProxyPrimitive::Polygon: {
        std::vector<OdGePoint3d> pts;
        for (const PgPoint& q : p.points) pts.push_back(gePoint(q));
        if (pts.empty()) break;
        if (p.kind == ProxyPrimitive::Polyline)
          geom.polyline(static_cast<std::int32_t>(pts.size()), pts.data());
        else
          geom.polygon(static_cast<std::int32_t>(pts.size()), pts.data());
        break;
      }
      case ProxyPrimitive::Text:
        geom.text(gePoint(p.position), geVector(p.normal), geVector(p.direction), p.height, p.widthFactor,
                  p.oblique, OdString(p.text));
        break;
    }
  }
  return true;
}

}  // namespace dxf
