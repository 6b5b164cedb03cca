#pragma once
// Typed reads and writes of the settings file (IM_GetIniFileName). Every
// reader takes a default; a missing file or key is never reported, and the
// results of the file operations are not examined.
#include <vector>

#include "mfc/CString.h"

// A text value, at most 99 characters; def when the key is absent.
CString ReadSettingText(const char* section, const char* key, const char* def);
// The leading decimal integer of the value (0 when there is none); def when absent.
int ReadSettingInt(const char* section, const char* key, int def);
// Read as text (defText when absent), converted by the strtod rule.
double ReadSettingReal(const char* section, const char* key, const char* defText);
// Read as text (defText when absent), converted by the atoi rule.
int ReadSettingTextInt(const char* section, const char* key, const char* defText);

// The key names of a section as the file spells them; none without the file or section.
std::vector<CString> ReadSettingKeys(const char* section);

void WriteSettingText(const char* section, const char* key, const char* value);
// "%.4f": 3000 is written as 3000.0000.
void WriteSettingReal(const char* section, const char* key, double value);
void WriteSettingInt(const char* section, const char* key, int value);
void RemoveSetting(const char* section, const char* key);
