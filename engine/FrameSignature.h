#pragma once
// A Renderer that draws nothing and folds every call of a frame into one
// 64-bit signature (FNV-1a, word by word, over what the call would put on screen). Two frames
// with the same signature look the same, so a host can skip drawing a frame
// that nothing changed: no action moved, no label changed, no node came or
// went, no transition ran.
#include <cstdint>
#include <string_view>

#include "engine/Renderer.h"

namespace eng {

class FrameSignature final : public Renderer {
 public:
  void beginFrame() override { hash_ = kOffset; }
  void endFrame() override {}
  void drawSprite(const SpriteDraw& sprite) override;
  void drawRect(const RectDraw& rect) override;
  void drawLabel(const LabelDraw& label) override;
  void pushClip(const Rect& rect) override;
  void popClip() override;

  // The signature of the last frame visited.
  uint64_t value() const { return hash_; }

 private:
  static constexpr uint64_t kOffset = 1469598103934665603ULL;
  void mix(const void* bytes, size_t n);
  void mix(std::string_view text);
  template <typename T>
  void mixValue(const T& v) {
    mix(&v, sizeof v);
  }
  void mixPlacement(const DrawPlacement& p);
  void mixColor(const Color3B& c, uint8_t opacity);

  uint64_t hash_ = kOffset;
};

}  // namespace eng
