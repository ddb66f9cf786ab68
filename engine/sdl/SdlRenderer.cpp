#include "engine/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/Log.h"
#include "engine/Services.h"

namespace eng {
namespace {

SDL_Color withOpacity(const Color3B& c, uint8_t opacity) { return {c.r, c.g, c.b, opacity}; }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Texture coordinates of the corners BL, BR, TR, TL of a frame cut from a
// sheet of size (w, h). A rotated frame is stored turned 90 degrees
// clockwise: its region is `source` with width and height swapped.
std::array<SDL_FPoint, 4> frameUv(const Rect& source, bool rotated, int w, int h) {
  const float x = source.origin.x, y = source.origin.y;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const auto uv = [&](float px, float py) { return SDL_FPoint{clamp01(px / fw), clamp01(py / fh)}; };
  if (!rotated) {
    const float sw = source.size.width, sh = source.size.height;
    return {uv(x, y + sh), uv(x + sw, y + sh), uv(x + sw, y), uv(x, y)};
  }
  const float rw = source.size.height, rh = source.size.width;  // region in the sheet
  // With source at (10, 20) and size 30 x 50, the region in the sheet is 50 wide and 30 high. The
  // corners BL, BR, TR, TL then read (10, 20), (10, 50), (60, 50), (60, 20), which turns the
  // picture upright again.
  return {uv(x, y), uv(x, y + rh), uv(x + rw, y + rh), uv(x + rw, y)};
}

// Cuts a convex polygon to an axis-aligned pixel rectangle (one pass per
// edge), interpolating position, colour and texture coordinates alike.
std::vector<SDL_Vertex> ClipToRect(std::vector<SDL_Vertex> poly, const SDL_Rect& r) {
  // The order left, right, top, bottom must match the two flags below: edges 0 and 1 test x, 2 and
  // 3 test y, and the even ones keep what is at or above the bound.
  const float bounds[4] = {static_cast<float>(r.x), static_cast<float>(r.x + r.w), static_cast<float>(r.y),
                           static_cast<float>(r.y + r.h)};
  for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
    const bool vertical = edge < 2;     // x = bound, else y = bound
    const bool keepAbove = edge % 2 == 0;  // inside is >= bound, else <= bound
    const auto coord = [&](const SDL_Vertex& v) { return vertical ? v.position.x : v.position.y; };
    const auto inside = [&](const SDL_Vertex& v) {
      return keepAbove ? coord(v) >= bounds[edge] : coord(v) <= bounds[edge];
    };
    std::vector<SDL_Vertex> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const SDL_Vertex& a = poly[i];
      const SDL_Vertex& b = poly[(i + 1) % poly.size()];
      if (inside(a)) out.push_back(a);
      if (inside(a) != inside(b)) {
        // The two ends lie on different sides of the bound, so their coordinates differ and the
        // divisor is not zero. From x = -10 to x = 30 with the bound at 0, t is 10 / 40 = 0.25,
        // and a u running from 0 to 1 becomes 0.25 at the cut.
        const float t = (bounds[edge] - coord(a)) / (coord(b) - coord(a));
        const auto mix = [t](float x, float y) { return x + (y - x) * t; };
        SDL_Vertex m;
        m.position = {mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)};
        m.tex_coord = {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)};
        m.color = a.color;  // one colour per quad
        out.push_back(m);
      }
    }
    // The next edge cuts what this one left. A convex shape gains at most one corner per pass, so
    // a quad ends with no more than eight; one wholly outside becomes empty and stops the loop.
    poly = std::move(out);
  }
  return poly;
}

bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }

// The pixel rectangle of corners BL, BR, TR, TL (y down) when they form an
// upright rectangle the right way round.
std::optional<SDL_FRect> UprightRect(const std::array<SDL_FPoint, 4>& p) {
  if (!Near(p[0].y, p[1].y) || !Near(p[2].y, p[3].y) || !Near(p[0].x, p[3].x) || !Near(p[1].x, p[2].x))
    return std::nullopt;
  if (p[1].x <= p[0].x || p[0].y <= p[3].y) return std::nullopt;  // mirrored or empty
  return SDL_FRect{p[3].x, p[3].y, p[1].x - p[0].x, p[0].y - p[3].y};
}

}  // namespace

