/*
 * Measures and paints label text with a chain of fonts, where later fonts fill in for glyphs the
 * earlier ones lack. layout() replaces undrawable characters, then breaks lines using widths
 * summed over single-font runs; measure() reports that layout's size. rasterize() takes a finished
 * layout and paints it once for the fill and, if asked, again with stroked fonts. It must get the
 * font size the layout was made with, because line positions and widths come from the layout while
 * the glyphs come from the chain for that size.
 */
#include "engine/sdl/TtfTextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"

namespace eng {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, TextRaster::Free>;

// The larger of the two, so that a font whose line skip is smaller than its height does not make
// lines overlap.
int fontPitch(TTF_Font* font) { return std::max(TTF_FontLineSkip(font), TTF_FontHeight(font)); }

SurfacePtr blankSurface(int w, int h) {
  // At least one pixel each way, so a layout with no width, such as text made only of line breaks,
  // still gets a surface.
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32,
                                              SDL_PIXELFORMAT_ARGB8888));
  if (s) SDL_FillRect(s.get(), nullptr, 0);
  return s;
}

// Draws each line in white at its aligned place. A stroked font's glyphs
// come out `pad` larger on every side, already shifted by it, so only the
// canvas grows.
SurfacePtr paintLines(const std::vector<TTF_Font*>& fonts, const TextLayout& layout, int areaWidth,
                      TextAlign align, int pad) {
  // An area 100 wide with two lines of 20 and pad 2 gives a canvas of 104 x 44.
  SurfacePtr canvas = blankSurface(areaWidth + 2 * pad, layout.height() + 2 * pad);
  if (!canvas) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    if (line.text.empty()) continue;
    int x = alignedLineX(line.width, areaWidth, align);
    for (const FontRun& run : splitRuns(line.text, fonts)) {
      TTF_Font* font = fonts[run.font];
      SurfacePtr glyphs(TTF_RenderUTF8_Blended(font, run.text.c_str(), white));
      if (!glyphs) continue;
      // Copy, not blend: runs never overlap and blending onto a transparent
      // canvas would darken the edges. A fallback font's run sits on the
      // default font's baseline.
      SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_NONE);
      // With a default ascent of 20 and a fallback ascent of 16, the fallback run is moved down 4
      // pixels.
      const int baseline = TTF_FontAscent(fonts.front()) - TTF_FontAscent(font);
      SDL_Rect at{x, static_cast<int>(i) * layout.lineHeight + baseline, glyphs->w, glyphs->h};
      SDL_BlitSurface(glyphs.get(), nullptr, canvas.get(), &at);
      int w = 0, h = 0;
      x += TTF_SizeUTF8(font, run.text.c_str(), &w, &h) == 0 ? w : glyphs->w - 2 * pad;
    }
  }
  return canvas;
}

// The width of a line drawn run by run.
int runsWidth(std::string_view s, const std::vector<TTF_Font*>& fonts);

}  // namespace

void TextRaster::Free::operator()(SDL_Surface* s) const {
  if (s) SDL_FreeSurface(s);
}

int alignedLineX(int lineWidth, int areaWidth, TextAlign align) {
  switch (align) {
    case TextAlign::Center:
      // Negative when the line is wider than the area; the line then sticks out on both sides.
      return (areaWidth - lineWidth) / 2;
    case TextAlign::Right:
      return areaWidth - lineWidth;
    case TextAlign::Left:
      break;
  }
  return 0;
}

TtfTextRenderer::TtfTextRenderer(std::shared_ptr<FontLibrary> fonts) : fonts_(std::move(fonts)) {}

namespace {

// Calls fn(offset, length, code point) for each code point of valid UTF-8.
template <typename Fn>
void forEachCodePoint(std::string_view s, Fn&& fn) {
  for (size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const size_t len = std::min(s.size() - i, size_t{lead < 0x80 ? 1u : lead < 0xE0 ? 2u : lead < 0xF0 ? 3u : 4u});
    // The mask strips the length bits from the lead byte: 0xE4 starts three bytes, and 0x7F >> 3 =
    // 0x0F leaves 4 as the top bits of the code point.
    uint32_t cp = len == 1 ? lead : lead & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    fn(i, len, cp);
    i += len;
  }
}

// The first font of the chain with a glyph for `cp`; the chain's size when none.
size_t fontFor(uint32_t cp, const std::vector<TTF_Font*>& fonts) {
  if (cp < 0x20) return 0;  // line breaks and the like stay with the default font
  for (size_t i = 0; i < fonts.size(); ++i)
    if (TTF_GlyphIsProvided32(fonts[i], cp)) return i;
  return fonts.size();
}

}  // namespace

