#pragma once
// The revival screen: revive for gold (the price grows with each revival, at
// most 20 of them), buy gold in the shop, or die for good and start over with
// a new role. No back key. The prices shown are RevivePrice's.
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "net/RevivePrice.h"

class ReviveScene : public eng::ColorLayer {
 public:
  // Revivals beyond this count are not offered.
  static constexpr int kReviveCountMax = 19;

  ENG_CREATE_FUNC(ReviveScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  ReviveScene() { Clear(); }
  ~ReviveScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  void onRevive(eng::Ref* sender);
  void onBuy(eng::Ref* sender);
  void onDead(eng::Ref* sender);

  eng::Label* m_pPriceLabel;
  eng::ImageMenuItem* m_pReviveItem;
};
