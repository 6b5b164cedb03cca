#pragma once
// The extended data that tags the parts of a drawn table, between the host's
// result-buffer lists and the database's extended data.
#include "host/sds.h"
#include "oddb/OdDbObjectId.h"
#include "oddb/OdResBuf.h"

class OdDbObject;

// The database form of a host list (application names, strings, reals,
// shorts, longs, points); null for a list with a value kind it cannot carry.
OdResBufPtr HostListToXData(const sds_resbuf* list);
// The extended data of one application as a host list from its 1001 item;
// null when the object cannot be opened or carries none. Release with icutRelRb.
sds_resbuf* GetTableXData(OdDbObjectId id, const char* application);
bool HasTableXData(const OdDbObject* object, const char* application);
// The first 1070 item of the application's data.
bool ReadTableXData(OdDbObjectId id, const char* application, int& value);
