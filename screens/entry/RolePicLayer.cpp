/*
 * Lays out the portrait picker: a half-dark veil, a centred panel and a scroll view of 522 by 722
 * points around a RolePicList. The list is created first, because its finished height sets how far
 * the view can scroll. The layer claims the touches that reach it, while the choice itself is made
 * in the list.
 */
#include "screens/entry/RolePicLayer.h"

#include "engine/Director.h"
#include "screens/entry/RolePicList.h"
#include "widgets/UiBuild.h"

void RolePicLayer::Clear() {
  m_pList = nullptr;
  m_pScrollView = nullptr;
}

bool RolePicLayer::init() {
  if (!eng::ColorLayer::initWithColor({0, 0, 0, 130})) return false;
  const eng::Size win = eng::Director::instance()->getWinSize();
  if (eng::Sprite* panel = UiBuild::SpriteAt(this, "gonggao.png", 0, 0)) {
    const eng::Size size = panel->getContentSize();
    panel->setPosition((win.width - size.width) / 2, (win.height - size.height) / 2);
  }
  m_pList = RolePicList::create();
  m_pScrollView = ListScrollView::create();
  if (!m_pList || !m_pScrollView) return false;
  m_pList->setAnchorPoint(eng::Vec2(0, 0));
  m_pList->setPosition(0, 0);
  m_pScrollView->setViewSize(eng::Size(kViewWidth, kViewHeight));
  m_pScrollView->setContainer(m_pList);
  // The content is as tall as the grid: 68 portraits make 23 rows of 160, so 3680 points scroll
  // behind a window of 722.
  m_pScrollView->setContentSize(eng::Size(kViewWidth, m_pList->GetHeight()));
  m_pScrollView->setContentOffset(eng::Vec2(0, 0));
  m_pScrollView->setDirection(kScrollViewDirectionVertical);
  m_pScrollView->setTouchEnabled(true);
  m_pScrollView->setDelegate(this);
  m_pScrollView->setAnchorPoint(eng::Vec2(0, 0));
  m_pScrollView->setPosition(win.width / 2 - kViewWidth / 2, win.height / 2 - kViewHeight / 2);
  addChild(m_pScrollView);
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

void RolePicLayer::onExit() {
  eng::ColorLayer::onExit();
  Clear();
}

bool RolePicLayer::onTouchBegan(eng::Touch*) { return true; }
