#pragma once
// The binary proxy-graphics stream: what a custom entity draws, kept in the
// file so that readers without the entity's class can still show it.
//
// Layout (little endian): int32 total size, int32 record count, then records
// of int32 size (header included), int32 type, payload.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dxf {

struct PgPoint {
  double x = 0, y = 0, z = 0;
  bool operator==(const PgPoint& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct ProxyPrimitive {
  enum Kind { Circle, Arc, Polyline, Polygon, Text };
  Kind kind = Polyline;
  // Traits in force when the primitive was drawn: colour index (-1: not set)
  // and whether polygons are filled.
  int color = -1;
  bool filled = false;

  std::vector<PgPoint> points;  // Polyline, Polygon
  PgPoint center;               // Circle, Arc
  double radius = 0;
  PgPoint normal{0, 0, 1};      // Circle, Arc, Text
  PgPoint startVector{1, 0, 0}; // Arc: from the centre to the start point
  double sweep = 0;             // Arc: radians, counter-clockwise about normal
  int arcType = 0;              // Arc: 0 open, 1 sector, 2 chord
  PgPoint position;             // Text
  PgPoint direction{1, 0, 0};   // Text: baseline direction
  double height = 0, widthFactor = 1, oblique = 0;  // Text (oblique in radians)
  std::wstring text;
};

enum ProxyRecordType : uint32_t {
  kPgCircle = 2,
  kPgCircularArc = 4,
  kPgPolyline = 6,
  kPgPolygon = 7,
  kPgText = 10,
  kPgColor = 14,
  kPgLayer = 16,
  kPgFill = 20,
  kPgUnicodeText = 36,
};

// Text is written as Unicode text records; a fill record comes before each
// filled polygon, since readers reset the fill after every primitive. A layer
// index of 0 or more (the place of the entity's layer in the layer table)
// comes first, so that readers draw by-layer colours in that layer's colour.
std::string encodeProxyGraphics(const std::vector<ProxyPrimitive>& prims, int layerIndex = -1);

// Decodes what it understands; records of other types are skipped. False
// when the stream is malformed (sizes that do not fit the data).
bool decodeProxyGraphics(std::string_view data, std::vector<ProxyPrimitive>& out);

}  // namespace dxf
