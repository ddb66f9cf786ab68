/*
 * Builds a one-field form once the entrance has finished, then turns a press on its send button
 * into a password request over the socket. The mail text is checked first, then the time of the
 * last recorded success, and just a press that passes both raises the loading layer and sends. The
 * panel and field pointers live from the end of the entrance to the exit, so the handler tests the
 * field before use. Keyboard notices slide the whole layer up and back.
 */
#include "screens/entry/GetPassScene.h"

#include <sys/time.h>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "screens/entry/AcountScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "widgets/CMTextField.h"
#include "widgets/EntryBuild.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }

const SUiText kSendText{kFontHelvetica, 40, eng::kBlack, true, eng::kWhite};
const SUiText kBackText{kFontBody, 40, eng::kBlack, true, eng::kWhite};

}  // namespace

eng::Scene* GetPassScene::scene() { return Screens().CreateScene<GetPassScene>(); }

GetPassScene::~GetPassScene() { Screens().Unregister(this); }

void GetPassScene::Clear() {
  m_pPanel = nullptr;
  m_pMailField = nullptr;
}

bool GetPassScene::init() {
  if (!eng::Layer::init()) return false;
  UiBuild::Background(this, "denglu_beijing.png");
  setKeyboardNoticesEnabled(true);
  return true;
}

void GetPassScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  // A set panel means the form is already built; a second pass would stack another field and menu
  // on it.
  if (m_pPanel) return;
  m_pPanel = EntryBuild::FormPanel(this, kPanelY, "btn_get_pass", {424});
  if (!m_pPanel) return;
  const float px = m_pPanel->getPositionX();

  auto* send = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                      eng::bindMenu(this, &GetPassScene::onGetpass), UiBuild::Text("btn_send"),
                                      kSendText);
  EntryBuild::ItemAt(send, 300, 429);
  auto* back = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                      eng::bindMenu(this, &GetPassScene::onBack), UiBuild::Text("btn_back"),
                                      kBackText, 3);
  EntryBuild::ItemAt(back, 14, 16);

  UiBuild::LabelAt(m_pPanel, UiBuild::Text("acount_mail"), kFontTitle, 32, px + 15, 430);
  m_pMailField = EntryBuild::FieldAt(m_pPanel, 40, eng::Size(360, 47), kFieldLimit, px + 160, 431);
  eng::Label* desc = eng::Label::create(UiBuild::Text("desc_get_pass"), kFontHelvetica, 34, eng::Size(540, 278),
                                        eng::TextAlign::Left);
  if (desc) {
    desc->setAnchorPoint(eng::Vec2(0, 0));
    desc->setPosition(50, 142);
    addChild(desc);
  }
  // Added after the field, so a press on a button never reaches it.
  eng::Menu* menu = eng::Menu::create();
  menu->setPosition(0, 0);
  // A button that could not be created is left out, and the other one still works.
  for (eng::MenuItem* item : {send, back})
    if (item) menu->addChild(item);
  addChild(menu);
}

void GetPassScene::onExit() {
  eng::Layer::onExit();
  Clear();
  Screens().Unregister(this);
}

// A zero time stands for no success so far and lets the request through at once. Otherwise whole
// wall-clock seconds are compared and the limit itself still refuses: a difference of 599999
// waits, 600000 does not.
bool GetPassScene::IsWaiting() {
  const timeval& last = Mng().m_PassTime;
  if (last.tv_sec == 0 && last.tv_usec == 0) return false;
  timeval now{};
  gettimeofday(&now, nullptr);
  return now.tv_sec - last.tv_sec <= kWaitSeconds;
}

void GetPassScene::onGetpass(eng::Ref*) {
  if (!m_pMailField) return;
  const std::string& mail = m_pMailField->getString();
  // Empty input is answered before the waiting time is looked at, so it gets its own tip even
  // during the wait.
  if (mail.empty()) {
    Mng().onShowTipWnd(UiBuild::Text("tip_acount"), TipWnd::TIP_NOTICE);
    return;
  }
  if (IsWaiting()) {
    Mng().onShowTipWnd(UiBuild::Text("tip_get_pass"), TipWnd::TIP_NOTICE);
    return;
  }
  // The overlay goes up before the request: a failed connection takes it
  // down again with its tip, and an overlay raised after that tip would
  // never be lifted.
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_Get_Pass(static_cast<int>(mail.size()), mail.c_str());
}

void GetPassScene::onBack(eng::Ref*) {
  if (Mng().m_pAccountScene) return;
  if (eng::Scene* scene = AcountScene::scene()) eng::Director::instance()->replaceScene(scene);
}

void GetPassScene::keyboardWillShow(const eng::KeyboardNotice& notice) {
  // The notice's own duration is passed on, so the form takes as long to move as the keyboard
  // does.
  EntryBuild::SlideTo(this, kKeyboardLift, notice.duration);
}

void GetPassScene::keyboardWillHide(const eng::KeyboardNotice& notice) {
  EntryBuild::SlideTo(this, 0, notice.duration);
}
