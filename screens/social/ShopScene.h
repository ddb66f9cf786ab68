#pragma once
// The shop: items and boxes for gold, gold for money, the daily free gold,
// and the way to the gift codes.
#include <array>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "events/EventHub.h"
#include "widgets/ListScrollView.h"

class ShopList;

class ShopScene : public eng::Layer, public ScrollViewDelegate {
 public:
  static constexpr float kViewY = 86;
  static constexpr float kViewHeight = 726;
  static constexpr float kBottomScaleX = 0.6f;

  ENG_CREATE_FUNC(ShopScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();
  // The shop on its gold page, opened unless it shows.
  static void ShowGoldPage();

  ShopScene() { Clear(); }
  ~ShopScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  // The page the shop opens on (0 items, 1 boxes, 2 gold).
  void ShowType(int page) { m_nShowType = page; }
  // Marks the page's tab and lists the page from its top.
  void SetBoxEnbale(int page);
  // The gold page, listed from its top (the tabs untouched).
  void ShowGold();
  void SetGold();
  void SetGetGoldBtn();

  void onItem(eng::Ref* sender);
  void onBox(eng::Ref* sender);
  void onGold(eng::Ref* sender);
  void onGetGoldOneDay(eng::Ref* sender);
  void onLiBao(eng::Ref* sender);
  void onPromote(eng::Ref* sender);
  void onBack(eng::Ref* sender);
  void keyBackClicked() override;

  ShopList* m_pShopList;
  ListScrollView* m_pScrollView;
  eng::Label* m_pGoldLabel;
  eng::Sprite* m_pGoldIcon;
  std::array<eng::MenuItem*, 3> m_pTab;
  eng::ImageMenuItem* m_pGetGoldItem;
  eng::Label* m_pGetGoldLabel;
  eng::Menu* m_pMenu;
  int m_nShowType;

 private:
  void FitList();
  // Dropped on exit: nothing is called on a screen that has gone.
  events::Subscriptions m_Subscriptions;
};
