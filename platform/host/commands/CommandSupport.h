#pragma once
// What the host's commands share: the working drawing, UCS points in world
// coordinates, appending and erasing entities.
#include <string>
#include <vector>

#include "host/sds.h"
#include "oddb/OdDbObjectId.h"
#include "oddb/ge/OdGeMatrix3d.h"
#include "oddb/ge/OdGePoint3d.h"

class OdDbDatabase;
class OdDbEntity;
class OdDbProxyEntity;

namespace ichost {
namespace cmd {

// The working database; prints a message and answers null when there is none.
OdDbDatabase* WorkingDatabase();

OdGePoint3d UcsToWorld(const sds_point ucsPoint);
// Direction of the UCS X axis in the world XY plane, radians.
double UcsXAngle();

// icedGetAngle under the icedInitGet bits and keywords, asking again for an
// answer too large to be an angle (it would not convert to a finite number
// of radians).
int GetAngle(int initGetBits, const sds_point base, const char* prompt, double* radians,
             const char* keywords = nullptr);
// icedGetDist likewise.
int GetDistance(int initGetBits, const sds_point base, const char* prompt, double* value,
                const char* keywords = nullptr);

// Puts the entity on the current layer (CLAYER, when it exists) with the
// current linetype and appends it to model space. The null id on failure
// (a message was printed).
OdDbObjectId AppendToModelSpace(OdDbEntity* entity);

// Sets the CLAYER variable to match the drawing's current layer.
void SetClayerVariable(const std::string& gbkName);

// Erases (or brings back) one entity; false when it cannot be opened for write.
bool EraseEntity(OdDbObjectId id, bool erase = true);

// The entities a command could not change: those on a locked layer, custom
// objects kept as proxies because their module is not loaded, and those of a
// kind that cannot take the change (one kept as it was read, whose
// coordinates the host does not know).
class Refusals {
public:
    void add(const OdDbObjectId& id);
    // One line per cause; verb: the GBK action ("移动", "删除").
    void report(const char* verb) const;

private:
    void Describe(const OdDbProxyEntity* proxy);

    int m_locked = 0, m_proxies = 0, m_unsupported = 0;
    std::string m_kind, m_module;
    std::vector<std::string> m_kinds;  // DXF names of the unsupported ones, first seen first
};

// Applies the transform to every entity of the set, noting those that could
// not be changed.
void TransformSet(const sds_name ss, const OdGeMatrix3d& xform, Refusals& refused);
// Appends a transformed copy of every entity of the set beside it, with its
// layer, colour, extended data and every field of its own, noting those that
// could not be copied (refused as a change is, for one on a locked layer).
void CopySet(const sds_name ss, const OdGeMatrix3d& xform, Refusals& refused);

}  // namespace cmd
}  // namespace ichost
