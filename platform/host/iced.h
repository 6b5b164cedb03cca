#pragma once
// The drawing editor: prompts and answers, selection sets, commands, system
// variables, coordinate systems, temporary graphics and dragging.
#include "host/sds.h"
#include "win/Types.h"

// Text to the command line (GBK in, UTF-8 to the transcript). RTNORM.
int icedPrompt(const char* text);

// Input. Each prompt reads the next answer; an unparsable answer prints a
// message and asks again; Escape and the end of input answer RTCAN, an
// empty answer RTNONE (unless icedInitGet forbids it), a keyword RTKWORD.
// Keywords for the next input call only ("Yes No"), with RSG_* bits:
// RSG_OTHER takes an answer that fits nothing as typed (RTKWORD, the text from
// icedGetInput; icedGetKword gives it as its result); RSG_2D measures
// icedGetDist's points in the XY plane.
int icedInitGet(int bits, const char* keywords);
// The keyword typed last (after an input call answered RTKWORD).
int icedGetInput(char* result);
// A point in the current UCS; base (may be null) is the rubber-band origin.
int icedGetPoint(const sds_point base, const char* prompt, sds_point result);
int icedGetCorner(const sds_point base, const char* prompt, sds_point result);
// A number typed; a point is no answer here.
int icedGetReal(const char* prompt, sds_real* result);
int icedGetInt(const char* prompt, int* result);
// A distance: a number, or a point whose distance from base (or from a
// second point asked for) is the answer.
int icedGetDist(const sds_point base, const char* prompt, sds_real* result);
// An angle typed in degrees (or given by two points); answered in radians.
int icedGetAngle(const sds_point base, const char* prompt, sds_real* result);
// A string answer (GBK, at most 511 bytes plus the end); cronly != 0 lets it hold spaces.
int icedGetString(int cronly, const char* prompt, char* result);
int icedGetKword(const char* prompt, char* result);
// The entity under a picked point (within the pick box) and the point.
// RTNORM, RTERROR when the point hits nothing, RTNONE for an empty answer, RTCAN.
int icedEntSel(const char* prompt, sds_name entity, sds_point pickPoint);

// Selection. mode: null (the user selects), "C" or "W" (pt1, pt2: two
// sds_point corners in the current UCS), "F" (pt1: a result-buffer list of
// RTPOINT/RT3DPOINT points, UCS), "X" (the whole drawing), "L" (last
// entity), "P" (previous selection), ":E" (entity under pt1). filter may
// be null. RTNORM with a new set in ss, RTERROR for an empty selection, RTCAN.
int icedSSGet(const char* mode, const void* pt1, const void* pt2, const sds_resbuf* filter,
              sds_name ss);
// The i-th entity of a set: RTNORM while i is below the length, else RTERROR.
int icedSSName(const sds_name ss, long i, sds_name entity);
// entity null: a new empty set (or the set `ss` itself when given is left
// alone and a new set made). Otherwise ss null: a new set of the entity; ss
// given: the entity is added to ss (once) and result names ss.
int icedSSAdd(const sds_name entity, const sds_name ss, sds_name result);
int icedSSDel(const sds_name entity, const sds_name ss);
int icedSSFree(const sds_name ss);
int icedSSLength(const sds_name ss, long* length);
// RTNORM when the entity is in the set.
int icedSSMemb(const sds_name entity, const sds_name ss);

// Commands. The arguments are (type, value) pairs ending with 0: RTSTR text
// (the first is the command name; "" is Enter; "\\" pauses for the user's
// own answer), RTPOINT/RT3DPOINT sds_point, RTREAL double, RTSHORT int,
// RTLONG int (32 bits), RTENAME/RTPICKS sds_name, RTNONE (Enter). The command runs to
// completion; answers it asks for beyond the arguments come from the user.
// Arguments left over after it ends are typed at the command prompt.
int icedCommand(int restype, ...);
// The same from a result-buffer list.
int icedCmd(const sds_resbuf* arguments);
// Queues a command line (GBK; a trailing "\n" is the Enter) that runs once
// the current command has ended.
int icedPostCommand(const char* line);

// System variables. Each has one value kind (RTSHORT, RTREAL, RTSTR,
// RTPOINT, RT3DPOINT, RTLONG); icedGetVar fills result (a string is a fresh
// icad_malloc copy that the caller frees). icedSetVar takes the value kind
// of the variable (RTSHORT and RTLONG and RTREAL convert among themselves;
// RTPOINT and RT3DPOINT likewise). RTNORM, or RTERROR for an unknown name,
// a read-only variable or a wrong kind.
int icedGetVar(const char* name, sds_resbuf* result);
int icedSetVar(const char* name, const sds_resbuf* value);

// Converts a point between coordinate systems. from/to: RTSHORT 0 world,
// 1 current UCS, 2 display and 3 paper space (both taken as the UCS); RTENAME
// the entity's own system and RT3DPOINT an extrusion's (arbitrary axes of the
// normal). disp != 0 converts a displacement (no origin shift). RTNORM or RTERROR.
int icedTrans(const sds_point point, const sds_resbuf* from, const sds_resbuf* to, int disp,
              sds_point result);

// Temporary graphics. icedRedraw with a null entity and mode 1 clears every
// temporary vector; for an entity, modes 1-4 redraw, erase, highlight or
// unhighlight it. icedGrDraw records a vector (UCS points).
int icedRedraw(const sds_name entity, int mode);
int icedGrDraw(const sds_point from, const sds_point to, int color, int highlight);

// Drags a selection set: sampler is called with the cursor (UCS) and an
// identity matrix for each `move` answer and for the final point; the set
// itself is left where it is (the caller applies what it computed). RTNORM
// with the final point in result, RTNONE for an empty answer, RTCAN.
typedef int (*IcDragSampler)(sds_point point, sds_matrix matrix);
int icedDragGen(const sds_name ss, const char* prompt, int cursor, IcDragSampler sampler,
                sds_point result);

// The main window, parent of every dialog (the dialog toolkit wraps it).
HWND sds_getmainhwnd();
