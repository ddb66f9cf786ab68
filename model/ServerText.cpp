/*
 * Makes server text fit to show from fixed buffers. CopyServerText drops control characters,
 * passes the rest through sanitizeUtf8 and copies what fits; ReadServerText does the same for a
 * field taken from a message, and FormatLine builds a whole line before cutting it.
 */
#include "model/ServerText.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/Utf8.h"
#include "net/CByteData.h"
#include "net/FrameCodec.h"

size_t ControlCharLength(std::string_view t, size_t at) {
  if (at >= t.size()) return 0;
  const auto b = [&](size_t i) { return static_cast<unsigned char>(t[i]); };
  const unsigned char c = b(at);
  if ((c < 0x20 && c != '\n') || c == 0x7F) return 1;
  const size_t left = t.size() - at;
  if (c == 0xC2 && left >= 2 && b(at + 1) >= 0x80 && b(at + 1) <= 0x9F) return 2;  // C1
  if (c == 0xE2 && left >= 3) {
    // U+202E, bytes E2 80 AE, falls in the first range: it would reverse the text shown after it,
    // so all three bytes go.
    const unsigned char c1 = b(at + 1), c2 = b(at + 2);
    if (c1 == 0x80 && c2 >= 0xAA && c2 <= 0xAE) return 3;  // embeddings and overrides
    if (c1 == 0x81 && c2 >= 0xA6 && c2 <= 0xA9) return 3;  // isolates
  }
  return 0;
}

std::string DropControlChars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    if (const size_t n = ControlCharLength(text, at)) {
      at += n;
      continue;
    }
    out += text[at++];
  }
  return out;
}

void CopyServerText(std::span<char> dst, std::string_view text) {
  if (dst.empty()) return;
  // Zeroed before text is read, so text must not point into dst.
  std::memset(dst.data(), 0, dst.size());
  eng::utf8CopyFit(dst, eng::sanitizeUtf8(DropControlChars(text)));
}

void ReadServerText(CByteData& d, std::span<char> dst, int len) {
  if (!dst.empty()) std::memset(dst.data(), 0, dst.size());
  if (len <= 0) return;
  std::array<char, kFrameMaxBody + 1> raw{};
  const int got = d.GetStr(raw.data(), len, true, kFrameMaxBody);
  // A zero inside the field ends the text, as it would for a label.
  const std::string_view text(raw.data(), strnlen(raw.data(), static_cast<size_t>(got)));
  CopyServerText(dst, text);
}

void FormatLine(std::span<char> dst, const char* format, ...) {
  if (dst.empty()) return;
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring call uses up args, so the real one needs its own copy. Formatting in full first
  // leaves the cut to utf8CopyFit, where vsnprintf could split a character.
  va_copy(again, args);
  const int need = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string full(need > 0 ? static_cast<size_t>(need) : 0, '\0');
  if (need > 0) std::vsnprintf(full.data(), full.size() + 1, format, again);
  va_end(again);
  std::memset(dst.data(), 0, dst.size());
  eng::utf8CopyFit(dst, full);
}
