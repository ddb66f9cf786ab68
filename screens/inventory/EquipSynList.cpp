/*
 * Lists the pieces of one slot that can be synthesised into a given tier, and opens a panel under
 * a tapped row with the owned and needed counts. InitEquip scans the item table and fills pooled
 * SEquip rows, whose buttons carry the item id as their tag. A tap goes from SEquip::onEquip to
 * ShowEquipSynInfo, which moves the rows, resizes the content and then has SetItemInfo place the
 * panel. onSyn sends the open row's item id and the target tier to the server.
 */
#include "screens/inventory/EquipSynList.h"

#include <memory>
#include <string>

#include "data/LibMngData.h"
#include "model/PlayerInfo.h"
#include "screens/inventory/BagList.h"
#include "services/AppServices.h"
#include "session/SocketMng.h"
#include "services/AssertBox.h"
#include "widgets/ListScrollView.h"
#include "widgets/MyMenu.h"
#include "widgets/UiBuild.h"

namespace {

constexpr const char* kUnit = "screens/inventory/EquipSynList";
constexpr float kWidth = 640;
constexpr float kPanelCentre = 389;
// The synthesise button's bottom above the panel's: the first time, then after.
constexpr float kSynBtnFirstUp = 60;
constexpr float kSynBtnUp = 21;

AppServices& Mng() { return Services(); }

}  // namespace

// --- SEquip ---

void SEquip::Init(EquipSynList& list, int itemId, int row, int tier, float x, float y) {
  m_pList = &list;
  m_nIndex = row;
  const SItemData* data = Services().LibData().m_ItemDataLib.GetItemData(itemId);
  if (!data) return ShowAssertBox(kUnit, "Init", 20);
  const std::string caption = UiBuild::FormatFit(64, "%s", data->m_szName);
  if (!m_pBtn) {
    m_pBtn = UiBuild::Button("geng_t.png", "geng_t2.png", "", eng::bindMenu(this, &SEquip::onEquip));
    m_pBtn->setAnchorPoint(eng::Vec2(0, 0));
    m_pLabel = UiBuild::Caption(m_pBtn, caption, SUiText{kFontHelvetica, 38});
    const eng::Size size = m_pBtn->getContentSize();
    if (eng::Sprite* frame = eng::Sprite::createFromFrameName("bian.png")) {
      frame->setPosition(size.width / 2, size.height / 2);
      m_pBtn->addChild(frame, 2);
    }
    list.m_pMenu->addChild(m_pBtn);
  } else {
    m_pLabel->setString(caption);
    m_pBtn->setVisible(true);
  }
  m_pBtn->setPosition(x, y);
  // SetItemInfo and onSyn read the item id back from this tag, so it must not be used for the row
  // number.
  m_pBtn->setTag(itemId);
  Mng().SetTTFColor(m_pLabel, tier);
}

void SEquip::Clear() {
  m_pBtn = nullptr;
  m_pLabel = nullptr;
  m_nIndex = -1;
}

void SEquip::SetShow(bool on) {
  if (m_pBtn) m_pBtn->setVisible(on);
}

void SEquip::onEquip(eng::Ref*) {
  if (m_pList) m_pList->ShowEquipSynInfo(m_nIndex);
}

// --- EquipSynList ---

EquipSynList* EquipSynList::create(ScrollOwner* owner) {
  EquipSynList* list = eng::createAutoreleased<EquipSynList>();
  // Set after construction because Clear nulls the owner.
  if (list) list->m_pOwner = owner;
  return list;
}

void EquipSynList::Clear() {
  m_pMenu = nullptr;
  m_pPanel = nullptr;
  m_pNeedCaption = nullptr;
  m_pNeedLabel = nullptr;
  m_pNeedWash = nullptr;
  m_pSynBtn = nullptr;
  m_pNothingLabel = nullptr;
  m_nSlot = 0;
  // Tier 1 is made from pieces of tier 0, as the lookups use the tier less one.
  m_nTier = 1;
  m_pOwner = nullptr;
  m_fHeight = 0;
  m_Panel.CloseWithoutMoving();
}

