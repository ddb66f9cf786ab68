/*
 * Drives node properties from a progress value t that reaches 1 at the end. startWithTarget
 * captures the node's present state, and the timed actions compute each new value from that
 * capture, so rounding does not build up over frames. The composites turn their own t back into
 * elapsed time, find which parts it covers and give each its own fraction, taking a part through
 * startWithTarget, update and stop in that order. A part may stop the composite around it from
 * inside update, so target_ is tested again after a part has run.
 */
#include "engine/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace eng {
namespace {

// The pool is drained at the end of Director::step, so whoever keeps the action must hold a
// reference by then; the composites do so through RefPtr.
template <class T>
T* make() {
  T* a = new T();
  a->autorelease();
  return a;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

// --- motion ---

MoveTo* MoveTo::create(float duration, Vec2 target) {
  auto* a = make<MoveTo>();
  a->initWithDuration(duration);
  a->end_ = target;
  return a;
}

// Read at start, not in create(), because earlier parts of a Sequence may have moved the node.
// From (10, 0) to (110, 0) delta_ is (100, 0), and t = 0.25 gives (35, 0).
void MoveTo::startWithTarget(Node* target) {
  TimedAction::startWithTarget(target);
  start_ = target->getPosition();
  delta_ = end_ - start_;
}

void MoveTo::update(float t) {
  if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
  auto* a = make<MoveBy>();
  a->initWithDuration(duration);
  a->delta_ = delta;
  return a;
}

// A restart takes the position reached so far, so under Repeat the moves add up, while a repeated
// MoveTo has no distance left after its first round.
void MoveBy::startWithTarget(Node* target) {
  TimedAction::startWithTarget(target);
  start_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (target_) target_->setPosition(start_ + delta_ * t);
}

// --- scale ---

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
  auto* a = make<ScaleTo>();
  a->initWithDuration(duration);
  a->endX_ = sx;
  a->endY_ = sy;
  return a;
}

void ScaleTo::startWithTarget(Node* target) {
  TimedAction::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (!target_) return;
  target_->setScaleX(lerp(startX_, endX_, t));
  target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
  auto* a = make<ScaleBy>();
  a->initWithDuration(duration);
  a->byX_ = sx;
  a->byY_ = sy;
  return a;
}

void ScaleBy::startWithTarget(Node* target) {
  TimedAction::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

// The factor applies to the scale at start: 2 with a factor of 1.5 ends at 3 and passes 2.5 at t =
// 0.5.
void ScaleBy::update(float t) {
  if (!target_) return;
  target_->setScaleX(lerp(startX_, startX_ * byX_, t));
  target_->setScaleY(lerp(startY_, startY_ * byY_, t));
}

// --- rotation ---

RotateTo* RotateTo::create(float duration, float degrees) {
  auto* a = make<RotateTo>();
  a->initWithDuration(duration);
  a->end_ = degrees;
  return a;
}

void RotateTo::startWithTarget(Node* target) {
  TimedAction::startWithTarget(target);
  // fmod keeps the sign, so both results lie strictly between -360 and 360 and one correction by
  // 360 is enough. From 350 to 10, delta_ is -340, then 20, and start_ becomes -10. Exactly 180
  // either way is left as it is.
  start_ = std::fmod(target->getRotation(), 360.0f);
  delta_ = std::fmod(end_ - start_, 360.0f);
  if (delta_ > 180) delta_ -= 360;
  if (delta_ < -180) delta_ += 360;
  // Counted back from the target so the turn ends exactly on it.
  start_ = end_ - delta_;
}

void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
  auto* a = make<RotateBy>();
  a->initWithDuration(duration);
  a->by_ = degrees;
  return a;
}

// No wrapping here, so 720 degrees makes two full turns.
void RotateBy::startWithTarget(Node* target) {
  TimedAction::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + by_ * t);
}

// --- fades ---

bool FadeTo::initFade(float duration, int from, int to) {
  initWithDuration(duration);
  from_ = from;
  to_ = to;
  // A negative from marks "read the opacity at start"; it cannot clash with a real opacity, which
  // is 0 to 255.
  fromCurrent_ = from < 0;
  return true;
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  auto* a = make<FadeTo>();
  a->initFade(duration, -1, opacity);
  return a;
}

