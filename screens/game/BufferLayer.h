#pragma once
// The buff panel: the active buff's name, description and remaining time,
// opened by the portrait on the role panel. Shown and forgotten only through
// SceneMng::onShowBuffer / onHideBuffer; a touch that ends anywhere but on
// its back button closes it too.
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "widgets/ModalLayer.h"

class BufferLayer : public ModalLayer {
 public:
  static constexpr float kPanelBottom = 260;
  static constexpr float kTextLeft = 62;
  static constexpr float kTimeBottom = 238;

  static BufferLayer* create();
  BufferLayer() { Clear(); }
  void Clear();

  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;
  void onTouchEnded(eng::Touch* touch) override;

  // The remaining time; the scene manager's tick calls it each second.
  void UpdateTime();
  void onBack(eng::Ref* sender);

  eng::Sprite* m_pPanel;
  eng::Label* m_pTimeLabel;
  eng::ImageMenuItem* m_pBackItem;

 private:
  void ShowBuffer();
};
