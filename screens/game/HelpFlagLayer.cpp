/*
 * Leads a new player through a fixed tour of numbered steps by covering the real screen and
 * offering one button at a time. SetBtn() draws a step's button and points the arrow at it;
 * onBtn() then acts on m_nStep. Some steps go on within this layer, while others store the
 * following step in the player's m_nHelpStep and open another screen or send a request. m_nStep
 * lives only as long as this layer's content, so m_nHelpStep is what carries the tour across
 * screens. The item and weapon panels end in onUse() and onEquip(), which empty the layer.
 */
#include "screens/game/HelpFlagLayer.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "data/LibMngData.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "model/PlayerInfo.h"
#include "screens/game/LevelUPLayer.h"
#include "screens/game/MainScene.h"
#include "screens/game/MapScene.h"
#include "screens/game/MoveScene.h"
#include "screens/inventory/BagScene.h"
#include "screens/inventory/EquipListLayer.h"
#include "screens/inventory/EquipScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SessionUi.h"
#include "session/SocketMng.h"
#include "widgets/HandMenu.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

constexpr const char* kUnit = "screens/game/HelpFlagLayer";

AppServices& Mng() { return Services(); }
SDBCommunityAttr& Attr() { return g_PlayerInfo.m_Attr; }
eng::Size WinSize() { return eng::Director::instance()->getWinSize(); }

// How a copied button is placed: by which corner, x measured from where.
enum class EPlace { LowerLeft, LowerRight, CentreX };

// The copy of a screen's button shown at one step. A null key takes the
// name of area 0 (the tour's destination).
struct SHelpBtn {
  int m_nStep;
  const char* m_szNormal;
  const char* m_szSelected;
  EPlace m_Place;
  float m_fX, m_fY;  // x ignored unless placed by its lower-left corner
  const char* m_szKey;
  SUiText m_Look;
  // Rows that leave this out get 0; the four back buttons set 3.
  float m_fDy = 0;
};

constexpr SUiText kTitle40{kFontTitle, 40};
constexpr SUiText kBack40{kFontTitle, 40, kCaptionYellow};
constexpr SUiText kBack42{kFontTitle, 42, kCaptionYellow};
constexpr SUiText kUseText{kFontTitle, 42, {255, 255, 0}, true, {0, 0, 0}};
constexpr float kOKRise = 100;  // the OK copy's bottom edge above the level-up notice

// Steps 3, 4 and 9 have no row because their buttons are made by ShowItemBtn(), ShowItemInfo() and
// ShowEquipLayer(). A step must appear only once, since FindButton() returns the first match.
const std::array<SHelpBtn, 16> kButtons = {{
    {2, "jue_1.png", "jue_2.png", EPlace::LowerLeft, 322, 97, "btn_bag", kTitle40},
    {5, "tanniu_1.png", "tanniu_3.png", EPlace::CentreX, 0, kOKRise, "btn_ok", kTitle40},
    {6, "fanhui_s1.png", "fanhui_s3.png", EPlace::LowerRight, 0, 0, "btn_back", kBack42, 3},
    {7, "jue_1.png", "jue_2.png", EPlace::LowerLeft, 0, -3, "btn_equip", kTitle40},
    {8, "shuxing_1.png", "shuxing_2.png", EPlace::LowerRight, 0, 357, "text_full", {kFontHelvetica, 36}},
    {10, "tanniu_1.png", "tanniu_3.png", EPlace::CentreX, 0, kOKRise, "btn_ok", kTitle40},
    {11, "fanhui_s1.png", "fanhui_s3.png", EPlace::LowerRight, 0, 0, "btn_back", kBack42, 3},
    {12, "jue_1.png", "jue_2.png", EPlace::LowerLeft, 0, 98, "btn_move", kTitle40},
    {13, "denglu_hao.png", "denglu_hao.png", EPlace::LowerLeft, 8, 770, nullptr, {kFontHelvetica, 40}},
    {14, "tanniu_1.png", "tanniu_3.png", EPlace::CentreX, 0, 132, "btn_attack", kTitle40},
    {15, "tanniu_1.png", "tanniu_3.png", EPlace::CentreX, 0, kOKRise, "btn_ok", kTitle40},
    {16, "tanniu_1.png", "tanniu_3.png", EPlace::LowerLeft, 36, 22, "btn_back", kBack40, 3},
    {17, "jue_1.png", "jue_2.png", EPlace::LowerLeft, 161, 97, "btn_search", kTitle40},
    {18, "tanniu_1.png", "tanniu_3.png", EPlace::CentreX, 0, 162, "btn_pick", kTitle40},
    {19, "tanniu_1.png", "tanniu_3.png", EPlace::CentreX, 0, kOKRise, "btn_ok", kTitle40},
    {20, "tanniu_1.png", "tanniu_3.png", EPlace::LowerLeft, 36, 52, "btn_back", kBack40, 3},
}};

