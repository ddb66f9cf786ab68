/*
 * Builds the screen for a trap the player has run into, from the trap record and the player state
 * in g_PlayerInfo. init lays only the backdrop; the header, picture, menu and story wait until the
 * entrance has finished. SetStory comes last because a deadly trap adds a second button to the
 * menu made before it. The player leaves through onBack or, when dead, also through onDead.
 */
#include "screens/game/TouchTrapScene.h"

#include <cstdio>
#include <string>

#include "data/LibMngData.h"
#include "engine/Director.h"
#include "model/PlayerInfo.h"
#include "screens/game/DeadScene.h"
#include "screens/game/MainScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "services/AssertBox.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }
const STouchTrap& Trap() { return g_PlayerInfo.m_TouchTrap; }

constexpr eng::Color3B kRed{255, 0, 0};
constexpr float kStoryFont = 32;

SStoryPart Key(const char* key) { return {UiBuild::Text(key)}; }

}  // namespace

eng::Scene* TouchTrapScene::scene() { return Screens().CreateScene<TouchTrapScene>(); }

// onExit unregisters too; this covers a screen destroyed without having been shown.
TouchTrapScene::~TouchTrapScene() { Screens().Unregister(this); }

void TouchTrapScene::Clear() {
  m_Story.Clear();
  m_Story.SetOrigin(62, 420, kStoryFont);
  m_pMenu = nullptr;
}

bool TouchTrapScene::init() {
  if (!eng::Layer::init()) return false;
  UiBuild::Background(this, "paihang_di.png");
  UiBuild::Veil(this, 125);
  setKeypadEnabled(true);
  return true;
}

void TouchTrapScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  // The menu doubles as the mark of a built screen, so a repeated call adds nothing twice.
  if (m_pMenu) return;
  const float middle = eng::Director::instance()->getWinSize().width / 2;
  UiBuild::EncounterHeader(this, "text_touch_trap", {85, 255, 1});
  const SItemData* trap = Services().LibData().m_ItemDataLib.GetItemData(Trap().m_nItemID);
  // An unknown item is reported, but building goes on with an empty name, so the back button still
  // appears.
  if (!trap) ShowAssertBox("screens/game/TouchTrapScene", "onEntranceFinished", __LINE__);
  eng::Sprite* picture = eng::Sprite::createFromFrameName("r_0.PNG");
  picture->setPosition(middle, 704);
  addChild(picture);
  UiBuild::LabelCentredX(this, trap ? trap->m_szName : "", kFontHelvetica, 44, middle, 632);

  eng::ImageMenuItem* back = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                                    eng::bindMenu(this, &TouchTrapScene::onBack),
                                                    UiBuild::Text("btn_back"), {kFontTitle, 40, kCaptionYellow});
  back->setAnchorPoint(eng::Vec2(0, 0));
  back->setPosition(36, 52);
  m_pMenu = eng::Menu::create({back});
  m_pMenu->setPosition(0, 0);
  addChild(m_pMenu);
  SetStory();
}

void TouchTrapScene::SetStory() {
  const char* trapName =
      UiBuild::OrEmpty(Services().LibData().m_ItemDataLib.GetItemName(Trap().m_nItemID));
  if (Trap().m_nMove != 0) m_Story.AddLine(this, {{UiBuild::ArrivalText()}});
  else m_Story.AddLine(this, {Key("attack_search")});
  // The first red name comes from the trap record itself, the second is the item library's name
  // for the trap.
  m_Story.AddLine(this, {Key("text_you_touch"), {Trap().m_szName, kRed}, Key("text_set"), {trapName, kRed}});
  m_Story.AddLine(this, {Key("text_you_damage"), {std::to_string(Trap().m_nDamage), kRed}, Key("attack_damage")},
                  AppServices::Effect::Hit);
  // Only state 1 gets the death line and its button.
  if (g_PlayerInfo.m_Attr.m_nState != 1) return;
  m_Story.AddLine(this, {Key("attack_you_dead")});
  eng::ImageMenuItem* dead = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                                    eng::bindMenu(this, &TouchTrapScene::onDead),
                                                    UiBuild::Text("btn_no_dead"), {kFontTitle, 40});
  dead->setAnchorPoint(eng::Vec2(0.5f, 0));
  dead->setPosition(eng::Director::instance()->getWinSize().width / 2, 162);
  m_pMenu->addChild(dead);
}

void TouchTrapScene::onExit() {
  eng::Layer::onExit();
  Screens().Unregister(this);
  Mng().m_pHelpFlagLayer = nullptr;
  // With m_pMenu null again, a late back key is ignored.
  Clear();
}

void TouchTrapScene::onBack(eng::Ref*) { Screens().Show<MainScene>(); }

void TouchTrapScene::onDead(eng::Ref*) { Screens().Show<DeadScene>(); }

void TouchTrapScene::keyBackClicked() {
  // The key does nothing before the menu exists or while a modal is up, which has to be dealt with
  // first.
  if (m_pMenu && !Mng().IsModalShown()) onBack(nullptr);
}
