/*
 * Shows the player's bag as a scrolling list of rows, either filtered by item type or limited to
 * one equipment slot, with a panel that opens under a tapped row. ShowItem rebuilds the rows from
 * g_PlayerInfo and reuses their widgets; ShowItemInfo opens or closes the panel, and SetItemInfo
 * fills it. The panel's buttons send requests to the server, and the resulting events bring the
 * list or panel up to date. A row knows its bag slot only by index, so handlers look the item up
 * afresh instead of keeping pointers.
 */
#include "screens/inventory/BagList.h"

#include <memory>
#include <string>

#include "data/LibMngData.h"
#include "engine/Utf8.h"
#include "events/Events.h"
#include "model/PlayerInfo.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "services/AssertBox.h"
#include "widgets/ListScrollView.h"
#include "widgets/MyMenu.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

constexpr const char* kUnit = "screens/inventory/BagList";
constexpr float kListWidth = 640;
// Where an opened panel is centred in the window, by mode.
constexpr float kBagPanelCentre = 390;
constexpr float kEquipPanelCentre = 320;
constexpr eng::Color3B kBlack{0, 0, 0};
const SUiText kRowText{kFontHelvetica, 38};
const SUiText kMarkText{kFontTitle, 36};
const SUiText kPanelButtonText{kFontTitle, 42, kCaptionYellow};

AppServices& Mng() { return Services(); }
const SItemData* ItemData(int id) { return Services().LibData().m_ItemDataLib.GetItemData(id); }
PlayerBagInfo& Bag() { return g_PlayerInfo.m_BagInfo; }

eng::ImageMenuItem* PanelButton(const char* key, eng::MenuCallback callback) {
  eng::ImageMenuItem* item =
      UiBuild::CaptionButton("fanhui_s1.png", "fanhui_s3.png", "", std::move(callback), UiBuild::Text(key),
                             kPanelButtonText, 3);
  // With the corner as anchor, the offsets given later place the button's lower left corner.
  item->setAnchorPoint(eng::Vec2(0, 0));
  return item;
}

// "%s +%d" for kinds 0..2, "%s +%d%%" for the percentages above.
std::string AttribText(const char* prefix, int kind, int value) {
  const char* name = UiBuild::OrEmpty(Mng().GetEquipAttrib(kind));
  return kind > 2 ? UiBuild::FormatFit(64, "%s%s +%d%%", prefix, name, value)
                  : UiBuild::FormatFit(64, "%s%s +%d", prefix, name, value);
}

}  // namespace

// --- SItem ---

void SItem::Init(BagList& list, int bagIndex, int row, float x, float y) {
  // Runs again whenever a row is reused, so the indices are refreshed before anything else. Row
  // and bag index differ once a filter skips slots: if slots 0, 3 and 5 are listed, they become
  // rows 0, 1 and 2.
  m_pList = &list;
  m_nIndex = row;
  m_nBagIndex = bagIndex;
  const SBagItem* bag = Bag().GetBagItemByIndex(bagIndex);
  if (!bag) return ShowAssertBox(kUnit, "Init", 23);
  const SItemData* data = ItemData(bag->m_nItemID);
  if (!data) return ShowAssertBox(kUnit, "Init", 28);
  const std::string caption = UiBuild::FormatFit(64, "%s (%d)", data->m_szName, bag->m_nCount);
  // The widgets are made on the first call only; later calls just change the text and show the
  // button again.
  if (!m_pBtn) {
    m_pBtn = UiBuild::Button("geng_t.png", "geng_t2.png", "", eng::bindMenu(this, &SItem::onBag));
    m_pBtn->setAnchorPoint(eng::Vec2(0, 0));
    m_pLabel = UiBuild::Caption(m_pBtn, caption, kRowText);
    const eng::Size size = m_pBtn->getContentSize();
    if (eng::Sprite* frame = eng::Sprite::createFromFrameName("bian.png")) {
      frame->setPosition(size.width / 2, size.height / 2 + 3);
      m_pBtn->addChild(frame, 2);
    }
    // The worn mark is a child of the button, so it moves and hides with it.
    m_pZhuang = UiBuild::SpriteAt(m_pBtn, "zhuang_1.png", size.width + 18, 0);
    UiBuild::Caption(m_pZhuang, UiBuild::Text("text_zhuang"), kMarkText);
    list.m_pMenu->addChild(m_pBtn);
  } else {
    m_pLabel->setString(caption);
    m_pBtn->setVisible(true);
  }
  // The position is set outright before SetEquip, which shifts a worn row relative to it. Without
  // this reset a worn row would slide another 50 to the left at each refresh.
  m_pBtn->setPosition(x, y);
  // Equipment replaces the plain "name (count)" caption and picks its own colour. Other items are
  // set back to white, as a reused label may still have the colour of the equipment it showed
  // before.
  if (data->m_nType == 1) SetText();
  else m_pLabel->setColor(eng::kWhite);
  SetEquip();
}

