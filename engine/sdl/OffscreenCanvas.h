#pragma once
// A 640 x 960 picture of the design area drawn by SDL's software renderer:
// works with no display and no video subsystem. Used for every screenshot.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/sdl/SdlRenderer.h"

namespace eng {

class OffscreenCanvas {
 public:
  explicit OffscreenCanvas(std::shared_ptr<TtfTextRenderer> text);
  ~OffscreenCanvas();
  OffscreenCanvas(const OffscreenCanvas&) = delete;
  OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

  bool valid() const { return renderer_ != nullptr; }
  // Null unless valid().
  SdlRenderer* renderer() { return drawer_.get(); }
  SDL_Surface* surface() { return surface_; }

  // Draws the director's running scene onto the canvas (the director's own
  // renderer is put back afterwards).
  void drawScene(Director& director);
  // Writes the canvas as PNG; false with a reason in `error`.
  bool savePng(const std::string& path, std::string* error = nullptr) const;

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> drawer_;
};

}  // namespace eng
