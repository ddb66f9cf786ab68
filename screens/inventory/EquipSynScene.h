#pragma once
// The synthesis screen: pieces of one tier made into one of the next. The
// player picks a slot and a target tier; the list shows what can be made.
#include <array>

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "events/EventHub.h"
#include "screens/inventory/BagList.h"
#include "screens/inventory/EquipSynList.h"
#include "widgets/ListScrollView.h"

class EquipSynScene : public eng::Layer, public ScrollOwner, public ScrollViewDelegate {
 public:
  static constexpr float kListY = 86;
  static constexpr int kSlots = 5;
  static constexpr int kTiers = 4;

  ENG_CREATE_FUNC(EquipSynScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  EquipSynScene() { Clear(); }
  ~EquipSynScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;
  void keyBackClicked() override;

  void onEquipType(eng::Ref* sender);
  void onEquipPrice(eng::Ref* sender);
  void onBack(eng::Ref* sender);
  void SetBtnTypeEnabled();
  void SetBtnPriceEnabled();
  void SetEquipSyn();

  ListScrollView* Scroll() override { return m_pScrollView; }
  void SetScrollContentOffset(eng::Vec2 offset) override;

  EquipSynList* m_pList;
  ListScrollView* m_pScrollView;
  eng::Menu* m_pMenu;
  std::array<eng::MenuItem*, kSlots> m_pTypeBtn;
  std::array<eng::MenuItem*, kTiers> m_pPriceBtn;
  int m_nType;
  int m_nPrice;

 private:
  void Relist();
  // Dropped on exit: nothing is called on a screen that has gone.
  events::Subscriptions m_Subscriptions;
};
