#pragma once
// The bag's item list, shared by the bag screen (every item, filtered by
// kind) and the equipment screen's list (the pieces that fit one slot). A row
// opens an item panel beneath it with the item's description and its
// actions: drop, use (or put on / take off) and, for better equipment,
// re-rolling its added attributes.
#include <cstdint>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "events/EventHub.h"
#include "widgets/Accordion.h"
#include "widgets/RowPool.h"

class BagList;
class ListScrollView;
class MyMenu;

// What a list needs of the screen that shows it: its scroll view, and the
// offset that centres an opened panel.
class ScrollOwner {
 public:
  virtual ~ScrollOwner() = default;
  virtual ListScrollView* Scroll() = 0;
  virtual void SetScrollContentOffset(eng::Vec2 offset) = 0;
};

// One row: the item's button with its caption and the equipped mark.
struct SItem {
  void Init(BagList& list, int bagIndex, int row, float x, float y);
  void SetType(int mode) { m_nType = mode; }
  void SetText();
  void SetEquip();
  void SetShow(bool on);
  void onBag(eng::Ref* sender);

  BagList* m_pList = nullptr;
  eng::ImageMenuItem* m_pBtn = nullptr;
  eng::Label* m_pLabel = nullptr;
  eng::Sprite* m_pZhuang = nullptr;
  int m_nIndex = -1;     // row
  int m_nBagIndex = -1;  // bag slot
  int m_nType = 0;       // the list's mode
};

class BagList : public eng::Layer {
 public:
  enum { kModeBag = 0, kModeEquip = 1 };
  static constexpr float kRowStep = 105;
  static constexpr float kLeft = 84;
  static constexpr float kPanelHeight = 467;
  static constexpr float kBagWindow = 780;
  static constexpr float kEquipWindow = 640;
  static constexpr int kMaxRows = 150;

  // `owner` outlives the list (it holds the scroll view the list is in).
  static BagList* create(ScrollOwner* owner);
  // The drop confirmed: sends it for the slot stored in g_PlayerInfo when it
  // still holds the item the question was about.
  static void DelConfirmed();
  BagList() : m_Rows(kMaxRows), m_Panel(kPanelHeight) { Clear(); }
  void Clear();
  bool init() override;
  void onExit() override;

  void InitBag(int filter);
  void InitEquip(int slot);
  // The last listing again, in its mode.
  void UpdataItem();
  void ShowItem(int filter, int slot, float left, float window);
  void SetScrollSize();
  void ShowItemInfo(int row);
  // Redraws the open panel; nothing while none is open.
  void SetItemInfo();
  void SetEquipAttrib();

  void onDel(eng::Ref* sender);
  void onUse(eng::Ref* sender);
  void onClearAdd(eng::Ref* sender);

  float ContentHeight() const { return m_fHeight; }
  int RowCount() const { return static_cast<int>(m_Rows.Count()); }
  int OpenRow() const { return m_Panel.OpenRow(); }
  SItem* Row(int k) const { return k >= 0 ? m_Rows.At(static_cast<size_t>(k)) : nullptr; }
  int Mode() const { return m_nMode; }
  uint32_t CultureCost() const { return m_nCultureCost; }
  // The tip's text key after a piece was used: put on, or not.
  static const char* UseTipKey(bool equip) { return equip ? "tip_item_use_suc_equip" : "tip_item_use_suc_equip_no"; }

  MyMenu* m_pMenu;
  eng::Sprite* m_pPanel;
  eng::ImageMenuItem* m_pDelBtn;
  eng::ImageMenuItem* m_pUseBtn;
  eng::Label* m_pUseLabel;
  eng::ImageMenuItem* m_pClearAddBtn;
  eng::Label* m_pAttribLabel;
  eng::Label* m_pAttribAddLabel;
  eng::Label* m_pDescLabel;

 private:
  void ClosePanel();
  // The open row's slot, or null (with the assertion box) when it is gone.
  struct SOpen;
  bool OpenItem(SOpen& out, const char* function, int line);

  ScrollOwner* m_pOwner;
  float m_fHeight;
  RowPool<SItem> m_Rows;
  Accordion m_Panel;
  int m_nMode;
  int m_nFilter;
  uint32_t m_nCultureCost;
  float m_fWindow;
  // Dropped on exit: nothing is called on a screen that has gone.
  events::Subscriptions m_Subscriptions;
};
