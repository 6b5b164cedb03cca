#pragma once
// The slab label: a custom entity showing prefix, running code and suffix,
// and carrying the slab's measurements and the grinding values of its four
// edges. Accessors are inline so every module that includes this header
// carries the same code; each asserts the open state through the base class.
#include "mfc/CString.h"
#include "oddb/OdDbEntity.h"
#include "oddb/OdaCommon.h"
#include "oddb/ge/OdGePoint3d.h"

class AcSlabtag : public OdDbEntity {
    ODRX_DECLARE_MEMBERS(AcSlabtag);

public:
    AcSlabtag();
    ~AcSlabtag() override;

    bool worldDraw(OdGiWorldDraw* wd) const override;
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;
    OdResult transformBy(const OdGeMatrix3d& xform) override;
    OdResult explode(OdRxObjectPtrArray& entitySet) const override;
    void list() const override;
    OdResult getOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                            const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                            OdGePoint3dArray& snapPoints, OdDbIntArray& geomIds) const override;
    OdResult getGripPoints(OdGePoint3dArray& gripPoints, OdDbIntArray& osnapModes,
                           OdDbIntArray& geomIds) const override;
    OdResult moveGripPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset) override;
    OdResult getStretchPoints(OdGePoint3dArray& stretchPoints) const override;
    OdResult moveStretchPointsAt(const OdDbIntArray& indices, const OdGeVector3d& offset) override;
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

    void SetPrefix(CString s) { assertWriteEnabled(true, true); m_strPrefix = s; }
    CString GetPrefix() const { assertReadEnabled(); return m_strPrefix; }
    // In alpha mode the code is stored as letters.
    void SetNumber(CString s) { assertWriteEnabled(true, true); m_strNumber = m_bAlpha ? NumberToAlpha(s) : s; }
    CString GetNumber() const { assertReadEnabled(); return m_bAlpha ? AlphaToNumber(m_strNumber) : m_strNumber; }
    CString GetNumberText() const { assertReadEnabled(); return m_strNumber; }
    void SetSuffix(CString s) { assertWriteEnabled(true, true); m_strSuffix = s; }
    CString GetSuffix() const { assertReadEnabled(); return m_strSuffix; }
    void SetIsAlpha(int b) { assertWriteEnabled(true, true); m_bAlpha = b; }
    int GetIsAlpha() const { assertReadEnabled(); return m_bAlpha; }
    void SetIsArrow(int b) { assertWriteEnabled(true, true); m_bArrow = b; }
    int GetIsArrow() const { assertReadEnabled(); return m_bArrow; }
    void SetTextStyle(CString s) { assertWriteEnabled(true, true); m_strTextStyle = s; }
    CString GetTextStyle() const { assertReadEnabled(); return m_strTextStyle; }
    void SetPaperScale(double d) { assertWriteEnabled(true, true); m_dPaperScale = d; }
    double GetPaperScale() const { assertReadEnabled(); return m_dPaperScale; }
    void SetTextHeight(double d) { assertWriteEnabled(true, true); m_dTextHeight = d; }
    double GetTextHeight() const { assertReadEnabled(); return m_dTextHeight; }
    void SetWidthFactor(double d) { assertWriteEnabled(true, true); m_dWidthFactor = d; }
    double GetWidthFactor() const { assertReadEnabled(); return m_dWidthFactor; }
    void SetAngle(double degrees) { assertWriteEnabled(true, true); m_dAngle = degrees; }
    double GetAngle() const { assertReadEnabled(); return m_dAngle; }
    void SetLean(double degrees) { assertWriteEnabled(true, true); m_dLean = degrees; }
    double GetLean() const { assertReadEnabled(); return m_dLean; }
    // A mode read from a file may lie outside its enumeration: it is kept as
    // filed and answered as left, or baseline, which is how the label draws it.
    void SetHorzMode(IcDb::TextHorzMode m) { assertWriteEnabled(true, true); m_nHorzMode = m; }
    IcDb::TextHorzMode GetHorzMode() const {
        assertReadEnabled();
        return m_nHorzMode >= IcDb::kTextLeft && m_nHorzMode <= IcDb::kTextFit
                   ? static_cast<IcDb::TextHorzMode>(m_nHorzMode)
                   : IcDb::kTextLeft;
    }
    void SetVertMode(IcDb::TextVertMode m) { assertWriteEnabled(true, true); m_nVertMode = m; }
    IcDb::TextVertMode GetVertMode() const {
        assertReadEnabled();
        return m_nVertMode >= IcDb::kTextBase && m_nVertMode <= IcDb::kTextTop
                   ? static_cast<IcDb::TextVertMode>(m_nVertMode)
                   : IcDb::kTextBase;
    }
    void SetPosition(OdGePoint3d p) { assertWriteEnabled(true, true); m_ptPosition = p; }
    OdGePoint3d GetPosition() const { assertReadEnabled(); return m_ptPosition; }
    void SetPlanerEdge(double d) { assertWriteEnabled(true, true); m_dPlanerEdge = d; }
    double GetPlanerEdge() const { assertReadEnabled(); return m_dPlanerEdge; }
    void SetPlanerWidth(double d) { assertWriteEnabled(true, true); m_dPlanerWidth = d; }
    double GetPlanerWidth() const { assertReadEnabled(); return m_dPlanerWidth; }
    void SetPlanerHeight(double d) { assertWriteEnabled(true, true); m_dPlanerHeight = d; }
    double GetPlanerHeight() const { assertReadEnabled(); return m_dPlanerHeight; }
    void SetArea(double d) { assertWriteEnabled(true, true); m_dArea = d; }
    double GetArea() const { assertReadEnabled(); return m_dArea; }
    void SetZzUp(double d) { assertWriteEnabled(true, true); m_dZzUp = d; }
    double GetZzUp() const { assertReadEnabled(); return m_dZzUp; }
    void SetZzDown(double d) { assertWriteEnabled(true, true); m_dZzDown = d; }
    double GetZzDown() const { assertReadEnabled(); return m_dZzDown; }
    void SetZzLeft(double d) { assertWriteEnabled(true, true); m_dZzLeft = d; }
    double GetZzLeft() const { assertReadEnabled(); return m_dZzLeft; }
    void SetZzRight(double d) { assertWriteEnabled(true, true); m_dZzRight = d; }
    double GetZzRight() const { assertReadEnabled(); return m_dZzRight; }

protected:
    // Bijective base 26 with capitals (1 -> A, 27 -> AA) and back; texts that
    // are not all capitals come back unchanged.
    CString AlphaToNumber(CString text) const;
    CString NumberToAlpha(CString text) const;

private:
    CString m_strPrefix;
    CString m_strNumber;
    CString m_strSuffix;
    int m_bAlpha;  // set by every creator before use
    int m_bArrow;  // likewise
    CString m_strTextStyle;
    double m_dPaperScale;
    double m_dTextHeight;
    double m_dWidthFactor;
    double m_dAngle;
    double m_dLean;
    int m_nHorzMode;  // IcDb::TextHorzMode, or whatever the file held
    int m_nVertMode;  // IcDb::TextVertMode, likewise
    OdGePoint3d m_ptPosition;
    double m_dPlanerEdge;
    double m_dPlanerWidth;
    double m_dPlanerHeight;
    double m_dArea;
    double m_dZzUp;
    double m_dZzDown;
    double m_dZzLeft;
    double m_dZzRight;
};

typedef OdSmartPtr<AcSlabtag> AcSlabtagPtr;

// The label's DXF class name, by which selection filters find labels.
#define SLABTAG_DXF_NAME "ACSLABTAG"
