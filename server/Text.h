#pragma once
// Checks on texts that other players will see or that name things.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace srv {

// Well-formed UTF-8 (no overlong forms, no surrogates) without control
// characters; a line feed is allowed only when `allowNewline`.
bool IsCleanText(std::string_view text, bool allowNewline = false);

// A role name as it is stored and shown: clean UTF-8 in its NFKC form, of
// 1..maxBytes bytes after normalising. None when it holds invisible, format
// or bidirectional control characters, unassigned or private-use code
// points, whitespace other than single inner spaces, or when it is too long.
std::optional<std::string> NormalizeRoleName(std::string_view name, size_t maxBytes);

// The key that names which read alike share: the confusable skeleton (UTS
// #39) of the NFKC form. Empty for text that is not UTF-8.
std::string NameSkeleton(std::string_view name);

}  // namespace srv
