#pragma once
// The story shown after a role is created.
#include "engine/Layer.h"
#include "engine/Scene.h"

class StoryScene : public eng::Layer {
 public:
  ENG_CREATE_FUNC(StoryScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  StoryScene() { Clear(); }
  ~StoryScene() override;
  void Clear() {}
  void onExit() override;
};
