#pragma once
// The death screen.
#include "engine/Layer.h"
#include "engine/Scene.h"

class DeadScene : public eng::Layer {
 public:
  ENG_CREATE_FUNC(DeadScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  DeadScene() { Clear(); }
  ~DeadScene() override;
  void Clear() {}
  void onExit() override;
};
