#pragma once
// Checks on texts that other players will see or that name things.
#include <string_view>

namespace srv {

// Well-formed UTF-8 (no overlong forms, no surrogates) without control
// characters; a line feed is allowed only when `allowNewline`.
bool IsCleanText(std::string_view text, bool allowNewline = false);

}  // namespace srv
