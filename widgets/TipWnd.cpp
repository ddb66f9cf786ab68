/*
 * Builds a message panel in two stages and reports the chosen button through a caller's action.
 * init makes only the veil and the panel; the label and the menu follow in onEntranceFinished. A
 * text or type given before that is kept aside and applied there, so callers may set them at
 * either time. Both buttons end in Close, which removes the window first and runs the action
 * afterwards.
 */
#include "widgets/TipWnd.h"

#include <utility>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Services.h"
#include "services/AppServices.h"
#include "widgets/HandMenu.h"
#include "widgets/UiBuild.h"

namespace {

AppServices& Mng() { return Services(); }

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
  m_OnOk = nullptr;
  m_OnCancel = nullptr;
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
  // An existing label means the contents were built already, so a repeated call adds no second
  // label or menu.
  if (!m_pPanel || m_pTextLabel) return;
  const eng::Size panel = m_pPanel->getContentSize();
  m_pTextLabel = eng::Label::create("", kFontHelvetica, 36, eng::Size(kTextWidth, kTextHeight),
                                    eng::TextAlign::Center);
  m_pTextLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  m_pTextLabel->setPosition(panel.width / 2, kTextTop);
  m_pPanel->addChild(m_pTextLabel);
  CreateMenu(m_pPanel);
  // The panel must be at scale 0 before the animation starts, as ScaleTo grows it from its current
  // scale to 1.
  m_pPanel->setScale(0);
  onShowAnim();
  // The pending values are emptied as they are taken, and replayed only now that setString finds
  // its label.
  if (std::optional<std::string> text = std::exchange(m_strPendingText, std::nullopt)) setString(text->c_str());
  if (std::exchange(m_bPendingType, false)) setType(m_nType);
}

// Clear also drops both actions, so a button's action has to be moved out before the window is
// removed.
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
  // The label is anchored at its middle, so its centre lies half its height below the top: a
  // height of 338 gives 452 - 169 = 283.
  m_pTextLabel->setPosition(m_pPanel->getContentSize().width / 2, kTextTop - height / 2);
}

void TipWnd::setType(int type) {
  // Stored before the check, so getType answers at once and the later replay can pass m_nType back
  // in.
  m_nType = type;
  if (!m_pMenu || !m_pPanel) {
    m_bPendingType = true;
    return;
  }
  // A repeated call starts from an empty menu; m_pOKLabel is then pointed at the new button's
  // caption.
  m_pMenu->removeAllChildren();
  const float panelWidth = m_pPanel->getContentSize().width;

  eng::ImageMenuItem* ok = UiBuild::CaptionButton(
      "tanniu_1.png", "tanniu_3.png", nullptr, eng::bindMenu(this, &TipWnd::onOK),
      UiBuild::Text(type == TIP_BAGNUB_NOGOLD ? "btn_gold" : "btn_ok"), kButtonText, 3);
  ok->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  ok->setMainAction(true);
  m_pOKLabel = UiBuild::CaptionOf(ok);
  const eng::Size button = ok->getContentSize();

  // The listed types get OK alone, centred on the panel. Every other value, unknown ones included,
  // gets OK and Cancel.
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
      // kOkLeft and kCancelLeft are left edges while the buttons are anchored at their middles,
      // hence the half width: a button 230 wide has its centre at 115 + 36 = 151, and Cancel at
      // 115 + 312 = 427.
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

void TipWnd::setActions(Action onOk, Action onCancel) {
  m_OnOk = std::move(onOk);
  m_OnCancel = std::move(onCancel);
}

// Moving the action into Close's by-value parameter keeps it alive when onExit clears the members.
void TipWnd::onOK(eng::Ref*) { Close(std::move(m_OnOk)); }

void TipWnd::onCancal(eng::Ref*) { Close(std::move(m_OnCancel)); }

void TipWnd::Close(Action action) {
  // The action is held here: the window (and its members) may be gone once
  // it is removed, and the action may show the next tip.
  Mng().onHideTipWnd();
  if (getParent()) removeFromParentAndCleanup(true);
  if (action) action();
}
