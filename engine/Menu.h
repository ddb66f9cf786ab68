#pragma once
// A layer of menu items that tracks one touch: a touch beginning on an item
// presses it; moving onto another item presses that one instead; releasing
// inside the pressed item activates it; a cancel releases it without
// activation. getSelItem() reports the pressed item, also inside the
// activation callback. A disabled menu takes no touches. It registers on
// enter at kDefaultPriority, swallowing; a derived menu may register
// differently (override registerTouches) and cancel its tracked
// touch (state and selected item are protected). An owner may also call the
// touch callbacks itself.
#include <initializer_list>
#include <vector>

#include "engine/Layer.h"
#include "engine/MenuItem.h"

namespace eng {

class Menu : public Layer {
 public:
  static constexpr int kDefaultPriority = -128;
  enum class State { Waiting, TrackingTouch };

  static Menu* create();
  static Menu* create(std::initializer_list<MenuItem*> items);
  static Menu* createWithArray(const std::vector<MenuItem*>& items);
  bool init() override;

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  State getState() const { return state_; }
  bool isTracking() const { return state_ == State::TrackingTouch; }
  // The pressed item (also after release, until the next press); null when
  // none or when it is gone.
  MenuItem* getSelItem() const { return selected_.get(); }

  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;

  void onExit() override;

  // The topmost item that the world point hits, or null.
  MenuItem* itemAt(Vec2 worldPoint) const;

 protected:
  MenuItem* itemForTouch(const Touch* touch) const;
  void setState(State state) { state_ = state; }
  void setSelItem(MenuItem* item) { selected_ = item; }

  State state_ = State::Waiting;
  WeakNode<MenuItem> selected_;
  bool enabled_ = true;
};

}  // namespace eng
