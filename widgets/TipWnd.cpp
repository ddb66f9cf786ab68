#include "widgets/TipWnd.h"

#include <cstdio>
#include <utility>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Services.h"
#include "model/PlayerInfo.h"
#include "screens/entry/LandingScene.h"
#include "screens/game/MainScene.h"
#include "screens/game/MoveScene.h"
#include "screens/social/ShopScene.h"
#include "services/AppServices.h"
#include "session/SocketMng.h"
#include "widgets/AssertBox.h"
#include "widgets/HandMenu.h"
#include "widgets/UiBuild.h"

namespace {

constexpr const char* kUnit = "widgets/TipWnd";

AppServices& Mng() { return Services(); }

void Replace(eng::Scene* scene) {
  if (scene) eng::Director::instance()->replaceScene(scene);
}

void AssertBox(const char* function, int line) { ShowAssertBox(kUnit, function, line); }

const SUiText kButtonText{kFontTitle, 42, kCaptionYellow};

}  // namespace

TipWnd* TipWnd::create() { return eng::createAutoreleased<TipWnd>(); }

void TipWnd::Clear() {
  ClearModal();
  m_pPanel = nullptr;
  m_pTextLabel = nullptr;
  m_pOKLabel = nullptr;
  m_nType = 0;
  m_strPendingText.reset();
  m_bPendingType = false;
}

bool TipWnd::init() {
  if (!initModal(130)) return false;
  const eng::Size win = eng::Director::instance()->getWinSize();
  m_pPanel = eng::Sprite::createFromFrameName("denglu_zhaomi.png");
  m_pPanel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  m_pPanel->setPosition(win.width / 2, win.height / 2);
  addChild(m_pPanel);
  return true;
}

void TipWnd::onEntranceFinished() {
  ModalLayer::onEntranceFinished();
  if (!m_pPanel || m_pTextLabel) return;
  const eng::Size panel = m_pPanel->getContentSize();
  m_pTextLabel = eng::Label::create("", kFontHelvetica, 36, eng::Size(kTextWidth, kTextHeight),
                                    eng::TextAlign::Center);
  m_pTextLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  m_pTextLabel->setPosition(panel.width / 2, kTextTop);
  m_pPanel->addChild(m_pTextLabel);
  CreateMenu(m_pPanel);
  m_pPanel->setScale(0);
  onShowAnim();
  if (std::optional<std::string> text = std::exchange(m_strPendingText, std::nullopt)) setString(text->c_str());
  if (std::exchange(m_bPendingType, false)) setType(m_nType);
}

void TipWnd::onExit() {
  ModalLayer::onExit();
  Clear();
}

void TipWnd::onShowAnim() {
  if (m_pPanel) m_pPanel->runAction(eng::ScaleTo::create(0.3f, 1));
}

void TipWnd::setString(const char* text) {
  if (!m_pTextLabel || !m_pPanel) {
    m_strPendingText = text ? text : "";
    return;
  }
  m_pTextLabel->setString(text ? text : "");
  if (text) eng::Services::speech().say(text);
  // The top of the text box stays at kTextTop.
  const float height = m_pTextLabel->getContentSize().height;
  m_pTextLabel->setPosition(m_pPanel->getContentSize().width / 2, kTextTop - height / 2);
}

void TipWnd::setType(int type) {
  m_nType = type;
  if (!m_pMenu || !m_pPanel) {
    m_bPendingType = true;
    return;
  }
  m_pMenu->removeAllChildren();
  const float panelWidth = m_pPanel->getContentSize().width;

  eng::ImageMenuItem* ok = UiBuild::CaptionButton(
      "tanniu_1.png", "tanniu_3.png", nullptr, eng::bindMenu(this, &TipWnd::onOK),
      UiBuild::Text(type == TIP_BAGNUB_NOGOLD ? "btn_gold" : "btn_ok"), kButtonText, 3);
  ok->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  ok->setMainAction(true);
  m_pOKLabel = UiBuild::CaptionOf(ok);
  const eng::Size button = ok->getContentSize();

  switch (type) {
    case TIP_HELP_START:
      m_pOKLabel->setString(UiBuild::Text("btn_next"));
      [[fallthrough]];
    case TIP_HELP_MOVE:
    case TIP_HELP_END:
    case TIP_NOTICE:
    case TIP_LINK_LOST:
    case TIP_SERVER_NO:
      ok->setPosition(panelWidth / 2, button.height / 2 + kButtonRise);
      m_pMenu->addChild(ok);
      break;
    default: {
      if (type == TIP_GOLD_ONEDAY) m_pOKLabel->setString(UiBuild::Text("btn_get_gold_free"));
      ok->setPosition(button.width / 2 + kOkLeft, button.height / 2 + kButtonRise);
      eng::ImageMenuItem* cancel = UiBuild::CaptionButton(
          "tanniu_1.png", "tanniu_3.png", nullptr, eng::bindMenu(this, &TipWnd::onCancal),
          UiBuild::Text("btn_cancel"), kButtonText, 3);
      cancel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
      cancel->setPosition(button.width / 2 + kCancelLeft, button.height / 2 + kButtonRise);
      m_pMenu->addChild(ok);
      m_pMenu->addChild(cancel);
      break;
    }
  }
}

