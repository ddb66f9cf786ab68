#pragma once
// A window-sized node that can take single touches, the back and menu keys
// and keyboard notices. Registrations are live while the layer is running:
// enabling on a layer that is not running registers it when it enters, and
// every registration ends when it exits. Layers are placed by their
// lower-left corner (anchor (0,0)) unless given another anchor.
#include "engine/Keyboard.h"
#include "engine/KeyDispatcher.h"
#include "engine/Node.h"
#include "engine/TouchDispatcher.h"

namespace eng {

class Layer : public Node, public TouchDelegate, public KeypadDelegate, public KeyboardDelegate {
 public:
  ENG_CREATE_FUNC(Layer)
  bool init() override;

  // Single touches at a priority (default 0), swallowing by default.
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setTouchPriority(int priority);
  int getTouchPriority() const { return touchPriority_; }
  void setSwallowsTouches(bool swallows);
  bool isSwallowsTouches() const { return swallowsTouches_; }
  // Override to register another way; called on enter when touch is enabled.
  virtual void registerTouches();
  virtual void unregisterWithTouchDispatcher();

  bool onTouchBegan(Touch*) override { return false; }

  // Back / menu key (keyBackClicked, keyMenuClicked).
  void setKeypadEnabled(bool enabled);
  bool isKeypadEnabled() const { return keypadEnabled_; }

  // keyboardWillShow / keyboardWillHide.
  void setKeyboardNoticesEnabled(bool enabled);
  bool isKeyboardNoticesEnabled() const { return keyboardNotices_; }

  void onEnter() override;
  void onExit() override;

 private:
  bool touchEnabled_ = false;
  int touchPriority_ = 0;
  bool swallowsTouches_ = true;
  bool keypadEnabled_ = false;
  bool keyboardNotices_ = false;
};

// A layer filled with one colour; its opacity is the colour's alpha.
class ColorLayer : public Layer {
 public:
  static ColorLayer* create();
  static ColorLayer* create(const Color4B& color);
  static ColorLayer* create(const Color4B& color, float width, float height);
  bool init() override;
  virtual bool initWithColor(const Color4B& color);
  virtual bool initWithColor(const Color4B& color, float width, float height);

  void draw(Renderer& renderer, const AffineTransform& toWorld) override;
};

}  // namespace eng
