#pragma once
// A Renderer that keeps what it was asked to draw, for tests that check the
// draw order, clipping and what reaches the backend.
#include <string>
#include <vector>

#include "engine/Renderer.h"

namespace eng::test {

struct DrawCall {
  enum class Kind { Sprite, Rect, Label, PushClip, PopClip } kind;
  std::string name;  // texture (sprite), text (label)
  Rect bounds;       // world box of the drawn rectangle, or the clip rectangle
  Color3B color;
  uint8_t opacity = 255;
  Rect source;       // sprite source rectangle
};

class RecordingRenderer final : public Renderer {
 public:
  void beginFrame() override;
  void endFrame() override { ++frames; }
  void drawSprite(const SpriteDraw& sprite) override;
  void drawRect(const RectDraw& rect) override;
  void drawLabel(const LabelDraw& label) override;
  void pushClip(const Rect& rect) override;
  void popClip() override;

  // Names of sprite and label draws, in order.
  std::vector<std::string> drawnNames() const;

  std::vector<DrawCall> calls;  // of the last frame
  int frames = 0;
  int clipDepth = 0;
  int maxClipDepth = 0;
};

}  // namespace eng::test
