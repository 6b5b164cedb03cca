/*
 * Tests a text against wildcard alternatives, the first that accepts it deciding. The constructor
 * splits the pattern at its commas and turns a leading "~" into a flag; matches then runs
 * matchHere on each alternative and compares the result with that flag. Escapes and sets stay
 * undecoded in the stored text, and matchHere interprets them as it walks text and pattern in
 * step.
 */
#include "host/impl/Wildcard.h"

#include <cwctype>
#include <vector>

namespace ichost {

namespace {

wchar_t fold(wchar_t c) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))); }

// One alternative without its commas; pos indexes the pattern.
bool matchHere(const std::wstring& s, std::size_t si, const std::wstring& p, std::size_t pi)
{
    while (pi < p.size()) {
        const wchar_t pc = p[pi];
        if (pc == L'*') {
            while (pi < p.size() && p[pi] == L'*')
                ++pi;
            if (pi == p.size())
                return true;
            // Tries the rest of the pattern at each later position: "*b" on "abcb" fails at the
            // first b, as text is left over, and succeeds at the last.
            for (std::size_t k = si; k <= s.size(); ++k)
                if (matchHere(s, k, p, pi))
                    return true;
            return false;
        }
        if (si >= s.size())
            return false;
        const wchar_t sc = s[si];
        if (pc == L'?') {
        } else if (pc == L'#') {
            if (!std::iswdigit(static_cast<wint_t>(sc))) return false;
        } else if (pc == L'@') {
            // Letters beyond ASCII are refused here, and "." accepts them.
            if (!std::iswalpha(static_cast<wint_t>(sc)) || sc > 0x7F) return false;
        } else if (pc == L'.') {
            if (sc < 0x80 && std::iswalnum(static_cast<wint_t>(sc))) return false;
        } else if (pc == L'[') {
            std::size_t k = pi + 1;
            bool negate = false;
            if (k < p.size() && p[k] == L'~') {
                negate = true;
                ++k;
            }
            bool found = false;
            // A "]" directly after "[" or "[~" is a member of the set, not its end.
            bool first = true;
            while (k < p.size() && (p[k] != L']' || first)) {
                first = false;
                // A range needs an upper bound before the "]", so "[a-]" means a or a hyphen.
                if (k + 2 < p.size() && p[k + 1] == L'-' && p[k + 2] != L']') {
                    if (fold(sc) >= fold(p[k]) && fold(sc) <= fold(p[k + 2]))
                        found = true;
                    k += 3;
                } else {
                    if (fold(sc) == fold(p[k]))
                        found = true;
                    ++k;
                }
            }
            if (k >= p.size())
                return false;   // unclosed set matches nothing
            if (found == negate)
                return false;
            // The shared increment below then steps over the bracket.
            pi = k;   // at ']'
        } else if (pc == L'`') {
            if (pi + 1 >= p.size() || fold(p[pi + 1]) != fold(sc))
                return false;
            ++pi;
        } else if (fold(pc) != fold(sc)) {
            return false;
        }
        ++pi;
        ++si;
    }
    return si == s.size();
}

}  // namespace

WildcardPattern::WildcardPattern(const std::wstring& pattern)
{
    // Split on commas that are not escaped or inside a set.
    std::wstring cur;
    bool inSet = false;
    auto add = [this](std::wstring& alt) {
        const bool negated = !alt.empty() && alt[0] == L'~';
        alternatives_.push_back(Alternative{negated, negated ? alt.substr(1) : alt});
        alt.clear();
    };
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        // The escape and its character are copied together, so "a`,b" stays one alternative.
        if (c == L'`' && i + 1 < pattern.size()) {
            cur += c;
            cur += pattern[++i];
            continue;
        }
        if (c == L'[') inSet = true;
        else if (c == L']') inSet = false;
        if (c == L',' && !inSet)
            add(cur);
        else
            cur += c;
    }
    // The last alternative has no comma after it; an empty pattern yields one empty alternative,
    // which matches only empty text.
    add(cur);
}

bool WildcardPattern::matches(const std::wstring& text) const
{
    // Alternatives are joined by "or", negated ones too: "~A*,~B*" accepts every text, since none
    // starts with both.
    for (const Alternative& alt : alternatives_)
        if (matchHere(text, 0, alt.text, 0) != alt.negated)
            return true;
    return false;
}

bool wildcardMatch(const std::wstring& text, const std::wstring& pattern)
{
    return WildcardPattern(pattern).matches(text);
}

}  // namespace ichost
