/*
 * Builds the role-creation screen and sends the player's choices to the server in one request.
 * onEnter fills the name tables, then onEntranceFinished lays out the labels, fields and menu and
 * calls the random and man handlers itself, so a portrait is what remains to be chosen. onPic
 * opens the picker and blocks the menu until SetPic closes it, and onInGame checks the form and
 * sends it. The random handlers read the tables through g_pNameRandData, which must point at this
 * screen's own tables before they run.
 */
#include "screens/entry/RegRoleScene.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <tuple>

#include "data/NameRandData.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FrameCache.h"
#include "engine/Services.h"
#include "engine/Utf8.h"
#include "screens/entry/LandingScene.h"
#include "screens/entry/RolePicLayer.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "services/AssertBox.h"
#include "widgets/CMTextField.h"
#include "widgets/EntryBuild.h"
#include "widgets/MyMenu.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }

const SUiText kRandText{kFontTitle, 32, eng::kBlack};
const SUiText kCreateText{kFontBody, 40, eng::kBlack, true, eng::kWhite};
const SUiText kBackText{kFontTitle, 40, eng::kBlack, true, eng::kWhite};
// A random name is cut, at a character boundary, to a role name's 31 bytes.
constexpr size_t kRandNameMax = 31;

// A table text of at most `width` bytes (a full-width field has no NUL).
std::string_view Field(const char* text, size_t width) {
  // Bounds the read by the field's width: in an 8-byte field, a text of 8 bytes gives a view of
  // all 8, and "ab" gives 2. The view points into the table, so callers copy it into a string.
  return text ? std::string_view(text, strnlen(text, width)) : std::string_view();
}

}  // namespace

eng::Scene* RegRoleScene::scene() { return Screens().CreateScene<RegRoleScene>(); }

// Repeats the cleanup of onExit for a screen destroyed without having been entered. After an
// onExit the release finds nothing left to free.
RegRoleScene::~RegRoleScene() {
  Screens().Unregister(this);
  ReleaseNameRandData();
}

// Serves the constructor, since these members have no initialisers, and onExit. A portrait of -1
// means none chosen yet, which onInGame refuses. m_pNameData is left alone; ReleaseNameRandData
// frees it.
void RegRoleScene::Clear() {
  m_pManBtn = nullptr;
  m_pWomanBtn = nullptr;
  m_pPicBtn = nullptr;
  m_pNameField = nullptr;
  m_pDescField = nullptr;
  m_bKeyboardShow = false;
  m_pBK = nullptr;
  m_pPicLayer = nullptr;
  m_nPic = -1;
  m_nSex = -1;
  m_pMenu = nullptr;
}

bool RegRoleScene::init() {
  if (!eng::Layer::init()) return false;
  m_pBK = UiBuild::Background(this, "jscj_di.png");
  setKeyboardNoticesEnabled(true);
  return true;
}

void RegRoleScene::onEnter() {
  eng::Layer::onEnter();
  InitNameRandData();
}

void RegRoleScene::onExit() {
  eng::Layer::onExit();
  Clear();
  Screens().Unregister(this);
  ReleaseNameRandData();
}

// Releases first, so a second entry never leaves the global pointer on freed tables. Build runs
// once the global points at the new ones.
void RegRoleScene::InitNameRandData() {
  ReleaseNameRandData();
  m_pNameData = std::make_unique<NameRandData>();
  g_pNameRandData = m_pNameData.get();
  g_pNameRandData->Build();
}

void RegRoleScene::ReleaseNameRandData() {
  // Clears the global only while it points at this screen's tables, so tables set up by another
  // owner stay in place. The test must come before the reset, which nulls the pointer it compares
  // with.
  if (g_pNameRandData == m_pNameData.get()) g_pNameRandData = nullptr;
  m_pNameData.reset();
}

void RegRoleScene::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  // BuildMenu sets m_pMenu, so it marks a screen already built, and a repeated call adds no second
  // set of children.
  if (m_pMenu) return;
  const eng::Size win = eng::Director::instance()->getWinSize();
  const float bkWidth = m_pBK ? m_pBK->getContentSize().width * m_pBK->getScaleX() : win.width;
  if (eng::Label* title = UiBuild::LabelAt(this, UiBuild::Text("role_register"), kFontTitle, 44, 0, 890))
    title->setPositionX((bkWidth - title->getContentSize().width) / 2);
  UiBuild::LabelAt(this, UiBuild::Text("role_register_name"), kFontTitle, 36, 40, 624);
  UiBuild::LabelAt(this, UiBuild::Text("role_register_dead"), kFontHelvetica, 36, 40, 305);
  if (eng::Label* pic = UiBuild::LabelAt(this, UiBuild::Text("role_register_pic"), kFontTitle, 36, 0, 674))
    pic->setPositionX((win.width - pic->getContentSize().width) / 2);
  UiBuild::LabelAt(this, UiBuild::Text("role_register_sex"), kFontTitle, 36, 40, 472);
  // Fields first: the menu, registered after them at the same priority, is
  // asked first, so a button press never opens or closes the keyboard.
  BuildFields();
  BuildMenu();
  // Runs the button handlers once for the starting values, after both builders because they act on
  // the fields and the sex buttons. onMan also sets m_nSex to 0, so onInGame can send the sex
  // without a check.
  onRandName(nullptr);
  onRandDesc(nullptr);
  onMan(nullptr);
}

