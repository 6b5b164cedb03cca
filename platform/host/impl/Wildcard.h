#pragma once
// Wildcard patterns of selection filters and table lookups, matched without
// regard to case: "*" any run, "?" one character, "#" a digit, "@" a letter,
// "." a character that is neither, "[...]" / "[~...]" a character (not) in
// the set, "`" takes the next character literally, "~" at the start of a
// pattern negates it, "," separates alternatives.
#include <string>
#include <vector>

namespace ichost {

bool wildcardMatch(const std::wstring& text, const std::wstring& pattern);

// A pattern split into its alternatives once, for matching many texts.
class WildcardPattern {
public:
    WildcardPattern() = default;
    explicit WildcardPattern(const std::wstring& pattern);
    bool matches(const std::wstring& text) const;

private:
    struct Alternative {
        bool negated;        // led by "~"
        std::wstring text;   // without the "~"
    };
    std::vector<Alternative> alternatives_;
};

}  // namespace ichost
