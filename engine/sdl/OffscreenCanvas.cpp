/*
 * Draws scenes into an SDL surface in memory and writes that surface as a PNG through libpng.
 * Surface, software renderer and SdlRenderer are created in that order, each on top of the one
 * before, and released in reverse. When a step fails, the later ones stay null and drawScene does
 * nothing. savePng writes whatever the surface holds at that moment, so drawScene comes first.
 */
#include "engine/sdl/OffscreenCanvas.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/Log.h"

namespace eng {
namespace {

// Screenshots are written for speed, not size: zlib's fastest level and one
// cheap row filter (the default tries five filters on every row and spends
// most of a screenshot's time compressing).
constexpr int kPngCompressionLevel = 1;

bool WritePng(SDL_Surface* surface, const std::string& path, std::string& error) {
  // The owning pointer closes the file on every return path, including the one taken after a
  // libpng error.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) {
    error = "cannot open " + path + " for writing";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // info is also null when png could not be created, so one test covers both failures.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "no memory for the PNG writer";
    return false;
  }
  // Rows as R, G, B, A bytes, converted from the surface's own format.
  const int w = surface->w, h = surface->h;
  std::vector<png_byte> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // ABGR8888 names a packed 32-bit value; on a little-endian machine its bytes lie in memory as R,
  // G, B, A, the order PNG_COLOR_TYPE_RGBA expects.
  const bool converted = SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch,
                                           SDL_PIXELFORMAT_ABGR8888, pixels.data(), w * 4) == 0;
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rows[static_cast<size_t>(y)] = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
  // libpng reports an error by jumping back to this setjmp, which then returns non-zero. Both
  // vectors are built before it, so the jump skips no destructor and they are freed on return.
  if (!converted || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "cannot write " + path;
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, kPngCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Written data may still sit in the stdio buffer, so a full disk can show up only here; the
  // result of the later fclose is not looked at.
  if (std::fflush(file.get()) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

OffscreenCanvas::OffscreenCanvas(std::shared_ptr<TtfTextRenderer> text) {
  const int w = static_cast<int>(Director::kDesignSize.width);
  const int h = static_cast<int>(Director::kDesignSize.height);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    Log("screenshot: no software renderer: %s", SDL_GetError());
    return;
  }
  // Created only once renderer_ exists, so a non-null drawer_ means that the whole chain
  // succeeded.
  drawer_ = std::make_unique<SdlRenderer>(renderer_, std::move(text));
  drawer_->setViewport(Director::showAllViewport(Director::kDesignSize));
}

OffscreenCanvas::~OffscreenCanvas() {
  drawer_.reset();  // its textures belong to renderer_
  // The software renderer draws into surface_, so it is destroyed before the surface is freed.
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
  // WritePng needs a string to fill, while the caller may pass no error pointer.
  std::string why;
  if (WritePng(surface_, path, why)) return true;
  if (error) *error = why;
  return false;
}

}  // namespace eng
