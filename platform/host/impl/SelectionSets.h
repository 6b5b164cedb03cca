#pragma once
// Selection sets of the session: ordered lists of entity identifiers without repeats.
#include <cstdint>
#include <vector>

#include "oddb/OdDbObjectId.h"

namespace ichost {

// A new set holding ids (in order, repeats dropped); its name in name.
void makeSelectionSet(const std::vector<OdDbObjectId>& ids, std::int32_t name[2]);
// The members of a set; null for a name that is no live set.
const std::vector<OdDbObjectId>* selectionSetMembers(const std::int32_t name[2]);
// The "previous" selection (P): the set made last by a selection.
void setPreviousSelection(const std::vector<OdDbObjectId>& ids);
const std::vector<OdDbObjectId>& previousSelection();

}  // namespace ichost
