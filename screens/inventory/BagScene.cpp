/*
 * Builds and runs the bag screen: filter tabs, a button that buys slots, a used/capacity count and
 * a scrolling BagList. init subscribes to the bag events, and onEntranceFinished makes the widgets
 * later, so handlers can run before there is anything to draw on. A tab's tag goes from the chosen
 * menu item to BagList::InitBag, and the list's new height then goes to the scroll view. onExit
 * drops the subscriptions and registrations before Clear nulls the pointers they depend on.
 */
#include "screens/inventory/BagScene.h"

#include <string>

#include "events/Events.h"
#include "model/PlayerInfo.h"
#include "screens/inventory/InventoryBuild.h"
#include "screens/social/ShopScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }

// The filters in screen order; the tags are the item kinds they list.
struct SFilter {
  const char* m_szKey;
  int m_nTag;
};
// Position and tag differ: the third tab, at 2 * kTabStep, carries tag 1. Code that picks a filter
// must go by the tag, not by the index.
constexpr std::array<SFilter, BagScene::kFilters> kFilterButtons{
    {{"btn_all", 0}, {"btn_fun", 2}, {"btn_equip", 1}, {"btn_med", 3}, {"btn_box", 4}}};

}  // namespace

eng::Scene* BagScene::scene() { return Screens().CreateScene<BagScene>(); }

BagScene::~BagScene() { Screens().Unregister(this); }

void BagScene::Clear() {
  m_pScrollView = nullptr;
  m_pBagList = nullptr;
  m_pMenu = nullptr;
  m_pFilter.fill(nullptr);
  m_pBagNubLabel = nullptr;
}

bool BagScene::init() {
  if (!eng::Layer::init()) return false;
  // Before the list's own (made below): the count, then the rows.
  m_Subscriptions.on<events::BagChanged>([this] { SetBagNub(); });
  m_Subscriptions.on<events::BagSizeChanged>([this] { SetBagNub(); });
  // With 2 remaining the count stays as it is; at 0 the item is used up, so the count is redrawn.
  m_Subscriptions.on<events::ItemUsed>([this](const events::ItemUsed& e) {
    if (e.remaining <= 0) SetBagNub();
  });
  UiBuild::Background(this, "paihang_di.png");
  setKeypadEnabled(true);
  return true;
}

void BagScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  // The menu doubles as the built mark: a further entrance with no exit between adds no second set
  // of widgets.
  if (m_pMenu) return;
  InventoryBuild::Rules(this);
  std::vector<eng::MenuItem*> items;
  for (size_t i = 0; i < kFilterButtons.size(); ++i) {
    m_pFilter[i] = InventoryBuild::Tab(kFilterButtons[i].m_szKey, kFilterButtons[i].m_nTag,
                                       InventoryBuild::kTabStep * static_cast<float>(i),
                                       eng::bindMenu(this, &BagScene::onBag));
    items.push_back(m_pFilter[i]);
  }
  eng::ImageMenuItem* add = eng::ImageMenuItem::create(
      eng::Sprite::createFromFrameName("lvniu_1.png"), eng::Sprite::createFromFrameName("lvniu_3.png"),
      eng::Sprite::createFromFrameName("tanniu_0.png"), eng::bindMenu(this, &BagScene::onAddBagNubBtn));
  for (eng::Node* image : {add->getNormalImage(), add->getSelectedImage(), add->getDisabledImage()})
    if (image) image->setScale(0.7f);
  add->setAnchorPoint(eng::Vec2(0, 0));
  add->setPosition(200, 0);
  // The item is as large as its scaled pictures, so taps match what shows.
  const eng::Size size = add->getContentSize();
  add->setContentSize(eng::Size(0.7f * size.width, 0.7f * size.height));
  UiBuild::Caption(add, UiBuild::Text("btn_addbagnub"), SUiText{kFontTitle, 42});
  items.push_back(add);
  items.push_back(InventoryBuild::BackButton(eng::bindMenu(this, &BagScene::onBack)));
  m_pMenu = eng::Menu::createWithArray(items);
  m_pMenu->setPosition(0, 0);
  addChild(m_pMenu);
  SetBtnEnabled(0);

  m_pBagList = BagList::create(this);
  Screens().Register(m_pBagList);
  // Filled before the scroll view exists, so Scroll() still returns null during this call, and
  // ListWindow receives a list that already has its rows.
  m_pBagList->InitBag(0);
  m_pScrollView = InventoryBuild::ListWindow(this, kListY, m_pBagList, this);
  SetBagNub();
  if (Mng().IsShowHelp() == 1) m_pScrollView->setVisible(false);
}

