#pragma once
// Entity data lists.
#include <string>

#include "host/sds.h"
#include "oddb/OdDbObjectId.h"
#include "oddb/OdString.h"

class OdDbEntity;
class OdDbObject;

namespace ichost {

// The DXF type name of an entity ("LINE", "ACSLABTAG", "ACAD_PROXY_ENTITY").
OdString dxfTypeName(const OdDbObject* object);
// The data list of an open object (without -1 when id is null). apps: null for
// none, else the applications whose extended data follow a -3 ("*" all).
sds_resbuf* objectDataList(const OdDbObject* object, const sds_resbuf* apps);

}  // namespace ichost
