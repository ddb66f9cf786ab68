/*
 * Passes a modal layer's touches to its menu by hand. onTouchBegan notes whether the menu took the
 * press, and that flag decides whether the moves and the release reach the menu too.
 */
#include "widgets/ModalLayer.h"

#include "widgets/HandMenu.h"

bool ModalLayer::initModal(uint8_t opacity, bool takeTouches) {
  if (!eng::ColorLayer::initWithColor({0, 0, 0, opacity})) return false;
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(takeTouches);
  return true;
}

void ModalLayer::ClearModal() {
  m_pMenu = nullptr;
  m_bTouchCaptured = false;
}

HandMenu* ModalLayer::CreateMenu(eng::Node* parent) {
  m_pMenu = HandMenu::create();
  m_pMenu->setPosition(0, 0);
  (parent ? parent : this)->addChild(m_pMenu);
  return m_pMenu;
}

bool ModalLayer::onTouchBegan(eng::Touch* touch) {
  m_bTouchCaptured = m_pMenu && m_pMenu->onTouchBegan(touch);
  // Claimed even when no button was hit, so that nothing beneath the layer gets the press.
  return true;
}

void ModalLayer::onTouchMoved(eng::Touch* touch) {
  if (m_bTouchCaptured && m_pMenu) m_pMenu->onTouchMoved(touch);
}

void ModalLayer::onTouchEnded(eng::Touch* touch) {
  if (!m_bTouchCaptured) return;
  // Cleared first, because the layer must not be touched after the menu call.
  m_bTouchCaptured = false;
  // May remove this layer (its button's action); nothing of it is used after.
  if (m_pMenu) m_pMenu->onTouchEnded(touch);
}

void ModalLayer::onTouchCancelled(eng::Touch* touch) { onTouchEnded(touch); }
