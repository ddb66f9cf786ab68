/*
 * Tracks which client receives keyboard input and tells delegates when the keyboard is about to
 * show or hide. Attaching and detaching first ask the clients for consent, then change the links,
 * then call back, and finally notify. Clients and delegates hold a pointer back to the keyboard,
 * which each destructor uses to undo the link.
 */
#include "engine/Keyboard.h"

#include <algorithm>

namespace eng {

KeyboardClient::~KeyboardClient() {
  if (keyboard_ && keyboard_->client_ == this) keyboard_->client_ = nullptr;
}

KeyboardDelegate::~KeyboardDelegate() {
  if (keyboard_) keyboard_->removeDelegate(this);
}

Keyboard::~Keyboard() {
  if (client_) client_->keyboard_ = nullptr;
  for (KeyboardDelegate* d : delegates_) d->keyboard_ = nullptr;
}

bool Keyboard::attach(KeyboardClient* client) {
  if (!client) return false;
  if (client != client_) {
    // The new client is asked before the old one is disturbed, so its refusal leaves the current
    // field attached.
    if (!client->canAttachWithIME()) return false;
    if (client_) {
      // Switching fields: the keyboard stays up, the old field lets go.
      KeyboardClient* old = client_;
      if (!old->canDetachWithIME()) return false;
      // Both links are cleared before the callback, so the old client already sees itself as
      // detached there.
      client_ = nullptr;
      old->keyboard_ = nullptr;
      old->didDetachWithIME();
    }
    client_ = client;
    client->keyboard_ = this;
    client->didAttachWithIME();
  }
  notify(true);
  // A callback or delegate may have moved or closed the keyboard meanwhile, so the result is
  // checked afresh.
  return client_ == client;
}

bool Keyboard::detach(KeyboardClient* client) {
  if (!client || client != client_) return false;
  if (!client->canDetachWithIME()) return false;
  client_ = nullptr;
  client->keyboard_ = nullptr;
  client->didDetachWithIME();
  notify(false);
  return true;
}

void Keyboard::insertText(std::string_view text) {
  if (client_ && !text.empty()) client_->insertText(text);
}

void Keyboard::deleteBackward() {
  if (client_) client_->deleteBackward();
}

void Keyboard::addDelegate(KeyboardDelegate* delegate) {
  if (!delegate || isRegistered(delegate)) return;
  delegates_.push_back(delegate);
  delegate->keyboard_ = this;
}

void Keyboard::removeDelegate(KeyboardDelegate* delegate) {
  if (!delegate) return;
  std::erase(delegates_, delegate);
  delegate->keyboard_ = nullptr;
}

bool Keyboard::isRegistered(const KeyboardDelegate* delegate) const {
  return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

void Keyboard::notify(bool show) {
  // The hidden position is one keyboard height below zero: with height 300, y is -300 and the top
  // edge sits at 0. Showing goes from there to rect_, hiding the other way.
  const Rect hidden(rect_.origin.x, -rect_.size.height, rect_.size.width, rect_.size.height);
  const KeyboardNotice notice{show ? hidden : rect_, show ? rect_ : hidden, duration_};
  // Iterates over a copy, rechecking registration, because a delegate may add or remove delegates
  // from its callback.
  const std::vector<KeyboardDelegate*> snapshot = delegates_;
  for (KeyboardDelegate* d : snapshot) {
    if (!isRegistered(d)) continue;
    if (show)
      d->keyboardWillShow(notice);
    else
      d->keyboardWillHide(notice);
  }
}

}  // namespace eng