void SItem::SetText() {
  // Only equipment position 0 also names the equipment type in brackets; the other positions give
  // just name and durability. The colour follows m_nPrice, the same value that decides on added
  // attributes and on the culture cost.
  const SBagItem* bag = Bag().GetBagItemByIndex(m_nBagIndex);
  if (!bag) return ShowAssertBox(kUnit, "SetText", 114);
  const SItemData* data = ItemData(bag->m_nItemID);
  if (!data) return ShowAssertBox(kUnit, "SetText", 119);
  const SPlayerEquipData* equip = Bag().GetBagEquip(bag->m_nEquipID);
  if (!equip) return ShowAssertBox(kUnit, "SetText", 124);
  const char* nai = UiBuild::Text("text_nai");
  const std::string text =
      data->m_nEquipPos == 0
          ? UiBuild::FormatFit(64, "%s(%s), %s %d", data->m_szName, UiBuild::OrEmpty(Mng().GetEquipType(data->m_nEquipType)),
                               nai, equip->m_nDurability)
          : UiBuild::FormatFit(64, "%s, %s %d", data->m_szName, nai, equip->m_nDurability);
  m_pLabel->setString(text);
  Mng().SetTTFColor(m_pLabel, equip->m_nPrice);
}

void SItem::SetEquip() {
  const SBagItem* bag = Bag().GetBagItemByIndex(m_nBagIndex);
  if (!bag) return ShowAssertBox(kUnit, "SetEquip", 96);
  const bool worn = Bag().EquipIsUse(bag->m_nEquipID) == 1;
  m_pZhuang->setVisible(worn);
  // Relative to the place Init has just given the row, so this must run once per Init.
  if (worn) m_pBtn->setPosition(m_pBtn->getPositionX() - 50, m_pBtn->getPositionY());
}

void SItem::SetShow(bool on) {
  // A row whose Init stopped early may have no button yet.
  if (m_pBtn) m_pBtn->setVisible(on);
}

void SItem::onBag(eng::Ref*) {
  if (m_pList) m_pList->ShowItemInfo(m_nIndex);
}

// --- BagList ---

struct BagList::SOpen {
  // Pointers borrowed for the length of one handler. OpenItem fills them in this order, each found
  // through the one before.
  SItem* row = nullptr;
  SBagItem* bag = nullptr;
  const SItemData* data = nullptr;
};

BagList* BagList::create(ScrollOwner* owner) {
  BagList* list = eng::createAutoreleased<BagList>();
  // The owner may be null: each use in this list checks it first, and then no scrolling is done.
  if (list) list->m_pOwner = owner;
  return list;
}

// Forgets the child nodes without removing them. It drops the owner as well, which is why onExit
// puts that back.
void BagList::Clear() {
  m_pMenu = nullptr;
  m_pPanel = nullptr;
  m_pDelBtn = nullptr;
  m_pUseBtn = nullptr;
  m_pUseLabel = nullptr;
  m_pClearAddBtn = nullptr;
  m_pAttribLabel = nullptr;
  m_pAttribAddLabel = nullptr;
  m_pDescLabel = nullptr;
  m_pOwner = nullptr;
  m_fHeight = 0;
  m_Panel.CloseWithoutMoving();
  m_nMode = kModeBag;
  m_nFilter = 0;
  m_nCultureCost = 0;
  m_fWindow = kBagWindow;
}

