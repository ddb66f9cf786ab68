#include "engine/sdl/TextLayout.h"

#include <algorithm>
#include <cstdint>

namespace eng {
namespace {

// One code point of a sanitized text: its bytes and what breaking needs.
struct CodePoint {
  size_t offset = 0;
  size_t length = 0;
  bool wide = false;   // non-ASCII: a break opportunity on both sides
  bool space = false;
  bool noLineStart = false;  // closing punctuation: stays with what precedes it
  bool noLineEnd = false;    // opening punctuation: stays with what follows it
};

// Decodes the well-formed sequence of `len` bytes at `i`.
uint32_t decode(std::string_view s, size_t i, size_t len) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  if (len == 1) return byte(i);
  uint32_t cp = byte(i) & (0xFF >> (len + 1));
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
  return cp;
}

bool isClosingMark(uint32_t cp) {
  static constexpr uint32_t kMarks[] = {
      ',', '.', ';', ':', '?', '!', ')', ']', '}',
      0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0xFF09, 0x300D, 0x300F,
      0x3011, 0x3009, 0x300B, 0x2026, 0x201D, 0x2019, 0xFF5E, 0x00B7, 0x30FB};
  return std::find(std::begin(kMarks), std::end(kMarks), cp) != std::end(kMarks);
}

bool isOpeningMark(uint32_t cp) {
  static constexpr uint32_t kMarks[] = {'(', '[', '{', 0xFF08, 0x300C, 0x300E, 0x3010, 0x3008, 0x300A,
                                        0x201C, 0x2018};
  return std::find(std::begin(kMarks), std::end(kMarks), cp) != std::end(kMarks);
}


std::vector<CodePoint> codePoints(std::string_view s) {
  std::vector<CodePoint> out;
  for (size_t i = 0; i < s.size();) {
    size_t len = utf8ValidLength(s, i);
    const uint32_t cp = len == 0 ? 0xFFFD : decode(s, i, len);
    if (len == 0) len = 1;  // only after sanitizing; keep going regardless
    out.push_back({i, len, static_cast<uint8_t>(s[i]) >= 0x80, s[i] == ' ', isClosingMark(cp),
                   isOpeningMark(cp)});
    i += len;
  }
  return out;
}

void addLine(TextLayout& layout, std::string text, const TextWidthFunc& widthOf) {
  TextLine line;
  line.width = text.empty() ? 0 : widthOf(text);
  line.text = std::move(text);
  layout.width = std::max(layout.width, line.width);
  layout.lines.push_back(std::move(line));
}

void wrapParagraph(TextLayout& layout, std::string_view para, int wrapWidth,
                   const TextWidthFunc& widthOf) {
  const std::vector<CodePoint> cps = codePoints(para);
  const auto bytes = [&](size_t from, size_t to) {
    const size_t begin = from < cps.size() ? cps[from].offset : para.size();
    const size_t end = to < cps.size() ? cps[to].offset : para.size();
    return std::string(para.substr(begin, end - begin));
  };
  // A break may happen before code point p: at a space (which is dropped),
  // before a wide character, or after one; never before a closing mark nor
  // after an opening one, so no line starts with "，" or ends with "（".
  const auto canBreakBefore = [&](size_t p) {
    if (cps[p].noLineStart || (p > 0 && cps[p - 1].noLineEnd)) return false;
    return cps[p].space || cps[p].wide || (p > 0 && cps[p - 1].wide);
  };

  size_t start = 0;
  size_t i = 0;
  while (i < cps.size()) {
    if (i == start || widthOf(bytes(start, i + 1)) <= wrapWidth) {
      ++i;
      continue;
    }
    size_t lineEnd = i;  // no opportunity: break before the character that overflows
    size_t next = i;
    for (size_t p = i; p > start; --p) {
      if (canBreakBefore(p)) {
        lineEnd = p;
        next = cps[p].space ? p + 1 : p;
        break;
      }
    }
    addLine(layout, bytes(start, lineEnd), widthOf);
    start = i = next;
  }
  if (start < cps.size() || cps.empty()) addLine(layout, bytes(start, cps.size()), widthOf);
}

}  // namespace

TextLayout layoutText(std::string_view text, int wrapWidth, int lineHeight,
                      const TextWidthFunc& widthOf) {
  TextLayout layout;
  layout.lineHeight = lineHeight;
  if (text.empty()) return layout;
  const std::string clean = sanitizeUtf8(text);
  const std::string_view all = clean;
  size_t begin = 0;
  while (true) {
    const size_t brk = all.find_first_of("\r\n", begin);
    const std::string_view para = all.substr(begin, brk == std::string_view::npos ? all.npos : brk - begin);
    if (wrapWidth > 0) {
      wrapParagraph(layout, para, wrapWidth, widthOf);
    } else {
      addLine(layout, std::string(para), widthOf);
    }
    if (brk == std::string_view::npos) break;
    // "\r\n" is one break.
    begin = brk + ((all[brk] == '\r' && brk + 1 < all.size() && all[brk + 1] == '\n') ? 2 : 1);
  }
  return layout;
}

}  // namespace eng
