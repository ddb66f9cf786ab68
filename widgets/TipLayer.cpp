/*
 * Shows one toast sprite by running a single action sequence on it, and freezes that sequence
 * while a panel is open. SetText builds the sprite, starts the motion and schedules Watch, which
 * compares the scene with m_bHeld and calls Hold only when the two differ. Hold hides and pauses
 * the sprite rather than the layer. The sequence ends in onHide, which detaches the layer.
 */
#include "widgets/TipLayer.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Label.h"
#include "widgets/ModalLayer.h"
#include "widgets/UiBuild.h"

TipLayer* TipLayer::create() { return eng::createAutoreleased<TipLayer>(); }

bool TipLayer::init() { return eng::ColorLayer::initWithColor({0, 0, 0, 0}); }

void TipLayer::SetText(const char* text) {
  // One toast carries one text: a second call leaves the first text and its running motion as they
  // are.
  if (m_pBackSprite) return;
  const eng::Size win = eng::Director::instance()->getWinSize();
  m_pBackSprite = eng::Sprite::createFromFrameName("BagTipBK.png");
  m_pBackSprite->setAnchorPoint(eng::Vec2(0, 0));
  // The sprite's left edge starts on the window's right edge, so it is out of view until SetAction
  // slides it in by its own width.
  m_pBackSprite->setPosition(win.width, win.height / 2);
  addChild(m_pBackSprite);
  const eng::Size back = m_pBackSprite->getContentSize();
  eng::Label* label = eng::Label::create(text ? text : "", kFontHelvetica, 32);
  label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  label->setPosition(back.width / 2, back.height / 2);
  m_pBackSprite->addChild(label);
  SetAction();
  m_bHeld = IsPanelOpen();
  m_pBackSprite->setVisible(!m_bHeld);
  schedule(&TipLayer::Watch);
}

void TipLayer::onEnter() {
  eng::ColorLayer::onEnter();
  // Entering resumes the actions; a held toast stays still.
  if (m_bHeld) Hold(true);
}

namespace {

bool HasShownModal(const eng::Node* node) {
  // A hidden node hides its whole subtree, so a panel below a hidden parent does not count as
  // shown.
  if (!node->isVisible()) return false;
  if (const auto* modal = dynamic_cast<const ModalLayer*>(node); modal && modal->IsPanel()) return true;
  for (const eng::Node* child : node->getChildren())
    if (HasShownModal(child)) return true;
  return false;
}

}  // namespace

bool TipLayer::IsPanelOpen() {
  const eng::Scene* running = eng::Director::instance()->getRunningScene();
  return running && HasShownModal(running);
}

void TipLayer::Watch(float) {
  const bool open = IsPanelOpen();
  if (open != m_bHeld) Hold(open);
}

void TipLayer::Hold(bool held) {
  m_bHeld = held;
  if (!m_pBackSprite) return;
  m_pBackSprite->setVisible(!held);
  eng::ActionManager* actions = eng::Director::instance()->getActionManager();
  if (held) actions->pauseTarget(m_pBackSprite);
  else actions->resumeTarget(m_pBackSprite);
}

void TipLayer::SetAction() {
  if (!m_pBackSprite) return;
  const eng::Size win = eng::Director::instance()->getWinSize();
  const float x = win.width - m_pBackSprite->getContentSize().width;
  const float y = win.height / 2;
  // The fade is the sprite's own: its label stays opaque.
  m_pBackSprite->runAction(eng::Sequence::create({
      eng::MoveTo::create(kSlideTime, eng::Vec2(x, y)),
      eng::Delay::create(kStayTime),
      eng::Spawn::create({eng::MoveTo::create(kSlideTime, eng::Vec2(x, y + kRise)),
                          eng::FadeOut::create(kFadeTime)}),
      eng::Call::create(this, &TipLayer::onHide),
  }));
}

void TipLayer::onHide() {
  // From the scene it was added to; one that left with its scene is gone.
  if (getParent()) removeFromParentAndCleanup(true);
}