void SdlRenderer::TextureDeleter::operator()(SDL_Texture* t) const {
  if (t) SDL_DestroyTexture(t);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<TtfTextRenderer> text)
    : renderer_(renderer), text_(std::move(text)) {}

SdlRenderer::~SdlRenderer() = default;

SDL_FPoint SdlRenderer::toPixel(Vec2 p) const {
  // Design y grows upwards and pixel y downwards, hence the flip: y equal to the design height
  // lands on viewport_.y, and y = 0 lands the scaled design height below it.
  return {viewport_.x + p.x * viewport_.scale,
          viewport_.y + (Director::kDesignSize.height - p.y) * viewport_.scale};
}

SDL_Rect SdlRenderer::toPixels(const Rect& r) const {
  const SDL_FPoint a = toPixel({r.getMinX(), r.getMaxY()});
  const SDL_FPoint b = toPixel({r.getMaxX(), r.getMinY()});
  // Edges are rounded, not the size, so two rectangles sharing a design edge also share the pixel
  // edge, without gap or overlap. Edges at 10.4 and 20.6 become 10 and 21, a width of 11.
  const int x0 = static_cast<int>(std::lround(a.x)), y0 = static_cast<int>(std::lround(a.y));
  const int x1 = static_cast<int>(std::lround(b.x)), y1 = static_cast<int>(std::lround(b.y));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void SdlRenderer::beginFrame() {
  ++frame_;
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // Untextured triangles (colour layers) blend by the draw blend mode.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // Nothing lands in the borders around the design area.
  clips_.push_back(toPixels(Rect(0, 0, Director::kDesignSize.width, Director::kDesignSize.height)));
  applyClip();
}

void SdlRenderer::endFrame() {
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  // A label last drawn in frame 10 survives the end of frame 130 (difference 120) and goes at the
  // end of frame 131.
  std::erase_if(labels_, [this](const auto& entry) { return frame_ - entry.second.lastUsed > kLabelKeepFrames; });
}

void SdlRenderer::reloadTextures() {
  // Failed lookups are forgotten too, so a file that was missing before is tried again.
  textures_.clear();
  labels_.clear();
}

SdlRenderer::TexturePtr SdlRenderer::upload(SDL_Surface* surface) {
  // A null surface passes through quietly, which is how a label without a stroke gets a null
  // stroke texture. The surface stays the caller's to free.
  if (!surface) return nullptr;
  TexturePtr tex(SDL_CreateTextureFromSurface(renderer_, surface));
  if (!tex) {
    Log("renderer: cannot make a texture: %s", SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
  return tex;
}

const SdlRenderer::Texture& SdlRenderer::texture(std::string_view name) {
  // Failures are cached as well, as entries with a null texture, so a missing file is read and
  // logged once and not on every draw. Map entries do not move, so the returned reference holds
  // until reloadTextures().
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  Texture entry;
  const std::string path = Services::files().fullPath(name);
  const Bytes bytes = path.empty() ? Bytes{} : Services::files().readBinary(path);
  if (bytes.empty()) {
    Log("renderer: texture \"%.*s\" not found", static_cast<int>(name.size()), name.data());
  } else if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    Log("renderer: texture \"%.*s\" too large", static_cast<int>(name.size()), name.data());
  } else {
    // The RWops reads straight from `bytes`, which must live until decoding is done; the 1 in the
    // load call closes it afterwards.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) {
      Log("renderer: texture \"%.*s\" unreadable: %s", static_cast<int>(name.size()), name.data(),
          IMG_GetError());
    } else {
      entry.width = surface->w;
      entry.height = surface->h;
      entry.texture = upload(surface);
      SDL_FreeSurface(surface);
    }
  }
  return textures_.emplace(std::string(name), std::move(entry)).first->second;
}

void SdlRenderer::quad(const std::array<Vec2, 4>& corners, SDL_Texture* tex,
                       const std::array<SDL_FPoint, 4>& uv, SDL_Color color) {
  if (clips_.empty() || clips_.back().w <= 0 || clips_.back().h <= 0) return;
  std::array<SDL_FPoint, 4> pixels;
  for (size_t i = 0; i < 4; ++i) pixels[i] = toPixel(corners[i]);
  if (uprightQuad(pixels, tex, uv, color)) return;
  std::vector<SDL_Vertex> poly(4);
  for (size_t i = 0; i < 4; ++i) {
    poly[i].position = pixels[i];
    poly[i].color = color;
    poly[i].tex_coord = uv[i];
  }
  // Cut to the clip rectangle first: SDL's software rasteriser faults on
  // triangles reaching far beyond its surface (a picture zoomed past the
  // screen).
  poly = ClipToRect(std::move(poly), clips_.back());
  if (poly.size() < 3) return;
  // A fan around the centre, never two triangles forming an upright
  // rectangle: on that shape SDL's software renderer takes a plain copy and
  // ignores texture coordinates that run across (a frame stored turned).
  SDL_Vertex centre{};
  for (const SDL_Vertex& v : poly) {
    centre.position.x += v.position.x / static_cast<float>(poly.size());
    centre.position.y += v.position.y / static_cast<float>(poly.size());
    centre.tex_coord.x += v.tex_coord.x / static_cast<float>(poly.size());
    centre.tex_coord.y += v.tex_coord.y / static_cast<float>(poly.size());
  }
  centre.color = color;
  const int n = static_cast<int>(poly.size());
  poly.push_back(centre);
  std::vector<int> fan;
  fan.reserve(static_cast<size_t>(n) * 3);
  for (int i = 0; i < n; ++i) fan.insert(fan.end(), {i, (i + 1) % n, n});
  SDL_RenderGeometry(renderer_, tex, poly.data(), n + 1, fan.data(), static_cast<int>(fan.size()));
}

bool SdlRenderer::uprightQuad(const std::array<SDL_FPoint, 4>& pixels, SDL_Texture* tex,
                              const std::array<SDL_FPoint, 4>& uv, SDL_Color color) {
  const auto dst = UprightRect(pixels);
  if (!dst) return false;
  if (!tex) {
    // An opaque fill replaces what is under it: no blending needed.
    SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer_, &*dst);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
  }
  // BL, BR, TR, TL must be the region's corners in that order, v down.
  if (!Near(uv[0].x, uv[3].x) || !Near(uv[1].x, uv[2].x) || !Near(uv[0].y, uv[1].y) || !Near(uv[2].y, uv[3].y) ||
      uv[1].x <= uv[0].x || uv[0].y <= uv[3].y)
    return false;
  int w = 0, h = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) != 0) return false;
  const float x0 = uv[3].x * static_cast<float>(w), y0 = uv[3].y * static_cast<float>(h);
  const float x1 = uv[1].x * static_cast<float>(w), y1 = uv[1].y * static_cast<float>(h);
  const auto whole = [](float v) { return Near(v, std::round(v)); };
  if (!whole(x0) || !whole(y0) || !whole(x1) || !whole(y1)) return false;
  const SDL_Rect src{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                     static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0))};
  SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(tex, color.a);
  // Each copy sets both; triangles ignore them (their colour is per corner).
  SDL_RenderCopyF(renderer_, tex, &src, &*dst);
  return true;
}

