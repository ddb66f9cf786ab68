#pragma once
// The synthesis candidates: every equipment kind of the chosen slot of which
// the bag holds enough unworn pieces of the tier below the chosen one. A row
// opens a panel with the pieces owned and needed and the synthesise button.
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "widgets/Accordion.h"
#include "widgets/RowPool.h"

class EquipSynList;
class MyMenu;
class ScrollOwner;

// One row; its button's tag is the item id.
struct SEquip {
  void Init(EquipSynList& list, int itemId, int row, int tier, float x, float y);
  void Clear();
  void SetShow(bool on);
  void onEquip(eng::Ref* sender);

  EquipSynList* m_pList = nullptr;
  eng::ImageMenuItem* m_pBtn = nullptr;
  eng::Label* m_pLabel = nullptr;
  int m_nIndex = -1;
};

class EquipSynList : public eng::Layer {
 public:
  static constexpr float kRowStep = 105;
  static constexpr float kLeft = 84;
  static constexpr float kTop = 673;
  static constexpr float kPanelHeight = 348;
  static constexpr float kWindow = 780;
  static constexpr int kMaxRows = 80;

  static EquipSynList* create(ScrollOwner* owner);
  EquipSynList() : m_Rows(kMaxRows), m_Panel(kPanelHeight) { Clear(); }
  void Clear();
  bool init() override;
  void onExit() override;

  // Pieces of tier - 1 that make one of `tier`.
  static int Need(int tier) { return tier == 1 ? 2 : 3; }
  void InitEquip(int slot, int tier);
  void ShowEquipSynInfo(int row);
  void SetScrollSize();
  // Redraws the open panel; nothing while none is open.
  void SetItemInfo();
  void SetEquipSyn() { SetItemInfo(); }
  void onSyn(eng::Ref* sender);

  float ContentHeight() const { return m_fHeight; }
  int RowCount() const { return static_cast<int>(m_Rows.Count()); }
  int OpenRow() const { return m_Panel.OpenRow(); }
  SEquip* Row(int k) const { return k >= 0 ? m_Rows.At(static_cast<size_t>(k)) : nullptr; }

  MyMenu* m_pMenu;
  eng::Sprite* m_pPanel;
  eng::Label* m_pNeedCaption;
  eng::Label* m_pNeedLabel;
  eng::Sprite* m_pNeedWash;  // under the material count, which is light
  eng::ImageMenuItem* m_pSynBtn;
  eng::Label* m_pNothingLabel;
  int m_nSlot;
  int m_nTier;

 private:
  void ClosePanel();

  ScrollOwner* m_pOwner;
  float m_fHeight;
  RowPool<SEquip> m_Rows;
  Accordion m_Panel;
};
