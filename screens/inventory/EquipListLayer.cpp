/*
 * Shows a dimmed layer with a panel, a slot title, a back button and a BagList in equipment mode.
 * Build makes the pieces once, and InitEquipType fills them for a slot; the two may come in either
 * order, because a slot chosen early is kept in m_nSlot and listed at the end of Build. Going back
 * is left to EquipScene, which hides the layer and turns its own menus on again.
 */
#include "screens/inventory/EquipListLayer.h"

#include "model/PlayerInfo.h"
#include "screens/inventory/EquipScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }
constexpr float kWidth = 640;

}  // namespace

void EquipListLayer::Clear() {
  m_pPanel = nullptr;
  m_pBackMenu = nullptr;
  m_pTitle = nullptr;
  m_pScrollView = nullptr;
  m_pBagList = nullptr;
  // -1 means no slot has been asked for, which Build takes as nothing to list yet.
  m_nSlot = -1;
}

bool EquipListLayer::init() {
  // Alpha 130 of 255 leaves the screen behind about half visible.
  if (!eng::ColorLayer::initWithColor({0, 0, 0, 130})) return false;
  setAnchorPoint(eng::Vec2(0, 0));
  return true;
}

void EquipListLayer::onEntranceFinished() {
  eng::ColorLayer::onEntranceFinished();
  Build();
}

void EquipListLayer::Build() {
  // EquipScene calls Build directly after adding the layer, and the entrance calls it too;
  // whichever comes second stops here.
  if (m_pPanel) return;
  m_pPanel = eng::Sprite::createFromFrameName("gonggao.png");
  m_pPanel->setAnchorPoint(eng::Vec2(0, 0));
  const eng::Size panel = m_pPanel->getContentSize();
  m_pPanel->setPosition((kWidth - panel.width) / 2, 35);
  addChild(m_pPanel);
  if (eng::Sprite* ribbon = eng::Sprite::createFromFrameName("geng_wq.png")) {
    ribbon->setAnchorPoint(eng::Vec2(0, 0));
    ribbon->setPosition(kWidth / 2 - ribbon->getContentSize().width / 2 - 10, 760);
    m_pPanel->addChild(ribbon);
  }
  eng::ImageMenuItem* back =
      UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", "", eng::bindMenu(this, &EquipListLayer::onBack),
                             UiBuild::Text("btn_back"), SUiText{kFontTitle, 40, kCaptionYellow}, 3);
  back->setAnchorPoint(eng::Vec2(1, 0));
  // The anchor is the button's right edge. With a panel 600 wide, the panel sits at x 20 and the
  // button ends at 20 + 600 - 30 = 590.
  back->setPosition(m_pPanel->getPositionX() + panel.width - 30, 70);
  m_pBackMenu = eng::Menu::create({back});
  m_pBackMenu->setPosition(0, 0);
  addChild(m_pBackMenu, 2);
  // While a tutorial step is active the player cannot leave the list with this button.
  m_pBackMenu->setEnabled(g_PlayerInfo.m_Attr.m_nHelpStep <= 0);

  m_pBagList = BagList::create(this);
  Screens().Register(m_pBagList);
  m_pScrollView = ListScrollView::create();
  m_pScrollView->setAnchorPoint(eng::Vec2(0, 0));
  m_pScrollView->setPosition(0, kListY);
  m_pScrollView->setViewSize(eng::Size(kWidth, BagList::kEquipWindow));
  m_pScrollView->setContainer(m_pBagList);
  m_pScrollView->setDirection(kScrollViewDirectionVertical);
  m_pScrollView->setTouchEnabled(true);
  m_pScrollView->setDelegate(this);
  addChild(m_pScrollView, 1);
  if (m_nSlot >= 0) InitEquipType(m_nSlot);
}

void EquipListLayer::onExit() {
  eng::ColorLayer::onExit();
  if (m_pBagList) Screens().Unregister(m_pBagList);
  Clear();
}

void EquipListLayer::InitEquipType(int slot) {
  m_nSlot = slot;
  // The list stands for the whole build: Build makes the scroll view after it and lists nothing in
  // between, so m_pScrollView is used below without a check.
  if (!m_pBagList) return;  // listed once built
  const char* name = UiBuild::OrEmpty(Mng().GetEquipPos(slot));
  if (m_pTitle) {
    m_pTitle->setString(name);
  } else {
    m_pTitle = UiBuild::LabelCentredX(this, name, kFontTitle, 48, kWidth / 2, 796);
  }
  m_pBagList->InitEquip(slot);
  m_pScrollView->setContentOffset(eng::Vec2(0, 0));
}

void EquipListLayer::onBack(eng::Ref*) {
  // Without an equipment screen there is nothing to return to, and the tap does nothing.
  if (EquipScene* screen = Mng().m_pEquipScene) screen->SetHideEquipList();
}

void EquipListLayer::SetScrollContentOffset(eng::Vec2 offset) {
  if (m_pScrollView) m_pScrollView->setContentOffset(m_pScrollView->ClampOffset(offset));
}
