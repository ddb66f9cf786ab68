/*
 * Keeps a list of key handlers and calls them in turn for back and menu keys. Handler and
 * dispatcher point at each other, and whichever is destroyed first clears the other's link.
 */
#include "engine/KeyDispatcher.h"

#include <algorithm>

namespace eng {

KeypadDelegate::~KeypadDelegate() {
  if (dispatcher_) dispatcher_->removeDelegate(this);
}

KeyDispatcher::~KeyDispatcher() {
  for (KeypadDelegate* h : handlers_) h->dispatcher_ = nullptr;
}

void KeyDispatcher::addDelegate(KeypadDelegate* handler) {
  if (!handler || isRegistered(handler)) return;
  handlers_.push_back(handler);
  handler->dispatcher_ = this;
}

void KeyDispatcher::removeDelegate(KeypadDelegate* handler) {
  if (!handler) return;
  std::erase(handlers_, handler);
  handler->dispatcher_ = nullptr;
}

bool KeyDispatcher::isRegistered(const KeypadDelegate* handler) const {
  return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
}

void KeyDispatcher::dispatch(KeypadKey key) {
  // Handlers may register or unregister while being called, which would invalidate iteration over
  // handlers_ itself.
  const std::vector<KeypadDelegate*> snapshot = handlers_;
  for (KeypadDelegate* h : snapshot) {
    // Skips a handler removed by an earlier one. Only the pointer is compared, so this holds even
    // if the handler was destroyed.
    if (!isRegistered(h)) continue;
    if (key == KeypadKey::Back)
      h->keyBackClicked();
    else
      h->keyMenuClicked();
  }
}

}  // namespace eng
