#pragma once
// Finding, reading, changing, appending and removing result-buffer nodes by
// type code. Nothing checks that a code carries the value kind asked for: the
// caller picks the form that fits the code. Every function tolerates a null list.
#include <cstdint>

#include "host/sds.h"
#include "mfc/CString.h"

// The n-th node of code c (n <= 1: the first), or null.
sds_resbuf* IM_GetSubResbuf(sds_resbuf* list, int code, int occurrence = 1);
// Appends tail after the last node; answers the last node of the joined list
// (null, and tail left alone, for a null list).
sds_resbuf* IM_AddRbToTail(sds_resbuf* list, sds_resbuf* tail);
// Unlinks and releases the first node of code c after the head; 1 when one went.
int IM_DelSegFromRb(sds_resbuf* list, int code);
int IM_DelHandleFromRb(sds_resbuf* list);
// String of the first group-0 node, or "".
CString IM_GetRbEntType(sds_resbuf* list);
// Replaces the node's string with a host-memory copy; 0 for a null node.
int IM_RstringAssign(sds_resbuf* node, const char* text);

// Value of the n-th node of code c: 16-bit (int), 32-bit (long), double,
// point (three doubles), entity name (two words), string. 1 on success.
int IM_GetRbValueOf(sds_resbuf* list, int& value, int code, int occurrence = 1);
int IM_GetRbValueOf(sds_resbuf* list, long& value, int code, int occurrence = 1);
int IM_GetRbValueOf(sds_resbuf* list, double& value, int code, int occurrence = 1);
int IM_GetRbValueOf(sds_resbuf* list, double* point, int code, int occurrence = 1);
int IM_GetRbValueOf(sds_resbuf* list, std::int32_t* name, int code, int occurrence = 1);
int IM_GetRbValueOf(sds_resbuf* list, CString& value, int code, int occurrence = 1);

// Stores into the n-th node of code c; when there is none and n <= 1, appends
// a new node of code c. A missing later occurrence is never created.
int IM_SetRbValueOf(sds_resbuf* list, int value, int code, int occurrence = 1);
int IM_SetRbValueOf(sds_resbuf* list, long value, int code, int occurrence = 1);
int IM_SetRbValueOf(sds_resbuf* list, double value, int code, int occurrence = 1);
int IM_SetRbValueOf(sds_resbuf* list, const double* point, int code, int occurrence = 1);
int IM_SetRbValueOf(sds_resbuf* list, const std::int32_t* name, int code, int occurrence = 1);
int IM_SetRbValueOf(sds_resbuf* list, const CString& value, int code, int occurrence = 1);

// Pairs: the first node of code c whose value equals key, followed directly by
// a node of code d; reads or writes that second node. String keys match exactly.
int IM_GetNextValueOf(sds_resbuf* list, int code, const CString& key, int valueCode, int& value);
int IM_GetNextValueOf(sds_resbuf* list, int code, const CString& key, int valueCode, double& value);
int IM_GetNextValueOf(sds_resbuf* list, int code, const CString& key, int valueCode, CString& value);
int IM_SetNextValueOf(sds_resbuf* list, int code, const CString& key, int valueCode, int value);
int IM_SetNextValueOf(sds_resbuf* list, int code, const CString& key, int valueCode, double value);
int IM_SetNextValueOf(sds_resbuf* list, int code, const CString& key, int valueCode, const CString& value);
int IM_GetNextValueOf(sds_resbuf* list, int code, int key, int valueCode, int& value);
int IM_GetNextValueOf(sds_resbuf* list, int code, int key, int valueCode, double& value);
int IM_GetNextValueOf(sds_resbuf* list, int code, int key, int valueCode, CString& value);
int IM_GetNextValueOf(sds_resbuf* list, int code, int key, int valueCode, double* point);
int IM_SetNextValueOf(sds_resbuf* list, int code, int key, int valueCode, int value);
int IM_SetNextValueOf(sds_resbuf* list, int code, int key, int valueCode, double value);
int IM_SetNextValueOf(sds_resbuf* list, int code, int key, int valueCode, const CString& value);
