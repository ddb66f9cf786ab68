/*
 * Fills in a new sprite frame and hands it to autorelease.
 */
#include "engine/SpriteFrame.h"

namespace eng {

SpriteFrame* SpriteFrame::create(const std::string& texture, const Rect& rect, bool rotated,
                                 Vec2 offset, Size originalSize) {
  auto* frame = new SpriteFrame();
  frame->texture_ = texture;
  frame->rect_ = rect;
  frame->rotated_ = rotated;
  frame->offset_ = offset;
  // Without an original size the frame counts as untrimmed; one positive side is enough to use the
  // given size.
  frame->originalSize_ =
      (originalSize.width > 0 || originalSize.height > 0) ? originalSize : rect.size;
  frame->autorelease();
  return frame;
}

}  // namespace eng