bool EquipSynList::init() {
  if (!eng::Layer::init()) return false;
  setAnchorPoint(eng::Vec2(0, 0));
  return true;
}

void EquipSynList::onExit() {
  eng::Layer::onExit();
  m_Rows.Release();
  // Clear would forget the owner, which is given just once, in create; it is saved and put back.
  ScrollOwner* owner = m_pOwner;
  Clear();
  m_pOwner = owner;
}

// The rows are not moved back here: InitEquip sets their positions anew, and ShowEquipSynInfo has
// already moved them through ToggleRows. The button is hidden separately because it is a child of
// the menu, not of the panel.
void EquipSynList::ClosePanel() {
  m_Panel.CloseWithoutMoving();
  if (m_pPanel) m_pPanel->setVisible(false);
  if (m_pSynBtn) m_pSynBtn->setVisible(false);
}

void EquipSynList::InitEquip(int slot, int tier) {
  m_nSlot = slot;
  m_nTier = tier;
  if (!m_pMenu) {
    m_pMenu = MyMenu::create();
    m_pMenu->setPosition(0, 0);
    addChild(m_pMenu, 1);
  }
  ClosePanel();
  const ItemDataLib& items = Services().LibData().m_ItemDataLib;
  const int need = Need(tier);
  size_t rows = 0;
  // By table row; the rows stop at their capacity however many qualify.
  for (int i = 0; i < MAX_ITEM_NUM && rows < static_cast<size_t>(kMaxRows); ++i) {
    const SItemData* data = items.GetItemByIndex(i);
    // The table is taken to end at the first missing entry.
    if (!data) break;
    // The count is of pieces one tier below the target: for tier 3, with 4 needed, an item with 3
    // pieces of tier 2 is left out.
    if (data->m_nEquipPos != slot || g_PlayerInfo.m_BagInfo.GetEquipNub(data->m_nID, tier - 1) < need) continue;
    SEquip* row = m_Rows.Get(rows, [] { return std::make_unique<SEquip>(); });
    // Uses rows before it is raised, so the first row sits at kTop and the second one kRowStep
    // lower.
    row->Init(*this, data->m_nID, static_cast<int>(rows), tier, kLeft, kTop - kRowStep * static_cast<float>(rows));
    ++rows;
  }
  // Hides rows left over from a longer listing: after 8 rows, a listing of 3 keeps the other 5
  // hidden for reuse.
  m_Rows.ShowRange(rows, [](SEquip& r, bool on) { r.SetShow(on); });
  m_fHeight = m_Panel.ContentHeight(RowCount(), kRowStep, kWindow);
  setContentSize(eng::Size(kWidth, m_fHeight));
  if (rows == 0) {
    if (!m_pNothingLabel) {
      m_pNothingLabel = eng::Label::create(UiBuild::Text("text_syn_nothing"), kFontHelvetica, 32,
                                           eng::Size(506, 338), eng::TextAlign::Center);
      m_pNothingLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
      m_pNothingLabel->setPosition(kWidth / 2, 373);
      addChild(m_pNothingLabel);
    }
    m_pNothingLabel->setVisible(true);
  } else if (m_pNothingLabel) {
    m_pNothingLabel->setVisible(false);
  }
}

void EquipSynList::SetScrollSize() {
  // Content shorter than the window is stretched to it, so the scroll view is never given less
  // than a full window.
  m_fHeight = std::max(m_fHeight, kWindow);
  setContentSize(eng::Size(kWidth, m_fHeight));
  if (m_pOwner && m_pOwner->Scroll()) m_pOwner->Scroll()->setContentSize(eng::Size(kWidth, m_fHeight));
}

