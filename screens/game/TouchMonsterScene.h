#pragma once
// Combat encounter with a monster or another player.
#include "engine/Layer.h"
#include "engine/Scene.h"

class TouchMonsterScene : public eng::Layer {
 public:
  ENG_CREATE_FUNC(TouchMonsterScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  TouchMonsterScene() { Clear(); }
  ~TouchMonsterScene() override;
  void Clear() {}
  void onExit() override;
};
