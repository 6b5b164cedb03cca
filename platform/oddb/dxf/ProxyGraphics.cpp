/*
 * Encodes drawing primitives into a little-endian binary stream and decodes such a stream again.
 * Out and In are the matching byte-level writer and reader, so a change of field order on one side
 * must be made on the other. Colour and fill travel as records of their own that act on later
 * primitives, and both functions track the current values while they go through the records.
 */
#include "oddb/dxf/ProxyGraphics.h"

#include <cstring>

#include "oddb/dxf/DxfCodec.h"

namespace dxf {

namespace {

class Out {
public:
  void u32(uint32_t v) {
    char b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    s.append(b, 4);
  }
  void f64(double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    s.append(b, 8);
  }
  void pt(const PgPoint& p) {
    f64(p.x);
    f64(p.y);
    f64(p.z);
  }
  // UTF-16LE, a 0 terminator, padded to 4 bytes.
  void unicode(const std::wstring& text) {
    for (wchar_t c : text) {
      uint32_t v = static_cast<uint32_t>(c);
      // Code points above 0xFFFF become a surrogate pair: 0x1F600 leaves v = 0xF600, giving 0xD83D
      // and 0xDE00. Where wchar_t has 16 bits, pairs already in the text pass through the other
      // branch unchanged.
      if (v >= 0x10000 && v <= 0x10FFFF) {
        v -= 0x10000;
        u16(static_cast<uint16_t>(0xD800 + (v >> 10)));
        u16(static_cast<uint16_t>(0xDC00 + (v & 0x3FF)));
      } else {
        u16(v > 0xFFFF ? 0xFFFD : static_cast<uint16_t>(v));
      }
    }
    // Padding counts from the start of s, as In::align counts from the start of its view, so both
    // must begin at the record's payload. From an aligned start, "AB" takes 6 bytes with its
    // terminator and is padded to 8.
    u16(0);
    while (s.size() % 4) s += '\0';
  }
  std::string s;

private:
  void u16(uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  }
};

// Reads a span from front to back. u32 and f64 return false without moving when too few bytes are
// left, so chained calls stop at the first shortfall.
class In {
public:
  explicit In(std::string_view d) : d_(d) {}
  bool u32(uint32_t& v) {
    if (!has(4)) return false;
    v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(d_[p_ + i]);
    p_ += 4;
    return true;
  }
  bool i32(int32_t& v) {
    uint32_t u;
    if (!u32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool f64(double& d) {
    if (!has(8)) return false;
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(d_[p_ + i]);
    std::memcpy(&d, &v, 8);
    p_ += 8;
    return true;
  }
  bool pt(PgPoint& p) { return f64(p.x) && f64(p.y) && f64(p.z); }
  bool unicode(std::wstring& text) {
    text.clear();
    for (;;) {
      if (!has(2)) return false;
      uint32_t c = static_cast<unsigned char>(d_[p_]) | (static_cast<unsigned char>(d_[p_ + 1]) << 8);
      p_ += 2;
      if (c == 0) break;
      // The next unit is consumed only if it is a low surrogate; an unpaired high one is kept as
      // it is.
      if (c >= 0xD800 && c < 0xDC00 && has(2)) {
        uint32_t lo = static_cast<unsigned char>(d_[p_]) | (static_cast<unsigned char>(d_[p_ + 1]) << 8);
        if (lo >= 0xDC00 && lo < 0xE000) {
          p_ += 2;
          c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        }
      }
      text += static_cast<wchar_t>(c);
    }
    align();
    return true;
  }
  bool bytes(std::string& text) {
    text.clear();
    while (has(1) && d_[p_] != '\0') text += d_[p_++];
    if (!has(1)) return false;
    ++p_;
    align();
    return true;
  }
  // Bounds a count by the bytes left after it, before any item is stored. Dividing avoids an
  // overflow of n * itemSize: 50 bytes left at 24 an item allow 2.
  bool count(uint32_t& n, size_t itemSize) { return u32(n) && n <= (d_.size() - p_) / itemSize; }

private:
  bool has(size_t n) const { return p_ + n <= d_.size(); }
  void align() {
    while (p_ % 4 && p_ < d_.size()) ++p_;
  }
  std::string_view d_;
  size_t p_ = 0;
};

// The size includes the 8 header bytes, so a record with a 4-byte value says 12.
void record(Out& all, uint32_t type, const Out& payload) {
  all.u32(static_cast<uint32_t>(8 + payload.s.size()));
  all.u32(type);
  all.s += payload.s;
}

}  // namespace

// Collects the records in body first, since the header needs their total size and their count,
// trait records included. No primitives and no layer give just the 8-byte header.
std::string encodeProxyGraphics(const std::vector<ProxyPrimitive>& prims, int layerIndex) {
  Out body;
  uint32_t count = 0;
  int color = -1;
  bool fill = false;
  auto trait = [&](uint32_t type, uint32_t value) {
    Out p;
    p.u32(value);
    record(body, type, p);
    ++count;
  };
  if (layerIndex >= 0) trait(kPgLayer, static_cast<uint32_t>(layerIndex));
  for (const ProxyPrimitive& pr : prims) {
    if (pr.color != color && pr.color >= 0) {
      trait(kPgColor, static_cast<uint32_t>(pr.color));
      color = pr.color;
    }
    bool wantFill = pr.kind == ProxyPrimitive::Polygon && pr.filled;
    // fill remembers the previous primitive's need, so an explicit 0 also follows a filled polygon
    // when the next primitive is unfilled: filled, filled, polyline gives 1, 1, 0.
    if (wantFill || fill) trait(kPgFill, wantFill ? 1 : 0);
    fill = wantFill;
    Out p;
    uint32_t type = 0;
    switch (pr.kind) {
      case ProxyPrimitive::Circle:
        type = kPgCircle;
        p.pt(pr.center);
        p.f64(pr.radius);
        p.pt(pr.normal);
        break;
      case ProxyPrimitive::Arc:
        type = kPgCircularArc;
        p.pt(pr.center);
        p.f64(pr.radius);
        p.pt(pr.normal);
        p.pt(pr.startVector);
        p.f64(pr.sweep);
        p.u32(static_cast<uint32_t>(pr.arcType));
        break;
      case ProxyPrimitive::Polyline:
      case ProxyPrimitive::Polygon:
        type = pr.kind == ProxyPrimitive::Polyline ? kPgPolyline : kPgPolygon;
        p.u32(static_cast<uint32_t>(pr.points.size()));
        for (const PgPoint& q : pr.points) p.pt(q);
        break;
      case ProxyPrimitive::Text:
        type = kPgUnicodeText;
        p.pt(pr.position);
        p.pt(pr.normal);
        p.pt(pr.direction);
        p.f64(pr.height);
        p.f64(pr.widthFactor);
        p.f64(pr.oblique);
        p.unicode(pr.text);
        break;
    }
    record(body, type, p);
    ++count;
  }
  Out all;
  all.u32(static_cast<uint32_t>(8 + body.s.size()));
  all.u32(count);
  all.s += body.s;
  return all.s;
}

// Walks the records by their own sizes. On false, out still holds the primitives decoded before
// the bad record.
bool decodeProxyGraphics(std::string_view data, std::vector<ProxyPrimitive>& out) {
  out.clear();
  In head(data);
  uint32_t total = 0, count = 0;
  if (!head.u32(total) || !head.u32(count)) return false;
  // A total under 8 gives way to the data's length, and one beyond the data is cut to it.
  size_t end = std::min<size_t>(data.size(), total < 8 ? data.size() : total);
  size_t at = 8;
  int color = -1;
  bool fill = false;
  for (uint32_t r = 0; r < count; ++r) {
    if (at + 8 > end) return false;  // fewer records than announced
    In rh(data.substr(at, 8));
    uint32_t size = 0, type = 0;
    rh.u32(size);
    rh.u32(type);
    // A size below 8 would wrap size - 8 in the next line.
    if (size < 8 || size > end - at) return false;
    // The reader is limited to this record's payload and at moves on before decoding, so unread
    // bytes or a skipped type cannot shift the next record.
    In in(data.substr(at + 8, size - 8));
    at += size;
    ProxyPrimitive pr;
    bool ok = true;
    switch (type) {
      case kPgColor: {
        int32_t c = 0;
        if (!in.i32(c)) return false;
        color = c;
        continue;
      }
      case kPgFill: {
        uint32_t f = 0;
        if (!in.u32(f)) return false;
        fill = f != 0;
        continue;
      }
      case kPgCircle:
        pr.kind = ProxyPrimitive::Circle;
        ok = in.pt(pr.center) && in.f64(pr.radius) && in.pt(pr.normal);
        break;
      case kPgCircularArc: {
        pr.kind = ProxyPrimitive::Arc;
        uint32_t arcType = 0;
        ok = in.pt(pr.center) && in.f64(pr.radius) && in.pt(pr.normal) && in.pt(pr.startVector) &&
             in.f64(pr.sweep) && in.u32(arcType);
        pr.arcType = static_cast<int>(arcType);
        break;
      }
      case kPgPolyline:
      case kPgPolygon: {
        pr.kind = type == kPgPolyline ? ProxyPrimitive::Polyline : ProxyPrimitive::Polygon;
        uint32_t n = 0;
        ok = in.count(n, 24);
        for (uint32_t i = 0; ok && i < n; ++i) {
          PgPoint q;
          ok = in.pt(q);
          pr.points.push_back(q);
        }
        break;
      }
      case kPgText:
      case kPgUnicodeText: {
        pr.kind = ProxyPrimitive::Text;
        ok = in.pt(pr.position) && in.pt(pr.normal) && in.pt(pr.direction) && in.f64(pr.height) &&
             in.f64(pr.widthFactor) && in.f64(pr.oblique);
        if (ok && type == kPgUnicodeText) {
          ok = in.unicode(pr.text);
        } else if (ok) {
          std::string bytes;
          ok = in.bytes(bytes);
          pr.text = utf8ToWide(bytes);
        }
        break;
      }
      default:
        continue;  // a record this reader does not draw
    }
    if (!ok) return false;
    pr.color = color;
    pr.filled = pr.kind == ProxyPrimitive::Polygon && fill;
    // Fill serves one primitive: after fill, polygon, polygon only the first is filled. Trait and
    // skipped records continue before this point and leave it set.
    fill = false;
    out.push_back(std::move(pr));
  }
  return true;
}

}  // namespace dxf
