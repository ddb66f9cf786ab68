#pragma once
// Back and menu keys, delivered to every registered handler in registration
// order. A handler registered during a delivery does not get that key; one
// removed during it is not called any more.
#include <vector>

namespace eng {

class KeyDispatcher;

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
  friend class KeyDispatcher;
  KeyDispatcher* dispatcher_ = nullptr;
};

class KeyDispatcher {
 public:
  KeyDispatcher() = default;
  ~KeyDispatcher();
  KeyDispatcher(const KeyDispatcher&) = delete;
  KeyDispatcher& operator=(const KeyDispatcher&) = delete;

  void addDelegate(KeypadDelegate* handler);
  void removeDelegate(KeypadDelegate* handler);
  bool isRegistered(const KeypadDelegate* handler) const;
  void dispatch(KeypadKey key);

 private:
  std::vector<KeypadDelegate*> handlers_;
};

}  // namespace eng
