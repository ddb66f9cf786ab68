/*
 * Drives menu items from one touch at a time. onTouchBegan() accepts a touch only while waiting
 * and only on an item; moves shift the press between items, and an end or a cancel returns to
 * waiting. The pressed item is held weakly and may vanish mid-touch, so the handlers check it for
 * null.
 */
#include "engine/Menu.h"

namespace eng {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
  return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  auto* menu = new Menu();
  if (!menu->init()) {
    delete menu;
    return nullptr;
  }
  for (MenuItem* item : items)
    if (item) menu->addChild(item);
  menu->autorelease();
  return menu;
}

bool Menu::init() {
  if (!Layer::init()) return false;
  setTouchPriority(kDefaultPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
  const auto& children = getChildren();
  // Front-most first.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item && item->hitTest(worldPoint)) return item;
  }
  return nullptr;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
  return touch ? itemAt(touch->getLocation()) : nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
  if (state_ != State::Waiting || !enabled_ || !isVisibleInTree()) return false;
  MenuItem* item = itemForTouch(touch);
  if (!item) return false;
  state_ = State::TrackingTouch;
  selected_ = item;
  item->selected();
  return true;
}

void Menu::onTouchMoved(Touch* touch) {
  if (state_ != State::TrackingTouch) return;
  MenuItem* item = itemForTouch(touch);
  MenuItem* current = selected_.get();
  if (item == current) return;
  if (current) current->unselected();
  // May be null: off the items the touch stays tracked with nothing pressed, and sliding back onto
  // one presses it again.
  selected_ = item;
  if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch) {
  if (state_ != State::TrackingTouch) return;
  // Set before the callback runs, so code called from it sees the menu as no longer tracking.
  state_ = State::Waiting;
  MenuItem* item = selected_.get();
  if (!item) return;
  // The callback may remove the menu or the item; these references keep both alive until this
  // method returns.
  RefPtr<Menu> keepMenu(this);
  RefPtr<MenuItem> keepItem(item);
  item->unselected();
  // The item stays reported by getSelItem() during (and after) its callback.
  if (item->hitTest(touch->getLocation())) item->activate();
}

void Menu::onTouchCancelled(Touch*) {
  if (state_ != State::TrackingTouch) return;
  state_ = State::Waiting;
  if (MenuItem* item = selected_.get()) item->unselected();
}

void Menu::onExit() {
  // Leaving mid-touch must reset the state, or onTouchBegan() would refuse touches after the next
  // enter, and the item would stay enlarged.
  if (state_ == State::TrackingTouch) {
    state_ = State::Waiting;
    if (MenuItem* item = selected_.get()) item->unselected();
  }
  Layer::onExit();
}

}  // namespace eng
