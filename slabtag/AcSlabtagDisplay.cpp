// How a label draws itself: one line of text aligned to its position and,
// with the arrow flag, a filled arrow after the text along the label's direction.
#include "oddb/gi/OdGiPrimitiveRecorder.h"
#include "oddb/gi/OdGiTextStyle.h"
#include "oddb/gi/OdGiWorldDraw.h"
#include "sharekit/ImDatabase.h"
#include "slabtag/AcSlabtag.h"
#include "slabtag/SlabtagMath.h"

bool AcSlabtag::worldDraw(OdGiWorldDraw* wd) const {
    assertReadEnabled();
    const double h = m_dTextHeight;
    // The text stands h x s high; the arrow and its share of the alignment
    // follow the text's own size, so the arrow keeps its proportion at every
    // paper scale and its tip lands on the position with right alignment.
    const double size = h * m_dPaperScale;

    OdGiTextStyle style;
    fromOdDbTextStyle(style, OdString::fromGbk(m_strTextStyle.str()), database());
    style.setTextSize(size);
    style.setObliquingAngle(slabtag::DegreesToRadians(m_dLean));
    style.setXScale(m_dWidthFactor);

    OdGeVector3d x = OdGeVector3d::kXAxis;
    x.rotateBy(slabtag::DegreesToRadians(m_dAngle), OdGeVector3d::kZAxis);
    OdGeVector3d y = x;
    y.rotateBy(slabtag::kRightAngle, OdGeVector3d::kZAxis);
    const CString shown = m_strPrefix + m_strNumber + m_strSuffix;
    const double length = IM_GetGiTextLength(shown, style);

    OdGePoint3d p = m_ptPosition;
    if (m_nHorzMode == IcDb::kTextCenter) {
        p -= x * (length / 2);
        if (m_bArrow) p -= x * (size * 2.3 / 2);
    } else if (m_nHorzMode == IcDb::kTextRight) {
        p -= x * length;
        if (m_bArrow) p -= x * (size * 2.3);
    }
    if (m_nVertMode == IcDb::kTextVertMid)
        p -= y * (size / 2);
    else if (m_nVertMode == IcDb::kTextTop)
        p -= y * size;

    wd->geometry().text(p, OdGeVector3d::kZAxis, x, OdString::fromGbk(shown.str()), -1, true, &style);

    if (m_bArrow) {
        const double a = 0.0333 * size, b = 0.1667 * size;
        const double u0 = 0.3 * size + length, v = size / 2;
        const double local[8][2] = {
            {u0, v - a},        {u0 + size, v - a}, {u0 + size, v - b}, {u0 + 2 * size, v},
            {u0 + size, v + b}, {u0 + size, v + a}, {u0, v + a},        {u0, v - a},
        };
        OdGePoint3d outline[8];
        for (int i = 0; i < 8; ++i) outline[i] = p + x * local[i][0] + y * local[i][1];
        wd->subEntityTraits().setFillType(kOdGiFillAlways);
        wd->geometry().polygon(8, outline);
        wd->subEntityTraits().setFillType(kOdGiFillNever);
    }
    return true;
}

OdResult AcSlabtag::explode(OdRxObjectPtrArray&) const { return eOk; }

void AcSlabtag::list() const { assertReadEnabled(); }

// The box of what the label draws, so picks, windows and views find it.
OdResult AcSlabtag::getGeomExtents(OdGeExtents3d& extents) const {
    OdGiPrimitiveRecorder recorder(database());
    worldDraw(&recorder);
    const OdGeExtents3d box = recorder.extents();
    if (!box.isValidExtents()) return eInvalidExtents;
    extents = box;
    return eOk;
}
