/*
 * Declares the symbol table record for a text style: its font, given by file or by system
 * typeface, and the size, width scale, slant and flags that go with it.
 */
#pragma once
#include "oddb/OdDbSymbolTableRecord.h"

class OdDbTextStyleTableRecord : public OdDbSymbolTableRecord {
    ODRX_DECLARE_MEMBERS(OdDbTextStyleTableRecord);

public:
    OdDbTextStyleTableRecord();
    OdString fileName() const;
    void setFileName(const OdString& s);
    OdString bigFontFileName() const;
    void setBigFontFileName(const OdString& s);
    double textSize() const;  // 0: the height is given by each text
    void setTextSize(double h);
    double xScale() const;
    void setXScale(double w);
    double obliquingAngle() const;  // radians
    void setObliquingAngle(double a);
    double priorSize() const;
    void setPriorSize(double h);
    bool isVertical() const;
    void setIsVertical(bool v);
    bool isShapeFile() const;
    void setIsShapeFile(bool v);
    // The values match the mirror bits of OdDbText, so 6 means both.
    OdUInt8 flagBits() const;  // backwards 2, upside down 4
    void setFlagBits(OdUInt8 f);
    // Typeface of a system font (empty for a font file).
    OdString typeface() const;
    void setFont(const OdString& typeface, bool bold = false, bool italic = false, int charset = 0,
                 int pitchAndFamily = 0);

    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;

private:
    OdString m_fileName, m_bigFont, m_typeface;
    // A new style leaves the height to each text and does not widen or slant it; 2.5 is also the
    // height OdDbText starts from.
    double m_textSize = 0.0, m_xScale = 1.0, m_oblique = 0.0, m_priorSize = 2.5;
    OdUInt8 m_flags = 0, m_genFlags = 0;
};
typedef OdSmartPtr<OdDbTextStyleTableRecord> OdDbTextStyleTableRecordPtr;
