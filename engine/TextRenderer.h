#pragma once
// The text backend behind labels: it measures text in a font, size and
// optional box. The engine asks it whenever a label's text changes and
// records what it reports in the rendered-text extent.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Geometry.h"

namespace eng {

struct TextMeasureRequest {
  std::string_view text;
  std::string_view font;
  float fontSize = 0;
  // Width 0: no wrapping. With a width, lines wrap between words and between
  // CJK characters.
  Size box;
};

class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  // Width and height, in points, of the text as it would be drawn ("\r\n",
  // "\n" and "\r" each break a line). Empty text measures (0, 0).
  virtual Size measure(const TextMeasureRequest& request) = 0;
};

// A deterministic metric for headless runs and tests:
// an ASCII code point is 0.5 x size wide, any other 1.0 x size; a line is
// 1.25 x size high; within a box, lines break at the last space that fits
// (the space is dropped), else before the first code point that does not fit,
// a CJK (non-ASCII) code point being a break opportunity on both sides.
// Fonts do not matter. Malformed UTF-8 bytes count as one ASCII-wide unit each.
class MetricTextRenderer final : public TextRenderer {
 public:
  Size measure(const TextMeasureRequest& request) override;
  static constexpr float kAsciiWidth = 0.5f;
  static constexpr float kWideWidth = 1.0f;
  static constexpr float kLineHeight = 1.25f;
};

// The shared record of the last rendered label text: height and width in
// points of the text itself (not the label's box). Written each time a
// label's text is rendered; callers clear it and read it.
struct RenderedTextExtent {
  float height = 0;
  float width = 0;
  void clear() { height = width = 0; }
};

}  // namespace eng
