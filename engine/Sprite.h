#pragma once
// A node showing a sprite frame. A sprite asked for a frame or file that
// does not exist is empty (zero size, draws nothing) and logs a line; it is
// never null.
#include <string>

#include "engine/Node.h"
#include "engine/SpriteFrame.h"

namespace eng {

class Sprite : public Node {
 public:
  // Empty sprite.
  static Sprite* create();
  // The whole texture of a packaged PNG file (its size read from the file).
  static Sprite* create(const std::string& file);
  static Sprite* createFromFrameName(const std::string& name);
  static Sprite* createFromFrame(SpriteFrame* frame);
  // A 1 x 1 white picture, drawn as a rectangle in the sprite's colour; scale
  // it to make a bar (the text cursor).
  static Sprite* createWhitePixel();

  bool init() override { return true; }
  bool initWithSpriteFrame(SpriteFrame* frame, const std::string& name);

  // Shows another frame; the content size becomes the frame's size.
  void setSpriteFrame(SpriteFrame* frame);
  void setSpriteFrame(const std::string& name);
  SpriteFrame* getSpriteFrame() const { return frame_.get(); }
  // The frame name it was made from (empty when made from a frame or file).
  const std::string& getFrameName() const { return frameName_; }
  bool isEmpty() const { return !frame_ && !whitePixel_; }
  bool isWhitePixel() const { return whitePixel_; }

  void draw(Renderer& renderer, const AffineTransform& toWorld) override;

 private:
  RefPtr<SpriteFrame> frame_;
  std::string frameName_;
  bool whitePixel_ = false;
};

}  // namespace eng
