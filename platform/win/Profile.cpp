/*
 * Reads and edits INI files without any cache: each call loads the file afresh into a list of
 * lines and classifies every line as section header, key or other. Reading walks the lines and
 * answers from the first match. Writing changes only the lines concerned, so comments, blank lines
 * and unknown text survive, and then replaces the file as a whole through a temporary one. Names
 * are compared after trimming, as GBK bytes with ASCII case ignored.
 */
#include "win/Profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "win/LastError.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Trims the part of s from from up to, not including, to; a to beyond the end is cut to the
// length. An all-blank part gives an empty string.
std::string trimmed(const std::string& s, size_t from = 0, size_t to = std::string::npos) {
    if (to > s.size()) to = s.size();
    while (from < to && isBlank(s[from])) ++from;
    while (to > from && isBlank(s[to - 1])) --to;
    return s.substr(from, to - from);
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII letters match either case; the trail byte of a two-byte GBK character
// is compared as it stands.
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(a[i]);
        // 0xC4 0x41 and 0xC4 0x61 are different characters although 0x41 and 0x61 are A and a, so
        // the pair is compared exactly and its trail byte skipped.
        if (c >= 0x81 && c <= 0xFE && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// Other covers blank lines, comments and whatever else is neither header nor key; such lines are
// ignored on reading but kept on writing.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::string name;   // section or key name, trimmed
    std::string value;  // key value, trimmed
};

// Only a ';' at the start of a line makes a comment: "a = b ; c" is key "a" with value "b ; c".
// Text after a header's closing bracket is ignored.
Line parse(const std::string& text) {
    Line line;
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i == text.size() || text[i] == ';') return line;
    if (text[i] == '[') {
        // The closing bracket, stepping over two-byte characters whose trail byte is ']'.
        size_t close = i + 1;
        while (close < text.size() && text[close] != ']') {
            unsigned char c = static_cast<unsigned char>(text[close]);
            close += c >= 0x81 && c <= 0xFE && close + 1 < text.size() ? 2 : 1;
        }
        if (close >= text.size()) return line;  // no closing bracket: not a section header
        line.kind = Line::Section;
        line.name = trimmed(text, i + 1, close);
        return line;
    }
    // '=' lies below the range of GBK trail bytes, so unlike ']' it can be searched for bytewise.
    size_t eq = text.find('=');
    if (eq == std::string::npos) return line;
    line.kind = Line::Key;
    line.name = trimmed(text, 0, eq);
    line.value = trimmed(text, eq + 1);
    return line;
}

struct ProfileFile {
    std::vector<std::string> lines;
    bool exists = false;
    bool utf8Mark = false;  // the file began with a UTF-8 byte order mark, written back
};

const char kUtf8Mark[] = "\xEF\xBB\xBF";

// Reads the file's lines (without their ends). False when the file exists but cannot be read.
bool load(const char* fileName, ProfileFile& file) {
    file = ProfileFile();
    FILE* f = std::fopen(fileName, "rb");
    // A missing file counts as an empty profile with exists false, which lets the first write
    // create it. Other errors are failures, so that a file that could not be read is not
    // overwritten.
    if (!f) return errno == ENOENT || errno == ENOTDIR;
    file.exists = true;
    std::string all;
    char chunk[8192];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) all.append(chunk, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) return false;
    size_t start = 0;
    if (all.compare(0, 3, kUtf8Mark) == 0) {
        file.utf8Mark = true;
        start = 3;
    }
    // A line end at the very end of the file adds no empty last line, so repeated load and store
    // do not make the file grow.
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        file.lines.push_back(line);
        start = end + 1;
    }
    return true;
}