void RegRoleScene::BuildFields() {
  m_pNameField = EntryBuild::FieldAt(this, 36, eng::Size(388, 40), kNameLimit, 48, 562);
  m_pDescField = CMTextField::textFieldWithPlaceHolder("", kFontHelvetica, 32, eng::Size(370, 130));
  if (m_pDescField) {
    m_pDescField->setAnchorPoint(eng::Vec2(0, 0));
    m_pDescField->setLimitNum(kLastWordsLimit);
    // Taps are tested against a fixed screen rectangle, not the growing text.
    m_pDescField->setDesignedRect(eng::Rect(30, 162, 360, 122));
    m_pDescField->setPosition(50, 166);
    m_pDescField->SetMutiLine(true);
    m_pDescField->SetBeginY(290);
    addChild(m_pDescField);
  }
}

void RegRoleScene::BuildMenu() {
  m_pPicBtn = UiBuild::Button("r_0.PNG", "r_0.PNG", nullptr, eng::bindMenu(this, &RegRoleScene::onPic));
  if (m_pPicBtn) m_pPicBtn->setScale(2);
  EntryBuild::ItemCentredX(m_pPicBtn, 320, 718);
  auto* randName = EntryBuild::ItemAt(UiBuild::CaptionButton("jscj_suiji_1.png", "jscj_suiji_2.png", nullptr,
                                                  eng::bindMenu(this, &RegRoleScene::onRandName),
                                                  UiBuild::Text("btn_rand"), kRandText),
                           450, 546);
  m_pManBtn = UiBuild::Button("jscj_nan_1.png", "jscj_nan_1.png", "jscj_nan_2.png",
                              eng::bindMenu(this, &RegRoleScene::onMan));
  EntryBuild::ItemAt(m_pManBtn, 138, 352);
  m_pWomanBtn = UiBuild::Button("jscj_nv_1.png", "jscj_nv_1.png", "jscj_nv_2.png",
                                eng::bindMenu(this, &RegRoleScene::onWoman));
  EntryBuild::ItemAt(m_pWomanBtn, 402, 352);
  auto* create = EntryBuild::ItemAt(UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                                eng::bindMenu(this, &RegRoleScene::onInGame),
                                                UiBuild::Text("btn_create_role"), kCreateText),
                         330, 14);
  auto* randDesc = EntryBuild::ItemAt(UiBuild::CaptionButton("jscj_suiji_1.png", "jscj_suiji_2.png", nullptr,
                                                  eng::bindMenu(this, &RegRoleScene::onRandDesc),
                                                  UiBuild::Text("btn_rand"), kRandText),
                           456, 230);
  auto* back = EntryBuild::ItemAt(UiBuild::CaptionButton("tanniu_1.png", "tanniu_3.png", nullptr,
                                              eng::bindMenu(this, &RegRoleScene::onBack),
                                              UiBuild::Text("btn_back"), kBackText),
                       45, 17);
  m_pMenu = MyMenu::create();
  m_pMenu->setPosition(0, 0);
  for (eng::MenuItem* item : {static_cast<eng::MenuItem*>(m_pPicBtn), randName,
                              static_cast<eng::MenuItem*>(m_pManBtn), static_cast<eng::MenuItem*>(m_pWomanBtn),
                              create, randDesc, back})
    if (item) m_pMenu->addChild(item);
  addChild(m_pMenu);
  // The sex captions stand beside their buttons, outside them.
  for (auto [button, key, side] : {std::tuple{m_pManBtn, "btn_man", -1.0f}, std::tuple{m_pWomanBtn, "btn_woman", 1.0f}}) {
    if (!button) continue;
    eng::Label* caption = UiBuild::LabelAt(this, UiBuild::Text(key), kFontTitle, 32, 0, 0);
    if (!caption) continue;
    const eng::Rect box = button->rect();
    caption->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // Works from the caption's centre: a caption 40 wide is centred 40 + 30 = 70 points from the
    // button's middle, so its near edge is 50 points from it, to the left for man and to the right
    // for woman.
    caption->setPosition(box.getMidX() + side * (caption->getContentSize().width + 30), box.getMidY());
  }
}