const SHelpBtn* FindButton(int step) {
  for (const SHelpBtn& b : kButtons)
    if (b.m_nStep == step) return &b;
  return nullptr;
}

// At these steps the level-up notice is up and the button is its OK.
bool IsLevelUpStep(int step) { return step == 5 || step == 10 || step == 15 || step == 19; }

void AssertBox(const char* function, int line) { session_ui::AssertBox(function, line, kUnit); }

// The description of an item, or "" (with the assertion box) when the item
// table lacks it.
const char* ItemDesc(int itemID, const char* function, int line) {
  const SItemData* data = Services().LibData().m_ItemDataLib.GetItemData(itemID);
  if (data) return data->m_szDesc;
  AssertBox(function, line);
  return "";
}

// The tour takes the first bag item as its weapon. The result may be null when the bag is empty,
// and both callers test for that.
const SBagItem* FirstBagItem() { return g_PlayerInfo.m_BagInfo.GetBagItemByIndex(0); }

}  // namespace

HelpFlagLayer* HelpFlagLayer::create() { return eng::createAutoreleased<HelpFlagLayer>(); }

void HelpFlagLayer::Clear() {
  ClearModal();
  // No case in onBtn() matches -1, so a press after Clear() does nothing.
  m_nStep = -1;
  m_pArrow = nullptr;
  m_pLevelUP = nullptr;
  m_pEquipList = nullptr;
}

bool HelpFlagLayer::init() { return initModal(130); }

void HelpFlagLayer::onExit() {
  ModalLayer::onExit();
  Clear();
}

HandMenu* HelpFlagLayer::Menu() {
  if (!m_pMenu) {
    CreateMenu(this);
    // Order 1 keeps the buttons above the panels and equipment list, added at -1, and above the
    // level-up notice, added at the default order.
    reorderChild(m_pMenu, 1);
  }
  return m_pMenu;
}

void HelpFlagLayer::EmptyMenu() {
  // Only the items go. The menu stays for reuse, and so does the arrow, which is a child of the
  // layer.
  if (m_pMenu) m_pMenu->removeAllChildrenWithCleanup(true);
}

void HelpFlagLayer::SetBtn(int step) {
  m_nStep = step;
  Menu();
  // The handlers of steps 14 and 18 leave their button in the menu, so without this it would stay
  // beside the OK of 15 or 19. Steps not named here add to what the menu holds.
  if (step == 6 || step == 11 || step == 15 || step == 19) EmptyMenu();
  // Must come before the button is placed, because the OK's height is taken from the notice.
  if (IsLevelUpStep(step)) ShowLevelUP();
  if (step == 3) {
    ShowItemBtn();
    return;
  }
  const SHelpBtn* b = FindButton(step);
  if (!b) return;
  const char* caption = b->m_szKey ? UiBuild::Text(b->m_szKey)
                                   : Services().LibData().m_MapDataLib.GetMapNameByID(0);
  eng::ImageMenuItem* item = UiBuild::CaptionButton(b->m_szNormal, b->m_szSelected, nullptr,
                                                    eng::bindMenu(this, &HelpFlagLayer::onBtn),
                                                    caption ? caption : "", b->m_Look, b->m_fDy);
  const eng::Size win = WinSize();
  switch (b->m_Place) {
    case EPlace::LowerLeft:
      item->setAnchorPoint(eng::Vec2(0, 0));
      item->setPosition(b->m_fX, b->m_fY);
      break;
    case EPlace::LowerRight:
      item->setAnchorPoint(eng::Vec2(1, 0));
      item->setPosition(win.width, b->m_fY);
      break;
    case EPlace::CentreX:
      item->setAnchorPoint(eng::Vec2(0.5f, 0));
      // For an OK button the notice's own y is added: with the notice at 0, where ShowLevelUP()
      // puts it, the bottom edge lies at 0 + 100 = 100. Steps 14 and 18 use their row's y alone,
      // 132 and 162.
      item->setPosition(win.width / 2, (m_pLevelUP && IsLevelUpStep(step) ? m_pLevelUP->getPositionY() : 0) + b->m_fY);
      break;
  }
  if (IsLevelUpStep(step)) item->setTag(kOKTag);
  // Has to precede ShowArrow(), which does nothing for a node without a parent.
  m_pMenu->addChild(item);
  ShowArrow(item);
}

