#pragma once
// The menu inside scrolling lists. It is asked after the list's layers
// (priority 1 against their 0) and swallows what it takes; its owner can
// cancel a press that turned into a drag with ClearSel, so the list scrolls
// and no button fires.
#include <cstdio>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Services.h"
#include "widgets/AssertBox.h"

class MyMenu : public eng::Menu {
 public:
  static constexpr int kTouchPriority = 1;

  static MyMenu* create() { return eng::createAutoreleased<MyMenu>(); }

  void registerTouches() override {
    eng::Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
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
