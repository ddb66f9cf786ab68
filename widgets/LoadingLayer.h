#pragma once
// The loading layer: a transparent, window-sized layer that takes and
// swallows every touch while a request is pending, with a spinner in the
// middle. Shown and hidden only through SceneMng::onShowLoading/onHideLoading.
// A request left unanswered past the session's deadline ends the session, so
// the player is never held here for ever.
#include "engine/Layer.h"
#include "engine/Sprite.h"

class LoadingLayer : public eng::Layer {
 public:
  static constexpr int kTouchPriority = -128;

  ENG_CREATE_FUNC(LoadingLayer)
  LoadingLayer() { Clear(); }
  void Clear() { m_pSpinner = nullptr; }

  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  bool onTouchBegan(eng::Touch*) override { return true; }
  void onDeadline(float);

  eng::Sprite* m_pSpinner;
};