// Writes the lines to a temporary file beside the target and renames it over the target.
bool store(const char* fileName, const ProfileFile& file) {
    std::string target = fileName;
    struct stat st;
    bool haveOld = lstat(fileName, &st) == 0;
    // A link is followed to its real file and that file is replaced; renaming over the link itself
    // would turn it into a plain file.
    if (haveOld && S_ISLNK(st.st_mode)) {
        char* real = realpath(fileName, nullptr);
        if (real) {
            target = real;
            std::free(real);
        }
        haveOld = stat(target.c_str(), &st) == 0;
    }
    std::string text = file.utf8Mark ? kUtf8Mark : "";
    // Every line is written with CR LF, whichever ending it was read with.
    for (const std::string& line : file.lines) text += line + "\r\n";

    // The temporary file must lie in the target's folder, since rename works only within one file
    // system. mkstemp fills in the six X in place.
    std::string temp = target + ".XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0) return false;
    mode_t mode;
    if (haveOld) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. mkstemp creates the
        // file for the owner alone; with mask 022 a new profile gets 0644 instead.
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = fchmod(fd, mode) == 0;
    const char* p = text.data();
    size_t left = text.size();
    // write may take only part of the data or be interrupted by a signal, so the loop goes on from
    // where it stopped.
    while (ok && left > 0) {
        ssize_t w = write(fd, p, left);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) ok = false;
        else {
            p += w;
            left -= static_cast<size_t>(w);
        }
    }
    // The data is forced to disk before the rename, so the target's name does not come to stand
    // for unwritten contents after a crash. Until the rename succeeds the old file is untouched,
    // and on failure the temporary one is removed.
    if (ok) ok = fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

// Callers' names are trimmed just as parse trims those in the file, otherwise " key " could not
// match; null becomes an empty name.
std::string nameOf(const char* s) { return trimmed(s ? s : ""); }

// Sections that repeat a name are searched as if joined, and the first matching key wins. Keys
// before the first header belong to no section. A key with nothing after '=' yields an empty
// string, which differs from nullopt, "not found".
std::optional<std::string> findValue(const ProfileFile& file, const std::string& section, const std::string& key) {
    bool inSection = false;
    for (const std::string& text : file.lines) {
        Line line = parse(text);
        if (line.kind == Line::Section) inSection = sameName(line.name, section);
        else if (inSection && line.kind == Line::Key && sameName(line.name, key)) return line.value;
    }
    return std::nullopt;
}

// Names, each ended by NUL, into buffer with the list rules of GetPrivateProfileString.
DWORD copyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
    // For "ab" and "c" the list is 5 bytes, counting one NUL per name. Size 6 holds it with the
    // closing NUL and returns 5; size 5 keeps the 3 bytes of "ab" and its NUL, adds two NULs and
    // returns 3.
    std::string list;
    for (const std::string& n : names) {
        list += n;
        list += '\0';
    }
    if (size < 2) {
        if (size == 1) buffer[0] = '\0';
        return 0;
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        // An empty list still ends in two NULs, so a caller that walks the names stops at once.
        if (list.empty()) buffer[1] = '\0';
        return static_cast<DWORD>(list.size());
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

}  // namespace

// A null section lists the section names and a null key lists the section's keys; otherwise one
// value is returned. A file that cannot be read acts as an empty one, so the default is used.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName) {
    if (!buffer || size == 0) return 0;
    ProfileFile file;
    if (!fileName || !load(fileName, file)) file = ProfileFile();

    if (!section || !key) {
        std::vector<std::string> names;
        bool inSection = false;
        for (const std::string& text : file.lines) {
            Line line = parse(text);
            if (line.kind == Line::Section) {
                inSection = section && sameName(line.name, nameOf(section));
                if (!section) names.push_back(line.name);
            } else if (section && inSection && line.kind == Line::Key) {
                names.push_back(line.name);
            }
        }
        return copyList(names, buffer, size);
    }

    std::optional<std::string> value = findValue(file, nameOf(section), nameOf(key));
    std::string text = value ? *value : std::string(defaultValue ? defaultValue : "");
    // One byte is kept for the terminator: "hello" with size 4 becomes "hel" and returns 3.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// The default stands in for a missing or empty value only. Digits are read up to the first other
