/*
 * Shows the journey and opens the arrival screen after two signals, the end of the countdown and
 * the server's confirmation, in either order. Both end in Arrived, which counts them in
 * m_nMoveNub. The encounter kind is only stored when it comes and is read in ChangeScene, so it
 * must arrive before the second signal. A separate one-shot timer guards the request until the
 * server answers.
 */
#include "screens/game/MoveScene.h"

#include <cstdio>

#include "engine/Director.h"
#include "events/Events.h"
#include "model/PlayerInfo.h"
#include "screens/game/MainScene.h"
#include "screens/game/TouchItemScene.h"
#include "screens/game/TouchMonsterScene.h"
#include "screens/game/TouchTrapScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "widgets/UiBuild.h"

namespace {

// Both the countdown's end and the server's confirmation.
constexpr int kArrivalConditions = 2;

}  // namespace

eng::Scene* MoveScene::scene() { return Screens().CreateScene<MoveScene>(); }

void MoveScene::Depart() {
  // The target must already be in m_nMoveMapID, which is used here for the request and again in
  // init for the picture and the name.
  Services().Socket().Msg_CTOS_Move(g_PlayerInfo.m_nMoveMapID);
  Screens().Show<MoveScene>();
}

MoveScene::~MoveScene() { Screens().Unregister(this); }

void MoveScene::Clear() {
  m_pTimeLabel = nullptr;
  m_nTime = kTravelSeconds;
  // Matches no case in ChangeScene, so a journey without a reported kind takes the default branch.
  m_nMoveType = -1;
  m_nMoveNub = 0;
}

bool MoveScene::init() {
  if (!eng::Layer::init()) return false;
  m_Subscriptions.on<events::EncounterOnArrival>(
      [this](const events::EncounterOnArrival& e) { setMoveType(e.kind); });
  m_Subscriptions.on<events::MoveAnswered>([this] { StopDeadline(); });
  m_Subscriptions.on<events::MapChanged>([this] { setMove(); });
  const eng::Size win = eng::Director::instance()->getWinSize();
  const eng::Vec2 picture(win.width / 2, 672);
  UiBuild::Background(this, "paihang_di.png");
  UiBuild::Veil(this, 125);
  char frame[32];
  // Picture names count from 1 and map ids from 0: area 0 uses map_1.png.
  std::snprintf(frame, sizeof frame, "map_%d.png", g_PlayerInfo.m_nMoveMapID + 1);
  eng::Sprite* map = eng::Sprite::createFromFrameName(frame);
  map->setScale(2);
  map->setPosition(picture);
  addChild(map);
  eng::Sprite* pin = eng::Sprite::createFromFrameName("yidong_dao.png");
  pin->setPosition(picture);
  addChild(pin);
  SetMoveTTF();
  // The direct call shows 5 without a second's delay. The timer then shows 4, 3, 2, 1 and 0, and
  // the sixth tick finds -1 and ends the countdown.
  UpdataTime(0);
  schedule(&MoveScene::UpdataTime, 1.0f);
  // No loading layer shows here, so the screen keeps the request's deadline.
  scheduleOnce(&MoveScene::onDeadline, SocketMng::GetRequestTimeout());
  return true;
}

void MoveScene::SetMoveTTF() {
  const float middle = eng::Director::instance()->getWinSize().width / 2;
  UiBuild::LabelAt(this, UiBuild::Text("text_move_now"), kFontTitle, 40, 80, 332);
  UiBuild::LabelAt(this, UiBuild::AreaName(g_PlayerInfo.m_nMoveMapID), kFontTitle, 48, 300, 330, {255, 204, 102});
  eng::Label* wait = UiBuild::LabelAt(this, UiBuild::Text("text_move_time"), kFontTitle, 40, middle, 254, {255, 102, 0});
  wait->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  // The unit starts at the middle on height 158, the line on which UpdataTime places the number.
  UiBuild::LabelAt(this, UiBuild::Text("text_buffer_sec"), kFontTitle, 40, middle, 158, {255, 255, 51});
}

void MoveScene::onExit() {
  eng::Layer::onExit();
  m_Subscriptions.clear();
  Screens().Unregister(this);
  Clear();
}

void MoveScene::setMoveType(int kind) { m_nMoveType = kind; }

void MoveScene::setMove() {
  // Stops the deadline itself as well, so a confirmation is enough even without a MoveAnswered
  // event before it.
  StopDeadline();
  Arrived();
}

void MoveScene::StopDeadline() { unschedule(&MoveScene::onDeadline); }

void MoveScene::onDeadline(float) { Services().OnRequestTimeout(); }

void MoveScene::UpdataTime(float) {
  if (m_nTime >= 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_nTime);
    if (!m_pTimeLabel) {
      // The number ends just left of the middle, so "5 seconds" reads as one line.
      const float middle = eng::Director::instance()->getWinSize().width / 2;
      m_pTimeLabel = UiBuild::LabelAt(this, text, kFontHelvetica, 40, middle - 4, 158, {255, 255, 51});
      m_pTimeLabel->setAnchorPoint(eng::Vec2(1, 0));
    } else {
      m_pTimeLabel->setString(text);
    }
    --m_nTime;
    return;
  }
  // Without this the timer would go on calling Arrived every second and the countdown would count
  // more than once.
  unschedule(&MoveScene::UpdataTime);
  Arrived();
}

void MoveScene::Arrived() {
  // Exactly at the second condition: a repeated confirmation opens nothing more.
  if (++m_nMoveNub == kArrivalConditions) ChangeScene();
}

void MoveScene::ChangeScene() {
  switch (m_nMoveType) {
    case 1:
      return Screens().Show<TouchItemScene>();
    case 2:
      return Screens().Show<TouchTrapScene>();
    case 3:
      Screens().Show<MainScene>();
      g_PlayerInfo.AddChat(2, 1, UiBuild::Text("tip_move_nothing"));
      return;
    // Takes kind -1 and other values without a case of their own, as well as monsters.
    default:
      return Screens().Show<TouchMonsterScene>();
  }
}
