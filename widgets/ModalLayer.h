#pragma once
// A pop-up over whatever screen runs (the tip window, the level-up, buff and
// announcement layers): a veil that claims every touch at priority -128 and
// swallows it, with its buttons in a HandMenu that gets each touch by hand.
// Began goes to the menu; moved and ended follow only when the menu took the
// touch, and a cancelled touch is passed on as ended, so a button the system
// cancels still works.
#include <cstdint>

#include "engine/Layer.h"

class HandMenu;

class ModalLayer : public eng::ColorLayer {
 public:
  static constexpr int kTouchPriority = -128;

  ModalLayer() { ClearModal(); }
  // A black veil at `opacity`, taking touches when `takeTouches`.
  bool initModal(uint8_t opacity, bool takeTouches = true);

  bool onTouchBegan(eng::Touch* touch) override;
  void onTouchMoved(eng::Touch* touch) override;
  void onTouchEnded(eng::Touch* touch) override;
  void onTouchCancelled(eng::Touch* touch) override;
  // A panel a toast keeps clear of; a veil with no panel of its own (the
  // tutorial's) answers false, while panels inside it still count.
  virtual bool IsPanel() const { return true; }

  HandMenu* m_pMenu;
  bool m_bTouchCaptured;

 protected:
  void ClearModal();
  // A new hand menu at (0, 0) on `parent`, kept in m_pMenu.
  HandMenu* CreateMenu(eng::Node* parent);
};
