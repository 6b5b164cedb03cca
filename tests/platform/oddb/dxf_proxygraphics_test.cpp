// The proxy-graphics stream: what goes in comes out, malformed streams are refused.

#include <gtest/gtest.h>

#include <cstring>

#include "oddb/dxf/ProxyGraphics.h"

namespace {

using dxf::PgPoint;
using dxf::ProxyPrimitive;

// The order and colours here are relied on by the tests below: one spells out the exact record
// sequence, another finds the polyline by skipping four records. Adding, moving or recolouring a
// primitive means updating both.
std::vector<ProxyPrimitive> samplePrimitives() {
  std::vector<ProxyPrimitive> v;
  ProxyPrimitive circle;
  circle.kind = ProxyPrimitive::Circle;
  circle.center = {1, 2, 3};
  circle.radius = 4.5;
  circle.color = 1;
  v.push_back(circle);

  ProxyPrimitive arc;
  arc.kind = ProxyPrimitive::Arc;
  arc.center = {-1, 0, 0};
  arc.radius = 2;
  arc.startVector = {0, 1, 0};
  arc.sweep = -1.25;
  arc.arcType = 2;
  arc.color = 1;
  v.push_back(arc);

  ProxyPrimitive poly;
  poly.kind = ProxyPrimitive::Polyline;
  poly.points = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0.5}};
  poly.color = 7;
  v.push_back(poly);

  ProxyPrimitive filled;
  filled.kind = ProxyPrimitive::Polygon;
  filled.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  filled.filled = true;
  filled.color = 7;
  v.push_back(filled);
  v.push_back(filled);  // a second filled polygon must stay filled

  // Copied from the filled polygon so that only the fill differs, which calls for a fill-off
  // record but no new colour record.
  ProxyPrimitive open = filled;
  open.filled = false;
  v.push_back(open);

  ProxyPrimitive text;
  text.kind = ProxyPrimitive::Text;
  text.position = {5, 6, 0};
  // Already of unit length: 0.36 + 0.64 = 1.
  text.direction = {0.6, 0.8, 0};
  text.height = 2.5;
  text.widthFactor = 0.8;
  text.oblique = 0.2;
  text.text = L"A-01 石材\U0001F600";  // odd length in UTF-16, a surrogate pair
  text.color = 3;
  v.push_back(text);
  return v;
}

// Numbers are compared exactly, with no tolerance, so the stream has to carry each double
// unchanged. An arc falls through to the circle's checks; polylines and polygons need only the
// points compared before the switch.
void expectSame(const ProxyPrimitive& a, const ProxyPrimitive& b, size_t i) {
  EXPECT_EQ(a.kind, b.kind) << i;
  EXPECT_EQ(a.color, b.color) << i;
  EXPECT_EQ(a.filled, b.filled) << i;
  EXPECT_EQ(a.points, b.points) << i;
  switch (a.kind) {
    case ProxyPrimitive::Arc:
      EXPECT_EQ(a.startVector, b.startVector) << i;
      EXPECT_EQ(a.sweep, b.sweep) << i;
      EXPECT_EQ(a.arcType, b.arcType) << i;
      [[fallthrough]];
    case ProxyPrimitive::Circle:
      EXPECT_EQ(a.center, b.center) << i;
      EXPECT_EQ(a.radius, b.radius) << i;
      EXPECT_EQ(a.normal, b.normal) << i;
      break;
    case ProxyPrimitive::Text:
      EXPECT_EQ(a.position, b.position) << i;
      EXPECT_EQ(a.direction, b.direction) << i;
      EXPECT_EQ(a.height, b.height) << i;
      EXPECT_EQ(a.widthFactor, b.widthFactor) << i;
      EXPECT_EQ(a.oblique, b.oblique) << i;
      EXPECT_EQ(a.text, b.text) << i;
      break;
    default:
      break;
  }
}

