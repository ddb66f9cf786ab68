#pragma once
// A screen that claims every touch over a scrolling list (priority 0,
// swallowing) hands the presses to the list's menu with this: the menu gets
// the press, its moves and its release, so the list's one rule holds here
// too: a finger that travels more than MyMenu::kDragSlop points is a drag of
// the list, and no row fires (MyMenu cancels the press).
//
//   bool onTouchBegan(eng::Touch* t) override { m_TapOrDrag.Began(menu, t); return true; }
//   void onTouchMoved(eng::Touch* t) override { m_TapOrDrag.Moved(t); }
//   void onTouchEnded(eng::Touch* t) override { m_TapOrDrag.Ended(t); }
//   void onTouchCancelled(eng::Touch*) override { m_TapOrDrag.Cancelled(); }
#include "engine/Ref.h"
#include "engine/TouchDispatcher.h"
#include "widgets/MyMenu.h"

class TapOrDrag {
 public:
  TapOrDrag() { Clear(); }
  void Clear() { m_pMenu.reset(); }

  // Offers the press to `menu`, which refuses it when disabled or when no
  // row is under the finger; a null menu takes nothing.
  void Began(MyMenu* menu, eng::Touch* touch) {
    Clear();
    if (menu && menu->onTouchBegan(touch)) m_pMenu.reset(menu);
  }
  void Moved(eng::Touch* touch) {
    if (m_pMenu && m_pMenu->isTracking()) m_pMenu->onTouchMoved(touch);
  }
  // The row fires only when the press is still a tap. The menu is held
  // through the call: its row may close the screen that owns it.
  void Ended(eng::Touch* touch) {
    Moved(touch);  // a release far from the press is a drag too
    eng::RefPtr<MyMenu> menu = m_pMenu;
    Clear();
    if (menu && menu->isTracking()) menu->onTouchEnded(touch);
  }
  // A cancelled press never leaves the menu holding a touch.
  void Cancelled() {
    if (m_pMenu && m_pMenu->isTracking()) m_pMenu->ClearSel();
    Clear();
  }

  // The menu took the current press (and still holds it: a tap so far).
  bool IsTap() const { return m_pMenu && m_pMenu->isTracking(); }
  bool MenuTook() const { return static_cast<bool>(m_pMenu); }

 private:
  eng::RefPtr<MyMenu> m_pMenu;
};
