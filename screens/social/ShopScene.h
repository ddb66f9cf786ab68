#pragma once
// The shop: items and boxes for gold, gold for money.
#include "engine/Layer.h"
#include "engine/Scene.h"

class ShopScene : public eng::Layer {
 public:
  ENG_CREATE_FUNC(ShopScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  ShopScene() { Clear(); }
  ~ShopScene() override;
  void Clear() { m_nShowType = 0; }
  void onExit() override;

  // The page the shop opens on (0 items, 1 boxes, 2 gold).
  void ShowType(int page) { m_nShowType = page; }
  int m_nShowType;
};
