#pragma once
// The travel screen: the countdown between two map areas.
#include "engine/Layer.h"
#include "engine/Scene.h"

class MoveScene : public eng::Layer {
 public:
  ENG_CREATE_FUNC(MoveScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  MoveScene() { Clear(); }
  ~MoveScene() override;
  void Clear() {}
  void onExit() override;
};
