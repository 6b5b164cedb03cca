#pragma once
// The host's view of the working drawing: model-space entities in drawing
// order, their exact plane shapes, and a spatial index over their extents.
#include <cstdint>
#include <vector>

#include "host/impl/Shapes.h"
#include "oddb/OdDbObjectId.h"

class OdDbDatabase;
class OdDbEntity;
class OdDbObject;

namespace ichost {

// The object behind a live identifier, read without the open protocol (the
// host looks at entities that their users hold open); null when erased or gone.
const OdDbObject* peekObject(const OdDbObjectId& id);
// The working database, or null (a message is not printed here).
OdDbDatabase* workingDatabase();
// Live model-space entities in drawing order (erased ones skipped).
std::vector<OdDbObjectId> modelSpaceEntities();

// Something may have changed the drawing: the spatial index rebuilds before
// its next use. The host calls it for its own changes, at command starts and
// ends and after every answer read; code that changes entities behind the
// host's back and then selects in the same breath may call it too.
void markDrawingChanged();
// Counts markDrawingChanged calls.
std::uint64_t drawingEpoch();
// Number of model-space entities, erased ones included (grows with appends).
std::size_t modelSpaceSize();

// The entity's shapes in the current UCS (segments, arcs, points; a text box
// or, for entities without pieces, the extents box as a region).
void entityShapes(const OdDbEntity* entity, std::vector<Shape>& shapes);

// Model-space entities whose extents meet the world box (maybe more).
std::vector<OdDbObjectId> entitiesNearWorldBox(const Box2& worldBox);
// World box holding the UCS box.
Box2 ucsBoxToWorld(const Box2& ucsBox);

}  // namespace ichost
