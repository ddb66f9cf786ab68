/*
 * Blocks input while a request is pending: init claims the touches and starts a one-shot deadline
 * that reports to the app services, and the spinner is built on the first entrance.
 */
#include "widgets/LoadingLayer.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "services/AppServices.h"

bool LoadingLayer::init() {
  if (!eng::Layer::init()) return false;
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  scheduleOnce(&LoadingLayer::onDeadline, Services().GetRequestTimeout());
  return true;
}

void LoadingLayer::onDeadline(float) { Services().OnRequestTimeout(); }

void LoadingLayer::onEntranceFinished() {
  eng::Layer::onEntranceFinished();
  // Entering again keeps the existing spinner instead of stacking a second one.
  if (m_pSpinner) return;
  const eng::Size win = eng::Director::instance()->getWinSize();
  m_pSpinner = eng::Sprite::createFromFrameName("LoadingBK.png");
  m_pSpinner->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  m_pSpinner->setPosition(win.width / 2, win.height / 2);
  addChild(m_pSpinner);
  // One full turn a second.
  m_pSpinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 360)));
}

void LoadingLayer::onExit() {
  if (m_pSpinner) m_pSpinner->stopAllActions();
  eng::Layer::onExit();
}
