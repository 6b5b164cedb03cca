#pragma once
// The session's entity names and selection-set names.
#include <cstdint>

#include "oddb/OdDbObjectId.h"

namespace ichost {

constexpr std::int32_t kEntityNameTag = 0x454E54;     // "ENT"
constexpr std::int32_t kSelectionSetTag = 0x535345;   // "ESS"

bool isNullName(const std::int32_t name[2]);
// Null for a name that is not an entity name of this session.
OdDbObjectId idOfName(const std::int32_t name[2]);
void nameOfId(const OdDbObjectId& id, std::int32_t name[2]);

}  // namespace ichost
