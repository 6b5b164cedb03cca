/*
 * Holds one linetype as a symbol table record: a description, a pattern length, a list of signed
 * dash lengths and a fit flag.
 */
#pragma once
#include "oddb/OdDbSymbolTableRecord.h"

class OdDbLinetypeTableRecord : public OdDbSymbolTableRecord {
    ODRX_DECLARE_MEMBERS(OdDbLinetypeTableRecord);

public:
    OdString comments() const;
    void setComments(const OdString& s);
    double patternLength() const;
    void setPatternLength(double l);
    int numDashes() const;
    void setNumDashes(int n);
    // Positive: dash, negative: gap, zero: dot.
    double dashLengthAt(int i) const;
    void setDashLengthAt(int i, double l);
    bool isScaledToFit() const;
    void setIsScaledToFit(bool v);

    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;

private:
    OdString m_comments;
    // A field apart from m_dashes; a new record has length 0 and an empty dash list.
    double m_patternLength = 0.0;
    OdArray<double> m_dashes;
    bool m_scaledToFit = false;
};
typedef OdSmartPtr<OdDbLinetypeTableRecord> OdDbLinetypeTableRecordPtr;
