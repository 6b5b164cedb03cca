#pragma once
// Colours: by layer, by block, an index of the 256-colour palette, or RGB.
#include "oddb/OdString.h"
#include "oddb/OdaCommon.h"

class OdCmEntityColor {
public:
    enum ColorMethod {
        kByLayer = 0xC0,
        kByBlock = 0xC1,
        kByColor = 0xC2,  // true colour (RGB)
        kByACI = 0xC3,    // palette index
        kForeground = 0xC5,
        kNone = 0xC8
    };
    enum ACIcolorMethod { kACIbyBlock = 0, kACIRed = 1, kACIYellow = 2, kACIGreen = 3, kACICyan = 4, kACIBlue = 5,
                          kACIMagenta = 6, kACIforeground = 7, kACIbyLayer = 256, kACInone = 257 };
    // RGB of a palette index as 0x00RRGGBB.
    static OdUInt32 lookUpRGB(OdUInt16 colorIndex);
};

class OdCmColor {
public:
    OdCmColor() = default;  // by layer
    explicit OdCmColor(OdCmEntityColor::ColorMethod m) : m_method(static_cast<OdUInt8>(m)) {}

    OdCmEntityColor::ColorMethod colorMethod() const { return static_cast<OdCmEntityColor::ColorMethod>(m_method); }
    void setColorMethod(OdCmEntityColor::ColorMethod m) { m_method = static_cast<OdUInt8>(m); }
    bool isByLayer() const { return m_method == OdCmEntityColor::kByLayer; }
    bool isByBlock() const { return m_method == OdCmEntityColor::kByBlock; }
    bool isByACI() const { return m_method == OdCmEntityColor::kByACI; }
    bool isByColor() const { return m_method == OdCmEntityColor::kByColor; }
    bool isNone() const { return m_method == OdCmEntityColor::kNone; }

    // 256 by layer, 0 by block, 1-255 a palette index; for RGB the nearest index.
    OdUInt16 colorIndex() const;
    // 0 by block, 256 (or more) by layer, 257 none, else a palette index.
    void setColorIndex(OdUInt16 index);
    void setRGB(OdUInt8 r, OdUInt8 g, OdUInt8 b);
    OdUInt8 red() const;
    OdUInt8 green() const;
    OdUInt8 blue() const;
    // Method in the top byte, then R, G, B (or the index in the low bits).
    OdUInt32 color() const;
    void setColor(OdUInt32 packed);

    // "ByLayer", "ByBlock", "红" ... "白" for 1-7, the index in decimal for
    // other palette colours, "R,G,B" for true colours.
    OdString colorNameForDisplay() const;

    bool operator==(const OdCmColor& o) const { return m_method == o.m_method && m_value == o.m_value; }
    bool operator!=(const OdCmColor& o) const { return !(*this == o); }

private:
    OdUInt8 m_method = OdCmEntityColor::kByLayer;
    OdUInt32 m_value = 0;  // palette index, or 0x00RRGGBB
};
