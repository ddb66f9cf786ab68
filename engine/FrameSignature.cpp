#include "engine/FrameSignature.h"

namespace eng {
namespace {
enum class Call : uint8_t { Sprite, Rect, Label, PushClip, PopClip };
}  // namespace

void FrameSignature::mix(const void* bytes, size_t n) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < n; ++i) {
    hash_ ^= p[i];
    hash_ *= 1099511628211ULL;
  }
}

void FrameSignature::mix(std::string_view text) {
  mixValue(text.size());  // "ab" + "c" and "a" + "bc" differ
  mix(text.data(), text.size());
}

void FrameSignature::mixPlacement(const DrawPlacement& p) {
  const AffineTransform& t = p.toWorld;
  for (float f : {t.a, t.b, t.c, t.d, t.tx, t.ty, p.size.width, p.size.height}) mixValue(f);
}

void FrameSignature::mixColor(const Color3B& c, uint8_t opacity) {
  for (uint8_t v : {c.r, c.g, c.b, opacity}) mixValue(v);
}

void FrameSignature::drawSprite(const SpriteDraw& s) {
  mixValue(Call::Sprite);
  mixPlacement(s.placement);
  mix(s.texture);
  for (float f : {s.source.origin.x, s.source.origin.y, s.source.size.width, s.source.size.height}) mixValue(f);
  mixValue(s.rotated);
  mixColor(s.color, s.opacity);
}

void FrameSignature::drawRect(const RectDraw& r) {
  mixValue(Call::Rect);
  mixPlacement(r.placement);
  mixColor(r.color, r.opacity);
}

void FrameSignature::drawLabel(const LabelDraw& l) {
  mixValue(Call::Label);
  mixPlacement(l.placement);
  mix(l.text);
  mix(l.font);
  for (float f : {l.fontSize, l.box.width, l.box.height, l.strokeWidth}) mixValue(f);
  mixValue(l.align);
  mixValue(l.stroke);
  mixColor(l.color, l.opacity);
  mixColor(l.strokeColor, 0);
}

void FrameSignature::pushClip(const Rect& r) {
  mixValue(Call::PushClip);
  for (float f : {r.origin.x, r.origin.y, r.size.width, r.size.height}) mixValue(f);
}

void FrameSignature::popClip() { mixValue(Call::PopClip); }

}  // namespace eng
