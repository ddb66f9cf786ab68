#pragma once
// The concrete actions: motion, scale, rotation, fades, delays, composition
// and call-backs. Every create() returns an autoreleased action.
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace eng {

class MoveTo : public TimedAction {
 public:
  static MoveTo* create(float duration, Vec2 target);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec2 end_, start_, delta_;
};

class MoveBy : public TimedAction {
 public:
  static MoveBy* create(float duration, Vec2 delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Vec2 start_, delta_;
};

class ScaleTo : public TimedAction {
 public:
  static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1;
};

class ScaleBy : public TimedAction {
 public:
  static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
  static ScaleBy* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float byX_ = 1, byY_ = 1, startX_ = 1, startY_ = 1;
};

// Turns the shorter way to an absolute angle (degrees, clockwise).
class RotateTo : public TimedAction {
 public:
  static RotateTo* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float end_ = 0, start_ = 0, delta_ = 0;
};

class RotateBy : public TimedAction {
 public:
  static RotateBy* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float by_ = 0, start_ = 0;
};

// From the current opacity to a given one.
class FadeTo : public TimedAction {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  bool initFade(float duration, int from, int to);
  int from_ = 255, to_ = 255;
  bool fromCurrent_ = true;
};

// Always 0 -> 255, whatever the opacity was.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
};

// Always 255 -> 0, whatever the opacity was.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
};

class Delay : public TimedAction {
 public:
  static Delay* create(float duration);
  void update(float) override {}
};

// Toggles visibility `blinks` times over the duration. Stopping leaves the
// visibility as it is.
class Blink : public TimedAction {
 public:
  static Blink* create(float duration, unsigned blinks);
  void update(float t) override;

 private:
  unsigned blinks_ = 1;
};

// Runs its parts one after the other.
class Sequence : public TimedAction {
 public:
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::vector<float> starts_;
  size_t current_ = 0;
  bool currentStarted_ = false;
};

// Runs its parts together; lasts as long as the longest.
class Spawn : public TimedAction {
 public:
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::vector<bool> finished_;
};

// Runs an action a given number of times.
class Repeat : public TimedAction {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  RefPtr<FiniteTimeAction> inner_;
  unsigned times_ = 1;
  unsigned done_ = 0;
};

// Restarts an action whenever it ends, carrying the time left over.
class RepeatForever : public Action {
 public:
  static RepeatForever* create(TimedAction* action);
  void startWithTarget(Node* target) override;
  void stop() override;
  bool isDone() const override { return false; }
  void step(float dt) override;
  void update(float) override {}

 private:
  RefPtr<TimedAction> inner_;
};

class Show : public InstantAction {
 public:
  static Show* create();
  void update(float t) override;
};

class Hide : public InstantAction {
 public:
  static Hide* create();
  void update(float t) override;
};

class Call : public InstantAction {
 public:
  static Call* create(std::function<void()> func);
  template <class T, class M>
  static Call* create(T* target, void (M::*method)()) {
    return create([target, method] { (target->*method)(); });
  }
  void update(float t) override;

 private:
  std::function<void()> func_;
};

// A call-back that receives the action's target.
class CallWithNode : public InstantAction {
 public:
  static CallWithNode* create(std::function<void(Node*)> func);
  template <class T, class M>
  static CallWithNode* create(T* target, void (M::*method)(Node*)) {
    return create([target, method](Node* n) { (target->*method)(n); });
  }
  void update(float t) override;

 private:
  std::function<void(Node*)> func_;
};

}  // namespace eng
