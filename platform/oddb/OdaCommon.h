#pragma once
// Fixed-width integer names and the small enumerations shared by the database classes.
#include <cstdint>

typedef std::int8_t OdInt8;
typedef std::uint8_t OdUInt8;
typedef std::int16_t OdInt16;
typedef std::uint16_t OdUInt16;
typedef std::int32_t OdInt32;
typedef std::uint32_t OdUInt32;
typedef std::int64_t OdInt64;
typedef std::uint64_t OdUInt64;
typedef std::intptr_t OdGsMarker;

namespace OdDb {
enum OpenMode { kNotOpen = -1, kForRead = 0, kForWrite = 1, kForNotify = 2 };

// Which operands of intersectWith are extended to infinity.
enum Intersect { kOnBothOperands = 0, kExtendThis = 1, kExtendArg = 2, kExtendBoth = 3 };

enum TextHorzMode { kTextLeft = 0, kTextCenter = 1, kTextRight = 2, kTextAlign = 3, kTextMid = 4, kTextFit = 5 };
enum TextVertMode { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };

enum OsnapMode {
    kOsModeEnd = 1,
    kOsModeMid = 2,
    kOsModeCen = 3,
    kOsModeNode = 4,
    kOsModeQuad = 5,
    kOsModeIntersec = 6,
    kOsModeIns = 7,
    kOsModePerp = 8,
    kOsModeTan = 9,
    kOsModeNear = 10
};

enum Visibility { kVisible = 0, kInvisible = 1 };

// Proxy flags of a registered class: what the host may do to a proxy of it.
enum ProxyFlags {
    kNoOperation = 0,
    kEraseAllowed = 0x1,
    kTransformAllowed = 0x2,
    kColorChangeAllowed = 0x4,
    kLayerChangeAllowed = 0x8,
    kLinetypeChangeAllowed = 0x10,
    kLinetypeScaleChangeAllowed = 0x20,
    kVisibilityChangeAllowed = 0x40,
    kCloningAllowed = 0x80,
    kAllAllowedBits = 0xFF
};
}  // namespace OdDb

// The host's names for the same enumerations.
namespace IcDb {
typedef OdDb::TextHorzMode TextHorzMode;
typedef OdDb::TextVertMode TextVertMode;
typedef OdDb::OpenMode OpenMode;
using OdDb::kTextBase;
using OdDb::kTextBottom;
using OdDb::kTextCenter;
using OdDb::kTextLeft;
using OdDb::kTextRight;
using OdDb::kTextTop;
using OdDb::kTextVertMid;
using OdDb::kTextAlign;
using OdDb::kTextMid;
using OdDb::kTextFit;
using OdDb::kForRead;
using OdDb::kForWrite;
using OdDb::kForNotify;
}  // namespace IcDb

namespace Oda {
enum FileShareMode { kShareDenyReadWrite = 0x10, kShareDenyWrite = 0x20, kShareDenyRead = 0x30, kShareDenyNo = 0x40 };
}
