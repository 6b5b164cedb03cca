/*
 * Turns typed text into words, numbers and points, and turns numbers and points back into text
 * that reads as the same values. Point parsing splits at commas and hands each part to the number
 * parser, so both refuse the same malformed text; the formatters mirror this by joining formatted
 * numbers with commas. The parsers answer false for text that does not fit and leave their output
 * untouched. Nothing is kept between calls.
 */
#include "host/impl/ScriptText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

namespace ichost {

std::string trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return s.substr(b, e - b);
}

std::string upper(const std::string& s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

bool equalsNoCase(const std::string& a, const std::string& b) { return upper(a) == upper(b); }

bool startsWithNoCase(const std::string& s, const std::string& prefix)
{
    return s.size() >= prefix.size() && upper(s.substr(0, prefix.size())) == upper(prefix);
}

// Line breaks do not split, so a trailing one stays in the last word unless the caller trims
// first.
std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ' ' || c == '\t') {
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

bool parseNumber(const std::string& text, double& value)
{
    const std::string t = trim(text);
    if (t.empty())
        return false;
    // strtod alone would also take "inf", "nan" and hexadecimal such as "0x10"; this set of
    // characters keeps them out.
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' ||
              c == 'E'))
            return false;
    // strtod sets errno on overflow but never clears it, so an older ERANGE would refuse a good
    // number. The end check refuses leftovers, as in "1-2".
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool parsePoint(const std::string& text, const double last[3], double out[3])
{
    std::string t = trim(text);
    bool relative = false;
    if (!t.empty() && t[0] == '@') {
        relative = true;
        t = trim(t.substr(1));
        if (t.empty()) {
            out[0] = last[0];
            out[1] = last[1];
            out[2] = last[2];
            return true;
        }
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = t.find(',', start);
        parts.push_back(t.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // An empty part, as in "1,,2", counts here and is then refused by parseNumber.
    if (parts.size() != 2 && parts.size() != 3)
        return false;
    double v[3] = {0, 0, 0};
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!parseNumber(parts[i], v[i]))
            return false;
    // A relative point without z keeps the last z: "@3,4" after (10, 20, 5) gives (13, 24, 5).
    for (int i = 0; i < 3; ++i)
        out[i] = relative ? last[i] + v[i] : v[i];
    return true;
}

std::string formatNumber(double value)
{
    // Zero has no logarithm for the exponent below; negative zero also comes out as "0".
    if (value == 0)
        return "0";
    char buf[64];
    int precision = 1;
    // Seventeen significant digits identify any finite double, so the loop finds the shortest that
    // reads back.
    for (; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (std::strtod(buf, nullptr) == value)
            break;
    }
    // Whole numbers and ordinary magnitudes are typed without an exponent
    // (30, not 3e+01); only very small or very large ones keep it.
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // For 1500 the loop stops at two digits with "1.5e+03"; exponent 3 asks for max(0, 2 - 1 - 3)
    // = 0 decimals, which gives "1500".
    if (std::strchr(buf, 'e') && exponent >= -4 && exponent < 17) {
        char fixed[64];
        std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, precision - 1 - exponent), value);
        if (std::strtod(fixed, nullptr) == value)
            return fixed;
    }
    return buf;
}

std::string formatPoint(const double p[3], bool withZ)
{
    std::string s = formatNumber(p[0]) + "," + formatNumber(p[1]);
    if (withZ)
        s += "," + formatNumber(p[2]);
    return s;
}

}  // namespace ichost
