/*
 * Ties a node's touch, key and keyboard registrations to the time it is running. Each setter
 * stores its value and goes to a dispatcher only while the layer runs; onEnter() registers
 * whatever the flags ask for, and onExit() removes the same set. Touch goes through the virtual
 * registerTouches() and unregisterWithTouchDispatcher(), so a subclass that registers another way
 * must undo it in the matching method. ColorLayer adds a size, a colour and an opacity, and draws
 * them as one rectangle.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace eng {

bool Layer::init() {
  setContentSize(Director::kDesignSize);
  setAnchorPoint({0, 0});
  return true;
}

void Layer::registerTouches() {
  Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_,
                                                                 swallowsTouches_);
}

void Layer::unregisterWithTouchDispatcher() {
  Director::instance()->getTouchDispatcher()->removeDelegate(this);
}

void Layer::setTouchEnabled(bool enabled) {
  if (enabled == touchEnabled_) return;
  touchEnabled_ = enabled;
  // A layer that is not running keeps only the flag; registering here as well would make onEnter()
  // add it a second time.
  if (!isRunning()) return;
  if (enabled)
    registerTouches();
  else
    unregisterWithTouchDispatcher();
}

void Layer::setTouchPriority(int priority) {
  if (priority == touchPriority_) return;
  // Stored first because registerTouches() reads it. The dispatcher is given the priority only on
  // registration, so a running layer has to leave and register again.
  touchPriority_ = priority;
  if (touchEnabled_ && isRunning()) {
    unregisterWithTouchDispatcher();
    registerTouches();
  }
}

void Layer::setSwallowsTouches(bool swallows) {
  if (swallows == swallowsTouches_) return;
  swallowsTouches_ = swallows;
  if (touchEnabled_ && isRunning()) {
    unregisterWithTouchDispatcher();
    registerTouches();
  }
}

void Layer::setKeypadEnabled(bool enabled) {
  if (enabled == keypadEnabled_) return;
  keypadEnabled_ = enabled;
  if (!isRunning()) return;
  auto* keypad = Director::instance()->getKeyDispatcher();
  if (enabled)
    keypad->addDelegate(this);
  else
    keypad->removeDelegate(this);
}

void Layer::setKeyboardNoticesEnabled(bool enabled) {
  if (enabled == keyboardNotices_) return;
  keyboardNotices_ = enabled;
  if (!isRunning()) return;
  auto* keyboard = Director::instance()->getKeyboard();
  if (enabled)
    keyboard->addDelegate(this);
  else
    keyboard->removeDelegate(this);
}

void Layer::onEnter() {
  // Before the children: their handlers, registered later, are asked first.
  Director* d = Director::instance();
  if (touchEnabled_) registerTouches();
  if (keypadEnabled_) d->getKeyDispatcher()->addDelegate(this);
  if (keyboardNotices_) d->getKeyboard()->addDelegate(this);
  Node::onEnter();
}

void Layer::onExit() {
  Director* d = Director::instance();
  // The flags match what is registered at this point, since the setters keep both in step while
  // the layer runs.
  if (touchEnabled_) unregisterWithTouchDispatcher();
  if (keypadEnabled_) d->getKeyDispatcher()->removeDelegate(this);
  if (keyboardNotices_) d->getKeyboard()->removeDelegate(this);
  Node::onExit();
}

// --- ColorLayer ---

ColorLayer* ColorLayer::create() { return createAutoreleased<ColorLayer>(); }

ColorLayer* ColorLayer::create(const Color4B& color) {
  auto* layer = new ColorLayer();
  if (!layer->initWithColor(color)) {
    // Deleted directly, as autorelease() has not been called on it yet.
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
  auto* layer = new ColorLayer();
  if (!layer->initWithColor(color, width, height)) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool ColorLayer::init() { return initWithColor(Color4B{0, 0, 0, 0}); }

bool ColorLayer::initWithColor(const Color4B& color) {
  return initWithColor(color, Director::kDesignSize.width, Director::kDesignSize.height);
}

bool ColorLayer::initWithColor(const Color4B& color, float width, float height) {
  // The qualified call matters: ColorLayer::init() leads back to this overload, so a virtual
  // init() here would recurse without end. It also sets the design size, so the given size must be
  // applied after it.
  if (!Layer::init()) return false;
  setContentSize({width, height});
  setColor({color.r, color.g, color.b});
  setOpacity(color.a);
  return true;
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& toWorld) {
  // Alpha 0, which init() uses, draws nothing, though the layer keeps its size and registrations.
  if (getOpacity() == 0) return;
  renderer.drawRect({placement(toWorld), getColor(), getOpacity()});
}

}  // namespace eng
