#pragma once
// What the host's commands share: the working drawing, UCS points in world
// coordinates, appending and erasing entities.
#include <string>

#include "host/sds.h"
#include "oddb/OdDbObjectId.h"
#include "oddb/ge/OdGePoint3d.h"

class OdDbDatabase;
class OdDbEntity;

namespace ichost {
namespace cmd {

// The working database; prints a message and answers null when there is none.
OdDbDatabase* WorkingDatabase();

OdGePoint3d UcsToWorld(const sds_point ucsPoint);
// Direction of the UCS X axis in the world XY plane, radians.
double UcsXAngle();

// icedGetAngle under the icedInitGet bits, asking again for an answer too
// large to be an angle (it would not convert to a finite number of radians).
int GetAngle(int initGetBits, const sds_point base, const char* prompt, double* radians);

// Puts the entity on the current layer (CLAYER, when it exists) with the
// current linetype and appends it to model space. The null id on failure
// (a message was printed).
OdDbObjectId AppendToModelSpace(OdDbEntity* entity);

// Sets the CLAYER variable to match the drawing's current layer.
void SetClayerVariable(const std::string& gbkName);

// Erases (or brings back) one entity; false when it cannot be opened for write.
bool EraseEntity(OdDbObjectId id, bool erase = true);

}  // namespace cmd
}  // namespace ichost
