/*
 * Builds the chat screen and keeps the drawn log in step with the one in g_PlayerInfo.
 * ChatLineAdded events and the player's own messages meet in ShowChat, which passes the index to
 * the ChatList and redraws it under m_nChatType, the filter chosen by the tabs. The widgets are
 * made in onEntranceFinished, not in init, so ShowChat and onSend test their pointers first.
 * Keyboard notices slide the whole layer up and back down.
 */
#include "screens/social/ChatScene.h"

#include <cstdio>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "events/Events.h"
#include "screens/game/MainScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "widgets/CMTextField.h"
#include "widgets/ChatList.h"
#include "widgets/EntryBuild.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }

const SUiText kTabText{kFontTitle, 32};
const SUiText kBackText{kFontTitle, 32, kCaptionYellow};
constexpr const char* kTabKeys[] = {"btn_all", "btn_world", "btn_sys"};

}  // namespace

eng::Scene* ChatScene::scene() { return Screens().CreateScene<ChatScene>(); }

ChatScene::~ChatScene() { Screens().Unregister(this); }

void ChatScene::Clear() {
  m_pTypeItem.fill(nullptr);
  m_pTextField = nullptr;
  m_pMenu = nullptr;
  m_pChatList = nullptr;
  m_nChatType = 0;
}

bool ChatScene::init() {
  if (!eng::Layer::init()) return false;
  // The main screen draws the line when it shows.
  m_Subscriptions.on<events::ChatLineAdded>([this](const events::ChatLineAdded& e) {
    // Being registered is not enough: a main screen that exists but is hidden leaves the line to
    // this screen.
    if (MainScene* main = Mng().m_pMainScene; main && main->isVisible()) return;
    ShowChat(e.index);
  });
  setKeypadEnabled(true);
  setKeyboardNoticesEnabled(true);
  return true;
}

void ChatScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  // The menu is made last and serves as the mark that everything is built, so a repeated call adds
  // nothing twice.
  if (m_pMenu) return;
  const float winW = eng::Director::instance()->getWinSize().width;
  UiBuild::Background(this, "paihang_di.png");

  std::vector<eng::MenuItem*> items;
  float x = 0;
  for (int tag = 0; tag < 3; ++tag) {
    eng::ImageMenuItem* tab =
        UiBuild::CaptionButton("liaotian_1.png", "liaotian_2.png", "liaotian_2.png",
                               eng::bindMenu(this, &ChatScene::onChatType), UiBuild::Text(kTabKeys[tag]), kTabText);
    const eng::Size s = tab->getContentSize();
    // Positions are centres, so the first tab sits half a width in and the others follow edge to
    // edge. Tabs 160 wide would stand at 80, 240 and 400.
    x = tag == 0 ? s.width / 2 : x + s.width;
    tab->setPosition(x, s.height / 2 + 62);
    tab->setTag(tag);
    m_pTypeItem[static_cast<size_t>(tag)] = tab;
    items.push_back(tab);
  }
  UiBuild::SelectTab(m_pTypeItem, 0);

  eng::ImageMenuItem* send =
      UiBuild::CaptionButton("jscj_suiji_1.png", "jscj_suiji_2.png", nullptr, eng::bindMenu(this, &ChatScene::onSend),
                             UiBuild::Text("btn_send"), kTabText);
  const eng::Size ss = send->getContentSize();
  send->setPosition(winW - ss.width / 2, ss.height / 2);
  // The keyboard focus starts in the empty field, Enter goes on to Send.
  send->setMainAction(true);
  eng::ImageMenuItem* back =
      UiBuild::CaptionButton("jscj_suiji_1.png", "jscj_suiji_2.png", nullptr, eng::bindMenu(this, &ChatScene::onBack),
                             UiBuild::Text("btn_back"), kBackText, 3);
  const eng::Size bs = back->getContentSize();
  // Stacked on top of Send: the height of Send is added to half of this button's own.
  back->setPosition(winW - bs.width / 2, ss.height + bs.height / 2);
  items.push_back(send);
  items.push_back(back);

  UiBuild::SpriteAt(this, "liaotian_kuabg.png", 0, 0);
  m_pTextField = EntryBuild::FieldAt(this, 32, eng::Size(480, 45), kFieldLimit, 4, 4);
  if (m_pTextField) m_pTextField->setColor(eng::kWhite);

  m_pChatList = ChatList::create();
  m_pChatList->setPosition(0, 0);
  addChild(m_pChatList);
  m_pChatList->SetPos(kLogLeft, kLogBottom, kLogTop);
  m_pChatList->ShowChat(0);

  // Added after the field, so a press on a button never reaches it.
  m_pMenu = eng::Menu::create();
  m_pMenu->setPosition(0, 0);
  for (eng::MenuItem* item : items) m_pMenu->addChild(item);
  addChild(m_pMenu);
}

