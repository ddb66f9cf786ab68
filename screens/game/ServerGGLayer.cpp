/*
 * Shows one page of announcement lines from the global player record, stacked downwards by their
 * real height, and speaks them. onEntranceFinished builds the panel and the close button,
 * registers the layer with the services and then calls ShowServerGG. That method can be called
 * again: it keeps its labels in m_pLines and reuses them. onClose takes the registration back and
 * removes the layer.
 */
#include "screens/game/ServerGGLayer.h"

#include "engine/Director.h"
#include "engine/Services.h"
#include "services/AppServices.h"
#include "widgets/HandMenu.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }

}  // namespace

ServerGGLayer* ServerGGLayer::create() { return eng::createAutoreleased<ServerGGLayer>(); }

void ServerGGLayer::Clear() {
  ClearModal();
  m_nPage = 0;
  m_pLines.fill(nullptr);
}

bool ServerGGLayer::init() { return initModal(130); }

void ServerGGLayer::onEntranceFinished() {
  ModalLayer::onEntranceFinished();
  if (m_pMenu) return;
  const eng::Size win = eng::Director::instance()->getWinSize();
  eng::Sprite* panel = eng::Sprite::createFromFrameName("gonggao.png");
  panel->setPosition(win.width / 2, win.height / 2);
  addChild(panel);
  eng::Label* title = eng::Label::create(UiBuild::Text("text_server_gg"), kFontTitle, 44);
  title->setColor({85, 255, 1});
  title->setPosition(win.width / 2 - 30, panel->getContentSize().height - 100);
  panel->addChild(title);

  eng::ImageMenuItem* close = UiBuild::CaptionButton("fanhui_s1.png", "fanhui_s3.png", nullptr,
                                                      eng::bindMenu(this, &ServerGGLayer::onClose),
                                                      UiBuild::Text("btn_back"), SUiText{kFontTitle, 40});
  close->setAnchorPoint(eng::Vec2(0.5f, 0));
  close->setPosition(win.width / 2, 100);
  CreateMenu(this)->addChild(close);

  Mng().m_pServerGGLayer = this;
  // The title is said here because ShowServerGG speaks its own lines as it places them.
  eng::Services::speech().say(title->getString());
  ShowServerGG();
}

// m_nPage must be a valid index into the announcements, and the page must hold at least as many
// lines as m_pLines.
void ServerGGLayer::ShowServerGG() {
  const auto& page = g_PlayerInfo.m_ServerGG[static_cast<size_t>(m_nPage)];
  float top = kFirstLineTop;
  bool ended = false;
  for (size_t i = 0; i < m_pLines.size(); ++i) {
    eng::Label*& label = m_pLines[i];
    // Stays true once set: with the lines "A", "" and "C" just "A" is shown. Labels from an
    // earlier, longer text are hidden and kept for reuse.
    ended = ended || page[i].m_szText[0] == '\0';
    if (ended) {
      if (label) label->setVisible(false);
      continue;
    }
    if (label) {
      label->setVisible(true);
      label->setString(page[i].m_szText);
    } else {
      label = eng::Label::create(page[i].m_szText, kFontHelvetica, 32, eng::Size(520, 320), eng::TextAlign::Left);
      // Hung by its upper left corner, so a text of several rows grows downwards from top.
      label->setAnchorPoint(eng::Vec2(0, 1));
      addChild(label);
    }
    label->setPosition(kLineLeft, top);
    top -= label->getTextSize().height + kLineGap;
    eng::Services::speech().say(label->getString());
  }
}

void ServerGGLayer::onExit() {
  ModalLayer::onExit();
  Clear();
}

void ServerGGLayer::onClose(eng::Ref*) {
  // Cleared before the removal, which may destroy this object; after it no member is touched.
  Mng().m_pServerGGLayer = nullptr;
  if (getParent()) removeFromParentAndCleanup(true);
}
