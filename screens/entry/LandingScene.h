#pragma once
// The landing screen: server choice and device login.
#include "engine/Layer.h"
#include "engine/Scene.h"

class LandingScene : public eng::Layer {
 public:
  ENG_CREATE_FUNC(LandingScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  LandingScene() { Clear(); }
  ~LandingScene() override;
  void Clear() {}
  void onExit() override;
};
