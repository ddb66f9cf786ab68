/*
 * Turns each draw or clip request into a DrawCall appended to one list, so a test can check order
 * and content afterwards. The list is emptied when a frame begins, so it must be read before the
 * next one.
 */
#include "tests/support/engine/RecordingRenderer.h"

#include <algorithm>

namespace eng::test {
namespace {
// Box around the four corners, whatever their order: (0,5), (5,0), (10,5) and (5,10) give origin
// (0,0) and size 10 by 10.
Rect boxOf(const DrawPlacement& p) {
  float x0 = p.corners[0].x, x1 = x0, y0 = p.corners[0].y, y1 = y0;
  for (const Vec2& c : p.corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}
}  // namespace

// Leaves maxClipDepth alone, so that holds the deepest nesting over all frames so far.
void RecordingRenderer::beginFrame() {
  calls.clear();
  clipDepth = 0;
}

void RecordingRenderer::drawSprite(const SpriteDraw& s) {
  calls.push_back({DrawCall::Kind::Sprite, std::string(s.texture), boxOf(s.placement), s.color,
                   s.opacity, s.source});
}

void RecordingRenderer::drawRect(const RectDraw& r) {
  calls.push_back({DrawCall::Kind::Rect, "", boxOf(r.placement), r.color, r.opacity, {}});
}

void RecordingRenderer::drawLabel(const LabelDraw& l) {
  calls.push_back({DrawCall::Kind::Label, std::string(l.text), boxOf(l.placement), l.color,
                   l.opacity, {}});
}

void RecordingRenderer::pushClip(const Rect& rect) {
  calls.push_back({DrawCall::Kind::PushClip, "", rect, {}, 255, {}});
  // Incremented before the comparison, so the first clip counts as depth 1.
  maxClipDepth = std::max(maxClipDepth, ++clipDepth);
}

void RecordingRenderer::popClip() {
  calls.push_back({DrawCall::Kind::PopClip, "", {}, {}, 255, {}});
  --clipDepth;
}

std::vector<std::string> RecordingRenderer::drawnNames() const {
  std::vector<std::string> names;
  for (const DrawCall& c : calls)
    if (c.kind == DrawCall::Kind::Sprite || c.kind == DrawCall::Kind::Label) names.push_back(c.name);
  return names;
}

}  // namespace eng::test
