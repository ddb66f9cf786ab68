/*
 * Builds a form with an account and two password fields, checks the input locally and sends the
 * registration behind the loading layer. The answer comes back as an AccountRegistered event, not
 * as a return value, and ends in onRecRegAccountResult. A success stores the account in the player
 * model and in the account memory, then moves on to the account screen. The fields keep the typed
 * text between request and answer, so that handler reads them again. Exit drops the subscription
 * before the pointers are cleared.
 */
#include "screens/entry/RegAcountScene.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "events/Events.h"
#include "model/PlayerInfo.h"
#include "screens/entry/AcountMemory.h"
#include "screens/entry/AcountScene.h"
#include "screens/entry/LandingScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "widgets/CMTextField.h"
#include "widgets/EntryBuild.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }

void Tip(const char* key) { Mng().onShowTipWnd(UiBuild::Text(key), TipWnd::TIP_NOTICE); }

const SUiText kCreateText{kFontHelvetica, 40, eng::kBlack, true, eng::kWhite};
const SUiText kBackText{kFontBody, 40, kCaptionYellow};

}  // namespace

eng::Scene* RegAcountScene::scene() { return Screens().CreateScene<RegAcountScene>(); }

RegAcountScene::~RegAcountScene() { Screens().Unregister(this); }

void RegAcountScene::Clear() {
  m_pPanel = nullptr;
  m_pAcountField = nullptr;
  m_pPassField = nullptr;
  m_pPassAgainField = nullptr;
}

bool RegAcountScene::init() {
  if (!eng::Layer::init()) return false;
  m_Subscriptions.on<events::AccountRegistered>(
      [this](const events::AccountRegistered& e) { onRecRegAccountResult(e.result); });
  UiBuild::Background(this, "denglu_beijing.png");
  setKeypadEnabled(true);
  setKeyboardNoticesEnabled(true);
  return true;
}

void RegAcountScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  // The form is built once; a second pass would lay new fields over those already filled in.
  if (m_pPanel) return;
  m_pPanel = EntryBuild::FormPanel(this, kPanelY, "btn_new_acount", {424, 344, 270});
  if (!m_pPanel) return;
  const float px = m_pPanel->getPositionX();
  eng::Label* acount = UiBuild::LabelAt(m_pPanel, UiBuild::Text("acount_mail"), kFontTitle, 32, px + 15, 430);
  // Lines up the right edges of the two captions: with the first at 100 and 120 wide, a second one
  // 90 wide goes to 100 + 120 - 90 = 130, and both end at 220. Without the first caption it stays
  // at 0.
  if (eng::Label* pass = UiBuild::LabelAt(m_pPanel, UiBuild::Text("acount_pass"), kFontTitle, 32, 0, 350); pass && acount)
    pass->setPositionX(acount->getPositionX() + acount->getContentSize().width - pass->getContentSize().width);
  UiBuild::LabelAt(m_pPanel, UiBuild::Text("acount_pass_again"), kFontTitle, 32, px + 15, 276);
  const eng::Size box(344, 47);
  m_pAcountField = EntryBuild::FieldAt(m_pPanel, 40, box, kAcountLimit, px + 176, 430);
  m_pPassField = EntryBuild::FieldAt(m_pPanel, 40, box, kPassLimit, px + 176, 346, true);
  m_pPassAgainField = EntryBuild::FieldAt(m_pPanel, 40, box, kPassLimit, px + 176, 270, true);

  auto* create = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                        eng::bindMenu(this, &RegAcountScene::onRegAccount), UiBuild::Text("btn_create"),
                                        kCreateText);
  EntryBuild::ItemAt(create, 300, 266);
  auto* back = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                      eng::bindMenu(this, &RegAcountScene::onBack), UiBuild::Text("btn_back"),
                                      kBackText, 3);
  EntryBuild::ItemAt(back, 14, 16);
  eng::Menu* menu = eng::Menu::create();
  menu->setPosition(0, 0);
  // A button that could not be created is skipped, so the menu never receives a null item.
  for (eng::MenuItem* item : {create, back})
    if (item) menu->addChild(item);
  addChild(menu);
}

void RegAcountScene::onExit() {
  eng::Layer::onExit();
  m_Subscriptions.clear();
  Clear();
  Screens().Unregister(this);
}

void RegAcountScene::onRegAccount(eng::Ref*) {
  // The fields are null before the entrance has finished and again after the exit.
  if (!m_pAcountField || !m_pPassField || !m_pPassAgainField) return;
  const std::string& acount = m_pAcountField->getString();
  const std::string& pass = m_pPassField->getString();
  const std::string& again = m_pPassAgainField->getString();
  // The checks run from the account to the repeated password and stop at the first failure, so one
  // press shows one tip and nothing is sent until all of them pass.
  if (acount.empty()) return Tip("tip_acount");
  if (!Mng().IsEmail(acount.c_str(), static_cast<int>(acount.size()))) return Tip("tip_email_error");
  // The length is counted in bytes, so a character that takes several bytes in UTF-8 counts more
  // than once.
  if (static_cast<int>(pass.size()) < kPassMinLen) return Tip("tip_pass");
  if (again.size() != pass.size()) return Tip("tip_pass_again_error");
  if (again != pass) return Tip("tip_pass_again_error");
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_User_Register(static_cast<int>(acount.size()), static_cast<int>(pass.size()),
                                               acount.c_str(), pass.c_str());
}

void RegAcountScene::onBack(eng::Ref*) {
  if (Mng().m_pLandingScene) return;
  if (eng::Scene* scene = LandingScene::scene()) eng::Director::instance()->replaceScene(scene);
}

// The result carries both the outcome and the identifier: -1 and 0 are failures with their own
// tips, and other values are stored as the account's database id. The loading layer raised by
// onRegAccount is taken down first, so each outcome frees the screen.
void RegAcountScene::onRecRegAccountResult(int result) {
  Mng().onHideLoading();
  if (result == -1) return Tip("tip_acount_create_error");
  if (result == 0) return Tip("tip_server_error");
  if (!m_pAcountField || !m_pPassField) return;
  const std::string acount = m_pAcountField->getString();
  g_PlayerInfo.SetAcountDBID(static_cast<uint32_t>(result));
  g_PlayerInfo.SetAcount(acount.c_str());
  // Remembered before the account screen is created below, and kept even when the next check
  // prevents the change of screen.
  AcountMemory::Remember(acount, m_pPassField->getString());
  if (Mng().m_pAccountScene) return;
  // The current screen stays in place if no account scene could be created.
  if (eng::Scene* scene = AcountScene::scene()) eng::Director::instance()->replaceScene(scene);
}

void RegAcountScene::keyboardWillShow(const eng::KeyboardNotice& notice) {
  EntryBuild::SlideTo(this, kKeyboardLift, notice.duration);
}

void RegAcountScene::keyboardWillHide(const eng::KeyboardNotice& notice) {
  // Offset 0 is the layer's resting place, which undoes the lift made when the keyboard appeared.
  EntryBuild::SlideTo(this, 0, notice.duration);
}
