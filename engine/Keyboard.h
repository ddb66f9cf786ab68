#pragma once
// The on-screen keyboard. One client (an editable label) is attached at a
// time; the host delivers inserted text (Enter arrives as "\n") and
// delete-backward to it. Every attach sends will-show, every detach of the
// attached client sends will-hide, to every registered notice delegate.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"

namespace eng {

class Keyboard;

// What a client must do; EditableLabel implements it.
class KeyboardClient {
 public:
  KeyboardClient() = default;
  KeyboardClient(const KeyboardClient&) = delete;
  KeyboardClient& operator=(const KeyboardClient&) = delete;
  // A client destroyed while attached is detached (without notices).
  virtual ~KeyboardClient();
  // False refuses the attach / detach.
  virtual bool canAttachWithIME() { return true; }
  virtual void didAttachWithIME() {}
  virtual bool canDetachWithIME() { return true; }
  virtual void didDetachWithIME() {}
  virtual void insertText(std::string_view text) = 0;
  virtual void deleteBackward() = 0;

 private:
  friend class Keyboard;
  Keyboard* keyboard_ = nullptr;
};

// Keyboard rectangle at the end of its animation, in design points, origin
// bottom left; duration of the animation in seconds.
struct KeyboardNotice {
  Rect begin;
  Rect end;
  float duration = 0;
};

class KeyboardDelegate {
 public:
  KeyboardDelegate() = default;
  KeyboardDelegate(const KeyboardDelegate&) = delete;
  KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;
  virtual ~KeyboardDelegate();
  virtual void keyboardWillShow(const KeyboardNotice&) {}
  virtual void keyboardWillHide(const KeyboardNotice&) {}

 private:
  friend class Keyboard;
  Keyboard* keyboard_ = nullptr;
};

class Keyboard {
 public:
  Keyboard() = default;
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // The client becomes the attached one unless it refuses; a previously
  // attached other client is detached first. Sends will-show. Returns
  // whether the client is attached afterwards.
  bool attach(KeyboardClient* client);
  // Does nothing unless `client` is the attached one (or it refuses).
  bool detach(KeyboardClient* client);
  KeyboardClient* attachedClient() const { return client_; }
  bool isShown() const { return client_ != nullptr; }

  // From the host; ignored when nothing is attached.
  void insertText(std::string_view text);
  void deleteBackward();

  void addDelegate(KeyboardDelegate* delegate);
  void removeDelegate(KeyboardDelegate* delegate);
  bool isRegistered(const KeyboardDelegate* delegate) const;

  // The rectangle the keyboard covers when up and its animation time.
  void setKeyboardRect(const Rect& rect) { rect_ = rect; }
  const Rect& keyboardRect() const { return rect_; }
  void setAnimationDuration(float seconds) { duration_ = seconds; }
  float animationDuration() const { return duration_; }

 private:
  friend class KeyboardClient;
  friend class KeyboardDelegate;
  void notify(bool show);
  Rect rect_{0, 0, 640, 380};
  float duration_ = 0.25f;
  KeyboardClient* client_ = nullptr;
  std::vector<KeyboardDelegate*> delegates_;
};

}  // namespace eng
