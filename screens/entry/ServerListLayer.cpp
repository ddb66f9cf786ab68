/*
 * Builds the server buttons from the shared library data and passes the index of the pressed one
 * to the landing screen.
 */
#include "screens/entry/ServerListLayer.h"

#include <algorithm>

#include "data/LibMngData.h"
#include "engine/MenuItem.h"
#include "screens/entry/LandingScene.h"
#include "services/AppServices.h"
#include "widgets/MyMenu.h"
#include "widgets/UiBuild.h"

void ServerListLayer::Clear() {
  m_pMenu = nullptr;
  m_nHeight = 0;
}

bool ServerListLayer::init() {
  if (!eng::Layer::init()) return false;
  setKeypadEnabled(true);
  initServerBtn();
  return true;
}

void ServerListLayer::onExit() {
  eng::Layer::onExit();
  Clear();
}

void ServerListLayer::initServerBtn() {
  const ServerListDataLib& servers = Services().LibData().m_ServerListDataLib;
  // Held between 0 and MAX_SERVER_LIST, so a negative or oversized count cannot drive the loop.
  const int count = std::max(0, std::min<int>(servers.m_nServerCount, MAX_SERVER_LIST));
  m_pMenu = MyMenu::create();
  m_pMenu->setAnchorPoint({0, 0});
  m_pMenu->setPosition(0, 0);
  const SUiText look{kFontHelvetica, 36};
  for (int i = 0; i < count; ++i) {
    const char* name = servers.GetServerName(i);
    eng::ImageMenuItem* item =
        UiBuild::CaptionButton("fuwuqi_1.png", "fuwuqi_2.png", nullptr, eng::bindMenu(this, &ServerListLayer::onSelServer),
                               name ? name : "", look);
    UiBuild::FitWidth(UiBuild::CaptionOf(item), item->getContentSize().width - kNameMargin);
    // With the lower-left anchor, server 3 goes to column 1 of row 1: x = 22 + 286 = 308, y = 400
    // - 2 * 82 = 236.
    item->setAnchorPoint({0, 0});
    item->setPosition(kLeft + kColumnWidth * static_cast<float>(i % 2),
                      kWindowHeight - kRowHeight * static_cast<float>(i / 2 + 1));
    m_pMenu->addChild(item, 0, i);
  }
  addChild(m_pMenu);
  // An odd last server takes a row of its own: 5 servers give 3 rows and a height of 246, which
  // ServerSelLayer reads through GetHeight for its scroll view.
  const int rows = count / 2 + count % 2;
  m_nHeight = static_cast<int>(kRowHeight) * rows;
  setContentSize({getContentSize().width, static_cast<float>(m_nHeight)});
}

void ServerListLayer::onSelServer(eng::Ref*) {
  LandingScene* landing = Services().m_pLandingScene;
  eng::MenuItem* item = m_pMenu ? m_pMenu->getSelItem() : nullptr;
  if (landing && item) landing->setServerSel(item->getTag());
}
