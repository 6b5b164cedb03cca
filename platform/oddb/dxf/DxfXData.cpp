/*
 * Converts extended data between a flat run of tags and a linked chain of result buffers. The
 * reader picks a buffer's setter from the group code, and the writer picks the getter from the
 * same code, kept as restype. The two switches therefore have to group the codes alike.
 */
#include "oddb/dxf/DxfXData.h"

namespace dxf {

OdResBufPtr readXData(TagSpan tags, size_t from, const TextCodec& codec) {
  OdResBufPtr head, tail;
  // tail is read only once head is set, so the first buffer needs no special care.
  auto append = [&](const OdResBufPtr& rb) {
    if (head.isNull()) head = rb;
    else tail->setNext(rb);
    tail = rb;
  };
  for (size_t i = from; i < tags.size(); ++i) {
    const Tag& t = tags[i];
    if (t.code < 1000) break;
    OdResBufPtr rb = OdResBuf::newRb(t.code);
    switch (t.code) {
      case 1000: case 1001: case 1002: case 1003:
        rb->setString(OdString(codec.decode(t.value)));
        break;
      case 1004: {
        std::string bytes = t.toBinary();
        OdBinaryData data;
        for (char c : bytes) data.append(static_cast<unsigned char>(c));
        rb->setBinaryChunk(data);
        break;
      }
      case 1005:
        rb->setHandle(OdDbHandle(t.toHandle()));
        break;
      case 1010: case 1011: case 1012: case 1013: {
        double c[3] = {t.toDouble(), 0, 0};
        // Takes the y and z tags that follow, at +10 and +20 from the x code: 1011 looks for 1021,
        // then 1031. Advancing i makes the outer loop resume after the last one taken. The first
        // mismatch ends the search, so 1010 followed directly by 1030 gives (x, 0, 0), and the
        // 1030 gets its own buffer in the default case.
        for (int k = 1; k <= 2 && i + 1 < tags.size() && tags[i + 1].code == t.code + 10 * k; ++k)
          c[k] = tags[++i].toDouble();
        rb->setPoint3d(OdGePoint3d(c[0], c[1], c[2]));
        break;
      }
      case 1040: case 1041: case 1042:
        rb->setDouble(t.toDouble());
        break;
      case 1070:
        rb->setInt16(static_cast<OdInt16>(t.toInt()));
        break;
      case 1071:
        rb->setInt32(static_cast<OdInt32>(t.toInt()));
        break;
      default:
        // Other codes of the range: a lone y or z, or a code this reader does
        // not know; their value is kept as text.
        if (valueKind(t.code) == ValueKind::Double) {
          rb->setDouble(t.toDouble());
        } else if (valueKind(t.code) == ValueKind::Int) {
          rb->setInt32(static_cast<OdInt32>(t.toInt()));
        } else {
          rb->setString(OdString(codec.decode(t.value)));
        }
        break;
    }
    append(rb);
  }
  return head;
}

void writeXData(TagWriter& w, const OdResBuf* xdata) {
  for (const OdResBuf* rb = xdata; rb; rb = rb->next().get()) {
    int code = rb->restype();
    switch (code) {
      case 1000: case 1001: case 1002: case 1003:
        w.text(code, rb->getString().str());
        break;
      case 1004: {
        const OdBinaryData& b = rb->getBinaryChunk();
        std::string bytes;
        for (unsigned i = 0; i < b.size(); ++i) bytes += static_cast<char>(b[i]);
        w.binary(1004, bytes);
        break;
      }
      case 1005:
        w.handle(1005, static_cast<OdUInt64>(rb->getHandle()));
        break;
      case 1010: case 1011: case 1012: case 1013: {
        OdGePoint3d p = rb->getPoint3d();
        w.point(code, p.x, p.y, p.z);
        break;
      }
      case 1040: case 1041: case 1042:
        w.real(code, rb->getDouble());
        break;
      case 1070:
        w.integer(code, rb->getInt16());
        break;
      case 1071:
        w.integer(code, rb->getInt32());
        break;
      default:
        // This break leaves the switch, not the loop, so buffers after such a code are still
        // written.
        if (code < 1000 || code > 1071) break;  // not extended data
        // Same valueKind tests as in the reader's default case, so the getter matches the setter
        // used there.
        if (valueKind(code) == ValueKind::Double) w.real(code, rb->getDouble());
        else if (valueKind(code) == ValueKind::Int) w.integer(code, rb->getInt32());
        else w.text(code, rb->getString().str());
        break;
    }
  }
}

}  // namespace dxf