void SdlRenderer::drawSprite(const SpriteDraw& s) {
  if (s.opacity == 0 || s.placement.size.width <= 0 || s.placement.size.height <= 0) return;
  const Texture& t = texture(s.texture);
  if (!t.texture) return;
  quad(s.placement.corners, t.texture.get(),
       frameUv(s.source, s.rotated, t.width, t.height), withOpacity(s.color, s.opacity));
}

void SdlRenderer::drawRect(const RectDraw& r) {
  if (r.opacity == 0 || r.placement.size.width <= 0 || r.placement.size.height <= 0) return;
  // Without a texture the zero coordinates have no effect; the colour alone fills the shape.
  quad(r.placement.corners, nullptr, {}, withOpacity(r.color, r.opacity));
}

SdlRenderer::LabelTexture& SdlRenderer::labelTexture(const LabelDraw& label) {
  // 0 means no stroke, so a requested stroke is at least one pixel: a width of 0.3 rounds to 0 and
  // is raised to 1.
  const int outline = label.stroke ? std::max(1, static_cast<int>(std::lround(label.strokeWidth))) : 0;
  std::string key(label.text);
  key += '\0';
  // The key holds what changes the rasterised pixels. Colours, opacity and box height are left out
  // because drawLabel() applies them to the finished texture, so a fading label keeps its entry.
  key += std::to_string(FontLibrary::pixelSizeFor(label.fontSize)) + ' ' + std::to_string(label.box.width) + ' ' +
         std::to_string(static_cast<int>(label.align)) + ' ' + std::to_string(outline);
  auto it = labels_.find(key);
  if (it == labels_.end()) {
    const TextLayout layout = text_->layout(label.text, label.fontSize, label.box.width);
    TextRaster raster = text_->rasterize(layout, label.fontSize, label.box.width, label.align, outline);
    LabelTexture entry;
    if (raster.fill) {
      entry.width = raster.fill->w;
      entry.height = raster.fill->h;
      entry.fill = upload(raster.fill.get());
      entry.stroke = upload(raster.stroke.get());
      entry.outline = raster.stroke ? raster.outline : 0;
    }
    it = labels_.emplace(std::move(key), std::move(entry)).first;
  }
  // Stamped on hits and new entries alike, since endFrame() judges age by it.
  it->second.lastUsed = frame_;
  return it->second;
}

