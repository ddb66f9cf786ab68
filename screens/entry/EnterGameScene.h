#pragma once
// The enter-game screen: asks the server for the player's data.
#include "engine/Layer.h"
#include "engine/Scene.h"

class EnterGameScene : public eng::Layer {
 public:
  ENG_CREATE_FUNC(EnterGameScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  EnterGameScene() { Clear(); }
  ~EnterGameScene() override;
  void Clear() {}
  void onExit() override;
};
