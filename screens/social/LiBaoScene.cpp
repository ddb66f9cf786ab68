/*
 * Lets the player enter a gift code, sends it to the server and lists what it gave.
 * onEntranceFinished builds the input panel, and onSendLibaoID sends the code and returns without
 * waiting for a result. The answer comes back as a GiftOpened event, whose message ShowLibaoItem
 * reads and turns into a second panel over the first. From then on the input controls are shut off
 * and the OK button is the way out, by the same path as the back button. Both panels are centred
 * in the window, and their contents are placed in panel coordinates.
 */
#include "screens/social/LiBaoScene.h"

#include <cstdio>
#include <vector>

#include "data/LibMngData.h"
#include "engine/Director.h"
#include "engine/Services.h"
#include "events/Events.h"
#include "net/MsgRead.h"
#include "screens/social/ShopScene.h"
#include "services/AppServices.h"
#include "services/ScreenRegistry.h"
#include "session/SocketMng.h"
#include "widgets/CMTextField.h"
#include "widgets/EntryBuild.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }

const SUiText kButtonText{kFontTitle, 40};

// A sprite centred in the window.
eng::Sprite* CentredSprite(eng::Node* parent, const char* frame) {
  // A missing frame gives null and nothing is added, so callers test the result before using it.
  eng::Sprite* sprite = eng::Sprite::createFromFrameName(frame);
  if (!sprite) return nullptr;
  const eng::Size win = eng::Director::instance()->getWinSize();
  sprite->setPosition(win.width / 2, win.height / 2);
  parent->addChild(sprite);
  return sprite;
}

eng::ImageMenuItem* GreenButton(eng::MenuCallback callback, const char* key) {
  return UiBuild::CaptionButton("lvniu_1.png", "lvniu_3.png", "tanniu_0.png", std::move(callback),
                                UiBuild::Text(key), kButtonText);
}

}  // namespace

eng::Scene* LiBaoScene::scene() { return Screens().CreateScene<LiBaoScene>(); }

LiBaoScene::~LiBaoScene() { Screens().Unregister(this); }

// Only forgets the pointers; the widgets themselves belong to the node tree.
void LiBaoScene::Clear() {
  m_pTextField = nullptr;
  m_pMenu = nullptr;
  m_pSendItem = nullptr;
  m_pPanel = nullptr;
  m_pGiftPanel = nullptr;
}

bool LiBaoScene::init() {
  if (!eng::ColorLayer::init()) return false;
  // The handler reads from the event's message in place, so the body is consumed during the event
  // and nothing of it is kept for later.
  m_Subscriptions.on<events::GiftOpened>([this](const events::GiftOpened& e) { ShowLibaoItem(e.msg); });
  if (eng::Sprite* bk = CentredSprite(this, "denglu_beijing.png")) bk->setScale(2);
  setKeyboardNoticesEnabled(true);
  return true;
}

void LiBaoScene::onEntranceFinished() {
  eng::ColorLayer::onEntranceFinished();
  // The panel marks the screen as built; a repeated call stops here.
  if (m_pPanel) return;
  m_pPanel = CentredSprite(this, "tan_huang.png");
  if (!m_pPanel) return;
  const float winW = eng::Director::instance()->getWinSize().width;
  eng::Label* title = UiBuild::LabelCentredX(m_pPanel, UiBuild::Text("text_libao_ttf"), kFontTitle, 40, 0, 0);
  if (title) {
    // The label was made at 0, 0 and is now placed by its centre, so the title stays centred on
    // its point whatever the length of its text.
    title->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    title->setPosition(winW / 2 - 10, 332);
    eng::Sprite* wash = nullptr;
    eng::Label* const titles[] = {title};
    UiBuild::WashUnder(wash, m_pPanel, titles, 12);
  }

  eng::ImageMenuItem* send = GreenButton(eng::bindMenu(this, &LiBaoScene::onSendLibaoID), "btn_libao_get");
  const eng::Size bs = send->getContentSize();
  send->setPosition(bs.width / 2 + 312, bs.height / 2 + 62);
  eng::ImageMenuItem* back = GreenButton(eng::bindMenu(this, &LiBaoScene::onBack), "btn_back");
  // Both buttons use the size of the send button, which has the same images, so they share one
  // line with their left edges at 36 and 312.
  back->setPosition(bs.width / 2 + 36, bs.height / 2 + 62);
  m_pSendItem = send;
  // Enter in the code field goes on to redeem, not to the back button
  // that reads before it.
  send->setMainAction(true);

  // Made without a parent, because children of equal order draw in the order they are added and
  // the box has to go in first.
  m_pTextField = EntryBuild::FieldAt(nullptr, 40, eng::Size(kFieldWidth, kFieldHeight), kFieldLimit, kFieldX, kFieldY);
  // The box lies under the field, so the code is typed inside it.
  if (eng::Sprite* box = eng::Sprite::createFromFrameName("denglu_zhaomi_2.png")) {
    // The box is placed by its centre, the field by its corner: 118 + 345 / 2 = 290.5 across and
    // 200 + 47 / 2 = 223.5 up.
    box->setPosition(kFieldX + kFieldWidth / 2, kFieldY + kFieldHeight / 2);
    m_pPanel->addChild(box);
  }
  if (m_pTextField) m_pPanel->addChild(m_pTextField);

  m_pMenu = eng::Menu::create({send, back});
  m_pMenu->setPosition(0, 0);
  // Order 1 keeps the buttons above the box and the field, which are added at the default order.
  m_pPanel->addChild(m_pMenu, 1);
}

