#pragma once
// The bag screen: the items in the bag, filtered by kind, with how full the
// bag is and a button to buy more slots.
#include <array>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "events/EventHub.h"
#include "screens/inventory/BagList.h"
#include "widgets/ListScrollView.h"

class BagScene : public eng::Layer, public ScrollOwner, public ScrollViewDelegate {
 public:
  static constexpr float kListY = 84;
  static constexpr int kFilters = 5;
  static constexpr float kBagNubWidth = 185;

  ENG_CREATE_FUNC(BagScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  BagScene() { Clear(); }
  ~BagScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;
  void keyBackClicked() override;

  void onBag(eng::Ref* sender);
  void onAddBagNubBtn(eng::Ref* sender);
  void onBack(eng::Ref* sender);
  void SetBtnEnabled(int tag);
  void SetBagNub();

  ListScrollView* Scroll() override { return m_pScrollView; }
  void SetScrollContentOffset(eng::Vec2 offset) override;

  ListScrollView* m_pScrollView;
  BagList* m_pBagList;
  eng::Menu* m_pMenu;
  std::array<eng::MenuItem*, kFilters> m_pFilter;
  eng::Label* m_pBagNubLabel;

 private:
  // Dropped on exit: nothing is called on a screen that has gone.
  events::Subscriptions m_Subscriptions;
};
