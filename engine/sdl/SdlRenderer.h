#pragma once
// The draw backend on an SDL_Renderer (a window's, or a software one over a
// surface for headless screenshots). Everything is drawn as textured or
// coloured triangles, so any rotation, scale and anchor of the node tree
// comes out exactly; design points map to output pixels through the
// show-all viewport.
#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/sdl/TtfTextRenderer.h"

namespace eng {

class SdlRenderer final : public Renderer {
 public:
  // Label textures unused for this many frames are dropped.
  static constexpr unsigned long kLabelKeepFrames = 120;

  // `renderer` is not owned and must outlive this object.
  SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<TtfTextRenderer> text);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Where the design area lies in the output, in output pixels.
  void setViewport(const Viewport& viewport) { viewport_ = viewport; }
  const Viewport& viewport() const { return viewport_; }

  void beginFrame() override;
  void endFrame() override;
  void drawSprite(const SpriteDraw& sprite) override;
  void drawRect(const RectDraw& rect) override;
  void drawLabel(const LabelDraw& label) override;
  void pushClip(const Rect& rect) override;
  void popClip() override;

  // Forgets every texture (they are made again on next use): after the
  // drawing device was reset, textures made from files and from text alike.
  void reloadTextures();
  size_t textureCount() const { return textures_.size(); }
  size_t labelTextureCount() const { return labels_.size(); }

  // The pixel rectangle a design rectangle covers in the output.
  SDL_Rect toPixels(const Rect& design) const;
  SDL_FPoint toPixel(Vec2 design) const;

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const;
  };
  using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
  struct Texture {
    TexturePtr texture;  // null: the file is missing or unreadable
    int width = 0, height = 0;
  };
  struct LabelTexture {
    TexturePtr fill, stroke;
    int width = 0, height = 0, outline = 0;
    unsigned long lastUsed = 0;
  };

  const Texture& texture(std::string_view name);
  LabelTexture& labelTexture(const LabelDraw& label);
  TexturePtr upload(SDL_Surface* surface);
  // Draws the quadrilateral with world corners BL, BR, TR, TL, textured
  // with the texture coordinates `uv` (0..1, v down) of those corners.
  void quad(const std::array<Vec2, 4>& corners, SDL_Texture* tex,
            const std::array<SDL_FPoint, 4>& uv, SDL_Color color);
  // The same as one rectangle fill or copy, when the quadrilateral stands
  // upright on screen and its texture region is a whole-pixel rectangle
  // the right way up: in software that is many times cheaper than
  // triangles. False, drawing nothing, otherwise.
  bool uprightQuad(const std::array<SDL_FPoint, 4>& pixels, SDL_Texture* tex,
                   const std::array<SDL_FPoint, 4>& uv, SDL_Color color);
  void applyClip();

  SDL_Renderer* renderer_;
  std::shared_ptr<TtfTextRenderer> text_;
  Viewport viewport_;
  std::map<std::string, Texture, std::less<>> textures_;
  std::map<std::string, LabelTexture, std::less<>> labels_;
  std::vector<SDL_Rect> clips_;
  unsigned long frame_ = 0;
};

}  // namespace eng
