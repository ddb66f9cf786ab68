/*
 * Steps through UTF-8 text by whole characters, with all lengths in bytes. utf8CharLength judges
 * the sequences; the backward step and the cutting functions build on it.
 */
#include "engine/Utf8.h"

namespace eng {
namespace {
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

size_t utf8CharLength(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t n = 1;
  // Bytes 0x80 to 0xC1 and above 0xF4 cannot start a valid sequence, so they keep length 1, as
  // ASCII does.
  if (lead >= 0xC2 && lead <= 0xDF)
    n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    n = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    n = 4;
  if (at + n > text.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if (!isContinuation(static_cast<unsigned char>(text[at + k]))) return 1;
  return n;
}

size_t lastUtf8CharLength(std::string_view text) {
  if (text.empty()) return 0;
  // Step back over at most three continuation bytes to a lead byte, and
  // accept it only if it spans exactly to the end.
  const size_t end = text.size();
  for (size_t back = 1; back <= 4 && back <= end; ++back) {
    const auto c = static_cast<unsigned char>(text[end - back]);
    if (isContinuation(c)) continue;
    // In "a" followed by a stray 0x80, the lead "a" spans 1 byte, not 2, so the stray byte counts
    // alone.
    return utf8CharLength(text, end - back) == back ? back : 1;
  }
  return 1;
}

size_t utf8FitLength(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  size_t end = 0;
  while (end < text.size()) {
    const size_t n = utf8CharLength(text, end);
    // For "aé" (3 bytes) and a limit of 2, the result is 1.
    if (end + n > maxBytes) break;
    end += n;
  }
  return end;
}

std::string_view utf8Fit(std::string_view text, size_t maxBytes) {
  return text.substr(0, utf8FitLength(text, maxBytes));
}

size_t utf8CopyFit(std::span<char> out, std::string_view text) {
  if (out.empty()) return 0;
  // One byte is kept for the terminator: a 4-byte buffer takes at most 3 bytes of text.
  const size_t n = utf8FitLength(text, out.size() - 1);
  text.copy(out.data(), n);
  out[n] = '\0';
  return n;
}

}  // namespace eng
