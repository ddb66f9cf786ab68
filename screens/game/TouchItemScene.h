#pragma once
// Item encounter.
#include "engine/Layer.h"
#include "engine/Scene.h"

class TouchItemScene : public eng::Layer {
 public:
  ENG_CREATE_FUNC(TouchItemScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  TouchItemScene() { Clear(); }
  ~TouchItemScene() override;
  void Clear() {}
  void onExit() override;
};
