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

int fontPitch(TTF_Font* font) { return std::max(TTF_FontLineSkip(font), TTF_FontHeight(font)); }

SurfacePtr blankSurface(int w, int h) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32,
                                              SDL_PIXELFORMAT_ARGB8888));
  if (s) SDL_FillRect(s.get(), nullptr, 0);
  return s;
}

// Draws each line in white at its aligned place. A stroked font's glyphs
// come out `pad` larger on every side, already shifted by it, so only the
// canvas grows.
SurfacePtr paintLines(TTF_Font* font, const TextLayout& layout, int areaWidth, TextAlign align,
                      int pad) {
  SurfacePtr canvas = blankSurface(areaWidth + 2 * pad, layout.height() + 2 * pad);
  if (!canvas) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    if (line.text.empty()) continue;
    SurfacePtr glyphs(TTF_RenderUTF8_Blended(font, line.text.c_str(), white));
    if (!glyphs) continue;
    // Copy, not blend: lines never overlap and blending onto a transparent
    // canvas would darken the edges.
    SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_NONE);
    SDL_Rect at{alignedLineX(line.width, areaWidth, align), static_cast<int>(i) * layout.lineHeight,
                glyphs->w, glyphs->h};
    SDL_BlitSurface(glyphs.get(), nullptr, canvas.get(), &at);
  }
  return canvas;
}

}  // namespace

void TextRaster::Free::operator()(SDL_Surface* s) const {
  if (s) SDL_FreeSurface(s);
}

int alignedLineX(int lineWidth, int areaWidth, TextAlign align) {
  switch (align) {
    case TextAlign::Center:
      return (areaWidth - lineWidth) / 2;
    case TextAlign::Right:
      return areaWidth - lineWidth;
    case TextAlign::Left:
      break;
  }
  return 0;
}

TtfTextRenderer::TtfTextRenderer(std::shared_ptr<FontLibrary> fonts) : fonts_(std::move(fonts)) {}

std::string replaceMissingGlyphs(std::string_view text, TTF_Font* font) {
  // Valid UTF-8 from here on: one code point at a time.
  const std::string clean = sanitizeUtf8(text);
  const std::string mark = TTF_GlyphIsProvided32(font, 0xFFFD) ? "\xEF\xBF\xBD" : "?";
  std::string out;
  out.reserve(clean.size());
  for (size_t i = 0; i < clean.size();) {
    const auto lead = static_cast<unsigned char>(clean[i]);
    const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t cp = len == 1 ? lead : lead & (0x7F >> len);
    for (size_t k = 1; k < len && i + k < clean.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(clean[i + k]) & 0x3F);
    const bool control = cp < 0x20;  // line breaks stay for the layout
    if (control || TTF_GlyphIsProvided32(font, cp))
      out.append(clean, i, len);
    else
      out += mark;
    i += len;
  }
  return out;
}

TextLayout TtfTextRenderer::layout(std::string_view text, float fontSize, float wrapWidth) {
  TTF_Font* font = fonts_->font(FontLibrary::pixelSizeFor(fontSize));
  if (!font || text.empty()) return {};
  const auto widthOf = [font](std::string_view s) {
    const std::string z(s);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, z.c_str(), &w, &h) != 0) return 0;
    return w;
  };
  const int wrap = (std::isfinite(wrapWidth) && wrapWidth > 0) ? std::max(1, static_cast<int>(wrapWidth)) : 0;
  return layoutText(replaceMissingGlyphs(text, font), wrap, fontPitch(font), widthOf);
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
  TTF_Font* font = fonts_->font(px);
  if (!font) return raster;
  const int area = (std::isfinite(areaWidth) && areaWidth > 0) ? static_cast<int>(std::lround(areaWidth)) : layout.width;
  raster.fill = paintLines(font, layout, area, align, 0);
  if (outline > 0) {
    if (TTF_Font* stroked = fonts_->font(px, outline)) {
      raster.stroke = paintLines(stroked, layout, area, align, outline);
      raster.outline = outline;
    }
  }
  return raster;
}

}  // namespace eng
