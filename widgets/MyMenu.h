#pragma once
// The menu inside scrolling lists. It is asked after the list's layers
// (priority 1 against their 0) and swallows what it takes. A press whose
// finger travels more than kDragSlop points on either axis is a drag of the
// list: it is cancelled (ClearSel), so the list scrolls and no row fires.
// An owner can cancel a press itself the same way. A screen that claims the
// touches and hands presses to the menu uses TapOrDrag, with this same slop.
#include <cmath>
#include <cstdio>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Services.h"
#include "services/AssertBox.h"

class MyMenu : public eng::Menu {
 public:
  static constexpr int kTouchPriority = 1;
  // The same slop as a text field's tap.
  static constexpr float kDragSlop = 20;

  static MyMenu* create() { return eng::createAutoreleased<MyMenu>(); }

  void registerTouches() override {
    eng::Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
  }

  void onTouchMoved(eng::Touch* touch) override {
    if (isTracking()) {
      const eng::Vec2 from = touch->getStartLocation(), to = touch->getLocation();
      if (std::abs(to.x - from.x) > kDragSlop || std::abs(to.y - from.y) > kDragSlop) {
        ClearSel();
        return;
      }
    }
    eng::Menu::onTouchMoved(touch);
  }

  // Cancels the tracked press without activating anything: the item goes
  // back to its resting scale and order and is no longer selected.
  void ClearSel() {
    if (getState() != State::TrackingTouch) {
      ShowAssertBox("widgets/MyMenu", "ClearSel", 29);
    }
    setState(State::Waiting);
    if (eng::MenuItem* item = getSelItem()) item->unselected();
  }
};
