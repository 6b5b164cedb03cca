/*
 * Declares the text a block holds as the pattern for its references' attributes, adding a tag, a
 * prompt and behaviour flags to OdDbText.
 */
#pragma once
// Attribute definition of a block: tag, prompt and default text.
#include "oddb/OdDbText.h"

class OdDbAttributeDefinition : public OdDbText {
    ODRX_DECLARE_MEMBERS(OdDbAttributeDefinition);

public:
    OdString tag() const;
    void setTag(const OdString& tag);
    OdString prompt() const;
    void setPrompt(const OdString& prompt);
    bool isInvisible() const;
    void setInvisible(bool v);
    // References to the block show the definition's own text only when it is constant and not
    // invisible.
    bool isConstant() const;
    void setConstant(bool v);
    bool isVerifiable() const;
    void setVerifiable(bool v);
    bool isPreset() const;
    void setPreset(bool v);
    OdUInt16 fieldLength() const;
    void setFieldLength(OdUInt16 n);

    bool worldDraw(OdGiWorldDraw* wd) const;
    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;

private:
    OdString m_tag, m_prompt;
    OdUInt16 m_fieldLength = 0;
    OdUInt8 m_flags = 0;
};
typedef OdSmartPtr<OdDbAttributeDefinition> OdDbAttributeDefinitionPtr;
