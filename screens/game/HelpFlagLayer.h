#pragma once
// The tutorial's veil over a real screen: it swallows every touch and holds a
// copy of one of the screen's buttons, with a bouncing arrow above it. Only
// the copy responds; pressing it does what the real button does and moves
// the tour (m_nHelpStep) on. It also shows the tutorial item and weapon with
// their use and equip buttons, and the level-up notice between hints.
#include "engine/Sprite.h"
#include "widgets/ModalLayer.h"

class EquipListLayer;
class LevelUPLayer;

class HelpFlagLayer : public ModalLayer {
 public:
  // The veil and its copied buttons are no panel; its level-up notice is.
  bool IsPanel() const override { return false; }
  // Tags of the buttons in the menu.
  static constexpr int kItemTag = 1;
  static constexpr int kOKTag = 3;
  // The tour's item (the item table's id) and the place of its panels.
  static constexpr int kHelpItemID = 10260;
  static constexpr float kArrowSwing = 30;
  static constexpr float kArrowHalfPeriod = 0.5f;

  static HelpFlagLayer* create();
  HelpFlagLayer() { Clear(); }
  // Resets the members; removes nothing from the screen.
  void Clear();

  bool init() override;
  void onExit() override;

  // The button of a step, replacing or joining what the menu holds.
  void SetBtn(int step);
  void onBtn(eng::Ref* sender);
  void onUse(eng::Ref* sender);
  void onEquip(eng::Ref* sender);

  void ShowItemBtn();
  void ShowItemInfo();
  void ShowEquipLayer();
  void ShowWeaponInfo();
  void ShowLevelUP();
  void HideLevelUP();
  // Stands the arrow centred on the top edge of `node`'s bounding box.
  void ShowArrow(eng::Node* node);

  int m_nStep;
  eng::Sprite* m_pArrow;
  LevelUPLayer* m_pLevelUP;
  EquipListLayer* m_pEquipList;

 private:
  HandMenu* Menu();
  void EmptyMenu();
  // The panel of the item and weapon descriptions, behind the menu.
  eng::Sprite* AddPanel();
  // The panel centred on x at panelY, a description on it, and its use or
  // equip button centred at (window centre + 100, buttonY).
  void ShowInfoPanel(eng::Sprite* panel, float panelY, const char* desc, const char* key, float buttonY,
                     void (HelpFlagLayer::*handler)(eng::Ref*));
};
