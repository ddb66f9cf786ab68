/*
 * Walks a byte string once, decoding each UTF-8 sequence to its code point and refusing the text
 * at the first byte or code point that breaks the rules; an empty text passes.
 */
#include "server/Text.h"

#include <cstdint>

namespace srv {

bool IsCleanText(std::string_view text, bool allowNewline) {
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) {
      if (b == 0x7F || (b < 0x20 && !(allowNewline && b == '\n'))) return false;
      ++i;
      continue;
    }
    int len = 0;
    uint32_t cp = 0;
    if ((b & 0xE0) == 0xC0) len = 2, cp = b & 0x1F;
    else if ((b & 0xF0) == 0xE0) len = 3, cp = b & 0x0F;
    else if ((b & 0xF8) == 0xF0) len = 4, cp = b & 0x07;
    else return false;
    if (i + static_cast<size_t>(len) > text.size()) return false;
    for (int k = 1; k < len; ++k) {
      const auto c = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point for each length: C0 80 decodes to 0 with len 2, below 0x80, so the
    // overlong form is refused.
    static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp >= 0x80 && cp < 0xA0) return false;  // C1 controls
    i += static_cast<size_t>(len);
  }
  return true;
}

}  // namespace srv
