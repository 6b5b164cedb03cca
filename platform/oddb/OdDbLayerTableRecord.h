#pragma once
#include "oddb/OdCmColor.h"
#include "oddb/OdDbSymbolTableRecord.h"

class OdDbLayerTableRecord : public OdDbSymbolTableRecord {
    ODRX_DECLARE_MEMBERS(OdDbLayerTableRecord);

public:
    OdDbLayerTableRecord();
    bool isOff() const;
    void setIsOff(bool v);
    bool isFrozen() const;
    void setIsFrozen(bool v);
    bool isLocked() const;
    void setIsLocked(bool v);
    bool isPlottable() const;
    void setIsPlottable(bool v);
    OdCmColor color() const;
    void setColor(const OdCmColor& c);
    OdUInt16 colorIndex() const;
    void setColorIndex(OdUInt16 i);
    OdDbObjectId linetypeObjectId() const;
    void setLinetypeObjectId(OdDbObjectId id);
    OdInt16 lineWeight() const;
    void setLineWeight(OdInt16 lw);
    // The file's flag bits beyond frozen (1) and locked (4): frozen in new
    // viewports, the external-reference bits and any other, kept as read.
    OdInt16 otherFileFlags() const;
    void setOtherFileFlags(OdInt16 bits);

    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;

    // Without opening (used by entity open checks).
    bool lockedRaw() const { return m_flags & kLocked; }

private:
    enum { kOff = 1, kFrozen = 2, kLocked = 4, kNoPlot = 8 };
    OdUInt8 m_flags = 0;
    OdCmColor m_color;
    OdDbObjectId m_linetype;
    OdInt16 m_lineWeight = -3;
    OdInt16 m_otherFileFlags = 0;
};
typedef OdSmartPtr<OdDbLayerTableRecord> OdDbLayerTableRecordPtr;
