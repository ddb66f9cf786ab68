#include "engine/sdl/FontLibrary.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Services.h"

namespace eng {

MappedFile::MappedFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < (1LL << 31)) {
    void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      data_ = static_cast<const unsigned char*>(p);
      size_ = static_cast<size_t>(st.st_size);
    }
  }
  ::close(fd);
}

MappedFile::~MappedFile() {
  if (data_) munmap(const_cast<unsigned char*>(data_), size_);
}

MappedFile& MappedFile::operator=(MappedFile&& o) noexcept {
  if (this != &o) {
    if (data_) munmap(const_cast<unsigned char*>(data_), size_);
    data_ = std::exchange(o.data_, nullptr);
    size_ = std::exchange(o.size_, 0);
  }
  return *this;
}

void FontLibrary::Closer::operator()(TTF_Font* f) const {
  if (f) TTF_CloseFont(f);
}

FontLibrary::FontLibrary(std::string fontFile) : file_(std::move(fontFile)) {
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) Log("fonts: TTF_Init failed: %s", TTF_GetError());
  if (file_.empty()) file_ = Services::files().fullPath(kPackagedFont);
  std::error_code ec;
  if (file_.empty() || !std::filesystem::is_regular_file(file_, ec)) file_ = std::string(kSystemFont);
}

FontLibrary::~FontLibrary() {
  fonts_.clear();
  if (ttfReady_) TTF_Quit();
}

int FontLibrary::pixelSizeFor(float fontSize) {
  if (!std::isfinite(fontSize)) return 1;
  return std::clamp(static_cast<int>(std::lround(fontSize)), 1, kMaxPixelSize);
}

bool FontLibrary::available() { return font(12) != nullptr; }

TTF_Font* FontLibrary::font(int pixelSize, int outline) {
  if (!ttfReady_) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  outline = std::clamp(outline, 0, 32);
  const auto key = std::make_pair(pixelSize, outline);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
  if (!loaded_) {
    loaded_ = true;
    bytes_ = MappedFile(file_);
  }
  TTF_Font* f = bytes_.empty() ? nullptr
                               : TTF_OpenFontIndexRW(SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size())), 1,
                                                     pixelSize, 0);
  if (!f) {
    if (!warned_) Log("fonts: cannot open %s: %s", file_.c_str(), TTF_GetError());
    warned_ = true;
    fonts_.emplace(key, nullptr);  // do not retry every frame
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  if (outline > 0) TTF_SetFontOutline(f, outline);
  fonts_.emplace(key, std::unique_ptr<TTF_Font, Closer>(f));
  return f;
}

}  // namespace eng
