/*
 * Builds the synthesis screen and turns tab presses into a refilled candidate list. init
 * subscribes and paints the background, while the controls, the list and its scroll window wait
 * for onEntranceFinished. The two tab handlers store the pressed tag in m_nType or m_nPrice,
 * reselect their row and call Relist, which hands both values to the list and resizes the window.
 * EquipSynDone leaves the rows alone and redraws only the open panel. onExit drops the
 * subscription and nulls the pointers that the handlers test.
 */
#include "screens/inventory/EquipSynScene.h"

#include "events/Events.h"
#include "screens/inventory/InventoryBuild.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }

constexpr std::array<const char*, EquipSynScene::kSlots> kSlotKeys{
    "text_weapon", "btn_head", "btn_clothes", "btn_foot", "btn_jewelry"};
constexpr std::array<const char*, EquipSynScene::kTiers> kTierKeys{"btn_blue", "btn_green", "btn_purple",
                                                                   "btn_golden"};
constexpr float kTierStep = 111;

}  // namespace

eng::Scene* EquipSynScene::scene() { return Screens().CreateScene<EquipSynScene>(); }

EquipSynScene::~EquipSynScene() { Screens().Unregister(this); }

void EquipSynScene::Clear() {
  m_pList = nullptr;
  m_pScrollView = nullptr;
  m_pMenu = nullptr;
  m_pTypeBtn.fill(nullptr);
  m_pPriceBtn.fill(nullptr);
  m_nType = 0;
  // Tiers count from 1, unlike slots, so this picks the first tier.
  m_nPrice = 1;
}

bool EquipSynScene::init() {
  if (!eng::Layer::init()) return false;
  m_Subscriptions.on<events::EquipSynDone>([this] { SetEquipSyn(); });
  UiBuild::Background(this, "paihang_di.png");
  setKeypadEnabled(true);
  return true;
}

void EquipSynScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  // m_pMenu doubles as the mark that the widgets exist; without this test a second call would add
  // them all again.
  if (m_pMenu) return;
  InventoryBuild::Rules(this);
  std::vector<eng::MenuItem*> items;
  for (int i = 0; i < kSlots; ++i) {
    m_pTypeBtn[static_cast<size_t>(i)] = InventoryBuild::Tab(kSlotKeys[static_cast<size_t>(i)], i,
                                                             InventoryBuild::kTabStep * static_cast<float>(i),
                                                             eng::bindMenu(this, &EquipSynScene::onEquipType));
    items.push_back(m_pTypeBtn[static_cast<size_t>(i)]);
  }
  for (int t = 1; t <= kTiers; ++t) {
    eng::ImageMenuItem* tier =
        UiBuild::CaptionButton("se_1.png", "se_1.png", "se_2.png", eng::bindMenu(this, &EquipSynScene::onEquipPrice),
                               UiBuild::Text(kTierKeys[static_cast<size_t>(t - 1)]), SUiText{kFontTitle, 40});
    tier->setAnchorPoint(eng::Vec2(0, 0));
    tier->setPosition(kTierStep * static_cast<float>(t - 1), 0);
    // The tag is the tier itself, one above the array index: t = 3 stands at x 222, takes
    // "btn_purple" and goes into m_pPriceBtn[2].
    tier->setTag(t);
    Mng().SetTTFColor(UiBuild::CaptionOf(tier), t);
    m_pPriceBtn[static_cast<size_t>(t - 1)] = tier;
    items.push_back(tier);
  }
  items.push_back(InventoryBuild::BackButton(eng::bindMenu(this, &EquipSynScene::onBack)));
  m_pMenu = eng::Menu::createWithArray(items);
  m_pMenu->setPosition(0, 0);
  addChild(m_pMenu);
  SetBtnTypeEnabled();
  SetBtnPriceEnabled();

  m_pList = EquipSynList::create(this);
  // Filled before ListWindow, which reads the list's content size once while it builds the window.
  m_pList->InitEquip(m_nType, m_nPrice);
  m_pScrollView = InventoryBuild::ListWindow(this, kListY, m_pList, this);
}

void EquipSynScene::onExit() {
  eng::Layer::onExit();
  m_Subscriptions.clear();
  Screens().Unregister(this);
  Clear();
}

void EquipSynScene::keyBackClicked() { InventoryBuild::BackToMain(true); }
void EquipSynScene::onBack(eng::Ref*) { InventoryBuild::BackToMain(); }

void EquipSynScene::onEquipType(eng::Ref*) {
  const eng::MenuItem* item = m_pMenu ? m_pMenu->getSelItem() : nullptr;
  if (!item) return;
  m_nType = item->getTag();
  SetBtnTypeEnabled();
  Relist();
}

void EquipSynScene::onEquipPrice(eng::Ref*) {
  const eng::MenuItem* item = m_pMenu ? m_pMenu->getSelItem() : nullptr;
  if (!item) return;
  m_nPrice = item->getTag();
  SetBtnPriceEnabled();
  Relist();
}

void EquipSynScene::Relist() {
  if (!m_pList || !m_pScrollView) return;
  // The old scroll position means nothing for another slot or tier, so the window goes back to
  // offset 0.
  m_pScrollView->setContentOffset(eng::Vec2(0, 0));
  m_pList->InitEquip(m_nType, m_nPrice);
  // ContentHeight is read only after InitEquip, or the window would keep the height of the
  // previous list.
  m_pScrollView->setContentSize(eng::Size(InventoryBuild::kListWidth, m_pList->ContentHeight()));
}

void EquipSynScene::SetBtnTypeEnabled() { UiBuild::SelectTab(m_pTypeBtn, m_nType); }
void EquipSynScene::SetBtnPriceEnabled() { UiBuild::SelectTab(m_pPriceBtn, m_nPrice); }

void EquipSynScene::SetEquipSyn() {
  if (m_pList) m_pList->SetEquipSyn();
}

void EquipSynScene::SetScrollContentOffset(eng::Vec2 offset) {
  // Clamped first, so a caller may ask for an offset beyond the ends of the list.
  if (m_pScrollView) m_pScrollView->setContentOffset(m_pScrollView->ClampOffset(offset));
}
