#include "engine/sdl/OffscreenCanvas.h"

#include <SDL_image.h>

#include "engine/Log.h"

namespace eng {

OffscreenCanvas::OffscreenCanvas(std::shared_ptr<TtfTextRenderer> text) {
  const int w = static_cast<int>(Director::kDesignSize.width);
  const int h = static_cast<int>(Director::kDesignSize.height);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    Log("screenshot: no software renderer: %s", SDL_GetError());
    return;
  }
  drawer_ = std::make_unique<SdlRenderer>(renderer_, std::move(text));
  drawer_->setViewport(Director::showAllViewport(Director::kDesignSize));
}

OffscreenCanvas::~OffscreenCanvas() {
  drawer_.reset();  // its textures belong to renderer_
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenCanvas::drawScene(Director& director) {
  if (!drawer_) return;
  Renderer* previous = director.getRenderer();
  director.setRenderer(drawer_.get());
  director.drawScene();
  director.setRenderer(previous);
}

bool OffscreenCanvas::savePng(const std::string& path, std::string* error) const {
  if (!surface_) {
    if (error) *error = "no canvas";
    return false;
  }
  if (IMG_SavePNG(surface_, path.c_str()) != 0) {
    if (error) *error = std::string("cannot write ") + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace eng
