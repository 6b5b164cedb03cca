#pragma once
// Private-profile (INI) files: "[section]" lines, then "key=value" lines.
//
// Section and key names match without regard to ASCII case; names and values
// are trimmed of surrounding blanks; bytes are kept as they are (GBK text
// comes back unchanged). Lines starting with ';' are comments. Writes keep
// every other line, end every line with CRLF and replace the file in one
// rename, so a failed write leaves the old file whole.
#include "win/Types.h"

// Copies the value of key into buffer (at most size - 1 bytes, always
// terminated) and returns the bytes copied. An absent file, section or key
// gives defaultValue (nullptr: empty). A null key lists the section's keys and
// a null section lists the sections, each name ended by NUL and the list by a
// second NUL; a list cut short returns size - 2.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName);

// The leading decimal integer of the key's value (optional sign, 0 when the
// value does not start with digits); defaultValue when the key is absent or
// its value is empty. A negative value comes back as its two's complement.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);

// Sets key to value, creating the file and the section when missing. A null
// value removes the key; a null key removes the whole section. FALSE when the
// section is null or the file cannot be written.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
