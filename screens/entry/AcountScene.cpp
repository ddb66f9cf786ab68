/*
 * Builds the login form and sends the login request. init only sets up the background and the key
 * and keyboard notices; the panel, fields and menu follow in onEntranceFinished, where the fields
 * are filled from AcountMemory. The enter button checks both texts and hands them to the session's
 * socket, while the other buttons and the back key swap the scene. The child pointers are null
 * before the form is built and again after onExit, so code that uses the fields tests them first.
 */
#include "screens/entry/AcountScene.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Services.h"
#include "screens/entry/AcountMemory.h"
#include "screens/entry/GetPassScene.h"
#include "screens/entry/LandingScene.h"
#include "screens/entry/RegAcountScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "widgets/CMTextField.h"
#include "widgets/EntryBuild.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }

const SUiText kStrokeText{kFontBody, 40, eng::kBlack, true, eng::kWhite};
const SUiText kBarText{kFontTitle, 40};

// A wide "denglu_hao" bar with its caption right-aligned 100 points in from
// the bar's right edge, centred vertically.
eng::ImageMenuItem* BarButton(const char* key, eng::MenuCallback callback, float y) {
  eng::ImageMenuItem* item = UiBuild::Button("denglu_hao.png", "denglu_hao.png", nullptr, std::move(callback));
  if (!item) return nullptr;
  EntryBuild::ItemCentredX(item, 320, y);
  if (eng::Label* caption = UiBuild::Caption(item, UiBuild::Text(key), kBarText)) {
    const eng::Size size = item->getContentSize();
    // With the anchor at the lower-left corner the position below is the caption's left edge: on a
    // bar 600 wide, a 160-wide caption starts at 600 - 100 - 160 = 340.
    caption->setAnchorPoint(eng::Vec2(0, 0));
    caption->setPosition(size.width - 100 - caption->getContentSize().width,
                         (size.height - caption->getContentSize().height) / 2);
  }
  return item;
}

// A null scene, which scene() gives when its screen is already registered, leaves the running
// scene in place.
void Replace(eng::Scene* scene) {
  if (scene) eng::Director::instance()->replaceScene(scene);
}

}  // namespace

eng::Scene* AcountScene::scene() { return Screens().CreateScene<AcountScene>(); }

// Repeats the call in onExit, so a screen destroyed without ever being shown leaves the registry
// too.
AcountScene::~AcountScene() { Screens().Unregister(this); }

// Only forgets the pointers and removes no node. The constructor relies on it, as these members
// have no initialisers of their own.
void AcountScene::Clear() {
  m_pPanel = nullptr;
  m_pAcountField = nullptr;
  m_pPassField = nullptr;
}

bool AcountScene::init() {
  if (!eng::Layer::init()) return false;
  UiBuild::Background(this, "denglu_beijing.png");
  setKeypadEnabled(true);
  setKeyboardNoticesEnabled(true);
  return true;
}

void AcountScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  // The panel pointer doubles as the mark that the form is built, so a repeated call adds no
  // second set of nodes.
  if (m_pPanel) return;
  m_pPanel = EntryBuild::SpriteCentredX(this, "zhanghaodenglu.png", kPanelY);
  if (!m_pPanel) return;
  const float px = m_pPanel->getPositionX();
  UiBuild::LabelAt(m_pPanel, UiBuild::Text("acount_enter"), kFontTitle, 44, px + 50, 296);
  eng::Label* acount = UiBuild::LabelAt(m_pPanel, UiBuild::Text("acount_mail"), kFontTitle, 36, px + 10, 216);
  // Placed at x 0 first, because its width is known only once it exists; then its right edge is
  // lined up with the account label's. If that label starts at 60 and is 120 wide, an 80-wide
  // password label moves to 60 + 120 - 80 = 100.
  if (eng::Label* pass = UiBuild::LabelAt(m_pPanel, UiBuild::Text("acount_pass"), kFontTitle, 36, 0, 140); pass && acount)
    pass->setPositionX(acount->getPositionX() + acount->getContentSize().width - pass->getContentSize().width);
  m_pAcountField = EntryBuild::FieldAt(m_pPanel, 40, eng::Size(344, 47), kFieldLimit, px + 176, 216);
  m_pPassField = EntryBuild::FieldAt(m_pPanel, 40, eng::Size(344, 47), kFieldLimit, px + 176, 134, true);
  BuildMenu();
  InitAccountAndPass();
}

