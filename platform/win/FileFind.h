#pragma once
// File search with wildcards: "dir/pattern" where the last part may hold "*"
// (any run of characters) and "?" (one character). Names match without regard
// to ASCII case; "*.*" matches every name, "name.*" also matches "name".
// Matches come back sorted by name, folders and files alike, "." and ".."
// included when the pattern matches them.
#include "win/Types.h"

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATA {
    DWORD dwFileAttributes;  // FILE_ATTRIBUTE_DIRECTORY for folders, else FILE_ATTRIBUTE_NORMAL
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
};
typedef WIN32_FIND_DATA WIN32_FIND_DATAA;
typedef WIN32_FIND_DATA* LPWIN32_FIND_DATA;

// INVALID_HANDLE_VALUE when nothing matches or the folder cannot be read.
HANDLE FindFirstFile(LPCSTR pattern, WIN32_FIND_DATA* data);
// FALSE (last error ERROR_NO_MORE_FILES) when no match is left.
BOOL FindNextFile(HANDLE search, WIN32_FIND_DATA* data);
BOOL FindClose(HANDLE search);

// Whether name matches a wildcard pattern by the rules above.
bool MatchFilePattern(LPCSTR pattern, LPCSTR name);
