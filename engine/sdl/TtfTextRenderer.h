#pragma once
// The SDL2_ttf text backend: measures labels for the engine and rasterises
// the very same layout for drawing, so the rendered-text extent the engine
// records is exactly the size of what appears. Sizes are design points at
// one pixel per point.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Renderer.h"
#include "engine/TextRenderer.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/TextLayout.h"

struct SDL_Surface;

namespace eng {

// A white, alpha-only picture of laid-out text; colour it when drawing.
struct TextRaster {
  struct Free {
    void operator()(SDL_Surface* s) const;
  };
  std::unique_ptr<SDL_Surface, Free> fill;
  // The outline layer: `outline` pixels larger on every side than `fill`.
  std::unique_ptr<SDL_Surface, Free> stroke;
  int outline = 0;
};

// `text` with every code point that no font of `fonts` has a glyph for (an
// emoji with no emoji font installed) replaced by one visible mark: U+FFFD
// when the first font has it, else "?", never a font's empty box. Malformed
// bytes count as missing.
std::string replaceMissingGlyphs(std::string_view text, const std::vector<TTF_Font*>& fonts);

// A piece of one line drawn in one font of a chain.
struct FontRun {
  size_t font = 0;  // index in the chain
  std::string text;
};
// Cuts `line` (after replaceMissingGlyphs) into runs, each code point in the
// first font of `fonts` that has it.
std::vector<FontRun> splitRuns(std::string_view line, const std::vector<TTF_Font*>& fonts);

class TtfTextRenderer final : public TextRenderer {
 public:
  explicit TtfTextRenderer(std::shared_ptr<FontLibrary> fonts);

  Size measure(const TextMeasureRequest& request) override;

  // Lines as measure() breaks them; the font name is ignored (one CJK font
  // serves every name).
  TextLayout layout(std::string_view text, float fontSize, float wrapWidth);
  // `areaWidth` is the width lines are aligned in (the box, or the layout's
  // own width when 0). Null surfaces for empty text.
  TextRaster rasterize(const TextLayout& layout, float fontSize, float areaWidth, TextAlign align,
                       int outline);

  FontLibrary& fonts() { return *fonts_; }

 private:
  std::shared_ptr<FontLibrary> fonts_;
};

// Where a line starts inside an area of the given width.
int alignedLineX(int lineWidth, int areaWidth, TextAlign align);

}  // namespace eng
