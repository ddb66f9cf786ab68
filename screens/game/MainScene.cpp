/*
 * Runs the main screen of play: it subscribes to model events in init, builds its widgets once the
 * entrance has finished, and redraws them from g_PlayerInfo. Events can arrive before the widgets
 * exist or after Clear, so the redraw methods test their pointers first. Button handlers either
 * show another screen or send a request through the socket. The role's m_nState steers them: 0 is
 * awake, 1 dead and 2 asleep. Sleep and the doctor wait live in the shared model and so outlast
 * this screen, which restores both buttons from it when built again.
 */
#include "screens/game/MainScene.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Services.h"
#include "events/Events.h"
#include "model/PlayerInfo.h"
#include "screens/entry/LandingScene.h"
#include "screens/game/MapScene.h"
#include "screens/game/ReviveScene.h"
#include "screens/game/RoleInfoLayer.h"
#include "screens/game/ServerGGLayer.h"
#include "screens/inventory/BagScene.h"
#include "screens/inventory/EquipScene.h"
#include "screens/inventory/EquipSynScene.h"
#include "screens/social/ChatScene.h"
#include "screens/social/RankingListScene.h"
#include "screens/social/ShopScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "widgets/ChatList.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }
// A reference into the shared model: a write through it is seen by the other screens at once.
SDBCommunityAttr& Attr() { return g_PlayerInfo.m_Attr; }

// One of the ten buttons: caption key, lower-left corner, handler, images.
struct SMainButton {
  const char* m_szKey;
  float m_fX, m_fY;
  void (MainScene::*m_pHandler)(eng::Ref*);
  const char* m_szNormal = "jue_1.png";
  const char* m_szSelected = "jue_2.png";
  // Only doctor and sleep name a picture here, the two buttons this screen disables.
  const char* m_szDisabled = nullptr;
};

const std::array<SMainButton, 10> kButtons = {{
    {"btn_move", 0, 98, &MainScene::onMove},
    {"btn_equip", 0, -3, &MainScene::onEquip},
    {"btn_search", 161, 97, &MainScene::onSearch},
    {"btn_doctor", 161, -3, &MainScene::onDoctor, "jue_1.png", "jue_2.png", "jue_3.png"},
    {"btn_bag", 322, 97, &MainScene::onBag},
    {"btn_sleep", 322, -3, &MainScene::onSleep, "jue_1.png", "jue_2.png", "jue_3.png"},
    {"btn_league", 483, 196, &MainScene::onLeague},
    {"btn_syn", 483, 97, &MainScene::onSyn},
    {"btn_shop", 483, -3, &MainScene::onShop},
    {"btn_chat", 10, 282, &MainScene::onChat, "fayan_1.png", "fayan_2.png"},
}};

const SUiText kButtonText{kFontTitle, 40};
// The doctor's caption also shows the remaining seconds, so this style has to suit digits as well
// as the word.
const SUiText kDoctorText{kFontHelvetica, 40};
const SUiText kShopText{kFontTitle, 40, {255, 255, 0}, true, {0, 0, 0}};

}  // namespace

eng::Scene* MainScene::scene() { return Screens().CreateScene<MainScene>(); }

// Static, so the logout tip can call it without holding a pointer to a screen that may have gone
// by then.
void MainScene::LogOut() {
  Services().Socket().ReleaseEx();
  Mng().onHideLoading();
  Mng().m_bBackLanding = false;
  LandingScene::ShowAfresh();
}

MainScene::~MainScene() { Screens().Unregister(this); }

// Only forgets the pointers and deletes nothing. The constructor relies on it to give the members
// their first values.
void MainScene::Clear() {
  m_pRoleInfoLayer = nullptr;
  m_pSceneLabel = nullptr;
  m_pChatList = nullptr;
  m_pSleepItem = nullptr;
  m_pSleepLabel = nullptr;
  m_pDoctorItem = nullptr;
  m_pDoctorLabel = nullptr;
}

bool MainScene::init() {
  if (!eng::Layer::init()) return false;
  m_Subscriptions.on<events::StaminaChanged>([this] { SetTILI(); });
  m_Subscriptions.on<events::HpChanged>([this] { SetHP(); });
  // The false means that nothing is sent back to the server and m_nState is not written here.
  m_Subscriptions.on<events::SleepEnded>([this] { SetSleepEnd(false); });
  m_Subscriptions.on<events::KillsChanged>([this] { SetKillNub(); });
  // Hidden under the chat screen, which then draws the line.
  m_Subscriptions.on<events::ChatLineAdded>([this](const events::ChatLineAdded& e) {
    if (isVisible()) ShowChat(e.index);
  });
  UiBuild::Background(this, "denglu_beijing.png");
  setKeypadEnabled(true);
  return true;
}

void MainScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  // The role panel doubles as the mark that the screen is built; a second call would otherwise
  // stack another set of widgets on top.
  if (m_pRoleInfoLayer) return;
  m_pRoleInfoLayer = RoleInfoLayer::create();
  m_pRoleInfoLayer->setPosition(0, 0);
  addChild(m_pRoleInfoLayer);
  UiBuild::SpriteAt(this, "diqu.png", 0, 198);
  // Must run before the doctor and sleep checks below, which use m_pDoctorItem, m_pSleepItem and
  // m_pSleepLabel without testing them.
  BuildButtons();
  SetScene();

  m_pChatList = ChatList::create();
  m_pChatList->setPosition(0, 0);
  addChild(m_pChatList);
  m_pChatList->SetPos(kChatLeft, kChatBottom, kChatTop);
  m_pChatList->ShowChat(0);

  // A wait begun on an earlier main screen may still be running, and the new button must not allow
  // a second request during it.
  if (g_PlayerInfo.m_nDoctorTime > 0) m_pDoctorItem->setEnabled(false);
  Mng().SetPlayerMusic(eng::Services::settings().getInt("music", 1));
  // The same look that SetSleepBeign gives, but without its message: the role is already asleep
  // and the server need not be told again.
  if (Attr().m_nState == 2) {
    m_pSleepLabel->setString(UiBuild::Text("btn_sleep_in"));
    m_pSleepItem->setEnabled(false);
  }
  // The announcements once per login, on the first main screen that the
  // tutorial does not cover.
  if (Mng().IsShowHelp() == 1) {
    g_PlayerInfo.m_bServerGGShown = 1;
  } else if (g_PlayerInfo.m_bServerGGShown == 0) {
    Mng().onShowServerGG();
    g_PlayerInfo.m_bServerGGShown = 1;
  }
}

void MainScene::BuildButtons() {
  std::vector<eng::MenuItem*> items;
  for (const SMainButton& b : kButtons) {
    // Buttons are recognised by their handler and not by their place in the table, so rows may be
    // reordered freely. Giving doctor or sleep another handler would leave its member pointers
    // null.
    const bool doctor = b.m_pHandler == &MainScene::onDoctor;
    const bool shop = b.m_pHandler == &MainScene::onShop;
    eng::ImageMenuItem* item =
        UiBuild::CaptionButton(b.m_szNormal, b.m_szSelected, b.m_szDisabled, eng::bindMenu(this, b.m_pHandler),
                               UiBuild::Text(b.m_szKey), doctor ? kDoctorText : shop ? kShopText : kButtonText);
    item->setAnchorPoint(eng::Vec2(0, 0));
    item->setPosition(b.m_fX, b.m_fY);
    item->setMainAction(b.m_pHandler == &MainScene::onSearch);
    items.push_back(item);
    if (doctor) {
      m_pDoctorItem = item;
      m_pDoctorLabel = UiBuild::CaptionOf(item);
    } else if (b.m_pHandler == &MainScene::onSleep) {
      m_pSleepItem = item;
      m_pSleepLabel = UiBuild::CaptionOf(item);
    }
  }
  eng::Menu* menu = eng::Menu::createWithArray(items);
  menu->setPosition(0, 0);
  addChild(menu);
}

// The first call creates the label and a later one only changes its text. A text longer than the
// buffer is cut at 159 bytes.
void MainScene::SetScene() {
  const int mapID = Attr().m_nMapID;
  char text[160];
  std::snprintf(text, sizeof text, "%s%s(%d%s)", UiBuild::Text("desc_area"), UiBuild::AreaName(mapID),
                g_PlayerInfo.ScenePlayerNubAt(mapID), UiBuild::Text("text_ren"));
  if (m_pSceneLabel)
    m_pSceneLabel->setString(text);
  else
    m_pSceneLabel = UiBuild::LabelCentredX(this, text, kFontHelvetica, 36, 226, 216);
}

void MainScene::onExit() {
  eng::Layer::onExit();
  m_Subscriptions.clear();
  // Unregisters already on exit, not only in the destructor, so that a new main screen can be
  // registered even if this object is still alive.
  Screens().Unregister(this);
  // A tutorial layer goes with the screen it was added to.
  Mng().m_pHelpFlagLayer = nullptr;
  Clear();
}

void MainScene::keyBackClicked() {
  // The tutorial's veil is modal: the key would leave its hint behind.
  if (Mng().m_pHelpFlagLayer) return;
  // The announcements take the first press of the back key; only the next one asks about logging
  // out. The pointer is reset even when the layer has no parent any more.
  if (ServerGGLayer* gg = Mng().m_pServerGGLayer) {
    if (gg->getParent()) gg->removeFromParentAndCleanup(true);
    Mng().m_pServerGGLayer = nullptr;
    return;
  }
  Mng().onShowTipWnd(UiBuild::Text("tip_logout"), TipWnd::TIP_LOGOUT, LogOut);
}