void SdlRenderer::drawLabel(const LabelDraw& label) {
  if (label.opacity == 0 || label.text.empty()) return;
  LabelTexture& t = labelTexture(label);
  if (!t.fill) return;
  // Top aligned: the text hangs from the top edge of the content; a box with
  // a height cuts off what runs below it.
  const float top = label.placement.size.height;
  const float boxHeight = label.box.height > 0 ? label.box.height : 0;
  // Example: top 100, text 60 high, box height 40. The fill shows 40 pixels, from y = 60 to 100,
  // with v1 = 40 / 60, so the upper two thirds of the texture. A stroke with pad 2 is 64 high and
  // shows 42, from 60 to 102: it rises above the top by its pad, and both layers end at the same
  // lower edge.
  const auto layer = [&](SDL_Texture* tex, int pad, int w, int h, const Color3B& colour) {
    float shownH = static_cast<float>(h);
    if (boxHeight > 0) shownH = std::min(shownH, boxHeight + pad);
    if (shownH <= 0) return;
    const Rect local(-static_cast<float>(pad), top + pad - shownH, static_cast<float>(w), shownH);
    const float v1 = shownH / static_cast<float>(h);
    quad(label.placement.toWorld.corners(local), tex, {SDL_FPoint{0, v1}, {1, v1}, {1, 0}, {0, 0}},
         withOpacity(colour, label.opacity));
  };
  // The stroke goes first so that the fill covers its inner part.
  if (t.stroke) layer(t.stroke.get(), t.outline, t.width + 2 * t.outline, t.height + 2 * t.outline, label.strokeColor);
  layer(t.fill.get(), 0, t.width, t.height, label.color);
}

void SdlRenderer::pushClip(const Rect& rect) {
  SDL_Rect px = toPixels(rect);
  if (!clips_.empty()) {
    SDL_Rect both{};
    // A nested clip can only shrink the current one. When the two do not meet, an empty rectangle
    // is still pushed, so that each pushClip() keeps its matching popClip().
    if (!SDL_IntersectRect(&px, &clips_.back(), &both)) both = {px.x, px.y, 0, 0};
    px = both;
  }
  clips_.push_back(px);
  applyClip();
}

void SdlRenderer::popClip() {
  // The base clip (the design area) stays until the frame ends.
  if (clips_.size() > 1) clips_.pop_back();
  applyClip();
}

void SdlRenderer::applyClip() {
  if (clips_.empty() || clips_.back().w <= 0 || clips_.back().h <= 0) return;  // quad() draws nothing
  SDL_RenderSetClipRect(renderer_, &clips_.back());
}

}  // namespace eng
