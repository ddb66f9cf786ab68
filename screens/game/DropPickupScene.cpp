/*
 * Lists the drops held in g_PlayerInfo.m_DropItem as buttons and lets the player ask the server
 * for them. A press stores the row's index in m_nPickTag and sends it; the answer comes back as a
 * DropItemPicked event and reaches onRecDropItem(), which uses the stored index to hide the right
 * row. The rows are built once, after the entrance, and m_pItemMenu being set marks that as done.
 * Leaving the screen ends the subscription and forgets the rows.
 */
#include "screens/game/DropPickupScene.h"

#include <cstdio>
#include <string>

#include "data/LibMngData.h"
#include "engine/Director.h"
#include "events/Events.h"
#include "model/PlayerInfo.h"
#include "screens/game/MainScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }

// The portrait frame sits under the title and the five rows under the frame,
// all above the hint at y 146: the frame 68 points higher than the 702 it
// had, where the first row's top (678) covered its lower part (633).
constexpr float kFrameY = 770;
constexpr float kFirstRowY = 602;
constexpr float kRowStep = 100;

// The defeated opponent's picture: a monster's or a player's, the blank
// portrait when it has none.
std::string OpponentPicture() {
  const STouchMonster& m = g_PlayerInfo.m_TouchMonster;
  char name[32];
  // A picture number of 0 or less falls back to r_0.PNG; number 7 gives m_7.PNG for a monster and
  // r_7.PNG for a player.
  if (m.m_nPic <= 0) std::snprintf(name, sizeof name, "r_0.PNG");
  else std::snprintf(name, sizeof name, m.m_nPlayer != 0 ? "r_%d.PNG" : "m_%d.PNG", m.m_nPic);
  return name;
}

std::string DropText(const SDropItem& drop) {
  const ItemDataLib& items = Services().LibData().m_ItemDataLib;
  const char* name = items.GetItemName(drop.m_nItemID);
  char text[128];
  // Items of type 1 show their durability, the others their count in brackets, so three of one
  // item end in "(3)".
  if (items.GetItemType(drop.m_nItemID) == 1)
    std::snprintf(text, sizeof text, "%s %s%d", name ? name : "", UiBuild::Text("text_naijiu"), drop.m_nDurability);
  else
    std::snprintf(text, sizeof text, "%s (%d)", name ? name : "", drop.m_nCount);
  return text;
}

}  // namespace

eng::Scene* DropPickupScene::scene() { return Screens().CreateScene<DropPickupScene>(); }

DropPickupScene::~DropPickupScene() { Screens().Unregister(this); }

void DropPickupScene::Clear() {
  m_pItemMenu = nullptr;
  m_pItem.fill(nullptr);
  m_nPickTag = -1;
}

bool DropPickupScene::init() {
  if (!eng::Layer::init()) return false;
  // Subscribed before a row can be pressed, so no answer is missed. The handler holds a bare this,
  // which is why onExit() must clear it.
  m_Subscriptions.on<events::DropItemPicked>([this](const events::DropItemPicked& e) { onRecDropItem(e.result); });
  UiBuild::Background(this, "paihang_di.png");
  UiBuild::Veil(this, 125);
  return true;
}

void DropPickupScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  if (m_pItemMenu) return;
  const float middle = eng::Director::instance()->getWinSize().width / 2;

  UiBuild::EncounterHeader(this, "btn_pick_dead", {85, 255, 1});

  eng::Sprite* frame = eng::Sprite::createFromFrameName("die_xiang.png");
  frame->setPosition(middle, kFrameY);
  addChild(frame);
  eng::Sprite* picture = eng::Sprite::createFromFrameName(OpponentPicture());
  picture->setScale(2);
  picture->setPosition(middle, kFrameY + 2);
  addChild(picture);
  // The red veil lies on the picture and grows with it, so it covers the
  // whole of the defeated opponent.
  const eng::Size size = picture->getContentSize();
  // getContentSize() leaves the picture's scale of 2 out. That is the size wanted here, since a
  // child is scaled with its parent; a doubled size would cover twice the width and height.
  if (eng::ColorLayer* red = eng::ColorLayer::create({255, 0, 0, 120}, size.width, size.height)) {
    red->setPosition(0, 0);
    picture->addChild(red);
  }

  eng::ImageMenuItem* back =
      UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr, eng::bindMenu(this, &DropPickupScene::onBack),
                             UiBuild::Text("btn_back"), SUiText{kFontTitle, 40});
  back->setAnchorPoint(eng::Vec2(0, 0));
  back->setPosition(36, 32);
  eng::Menu* menu = eng::Menu::create({back});
  menu->setPosition(0, 0);
  addChild(menu);

  // The rows get a menu of their own, which must exist before InitPickItem() adds to it.
  m_pItemMenu = eng::Menu::create();
  m_pItemMenu->setPosition(0, 0);
  addChild(m_pItemMenu);
  UiBuild::LabelAt(this, UiBuild::Text("text_pick_item"), kFontHelvetica, 32, 36, 146);
  InitPickItem();
}

void DropPickupScene::InitPickItem() {
  int shown = 0;
  for (int j = 0; j < MAX_DROP_ITEM; ++j) {
    const SDropItem& drop = g_PlayerInfo.m_DropItem[static_cast<size_t>(j)];
    // The first negative id ends the list, so drops must be packed from slot 0: with slots 0 and 2
    // filled and slot 1 empty, only slot 0 is shown. Id 0 counts as an item.
    if (drop.m_nItemID < 0) break;
    eng::ImageMenuItem* item =
        UiBuild::Button("geng_t.png", "geng_t2.png", nullptr, eng::bindMenu(this, &DropPickupScene::onPick));
    item->setAnchorPoint(eng::Vec2(0, 0));
    item->setPosition(90, kFirstRowY - kRowStep * static_cast<float>(j));
    // The slot index doubles as the number sent to the server and as the index into m_pItem.
    item->setTag(j);
    eng::Label* label = UiBuild::Caption(item, DropText(drop), SUiText{kFontHelvetica, 40});
    Mng().SetTTFColor(label, drop.m_nColor);
    m_pItemMenu->addChild(item);
    m_pItem[static_cast<size_t>(j)] = item;
    ++shown;
  }
  if (shown == 0) UiBuild::LabelAt(this, UiBuild::Text("text_no_drop"), kFontTitle, 32, 86, 560);
}

void DropPickupScene::onExit() {
  eng::Layer::onExit();
  m_Subscriptions.clear();
  Screens().Unregister(this);
  Mng().m_pHelpFlagLayer = nullptr;
  Clear();
}

void DropPickupScene::onPick(eng::Ref* sender) {
  auto* item = dynamic_cast<eng::Node*>(sender);
  if (!item) return;
  // Kept because the answer carries a result but not the row it belongs to.
  m_nPickTag = item->getTag();
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_Drop_Item_Pick(m_nPickTag);
}

void DropPickupScene::onBack(eng::Ref*) {
  Screens().Show<MainScene>();
}

void DropPickupScene::onRecDropItem(int result) {
  if (result == 1) {
    AppServices::PlayEffect(AppServices::Effect::Pickup);
    // The range is checked before the cast, as the initial -1 would become a huge index.
    if (m_nPickTag >= 0 && m_nPickTag < MAX_DROP_ITEM) {
      // Hiding instead of removing keeps the pointer in m_pItem valid and the other rows in place.
      if (eng::ImageMenuItem* item = m_pItem[static_cast<size_t>(m_nPickTag)]) item->setVisible(false);
    }
  } else if (result == -1) {
    Mng().onShowTipWnd(UiBuild::Text("tip_bag_full"), TipWnd::TIP_NOTICE);
  }
}
