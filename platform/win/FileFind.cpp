/*
 * Answers a wildcard search from a snapshot: the first call splits the pattern at its last slash,
 * reads the whole folder, keeps the matching entries with their stat data, sorts them and hands
 * the list out as the search handle. Later calls just step an index through that list, so changes
 * made to the folder meanwhile do not show. The caller owns the handle until it is closed and must
 * not use it afterwards. Names are handled as GBK bytes throughout.
 */
#include "win/FileFind.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "win/LastError.h"

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Gives 2 for a GBK lead byte followed by a trail byte, else 1. A lead byte right before the
// terminator counts as 1, so stepping by this length cannot jump past the end of the string.
int charLength(const char* p) {
    unsigned char lead = static_cast<unsigned char>(p[0]);
    if (lead < 0x81 || lead > 0xFE) return 1;
    unsigned char trail = static_cast<unsigned char>(p[1]);  // at worst the terminator
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

// The caller has checked that both characters are n bytes long. Two-byte characters are compared
// exactly, since a trail byte can have the value of an ASCII letter and folding it would equate
// different characters.
bool sameChar(const char* a, const char* b, int n) {
    if (n == 2) return a[0] == b[0] && a[1] == b[1];
    return asciiLower(a[0]) == asciiLower(b[0]);
}

// Classic wildcard match, stepping by GBK characters.
bool match(const char* pattern, const char* name) {
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        int n = charLength(name);
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
            continue;
        }
        int p = charLength(pattern);
        // A '?' takes one whole character of the name, two bytes if need be, but is itself one
        // byte of the pattern.
        if (*pattern && (*pattern == '?' || (p == n && sameChar(pattern, name, n)))) {
            pattern += *pattern == '?' ? 1 : p;
            name += n;
            continue;
        }
        // On a mismatch the latest star takes one more character and matching resumes behind it.
        // For "*ab" on "aab" the first try fails at the second a; the star then takes one a and
        // "ab" fits.
        if (!starPattern) return false;
        pattern = starPattern;
        starName += charLength(starName);
        name = starName;
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

struct Entry {
    std::string name;
    struct stat st;
};

// The object behind a search handle; next is the index of the first entry not yet delivered.
struct Search {
    std::vector<Entry> entries;
    size_t next = 0;
};

void fill(const Entry& e, WIN32_FIND_DATA* data) {
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = S_ISDIR(e.st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (!(e.st.st_mode & S_IWUSR)) data->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    unsigned long long size = S_ISDIR(e.st.st_mode) ? 0 : static_cast<unsigned long long>(e.st.st_size);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    // The size is split into two 32-bit halves: 0x140000000 bytes give high 1 and low 0x40000000.
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    // Windows file times count 100 ns steps since 1601-01-01.
    unsigned long long ticks = (static_cast<unsigned long long>(e.st.st_mtime) + 11644473600ull) * 10000000ull;
    data->ftLastWriteTime = {static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
    data->ftCreationTime = data->ftLastWriteTime;
    data->ftLastAccessTime = data->ftLastWriteTime;
    // The name fits with its terminator because FindFirstFile skips names of MAX_PATH bytes or
    // more.
    std::memcpy(data->cFileName, e.name.c_str(), e.name.size() + 1);
}

// Names equal but for case are finally ordered by their raw bytes, "A" before "a", so the sorted
// order does not depend on the order readdir gave.
bool lessName(const Entry& a, const Entry& b) {
    size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(asciiLower(a.name[i]));
        unsigned char cb = static_cast<unsigned char>(asciiLower(b.name[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
    return a.name < b.name;
}

}  // namespace

bool MatchFilePattern(LPCSTR pattern, LPCSTR name) {
    if (!pattern || !name) return false;
    std::string p = pattern;
    if (p == "*.*") return true;
    if (match(p.c_str(), name)) return true;
    // "name.*" also matches a name without an extension; "name." matches only such names.
    if (p.size() >= 2 && p.compare(p.size() - 2, 2, ".*") == 0 && std::strchr(name, '.') == nullptr)
        return match(p.substr(0, p.size() - 2).c_str(), name);
    // The dot is added to the name instead of cut from the pattern: "readme." meets "readme" as
    // "readme.".
    if (!p.empty() && p.back() == '.' && std::strchr(name, '.') == nullptr)
        return match(p.c_str(), (std::string(name) + ".").c_str());
    return false;
}

HANDLE FindFirstFile(LPCSTR pattern, WIN32_FIND_DATA* data) {
    if (!pattern || !*pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = pattern;
    // A byte search is enough here, because '/' lies below the range of GBK trail bytes.
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string namePattern = slash == std::string::npos ? path : path.substr(slash + 1);
    if (namePattern.empty()) {  // "dir/" names no file
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    Search* search = new Search;
    while (struct dirent* d = readdir(dir)) {
        if (std::strlen(d->d_name) >= MAX_PATH || !MatchFilePattern(namePattern.c_str(), d->d_name)) continue;
        Entry e;
        e.name = d->d_name;
        std::string full = (folder == "/" ? "" : folder) + "/" + e.name;
        // stat follows links, so a link to a folder is reported as a folder; lstat keeps a link
        // whose target is gone. An entry that fails both is left out.
        if (stat(full.c_str(), &e.st) != 0 && lstat(full.c_str(), &e.st) != 0) continue;
        search->entries.push_back(std::move(e));
    }
    closedir(dir);
    if (search->entries.empty()) {
        delete search;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(search->entries.begin(), search->entries.end(), lessName);
    fill(search->entries[search->next++], data);
    return search;
}

BOOL FindNextFile(HANDLE handle, WIN32_FIND_DATA* data) {
    if (!handle || handle == INVALID_HANDLE_VALUE || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Search* search = static_cast<Search*>(handle);
    if (search->next >= search->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    fill(search->entries[search->next++], data);
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete static_cast<Search*>(handle);
    return TRUE;
}
