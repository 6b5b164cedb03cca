#pragma once
// Selecting entities of the working drawing by window, crossing, fence and pick.
#include <vector>

#include "host/impl/Filter.h"
#include "host/impl/Shapes.h"
#include "oddb/OdDbObjectId.h"

namespace ichost {

// UCS box: entities inside it (window) or meeting it (crossing).
std::vector<OdDbObjectId> selectInBox(const Box2& ucsBox, bool crossing, const Filter* filter);
// UCS polyline: entities it crosses.
std::vector<OdDbObjectId> selectByFence(const std::vector<P2>& ucsFence, const Filter* filter);
// The entity nearest the UCS point within the pick box (the later one of
// equals), or a null id.
OdDbObjectId pickAt(const P2& ucsPoint, const Filter* filter);
// Every model-space entity that passes the filter.
std::vector<OdDbObjectId> selectAll(const Filter* filter);
bool passes(const OdDbObjectId& id, const Filter* filter);

}  // namespace ichost
