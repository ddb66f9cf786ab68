/*
 * Shows a toast on a fully transparent layer and lets one action sequence carry it from entry to
 * removal. SetText builds the sprite and its label, then calls SetAction, whose last step calls
 * onHide to take the layer off its parent.
 */
#include "widgets/TipLayer.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "widgets/UiBuild.h"

TipLayer* TipLayer::create() { return eng::createAutoreleased<TipLayer>(); }

bool TipLayer::init() { return eng::ColorLayer::initWithColor({0, 0, 0, 0}); }

void TipLayer::SetText(const char* text) {
  // The first text stays: a later call neither changes it nor restarts the motion.
  if (m_pBackSprite) return;
  const eng::Size win = eng::Director::instance()->getWinSize();
  m_pBackSprite = eng::Sprite::createFromFrameName("BagTipBK.png");
  m_pBackSprite->setAnchorPoint(eng::Vec2(0, 0));
  // The left edge starts on the window's right edge, so the toast is out of sight until it slides
  // in.
  m_pBackSprite->setPosition(win.width, win.height / 2);
  addChild(m_pBackSprite);
  const eng::Size back = m_pBackSprite->getContentSize();
  eng::Label* label = eng::Label::create(text ? text : "", kFontHelvetica, 32);
  label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  label->setPosition(back.width / 2, back.height / 2);
  m_pBackSprite->addChild(label);
  SetAction();
}

// The rise takes 0.1 s and the fade 0.5 s, started together; onHide waits for the longer one.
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