void FadeTo::startWithTarget(Node* target) {
  TimedAction::startWithTarget(target);
  if (fromCurrent_) from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  const float v = lerp(static_cast<float>(from_), static_cast<float>(to_), t);
  // Rounded, then clamped before the cast, since a t outside 0..1 could leave the byte range.
  // Halfway from 0 to 255 is 127.5, which gives 128.
  target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

FadeIn* FadeIn::create(float duration) {
  auto* a = make<FadeIn>();
  a->initFade(duration, 0, 255);
  return a;
}

FadeOut* FadeOut::create(float duration) {
  auto* a = make<FadeOut>();
  a->initFade(duration, 255, 0);
  return a;
}

// --- delay, blink ---

Delay* Delay::create(float duration) {
  auto* a = make<Delay>();
  a->initWithDuration(duration);
  return a;
}

Blink* Blink::create(float duration, unsigned blinks) {
  auto* a = make<Blink>();
  a->initWithDuration(duration);
  // update() divides by blinks_, so zero is raised to one.
  a->blinks_ = std::max(1u, blinks);
  return a;
}

void Blink::update(float t) {
  if (!target_) return;
  // Each blink: shown for its second half, hidden for its first.
  if (t >= 1) {
    target_->setVisible(true);
    return;
  }
  const float slice = 1.0f / static_cast<float>(blinks_);
  const float m = std::fmod(t, slice);
  // With two blinks slice is 0.5: t = 0.3 leaves 0.3 and shows the node, t = 0.6 leaves about 0.1
  // and hides it.
  target_->setVisible(m > slice / 2);
}

// --- sequence ---

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* a = make<Sequence>();
  a->initWithActions(actions);
  return a;
}

// Null entries are skipped in both vectors, so starts_[i] stays the start time of actions_[i].
// Durations 1, 0 and 2 give starts 0, 1 and 1 and a total of 3.
bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
  float total = 0;
  for (FiniteTimeAction* part : actions) {
    if (!part) continue;
    actions_.emplace_back(part);
    starts_.push_back(total);
    total += part->getDuration();
  }
  return initWithDuration(total);
}

// No part is started yet; update() starts each when its turn comes, so it captures what the parts
// before it left.
void Sequence::startWithTarget(Node* target) {
  TimedAction::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
}

// At most the current part is running. Moving current_ to the end makes a second stop() or a late
// update() leave the parts alone.
void Sequence::stop() {
  if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
  currentStarted_ = false;
  current_ = actions_.size();
  TimedAction::stop();
}

void Sequence::update(float t) {
  const float now = t >= 1 ? duration_ : t * duration_;
  // Finish every part whose end has passed, then move the current one. A
  // part may stop the whole sequence (a call-back removing its node):
  // target_ turns null then.
  while (target_ && current_ < actions_.size()) {
    FiniteTimeAction& part = *actions_[current_];
    Node* target = target_;
    if (!currentStarted_) {
      part.startWithTarget(target);
      currentStarted_ = true;
    }
    const float start = starts_[current_];
    const float end = start + part.getDuration();
    const bool last = current_ + 1 == actions_.size();
    // The small slack absorbs rounding in t * duration_. With durations 1, 0 and 2, a first update
    // at t = 0.5 is time 1.5: it finishes two parts and gives the third 0.25.
    if (now + 1e-4f >= end || (last && t >= 1)) {
      part.update(1);
      // stop() has already stopped this part and moved current_ to the end; going on would stop it
      // twice and push current_ past the end.
      if (!target_) return;
      part.stop();
      ++current_;
      currentStarted_ = false;
      continue;
    }
    const float local = part.getDuration() > 0 ? (now - start) / part.getDuration() : 1;
    part.update(std::clamp(local, 0.0f, 1.0f));
    return;
  }
}

// --- spawn ---

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* a = make<Spawn>();
  a->initWithActions(actions);
  return a;
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
  float longest = 0;
  for (FiniteTimeAction* part : actions) {
    if (!part) continue;
    actions_.emplace_back(part);
    longest = std::max(longest, part->getDuration());
  }
  return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
  TimedAction::startWithTarget(target);
  finished_.assign(actions_.size(), false);
  for (auto& part : actions_) part->startWithTarget(target);
}

