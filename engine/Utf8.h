#pragma once
// Small UTF-8 helpers for text measuring and editing. Malformed bytes are
// treated as one-byte characters, never read past the end.
#include <cstddef>
#include <string_view>

namespace eng {

// Byte length of the character starting at `at` (1 for a malformed byte).
size_t utf8CharLength(std::string_view text, size_t at);
// Byte length of the last character (0 for empty text).
size_t lastUtf8CharLength(std::string_view text);

}  // namespace eng