void HelpFlagLayer::onBtn(eng::Ref*) {
  SDBCommunityAttr& attr = Attr();
  switch (m_nStep) {
    case 2:
      // Stored before the change of screen, so the tour's new position is already set when the
      // next screen is built.
      attr.m_nHelpStep = 3;
      Screens().Show<BagScene>();
      break;
    case 3:
      // Step 4 has no case here: from now on the use button, with its own handler, takes the tour
      // further.
      m_nStep = 4;
      ShowItemInfo();
      break;
    case 5:
    case 10:
    case 15:
    case 19: {
      // Steps 5, 10, 15 and 19 lead to 6, 11, 16 and 20, each of them a back button on this same
      // layer.
      const int next = m_nStep + 1;
      // HideLevelUP() also empties the menu, so calling it after SetBtn() would delete the new
      // button.
      HideLevelUP();
      SetBtn(next);
      // The weapon just put on shows in its slot.
      if (next == 11)
        if (EquipScene* equip = Mng().m_pEquipScene) equip->SetEquip();
      break;
    }
    case 6:
    case 11:
    case 16:
    case 20:
      // Gives 7, 12, 17 or 21. The last has no row in kButtons, so SetBtn() would show no button
      // for it.
      attr.m_nHelpStep = m_nStep + 1;
      Screens().Show<MainScene>();
      break;
    case 7:
      attr.m_nHelpStep = 8;
      Screens().Show<EquipScene>();
      break;
    case 8:
      m_nStep = 9;
      // The old copy must go first, since ShowEquipLayer() only adds its weapon button to the
      // menu.
      EmptyMenu();
      ShowEquipLayer();
      break;
    case 9:
      m_nStep = 10;
      ShowWeaponInfo();
      break;
    case 12:
      attr.m_nHelpStep = 13;
      Screens().Show<MapScene>();
      break;
    case 13:
      // The arrow is hidden while the question about moving is up; ShowArrow() makes it visible
      // again.
      if (m_pArrow) {
        m_pArrow->stopAllActions();
        m_pArrow->setVisible(false);
      }
      g_PlayerInfo.m_nMoveMapID = 0;
      // The step moves on to 14 only when the callback runs, not when the question is asked. The
      // callback captures nothing, so it does not depend on this layer still existing.
      Mng().onShowTipWnd(UiBuild::Text("tip_move_ok"), TipWnd::TIP_HELP_MOVE, [] {
        Attr().m_nHelpStep = 14;
        MoveScene::Depart();
      });
      break;
    case 14:
      attr.m_nHelpStep = 15;
      Mng().onShowLoading();
      Services().Socket().Msg_CTOS_Touch_Attack();
      break;
    case 17:
      attr.m_nHelpStep = 18;
      Mng().onShowLoading();
      Services().Socket().Msg_CTOS_Map_Search();
      break;
    case 18:
      attr.m_nHelpStep = 19;
      Mng().onShowLoading();
      Services().Socket().Msg_CTOS_Touch_Item_Pick();
      break;
    default: break;
  }
}

// Both run inside the menu's own callback: the menu and its items stay alive
// until the frame ends, but nothing of them is used after Clear().
void HelpFlagLayer::onUse(eng::Ref*) {
  Services().Socket().Msg_CTOS_Help_Item_Use();
  // Clear() only forgets pointers, so the children are removed here. Both steps are needed: a
  // pointer left set would make Menu() or ShowArrow() reuse a removed node.
  removeAllChildrenWithCleanup(true);
  Clear();
  Mng().onShowTipLayer(UiBuild::Text("tip_item_use_suc"));
}

void HelpFlagLayer::onEquip(eng::Ref*) {
  Services().Socket().Msg_CTOS_Help_Equip_Use();
  // Same order as in onUse(), for the same reason.
  removeAllChildrenWithCleanup(true);
  Clear();
  Mng().onShowTipLayer(UiBuild::Text("tip_item_use_suc_equip"));
}

void HelpFlagLayer::ShowItemBtn() {
  const eng::Size win = WinSize();
  const char* name = Services().LibData().m_ItemDataLib.GetItemName(kHelpItemID);
  eng::ImageMenuItem* item = UiBuild::CaptionButton("geng_t.png", "geng_t2.png", nullptr,
                                                    eng::bindMenu(this, &HelpFlagLayer::onBtn),
                                                    name ? name : "", SUiText{kFontHelvetica, 40});
  item->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  item->setPosition(win.width / 2, win.height - 160);
  // ShowItemInfo() and ShowInfoPanel() find the button again by this tag.
  item->setTag(kItemTag);
  const eng::Size size = item->getContentSize();
  eng::Sprite* frame = eng::Sprite::createFromFrameName("bian.png");
  frame->setPosition(size.width / 2, size.height / 2);
  item->addChild(frame);
  Menu()->addChild(item);
  ShowArrow(item);
}

