#pragma once
// Actions change a node over time. An action runs on one target; the
// director's action manager steps it once per frame after the timers. An
// action begins counting in the frame it is run: its first step gets that
// frame's dt.
#include <functional>
#include <vector>

#include "engine/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
 public:
  virtual void startWithTarget(Node* target) { target_ = target; }
  // Called once when the action ends or is stopped; the target is forgotten.
  virtual void stop() { target_ = nullptr; }
  virtual bool isDone() const = 0;
  // Advances by dt seconds.
  virtual void step(float dt) = 0;
  // Applies the state at progress t in [0, 1].
  virtual void update(float t) = 0;

  Node* getTarget() const { return target_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Node* target_ = nullptr;
  int tag_ = -1;
};

// An action with a length in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }

 protected:
  float duration_ = 0;
};

class TimedAction : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  bool isDone() const override;
  void step(float dt) override;
  float getElapsed() const { return elapsed_; }

 protected:
  bool initWithDuration(float duration);
  float elapsed_ = 0;
};

class InstantAction : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  bool isDone() const override { return done_; }
  void step(float dt) override;

 private:
  bool done_ = false;
};

}  // namespace eng
