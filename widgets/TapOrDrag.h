#pragma once
// The tap-or-drag rule of every scrolling list with buttons in it. The
// screen claims each touch itself (priority 0, swallowing) and hands the
// press to the list's menu; at release a finger that stayed within kSlop
// points of where it went down taps the row under it, and one that
// travelled further only scrolled the list: the row never fires then.
//
//   bool onTouchBegan(eng::Touch* t) override { m_TapOrDrag.Began(menu, t); return true; }
//   void onTouchMoved(eng::Touch* t) override { m_TapOrDrag.Moved(t); }
//   void onTouchEnded(eng::Touch* t) override { m_TapOrDrag.Ended(t); }
//   void onTouchCancelled(eng::Touch*) override { m_TapOrDrag.Cancelled(); }
#include <cmath>

#include "engine/Ref.h"
#include "engine/TouchDispatcher.h"
#include "widgets/MyMenu.h"

class TapOrDrag {
 public:
  static constexpr float kSlop = 20;

  TapOrDrag() { Clear(); }
  void Clear() {
    m_pMenu.reset();
    m_bMenuTook = false;
    m_bMoved = false;
  }

  // Offers the press to `menu` (which refuses it when disabled or when no
  // row is under the finger); a null menu takes nothing.
  void Began(MyMenu* menu, eng::Touch* touch) {
    Clear();
    m_Start = touch->getLocation();
    if (menu && menu->onTouchBegan(touch)) {
      m_pMenu.reset(menu);
      m_bMenuTook = true;
    }
  }
  void Moved(eng::Touch* touch) {
    const eng::Vec2 at = touch->getLocation();
    if (std::abs(at.x - m_Start.x) > kSlop || std::abs(at.y - m_Start.y) > kSlop) m_bMoved = true;
  }
  // The row fires only for a tap. The menu is held through the call: its
  // row may close the screen that owns it.
  void Ended(eng::Touch* touch) {
    Moved(touch);
    eng::RefPtr<MyMenu> menu = m_pMenu;
    const bool tap = m_bMenuTook && !m_bMoved;
    const bool took = m_bMenuTook;
    Clear();
    if (!took || !menu) return;
    if (tap)
      menu->onTouchEnded(touch);
    else
      menu->ClearSel();
  }
  // A cancelled press never leaves the menu holding a touch.
  void Cancelled() {
    if (m_bMenuTook && m_pMenu) m_pMenu->ClearSel();
    Clear();
  }

  bool MenuTook() const { return m_bMenuTook; }
  bool IsMoved() const { return m_bMoved; }

 private:
  eng::RefPtr<MyMenu> m_pMenu;
  eng::Vec2 m_Start;
  bool m_bMenuTook;
  bool m_bMoved;
};