// The panel is returned without a position because both callers need its height to work one out.
eng::Sprite* HelpFlagLayer::AddPanel() {
  eng::Sprite* panel = eng::Sprite::createFromFrameName("tanchu_bb.png");
  addChild(panel, -1);
  return panel;
}

void HelpFlagLayer::ShowInfoPanel(eng::Sprite* panel, float panelY, const char* desc, const char* key,
                                  float buttonY, void (HelpFlagLayer::*handler)(eng::Ref*)) {
  const eng::Size win = WinSize();
  // The panel has to be in place before toNodeSpace() below, which converts into its coordinates.
  panel->setPosition(win.width / 2, panelY);
  constexpr float kDescLeft = 100, kDescTop = 424, kBelowButton = 8;
  const eng::Size box(480, 88);
  // The item or weapon button stands on the panel; the description starts
  // below it where its usual place would lie under the button.
  float top = kDescTop;
  if (eng::Node* item = m_pMenu ? m_pMenu->getChildByTag(kItemTag) : nullptr) {
    // The box is in the coordinates of the button's parent, so its bottom edge goes through world
    // space into those of the panel.
    const eng::Rect b = item->getBoundingBox();
    const float bottom = panel->toNodeSpace(item->getParent()->toWorldSpace({b.getMidX(), b.getMinY()})).y;
    // A button ending at 450 leaves the top at 424, as 442 is higher; one ending at 400 lowers it
    // to 392, and the text box then starts at 392 - 88 = 304.
    top = std::min(top, bottom - kBelowButton);
  }
  eng::Label* text = eng::Label::create(desc, kFontHelvetica, 32, box, eng::TextAlign::Left);
  text->setAnchorPoint(eng::Vec2(0, 0));
  text->setPosition(kDescLeft, top - box.height);
  text->setColor(eng::kBlack);
  panel->addChild(text);

  eng::ImageMenuItem* button = UiBuild::CaptionButton("fanhui_s1.png", "fanhui_s3.png", nullptr,
                                                      eng::bindMenu(this, handler), UiBuild::Text(key),
                                                      kUseText, 3);
  button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  button->setPosition(win.width / 2 + 100, buttonY);
  Menu()->addChild(button);
  ShowArrow(button);
}

void HelpFlagLayer::ShowItemInfo() {
  // Disabled but left visible, so the item still stands on its panel and cannot be pressed again.
  if (m_pMenu)
    if (auto* item = dynamic_cast<eng::MenuItem*>(m_pMenu->getChildByTag(kItemTag))) item->setEnabled(false);
  const eng::Size win = WinSize();
  eng::Sprite* panel = AddPanel();
  // This puts the panel's top edge 40 points above the item button's centre. With a window 960
  // high and a panel 500 high, panelY is 960 - 160 - 250 + 40 = 590, the top is 840 and the
  // button's centre 800.
  const float panelY = win.height - 160 - panel->getContentSize().height / 2 + 40;
  ShowInfoPanel(panel, panelY, ItemDesc(kHelpItemID, "ShowItemInfo", __LINE__), "btn_use", win.height - 500,
                &HelpFlagLayer::onUse);
}

void HelpFlagLayer::ShowEquipLayer() {
  // Makes sure m_pMenu is set, since it is used directly at the end.
  Menu();
  if (!m_pEquipList) {
    m_pEquipList = EquipListLayer::create();
    m_pEquipList->setPosition(0, 0);
    addChild(m_pEquipList, -1);
  }
  eng::ImageMenuItem* item = UiBuild::Button("geng_t.png", "geng_t2.png", nullptr,
                                             eng::bindMenu(this, &HelpFlagLayer::onBtn));
  item->setAnchorPoint(eng::Vec2(0, 0));
  item->setPosition(84, 640);
  item->setTag(kItemTag);

  const SBagItem* bag = FirstBagItem();
  const SItemData* data = bag ? Services().LibData().m_ItemDataLib.GetItemData(bag->m_nItemID) : nullptr;
  // Without a bag item or its data, the list is shown but no weapon button or arrow.
  if (!data) {
    AssertBox("ShowEquipLayer", __LINE__);
    return;
  }
  // An item without a record has id -1, which every empty record also holds.
  const SPlayerEquipData* equip =
      bag->m_nEquipID >= 0 ? g_PlayerInfo.m_BagInfo.GetBagEquip(bag->m_nEquipID) : nullptr;
  char text[160] = "";
  // A missing record raises the assertion box, yet the button is still added, with an empty
  // caption, so the tour can go on.
  if (!equip) {
    AssertBox("ShowEquipLayer", __LINE__);
  } else if (data->m_nEquipPos == 0) {
    const char* kind = Mng().GetEquipType(data->m_nEquipType);
    // Equipment position 0 also names its kind in brackets after the item; other positions leave
    // the kind out.
    std::snprintf(text, sizeof text, "%s(%s), %s %d", data->m_szName, kind ? kind : "", UiBuild::Text("text_nai"),
                  equip->m_nDurability);
  } else {
    std::snprintf(text, sizeof text, "%s, %s %d", data->m_szName, UiBuild::Text("text_nai"), equip->m_nDurability);
  }
  eng::Label* label = UiBuild::Caption(item, text, SUiText{kFontHelvetica, 40});
  if (equip) Mng().SetTTFColor(label, equip->m_nPrice);
  m_pMenu->addChild(item);
  ShowArrow(item);
}