void RegRoleScene::onRandName(eng::Ref*) {
  if (!m_pNameField || !g_pNameRandData) return;
  const std::string_view surname = Field(g_pNameRandData->GetNameXByIndex(), sizeof(SNameX::m_szName));
  const std::string_view given = Field(g_pNameRandData->GetNameMByIndex(), sizeof(SNameM::m_szName));
  const std::string name = std::string(surname) + std::string(given);
  // A character that would pass 31 bytes is dropped: eleven three-byte characters make 33 bytes,
  // so ten remain, 30 bytes.
  m_pNameField->setInpuntText(std::string(eng::utf8Fit(name, kRandNameMax)));
}

void RegRoleScene::onRandDesc(eng::Ref*) {
  if (!m_pDescField || !g_pNameRandData) return;
  m_pDescField->setInpuntText(std::string(Field(g_pNameRandData->GetDescByIndex(), sizeof(SDesc::m_szDesc))));
}

// The chosen sex's button is disabled and the other enabled, so only a change of sex can be
// pressed next. 0 is man, 1 is woman.
void RegRoleScene::onMan(eng::Ref*) {
  if (m_pManBtn) m_pManBtn->setEnabled(false);
  if (m_pWomanBtn) m_pWomanBtn->setEnabled(true);
  m_nSex = 0;
}

void RegRoleScene::onWoman(eng::Ref*) {
  if (m_pManBtn) m_pManBtn->setEnabled(true);
  if (m_pWomanBtn) m_pWomanBtn->setEnabled(false);
  m_nSex = 1;
}

// A picker already open is kept. The menu is disabled only once the new picker exists, since
// SetPic is what enables it again and a failed create would leave the buttons dead.
void RegRoleScene::onPic(eng::Ref*) {
  if (m_pPicLayer) return;
  m_pPicLayer = RolePicLayer::create();
  if (!m_pPicLayer) return;
  addChild(m_pPicLayer, 10);
  if (m_pMenu) m_pMenu->setEnabled(false);
}

// Closes the picker, redraws the portrait button and gives the menu back. The pointer is nulled
// with the removal so that onPic can open a picker again. The picker's tags start at 1, so its
// choice differs from the r_0.PNG shown at first.
void RegRoleScene::SetPic(int n) {
  if (m_pPicLayer) {
    m_pPicLayer->removeFromParent();
    m_pPicLayer = nullptr;
  }
  m_nPic = n;
  char frame[32] = {};
  std::snprintf(frame, sizeof frame, "r_%d.PNG", n);
  if (!eng::FrameCache::instance().findFrame(frame)) {
    ShowAssertBox("screens/entry/RegRoleScene", "SetPic", 366);
  } else if (m_pPicBtn) {
    m_pPicBtn->setNormalImage(eng::Sprite::createFromFrameName(frame));
    m_pPicBtn->setSelectedImage(eng::Sprite::createFromFrameName(frame));
    m_pPicBtn->setScale(2);
  }
  if (m_pMenu) m_pMenu->setEnabled(true);
}

// Checks name, last words and portrait in that order and stops at the first one missing, with a
// tip and nothing sent. The lengths sent are bytes, not characters: five three-byte characters
// count as 15.
void RegRoleScene::onInGame(eng::Ref*) {
  if (!m_pNameField || !m_pDescField) return;
  const std::string& name = m_pNameField->getString();
  const std::string& words = m_pDescField->getString();
  if (name.empty()) {
    Mng().onShowTipWnd(UiBuild::Text("tip_name_no"), TipWnd::TIP_NOTICE);
    return;
  }
  if (words.empty()) {
    Mng().onShowTipWnd(UiBuild::Text("tip_role_dead_say"), TipWnd::TIP_NOTICE);
    return;
  }
  if (m_nPic < 0) {
    Mng().onShowTipWnd(UiBuild::Text("tip_pic_no"), TipWnd::TIP_NOTICE);
    return;
  }
  Mng().onShowLoading();
  const int sent = Services().Socket().Msg_CTOS_Player_Create_Info(
      m_nPic, m_nSex, static_cast<int>(name.size()), static_cast<int>(words.size()), name.c_str(), words.c_str());
  // No connection: nothing went out and no answer will come to lift it.
  if (sent <= 0) Mng().onHideLoading();
}

// Leaves only through the callback handed to the tip, so the press by itself changes nothing in
// the form.
void RegRoleScene::onBack(eng::Ref*) {
  Mng().onShowTipWnd(UiBuild::Text("tip_reg_role_back"), TipWnd::TIP_REGROLE_BACK,
                     [] { Screens().Show<LandingScene>(); });
}

void RegRoleScene::keyboardWillShow(const eng::KeyboardNotice& notice) {
  m_bKeyboardShow = true;
  // getAction on the last-words field picks the lift: 400 points when it is true, otherwise 200,
  // also when the field is missing.
  const bool low = m_pDescField && m_pDescField->getAction();
  EntryBuild::SlideTo(this, low ? kKeyboardLiftLow : kKeyboardLift, notice.duration);
}

void RegRoleScene::keyboardWillHide(const eng::KeyboardNotice& notice) {
  m_bKeyboardShow = false;
  EntryBuild::SlideTo(this, 0, notice.duration);
}
