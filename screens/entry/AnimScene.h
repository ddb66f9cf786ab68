#pragma once
// The intro animation, the first scene of the game.
#include "engine/Layer.h"
#include "engine/Scene.h"

class AnimScene : public eng::Layer {
 public:
  ENG_CREATE_FUNC(AnimScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  AnimScene() { Clear(); }
  ~AnimScene() override;
  void Clear() {}
  void onExit() override;
};
