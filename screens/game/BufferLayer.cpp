/*
 * Shows the player's buff from g_PlayerInfo.m_Attr on a panel laid over the screen. init() puts up
 * only the bare panel, and the title, back button and buff text join it once the entrance has
 * finished. The time line is separate: UpdateTime() makes it on its first call and rewrites it
 * later. Both ways of closing end in onBack(), which leaves the hiding to the app services.
 */
#include "screens/game/BufferLayer.h"

#include <cstdio>

#include "data/LibMngData.h"
#include "engine/Director.h"
#include "model/PlayerInfo.h"
#include "services/AppServices.h"
#include "widgets/HandMenu.h"
#include "widgets/UiBuild.h"

BufferLayer* BufferLayer::create() { return eng::createAutoreleased<BufferLayer>(); }

void BufferLayer::Clear() {
  ClearModal();
  m_pPanel = nullptr;
  m_pTimeLabel = nullptr;
  m_pBackItem = nullptr;
}

bool BufferLayer::init() {
  if (!initModal(0)) return false;
  const eng::Size win = eng::Director::instance()->getWinSize();
  m_pPanel = eng::Sprite::createFromFrameName("denglu_zhaomi.png");
  m_pPanel->setAnchorPoint(eng::Vec2(0, 0));
  m_pPanel->setPosition((win.width - m_pPanel->getContentSize().width) / 2, kPanelBottom);
  addChild(m_pPanel);
  return true;
}

void BufferLayer::onEntranceFinished() {
  ModalLayer::onEntranceFinished();
  // m_pMenu, set by CreateMenu() below, marks the panel as built, so a second call adds nothing
  // twice.
  if (!m_pPanel || m_pMenu) return;
  const float mid = m_pPanel->getContentSize().width / 2;
  UiBuild::LabelAt(m_pPanel, UiBuild::Text("text_buffer_title"), kFontHelvetica, 36, kTextLeft, 480);

  m_pBackItem = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                       eng::bindMenu(this, &BufferLayer::onBack), UiBuild::Text("btn_back"),
                                       SUiText{kFontTitle, 42, kCaptionYellow}, 3);
  m_pBackItem->setAnchorPoint(eng::Vec2(0.5f, 0));
  m_pBackItem->setPosition(mid, 56);
  CreateMenu(m_pPanel)->addChild(m_pBackItem);

  eng::Sprite* band = eng::Sprite::createFromFrameName("geng_wq.png");
  band->setOpacity(200);
  band->setScale(1.2f);
  band->setAnchorPoint(eng::Vec2(0.5f, 0));
  band->setPosition(mid, 382);
  m_pPanel->addChild(band);
  ShowBuffer();
}

void BufferLayer::ShowBuffer() {
  const float mid = m_pPanel->getContentSize().width / 2;
  const SDBCommunityAttr& attr = g_PlayerInfo.m_Attr;
  if (attr.m_nBufferTime < 1) {
    UiBuild::LabelCentredX(m_pPanel, UiBuild::Text("text_buffer_no"), kFontHelvetica, 44, mid, 390, kCaptionYellow);
    return;
  }
  const SBufferLib* buff = Services().LibData().m_BufferDataLib.GetBufferLibByItemID(attr.m_nBufferID);
  // An id without a library entry leaves the name and description blank, while UpdateTime() can
  // still show the time.
  if (!buff) return;
  UiBuild::LabelCentredX(m_pPanel, buff->m_szName, kFontHelvetica, 44, mid, 390, kCaptionYellow);
  UiBuild::LabelAt(m_pPanel, buff->m_szDesc, kFontHelvetica, 32, kTextLeft, 296);
}

void BufferLayer::UpdateTime() {
  if (!m_pPanel) return;
  const int left = g_PlayerInfo.m_Attr.m_nBufferTime;
  char text[128];
  // With 135 seconds left this reads 2:15, as 135 / 60 = 2 and 135 % 60 = 15.
  std::snprintf(text, sizeof text, "%s %d:%d", UiBuild::Text("text_buffer_time"), left / 60, left % 60);
  if (m_pTimeLabel)
    m_pTimeLabel->setString(text);
  else
    m_pTimeLabel = UiBuild::LabelAt(m_pPanel, text, kFontHelvetica, 32, kTextLeft, kTimeBottom);
}

void BufferLayer::onExit() {
  ModalLayer::onExit();
  Clear();
}

void BufferLayer::onTouchEnded(eng::Touch* touch) {
  // Tested before the base class runs the button: closing can lead to onExit(), whose Clear()
  // nulls m_pBackItem, and a later test would then call onBack() a second time.
  const bool onButton = m_pBackItem && m_pBackItem->hitTest(touch->getLocation());
  ModalLayer::onTouchEnded(touch);  // the button closes the panel itself
  if (!onButton) onBack(nullptr);
}

void BufferLayer::onBack(eng::Ref*) { Services().onHideBuffer(); }
