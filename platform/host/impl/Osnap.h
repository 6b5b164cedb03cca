#pragma once
// Object snaps: the snap kinds a point answer may name, OSMODE's running
// snaps, and the search of the entities' snap points in the aperture.
#include <string>

#include "host/Session.h"

namespace ichost {

// OSMODE bit of each kind; bit 16384 turns the running snaps off.
enum SnapBits {
    kSnapEnd = 1,
    kSnapMid = 2,
    kSnapCen = 4,
    kSnapNod = 8,
    kSnapQua = 16,
    kSnapInt = 32,
    kSnapIns = 64,
    kSnapPer = 128,
    kSnapTan = 256,
    kSnapNea = 512,
    kSnapRunningOff = 16384,
};

// The kind a typed word names: END, MID, CEN, NOD, QUA, INT, INS, PER, NEA
// or NON (bits 0), or a longer beginning of the kind's full name, in any
// case, with an optional leading "_". False for any other word.
bool snapKindOf(const std::string& word, int& bits);

// The snap point of the kinds in bits nearest the typed UCS point, among the
// entities within the aperture (APERTURE, drawing units) of it; an
// intersection must lie within the aperture too. False when there is none.
bool findSnap(int bits, const double ucsTyped[3], double ucsSnapped[3]);

// The snapping of one point prompt: a kind typed before a point governs that
// point; otherwise OSMODE's running snaps apply to points the user types.
class PointSnap {
public:
    enum Result { kAsTyped, kSnapped, kMissed };

    // True when the answer names a snap kind, which then holds for the next
    // point answer (kept until a point is taken). A kind followed by a point
    // on the same line ("_non 3,4") holds for that point: the answer keeps
    // the point alone, and this answers false.
    bool takesKind(Answer& answer);
    // Snaps the typed UCS point p in place. A final answer (a click, not a
    // cursor move) uses the named kind up; kMissed, with a message, when a
    // named kind has no snap point there (the prompt asks again).
    Result apply(const Answer& answer, double p[3], bool final = true);

private:
    int named_ = -1;   // bits of the named kind, 0 for NON, -1 for none
};

// One answer of a drag, asked again until it fits: `move x,y` moves the
// cursor, a point clicks, both snapped; p is the UCS point.
enum class DragAnswer { kCancel, kEnter, kMove, kClick };
DragAnswer readDragAnswer(const std::string& promptUtf8, PointSnap& snap, double p[3]);

}  // namespace ichost
