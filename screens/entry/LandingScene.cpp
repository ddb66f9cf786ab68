/*
 * Builds the hub in two steps: init subscribes to the lost connection, and the end of the entrance
 * creates the texts, the menu and its three buttons. The chosen server is held both in the stored
 * "ServerID" and in m_nSelServer, and SetSelServerName brings the second, along with the button's
 * text, into line with the first. The server overlay and the menu exclude each other: showing one
 * disables the other. Login presses raise the loading layer and go out through the socket.
 */
#include "screens/entry/LandingScene.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "data/LibMngData.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "engine/Utf8.h"
#include "events/Events.h"
#include "model/PlayerInfo.h"
#include "screens/entry/AcountScene.h"
#include "screens/entry/ServerSelLayer.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

constexpr eng::Color3B kRed{255, 0, 0};
constexpr eng::Color3B kServerCaption{203, 239, 7};
constexpr float kCentreX = 320;

AppServices& Mng() { return Services(); }
const ServerListDataLib& Servers() { return Services().LibData().m_ServerListDataLib; }

// A button centred on x with its bottom edge at y.
void PlaceBottomCentred(eng::Node* item, float y) {
  item->setAnchorPoint({0.5f, 0});
  item->setPosition(kCentreX, y);
}

}  // namespace

eng::Scene* LandingScene::scene() { return Screens().CreateScene<LandingScene>(); }

// The check guards the model as well as the screen: a repeated call while this screen is current
// must not reset the player's data again.
void LandingScene::ShowAfresh() {
  if (Screens().Current<LandingScene>()) return;
  Screens().Show<LandingScene>();
  g_PlayerInfo.Build();
}

LandingScene::~LandingScene() { Screens().Unregister(this); }

void LandingScene::Clear() {
  m_pServerSelLayer = nullptr;
  m_pMenu = nullptr;
  m_pServerName = nullptr;
  m_pEnterGameBtn = nullptr;
  m_pServerBtn = nullptr;
}

bool LandingScene::init() {
  if (!eng::Layer::init()) return false;
  m_Subscriptions.on<events::ConnectionLost>([this] { onShowTipWnd(); });
  setKeypadEnabled(true);
  return true;
}

void LandingScene::onEnter() {
  eng::Layer::onEnter();
  Services().Socket().ReleaseEx();
}

void LandingScene::onExit() {
  eng::Layer::onExit();
  // The handler captures this, so it is dropped here and does not wait for the destructor.
  m_Subscriptions.clear();
  Screens().Unregister(this);
  Clear();
}

void LandingScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  UiBuild::Background(this, "dl_dtsbj.png");
  eng::Label* age = UiBuild::LabelAt(this, UiBuild::Text("tip_age"), kFontHelvetica, 32, 352, 500, kRed);
  // The second half of the notice starts where the first ends: with a first half 150 wide, 352 +
  // 150 puts it at 502.
  eng::Label* age1 = UiBuild::LabelAt(this, UiBuild::Text("tip_age1"), kFontHelvetica, 32,
                                      age->getPositionX() + age->getContentSize().width, 500, kRed);
  // A notice that would run off the right edge moves left as a whole.
  const float overflow = age1->getPositionX() + age1->getContentSize().width - getContentSize().width;
  if (overflow > 0) {
    age->setPositionX(age->getPositionX() - overflow);
    age1->setPositionX(age1->getPositionX() - overflow);
  }
  eng::Label* title = UiBuild::LabelAt(this, UiBuild::Text("tip_game_name"), kFontTitle, 68, 0, 406, kRed);
  title->setPositionX((getContentSize().width - title->getContentSize().width) / 2);

  m_pMenu = eng::Menu::create();
  m_pMenu->setPosition(0, 0);
  addChild(m_pMenu);
  eng::ImageMenuItem* account =
      UiBuild::CaptionButton("denglu_hao.png", "denglu_hao.png", nullptr, eng::bindMenu(this, &LandingScene::onAcountEnter),
                             UiBuild::Text("acount_enter"), SUiText{kFontHelvetica, 40});
  PlaceBottomCentred(account, 296);
  m_pMenu->addChild(account);
  // Needs m_pMenu, created above; without a menu it would set the selection but build no button.
  SetSelServerName();
  const SUiText quick{kFontBody, 40, eng::kBlack, true, eng::kWhite};
  m_pEnterGameBtn = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                           eng::bindMenu(this, &LandingScene::onEnterGame),
                                           UiBuild::Text("btn_mac_enter"), quick);
  PlaceBottomCentred(m_pEnterGameBtn, 63);
  m_pMenu->addChild(m_pEnterGameBtn);

  if (Mng().m_bBackLanding) onShowTipWnd();
}

