#pragma once
// Field dump protocol for entity classes the host does not know: a module
// attaches one to its class (desc()->addX(IcDbPropertyDump::desc(), dumper)),
// and the host's dump asks it for the entity's own fields.
#include <string>

#include "oddb/OdRxObject.h"
#include "oddb/ge/OdGePoint3d.h"

class OdDbEntity;

// Receives named fields in the order the dumper gives them.
class IcDbPropertyWriter {
public:
    virtual ~IcDbPropertyWriter() = default;
    virtual void field(const char* name, double value) = 0;
    virtual void field(const char* name, int value) = 0;
    virtual void field(const char* name, const std::string& utf8) = 0;
    virtual void field(const char* name, const OdGePoint3d& point) = 0;
};

class IcDbPropertyDump : public OdRxObject {
public:
    ODRX_DECLARE_MEMBERS(IcDbPropertyDump);

    ~IcDbPropertyDump() override;
    // Writes the entity's own fields (not layer, colour and the other common data).
    virtual void dump(const OdDbEntity* entity, IcDbPropertyWriter& out) const;
};
typedef OdSmartPtr<IcDbPropertyDump> IcDbPropertyDumpPtr;
