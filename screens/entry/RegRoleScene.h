#pragma once
// Role creation.
#include "engine/Layer.h"
#include "engine/Scene.h"

class RegRoleScene : public eng::Layer {
 public:
  ENG_CREATE_FUNC(RegRoleScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  RegRoleScene() { Clear(); }
  ~RegRoleScene() override;
  void Clear() {}
  void onExit() override;
};
