/*
 * Builds and links the value nodes of extended data, maps group codes to value types, and converts
 * colours between palette indices, packed words and RGB. The newRb overloads go through the plain
 * one and then fill a single slot, and nodes hold their successors by smart pointer, so a list
 * lives as long as its head is held. The colour part rests on lookUpRGB, which computes the
 * palette: the component getters use it to resolve an index, and colorIndex searches it for the
 * nearest match.
 */
#include "oddb/OdResBuf.h"

#include <cstdio>

#include "oddb/OdCmColor.h"
#include "oddb/OdDbClassImpl.h"
#include "oddb/OdDxfCode.h"

ODDB_DEFINE_MEMBERS(OdResBuf, OdRxObject, L"")

OdResBufPtr OdResBuf::newRb(int restype) {
    OdResBufPtr p(new OdResBuf);
    p->m_type = restype;
    return p;
}
OdResBufPtr OdResBuf::newRb(int restype, const OdString& s) {
    OdResBufPtr p = newRb(restype);
    p->setString(s);
    return p;
}
OdResBufPtr OdResBuf::newRb(int restype, double d) {
    OdResBufPtr p = newRb(restype);
    p->setDouble(d);
    return p;
}
OdResBufPtr OdResBuf::newRb(int restype, OdInt32 i) {
    OdResBufPtr p = newRb(restype);
    p->setInt32(i);
    return p;
}
OdResBufPtr OdResBuf::newRb(int restype, const OdGePoint3d& pt) {
    OdResBufPtr p = newRb(restype);
    p->setPoint3d(pt);
    return p;
}

// The node takes a reference to n and drops the one it held, so a former tail that nobody else
// holds is deleted. Null cuts the list here.
OdResBufPtr OdResBuf::setNext(OdResBuf* n) {
    m_next = n;
    return m_next;
}

OdResBufPtr OdResBuf::last() const {
    const OdResBuf* p = this;
    while (p->m_next) p = p->m_next.get();
    return OdResBufPtr(p);
}

OdResBufPtr OdResBuf::copyChain() const {
    OdResBufPtr head, tail;
    // Each pass makes a fresh node with every value slot, whatever the type, but not the link,
    // which would tie the copy to the old list; tail then joins the copies in order.
    for (const OdResBuf* p = this; p; p = p->m_next.get()) {
        OdResBufPtr c(new OdResBuf);
        c->m_type = p->m_type;
        c->m_string = p->m_string;
        c->m_double = p->m_double;
        c->m_int = p->m_int;
        c->m_point = p->m_point;
        c->m_binary = p->m_binary;
        if (!head)
            head = c;
        else
            tail->m_next = c;
        tail = c;
    }
    return head;
}

OdDxfCode::Type OdDxfCode::_getType(int c) {
    // The tests run in order and the first match wins, so upper bounds alone do for the low codes:
    // 40 passes the point range 10 to 18 and stops at Double. Codes in the gaps, such as 80 to 89,
    // fall through to Unknown.
    if (c < 0) return Integer32;
    if (c <= 4) return String;
    if (c == 5) return Handle;
    if (c <= 9) return Name;
    if (c >= 10 && c <= 18) return Point;
    if (c <= 59) return Double;
    if (c <= 79) return Integer16;
    if (c >= 90 && c <= 99) return Integer32;
    if (c == 100 || c == 101 || c == 102) return String;
    if (c == 105) return Handle;
    if (c >= 110 && c <= 112) return Point;
    if (c >= 113 && c <= 149) return Double;
    if (c >= 160 && c <= 169) return Integer64;
    if (c >= 170 && c <= 179) return Integer16;
    if (c >= 210 && c <= 219) return Point;
    if (c >= 220 && c <= 239) return Double;
    if (c >= 270 && c <= 289) return Integer16;
    if (c >= 290 && c <= 299) return Bool;
    if (c >= 300 && c <= 309) return String;
    if (c >= 310 && c <= 319) return BinaryChunk;
    if (c >= 320 && c <= 329) return Handle;
    if (c >= 330 && c <= 339) return SoftPointerId;
    if (c >= 340 && c <= 349) return HardPointerId;
    if (c >= 350 && c <= 359) return SoftOwnershipId;
    if (c >= 360 && c <= 369) return HardOwnershipId;
    if (c >= 370 && c <= 389) return Integer16;
    if (c >= 390 && c <= 399) return Handle;
    if (c >= 400 && c <= 409) return Integer16;
    if (c >= 410 && c <= 419) return String;
    if (c >= 420 && c <= 429) return Integer32;
    if (c >= 430 && c <= 439) return String;
    if (c >= 440 && c <= 459) return Integer32;
    if (c >= 460 && c <= 469) return Double;
    if (c >= 470 && c <= 479) return String;
    if (c >= 480 && c <= 481) return Handle;
    if (c == 999) return String;
    // 1004 and 1005 must come before the range 1000 to 1009, which would call them strings.
    if (c == 1004) return BinaryChunk;
    if (c == 1005) return Handle;
    if (c >= 1000 && c <= 1009) return String;
    if (c >= 1010 && c <= 1013) return Point;
    if (c >= 1014 && c <= 1059) return Double;
    if (c >= 1060 && c <= 1070) return Integer16;
    if (c == 1071) return Integer32;
    return Unknown;
}

// ---- colours --------------------------------------------------------------

