#pragma once
// The death screen: when, how and by whom the role was killed, what it lost,
// and the way on to the revival screen. No back key.
#include "engine/Layer.h"
#include "engine/Scene.h"

class DeadScene : public eng::Layer {
 public:
  ENG_CREATE_FUNC(DeadScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  DeadScene() { Clear(); }
  ~DeadScene() override;
  void Clear() { m_bBuilt = false; }
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  void onRevive(eng::Ref* sender);

 private:
  bool m_bBuilt;
};
