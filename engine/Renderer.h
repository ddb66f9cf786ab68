#pragma once
// What the draw traversal asks of a drawing backend. All coordinates are
// design points (640 x 960, origin bottom left); the backend maps them to its
// pixels through the show-all viewport. Called on the main thread between
// beginFrame and endFrame, in drawing order (back to front).
#include <array>
#include <string>
#include <string_view>

#include "engine/Geometry.h"

namespace eng {

enum class TextAlign { Left, Center, Right };

// Where a node's content lands: `toWorld` maps the node's content space
// (0,0)-(size) to design points (position, anchor, scale, rotation of the
// node and all its ancestors); `corners` are the content rectangle's corners
// in the world: bottom-left, bottom-right, top-right, top-left.
struct DrawPlacement {
  AffineTransform toWorld;
  Size size;
  std::array<Vec2, 4> corners;
};

struct SpriteDraw {
  DrawPlacement placement;
  std::string_view texture;  // packaged file name of the texture, e.g. "Btn3.png"
  Rect source;               // pixels, from the texture's top-left corner
  bool rotated = false;      // stored turned 90 degrees clockwise in the sheet
  Color3B color;             // multiplied into the texels
  uint8_t opacity = 255;
};

struct RectDraw {
  DrawPlacement placement;
  Color3B color;
  uint8_t opacity = 255;  // the node's opacity times the colour's alpha
};

struct LabelDraw {
  DrawPlacement placement;  // size = the label's content size
  std::string_view text;
  std::string_view font;    // as the game named it; the backend falls back
  float fontSize = 0;
  Size box;                 // (0,0): no box, one line per line break
  TextAlign align = TextAlign::Left;  // horizontal, inside the box; top aligned
  Color3B color;
  bool stroke = false;
  Color3B strokeColor;
  float strokeWidth = 0;
  uint8_t opacity = 255;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void beginFrame() = 0;
  virtual void endFrame() = 0;
  virtual void drawSprite(const SpriteDraw& sprite) = 0;
  virtual void drawRect(const RectDraw& rect) = 0;
  virtual void drawLabel(const LabelDraw& label) = 0;
  // Restricts drawing to `rect` (already intersected with every enclosing
  // clip) until the matching popClip, which restores the enclosing clip.
  virtual void pushClip(const Rect& rect) = 0;
  virtual void popClip() = 0;
};

}  // namespace eng