void LandingScene::SetSelServerName() {
  int sel = eng::Services::settings().getInt("ServerID", 0);
  // The stored index may not fit the present list: with three servers 0 to 2 are valid, and a
  // stored 3 falls back to 0. The setting itself is not rewritten.
  if (sel < 0 || sel >= Servers().m_nServerCount) sel = 0;
  Mng().m_nSelServer = sel;
  // Zero-filled, so a server without a name gives an empty text and not stray bytes.
  std::array<char, kServerNameBuffer> name{};
  if (const char* n = Servers().GetServerName(sel)) eng::utf8CopyFit(name, n);

  // The button is built once; later calls change just its text, so a new choice does not add a
  // second button to the menu.
  if (m_pServerBtn) {
    if (m_pServerName) m_pServerName->setString(name.data());
    return;
  }
  if (!m_pMenu) return;
  m_pServerBtn = UiBuild::Button("denglu_hao.png", "denglu_hao.png", nullptr,
                                 eng::bindMenu(this, &LandingScene::onServerSel));
  PlaceBottomCentred(m_pServerBtn, 176);
  m_pMenu->addChild(m_pServerBtn);
  eng::Label* caption =
      UiBuild::LabelAt(m_pServerBtn, UiBuild::Text("btn_sel_server"), kFontTitle, 32, 76, 20, kServerCaption);
  // On the line that centres the caption in the button.
  const float y = (m_pServerBtn->getContentSize().height - caption->getContentSize().height) / 2;
  m_pServerName = UiBuild::LabelAt(m_pServerBtn, name.data(), kFontHelvetica, 38, 230, y);
}

void LandingScene::onAcountEnter(eng::Ref*) {
  if (Mng().m_pAccountScene) return;
  if (eng::Scene* scene = AcountScene::scene()) eng::Director::instance()->replaceScene(scene);
}

void LandingScene::onServerSel(eng::Ref*) { onShowServerLayer(); }

void LandingScene::onShowServerLayer() {
  // One overlay at a time: a second one would overwrite the pointer, and the first could no longer
  // be removed.
  if (m_pServerSelLayer) return;
  m_pServerSelLayer = ServerSelLayer::create();
  if (!m_pServerSelLayer) return;
  m_pServerSelLayer->setAnchorPoint({0, 0});
  m_pServerSelLayer->setPosition(0, 0);
  addChild(m_pServerSelLayer, 10);
  // The buttons under the overlay must not react while it is open; onHideServerLayer enables them
  // again.
  if (m_pMenu) m_pMenu->setEnabled(false);
}

void LandingScene::onHideServerLayer() {
  if (!m_pServerSelLayer) return;
  removeChild(m_pServerSelLayer, true);
  m_pServerSelLayer = nullptr;
  if (m_pMenu) m_pMenu->setEnabled(true);
}

void LandingScene::setServerSel(int index) {
  // Closing comes before the checks, so a cancelled, unchanged or out-of-range choice also gives
  // the menu back.
  onHideServerLayer();
  if (index == -1 || index == Mng().m_nSelServer) return;
  if (index < 0 || index >= Servers().m_nServerCount) return;
  Mng().m_nSelServer = index;
  eng::Settings& settings = eng::Services::settings();
  // Stored before SetSelServerName runs, because that method reads the index back from the
  // settings and would otherwise return to the old server.
  settings.setInt("ServerID", index);
  settings.flush();
  SetSelServerName();
}

int LandingScene::GetDeviceMac(char* buffer, unsigned long size) {
  if (!buffer || size == 0) return 0;
  const std::string id = Services().GetAndroid_IMME();
  // One byte is kept for the closing zero: with a size of 32, an identifier of 40 bytes is cut to
  // 31, and 31 is returned.
  const size_t len = std::min<size_t>(id.size(), size - 1);
  std::memcpy(buffer, id.data(), len);
  buffer[len] = '\0';
  return static_cast<int>(len);
}

void LandingScene::onEnterGame(eng::Ref*) {
  // The identifier is a login secret: it goes to the server and nowhere else.
  std::array<char, kDeviceIdBuffer> id{};
  const int len = GetDeviceMac(id.data(), id.size());
  if (len == 0) {
    Mng().onShowTipWnd(UiBuild::Text("tip_mac_addr_error"), TipWnd::TIP_NOTICE);
    return;
  }
  // Raised only once an identifier is there, so the early return above leaves no loading layer
  // behind.
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_MacAddr_UserLogOn(len, id.data());
}

void LandingScene::onShowTipWnd() {
  Mng().onShowTipWnd(UiBuild::Text(Mng().m_nLinkState == 0 ? "tip_socket_no" : "tip_server_del"),
                      TipWnd::TIP_LINK_LOST);
  Mng().onHideLoading();
  // The notice has been given; a flag left set would show it again the next time this screen is
  // built.
  Mng().m_bBackLanding = false;
}

void LandingScene::keyBackClicked() {
  // With the overlay open the back key closes just that; a further press reaches the quit
  // handling.
  if (m_pServerSelLayer) {
    onHideServerLayer();
    return;
  }
  Services().onQuitKey();
}
