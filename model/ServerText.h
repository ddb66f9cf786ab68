#pragma once
// Texts that come from outside (server messages, what players typed) on
// their way to a label: cut only at a character boundary, and without the
// characters that must never be drawn.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

class CByteData;

// Byte length of the control character that starts at `at` (C0 but the
// line break, DEL, C1, the bidirectional embeddings, overrides and
// isolates); 0 for any other character.
size_t ControlCharLength(std::string_view text, size_t at);

// `text` without C0 controls other than the line break, DEL, C1 controls,
// and the bidirectional embeddings, overrides and isolates (U+202A-U+202E,
// U+2066-U+2069). Malformed bytes pass through as they are.
std::string DropControlChars(std::string_view text);

// Copies `text` without control characters, malformed UTF-8 bytes each
// replaced by U+FFFD, into `dst`, zero-filled first, cut at a character
// boundary so it ends with its terminator.
void CopyServerText(std::span<char> dst, std::string_view text);
template <std::size_t N>
void CopyServerText(char (&dst)[N], const char* text) {
  CopyServerText(std::span<char>(dst), text ? std::string_view(text) : std::string_view());
}

// A text field of `len` bytes from a message into `dst`: every byte of it is
// consumed so that later fields stay aligned; what is kept goes through
// CopyServerText.
void ReadServerText(CByteData& d, std::span<char> dst, int len);
template <std::size_t N>
void ReadServerText(CByteData& d, char (&dst)[N], int len) {
  ReadServerText(d, std::span<char>(dst), len);
}

// printf into `dst`, cut at a character boundary.
__attribute__((format(printf, 2, 3))) void FormatLine(std::span<char> dst, const char* format, ...);
