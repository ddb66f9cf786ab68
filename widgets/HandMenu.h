#pragma once
// A menu that never registers for touches itself: its owner (an overlay
// that swallows every touch) hands touches to it, so the owner decides what
// a cancelled touch means.
#include "engine/Menu.h"

class HandMenu : public eng::Menu {
 public:
  static HandMenu* create() { return eng::createAutoreleased<HandMenu>(); }
  void registerTouches() override {}
};