bool BagList::init() {
  if (!eng::Layer::init()) return false;
  // UpdataItem goes through ShowItem, so any change to the bag also closes an open panel.
  m_Subscriptions.on<events::BagChanged>([this] { UpdataItem(); });
  m_Subscriptions.on<events::ItemUsed>([this](const events::ItemUsed& e) {
    UpdataItem();
    // The equipment screen says it its own way.
    if (Mng().m_pEquipScene) return;
    // The type is found from the item id in the event, since the slot may no longer hold the item
    // once it is used.
    const bool equipment = Services().LibData().m_ItemDataLib.GetItemType(e.item) == 1;
    Mng().onShowTipLayer(UiBuild::Text(equipment ? UseTipKey(e.equip) : "tip_item_use_suc"));
  });
  m_Subscriptions.on<events::EquipCultured>([this] {
    // Refills the open panel in place, without rebuilding the rows, so the player sees the new
    // attributes at once. It does nothing when no row is open.
    SetItemInfo();
    const std::string text = UiBuild::FormatFit(64, "%s%u%s", UiBuild::Text("tip_equip_text"), CultureCost(),
                                                UiBuild::Text("tip_equip_culture_ok"));
    Mng().onShowTipLayer(text.c_str());
  });
  setAnchorPoint(eng::Vec2(0, 0));
  return true;
}

void BagList::onExit() {
  eng::Layer::onExit();
  // Unsubscribing comes first, so no event can refresh the list while its rows are being released.
  m_Subscriptions.clear();
  Screens().Unregister(this);
  m_Rows.Release();
  ScrollOwner* owner = m_pOwner;
  Clear();
  m_pOwner = owner;
}

void BagList::InitBag(int filter) {
  m_nMode = kModeBag;
  // Filter 0 lists the whole bag; a higher one lists a single item type.
  m_nFilter = filter;
  ShowItem(filter, -1, kLeft, kBagWindow);
}

void BagList::InitEquip(int slot) {
  m_nMode = kModeEquip;
  // m_nFilter holds an equipment slot in this mode and an item type in bag mode, so UpdataItem
  // must check m_nMode before using it.
  m_nFilter = slot;
  ShowItem(-1, slot, kLeft, kEquipWindow);
}

void BagList::UpdataItem() {
  if (m_nMode == kModeEquip) InitEquip(m_nFilter);
  else InitBag(m_nFilter);
}

void BagList::ClosePanel() {
  // The nodes are hidden, not removed, ready for the next opening. The buttons need hiding one by
  // one because they belong to the menu; the labels are children of the panel and vanish with it.
  m_Panel.CloseWithoutMoving();
  for (eng::Node* n : std::initializer_list<eng::Node*>{m_pPanel, m_pDelBtn, m_pUseBtn, m_pClearAddBtn})
    if (n) n->setVisible(false);
}

void BagList::ShowItem(int filter, int slot, float left, float window) {
  m_fWindow = window;
  if (!m_pMenu) {
    m_pMenu = MyMenu::create();
    // Menu and panel are both children of this layer, and with the menu at the origin they share
    // coordinates. SetItemInfo relies on this when it places buttons over the panel.
    m_pMenu->setPosition(0, 0);
    addChild(m_pMenu, 1);
  }
  // Nothing needs moving back here, because Init below gives each listed row its position afresh.
  ClosePanel();
  size_t rows = 0;
  for (int i = 0; i < MAX_BAG_ITEM; ++i) {
    const SBagItem* bag = Bag().GetBagItemByIndex(i);
    if (!bag) {
      ShowAssertBox(kUnit, "ShowItem", 223);
      break;
    }
    // The first empty slot ends the list, so the bag has to be packed: an item behind a gap would
    // not be shown.
    if (bag->m_nItemID < 0) break;
    const SItemData* data = ItemData(bag->m_nItemID);
    if (!data) {
      ShowAssertBox(kUnit, "ShowItem", 231);
      break;
    }
    // A negative filter selects by equipment position. InitEquip(2) arrives as filter -1 and slot
    // 2, while InitBag(1) lists only type 1 and ignores the slot.
    const bool listed = filter < 0 ? data->m_nEquipPos == slot : filter == 0 || data->m_nType == filter;
    if (!listed) continue;
    SItem* row = m_Rows.Get(rows, [] { return std::make_unique<SItem>(); });
    if (!row) break;
    // Rows run down from the top of the window: row 0 starts one step below it, row 2 three steps.
    // The count of listed rows is used, not i, so skipped slots leave no holes.
    row->Init(*this, i, static_cast<int>(rows), left, window - kRowStep - kRowStep * static_cast<float>(rows));
    row->SetType(m_nMode);
    ++rows;
  }
  // Hides the rows left over from a longer list.
  m_Rows.ShowRange(rows, [](SItem& r, bool on) { r.SetShow(on); });
  m_fHeight = m_Panel.ContentHeight(RowCount(), kRowStep, window);
  SetScrollSize();
  // A shorter list (the panel closed, a slot gone) must not stay scrolled past its end.
  if (m_pOwner && m_pOwner->Scroll()) m_pOwner->SetScrollContentOffset(m_pOwner->Scroll()->getContentOffset());
}