void BagScene::onExit() {
  eng::Layer::onExit();
  m_Subscriptions.clear();
  Mng().m_pHelpFlagLayer = nullptr;
  Screens().Unregister(this);
  // Must come before Clear, which nulls the pointer needed to unregister the list.
  if (m_pBagList) Screens().Unregister(m_pBagList);
  Clear();
}

void BagScene::keyBackClicked() { InventoryBuild::BackToMain(true); }
void BagScene::onBack(eng::Ref*) { InventoryBuild::BackToMain(); }

// Reads the menu's selected item and ignores the sender. The scroll view gets the new listing's
// height before the offset is reset, so the reset applies to the new size and not to the previous
// filter's.
void BagScene::onBag(eng::Ref*) {
  const eng::MenuItem* item = m_pMenu ? m_pMenu->getSelItem() : nullptr;
  if (!item || !m_pBagList) return;
  SetBtnEnabled(item->getTag());
  m_pBagList->InitBag(item->getTag());
  m_pScrollView->setContentSize(eng::Size(InventoryBuild::kListWidth, m_pBagList->ContentHeight()));
  m_pScrollView->setContentOffset(eng::Vec2(0, 0));
}

void BagScene::SetBtnEnabled(int tag) { UiBuild::SelectTab(m_pFilter, tag); }

// The question shows how many additions are left: the maximum less those already bought. Gold is
// read when the player confirms, not when the question opens, so a balance that changed meanwhile
// counts: 500 sends the request, 499 offers the gold page instead.
void BagScene::onAddBagNubBtn(eng::Ref*) {
  const std::string text = UiBuild::FormatFit(128, "%s%d%s", UiBuild::Text("tip_addbagnub_1"),
                                              kMaxBagAddNub - g_PlayerInfo.m_Attr.m_nBagAddNub, UiBuild::Text("tip_addbagnub_2"));
  Mng().onShowTipWnd(text.c_str(), TipWnd::TIP_ADD_BAGNUB, [] {
    if (g_PlayerInfo.m_Attr.m_nGold > 499u) {
      Mng().onShowLoading();
      Services().Socket().Msg_CTOS_Bag_AddNub();
    } else {
      Mng().onShowTipWnd(UiBuild::Text("tip_addbagnub_nogold"), TipWnd::TIP_BAGNUB_NOGOLD,
                         ShopScene::ShowGoldPage);
    }
  });
}

// Capacity is derived from the number of additions bought, so both a purchase and a change of
// contents lead here. The label is made on the first call and reused afterwards.
void BagScene::SetBagNub() {
  const int capacity = kBagBaseSlots + kBagSlotsPerAdd * g_PlayerInfo.m_Attr.m_nBagAddNub;
  const std::string text = UiBuild::FormatFit(32, "%s %d/%d", UiBuild::Text("text_kongjian"),
                                              g_PlayerInfo.m_BagInfo.GetItemNub(), capacity);
  if (m_pBagNubLabel) m_pBagNubLabel->setString(text);
  else m_pBagNubLabel = UiBuild::LabelAt(this, text, kFontHelvetica, 38, 10, 16);
  // Kept clear of the add-slots button at x 200.
  m_pBagNubLabel->setScale(1);
  // The label starts at x 10, so a width of 185 ends it at 195. The scale is put back to 1 first
  // so that the fit for an earlier, longer text does not carry over.
  UiBuild::FitWidth(m_pBagNubLabel, kBagNubWidth);
}

// Clamped so that centring a panel near either end of the list does not scroll past the content.
// Does nothing until the scroll view is made.
void BagScene::SetScrollContentOffset(eng::Vec2 offset) {
  if (m_pScrollView) m_pScrollView->setContentOffset(m_pScrollView->ClampOffset(offset));
}