// Tapping the open row closes it, and tapping another moves the panel there. The order matters:
// SetItemInfo places the panel by the button's position after the move, and its scroll offset
// relies on the new content size.
void EquipSynList::ShowEquipSynInfo(int row) {
  if (row < 0 || row >= RowCount()) return;
  const bool open = m_Panel.ToggleRows(row, RowCount(), [this](int k) { return Row(k)->m_pBtn; });
  m_fHeight = m_Panel.ContentHeight(RowCount(), kRowStep, kWindow);
  SetScrollSize();
  if (!open) {
    ClosePanel();
    return;
  }
  SetItemInfo();
}

void EquipSynList::SetItemInfo() {
  const SEquip* row = Row(OpenRow());
  if (!row || !row->m_pBtn) return;
  const int itemId = row->m_pBtn->getTag();
  const int owned = g_PlayerInfo.m_BagInfo.GetEquipNub(itemId, m_nTier - 1);
  const int need = Need(m_nTier);
  const std::string text = UiBuild::FormatFit(64, "%s %d/%d", row->m_pLabel->getString().c_str(), owned, need);

  // The panel hangs from the row's button, centred on it.
  const eng::ImageMenuItem* btn = row->m_pBtn;
  if (!m_pPanel) {
    m_pPanel = eng::Sprite::createFromFrameName("tan_huang.png");
    m_pPanel->setAnchorPoint(eng::Vec2(0, 0));
    addChild(m_pPanel);
  }
  const eng::Size panel = m_pPanel->getContentSize();
  // Centred under the button, with the panel's top at the button's bottom. A button at x 84 and
  // 472 wide with a panel 600 wide gives 84 + 236 - 300 = 20.
  m_pPanel->setPosition(btn->getPositionX() + btn->getContentSize().width / 2 - panel.width / 2,
                        btn->getPositionY() - panel.height);
  m_pPanel->setVisible(true);
  float up = kSynBtnUp;
  // The button is made last of the three, so its absence means the caption and count label are
  // missing too.
  if (!m_pSynBtn) {
    up = kSynBtnFirstUp;
    m_pNeedCaption = UiBuild::LabelAt(m_pPanel, UiBuild::Text("text_syn_need"), kFontTitle, 38, 100, 280, {0, 0, 0});
    m_pNeedLabel = UiBuild::LabelAt(m_pPanel, text, kFontHelvetica, 34, 100, 200);
    m_pSynBtn = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", "tanniu_0.png",
                                       eng::bindMenu(this, &EquipSynList::onSyn), UiBuild::Text("btn_syn"),
                                       SUiText{kFontTitle, 42, kCaptionYellow}, 3);
    m_pSynBtn->setAnchorPoint(eng::Vec2(0.5f, 0));
    // It joins the rows' menu, so its position is in the list's coordinates and is worked out from
    // the panel's below.
    m_pMenu->addChild(m_pSynBtn);
  } else {
    m_pNeedLabel->setString(text);
  }
  // Coloured by the tier that is used up, one below the tier that colours the row's own caption.
  Mng().SetTTFColor(m_pNeedLabel, m_nTier - 1);
  eng::Label* const count[] = {m_pNeedLabel};
  UiBuild::WashUnder(m_pNeedWash, m_pPanel, count, 16);
  m_pSynBtn->setPosition(m_pPanel->getPositionX() + panel.width / 2, m_pPanel->getPositionY() + up);
  m_pSynBtn->setVisible(true);
  // Counted afresh, since the bag may have changed after the listing: 2 owned of 3 needed leaves
  // the button disabled.
  m_pSynBtn->setEnabled(owned >= need);
  // Scrolls the panel's middle to y 389. With a panel height of 400 and the panel at y -500, its
  // middle is at -300 and the offset is 389 + 500 - 200 = 689, which brings it to 389.
  if (m_pOwner) m_pOwner->SetScrollContentOffset({0, kPanelCentre - m_pPanel->getPositionY() - kPanelHeight / 2});
}

// The tier sent is the one to be made, not that of the pieces used. Without an open row nothing is
// sent and no loading display appears.
void EquipSynList::onSyn(eng::Ref*) {
  const SEquip* row = Row(OpenRow());
  if (!row || !row->m_pBtn) return;
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_Equip_Syn(row->m_pBtn->getTag(), m_nTier);
}