// Before the first start finished_ is empty, so no part is stopped; afterwards all are marked
// finished, so none is stopped twice.
void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i)
    if (i < finished_.size() && !finished_[i]) actions_[i]->stop();
  finished_.assign(actions_.size(), true);
  TimedAction::stop();
}

void Spawn::update(float t) {
  const float now = t >= 1 ? duration_ : t * duration_;
  for (size_t i = 0; i < actions_.size() && target_; ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction& part = *actions_[i];
    const float d = part.getDuration();
    // A part without length ends on its first update, which also keeps d from being a zero divisor
    // below.
    const bool ends = d <= 0 || now + 1e-4f >= d;
    part.update(ends ? 1.0f : std::clamp(now / d, 0.0f, 1.0f));
    if (ends && target_) {
      finished_[i] = true;
      part.stop();
    }
  }
}

// --- repeat ---

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  auto* a = make<Repeat>();
  a->inner_ = action;
  a->times_ = std::max(1u, times);
  // A null action gives a zero duration, and update() then does nothing.
  a->initWithDuration(action ? action->getDuration() * static_cast<float>(a->times_) : 0);
  return a;
}

void Repeat::startWithTarget(Node* target) {
  TimedAction::startWithTarget(target);
  done_ = 0;
  if (inner_) inner_->startWithTarget(target);
}

void Repeat::stop() {
  if (inner_ && done_ < times_) inner_->stop();
  done_ = times_;
  TimedAction::stop();
}

void Repeat::update(float t) {
  if (!inner_) return;
  const float d = inner_->getDuration();
  const float now = t >= 1 ? duration_ : t * duration_;
  while (target_ && done_ < times_) {
    const float end = d * static_cast<float>(done_ + 1);
    // An inner duration of 2 run three times lasts 6: t = 0.5 is time 3, which ends round one and
    // puts round two at 0.5. With a zero duration all rounds run in one update.
    if (now + 1e-4f >= end || (t >= 1 && done_ + 1 == times_)) {
      inner_->update(1);
      if (!target_) return;
      inner_->stop();
      ++done_;
      // Restarted at once, so inner_ is running whenever done_ < times_, which stop() relies on.
      if (done_ < times_) inner_->startWithTarget(target_);
      continue;
    }
    const float local = d > 0 ? (now - d * static_cast<float>(done_)) / d : 1;
    inner_->update(std::clamp(local, 0.0f, 1.0f));
    return;
  }
}

RepeatForever* RepeatForever::create(TimedAction* action) {
  auto* a = make<RepeatForever>();
  a->inner_ = action;
  return a;
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  // inner_ is stopped only while it has a target, so stopping before a start or twice does not
  // reach it.
  if (inner_ && inner_->getTarget()) inner_->stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  if (!inner_ || !target_) return;
  inner_->step(dt);
  if (!target_ || !inner_->isDone()) return;
  // Carry the time past the end into the next round.
  const float over = inner_->getElapsed() - inner_->getDuration();
  inner_->stop();
  inner_->startWithTarget(target_);
  // Whole rounds in the excess are dropped, not played: 2.5 over a duration of 1 steps 0.5, and
  // call-backs in the two skipped rounds do not fire. The duration test keeps fmod from dividing
  // by zero.
  if (inner_->getDuration() > 0 && over > 0) inner_->step(std::fmod(over, inner_->getDuration()));
}

// --- instants ---

Show* Show::create() { return make<Show>(); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return make<Hide>(); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}

Call* Call::create(std::function<void()> func) {
  auto* a = make<Call>();
  a->func_ = std::move(func);
  return a;
}

void Call::update(float) {
  if (!target_ || !func_) return;
  // The call-back may remove the node and with it the last other reference to this action; keep
  // and the copied function stay alive until the call returns.
  RefPtr<Call> keep(this);
  auto func = func_;
  func();
}

CallWithNode* CallWithNode::create(std::function<void(Node*)> func) {
  auto* a = make<CallWithNode>();
  a->func_ = std::move(func);
  return a;
}

void CallWithNode::update(float) {
  if (!target_ || !func_) return;
  RefPtr<CallWithNode> keep(this);
  auto func = func_;
  func(target_);
}

}  // namespace eng
