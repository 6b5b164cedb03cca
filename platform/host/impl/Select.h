#pragma once
// Selecting entities of the working drawing by window, crossing, fence and pick.
#include <vector>

#include "host/impl/Filter.h"
#include "host/impl/Shapes.h"
#include "oddb/OdDbObjectId.h"

class OdDbEntity;

namespace ichost {

// Window, crossing, fence, pick, snaps and grips see what is shown: nothing
// on a layer that is off or frozen (ALL and "X" still take it).
bool shown(const OdDbEntity* entity);
// UCS box: entities inside it (window) or meeting it (crossing).
std::vector<OdDbObjectId> selectInBox(const Box2& ucsBox, bool crossing, const Filter* filter);
// UCS polyline: entities it crosses.
std::vector<OdDbObjectId> selectByFence(const std::vector<P2>& ucsFence, const Filter* filter);
// An entity met by a box around a point, and its distance from the point.
struct Hit {
    OdDbObjectId id;
    double distance;
};
// Shown entities that pass the filter and meet the UCS box reaching half
// from the point on every side, in drawing order.
std::vector<Hit> entitiesAt(const P2& ucsPoint, double half, const Filter* filter);
// The entity nearest the UCS point within the pick box (the later one of
// equals), or a null id.
OdDbObjectId pickAt(const P2& ucsPoint, const Filter* filter);
// Every model-space entity that passes the filter.
std::vector<OdDbObjectId> selectAll(const Filter* filter);
bool passes(const OdDbObjectId& id, const Filter* filter);

}  // namespace ichost
