#pragma once
// Entity data lists, entity walking, symbol tables and registered applications.
#include "host/sds.h"

// The entity's data list by group code (-1 name, 0 type, 5 handle, 330 owner,
// 8 layer, 62 colour, 6 linetype, then the type's own groups). Caller releases
// it with icutRelRb. Null for a name that is not an entity, or an erased one.
sds_resbuf* icdbEntGet(const sds_name entity);
// Same, followed by (-3) and the extended data of the listed applications
// (a list of RTSTR names; "*" means every application).
sds_resbuf* icdbEntGetX(const sds_name entity, const sds_resbuf* applications);
// Writes the list's values back to the entity named by its -1 group. RTNORM or RTERROR.
int icdbEntMod(const sds_resbuf* list);
// Makes an entity from a list (type in group 0 or RTDXF0) and appends it to
// model space. RTNORM or RTERROR.
int icdbEntMake(const sds_resbuf* list);
// Erases a live entity or unerases an erased one. RTNORM or RTERROR.
int icdbEntDel(const sds_name entity);
// The model-space entity after `entity` (the first one when entity is null
// or both words 0); erased entities are skipped. RTNORM, or RTERROR at the end.
int icdbEntNext(const sds_name entity, sds_name result);
// The last live model-space entity. RTNORM or RTERROR.
int icdbEntLast(sds_name result);
// Moves an entity's visible state to the screen; here a no-op that checks the name.
int icdbEntUpd(const sds_name entity);

// Crossing of the lines from1-to1 and from2-to2 (XY plane, z taken from the
// first line); teston != 0 requires the point to lie on both segments.
// RTNORM, or RTERROR for parallel lines or a crossing off the segments.
int icdbInters(const sds_point from1, const sds_point to1, const sds_point from2,
               const sds_point to2, int teston, sds_point result);

// Registers an extended-data application name. RTNORM (also when it exists).
int icdbRegApp(const char* application);
// The record's data list ("LAYER", "LTYPE", "STYLE", "BLOCK", "APPID"; any
// case), or null. Caller releases it. setnext is accepted and ignored.
sds_resbuf* icdbTblSearch(const char* table, const char* name, int setnext);
// Entity name of a symbol-table record. RTNORM or RTERROR.
int icdbTblObjName(const char* table, const char* name, sds_name result);
