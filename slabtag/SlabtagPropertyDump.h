#pragma once
// The label's own fields for the host's drawing dump.
#include "host/IcDbPropertyDump.h"

class SlabtagPropertyDump : public IcDbPropertyDump {
public:
    void dump(const OdDbEntity* entity, IcDbPropertyWriter& out) const override;
};
