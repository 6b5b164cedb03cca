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

// An object opened for reading for a moment, or looked at as it stands when
// its user holds it open for write (the host reads entities that commands
// are changing). Closed again when this goes. No reference is taken.
class LookAt {
public:
    explicit LookAt(const OdDbObjectId& id);
    ~LookAt();
    LookAt(const LookAt&) = delete;
    LookAt& operator=(const LookAt&) = delete;
    const OdDbObject* object() const { return object_; }
    const OdDbEntity* entity() const;

private:
    OdDbObject* object_ = nullptr;
    bool opened_ = false;
};
// The working database, or null (a message is not printed here).
OdDbDatabase* workingDatabase();
// Live model-space entities in drawing order (erased ones skipped).
std::vector<OdDbObjectId> modelSpaceEntities();
// The first live model-space entity, or a null id.
OdDbObjectId firstModelSpaceEntity();
// The last live model-space entity, or a null id.
OdDbObjectId lastModelSpaceEntity();

// Counts changes to which entities model space holds (appends, erasures,
// returns) and drawings opened, as the database tells them.
std::uint64_t drawingEpoch();
// Number of model-space entities, erased ones included (grows with appends).
std::size_t modelSpaceSize();

// The entity's shapes in the current UCS (segments, arcs, points; a text box
// or, for entities without pieces, the extents box as a region).
void entityShapes(const OdDbEntity* entity, std::vector<Shape>& shapes);

// Model-space entities whose extents come within tol of the world box
// (maybe more); the tolerance grows with the box's own distance from the
// origin, so conversions between user and world coordinates lose nothing.
std::vector<OdDbObjectId> entitiesNearWorldBox(const Box2& worldBox, double tol);
// World box holding the UCS box.
Box2 ucsBoxToWorld(const Box2& ucsBox);

}  // namespace ichost
