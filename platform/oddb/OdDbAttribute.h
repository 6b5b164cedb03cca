#pragma once
// Attribute of a block reference: a tagged text owned by the reference.
#include "oddb/OdDbText.h"

class OdDbAttributeDefinition;

class OdDbAttribute : public OdDbText {
    ODRX_DECLARE_MEMBERS(OdDbAttribute);

public:
    OdString tag() const;
    void setTag(const OdString& tag);
    bool isInvisible() const;
    void setInvisible(bool v);
    bool isConstant() const;
    void setConstant(bool v);
    bool isVerifiable() const;
    void setVerifiable(bool v);
    bool isPreset() const;
    void setPreset(bool v);
    OdUInt16 fieldLength() const;
    void setFieldLength(OdUInt16 n);
    // Copies the definition's text properties, tag and default text, placed by
    // the block transform.
    void setAttributeFromBlock(const OdDbAttributeDefinition* def, const OdGeMatrix3d& blockTransform);

    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;

private:
    OdString m_tag;
    OdUInt16 m_fieldLength = 0;
    OdUInt8 m_flags = 0;
};
typedef OdSmartPtr<OdDbAttribute> OdDbAttributePtr;
