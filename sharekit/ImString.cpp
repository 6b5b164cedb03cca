#include "sharekit/ImString.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// One position of a code: the next character, or a two-character wrap
// ("10", "aa", "AA"); anything but a digit or letter comes back unchanged.
CString NextCodeChar(char c) {
    if (c == '9') return "10";
    if (c == 'z') return "aa";
    if (c == 'Z') return "AA";
    if (IsDigit(c) || IsLower(c) || IsUpper(c)) return CString(static_cast<char>(c + 1));
    return CString(c);
}

// The lead bytes of the double-byte (GBK) characters, found by reading from
// the start: a trail byte may look like a letter or digit on its own.
std::vector<bool> DoubleByteLeads(const CString& text) {
    const int n = text.GetLength();
    std::vector<bool> leads(static_cast<size_t>(n), false);
    for (int i = 0; i + 1 < n; ++i) {
        const auto lead = static_cast<unsigned char>(text.GetAt(i));
        const auto trail = static_cast<unsigned char>(text.GetAt(i + 1));
        if (lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F) {
            leads[static_cast<size_t>(i)] = true;
            ++i;
        }
    }
    return leads;
}

}  // namespace

CString IM_DoubleToString(double value, int precision, int keepZeros) {
    if (precision < 0) precision = 0;
    if (precision > 9) precision = 9;
    char format[8];
    std::snprintf(format, sizeof format, "%%.%df", precision);
    CString text;
    text.Format(format, value);
    if (!keepZeros && text.Find('.') >= 0) {
        text.TrimRight('0');
        text.TrimRight('.');
    }
    return text;
}

CString IM_IntToString(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

int IM_IsStringReal(CString text, int allowNegative) {
    if (text.IsEmpty()) return 0;
    int points = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text.GetAt(i);
        if (c == '-') {
            if (i != 0 || !allowNegative) return 0;
        } else if (c == '.') {
            if (++points > 1) return 0;
        } else if (!IsDigit(c)) {
            return 0;
        }
    }
    return 1;
}

int IM_IsStringInteger(CString text, int allowNegative) {
    return IM_IsStringReal(text, allowNegative) && text.Find('.') < 0 ? 1 : 0;
}

CString IM_TrimRight(CString text, CString tail, int ignoreCase) {
    const int n = text.GetLength();
    const int m = tail.GetLength();
    if (n < m) return text;
    // A tail that would start on the second byte of a character never matches.
    if (m > 0 && m < n && DoubleByteLeads(text)[static_cast<size_t>(n - m - 1)]) return text;
    const CString end = text.Right(m);
    const bool same = ignoreCase ? end.CompareNoCase(tail) == 0 : end.Compare(tail) == 0;
    if (!same) return text;
    if (n == m) return CString();
    return text.Left(n - m);
}

int IM_SplitString(CString text, CString separator, CStringArray& pieces) {
    pieces.RemoveAll();
    if (separator.IsEmpty() || text.IsEmpty()) return 0;
    int start = 0;
    int p = text.Find(separator, 0);
    while (p >= 0) {
        const int count = p - start;
        pieces.Add(count > 0 ? text.Mid(start, count) : CString());
        start = p + separator.GetLength();
        p = text.Find(separator, p + 1);
    }
    pieces.Add(start < text.GetLength() ? text.Mid(start) : CString());
    return static_cast<int>(pieces.GetSize());
}

int IM_SplitString(CString text, CStringArray& pieces) {
    text.Replace('\t', ' ');
    CString collapsed;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text.GetAt(i);
        if (c == ' ' && !collapsed.IsEmpty() && collapsed.GetAt(collapsed.GetLength() - 1) == ' ') continue;
        collapsed += c;
    }
    return IM_SplitString(collapsed, CString(" "), pieces);
}

CString IM_GetNextCode(CString code, unsigned int level) {
    const int n = code.GetLength();
    if (n == 0) return CString();
    if (n == 1) return NextCodeChar(code.GetAt(0));
    char carry = ' ';
    const std::vector<bool> leads = DoubleByteLeads(code);
    for (int i = n - 1; i >= 0; --i) {
        // Both bytes of a double-byte character stay as they are, like punctuation.
        if (leads[static_cast<size_t>(i)] || (i > 0 && leads[static_cast<size_t>(i - 1)])) continue;
        const char c = code.GetAt(i);
        const CString next = IM_GetNextCode(CString(c), level + 1);
        if (next.GetLength() == 1) {
            if (next.GetAt(0) == c) continue;  // not a digit or letter: keep it and the carry
            code.SetAt(i, next.GetAt(0));
            return code;
        }
        code.SetAt(i, next.GetAt(1));
        carry = next.GetAt(0);
    }
    return CString(carry) + code;
}

void IM_SetDoublePrecision(double& value, int decimals) {
    if (!std::isfinite(value)) return;  // an infinity has no fraction to round
    // Whole parts beyond 32 bits are truncated without the int conversion.
    const double whole = std::fabs(value) < 2147483648.0 ? static_cast<double>(static_cast<int>(value))
                                                         : std::trunc(value);
    const double fraction = value - whole;
    double scale = 1.0;
    double base = 10.0;
    const unsigned magnitude = decimals < 0 ? 0u - static_cast<unsigned>(decimals) : static_cast<unsigned>(decimals);
    for (unsigned e = magnitude; e; e >>= 1) {
        if (e & 1u) scale *= base;
        base *= base;
    }
    // More decimals than a double holds leave the value as it is; any number
    // of negative decimals keeps the whole part, even where the scale underflows.
    if (std::isinf(scale)) {
        if (decimals > 0) return;
        value = whole;
        return;
    }
    if (decimals < 0) scale = 1.0 / scale;
    value = whole + std::trunc(fraction * scale + 0.5) / scale;
}

int IM_GetMidPoint(const double* first, const double* second, double* result) {
    if (!result) return 0;
    if (!first || !second) {
        result[0] = result[1] = result[2] = 0.0;
        return 0;
    }
    for (int i = 0; i < 3; ++i) result[i] = (first[i] + second[i]) / 2.0;
    return 1;
}

int IM_GetMidPoint(const OdGePoint3d& first, const OdGePoint3d& second, OdGePoint3d& result) {
    result.set((first.x + second.x) / 2.0, (first.y + second.y) / 2.0, (first.z + second.z) / 2.0);
    return 1;
}
