#include "slabtag/AcSlabtag.h"

#include <cstdlib>

ODRX_DEFINE_MEMBERS2(AcSlabtag, OdDbEntity, 27, 25, 14, L"ACSLABTAG",
                     L"SlabtagApp|Product: Slabtag slab labels|Company: Quarvel|Website: none")

// The flags are left 0 rather than undefined; every creator sets them anyway.
AcSlabtag::AcSlabtag()
    : m_strNumber("1"),
      m_bAlpha(0),
      m_bArrow(0),
      m_strTextStyle("standard"),
      m_dPaperScale(1.0),
      m_dTextHeight(3.5),
      m_dWidthFactor(1.0),
      m_dAngle(0.0),
      m_dLean(0.0),
      m_nHorzMode(IcDb::kTextLeft),
      m_nVertMode(IcDb::kTextBottom),
      m_ptPosition(0, 0, 0),
      m_dPlanerEdge(0.0),
      m_dPlanerWidth(0.0),
      m_dPlanerHeight(0.0),
      m_dArea(0.0),
      m_dZzUp(0.0),
      m_dZzDown(0.0),
      m_dZzLeft(0.0),
      m_dZzRight(0.0) {}

AcSlabtag::~AcSlabtag() = default;

CString AcSlabtag::NumberToAlpha(CString text) const {
    int n = std::atoi(text);
    if (n <= 0) return "0";
    CString result;
    while (n > 0) {
        const int r = (n - 1) % 26;
        result = CString(static_cast<char>('A' + r)) + result;
        n = (n - 1) / 26;
    }
    return result;
}

CString AcSlabtag::AlphaToNumber(CString text) const {
    if (text.IsEmpty()) return "0";
    // 32-bit arithmetic as written; wrapping is done unsigned so that seven
    // letters and more give some value instead of undefined behaviour.
    unsigned weight = 1;
    for (int i = 1; i < text.GetLength(); ++i) weight *= 26u;
    unsigned value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text.GetAt(i);
        if (c < 'A' || c > 'Z') return text;
        value += static_cast<unsigned>(c - 64) * weight;
        weight /= 26u;
    }
    CString result;
    result.Format("%d", static_cast<int>(value));
    return result;
}