void BagList::SetScrollSize() {
  // The content is never lower than the window: 300 of rows in a window of 700 still gives 700.
  m_fHeight = std::max(m_fHeight, m_fWindow);
  setContentSize(eng::Size(kListWidth, m_fHeight));
  if (m_pOwner && m_pOwner->Scroll()) m_pOwner->Scroll()->setContentSize(eng::Size(kListWidth, m_fHeight));
}

void BagList::ShowItemInfo(int row) {
  if (row < 0 || row >= RowCount()) return;
  // A tap on the open row closes it. This comes before the rest because the panel is placed by the
  // button's position after the toggle.
  const bool open = m_Panel.ToggleRows(row, RowCount(), [this](int k) { return Row(k)->m_pBtn; });
  m_fHeight = m_Panel.ContentHeight(RowCount(), kRowStep, m_fWindow);
  // Resized before the offset is set below, so that offset applies to the new height.
  SetScrollSize();
  if (!open) {
    ClosePanel();
    return;
  }
  const eng::ImageMenuItem* btn = Row(row)->m_pBtn;
  if (!m_pPanel) {
    m_pPanel = eng::Sprite::createFromFrameName("tanchu_bb.png");
    m_pPanel->setAnchorPoint(eng::Vec2(0, 0));
    addChild(m_pPanel);
  }
  // Centred across the list, with its lower edge kPanelHeight below the button's.
  m_pPanel->setPosition((kListWidth - m_pPanel->getContentSize().width) / 2, btn->getPositionY() - kPanelHeight);
  m_pPanel->setVisible(true);
  const float centre = m_nMode == kModeEquip ? kEquipPanelCentre : kBagPanelCentre;
  // Brings the middle of the panel to the chosen height in the window. With centre 390, a panel at
  // y 1000 and a height of 400, the offset is 390 - 1000 - 200 = -810, which moves the middle from
  // 1200 to 390.
  if (m_pOwner) m_pOwner->SetScrollContentOffset({0, centre - m_pPanel->getPositionY() - kPanelHeight / 2});
  SetItemInfo();
}

bool BagList::OpenItem(SOpen& out, const char* function, int line) {
  // No open row is a normal case and returns false quietly; a missing slot or unknown item is
  // reported. The two are told apart by the number: SetItemInfo passes 409, so an unknown item
  // shows as 414.
  out.row = Row(OpenRow());
  if (!out.row) return false;
  out.bag = Bag().GetBagItemByIndex(out.row->m_nBagIndex);
  out.data = out.bag ? ItemData(out.bag->m_nItemID) : nullptr;
  if (!out.bag) ShowAssertBox(kUnit, function, line);
  else if (!out.data) ShowAssertBox(kUnit, function, line + 5);
  return out.data != nullptr;
}

