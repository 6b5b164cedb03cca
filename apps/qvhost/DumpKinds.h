#pragma once
// The fields qvhost dump lists for the entity kinds beyond the basic ones.
#include "Json.h"
#include "oddb/OdDbEntity.h"

namespace qvhost {

// Adds the entity's own fields when it is one of those kinds; false otherwise.
bool KindFields(JsonObject& j, const OdDbEntity* e);

}  // namespace qvhost
