#pragma once
// After a won fight: the items the defeated opponent left (up to five), each
// of which can be picked up once. No back key.
#include <array>

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "events/EventHub.h"
#include "model/PlayerInfo.h"

class DropPickupScene : public eng::Layer {
 public:
  ENG_CREATE_FUNC(DropPickupScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  DropPickupScene() { Clear(); }
  ~DropPickupScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  void onPick(eng::Ref* sender);
  void onBack(eng::Ref* sender);
  // The server's answer to the last pick: 1 taken (the item goes), -1 the
  // bag is full; anything else changes nothing.
  void onRecDropItem(int result);

  eng::Menu* m_pItemMenu;
  std::array<eng::ImageMenuItem*, MAX_DROP_ITEM> m_pItem;
  int m_nPickTag;

 private:
  void InitPickItem();
  // Dropped on exit: nothing is called on a screen that has gone.
  events::Subscriptions m_Subscriptions;
};