void BagList::SetItemInfo() {
  SOpen open;
  if (!m_pPanel || !OpenItem(open, "SetItemInfo", 409)) return;
  const eng::Vec2 at = m_pPanel->getPosition();
  const std::string desc(eng::utf8Fit(open.data->m_szDesc, 127));
  if (!m_pDescLabel) {
    m_pDescLabel = eng::Label::create(desc, kFontHelvetica, 28, eng::Size(480, 88), eng::TextAlign::Left);
    m_pDescLabel->setAnchorPoint(eng::Vec2(0, 1));
    m_pDescLabel->setPosition(100, 454);
    m_pDescLabel->setColor(kBlack);
    m_pPanel->addChild(m_pDescLabel);
  } else {
    m_pDescLabel->setString(desc);
  }
  const bool equipment = open.data->m_nType == 1;
  const bool worn = equipment && Bag().EquipIsUse(open.bag->m_nEquipID) == 1;
  const char* useKey = !equipment ? "btn_use" : worn ? "btn_no_equip" : "btn_equip";
  // Both buttons are made at the first opening and shared by all rows, so the use button's caption
  // is set again each time.
  if (!m_pDelBtn) {
    m_pDelBtn = PanelButton("btn_del", eng::bindMenu(this, &BagList::onDel));
    m_pUseBtn = PanelButton(useKey, eng::bindMenu(this, &BagList::onUse));
    m_pUseLabel = UiBuild::CaptionOf(m_pUseBtn);
    m_pMenu->addChild(m_pDelBtn);
    m_pMenu->addChild(m_pUseBtn);
  }
  m_pUseLabel->setString(UiBuild::Text(useKey));
  // The buttons are not children of the panel and must follow it by hand: a panel at (20, 500)
  // puts this one at (106, 540).
  m_pDelBtn->setPosition(at.x + 86, at.y + 40);
  m_pUseBtn->setPosition(at.x + 346, at.y + 40);
  m_pDelBtn->setVisible(true);
  m_pUseBtn->setVisible(true);
  if (equipment) {
    // The attribute widgets may not exist yet; SetEquipAttrib makes them, and has the last word on
    // whether the button shows.
    if (m_pClearAddBtn) m_pClearAddBtn->setVisible(true);
    if (m_pAttribLabel) m_pAttribLabel->setVisible(true);
    if (m_pAttribAddLabel) m_pAttribAddLabel->setVisible(true);
    SetEquipAttrib();
  } else {
    for (eng::Node* n : std::initializer_list<eng::Node*>{m_pClearAddBtn, m_pAttribLabel, m_pAttribAddLabel})
      if (n) n->setVisible(false);
  }
}

void BagList::SetEquipAttrib() {
  SOpen open;
  if (!m_pPanel || !OpenItem(open, "SetEquipAttrib", 520)) return;
  const SPlayerEquipData* equip = Bag().GetBagEquip(open.bag->m_nEquipID);
  if (!equip) return ShowAssertBox(kUnit, "SetEquipAttrib", 525);
  const std::string base = AttribText(UiBuild::Text("text_jichu"), equip->m_nAttribType, equip->m_nAttribValue);
  std::string added;
  // Added attributes are listed only above grade 1, one per line; an entry with a negative type is
  // unused and skipped.
  if (equip->m_nPrice > 1) {
    added = UiBuild::Text("text_attrib_add");
    for (const SAddProperty& p : equip->m_AddProperty)
      if (p.m_nType >= 0) added += "\r\n" + AttribText("", p.m_nType, p.m_nValue);
  } else {
    added = UiBuild::Text("text_attrib_add_no");
  }
  const eng::Vec2 at = m_pPanel->getPosition();
  // The button and both labels are made together, so this one check stands for all three.
  if (!m_pClearAddBtn) {
    m_pClearAddBtn = PanelButton("btn_attrib_rand", eng::bindMenu(this, &BagList::onClearAdd));
    m_pMenu->addChild(m_pClearAddBtn);
    m_pAttribLabel = UiBuild::LabelAt(nullptr, base, kFontHelvetica, 26, 0, 0, kBlack);
    m_pAttribLabel->setAnchorPoint(eng::Vec2(0, 1));
    m_pAttribLabel->setPosition(100, 360);
    m_pPanel->addChild(m_pAttribLabel);
    m_pAttribAddLabel = eng::Label::create(added, kFontHelvetica, 26, eng::Size(320, 180), eng::TextAlign::Left);
    m_pAttribAddLabel->setAnchorPoint(eng::Vec2(0, 1));
    m_pAttribAddLabel->setColor(kBlack);
    m_pPanel->addChild(m_pAttribAddLabel);
  } else {
    m_pAttribLabel->setString(base);
    m_pAttribAddLabel->setString(added);
  }
  m_pClearAddBtn->setPosition(at.x + 382, at.y + 180);
  m_pAttribAddLabel->setPosition(100, 300);
  // The same limit as for listing the added attributes: at grade 1 there are none to roll again.
  m_pClearAddBtn->setVisible(equip->m_nPrice >= 2);
}