// Needs m_pPanel, since the login button is placed relative to the panel's height on the screen.
void AcountScene::BuildMenu() {
  auto* login = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                       eng::bindMenu(this, &AcountScene::onEnterGame), UiBuild::Text("btn_enter"),
                                       kStrokeText, 3);
  EntryBuild::ItemCentredX(login, 320, m_pPanel->getPositionY() + 16);
  auto* reg = BarButton("btn_new_acount", eng::bindMenu(this, &AcountScene::onRegisterAcount), 242);
  auto* getPass = BarButton("btn_get_pass", eng::bindMenu(this, &AcountScene::onGetPass), 138);
  if (getPass) getPass->setVisible(false);
  auto* back = UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr, eng::bindMenu(this, &AcountScene::onBack),
                                      UiBuild::Text("btn_back"), kStrokeText);
  EntryBuild::ItemAt(back, 14, 19);
  eng::Menu* menu = eng::Menu::create();
  menu->setPosition(0, 0);
  // A button that could not be created is null and is left out; the casts give the list a single
  // element type.
  for (eng::MenuItem* item : {static_cast<eng::MenuItem*>(login), static_cast<eng::MenuItem*>(reg),
                              static_cast<eng::MenuItem*>(getPass), static_cast<eng::MenuItem*>(back)})
    if (item) menu->addChild(item);
  addChild(menu);
}

void AcountScene::onExit() {
  eng::Layer::onExit();
  Clear();
  // Leaves the registry on exit rather than waiting for the destructor, so a new login screen can
  // be created while this object is still held somewhere.
  Screens().Unregister(this);
}

void AcountScene::InitAccountAndPass() {
  const AcountMemory remembered = AcountMemory::Recall();
  // One remembered value is enough to go on: when the protected store refused the password, the
  // account name is still filled in and the password field gets an empty text.
  if (remembered.m_strAcount.empty() && remembered.m_strPass.empty()) return;
  if (m_pAcountField) m_pAcountField->setInpuntText(remembered.m_strAcount);
  if (m_pPassField) m_pPassField->setInpuntText(remembered.m_strPass);
}

void AcountScene::onEnterGame(eng::Ref*) {
  if (!m_pAcountField || !m_pPassField) return;
  const std::string& acount = m_pAcountField->getString();
  const std::string& pass = m_pPassField->getString();
  // The account is checked first, so with both fields empty only the account notice appears.
  // Either notice returns before the loading display is raised.
  if (acount.empty()) {
    Mng().onShowTipWnd(UiBuild::Text("tip_acount"), TipWnd::TIP_NOTICE);
    return;
  }
  if (pass.empty()) {
    Mng().onShowTipWnd(UiBuild::Text("tip_pass"), TipWnd::TIP_NOTICE);
    return;
  }
  Mng().onShowLoading();
  // The lengths passed are byte counts without the terminating zero, not counts of characters.
  Services().Socket().Msg_CTOS_UserLogOn(static_cast<int>(acount.size()), static_cast<int>(pass.size()),
                                           acount.c_str(), pass.c_str());
}

void AcountScene::onRegisterAcount(eng::Ref*) { Replace(RegAcountScene::scene()); }

void AcountScene::onGetPass(eng::Ref*) { Replace(GetPassScene::scene()); }

void AcountScene::onBack(eng::Ref*) {
  // With a landing screen already present this does nothing, so pressing back twice cannot start a
  // second replacement.
  if (!Mng().m_pLandingScene) Replace(LandingScene::scene());
}

void AcountScene::keyboardWillShow(const eng::KeyboardNotice& notice) {
  // Lifts the whole layer by a fixed distance, whatever the keyboard's height, over the keyboard's
  // own animation time; keyboardWillHide brings it back to 0.
  EntryBuild::SlideTo(this, kKeyboardLift, notice.duration);
}

void AcountScene::keyboardWillHide(const eng::KeyboardNotice& notice) {
  EntryBuild::SlideTo(this, 0, notice.duration);
}