void ChatScene::onExit() {
  eng::Layer::onExit();
  // The subscription goes before Clear, so no event reaches the screen while its pointers are
  // being reset.
  m_Subscriptions.clear();
  Screens().Unregister(this);
  Clear();
}

void ChatScene::onChatType(eng::Ref* sender) {
  auto* tab = dynamic_cast<eng::MenuItem*>(sender);
  // Tags outside 0 to 2 match no channel and leave the current filter as it is.
  if (!tab || tab->getTag() < 0 || tab->getTag() > 2) return;
  m_nChatType = tab->getTag();
  UiBuild::SelectTab(m_pTypeItem, m_nChatType);
  if (m_pChatList) m_pChatList->ShowChat(m_nChatType);
}

void ChatScene::onSend(eng::Ref*) {
  if (!m_pTextField) return;
  // A player with no gold at all is stopped here, before the text is read. Both early returns
  // leave the field untouched, so what was typed is kept.
  if (g_PlayerInfo.m_Attr.m_nGold == 0) {
    Mng().onShowTipWnd(UiBuild::Text("tip_chat_error"), TipWnd::TIP_NOTICE);
    return;
  }
  const std::string text = m_pTextField->getString();
  if (text.empty()) {
    Mng().onShowTipWnd(UiBuild::Text("tip_chat_full"), TipWnd::TIP_NOTICE);
    return;
  }
  // The length is in bytes, not characters, as std::string counts it.
  Services().Socket().Msg_CTOS_Chat(static_cast<int>(text.size()), text.c_str());
  char line[256];
  // snprintf cuts the local copy to 255 bytes and a terminator; the message sent above has its
  // full length.
  std::snprintf(line, sizeof line, "[%s]:%s", UiBuild::Text("text_chat"), text.c_str());
  g_PlayerInfo.AddOwnChat(line);
  // The index -1 stands for a log that moved as a whole, not for one new line.
  ShowChat(-1);
  m_pTextField->setInpuntText("");
}

// The line goes into the log first, because the log returns the index that ShowChat needs.
void ChatScene::AddChat(int type, int kind, char* text) {
  // The log also tells this screen (ShowChat); drawing again costs nothing.
  ShowChat(g_PlayerInfo.AddChat(type, kind, text));
}

void ChatScene::ShowChat(int index) {
  if (!m_pChatList) return;
  m_pChatList->AddChat(index);
  // Redrawn with the current filter, so a line from another channel does not switch the player's
  // tab.
  m_pChatList->ShowChat(m_nChatType);
}

void ChatScene::onBack(eng::Ref*) {
  // While m_pMainScene is set nothing is replaced, which also keeps a second press from making
  // another main screen.
  if (Mng().m_pMainScene) return;
  eng::Director::instance()->replaceScene(MainScene::scene());
}

void ChatScene::keyBackClicked() { onBack(nullptr); }

void ChatScene::keyboardWillShow(const eng::KeyboardNotice& notice) {
  // The top edge of the keyboard is its origin plus its height, and the layer is moved by that
  // much in the keyboard's own time.
  EntryBuild::SlideTo(this, notice.end.origin.y + notice.end.size.height, notice.duration);
}

void ChatScene::keyboardWillHide(const eng::KeyboardNotice& notice) {
  EntryBuild::SlideTo(this, 0, notice.duration);
}
