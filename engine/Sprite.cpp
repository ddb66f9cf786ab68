/*
 * Builds sprites from files, frames or frame names and turns them into draw commands. The
 * factories start from makeSprite, and those that find a picture end in setSpriteFrame, which also
 * sets the content size; a failed lookup logs and returns the sprite still empty. A sprite shows a
 * frame, is a white pixel or is empty, and draw chooses its path by that state.
 */
#include "engine/Sprite.h"

#include <array>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Services.h"

namespace eng {
namespace {

Sprite* makeSprite() {
  auto* s = new Sprite();
  s->setAnchorPoint({0.5f, 0.5f});
  s->autorelease();
  return s;
}

// Width and height from a PNG's header (signature, then the IHDR chunk);
// nothing else of the file is read. Zero for anything that is not a PNG.
Size pngSize(const Bytes& bytes) {
  static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // 24 bytes reach just past the height: 8 signature, 4 chunk length, 4 chunk type, 4 width, 4
  // height.
  if (bytes.size() < 24) return {};
  for (size_t i = 0; i < kSignature.size(); ++i)
    if (bytes[i] != kSignature[i]) return {};
  if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R') return {};
  // Big-endian: bytes 0, 0, 1, 44 give 256 + 44 = 300. Widening to uint32_t first keeps the shift
  // by 24 out of the sign bit of int.
  auto be32 = [&](size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
           (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]};
  };
  const uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > 1u << 16 || h > 1u << 16) return {};
  return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace

Sprite* Sprite::create() { return makeSprite(); }

Sprite* Sprite::create(const std::string& file) {
  Sprite* s = makeSprite();
  FileAccess& files = Services::files();
  const std::string path = files.fullPath(file);
  const Size size = path.empty() ? Size() : pngSize(files.readBinary(path));
  // Both sides are set or neither, so testing the width covers an unresolved path and a bad file
  // alike.
  if (size.width <= 0) {
    Log("Sprite: cannot use picture file \"%s\"", file.c_str());
    return s;
  }
  s->setSpriteFrame(SpriteFrame::create(file, Rect({0, 0}, size)));
  return s;
}

Sprite* Sprite::createFromFrameName(const std::string& name) {
  Sprite* s = makeSprite();
  // Stored before the lookup, so getFrameName still tells which frame was wanted when it is
  // missing.
  s->frameName_ = name;
  SpriteFrame* frame = Director::instance()->getFrameCache()->findFrame(name);
  if (!frame) {
    Log("Sprite: no sprite frame named \"%s\"", name.c_str());
    return s;
  }
  s->setSpriteFrame(frame);
  return s;
}

Sprite* Sprite::createFromFrame(SpriteFrame* frame) {
  Sprite* s = makeSprite();
  if (frame) s->setSpriteFrame(frame);
  return s;
}

Sprite* Sprite::createWhitePixel() {
  Sprite* s = makeSprite();
  s->whitePixel_ = true;
  s->setContentSize({1, 1});
  return s;
}

// Sets the anchor itself because it does not go through makeSprite. The name is stored without a
// lookup, and a null frame still returns true.
bool Sprite::initWithSpriteFrame(SpriteFrame* frame, const std::string& name) {
  setAnchorPoint({0.5f, 0.5f});
  frameName_ = name;
  if (frame) setSpriteFrame(frame);
  return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  frame_ = frame;
  // Without this, draw would go on drawing the rectangle, since it tests the flag before the
  // frame.
  whitePixel_ = false;
  setContentSize(frame ? frame->getOriginalSize() : Size());
}

void Sprite::setSpriteFrame(const std::string& name) {
  SpriteFrame* frame = Director::instance()->getFrameCache()->findFrame(name);
  // Unlike in createFromFrameName, an unknown name changes nothing: the old frame and name stay.
  if (!frame) {
    Log("Sprite: no sprite frame named \"%s\"", name.c_str());
    return;
  }
  frameName_ = name;
  setSpriteFrame(frame);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld) {
  if (getOpacity() == 0) return;
  if (whitePixel_) {
    renderer.drawRect({placement(toWorld), getColor(), getOpacity()});
    return;
  }
  if (!frame_) return;
  // A trimmed frame sits inside the untrimmed size, shifted by its offset.
  const Size orig = frame_->getOriginalSize();
  const Rect& r = frame_->getRect();
  // An original size of 100 x 80 with a 60 x 40 rectangle and offset (5, -3) gives x = 20 + 5 = 25
  // and y = 20 - 3 = 17.
  const Rect quad((orig.width - r.size.width) / 2 + frame_->getOffset().x,
                  (orig.height - r.size.height) / 2 + frame_->getOffset().y, r.size.width,
                  r.size.height);
  SpriteDraw draw;
  draw.placement = {toWorld, quad.size, toWorld.corners(quad)};
  draw.texture = frame_->getTextureName();
  draw.source = r;
  draw.rotated = frame_->isRotated();
  draw.color = getColor();
  draw.opacity = getOpacity();
  renderer.drawSprite(draw);
}

}  // namespace eng
