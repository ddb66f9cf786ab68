#pragma once
// Timed callbacks per target. A target is any Ref: a node (paused while it is
// not running) or a plain object such as a manager (never paused by the
// engine). Order is deterministic: targets in the order they were first
// scheduled, callbacks of one target in the order they were scheduled.
// Time comes only from update(dt).
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace eng {

using ScheduleSelector = void (Ref::*)(float);
using ScheduleFunc = std::function<void(float)>;

// `repeat` counts calls after the first: 0 = once, kRepeatForever = no end.
inline constexpr unsigned kRepeatForever = UINT_MAX - 1;

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Calls (target->*selector)(elapsed) every `interval` seconds (0 = every
  // frame), the first time `delay` seconds after scheduling when a delay is
  // given, else one interval after scheduling. Scheduling a callback that is
  // already scheduled only updates its interval. The target is retained
  // while it has callbacks.
  void schedule(Ref* target, ScheduleSelector selector, float interval,
                unsigned repeat = kRepeatForever, float delay = 0, bool paused = false);
  template <class T, class M>
  void schedule(T* target, void (M::*method)(float), float interval,
                unsigned repeat = kRepeatForever, float delay = 0, bool paused = false) {
    schedule(static_cast<Ref*>(target), static_cast<ScheduleSelector>(method), interval, repeat,
             delay, paused);
  }
  // The same with a function, identified by (target, key).
  void schedule(Ref* target, const std::string& key, ScheduleFunc func, float interval,
                unsigned repeat = kRepeatForever, float delay = 0, bool paused = false);

  // Safe inside the callback itself: it finishes, then it is gone.
  void unschedule(Ref* target, ScheduleSelector selector);
  template <class T, class M>
  void unschedule(T* target, void (M::*method)(float)) {
    unschedule(static_cast<Ref*>(target), static_cast<ScheduleSelector>(method));
  }
  void unschedule(Ref* target, const std::string& key);
  void unscheduleAllForTarget(Ref* target);
  void unscheduleAll();

  bool isScheduled(Ref* target, ScheduleSelector selector) const;
  template <class T, class M>
  bool isScheduled(T* target, void (M::*method)(float)) const {
    return isScheduled(static_cast<Ref*>(target), static_cast<ScheduleSelector>(method));
  }
  bool isScheduled(Ref* target, const std::string& key) const;
  // The interval of a scheduled callback; negative when not scheduled.
  float intervalOf(Ref* target, ScheduleSelector selector) const;
  template <class T, class M>
  float intervalOf(T* target, void (M::*method)(float)) const {
    return intervalOf(static_cast<Ref*>(target), static_cast<ScheduleSelector>(method));
  }

  void pauseTarget(Ref* target);
  void resumeTarget(Ref* target);
  bool isTargetPaused(Ref* target) const;

  // Advances every timer by dt and calls those that are due (at most once per
  // timer and frame). Callbacks scheduled during the update start next frame.
  void update(float dt);

  size_t timerCount() const;

 private:
  struct Timer;
  struct Target;
  Timer* find(Ref* target, ScheduleSelector selector, const std::string* key) const;
  Target& targetFor(Ref* target, bool paused);
  void add(Ref* target, ScheduleSelector selector, const std::string* key, ScheduleFunc func,
           float interval, unsigned repeat, float delay, bool paused);
  void purge();

  std::vector<std::unique_ptr<Target>> targets_;
  bool updating_ = false;
};

}  // namespace eng
