#include "quarvel/settings/SettingsFile.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sharekit/ImDatabase.h"
#include "win/Profile.h"

namespace {

// Texts are read into a buffer of 100 characters.
const DWORD kTextBuffer = 100;

// The length of text without a lead byte left alone at its end: a text cut
// to the buffer may have lost the second half of its last character.
std::size_t WholeCharacters(const char* text, std::size_t length)
{
    std::size_t i = 0;
    while (i < length) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t size = (c >= 0x81 && c <= 0xFE) ? 2 : 1;
        if (i + size > length)
            break;
        i += size;
    }
    return i;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The longest leading decimal number of text ([sign] digits [. digits]
// [e [sign] digits], after blanks), 0 when there is none. Hexadecimal,
// "nan" and "inf" are no decimal numbers; a value too large for a double
// is held at the largest one.
double LeadingDecimal(const char* text)
{
    std::size_t i = 0;
    while (text[i] == ' ' || text[i] == '\t')
        ++i;
    const std::size_t start = i;
    if (text[i] == '+' || text[i] == '-')
        ++i;
    std::size_t digits = 0;
    for (; IsDigit(text[i]); ++i)
        ++digits;
    if (text[i] == '.')
        for (++i; IsDigit(text[i]); ++i)
            ++digits;
    if (digits == 0)
        return 0;
    std::size_t end = i;
    if (text[i] == 'e' || text[i] == 'E') {
        std::size_t j = i + 1;
        if (text[j] == '+' || text[j] == '-')
            ++j;
        if (IsDigit(text[j])) {
            while (IsDigit(text[j]))
                ++j;
            end = j;
        }
    }
    const std::string number(text + start, end - start);
    const double value = std::strtod(number.c_str(), nullptr);
    if (std::isinf(value))
        return value < 0 ? -DBL_MAX : DBL_MAX;
    return value;
}

}  // namespace

CString ReadSettingText(const char* section, const char* key, const char* def)
{
    char buffer[kTextBuffer] = {0};
    const CString file = IM_GetIniFileName();
    GetPrivateProfileString(section, key, def ? def : "", buffer, kTextBuffer, file);
    const std::size_t length = std::strlen(buffer);
    if (length == kTextBuffer - 1)
        buffer[WholeCharacters(buffer, length)] = '\0';
    return CString(buffer);
}

int ReadSettingInt(const char* section, const char* key, int def)
{
    const CString file = IM_GetIniFileName();
    return static_cast<int>(GetPrivateProfileInt(section, key, def, file));
}

double ReadSettingReal(const char* section, const char* key, const char* defText)
{
    const CString text = ReadSettingText(section, key, defText);
    return LeadingDecimal(text);
}

int ReadSettingTextInt(const char* section, const char* key, const char* defText)
{
    const CString text = ReadSettingText(section, key, defText);
    return std::atoi(text);
}

std::vector<CString> ReadSettingKeys(const char* section)
{
    const CString file = IM_GetIniFileName();
    // The list of names ends with a second NUL; a list cut short answers
    // size - 2, so the buffer grows until the whole list fits.
    std::vector<char> buffer(4096);
    DWORD length = 0;
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        length = GetPrivateProfileString(section, nullptr, "", buffer.data(), size, file);
        if (length + 2 < size || size >= (1u << 30))
            break;
        buffer.assign(buffer.size() * 2, '\0');
    }
    std::vector<CString> keys;
    for (DWORD at = 0; at < length && buffer[at];) {
        const char* name = buffer.data() + at;
        keys.emplace_back(name);
        at += static_cast<DWORD>(std::strlen(name)) + 1;
    }
    return keys;
}

void WriteSettingText(const char* section, const char* key, const char* value)
{
    const CString file = IM_GetIniFileName();
    WritePrivateProfileString(section, key, value, file);
}

void WriteSettingReal(const char* section, const char* key, double value)
{
    CString text;
    text.Format("%.4f", value);
    WriteSettingText(section, key, text);
}

void WriteSettingInt(const char* section, const char* key, int value)
{
    CString text;
    text.Format("%d", value);
    WriteSettingText(section, key, text);
}

void RemoveSetting(const char* section, const char* key)
{
    WriteSettingText(section, key, nullptr);
}
