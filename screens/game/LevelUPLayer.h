#pragma once
// The level-up notice: a veil, the panel, the new level's fixed gains and
// an OK button that removes it. Added over the running scene when the
// server reports a new level outside the tutorial, and by the tutorial.
#include "engine/Sprite.h"
#include "widgets/ModalLayer.h"

class LevelUPLayer : public ModalLayer {
 public:
  static constexpr float kTextLeft = 100;
  static constexpr float kTextTop = 540;

  static LevelUPLayer* create();
  // A notice over the running scene, the one already there if any; null
  // when there is no running scene.
  static LevelUPLayer* AddToRunningScene();
  LevelUPLayer() { Clear(); }
  void Clear();

  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  void onOK(eng::Ref* sender);

  eng::Sprite* m_pPanel;
};
