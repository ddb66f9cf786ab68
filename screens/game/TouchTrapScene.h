#pragma once
// Trap encounter.
#include "engine/Layer.h"
#include "engine/Scene.h"

class TouchTrapScene : public eng::Layer {
 public:
  ENG_CREATE_FUNC(TouchTrapScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  TouchTrapScene() { Clear(); }
  ~TouchTrapScene() override;
  void Clear() {}
  void onExit() override;
};
