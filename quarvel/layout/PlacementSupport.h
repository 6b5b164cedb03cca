#pragma once
// Small host helpers the placement runs share: coordinate conversion, the
// rubber band's undo guard, opening entities by name, the drag carrier.
#include "host/sds.h"
#include "oddb/OdDbEntity.h"

class AcSlabtag;

namespace placement {

enum { kWorld = 0, kUcs = 1 };

void CopyPoint(const sds_point from, sds_point to);

// Converts between the world (kWorld) and the current UCS (kUcs); unchanged
// when the host cannot convert. in and out may be the same point.
void Trans(const sds_point in, int from, int to, sds_point out);

// Holds "UNDOCTL" at 0 while a rubber band is drawn.
class CUndoOff {
public:
    CUndoOff();
    ~CUndoOff();
    CUndoOff(const CUndoOff&) = delete;
    CUndoOff& operator=(const CUndoOff&) = delete;

private:
    sds_resbuf m_old{};
    bool m_have = false;
};

// The entity of name open for reading, or null.
OdDbEntityPtr OpenEntity(const sds_name name);

// A selection set for the host's drag call, holding the drawing's first
// entity (empty in an empty drawing); the drag never moves it.
void MakeDragCarrier(sds_name carrier);

// Adds a new label to model space and closes it; deletes it when the
// drawing refuses it.
void AppendLabel(AcSlabtag* label);

}  // namespace placement
