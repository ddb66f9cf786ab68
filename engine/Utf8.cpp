/*
 * Measures, cuts and repairs UTF-8 held in byte strings. The cutting functions step with
 * utf8CharLength(), which checks only the lead byte's range and the continuation bytes, while
 * sanitizeUtf8() relies on the stricter utf8ValidLength(), which also decodes the value. The bytes
 * E0 80 80 thus count as one three-byte character for the first and as malformed for the second.
 */
#include "engine/Utf8.h"

#include <cstdint>
#include <string>

namespace eng {
namespace {
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

size_t utf8CharLength(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t n = 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    n = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    n = 4;
  // A sequence cut short by the end of the text counts as a single byte.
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
    // For "a" followed by a stray 80, the step back reaches "a", whose length 1 is not 2, so only
    // the stray byte is taken as the last character.
    return utf8CharLength(text, end - back) == back ? back : 1;
  }
  return 1;
}

size_t utf8FitLength(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  size_t end = 0;
  while (end < text.size()) {
    // The length is at least 1 here, so the loop advances. Two three-byte characters with maxBytes
    // 4 give 3, as 3 + 3 exceeds the limit.
    const size_t n = utf8CharLength(text, end);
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
  // One byte is kept for the terminator; the empty check above stops this subtraction from
  // wrapping.
  const size_t n = utf8FitLength(text, out.size() - 1);
  text.copy(out.data(), n);
  out[n] = '\0';
  return n;
}

size_t utf8ValidLength(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  // Reads the lead byte before any bounds check, so i must be below s.size().
  const uint8_t lead = byte(i);
  if (lead < 0x80) return 1;
  size_t len = 0;
  uint32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    len = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are malformed too.
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

std::string sanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t len = utf8ValidLength(text, i);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      // Skipping one byte lets decoding resume at the next possible lead: E4 BD followed by "a"
      // gives two replacement characters, then "a".
      ++i;
    } else {
      out.append(text.substr(i, len));
      i += len;
    }
  }
  return out;
}

}  // namespace eng
