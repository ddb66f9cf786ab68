#pragma once
// Back and menu keys, delivered to every registered handler in registration
// order. A handler registered during a delivery does not get that key; one
// removed during it is not called any more.
#include <vector>

namespace eng {

class KeypadDispatcher;

enum class KeypadKey { Back, Menu };

class KeypadDelegate {
 public:
  KeypadDelegate() = default;
  KeypadDelegate(const KeypadDelegate&) = delete;
  KeypadDelegate& operator=(const KeypadDelegate&) = delete;
  virtual ~KeypadDelegate();
  virtual void keyBackClicked() {}
  virtual void keyMenuClicked() {}

 private:
  friend class KeypadDispatcher;
  KeypadDispatcher* dispatcher_ = nullptr;
};

class KeypadDispatcher {
 public:
  KeypadDispatcher() = default;
  ~KeypadDispatcher();
  KeypadDispatcher(const KeypadDispatcher&) = delete;
  KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

  void addDelegate(KeypadDelegate* handler);
  void removeDelegate(KeypadDelegate* handler);
  bool isRegistered(const KeypadDelegate* handler) const;
  void dispatch(KeypadKey key);

 private:
  std::vector<KeypadDelegate*> handlers_;
};

}  // namespace eng
