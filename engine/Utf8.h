#pragma once
// Small UTF-8 helpers for text measuring and editing. Malformed bytes are
// treated as one-byte characters, never read past the end.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace eng {

// Byte length of the character starting at `at` (1 for a malformed byte).
size_t utf8CharLength(std::string_view text, size_t at);
// Byte length of the last character (0 for empty text).
size_t lastUtf8CharLength(std::string_view text);
// Length of the longest prefix of `text` that fits in `maxBytes` and ends on
// a character boundary: a cut never splits a character.
size_t utf8FitLength(std::string_view text, size_t maxBytes);
// That prefix itself.
std::string_view utf8Fit(std::string_view text, size_t maxBytes);
// Copies the fitting prefix of `text` into `out` with a terminating zero;
// `out` must hold at least one byte. Returns the bytes copied.
size_t utf8CopyFit(std::span<char> out, std::string_view text);

// Length of the well-formed UTF-8 sequence at `at` (no overlong form,
// surrogate or value past U+10FFFF), or 0 for a malformed byte.
size_t utf8ValidLength(std::string_view text, size_t at);
// `text` with every malformed byte replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view text);

}  // namespace eng
