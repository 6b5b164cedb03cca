#pragma once
// Number formatting, string tests and splitting, code advance, rounding and
// midpoints. Strings are GBK; character tests go byte by byte on signed
// characters, so the bytes of a double-byte character are never letters or digits.
#include "mfc/Arrays.h"
#include "mfc/CString.h"
#include "oddb/ge/OdGePoint3d.h"

// value with `precision` decimals (clamped to 0..9); unless keepZeros,
// trailing zeros after the point and then a trailing point are removed.
CString IM_DoubleToString(double value, int precision, int keepZeros);
CString IM_IntToString(int value);

// Digits, at most one point, and a minus only in front when negatives are allowed.
int IM_IsStringReal(CString text, int allowNegative);
int IM_IsStringInteger(CString text, int allowNegative);

// Removes one occurrence of tail from the end of text.
CString IM_TrimRight(CString text, CString tail, int ignoreCase);

// Splits at every separator (empty pieces kept); answers the number of pieces.
int IM_SplitString(CString text, CString separator, CStringArray& pieces);
// Splits at runs of blanks and tabs.
int IM_SplitString(CString text, CStringArray& pieces);

// Advances an alphanumeric code by one with carries, keeping each position's
// kind (digit, lower-case, capital). `level` only travels through recursion.
CString IM_GetNextCode(CString code, unsigned int level = 0);

// Rounds the fractional part of value to `decimals` decimals, half up.
void IM_SetDoublePrecision(double& value, int decimals);

int IM_GetMidPoint(const double* first, const double* second, double* result);
int IM_GetMidPoint(const OdGePoint3d& first, const OdGePoint3d& second, OdGePoint3d& result);
