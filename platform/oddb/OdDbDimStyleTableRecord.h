/*
 * Declares a dimension style record: three numbers and one object id, with accessors and the pair
 * of methods that file them.
 */
#pragma once
#include "oddb/OdDbSymbolTableRecord.h"

// Dimension style: kept with its name and the few values drawings carry.
class OdDbDimStyleTableRecord : public OdDbSymbolTableRecord {
    ODRX_DECLARE_MEMBERS(OdDbDimStyleTableRecord);

public:
    double dimscale() const;
    void setDimscale(double v);
    double dimtxt() const;
    void setDimtxt(double v);
    double dimasz() const;
    void setDimasz(double v);
    OdDbObjectId dimtxsty() const;
    void setDimtxsty(OdDbObjectId id);

    // Must take its items in the order dwgOutFields writes them.
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;

private:
    // Values of a style that nothing was set on.
    double m_dimscale = 1.0, m_dimtxt = 2.5, m_dimasz = 2.5;
    OdDbObjectId m_dimtxsty;
};
typedef OdSmartPtr<OdDbDimStyleTableRecord> OdDbDimStyleTableRecordPtr;
