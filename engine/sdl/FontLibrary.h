#pragma once
// TrueType fonts through SDL2_ttf, made once per pixel size and outline
// width from the font file mapped into memory once (no file access per size).
// Every font name the game uses falls back to one CJK-capable default font:
// the packaged "fonts/wqy-microhei.ttc", else the system copy.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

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
  MappedFile(MappedFile&& o) noexcept { *this = std::move(o); }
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
  // Fonts of Debian font packages for the glyphs the CJK font lacks (emoji,
  // symbols: fonts-symbola; other scripts: fonts-dejavu-core), asked in this
  // order; those not installed are skipped.
  static constexpr std::string_view kFallbackFonts[] = {
      "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
  };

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
  TTF_Font* font(int pixelSize, int outline = 0) { return chainFont(0, pixelSize, outline); }
  // The default font first, then each fallback that opens: the fonts a text
  // is drawn in, glyph by glyph the first one that has it.
  std::vector<TTF_Font*> chain(int pixelSize, int outline = 0);
  const std::vector<std::string>& chainFiles() const { return files_; }
  static int pixelSizeFor(float fontSize);

 private:
  struct Closer {
    void operator()(TTF_Font* f) const;
  };
  TTF_Font* chainFont(size_t index, int pixelSize, int outline);

  std::string file_;
  std::vector<std::string> files_;  // file_, then the installed fallbacks
  std::vector<MappedFile> bytes_;   // each file mapped once; every size reads from it
  std::vector<bool> warned_;
  bool ttfReady_ = false;
  std::map<std::tuple<size_t, int, int>, std::unique_ptr<TTF_Font, Closer>> fonts_;
};

}  // namespace eng
