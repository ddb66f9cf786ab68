#pragma once
// The main screen of the game world.
#include "engine/Layer.h"
#include "engine/Scene.h"

class MainScene : public eng::Layer {
 public:
  ENG_CREATE_FUNC(MainScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  MainScene() { Clear(); }
  ~MainScene() override;
  void Clear() {}
  void onExit() override;

  // Redraws the doctor wait; called by the one-second game tick. The screen
  // has no doctor display yet.
  void UpdateDoctorTime() {}
};
