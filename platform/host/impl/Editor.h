#pragma once
// Links between the session and the parts of the editor that know the drawing.
#include "host/sds.h"

namespace ichost {

// `dblclick x,y`: the entity under the UCS point gets its double-click
// handler's start and finish calls. RTNORM, or RTERROR with a message.
int doubleClickAt(const double ucsPoint[3]);
// `grip x,y`: the grip nearest the UCS point within the pick box goes where
// the next point answer says (`move x,y` drags it). RTNORM when it moved,
// RTCAN or RTNONE when Escape or Enter left the entity as it was, RTERROR
// with a message when there is no grip or it cannot move.
int gripEditAt(const double ucsPoint[3]);
// Forgets every selection set (a fresh session).
void freeAllSelectionSets();

// Thrown out of a prompt when a command keeps asking long after the input has
// ended; the command wrapper catches it, so a script always comes to an end.
struct InputExhausted {};

}  // namespace ichost