void TipWnd::onOK(eng::Ref*) {
  const int type = m_nType;
  Mng().onHideTipWnd();
  if (getParent()) removeFromParentAndCleanup(true);
  if (type >= 101 && type <= 199) {
    onHelpOK(type);
    return;
  }
  switch (type) {
    case TIP_MOVE: DoMoveOK(); break;
    case TIP_REGROLE_BACK: DoGoLanding(false); break;
    case TIP_NO_TILI: DoGoMain(); break;
    case TIP_DEAD_FOREVER: DoDeadForeverOK(); break;
    case TIP_GOLD_ONEDAY: DoGoldOneDayOK(); break;
    case TIP_ITEM_DEL: DoItemDelOK(); break;
    case TIP_SERVER_NO: DoGoLanding(true); break;
    case TIP_ADD_BAGNUB: DoAddBagNubOK(); break;
    case TIP_BAGNUB_NOGOLD: DoGoShopGoldPage(); break;
    case TIP_LOGOUT: DoLogoutOK(); break;
    case TIP_QUIT: eng::Director::instance()->end(); break;
    default: break;  // notices: close only
  }
}

void TipWnd::onCancal(eng::Ref*) {
  const int type = m_nType;
  Mng().onHideTipWnd();
  if (getParent()) removeFromParentAndCleanup(true);
  if (type >= 101 && type <= 199) {
    onHelpCancal(type);
    return;
  }
  if (type == TIP_NO_TILI) DoGoMain();
}

void TipWnd::onHelpOK(int type) {
  SDBCommunityAttr& attr = g_PlayerInfo.m_Attr;
  switch (type) {
    case TIP_HELP_START:
      attr.m_nHelpStep = 2;
      if (Mng().m_pMainScene) Mng().SetShowHelp();
      break;
    case TIP_HELP_MOVE:
      attr.m_nHelpStep = 14;
      DoHelpMove();
      break;
    case TIP_HELP_END:
      attr.m_nHelpStep = 0;
      break;
    default: break;
  }
}

void TipWnd::onHelpCancal(int) { DoHelpMove(); }

void TipWnd::DoMoveOK() {
  // A sleeping role wakes up before it travels.
  if (g_PlayerInfo.m_Attr.m_nState == 2) {
    g_PlayerInfo.m_Attr.m_nState = 0;
    Services().Socket().Msg_CTOS_State(0);
  }
  Services().Socket().Msg_CTOS_Move(g_PlayerInfo.m_nMoveMapID);
  if (!Mng().m_pMoveScene) Replace(MoveScene::scene());
}

void TipWnd::DoGoLanding(bool resetPlayer) {
  if (Mng().m_pLandingScene) return;
  Replace(LandingScene::scene());
  if (resetPlayer) g_PlayerInfo.Build();
}

void TipWnd::DoGoMain() {
  if (!Mng().m_pMainScene) Replace(MainScene::scene());
}

void TipWnd::DoDeadForeverOK() {
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_Player_Dead_Forever();
}

void TipWnd::DoGoldOneDayOK() {
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_Get_Gold_OneDay();
}

void TipWnd::DoItemDelOK() {
  const int index = g_PlayerInfo.m_nDelBagIndex;
  if (index < 0 || index >= MAX_BAG_ITEM) {
    AssertBox("DoItemDelOK", __LINE__);
    return;
  }
  const SBagItem* item = g_PlayerInfo.m_BagInfo.GetBagItemByIndex(index);
  if (!item || item->m_nItemID < 0) return;
  // The slots may have moved while the tip was open: drop only what was confirmed.
  if (item->m_nItemID != g_PlayerInfo.m_nDelItemID || item->m_nEquipID != g_PlayerInfo.m_nDelEquipID) return;
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_Item_Del(index, item->m_nItemID, item->m_nCount);
}

void TipWnd::DoAddBagNubOK() {
  if (g_PlayerInfo.m_Attr.m_nGold > 499u) {
    Mng().onShowLoading();
    Services().Socket().Msg_CTOS_Bag_AddNub();
  } else {
    Mng().onShowTipWnd(UiBuild::Text("tip_addbagnub_nogold"), TIP_BAGNUB_NOGOLD);
  }
}

void TipWnd::DoGoShopGoldPage() {
  // The shop's factory gives an empty scene while the shop shows, so only
  // replace when it is not current; the page is set on the registered shop.
  if (!Mng().m_pShopScene) Replace(ShopScene::scene());
  if (Mng().m_pShopScene) Mng().m_pShopScene->ShowType(2);
}

void TipWnd::DoLogoutOK() {
  Services().Socket().ReleaseEx();
  Mng().onHideLoading();
  Mng().m_bBackLanding = false;
  if (Mng().m_pLandingScene) return;
  Replace(LandingScene::scene());
  g_PlayerInfo.Build();
}

void TipWnd::DoHelpMove() {
  Services().Socket().Msg_CTOS_Move(g_PlayerInfo.m_nMoveMapID);
  if (!Mng().m_pMoveScene) Replace(MoveScene::scene());
}