void BagList::onDel(eng::Ref*) {
  SOpen open;
  if (!OpenItem(open, "onDel", 623)) return;
  const int index = open.row->m_nBagIndex;
  // Stored in g_PlayerInfo because DelConfirmed runs later and gets neither the list nor the open
  // row.
  g_PlayerInfo.m_nDelBagIndex = index;
  // The confirmation drops only this item, should the slots move meanwhile.
  g_PlayerInfo.m_nDelItemID = open.bag->m_nItemID;
  g_PlayerInfo.m_nDelEquipID = open.bag->m_nEquipID;
  // Only equipment above grade 1 asks first; anything else is deleted at once, the whole stack
  // with it.
  if (open.bag->m_nEquipID >= 0 && Bag().GetEquipPrice(open.bag->m_nEquipID) > 1) {
    const std::string text = UiBuild::FormatFit(64, "%s,%s", open.data->m_szName, UiBuild::Text("tip_item_del"));
    Mng().onShowTipWnd(text.c_str(), TipWnd::TIP_ITEM_DEL, DelConfirmed);
    return;
  }
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_Item_Del(index, open.bag->m_nItemID, open.bag->m_nCount);
}

void BagList::DelConfirmed() {
  const int index = g_PlayerInfo.m_nDelBagIndex;
  if (index < 0 || index >= MAX_BAG_ITEM) return ShowAssertBox(kUnit, "DelConfirmed", __LINE__);
  const SBagItem* item = Bag().GetBagItemByIndex(index);
  // A slot emptied while the tip was open is no error, so nothing is reported.
  if (!item || item->m_nItemID < 0) return;
  // The slots may have moved while the tip was open: drop only what was confirmed.
  if (item->m_nItemID != g_PlayerInfo.m_nDelItemID ||
      item->m_nEquipID != g_PlayerInfo.m_nDelEquipID)
    return;
  Mng().onShowLoading();
  // The count is read now, so a stack that has grown meanwhile is dropped in full.
  Services().Socket().Msg_CTOS_Item_Del(index, item->m_nItemID, item->m_nCount);
}

void BagList::onUse(eng::Ref*) {
  // One request serves using, putting on and taking off; only the button's caption differs. The
  // list is not touched here but refreshed when the events arrive.
  const SItem* row = Row(OpenRow());
  if (!row) return;
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_Item_User(row->m_nBagIndex);
}

void BagList::onClearAdd(eng::Ref*) {
  SOpen open;
  if (!OpenItem(open, "onClearAdd", 660)) return;
  const SPlayerEquipData* equip = Bag().GetBagEquip(open.bag->m_nEquipID);
  if (!equip) return ShowAssertBox(kUnit, "onClearAdd", 665);
  // A nonsense negative grade reads as unaffordable.
  m_nCultureCost = static_cast<uint32_t>(10 * (static_cast<int64_t>(equip->m_nPrice) + 1));
  // Grade 2 costs 10 * (2 + 1) = 30, so 29 gold is refused and 30 is enough. The sign needs its
  // own test: grade -1 would come out at a cost of 0 and pass the gold check.
  if (equip->m_nPrice < 0 || g_PlayerInfo.m_Attr.m_nGold < m_nCultureCost) {
    Mng().onShowTipWnd(UiBuild::Text("tip_equip_culture_no_gold"), TipWnd::TIP_NOTICE);
    return;
  }
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_Equip_Culture(open.row->m_nBagIndex);
}
