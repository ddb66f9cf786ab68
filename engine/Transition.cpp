/*
 * Shows one scene and then another, switching at half the duration. The driver calls begin once,
 * advance with each time step and end last; draw picks the scene for the current progress and then
 * calls the overlay hook. Subclasses add scene changes in applyEffect or a layer in drawOverlay.
 */
#include "engine/Transition.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace eng {
namespace {

template <class T>
T* makeTransition(Scene* incoming) {
  // Refusing a null incoming scene here lets each create ignore the result of initTransition, and
  // lets applyEffect use in_ unchecked.
  if (!incoming) return nullptr;
  auto* t = new T();
  if (!t->init()) {
    delete t;
    return nullptr;
  }
  t->autorelease();
  return t;
}

// What a transition changes on a scene, to put back afterwards.
void resetLook(Scene* s) {
  // Writes fixed values, since nothing is saved beforehand: a scene is expected to rest at scale
  // 1, rotation 0 and the origin.
  if (!s) return;
  s->setScale(1);
  s->setRotation(0);
  s->setAnchorPoint({0, 0});
  s->setPosition(0, 0);
}

void centreForEffect(Scene* s) {
  if (!s) return;
  s->setAnchorPoint({0.5f, 0.5f});
  s->setPosition(Director::kDesignSize.width / 2, Director::kDesignSize.height / 2);
}

}  // namespace

TransitionScene::~TransitionScene() = default;

bool TransitionScene::initTransition(float duration, Scene* incoming) {
  // A negative duration becomes 0, which counts as finished at once and is drawn at progress 1.
  duration_ = std::max(0.0f, duration);
  in_ = incoming;
  return incoming != nullptr;
}

// The tolerance absorbs rounding in the summed time steps: sixty steps of 1/60 may add up to
// slightly less than 1.
bool TransitionScene::isFinished() const { return elapsed_ + 1e-4f >= duration_; }

void TransitionScene::begin(Scene* outgoing) {
  out_ = outgoing;
  elapsed_ = 0;
  applyEffect(0);
}

void TransitionScene::advance(float dt) {
  elapsed_ += dt;
  applyEffect(duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f);
}

void TransitionScene::end() {
  resetLook(in_.get());
  resetLook(out_.get());
}

void TransitionScene::draw(Renderer& renderer, const AffineTransform& toWorld) {
  const float t = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
  // First half: the outgoing scene; second half: the incoming one.
  Scene* shown = (t < 0.5f && out_) ? out_.get() : in_.get();
  if (shown) shown->visit(renderer, toWorld);
  drawOverlay(renderer, t);
}

SpinZoomTransition* SpinZoomTransition::create(float duration, Scene* incoming) {
  auto* t = makeTransition<SpinZoomTransition>(incoming);
  if (t) t->initTransition(duration, incoming);
  return t;
}

void SpinZoomTransition::applyEffect(float t) {
  centreForEffect(in_.get());
  centreForEffect(out_.get());
  // Two turns out while shrinking to nothing, two turns in while growing.
  if (out_) {
    // At t = 0.25, k is 0.5: half size after one full turn. From t = 0.5 on, k stays 1 and the
    // scale 0.
    const float k = std::min(1.0f, t * 2);
    out_->setScale(1 - k);
    out_->setRotation(720 * k);
  }
  // At t = 0.75, k is 0.5: half size with one turn left, ending at scale 1 and rotation 0.
  const float k = std::max(0.0f, t * 2 - 1);
  in_->setScale(k);
  in_->setRotation(720 * (1 - k));
}

FadeTransition* FadeTransition::create(float duration, Scene* incoming, Color3B color) {
  auto* t = makeTransition<FadeTransition>(incoming);
  if (t) {
    t->initTransition(duration, incoming);
    t->veil_ = color;
  }
  return t;
}

void FadeTransition::applyEffect(float) {}

void FadeTransition::drawOverlay(Renderer& renderer, float t) {
  // The veil is opaque at t = 0.5, exactly when draw switches scenes, so the switch is hidden. At
  // t = 0.25 alpha is 0.5, which rounds to the byte 128.
  const float alpha = t < 0.5f ? t * 2 : (1 - t) * 2;
  const Rect all(0, 0, Director::kDesignSize.width, Director::kDesignSize.height);
  RectDraw veil{{AffineTransform::identity(), all.size, AffineTransform::identity().corners(all)},
                veil_,
                static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f)};
  renderer.drawRect(veil);
}

}  // namespace eng
