/*
 * Hashes a frame's draw calls instead of drawing them. Each call first mixes in a tag for its kind
 * and then the fields that affect its look, all into the running hash_, so the order of calls
 * matters as well as their content. beginFrame resets the hash, and value() is meaningful once the
 * frame's calls have been made.
 */
#include "engine/FrameSignature.h"

#include <cstring>

namespace eng {
namespace {
// The tag keeps calls with similar fields apart, and marks popClip, which has no fields.
enum class Call : uint8_t { Sprite, Rect, Label, PushClip, PopClip };
}  // namespace

void FrameSignature::mix(const void* bytes, size_t n) {
  // FNV-1a over 8-byte words (then the tail): a frame of a thousand labels
  // hashes in a few microseconds.
  const auto* p = static_cast<const unsigned char*>(bytes);
  constexpr uint64_t kPrime = 1099511628211ULL;
  for (; n >= 8; p += 8, n -= 8) {
    // memcpy reads the word without requiring p to be aligned.
    uint64_t w;
    std::memcpy(&w, p, 8);
    hash_ = (hash_ ^ w) * kPrime;
    // Multiplication carries changes only towards higher bits; this shift brings them back down to
    // the low ones.
    hash_ ^= hash_ >> 29;
  }
  for (; n > 0; ++p, --n) hash_ = (hash_ ^ *p) * kPrime;
}

void FrameSignature::mix(std::string_view text) {
  mixValue(text.size());  // "ab" + "c" and "a" + "bc" differ
  mix(text.data(), text.size());
}

void FrameSignature::mixPlacement(const DrawPlacement& p) {
  const AffineTransform& t = p.toWorld;
  // Copying into a float array hashes just these values, without padding or other members.
  const float v[] = {t.a, t.b, t.c, t.d, t.tx, t.ty, p.size.width, p.size.height};
  mix(v, sizeof v);
}

void FrameSignature::mixColor(const Color3B& c, uint8_t opacity) {
  const uint8_t v[] = {c.r, c.g, c.b, opacity};
  mix(v, sizeof v);
}

void FrameSignature::drawSprite(const SpriteDraw& s) {
  mixValue(Call::Sprite);
  mixPlacement(s.placement);
  mix(s.texture);
  const float src[] = {s.source.origin.x, s.source.origin.y, s.source.size.width, s.source.size.height};
  mix(src, sizeof src);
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
  const float sizes[] = {l.fontSize, l.box.width, l.box.height, l.strokeWidth};
  mix(sizes, sizeof sizes);
  mixValue(l.align);
  mixValue(l.stroke);
  mixColor(l.color, l.opacity);
  // The label's opacity is already mixed in above, so a constant fills the fourth byte.
  mixColor(l.strokeColor, 0);
}

void FrameSignature::pushClip(const Rect& r) {
  mixValue(Call::PushClip);
  const float v[] = {r.origin.x, r.origin.y, r.size.width, r.size.height};
  mix(v, sizeof v);
}

void FrameSignature::popClip() { mixValue(Call::PopClip); }

}  // namespace eng