void HelpFlagLayer::ShowWeaponInfo() {
  eng::Node* weapon = m_pMenu ? m_pMenu->getChildByTag(kItemTag) : nullptr;
  // The cast gives null both for a missing button and for a node that is no menu item, and either
  // is skipped.
  if (auto* item = dynamic_cast<eng::MenuItem*>(weapon)) item->setEnabled(false);
  const eng::Size win = WinSize();
  eng::Sprite* panel = AddPanel();
  const float buttonHeight = weapon ? weapon->getContentSize().height : 0;
  // With a window 960 high, a panel of 500 and a weapon button of 80, this gives 960 - 500 + 40 =
  // 500, and the equip button below is centred at 500 - 180 = 320.
  const float panelY = win.height - panel->getContentSize().height + buttonHeight / 2;
  const SBagItem* bag = FirstBagItem();
  // An empty bag gives an empty description without the assertion box; an item lacking from the
  // table raises it through ItemDesc().
  const char* desc = bag ? ItemDesc(bag->m_nItemID, "ShowWeaponInfo", __LINE__) : "";
  ShowInfoPanel(panel, panelY, desc, "btn_equip", panelY - 180, &HelpFlagLayer::onEquip);
}

void HelpFlagLayer::ShowLevelUP() {
  // At most one notice exists at a time, so repeating a level-up step keeps the one already up.
  if (m_pLevelUP) return;
  m_pLevelUP = LevelUPLayer::create();
  if (!m_pLevelUP) return;
  m_pLevelUP->setPosition(0, 0);
  addChild(m_pLevelUP);
}

void HelpFlagLayer::HideLevelUP() {
  if (m_pLevelUP) m_pLevelUP->removeFromParentAndCleanup(true);
  m_pLevelUP = nullptr;
  // The OK button belongs to the notice and goes with it.
  EmptyMenu();
}

void HelpFlagLayer::ShowArrow(eng::Node* node) {
  if (!node || !node->getParent()) return;
  if (m_pArrow) {
    // The swing never ends by itself, so the old one must stop before another starts, or both
    // would move the arrow.
    m_pArrow->stopAllActions();
  } else {
    m_pArrow = eng::Sprite::createFromFrameName("lv_jt.png");
    m_pArrow->setAnchorPoint(eng::Vec2(0, 0));
    // As a child of the layer and not of the menu, the arrow survives EmptyMenu().
    addChild(m_pArrow, 1);
  }
  m_pArrow->setVisible(true);
  // From the bounding box, so that copies placed by a corner get it right
  // too: centred on the button, standing on its top edge.
  const eng::Rect box = node->getBoundingBox();
  const eng::Node* parent = node->getParent();
  const eng::Vec2 top = toNodeSpace(parent->toWorldSpace(eng::Vec2(box.getMidX(), box.getMaxY())));
  // The arrow is placed by its lower-left corner, so half its width is taken off: a button centred
  // at 320 and an arrow 60 wide give x 290.
  const eng::Vec2 place(top.x - m_pArrow->getContentSize().width / 2, top.y);
  m_pArrow->setPosition(place);
  // From a y of 200 the arrow first sinks to 170, then rises to 230, taking half a second for each
  // move, and repeats. The targets are fixed points, so it does not drift.
  m_pArrow->runAction(eng::RepeatForever::create(
      eng::Sequence::create({eng::MoveTo::create(kArrowHalfPeriod, place - eng::Vec2(0, kArrowSwing)),
                             eng::MoveTo::create(kArrowHalfPeriod, place + eng::Vec2(0, kArrowSwing))})));
}
