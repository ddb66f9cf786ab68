/*
 * Shows one centred line of text on black, asks for the player's data on entry and starts a
 * one-shot deadline with it. Leaving drops the registration and the label pointer.
 */
#include "screens/entry/EnterGameScene.h"

#include "engine/Director.h"
#include "engine/Services.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "widgets/UiBuild.h"

eng::Scene* EnterGameScene::scene() { return Screens().CreateScene<EnterGameScene>(); }

EnterGameScene::~EnterGameScene() { Screens().Unregister(this); }

bool EnterGameScene::init() {
  if (!eng::ColorLayer::initWithColor({0, 0, 0, 255})) return false;
  const eng::Size win = eng::Director::instance()->getWinSize();
  m_pLabel = eng::Label::create(UiBuild::Text("text_entergame"), kFontHelvetica, 42);
  if (!m_pLabel) return false;
  m_pLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  m_pLabel->setPosition(win.width / 2, win.height / 2);
  addChild(m_pLabel);
  return true;
}

void EnterGameScene::onEnter() {
  eng::ColorLayer::onEnter();
  Services().Socket().Msg_CTOS_Player_Info();
  scheduleOnce(&EnterGameScene::onDeadline, SocketMng::GetRequestTimeout());
}

void EnterGameScene::onDeadline(float) { Services().OnRequestTimeout(); }

void EnterGameScene::onExit() {
  eng::ColorLayer::onExit();
  // The destructor unregisters too, which covers a screen destroyed without this exit having run.
  Screens().Unregister(this);
  Clear();
  // A missing setting counts as 1, so the music also stops for a player who never touched the
  // option.
  if (eng::Services::settings().getInt("music", 1) == 1) eng::Services::music().stop();
}
