#pragma once
// The toast: a short message that slides in at the right edge, stays a
// second, floats up while fading and removes itself 1.6 s after it started.
// Not touchable; any number may show at once.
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
  void Clear() { m_pBackSprite = nullptr; }

  bool init() override;
  // Builds the toast around `text` and starts its motion.
  void SetText(const char* text);
  void SetAction();
  void onHide();

  eng::Sprite* m_pBackSprite;
};