void MainScene::SetTILI() {
  if (m_pRoleInfoLayer) m_pRoleInfoLayer->SetTiLi();
}

void MainScene::SetHP() {
  if (m_pRoleInfoLayer) m_pRoleInfoLayer->SetHP();
}

void MainScene::SetKillNub() {
  if (m_pRoleInfoLayer) m_pRoleInfoLayer->SetSkillNub();
}

void MainScene::ShowChat(int index) {
  if (!m_pChatList) return;
  m_pChatList->AddChat(index);
  m_pChatList->ShowChat(0);
}

// Does nothing unless the role is awake, so a repeated press sends no second message. The state
// becomes 2 at once, without waiting for an answer.
void MainScene::SetSleepBeign() {
  if (Attr().m_nState != 0) return;
  if (m_pSleepLabel) m_pSleepLabel->setString(UiBuild::Text("btn_sleep_in"));
  if (m_pSleepItem) m_pSleepItem->setEnabled(false);
  Services().Socket().Msg_CTOS_State(2);
  Attr().m_nState = 2;
  g_PlayerInfo.AddChat(2, 0, UiBuild::Text("text_sleep_begin"));
}

// Leaves at once when the role is not asleep. That lets onSearch call it each time: an awake role
// sends no state message.
void MainScene::SetSleepEnd(bool send) {
  if (Attr().m_nState != 2) return;
  if (m_pSleepItem) m_pSleepItem->setEnabled(true);
  if (m_pSleepLabel) m_pSleepLabel->setString(UiBuild::Text("btn_sleep"));
  if (!send) return;
  Services().Socket().Msg_CTOS_State(0);
  Attr().m_nState = 0;
}

// More than a test: for a dead role it also opens the revival screen, so a handler that gets true
// must return without showing a screen of its own.
bool MainScene::IsPlayerDead() {
  if (Attr().m_nState != 1) return false;
  Screens().Show<ReviveScene>();
  return true;
}

// Sets the time before the redraw, so the caption changes to 60 straight away.
void MainScene::SetDoctorBeign() {
  g_PlayerInfo.m_nDoctorTime = kDoctorWait;
  if (m_pDoctorItem) m_pDoctorItem->setEnabled(false);
  UpdateDoctorTime();
}

void MainScene::SetDoctorEnd() {
  if (m_pDoctorItem) m_pDoctorItem->setEnabled(true);
  if (m_pDoctorLabel) m_pDoctorLabel->setString(UiBuild::Text("btn_doctor"));
}

// Does not count down itself, it only shows the value in the model. Zero still counts as waiting
// and is drawn as 0; the button comes back when the value is below zero, for example -1.
void MainScene::UpdateDoctorTime() {
  if (g_PlayerInfo.m_nDoctorTime < 0) {
    SetDoctorEnd();
  } else if (m_pDoctorLabel) {
    m_pDoctorLabel->setString(std::to_string(g_PlayerInfo.m_nDoctorTime));
  }
}

// The buttons that open a screen. A dead role may still open its equipment,
// bag and the rankings; moving, synthesis and chat take it to revival.
void MainScene::onMove(eng::Ref*) {
  if (IsPlayerDead()) return;
  Screens().Show<MapScene>();
}
void MainScene::onEquip(eng::Ref*) { Screens().Show<EquipScene>(); }
void MainScene::onBag(eng::Ref*) { Screens().Show<BagScene>(); }
void MainScene::onLeague(eng::Ref*) {
  Screens().Show<RankingListScene>();
}
void MainScene::onSyn(eng::Ref*) {
  if (!IsPlayerDead()) Screens().Show<EquipSynScene>();
}
void MainScene::onChat(eng::Ref*) {
  if (IsPlayerDead()) return;
  Screens().Show<ChatScene>();
}

// The loading layer goes up before the request is sent. A sleeping role is woken as part of the
// search, with its state message following the search request.
void MainScene::onSearch(eng::Ref*) {
  if (IsPlayerDead()) return;
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_Map_Search();
  SetSleepEnd(true);
}

// The wait starts with the request and not with the server's answer.
void MainScene::onDoctor(eng::Ref*) {
  if (IsPlayerDead()) return;
  Services().Socket().Msg_CTOS_Doctor();
  SetDoctorBeign();
}

void MainScene::onSleep(eng::Ref*) {
  if (IsPlayerDead()) return;
  SetSleepBeign();
}

// Open to a dead role as well, since IsPlayerDead is not asked.
void MainScene::onShop(eng::Ref*) {
  Screens().Show<ShopScene>();
}
