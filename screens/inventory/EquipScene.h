#pragma once
// The equipment screen: the five worn slots, the combat attributes and
// weapon proficiencies, the role panel; a slot opens the list of the bag's
// pieces for it.
#include <array>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "events/EventHub.h"

class EquipListLayer;
class RoleInfoLayer;

class EquipScene : public eng::Layer {
 public:
  // The session's attack-info handler finds the screen by this tag in the
  // running scene.
  static constexpr int kTag = 11;
  static constexpr int kSlots = 5;
  static constexpr int kValues = 9;

  ENG_CREATE_FUNC(EquipScene)
  // A scene holding this screen; empty when one is already registered.
  static eng::Scene* scene();

  EquipScene() { Clear(); }
  ~EquipScene() override;
  void Clear();
  bool init() override;
  void onEntranceFinished() override;
  void onExit() override;
  void keyBackClicked() override;

  void onEquip(eng::Ref* sender);
  void onBack(eng::Ref* sender);
  void SetHideEquipList();
  void SetWeapons() { SetSlot(0, "SetWeapons", 251); }
  void SetHat() { SetSlot(1, "SetHat", 312); }
  void SetClothes() { SetSlot(2, "SetClothes", 371); }
  void SetFoot() { SetSlot(3, "SetFoot", 431); }
  void SetJewelry() { SetSlot(4, "SetJewelry", 490); }
  // The five in slot order.
  void SetSlots();
  void SetAttackInfo();
  void SetEquip();
  void SetKillNub();

  RoleInfoLayer* m_pRoleInfoLayer;
  eng::Sprite* m_pPanel;
  eng::Menu* m_pMenu;
  std::array<eng::ImageMenuItem*, kSlots> m_pSlotBtn;
  std::array<eng::Label*, kSlots> m_pSlotLabel;
  std::array<eng::Label*, kValues> m_pValueLabel;
  EquipListLayer* m_pEquipListLayer;

 private:
  // The slot's text from its worn piece; the assertion box names `function`
  // and the line of the lookup that failed (line, +5, +10).
  void SetSlot(int slot, const char* function, int line);
  // Dropped on exit: nothing is called on a screen that has gone.
  events::Subscriptions m_Subscriptions;
};
