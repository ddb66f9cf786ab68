#pragma once
// The modal list of the bag's pieces that fit one equipment slot, over the
// equipment screen (or inside the tutorial's veil): the bag list in
// equipment mode, with the slot's name and a back button.
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "screens/inventory/BagList.h"
#include "widgets/ListScrollView.h"

class EquipListLayer : public eng::ColorLayer, public ScrollOwner, public ScrollViewDelegate {
 public:
  static constexpr float kListY = 150;

  ENG_CREATE_FUNC(EquipListLayer)
  EquipListLayer() { Clear(); }
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;

  // Builds the layer's pieces once; called on entrance, or at once when the
  // layer joins a running scene.
  void Build();
  void InitEquipType(int slot);
  void onBack(eng::Ref* sender);

  ListScrollView* Scroll() override { return m_pScrollView; }
  void SetScrollContentOffset(eng::Vec2 offset) override;

  eng::Sprite* m_pPanel;
  eng::Menu* m_pBackMenu;
  eng::Label* m_pTitle;
  ListScrollView* m_pScrollView;
  BagList* m_pBagList;
  int m_nSlot;
};
