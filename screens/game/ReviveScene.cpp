/*
 * Offers a role three ways on: pay gold to live again, go to the shop for more gold, or give the
 * role up. init makes a black layer of the window's size, and onEntranceFinished builds texts and
 * buttons from the role's revival count. The gold check is made locally, while revival and final
 * death are requests sent through the socket; nothing here changes the role's record.
 */
#include "screens/game/ReviveScene.h"

#include <cstdio>
#include <string>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Services.h"
#include "model/PlayerInfo.h"
#include "screens/social/ShopScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }
SDBCommunityAttr& Attr() { return g_PlayerInfo.m_Attr; }

const SUiText kButtonText{kFontTitle, 40};

eng::Label* TextBox(eng::Node* parent, const std::string& text, eng::Size box) {
  eng::Label* label = eng::Label::create(text, kFontHelvetica, 36, box, eng::TextAlign::Left);
  parent->addChild(label);
  return label;
}

}  // namespace

eng::Scene* ReviveScene::scene() { return Screens().CreateScene<ReviveScene>(); }

ReviveScene::~ReviveScene() { Screens().Unregister(this); }

// Forgets the pointers without removing a node. The constructor relies on it too, since the fields
// have no initial values of their own.
void ReviveScene::Clear() {
  m_pPriceLabel = nullptr;
  m_pReviveItem = nullptr;
}

bool ReviveScene::init() {
  const eng::Size win = eng::Director::instance()->getWinSize();
  return initWithColor({0, 0, 0, 255}, win.width, win.height);
}

void ReviveScene::onEntranceFinished() {
  eng::ColorLayer::onEntranceFinished();
  // A set price label means the screen is already built; building again would double the picture
  // and the buttons.
  if (m_pPriceLabel) return;
  const eng::Size win = eng::Director::instance()->getWinSize();

  eng::Sprite* picture = eng::Sprite::createFromFrameName("fuhuo.png");
  picture->setPosition(win.width / 2, win.height / 2);
  addChild(picture);
  UiBuild::LabelCentredX(this, UiBuild::Text("text_live"), kFontTitle, 48, win.width / 2, 800);
  eng::Label* desc = TextBox(this, UiBuild::Text("text_live_desc"), eng::Size(520, 260));
  desc->setAnchorPoint(eng::Vec2(0, 1));
  desc->setPosition(74, 750);

  const int count = Attr().m_nReviveCount;
  char price[256];
  // The count is widened before one is added, so the largest int cannot overflow. After 4 revivals
  // the text speaks of number 5, at RevivePrice(4).
  std::snprintf(price, sizeof price, "%s %lld %s\r\n%s %d %s", UiBuild::Text("text_live_you"),
                static_cast<long long>(count) + 1, UiBuild::Text("text_live_nub"), UiBuild::Text("text_live_gold"),
                RevivePrice(count), UiBuild::Text("text_gold"));
  m_pPriceLabel = TextBox(this, price, eng::Size(490, 110));
  m_pPriceLabel->setAnchorPoint(eng::Vec2(0, 0));
  m_pPriceLabel->setPosition(74, 470);

  auto button = [&](const char* key, void (ReviveScene::*handler)(eng::Ref*), float x, float y) {
    eng::ImageMenuItem* item = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                                       eng::bindMenu(this, handler), UiBuild::Text(key), kButtonText);
    item->setAnchorPoint(eng::Vec2(0, 0));
    item->setPosition(x, y);
    return item;
  };
  m_pReviveItem = button("btn_live", &ReviveScene::onRevive, 74, 340);
  eng::Menu* menu = eng::Menu::create({m_pReviveItem, button("btn_buy_gold", &ReviveScene::onBuy, 74, 240),
                                       button("btn_dead", &ReviveScene::onDead, 316, 100)});
  menu->setPosition(0, 0);
  addChild(menu);

  // A count of 19 still offers the twentieth revival; from 20 on the button is hidden and the
  // refusal replaces the price. This must come before the speech below, which reads the label's
  // final text.
  if (count > kReviveCountMax) {
    m_pReviveItem->setVisible(false);
    m_pPriceLabel->setString(UiBuild::Text("text_resive_no"));
  }
  for (const std::string& line : {std::string(UiBuild::Text("text_live")), desc->getString(), m_pPriceLabel->getString()})
    eng::Services::speech().say(line);
}

void ReviveScene::onExit() {
  eng::ColorLayer::onExit();
  Screens().Unregister(this);
  Clear();
}

void ReviveScene::onRevive(eng::Ref*) {
  // Too little gold ends here with a tip, before the loading layer is up and a request is sent.
  if (Attr().m_nGold < g_PlayerInfo.GetReviveCost()) {
    Mng().onShowTipWnd(UiBuild::Text("tip_revive_gold_no"), TipWnd::TIP_NOTICE);
    return;
  }
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_Revive();
}

void ReviveScene::onBuy(eng::Ref*) {
  Screens().Show<ShopScene>();
}

void ReviveScene::onDead(eng::Ref*) {
  // The request sits in the tip's callback, so pressing the button alone gives nothing up. The
  // lambda captures nothing and so does not depend on this screen still existing.
  Mng().onShowTipWnd(UiBuild::Text("tip_dead_forever"), TipWnd::TIP_DEAD_FOREVER, [] {
    Mng().onShowLoading();
    Services().Socket().Msg_CTOS_Player_Dead_Forever();
  });
}
