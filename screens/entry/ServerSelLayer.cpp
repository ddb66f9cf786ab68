/*
 * Draws a dark overlay with the last-used server and the scrolling list, and turns a press into a
 * choice for the landing screen. onEnter makes the layer take touches, and onEntranceFinished
 * builds the panel and then the two parts that go with it. Since the layer claims touches itself,
 * its touch handlers pass them on to m_TapOrDrag, which is given the list's menu when a touch
 * begins.
 */
#include "screens/entry/ServerSelLayer.h"

#include "data/LibMngData.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "screens/entry/LandingScene.h"
#include "screens/entry/ServerListLayer.h"
#include "services/AppServices.h"
#include "widgets/MyMenu.h"
#include "widgets/UiBuild.h"

namespace {

constexpr eng::Color3B kHeading{255, 255, 102};

const ServerListDataLib& Servers() { return Services().LibData().m_ServerListDataLib; }

// A heading on the panel, centred on it, bottom at y.
void Heading(eng::Node* panel, const char* key, float y) {
  // Built at x = 0 and moved once its width is known: a label 200 wide on a panel of 560 starts at
  // x = 180.
  eng::Label* label = UiBuild::LabelAt(panel, UiBuild::Text(key), kFontTitle, 40, 0, y, kHeading);
  label->setPositionX((panel->getContentSize().width - label->getContentSize().width) / 2);
}

}  // namespace

void ServerSelLayer::Clear() {
  m_pPanel = nullptr;
  m_pOldMenu = nullptr;
  m_pServerListLayer = nullptr;
  m_pScrollView = nullptr;
  m_TapOrDrag.Clear();
}

bool ServerSelLayer::init() { return eng::ColorLayer::initWithColor(eng::Color4B{0, 0, 0, 130}); }

void ServerSelLayer::onEnter() {
  // Modal: claims every touch that reaches priority 0 and swallows it.
  setTouchPriority(0);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  eng::ColorLayer::onEnter();
}

// Clear also resets m_TapOrDrag, which was given the list's menu, so no press is followed past the
// exit.
void ServerSelLayer::onExit() {
  setTouchEnabled(false);
  eng::ColorLayer::onExit();
  Clear();
}

void ServerSelLayer::onEntranceFinished() {
  eng::ColorLayer::onEntranceFinished();
  const eng::Size win = getContentSize();
  m_pPanel = UiBuild::SpriteAt(this, "fuwuqi_liebiao.png", 0, 0);
  const eng::Size panel = m_pPanel->getContentSize();
  m_pPanel->setPosition((win.width - panel.width) / 2, (win.height - panel.height) / 2);
  Heading(m_pPanel, "server_old_sel", 728);
  Heading(m_pPanel, "server_all", 586);
  // The panel must be in place by now: BuildList positions the scroll view from it.
  BuildOldServer();
  BuildList();
}

void ServerSelLayer::BuildOldServer() {
  const int last = eng::Services::settings().getInt("ServerID", 0);
  // A stored index outside the current list gives no last-used button, as when the list has become
  // shorter: with 5 servers, 0 to 4 pass.
  if (last < 0 || last >= Servers().m_nServerCount) return;
  const char* name = Servers().GetServerName(last);
  eng::ImageMenuItem* item =
      UiBuild::CaptionButton("fuwuqi_1.png", "fuwuqi_2.png", nullptr, eng::bindMenu(this, &ServerSelLayer::onOldSel),
                             name ? name : "", SUiText{kFontHelvetica, 36});
  UiBuild::FitWidth(UiBuild::CaptionOf(item), item->getContentSize().width - ServerListLayer::kNameMargin);
  item->setAnchorPoint({0, 0});
  item->setPosition(56, 714);
  m_pOldMenu = eng::Menu::create({item});
  m_pOldMenu->setPosition(0, 0);
  addChild(m_pOldMenu);
}

void ServerSelLayer::BuildList() {
  m_pServerListLayer = ServerListLayer::create();
  if (!m_pServerListLayer) return;
  m_pServerListLayer->setAnchorPoint({0, 0});
  m_pServerListLayer->setPosition(0, 0);
  const float width = getContentSize().width;
  m_pScrollView = ListScrollView::create();
  m_pScrollView->setAnchorPoint({0, 0});
  m_pScrollView->setPosition(m_pPanel->getPositionX(), m_pPanel->getPositionY() + kListBottom);
  m_pScrollView->setContentOffset({0, 0});
  // The view height equals ServerListLayer::kWindowHeight, 400, the line its rows hang from, so at
  // offset zero the first row touches the top of the view. Change the two together.
  m_pScrollView->setViewSize({width, kListHeight});
  m_pScrollView->setContainer(m_pServerListLayer);
  m_pScrollView->setContentSize({width, static_cast<float>(m_pServerListLayer->GetHeight())});
  m_pScrollView->setTouchEnabled(true);
  m_pScrollView->setDirection(kScrollViewDirectionVertical);
  m_pScrollView->setDelegate(this);
  addChild(m_pScrollView);
}

void ServerSelLayer::onOldSel(eng::Ref*) {
  if (LandingScene* landing = Services().m_pLandingScene)
    landing->setServerSel(Services().m_nSelServer);
}

// Returning true claims the touch even where there is no button, so its moves and its end come
// here too. Without a list the menu passed is null.
bool ServerSelLayer::onTouchBegan(eng::Touch* touch) {
  m_TapOrDrag.Began(m_pServerListLayer ? m_pServerListLayer->m_pMenu : nullptr, touch);
  return true;
}

void ServerSelLayer::onTouchMoved(eng::Touch* touch) { m_TapOrDrag.Moved(touch); }
void ServerSelLayer::onTouchEnded(eng::Touch* touch) { m_TapOrDrag.Ended(touch); }
void ServerSelLayer::onTouchCancelled(eng::Touch*) { m_TapOrDrag.Cancelled(); }
