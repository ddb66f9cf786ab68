#pragma once
// A rectangle of a texture: the picture a sprite shows.
#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace eng {

class SpriteFrame : public Ref {
 public:
  // `rect` in pixels from the texture's top-left corner; `originalSize` is
  // the untrimmed size, `offset` the trimmed rectangle's centre offset from
  // the untrimmed centre (points = pixels).
  static SpriteFrame* create(const std::string& texture, const Rect& rect, bool rotated = false,
                             Vec2 offset = {}, Size originalSize = {});
  const std::string& getTextureName() const { return texture_; }
  const Rect& getRect() const { return rect_; }
  bool isRotated() const { return rotated_; }
  Vec2 getOffset() const { return offset_; }
  Size getOriginalSize() const { return originalSize_; }

 private:
  std::string texture_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
};

}  // namespace eng
