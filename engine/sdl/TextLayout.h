#pragma once
// Line breaking for labels, shared by measuring and drawing so both agree to
// the pixel. The width of a piece of text comes from a callback (the font);
// the layout itself knows nothing of fonts.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Utf8.h"

namespace eng {

struct TextLine {
  std::string text;  // valid UTF-8, no line-break characters
  int width = 0;     // pixels, as the callback measured it
};

struct TextLayout {
  std::vector<TextLine> lines;
  int width = 0;  // widest line
  int lineHeight = 0;
  int height() const { return lines.empty() ? 0 : static_cast<int>(lines.size()) * lineHeight; }
};

using TextWidthFunc = std::function<int(std::string_view utf8)>;

// Splits `text` into lines: "\r\n", "\n" and "\r" each end a line. With
// wrapWidth > 0 a line that would be wider breaks at the last space that fits
// (the space is dropped) or between CJK (non-ASCII) characters, else before
// the first character that does not fit; a line keeps at least one
// character. Empty text has no lines.
TextLayout layoutText(std::string_view text, int wrapWidth, int lineHeight,
                      const TextWidthFunc& widthOf);

}  // namespace eng
