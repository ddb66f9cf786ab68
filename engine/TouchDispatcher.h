#pragma once
// Targeted single-touch dispatch. Handlers are asked at touch begin in
// ascending priority number and, within one priority, the most recently
// registered first. A handler claims a touch by returning true from
// onTouchBegan; only the claimers see its moves, end and cancel. A swallowing
// claimer hides the touch from every handler after it. Handlers registered
// during a dispatch are asked from the next touch event on; handlers removed
// during a dispatch are not asked again. A handler that is a node is not
// asked while it is hidden in the tree, nor for a touch outside a clipping
// ancestor's rectangle.
#include <map>
#include <memory>
#include <vector>

#include "engine/Geometry.h"

namespace eng {

class TouchDispatcher;

// One finger, in design points.
class Touch {
 public:
  Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}
  int getId() const { return id_; }
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  void moveTo(Vec2 location) {
    previous_ = location_;
    location_ = location;
  }

 private:
  int id_;
  Vec2 location_, previous_, start_;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDelegate {
 public:
  TouchDelegate() = default;
  TouchDelegate(const TouchDelegate&) = delete;
  TouchDelegate& operator=(const TouchDelegate&) = delete;
  // A handler destroyed while registered is forgotten by the dispatcher.
  virtual ~TouchDelegate();

  // Return true to claim the touch.
  virtual bool onTouchBegan(Touch* touch) = 0;
  virtual void onTouchMoved(Touch*) {}
  virtual void onTouchEnded(Touch*) {}
  virtual void onTouchCancelled(Touch*) {}

 private:
  friend class TouchDispatcher;
  TouchDispatcher* dispatcher_ = nullptr;
};

class TouchDispatcher {
 public:
  TouchDispatcher() = default;
  ~TouchDispatcher();
  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;

  // Registering a handler that is already registered changes nothing.
  void addTargetedDelegate(TouchDelegate* handler, int priority, bool swallowsTouches);
  void removeDelegate(TouchDelegate* handler);
  void removeAllDelegates();
  bool isRegistered(const TouchDelegate* handler) const;
  size_t delegateCount() const;
  // The live handlers in asking order, each with its swallowing flag.
  std::vector<std::pair<TouchDelegate*, bool>> handlersInOrder() const;

  // Disabled: every event is dropped (the director disables it while a
  // scene transition runs).
  void setDispatchEnabled(bool enabled) { enabled_ = enabled; }
  bool isDispatchEnabled() const { return enabled_; }

  // One event for the finger `id` at a design point. A move, end or cancel of
  // a finger that is not down is ignored; a begin of a finger already down
  // cancels the old touch first.
  void dispatch(TouchPhase phase, int id, Vec2 location);
  // Cancels every touch that is down (claimers get onTouchCancelled).
  void cancelAll();

 private:
  struct Entry {
    TouchDelegate* handler;
    int priority;
    bool swallows;
    unsigned long order;
    bool removed = false;
  };
  struct Down {
    std::unique_ptr<Touch> touch;
    std::vector<TouchDelegate*> claimers;
  };
  void began(int id, Vec2 location);
  void followUp(TouchPhase phase, int id, Vec2 location);
  void applyPending();
  bool live(const TouchDelegate* handler) const;
  void forget(TouchDelegate* handler);
  friend class TouchDelegate;

  std::vector<Entry> entries_;  // asking order
  std::vector<Entry> pendingAdds_;
  std::map<int, Down> down_;
  unsigned long nextOrder_ = 0;
  int dispatching_ = 0;
  bool enabled_ = true;
};

}  // namespace eng