// Reads a little-endian number, highest byte first: bytes 38 00 00 00 (hex) give 56. The cast
// stops bytes above 7F from sign-extending. The caller must make sure four bytes are there.
uint32_t u32At(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// Record types in stream order.
std::vector<uint32_t> recordTypes(const std::string& s) {
  std::vector<uint32_t> types;
  // The first 8 bytes are the stream's total size and record count. Each record then opens with
  // its own size, which includes its 8-byte header, so adding it lands on the next record.
  for (size_t at = 8; at + 8 <= s.size(); at += u32At(s, at)) types.push_back(u32At(s, at + 4));
  return types;
}

TEST(DxfProxyGraphics, PrimitivesComeBackAsTheyWent) {
  std::vector<ProxyPrimitive> in = samplePrimitives();
  std::string data = dxf::encodeProxyGraphics(in);
  EXPECT_EQ(u32At(data, 0), data.size());
  // The count is of records, traits included: 13 for the seven primitives.
  EXPECT_EQ(u32At(data, 4), recordTypes(data).size());
  EXPECT_EQ(data.size() % 4, 0u);
  std::vector<ProxyPrimitive> out;
  ASSERT_TRUE(dxf::decodeProxyGraphics(data, out));
  // Must stop the test on a mismatch, since the loop indexes both vectors by the same i.
  ASSERT_EQ(out.size(), in.size());
  for (size_t i = 0; i < in.size(); ++i) expectSame(in[i], out[i], i);
}

TEST(DxfProxyGraphics, TraitsPrecedeThePrimitivesTheyApplyTo) {
  std::string data = dxf::encodeProxyGraphics(samplePrimitives());
  // colour 1, circle, arc, colour 7, polyline, fill on, polygon, fill on,
  // polygon, fill off, polygon, colour 3, text
  std::vector<uint32_t> expected = {14, 2, 4, 14, 6, 20, 7, 20, 7, 20, 7, 14, 36};
  // Colour is written only when it changes, so the arc shares the circle's record, while fill is
  // written before each polygon even when it repeats.
  EXPECT_EQ(recordTypes(data), expected);
}

TEST(DxfProxyGraphics, SkipsRecordsItDoesNotDraw) {
  std::string data = dxf::encodeProxyGraphics(samplePrimitives());
  // Put an extents record (type 1: two points) in front of the others.
  std::string extents(8 + 48, '\0');
  // The size is 56, which fits the low byte; the zeros after it are the higher bytes.
  extents[0] = static_cast<char>(extents.size());
  extents[4] = 1;
  std::string withExtents = data.substr(0, 8) + extents + data.substr(8);
  // The header has to count the added record too, so that the unfamiliar type is the only thing
  // unusual about the stream.
  uint32_t total = static_cast<uint32_t>(withExtents.size());
  uint32_t count = u32At(data, 4) + 1;
  std::memcpy(&withExtents[0], &total, 4);
  std::memcpy(&withExtents[4], &count, 4);
  std::vector<ProxyPrimitive> out;
  ASSERT_TRUE(dxf::decodeProxyGraphics(withExtents, out));
  EXPECT_EQ(out.size(), samplePrimitives().size());
}

TEST(DxfProxyGraphics, RefusesMalformedStreams) {
  std::string data = dxf::encodeProxyGraphics(samplePrimitives());
  std::vector<ProxyPrimitive> out;
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string hugeRecord = data;
  // Sets the lowest and highest bytes of the first record's size, making it at least 7F00007F hex,
  // about two billion.
  hugeRecord[8] = '\x7F';
  hugeRecord[11] = '\x7F';
  std::string hugeCount = data;
  // The first polyline's vertex count (after colour, circle, arc, colour).
  size_t at = 8;
  for (int i = 0; i < 4; ++i) at += u32At(data, at);
  // Past the record's 8-byte header, this is the top byte of the count: 3 becomes 7F000003 hex. At
  // 24 bytes a point that no longer fits in 32 bits.
  hugeCount[at + 8 + 3] = '\x7F';
  std::string tinyRecord = data;
  // Not zero, but less than the 8 bytes that the size and type take up themselves.
  tinyRecord[8] = 4;
  const std::vector<Case> cases = {
      {"empty", ""},
      {"header only half", data.substr(0, 4)},
      {"cut inside a record", data.substr(0, data.size() - 5)},
      {"record larger than the stream", hugeRecord},
      {"vertex count larger than the record", hugeCount},
      {"record smaller than its header", tinyRecord},
  };
  for (const Case& c : cases) EXPECT_FALSE(dxf::decodeProxyGraphics(c.bytes, out)) << c.name;
}

}  // namespace
