#pragma once
// Entity names (sds_name) and database object identifiers. A name stays
// tied to its object for the life of the session; any database object can
// have one (entities, symbol-table records).
#include "host/sds.h"
#include "oddb/OdDbObjectId.h"

class OdDbEntity;

// eOk with the object's identifier; eNullObjectId for a null or unknown name.
OdResult oddbGetObjectId(OdDbObjectId& id, const sds_name name);
// eOk with the name (made on first use); eNullObjectId for a null identifier
// (the name is then set to both words 0).
OdResult oddbGetAdsName(sds_name name, const OdDbObjectId& id);
// Opens the entity of an identifier. The smart-pointer form closes when the
// pointer goes; the raw form leaves it open until the caller's close().
OdResult oddbOpenOdDbEntity(OdSmartPtr<OdDbEntity>& entity, const OdDbObjectId& id, OdDb::OpenMode mode,
                            bool openErased = false);
OdResult oddbOpenOdDbEntity(OdDbEntity*& entity, const OdDbObjectId& id, OdDb::OpenMode mode,
                            bool openErased = false);