// character, so "12abc" gives 12 and "abc" gives 0.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
    ProfileFile file;
    if (!section || !key || !fileName || !load(fileName, file)) return static_cast<UINT>(defaultValue);
    std::optional<std::string> value = findValue(file, nameOf(section), nameOf(key));
    if (!value || value->empty()) return static_cast<UINT>(defaultValue);
    const std::string& v = *value;
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
    UINT result = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) result = result * 10u + static_cast<UINT>(v[i] - '0');
    // A negative number is returned as its unsigned wrap-around: "-5" becomes 0u - 5, which a
    // caller gets back as -5 by converting to int.
    return negative ? 0u - result : result;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!section || !fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ProfileFile file;
    if (!load(fileName, file)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const std::string sectionName = nameOf(section);
    const std::string keyName = nameOf(key);
    std::vector<std::string>& lines = file.lines;
    std::vector<Line> parsed;
    parsed.reserve(lines.size());
    // parsed runs parallel to lines, index for index; it is not used again once lines has been
    // changed.
    for (const std::string& text : lines) parsed.push_back(parse(text));

    // inSection[i]: line i lies in (or heads) a section with the wanted name.
    std::vector<bool> inSection(lines.size(), false);
    bool current = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (parsed[i].kind == Line::Section) current = sameName(parsed[i].name, sectionName);
        inSection[i] = current;
    }

    if (!key || !value) {
        // Remove the whole section (null key) or the key's lines (null value).
        std::vector<std::string> kept;
        for (size_t i = 0; i < lines.size(); ++i) {
            // With a null key the header and everything below it go, in each section of that name;
            // with a null value every duplicate of the key goes.
            bool drop = inSection[i] && (!key || (parsed[i].kind == Line::Key && sameName(parsed[i].name, keyName)));
            if (!drop) kept.push_back(lines[i]);
        }
        if (kept.size() == lines.size()) return TRUE;  // nothing to remove: the file stays as it is
        lines.swap(kept);
    } else {
        // Indexes of the key's line, the first header and the end of that first section; -1 means
        // not found. The search for the key runs on into later sections of the same name, so the
        // line changed is the one findValue would read.
        long keyLine = -1, header = -1, insertAt = -1;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!inSection[i]) {
                if (header >= 0 && insertAt < 0) insertAt = static_cast<long>(i);  // end of first section
                continue;
            }
            if (parsed[i].kind == Line::Section && header < 0) header = static_cast<long>(i);
            if (parsed[i].kind == Line::Key && sameName(parsed[i].name, keyName)) {
                keyLine = static_cast<long>(i);
                break;
            }
        }
        if (keyLine >= 0) {
            // Keep the key as the file spells it.
            const std::string& old = lines[static_cast<size_t>(keyLine)];
            // Setting "COLOR" to 5 turns "Color = 3" into "Color=5": the blanks around '=' are
            // dropped.
            std::string replacement = trimmed(old, 0, old.find('=')) + "=" + value;
            if (replacement == old && file.exists) return TRUE;
            lines[static_cast<size_t>(keyLine)] = replacement;
        } else if (header >= 0) {
            // After the section's last key line, so blank lines and comments that
            // close the section stay where they are.
            size_t end = insertAt < 0 ? lines.size() : static_cast<size_t>(insertAt);
            size_t at = static_cast<size_t>(header) + 1;
            // For "[a]", "x=1", an empty line and "[b]", end is 3 and at moves from 1 to 2, so the
            // new key goes between "x=1" and the empty line. A section without keys gets it right
            // below its header.
            for (size_t i = at; i < end; ++i)
                if (parsed[i].kind == Line::Key) at = i + 1;
            lines.insert(lines.begin() + static_cast<long>(at), keyName + "=" + value);
        } else {
            // No such section yet: header and key go to the end of the file.
            lines.push_back("[" + sectionName + "]");
            lines.push_back(keyName + "=" + value);
        }
    }
    if (!store(fileName, file)) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}
