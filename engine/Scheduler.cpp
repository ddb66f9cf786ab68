/*
 * Runs timed callbacks from a list of targets, each holding its own list of timers. Both schedule
 * overloads go through add, which finds or creates the target's entry and appends a timer; update
 * then walks the entries in order, adds dt and calls what is due. Nothing is erased during that
 * walk: unscheduling just sets dead flags, and purge deletes the marked timers and targets
 * afterwards. An entry owns one reference to its object, taken in targetFor and given back in
 * purge.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
// Frame times add up in float; without a little slack an interval of 1 s
// at 1/60 s per frame would fall due one frame late.
constexpr double kSlack = 1e-5;
}  // namespace

// Holds either a member function in selector or a function in func with its key; update looks at
// selector to decide which to call.
struct Scheduler::Timer {
  ScheduleSelector selector = nullptr;
  std::string key;
  ScheduleFunc func;
  float interval = 0;
  unsigned repeat = kRepeatForever;
  float delay = 0;
  // While true, update compares elapsed with delay in place of interval; the first call clears it.
  bool waitingForDelay = false;
  double elapsed = 0;
  unsigned calls = 0;
  bool dead = false;
  bool fresh = false;  // added during an update: starts next frame
};

struct Scheduler::Target {
  Ref* object = nullptr;
  bool paused = false;
  bool dead = false;
  std::vector<std::unique_ptr<Timer>> timers;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
  unscheduleAll();
  purge();
}

// A non-null key searches the function timers, otherwise selectors are compared. Dead entries are
// skipped, so a callback unscheduled during an update can be scheduled again at once as a new
// timer.
Scheduler::Timer* Scheduler::find(Ref* target, ScheduleSelector selector,
                                  const std::string* key) const {
  for (const auto& t : targets_) {
    if (t->dead || t->object != target) continue;
    for (const auto& timer : t->timers) {
      if (timer->dead) continue;
      // The selector test keeps an empty key from matching a selector timer, whose key is also
      // empty.
      if (key ? (!timer->selector && timer->key == *key) : (timer->selector == selector))
        return timer.get();
    }
  }
  return nullptr;
}

// The paused argument counts only for a new entry; an existing one keeps its state.
Scheduler::Target& Scheduler::targetFor(Ref* target, bool paused) {
  for (auto& t : targets_)
    if (!t->dead && t->object == target) return *t;
  auto entry = std::make_unique<Target>();
  entry->object = target;
  entry->paused = paused;
  target->retain();
  targets_.push_back(std::move(entry));
  return *targets_.back();
}

void Scheduler::add(Ref* target, ScheduleSelector selector, const std::string* key,
                    ScheduleFunc func, float interval, unsigned repeat, float delay, bool paused) {
  if (!target) return;
  interval = std::max(0.0f, interval);
  // The existing timer keeps its elapsed time, repeat count, delay and function; the new ones are
  // dropped.
  if (Timer* existing = find(target, selector, key)) {
    existing->interval = interval;
    return;
  }
  Target& t = targetFor(target, paused);
  auto timer = std::make_unique<Timer>();
  timer->selector = key ? nullptr : selector;
  if (key) timer->key = *key;
  timer->func = std::move(func);
  timer->interval = interval;
  timer->repeat = repeat;
  timer->delay = std::max(0.0f, delay);
  timer->waitingForDelay = delay > 0;
  timer->fresh = updating_;
  t.timers.push_back(std::move(timer));
}

void Scheduler::schedule(Ref* target, ScheduleSelector selector, float interval, unsigned repeat,
                         float delay, bool paused) {
  if (!selector) return;
  add(target, selector, nullptr, {}, interval, repeat, delay, paused);
}

void Scheduler::schedule(Ref* target, const std::string& key, ScheduleFunc func, float interval,
                         unsigned repeat, float delay, bool paused) {
  if (!func) return;
  add(target, nullptr, &key, std::move(func), interval, repeat, delay, paused);
}

void Scheduler::unschedule(Ref* target, ScheduleSelector selector) {
  // During an update the timer must outlive this call, since update holds a reference to it and
  // may be running its function.
  if (Timer* timer = find(target, selector, nullptr)) timer->dead = true;
  if (!updating_) purge();
}

void Scheduler::unschedule(Ref* target, const std::string& key) {
  if (Timer* timer = find(target, nullptr, &key)) timer->dead = true;
  if (!updating_) purge();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
  for (auto& t : targets_)
    if (t->object == target) t->dead = true;
  if (!updating_) purge();
}

void Scheduler::unscheduleAll() {
  for (auto& t : targets_) t->dead = true;
  if (!updating_) purge();
}

bool Scheduler::isScheduled(Ref* target, ScheduleSelector selector) const {
  return find(target, selector, nullptr) != nullptr;
}

bool Scheduler::isScheduled(Ref* target, const std::string& key) const {
  return find(target, nullptr, &key) != nullptr;
}

float Scheduler::intervalOf(Ref* target, ScheduleSelector selector) const {
  const Timer* timer = find(target, selector, nullptr);
  return timer ? timer->interval : -1.0f;
}

void Scheduler::pauseTarget(Ref* target) {
  for (auto& t : targets_)
    if (!t->dead && t->object == target) t->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
  for (auto& t : targets_)
    if (!t->dead && t->object == target) t->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const {
  for (const auto& t : targets_)
    if (!t->dead && t->object == target) return t->paused;
  return false;
}

size_t Scheduler::timerCount() const {
  size_t n = 0;
  for (const auto& t : targets_) {
    if (t->dead) continue;
    for (const auto& timer : t->timers) n += timer->dead ? 0 : 1;
  }
  return n;
}

void Scheduler::update(float dt) {
  updating_ = true;
  // Indexes, not iterators: callbacks may schedule more (appended, fresh).
  for (size_t i = 0; i < targets_.size(); ++i) {
    Target& t = *targets_[i];
    for (size_t j = 0; j < t.timers.size(); ++j) {
      // Tested again for each timer because a callback may pause or unschedule its own target,
      // which stops the rest of its timers this frame.
      if (t.dead || t.paused) break;
      Timer& timer = *t.timers[j];
      if (timer.dead || timer.fresh) continue;
      timer.elapsed += dt;
      const double due = timer.waitingForDelay ? timer.delay : timer.interval;
      if (timer.elapsed + kSlack < due) continue;
      const float sinceLast = static_cast<float>(timer.elapsed);
      // The excess carries over so calls do not drift: with interval 1 and frames of 0.4, the call
      // comes at 1.2 and 0.2 remains. A single frame of 3.5 leaves 2.5 here and 0.5 after the
      // modulo below.
      timer.elapsed = due > 0 ? std::max(0.0, timer.elapsed - due) : 0.0;
      // A long frame calls once, not once per missed interval.
      if (timer.interval > 0 && timer.elapsed >= timer.interval)
        timer.elapsed = std::fmod(timer.elapsed, static_cast<double>(timer.interval));
      timer.waitingForDelay = false;
      ++timer.calls;
      // Marked before the call, so a callback that schedules itself again on its last run gets a
      // new timer. With repeat 2, the third call is the last.
      if (timer.repeat != kRepeatForever && timer.calls > timer.repeat) timer.dead = true;
      if (timer.selector)
        (t.object->*timer.selector)(sinceLast);
      else
        timer.func(sinceLast);
    }
  }
  updating_ = false;
  for (auto& t : targets_)
    for (auto& timer : t->timers) timer->fresh = false;
  purge();
}

// A target whose last timer is gone is removed with it.
void Scheduler::purge() {
  std::vector<Ref*> released;
  for (auto& t : targets_) {
    std::erase_if(t->timers, [](const auto& timer) { return timer->dead; });
    if (t->timers.empty()) t->dead = true;
  }
  std::erase_if(targets_, [&](const auto& t) {
    if (t->dead) released.push_back(t->object);
    return t->dead;
  });
  // Last: a release may free a target whose destructor schedules or unschedules.
  for (Ref* object : released) object->release();
}

}  // namespace eng
