#include "engine/Action.h"

#include <algorithm>

namespace eng {
namespace {
// Frame times add up in float; a 1.6 s action at 1/60 s must end on frame 96.
constexpr float kSlack = 1e-4f;
}  // namespace

bool TimedAction::initWithDuration(float duration) {
  duration_ = std::max(0.0f, duration);
  return true;
}

void TimedAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
}

bool TimedAction::isDone() const { return elapsed_ + kSlack >= duration_; }

void TimedAction::step(float dt) {
  elapsed_ += dt;
  update(isDone() ? 1.0f : std::clamp(elapsed_ / duration_, 0.0f, 1.0f));
}

void InstantAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void InstantAction::step(float) {
  done_ = true;
  update(1);
}

}  // namespace eng
