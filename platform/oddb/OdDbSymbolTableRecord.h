#pragma once
// Named record of a symbol table.
#include "oddb/OdDbObject.h"

class OdDbSymbolTableRecord : public OdDbObject {
    ODRX_DECLARE_MEMBERS(OdDbSymbolTableRecord);

public:
    OdString getName() const;
    // In a table, a name in use by another record is refused (eDuplicateRecordName).
    virtual OdResult setName(const OdString& name);
    bool isDependent() const { return false; }
    // Bringing a record back while another record of the table has taken its
    // name is refused (eDuplicateRecordName).
    OdResult erase(bool eraseIt = true);

    OdResult dwgInFields(OdDbDwgFiler* filer);
    OdResult dwgOutFields(OdDbDwgFiler* filer) const;

    // Name without the checks, for the table.
    void setNameRaw(const OdString& name);
    const OdString& nameRaw() const { return m_name; }

private:
    OdString m_name;
};
typedef OdSmartPtr<OdDbSymbolTableRecord> OdDbSymbolTableRecordPtr;
