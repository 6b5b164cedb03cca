#pragma once
// Host utilities: result-buffer lists, host memory and host strings, plane
// geometry helpers, command-line output.
#include <cstddef>

#include "host/sds.h"

// Host memory: the C heap (malloc and free), so strings that the database's
// filer hands out and strings in result buffers are released alike. Strings
// and binary chunks inside result buffers live here; icutRelRb releases what
// any module stored.
void* icad_malloc(std::size_t size);
void* icad_realloc(void* block, std::size_t size);
void icad_free(void* block);

// A fresh copy of an 8-bit string in host memory (null gives null).
char* icutNewString(const char* text);
// Releases a string handed out by the host (icutNewString, filer reads).
void icutDelString(char* text);

// One node of the given type code, zero-filled.
sds_resbuf* icutNewRb(int restype);
// Builds a list from (code, value) pairs ending with 0. The value's C type
// follows the code: strings for RTSTR/RTDXF0/groups 0-9, 100-109, 300-309,
// 410-419, 1000-1009; sds_point (pointer) for RTPOINT/RT3DPOINT/groups 10-19,
// 110-112, 1010-1019; double for RTREAL/RTANG/groups 40-59, 140-149,
// 1040-1042; int (stored as 16 bits) for RTSHORT/groups 60-79, 170-179,
// 270-289, 370-389, 1070; int (stored as 32 bits) for RTLONG/groups 90-99,
// 420-459, 1071;
// sds_name for RTENAME/RTPICKS/groups -1..-2, 330-369; RTBINARY and group
// 1004/310-319: int length then const char* bytes; RTLB, RTLE, RTDOTE, RTNIL,
// RTT, RTNONE carry no value. Answers null for a code it does not know.
sds_resbuf* icutBuildList(int restype, ...);
// Releases a whole list with its strings and binary chunks; RTNORM.
int icutRelRb(sds_resbuf* list);
// What a code's value is stored as: one of RTSHORT, RTLONG, RTREAL, RT3DPOINT,
// RTSTR, RTENAME, RTBINARY, or RTNONE (no value).
int icutValueKind(int restype);

// Direction from a to b in [0, 2pi), in the XY plane.
double icutAngle(const sds_point a, const sds_point b);
double icutDistance(const sds_point a, const sds_point b);
// result = base moved by distance along angle in the XY plane; result may be base.
int icutPolar(const sds_point base, double angle, double distance, sds_point result);

// printf formatting; the text is GBK, the transcript gets it as UTF-8. RTNORM.
int icutPrintf(const char* format, ...);
