#pragma once
// Wildcard patterns of selection filters and table lookups, matched without
// regard to case: "*" any run, "?" one character, "#" a digit, "@" a letter,
// "." a character that is neither, "[...]" / "[~...]" a character (not) in
// the set, "`" takes the next character literally, "~" at the start of a
// pattern negates it, "," separates alternatives.
#include <string>

namespace ichost {

bool wildcardMatch(const std::wstring& text, const std::wstring& pattern);

}  // namespace ichost
