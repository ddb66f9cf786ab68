/*
 * Estimates the size of a text from fixed per-character widths, without reading a font. The text
 * is split at line breaks into paragraphs, wrapParagraph wraps each to the box width, and the
 * result is the widest line by the number of lines. The box height plays no part.
 */
#include "engine/TextRenderer.h"

#include <algorithm>
#include <vector>

#include "engine/Utf8.h"

namespace eng {
namespace {

struct Glyph {
  float width;
  bool space;
  bool wide;
};

// Greedy wrapping of one paragraph (no line breaks inside); returns the
// width of each line.
std::vector<float> wrapParagraph(const std::vector<Glyph>& glyphs, float boxWidth) {
  std::vector<float> lines;
  float width = 0;
  bool content = false;
  // Where the line may break: width of the line up to there, and the glyph
  // the next line would start with.
  float breakWidth = 0;
  size_t breakRestart = 0;
  bool canBreak = false;
  const float slack = 1e-3f;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    // Testing content keeps a glyph wider than the box from producing an empty line first. A box
    // width of 0 turns wrapping off.
    if (boxWidth > 0 && content && width + g.width > boxWidth + slack) {
      if (g.space) {
        // Break at this space and drop it.
        lines.push_back(width);
        width = 0;
        content = false;
        canBreak = false;
        continue;
      }
      // With glyphs of width 1 and a box of 5, "ab cde" overflows at e: the line ends with width
      // 2, c and d move down, and the next line grows from 2 to 3.
      if (canBreak) {
        lines.push_back(breakWidth);
        width = 0;
        for (size_t k = breakRestart; k < i; ++k) width += glyphs[k].width;
        content = breakRestart < i;
      } else {
        lines.push_back(width);
        width = 0;
        content = false;
      }
      canBreak = false;
    }
    if (g.wide && content) {
      canBreak = true;
      breakWidth = width;
      breakRestart = i;
    }
    width += g.width;
    content = true;
    // A break at a space leaves the space out of both lines; a break after a wide glyph keeps it
    // on the first.
    if (g.space) {
      canBreak = true;
      breakWidth = width - g.width;
      breakRestart = i + 1;
    } else if (g.wide) {
      canBreak = true;
      breakWidth = width;
      breakRestart = i + 1;
    }
  }
  // Pushed even for an empty paragraph, so blank lines count and measure has at least one line to
  // take the maximum of.
  lines.push_back(width);
  return lines;
}

}  // namespace

Size MetricTextRenderer::measure(const TextMeasureRequest& request) {
  const std::string_view text = request.text;
  if (text.empty()) return {0, 0};
  const float size = request.fontSize;
  std::vector<float> lines;
  std::vector<Glyph> paragraph;
  auto flush = [&] {
    for (float w : wrapParagraph(paragraph, request.box.width)) lines.push_back(w);
    paragraph.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      flush();
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    // Must be at least 1, or the loop would not advance.
    const size_t n = utf8CharLength(text, i);
    const bool wide = n > 1;
    paragraph.push_back({(wide ? kWideWidth : kAsciiWidth) * size, c == ' ', wide});
    i += n;
  }
  flush();
  const float widest = *std::max_element(lines.begin(), lines.end());
  return {widest, static_cast<float>(lines.size()) * kLineHeight * size};
}

}  // namespace eng