void LiBaoScene::onExit() {
  eng::ColorLayer::onExit();
  m_Subscriptions.clear();
  Screens().Unregister(this);
  Clear();
}

void LiBaoScene::onSendLibaoID(eng::Ref*) {
  if (!m_pTextField) return;
  const std::string code = m_pTextField->getString();
  if (code.empty()) {
    Mng().onShowTipWnd(UiBuild::Text("tip_libao_id_nub"), TipWnd::TIP_NOTICE);
    return;
  }
  // Shown only once there is a code to send, so an empty field never leaves the player behind the
  // loading layer.
  Mng().onShowLoading();
  Services().Socket().Msg_CTOS_Libao(static_cast<int>(code.size()), code.c_str());
}

void LiBaoScene::ShowLibaoItem(CBombMessage& msg) {
  // Read before any early return, so the message is taken in full even when no panel is made.
  const auto gift = ReadBody<MSG_STOC_Libao_Suc>(msg);
  // Stops the build if the message and this screen ever disagree on the number of pairs, since the
  // loops below index by kGiftPairs.
  static_assert(kGiftPairs == body::kGiftItems);
  int ids[kGiftPairs], counts[kGiftPairs];
  for (int k = 0; k < kGiftPairs; ++k) {
    ids[k] = gift.items[static_cast<size_t>(k)].item;
    counts[k] = gift.items[static_cast<size_t>(k)].count;
  }
  const int gold = gift.gold;
  // A null menu means the input panel was not built or the screen has been left, so there is
  // nothing to cover.
  if (m_pGiftPanel || !m_pMenu) return;  // one gift per visit is shown

  m_pGiftPanel = CentredSprite(this, "tanchu_bb.png");
  if (!m_pGiftPanel) return;
  const eng::Size win = eng::Director::instance()->getWinSize();
  const eng::Size panel = m_pGiftPanel->getContentSize();
  std::vector<eng::Label*> lines;
  if (eng::Label* title = UiBuild::LabelAt(m_pGiftPanel, UiBuild::Text("tip_libao_item_list"), kFontTitle, 40, 0, 0)) {
    title->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    title->setPosition(panel.width / 2, win.height / 2 - 50);
    lines.push_back(title);
  }
  float y = kFirstRowY;
  char row[128];
  for (int k = 0; k < kGiftPairs; ++k) {
    // An unused pair takes no row, since y moves only after a row is drawn. Items in pairs 0 and 2
    // alone stand at 350 and 310, and the gold follows at 270.
    if (ids[k] <= 0) continue;
    std::snprintf(row, sizeof row, "[%s]x%d", UiBuild::OrEmpty(Services().LibData().m_ItemDataLib.GetItemName(ids[k])),
                  counts[k]);
    lines.push_back(UiBuild::LabelAt(m_pGiftPanel, row, kFontHelvetica, 32, kRowX, y));
    y -= kRowStep;
  }
  if (gold > 0) {
    std::snprintf(row, sizeof row, "[%s]x%d", UiBuild::Text("text_gold"), gold);
    // With all five pairs filled the item rows end at 190 and the gold lands at 150, still above
    // the OK button centred at 80.
    lines.push_back(UiBuild::LabelAt(m_pGiftPanel, row, kFontHelvetica, 32, kRowX, y));
  }
  eng::Sprite* wash = nullptr;
  UiBuild::WashUnder(wash, m_pGiftPanel, lines);
  // The title and each row are said.
  for (const eng::Label* line : lines)
    if (line) eng::Services::speech().say(line->getString());
  // The gift panel covers the input panel's buttons: its OK button is its own.
  eng::ImageMenuItem* ok = GreenButton(eng::bindMenu(this, &LiBaoScene::onOK), "btn_ok");
  ok->setPosition(panel.width / 2, kOkY);
  eng::Menu* okMenu = eng::Menu::create({ok});
  okMenu->setPosition(0, 0);
  m_pGiftPanel->addChild(okMenu, 1);
  if (m_pSendItem) m_pSendItem->setVisible(false);
  // What lies under the gift panel takes nothing while it shows: a tap on
  // its rows would open the field, and the back button would still leave.
  m_pMenu->setEnabled(false);
  if (m_pTextField) {
    // The keyboard is closed before the field is hidden, or it could stay open for a field that
    // can no longer be seen.
    m_pTextField->closeIME();
    m_pTextField->setVisible(false);
  }
}

void LiBaoScene::onOK(eng::Ref*) { onBack(nullptr); }

void LiBaoScene::onBack(eng::Ref*) {
  // A shop that is still registered stops the change, so a second press does not make another shop
  // scene.
  if (Mng().m_pShopScene) return;
  eng::Director::instance()->replaceScene(ShopScene::scene());
}

void LiBaoScene::keyboardWillShow(const eng::KeyboardNotice& notice) {
  // The lift is fixed at 200 whatever the keyboard's height; only the duration comes from the
  // notice.
  EntryBuild::SlideTo(this, kKeyboardLift, notice.duration);
}

void LiBaoScene::keyboardWillHide(const eng::KeyboardNotice& notice) {
  EntryBuild::SlideTo(this, 0, notice.duration);
}
