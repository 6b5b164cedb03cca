#pragma once
// Helpers shared by the placement and editing code of the layout dialog.
#include "oddb/OdDbObjectId.h"
#include "oddb/ge/OdGePoint3d.h"
#include "slabtag/AcSlabtag.h"

class CSlabRegion;

// The label of id opened in mode, or null (not a label, or the open failed).
AcSlabtagPtr OpenLayoutLabel(const OdDbObjectId& id, OdDb::OpenMode mode);

// Measures the slab around at in the frame of angleDegrees and stores its
// sizes (less the edge gap at both edges), area and ground edges in label.
void MeasureLabelSlab(AcSlabtag* label, const OdGePoint3d& at, double angleDegrees);

// The same from a region already found and measured.
void StoreSlabMeasures(AcSlabtag* label, const CSlabRegion& region);