std::string replaceMissingGlyphs(std::string_view text, const std::vector<TTF_Font*>& fonts) {
  const std::string clean = sanitizeUtf8(text);
  if (fonts.empty()) return clean;
  const std::string mark = TTF_GlyphIsProvided32(fonts.front(), 0xFFFD) ? "\xEF\xBF\xBD" : "?";
  std::string out;
  out.reserve(clean.size());
  forEachCodePoint(clean, [&](size_t at, size_t len, uint32_t cp) {
    if (fontFor(cp, fonts) < fonts.size())
      out.append(clean, at, len);
    else
      out += mark;
  });
  return out;
}

namespace {
int runsWidth(std::string_view s, const std::vector<TTF_Font*>& fonts) {
  int total = 0;
  for (const FontRun& run : splitRuns(s, fonts)) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(fonts[run.font], run.text.c_str(), &w, &h) == 0) total += w;
  }
  return total;
}
}  // namespace

std::vector<FontRun> splitRuns(std::string_view line, const std::vector<TTF_Font*>& fonts) {
  std::vector<FontRun> runs;
  forEachCodePoint(line, [&](size_t at, size_t len, uint32_t cp) {
    // A code point that no font has comes back as the chain's size and is clamped to the last
    // font, so the index is valid for any chain that is not empty.
    const size_t f = std::min(fontFor(cp, fonts), fonts.empty() ? size_t{0} : fonts.size() - 1);
    // A run ends only where the font changes. If the first font has the Latin letters and the
    // second has 漢, "ab漢c" gives "ab", "漢", "c", which joined in order are the line again.
    if (runs.empty() || runs.back().font != f) runs.push_back({f, {}});
    runs.back().text.append(line.substr(at, len));
  });
  return runs;
}

TextLayout TtfTextRenderer::layout(std::string_view text, float fontSize, float wrapWidth) {
  const std::vector<TTF_Font*> fonts = fonts_->chain(FontLibrary::pixelSizeFor(fontSize));
  if (fonts.empty() || text.empty()) return {};
  const auto widthOf = [&fonts](std::string_view s) { return runsWidth(s, fonts); };
  // 0 tells layoutText() not to wrap, and is used for zero, negative, infinite or NaN widths. A
  // width of 0.5 would truncate to that same 0, so it is raised to 1.
  const int wrap = (std::isfinite(wrapWidth) && wrapWidth > 0) ? std::max(1, static_cast<int>(wrapWidth)) : 0;
  // Replacement comes before measuring, so the widths belong to the characters that will be drawn
  // and rasterize() can use the lines as they are.
  return layoutText(replaceMissingGlyphs(text, fonts), wrap, fontPitch(fonts.front()), widthOf);
}

Size TtfTextRenderer::measure(const TextMeasureRequest& request) {
  const TextLayout l = layout(request.text, request.fontSize, request.box.width);
  return {static_cast<float>(l.width), static_cast<float>(l.height())};
}

TextRaster TtfTextRenderer::rasterize(const TextLayout& layout, float fontSize, float areaWidth,
                                      TextAlign align, int outline) {
  TextRaster raster;
  if (layout.lines.empty()) return raster;
  const int px = FontLibrary::pixelSizeFor(fontSize);
  const std::vector<TTF_Font*> fonts = fonts_->chain(px);
  if (fonts.empty()) return raster;
  const int area = (std::isfinite(areaWidth) && areaWidth > 0) ? static_cast<int>(std::lround(areaWidth)) : layout.width;
  raster.fill = paintLines(fonts, layout, area, align, 0);
  if (outline > 0) {
    const std::vector<TTF_Font*> stroked = fonts_->chain(px, outline);
    // Runs are chosen by chain index, so a stroked chain of another length could put a run in a
    // different font than the fill. The stroke is then left out and `outline` stays 0.
    if (stroked.size() == fonts.size()) {
      raster.stroke = paintLines(stroked, layout, area, align, outline);
      raster.outline = outline;
    }
  }
  return raster;
}

}  // namespace eng
