#pragma once
// Values of host entity data lists by group code (occurrences counted from
// 0; -1, -2, -3 address the last three nodes of the code), the same from an
// entity name, line directions, world and user coordinates, sorting points.
// Readers answer 1 when found and leave the output alone otherwise.
#include <vector>

#include "host/sds.h"
#include "mfc/CString.h"
#include "oddb/OdDbEntity.h"
#include "quarvel/geometry/Plane.h"

int GetEntityInt(const sds_resbuf* list, int code, int& value);
int GetEntityReal(const sds_resbuf* list, int code, int occurrence, double& value);
int GetEntityString(const sds_resbuf* list, int code, CString& value);
// The text of the first node of the code as the list holds it (not copied);
// null when there is none or it holds no text.
const char* GetEntityText(const sds_resbuf* list, int code);
int GetEntityPoint(const sds_resbuf* list, int code, int occurrence, double* point);
int GetEntityStringByName(const sds_name entity, int code, CString& value);
int GetEntityPointByName(const sds_name entity, int code, int occurrence, double* point);

// Direction of a LINE entity from its group 10 to its group 11, radians; 0.0
// for anything else.
double GetLineDirection(const sds_name entity);

// In place; 1 when the host converted the point.
int WorldToUser(double* point, int displacement);
int UserToWorld(double* point, int displacement);
int WorldToUserInto(const double* point, double* out, int displacement);

// Corners c1 (lower left) and c2 (upper right), in user coordinates, of the
// window that holds the world rectangle minX..maxX by minY..maxY at height z:
// the box of its four corners converted (under a turned user system the
// converted opposite corners alone span another rectangle).
void WorldWindowToUser(double minX, double minY, double maxX, double maxY, double z, double* c1, double* c2);

// Direction of the user X axis in the world, in [0, 2pi).
double GetUcsXAngle();

// Ascending in x (equal x in no particular order).
void SortPointsByX(std::vector<geom::SPoint3>& points);
void SortPointsByX(OdGePoint3dArray& points);