OdUInt32 OdCmEntityColor::lookUpRGB(OdUInt16 i) {
    static const OdUInt32 base[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                      0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
    if (i < 10) return base[i];
    if (i >= 250 && i <= 255) {
        static const OdUInt8 greys[6] = {51, 91, 132, 173, 214, 255};
        OdUInt32 g = greys[i - 250];
        return (g << 16) | (g << 8) | g;
    }
    if (i > 255) return 0xFFFFFF;
    // 10-249: 24 hues, 5 shades, each with a full and a half-saturated form.
    int hue = (i - 10) / 10, k = (i - 10) % 10;
    static const double value[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
    // The last digit picks the shade in pairs: an even one is fully saturated, an odd one half.
    // Index 30 has hue 2 and k 0, so v and s are 1, h is 0.5 and t is 0.5, which gives 255, 128,
    // 0.
    double v = value[k / 2], s = (k % 2) ? 0.5 : 1.0;
    // HSV to RGB: hue steps are 15 degrees and h counts sectors of 60, so hue 23 gives 5.75 and
    // the sector stays within 0 to 5.
    double h = hue * 15.0 / 60.0;
    int hi = static_cast<int>(h) % 6;
    double f = h - static_cast<int>(h);
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = 0, g = 0, b = 0;
    switch (hi) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
    auto c = [](double x) { return static_cast<OdUInt32>(x * 255.0 + 0.5); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

OdUInt16 OdCmColor::colorIndex() const {
    switch (m_method) {
    case OdCmEntityColor::kByLayer: return 256;
    case OdCmEntityColor::kByBlock: return 0;
    case OdCmEntityColor::kByACI: return static_cast<OdUInt16>(m_value);
    case OdCmEntityColor::kForeground: return 7;
    case OdCmEntityColor::kNone: return 257;
    default: break;
    }
    // Nearest palette colour of a true colour.
    OdUInt16 best = 7;
    // Below zero means no candidate yet. The strict comparison keeps the lowest index on a tie:
    // pure red equals both 1 and 10 and answers 1. The search skips 0, which as an index means
    // ByBlock.
    long bestD = -1;
    for (OdUInt16 i = 1; i < 256; ++i) {
        OdUInt32 c = OdCmEntityColor::lookUpRGB(i);
        long dr = static_cast<long>((c >> 16) & 0xFF) - red(), dg = static_cast<long>((c >> 8) & 0xFF) - green(),
             db = static_cast<long>(c & 0xFF) - blue();
        long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

// Indices above 257 are taken as ByLayer, like 256. The value is cleared first, so that only a
// palette colour carries one.
void OdCmColor::setColorIndex(OdUInt16 index) {
    m_value = 0;
    if (index == 0)
        m_method = OdCmEntityColor::kByBlock;
    else if (index == 257)
        m_method = OdCmEntityColor::kNone;
    else if (index >= 256)
        m_method = OdCmEntityColor::kByLayer;
    else {
        m_method = OdCmEntityColor::kByACI;
        m_value = index;
    }
}

void OdCmColor::setRGB(OdUInt8 r, OdUInt8 g, OdUInt8 b) {
    m_method = OdCmEntityColor::kByColor;
    m_value = (static_cast<OdUInt32>(r) << 16) | (static_cast<OdUInt32>(g) << 8) | b;
}

OdUInt8 OdCmColor::red() const {
    // Methods that are neither RGB nor palette, such as ByLayer, are resolved as index 7, white;
    // no layer is consulted.
    OdUInt32 c = isByColor() ? m_value : OdCmEntityColor::lookUpRGB(isByACI() ? static_cast<OdUInt16>(m_value) : 7);
    return static_cast<OdUInt8>((c >> 16) & 0xFF);
}
OdUInt8 OdCmColor::green() const {
    OdUInt32 c = isByColor() ? m_value : OdCmEntityColor::lookUpRGB(isByACI() ? static_cast<OdUInt16>(m_value) : 7);
    return static_cast<OdUInt8>((c >> 8) & 0xFF);
}
OdUInt8 OdCmColor::blue() const {
    OdUInt32 c = isByColor() ? m_value : OdCmEntityColor::lookUpRGB(isByACI() ? static_cast<OdUInt16>(m_value) : 7);
    return static_cast<OdUInt8>(c & 0xFF);
}

OdUInt32 OdCmColor::color() const { return (static_cast<OdUInt32>(m_method) << 24) | (m_value & 0xFFFFFF); }

void OdCmColor::setColor(OdUInt32 packed) {
    m_method = static_cast<OdUInt8>(packed >> 24);
    m_value = packed & 0xFFFFFF;
    // The range test relies on kByLayer being the lowest method and kNone the highest. A word with
    // a method outside it becomes plain ByLayer and loses its value.
    if (m_method < OdCmEntityColor::kByLayer || m_method > OdCmEntityColor::kNone) {
        m_method = OdCmEntityColor::kByLayer;
        m_value = 0;
    }
}

OdString OdCmColor::colorNameForDisplay() const {
    switch (m_method) {
    case OdCmEntityColor::kByLayer: return L"ByLayer";
    case OdCmEntityColor::kByBlock: return L"ByBlock";
    case OdCmEntityColor::kNone: return L"None";
    case OdCmEntityColor::kForeground: return L"Foreground";
    case OdCmEntityColor::kByColor: return OdString().format(L"%d,%d,%d", red(), green(), blue());
    default: break;
    }
    // The host names the seven standard colours in Chinese.
    static const wchar_t* names[8] = {L"", L"红", L"黄", L"绿", L"青", L"蓝", L"洋红", L"白"};
    // Entry 0 is a filler so that the index is the subscript; indices above 7 show as their
    // number.
    if (m_value >= 1 && m_value <= 7) return names[m_value];
    return OdString().format(L"%u", static_cast<unsigned>(m_value));
}
