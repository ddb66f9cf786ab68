#pragma once
// The toast: a short message that slides in at the right edge, stays a
// second, floats up while fading and removes itself 1.6 s after it started.
// Not touchable; any number may show at once. While a panel is open (a
// modal layer that is a panel: tip window, level-up, buff or announcement
// panel, not the tutorial's veil) the toast
// is held, hidden and still, so it never covers the panel; it goes on from
// where it stood once the panel has closed.
#include <string>

#include "engine/Layer.h"
#include "engine/Sprite.h"

class TipLayer : public eng::ColorLayer {
 public:
  static constexpr float kSlideTime = 0.1f;
  static constexpr float kStayTime = 1.0f;
  static constexpr float kFadeTime = 0.5f;
  static constexpr float kRise = 200;

  static TipLayer* create();
  TipLayer() { Clear(); }
  void Clear() {
    m_pBackSprite = nullptr;
    m_bHeld = false;
  }

  bool init() override;
  void onEnter() override;
  // Builds the toast around `text` and starts its motion.
  void SetText(const char* text);
  void SetAction();
  void onHide();
  // True while a modal layer shows in the running scene.
  static bool IsPanelOpen();

  eng::Sprite* m_pBackSprite;
  bool m_bHeld;

 private:
  void Watch(float);
  void Hold(bool held);
};
