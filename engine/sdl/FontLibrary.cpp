/*
 * Opens TrueType fonts on demand from memory-mapped files and caches them by file index, pixel
 * size and outline. The constructor settles files_, with the default font at index 0, and sizes
 * bytes_ and warned_ to match it; font and chain both go through chainFont. Open fonts keep
 * reading from the mappings, so a mapping must outlast its fonts.
 */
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
  // mmap rejects a length of zero, and the upper limit keeps the size within the int that
  // chainFont passes to SDL.
  if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < (1LL << 31)) {
    // The mapping stays valid after the descriptor is closed below.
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
    // Emptying the source leaves its destructor nothing to unmap, so each mapping has one owner.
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
  // The system path is taken without checking that it exists; if it cannot be opened, chainFont
  // logs that on first use.
  if (file_.empty() || !std::filesystem::is_regular_file(file_, ec)) file_ = std::string(kSystemFont);
  files_.push_back(file_);
  for (std::string_view extra : kFallbackFonts)
    if (std::filesystem::is_regular_file(std::string(extra), ec)) files_.emplace_back(extra);
  bytes_.resize(files_.size());
  warned_.assign(files_.size(), false);
}

FontLibrary::~FontLibrary() {
  // Members are destroyed only after this body, so without the explicit clear the fonts would be
  // closed after TTF_Quit.
  fonts_.clear();
  if (ttfReady_) TTF_Quit();
}

int FontLibrary::pixelSizeFor(float fontSize) {
  // lround has no defined result for NaN or infinity. Otherwise 23.5 gives 24 and 0 gives 1.
  if (!std::isfinite(fontSize)) return 1;
  return std::clamp(static_cast<int>(std::lround(fontSize)), 1, kMaxPixelSize);
}

bool FontLibrary::available() { return font(12) != nullptr; }

std::vector<TTF_Font*> FontLibrary::chain(int pixelSize, int outline) {
  std::vector<TTF_Font*> out;
  if (TTF_Font* first = chainFont(0, pixelSize, outline)) out.push_back(first);
  if (out.empty()) return out;  // without the default font, nothing shows
  for (size_t i = 1; i < files_.size(); ++i)
    if (TTF_Font* f = chainFont(i, pixelSize, outline)) out.push_back(f);
  return out;
}

TTF_Font* FontLibrary::chainFont(size_t index, int pixelSize, int outline) {
  if (!ttfReady_ || index >= files_.size()) return nullptr;
  // Clamping before the key is built lets requests for 400 and 900 pixels share one cached font.
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  outline = std::clamp(outline, 0, 32);
  const auto key = std::make_tuple(index, pixelSize, outline);
  // A cached null is an earlier failure and is returned as such.
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
  if (bytes_[index].empty()) bytes_[index] = MappedFile(files_[index]);
  const MappedFile& bytes = bytes_[index];
  // The 1 hands the SDL stream over to SDL_ttf to close; the 0 picks the first face of a font
  // collection.
  TTF_Font* f = bytes.empty() ? nullptr
                              : TTF_OpenFontIndexRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1,
                                                    pixelSize, 0);
  if (!f) {
    if (!warned_[index]) Log("fonts: cannot open %s: %s", files_[index].c_str(), TTF_GetError());
    warned_[index] = true;
    fonts_.emplace(key, nullptr);  // do not retry every frame
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  // The outline is a setting of the font object itself, hence its place in the key.
  if (outline > 0) TTF_SetFontOutline(f, outline);
  fonts_.emplace(key, std::unique_ptr<TTF_Font, Closer>(f));
  return f;
}

}  // namespace eng
