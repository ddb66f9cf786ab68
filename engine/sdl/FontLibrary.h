#pragma once
// TrueType fonts through SDL2_ttf, made once per pixel size and outline
// width from the font file mapped into memory once (no file access per size).
// Every font name the game uses falls back to one CJK-capable default font:
// the packaged "fonts/wqy-microhei.ttc", else the system copy.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace eng {

// A file mapped read-only into memory (empty when it cannot be): the pages
// FreeType reads are loaded on demand, nothing is copied.
class MappedFile {
 public:
  MappedFile() = default;
  explicit MappedFile(const std::string& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile& operator=(MappedFile&& o) noexcept;

  const unsigned char* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
};

class FontLibrary {
 public:
  static constexpr std::string_view kPackagedFont = "fonts/wqy-microhei.ttc";
  static constexpr std::string_view kSystemFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  static constexpr int kMaxPixelSize = 400;

  // Initialises SDL_ttf (balanced in the destructor) and finds the default
  // font file: `fontFile` when given, else the packaged font through the
  // file service, else the system one.
  explicit FontLibrary(std::string fontFile = "");
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // False when no font file could be opened; labels then measure and draw
  // nothing (one log line).
  bool available();
  const std::string& fontFile() const { return file_; }

  // The font for a pixel size (clamped to 1..kMaxPixelSize); `outline` > 0
  // gives the stroked variant. Null when unavailable.
  TTF_Font* font(int pixelSize, int outline = 0);
  static int pixelSizeFor(float fontSize);

 private:
  struct Closer {
    void operator()(TTF_Font* f) const;
  };
  std::string file_;
  MappedFile bytes_;  // the font file; every size reads from it
  bool loaded_ = false;
  bool ttfReady_ = false;
  bool warned_ = false;
  std::map<std::pair<int, int>, std::unique_ptr<TTF_Font, Closer>> fonts_;
};

}  // namespace eng
