/*
 * Presents an item the role has come upon and lets the player pick it up or go back to the main
 * screen. The texts are built by three static methods from two sources: the encounter record in
 * the global player data and the item's entry in the library. onEntranceFinished lays them out,
 * adds the menu and speaks the result. Picking up is a request to the server; going back sends
 * nothing.
 */
#include "screens/game/TouchItemScene.h"

#include <cstdio>

#include "data/LibMngData.h"
#include "engine/Director.h"
#include "engine/Services.h"
#include "model/PlayerInfo.h"
#include "screens/game/MainScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "services/AssertBox.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }
const STouchItemData& Found() { return g_PlayerInfo.m_TouchItem; }
// Null when the library has no entry for the id, so each caller has to test it.
const SItemData* FoundData() { return Services().LibData().m_ItemDataLib.GetItemData(Found().m_nItemID); }

constexpr int kEquipment = 1;
constexpr int kJewelry = 4;  // its value is a damage bonus in percent

}  // namespace

eng::Scene* TouchItemScene::scene() { return Screens().CreateScene<TouchItemScene>(); }

TouchItemScene::~TouchItemScene() { Screens().Unregister(this); }

void TouchItemScene::Clear() {
  m_pNameLabel = nullptr;
  m_pDescLabel = nullptr;
  m_pTypeLabel = nullptr;
  m_pMenu = nullptr;
}

bool TouchItemScene::init() {
  if (!eng::Layer::init()) return false;
  // The background comes first, so that the veil is added over it and dims it.
  UiBuild::Background(this, "paihang_di.png");
  UiBuild::Veil(this, 125);
  setKeypadEnabled(true);
  return true;
}

// The count is added from two pieces on: three of an item read "name(3)", a single one just
// "name". Without library data the name is empty, and the result is cut to 63 characters.
std::string TouchItemScene::ItemNameText() {
  const SItemData* d = FoundData();
  const char* name = d ? d->m_szName : "";
  if (Found().m_nCount < 2) return name;
  char text[64];
  std::snprintf(text, sizeof text, "%s(%d)", name, Found().m_nCount);
  return text;
}

std::string TouchItemScene::ItemDescText() {
  const SItemData* d = FoundData();
  if (!d) return UiBuild::Text("text_xiaoguo");
  char text[320];
  // Other items have no figures to show, so the effect caption and the library's description are
  // enough.
  if (d->m_nType != kEquipment) {
    std::snprintf(text, sizeof text, "%s%s", UiBuild::Text("text_xiaoguo"), d->m_szDesc);
    return text;
  }
  // Durability comes from the library entry, while the attack, defence or bonus value comes from
  // the found item itself. Two finds of one kind can thus differ in value but not in durability.
  const int durability = d->m_nValue2[0];
  // With a value of 12 this branch shows "12%" and the one below a plain "12". There, position 0
  // is captioned as attack and each remaining position as defence.
  if (d->m_nEquipPos == kJewelry) {
    std::snprintf(text, sizeof text, "%s: %d%%  %s%d\r\n%s", UiBuild::Text("text_attack_add"), Found().m_nValue,
                  UiBuild::Text("text_naijiu"), durability, d->m_szDesc);
  } else {
    const char* caption = UiBuild::Text(d->m_nEquipPos == 0 ? "attrib_attack" : "attrib_fanyu");
    std::snprintf(text, sizeof text, "%s: %d  %s%d\r\n%s", caption, Found().m_nValue, UiBuild::Text("text_naijiu"),
                  durability, d->m_szDesc);
  }
  return text;
}

// m_nMove picks the first of three rows: nonzero tells of an arrival, zero of a search. The other
// two rows are the same in both cases.
std::string TouchItemScene::SituationText() {
  char text[320];
  if (Found().m_nMove != 0)
    std::snprintf(text, sizeof text, "%s\r\n%s\r\n%s", UiBuild::ArrivalText().c_str(), UiBuild::Text("attack_touch_item"),
                  UiBuild::Text("attack_you_do"));
  else
    std::snprintf(text, sizeof text, "%s\r\n%s\r\n%s", UiBuild::Text("attack_search"), UiBuild::Text("attack_touch_item"),
                  UiBuild::Text("attack_you_do"));
  return text;
}

void TouchItemScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  if (m_pMenu) return;
  const float middle = eng::Director::instance()->getWinSize().width / 2;
  UiBuild::EncounterHeader(this, "text_touch_item", {85, 255, 1});
  // Reported, but the build goes on: the text methods cope with the missing entry, and the player
  // still gets a way back.
  if (!FoundData()) ShowAssertBox("screens/game/TouchItemScene", "onEntranceFinished", __LINE__);

  eng::Sprite* picture = eng::Sprite::createFromFrameName("r_0.PNG");
  picture->setPosition(middle, 704);
  addChild(picture);
  m_pNameLabel = UiBuild::LabelCentredX(this, ItemNameText(), kFontHelvetica, 44, middle, 632);
  // The colour belongs to this find, not to the kind of item, so it is read from the encounter
  // record.
  Mng().SetTTFColor(m_pNameLabel, Found().m_nColor);
  m_pDescLabel = eng::Label::create(ItemDescText(), kFontHelvetica, 34, {512, 220}, eng::TextAlign::Left);
  m_pDescLabel->setAnchorPoint(eng::Vec2(0, 1));
  m_pDescLabel->setPosition(62, 612);
  addChild(m_pDescLabel);

  const SUiText look{kFontTitle, 40};
  eng::ImageMenuItem* pick = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                                    eng::bindMenu(this, &TouchItemScene::onPick),
                                                    UiBuild::Text("btn_pick"), look);
  pick->setAnchorPoint(eng::Vec2(0.5f, 0));
  pick->setPosition(middle, 162);
  pick->setMainAction(true);
  eng::ImageMenuItem* back = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                                    eng::bindMenu(this, &TouchItemScene::onBack),
                                                    UiBuild::Text("btn_back"), look);
  back->setAnchorPoint(eng::Vec2(0, 0));
  back->setPosition(36, 52);
  m_pMenu = eng::Menu::create({pick, back});
  m_pMenu->setPosition(0, 0);
  addChild(m_pMenu);
  // Has to run before the loop below, which reads m_pTypeLabel without a test.
  InitType();
  // Said in the order a player reads it: what happened, then the item.
  for (const eng::Label* label : {m_pTypeLabel, m_pNameLabel, m_pDescLabel})
    eng::Services::speech().say(label->getString());
  // Disabling the menu also blocks the back key, because keyBackClicked asks isEnabled.
  if (Mng().IsShowHelp() > 0) m_pMenu->setEnabled(false);
}

// Adds a new label on each call and drops the pointer to the former one, so it is meant to run
// once per build.
void TouchItemScene::InitType() {
  m_pTypeLabel = eng::Label::create(SituationText(), kFontHelvetica, 36, {546, 220}, eng::TextAlign::Left);
  m_pTypeLabel->setAnchorPoint(eng::Vec2(0, 0));
  m_pTypeLabel->setPosition(36, 276);
  addChild(m_pTypeLabel);
}

void TouchItemScene::onExit() {
  eng::Layer::onExit();
  Screens().Unregister(this);
  // A tutorial layer goes with the screen it was added to.
  Mng().m_pHelpFlagLayer = nullptr;
  Clear();
}

// The record is left as it is; the loading layer covers the screen while the request is under way.
void TouchItemScene::onPick(eng::Ref*) {
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_Touch_Item_Pick();
}

void TouchItemScene::onBack(eng::Ref*) { Screens().Show<MainScene>(); }

// init already enables the keypad, so a key can arrive before the entrance has built the menu;
// hence the null test.
void TouchItemScene::keyBackClicked() {
  // Only when the back button could be pressed: not under the tutorial's
  // veil, the loading layer or a tip.
  if (m_pMenu && m_pMenu->isEnabled() && !Mng().IsModalShown()) onBack(nullptr);
}
