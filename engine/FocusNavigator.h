#pragma once
// Keyboard focus: arrow keys and Tab move a focus among the enabled buttons
// and text fields of the front-most layer, in reading order; Enter or Space
// presses the focused one as a tap at its centre would, so every touch rule
// (swallowing overlays, hand-forwarded menus) holds for keys too.
//
// The front-most layer is the first swallowing layer (menus aside) in the
// touch dispatcher's asking order, the one a tap would reach first: a tip
// window or panel before the screen under it. Without one, the running
// scene. The focus is off until the first navigation key; from then on it
// is kept valid every frame: when it is gone, hidden or under a layer that
// opened, it goes back to what that layer had focused last, else to the
// layer's main action (MenuItem::setMainAction), else to its first item.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace eng {

class Director;
class Node;
class Renderer;

enum class NavKey { Up, Down, Left, Right, Tab, BackTab, Enter, Space, PageUp, PageDown };

// A list that scrolls (implemented by the game's scroll views).
class ScrollArea {
 public:
  virtual ~ScrollArea() = default;
  // Scrolls, within its ends, until the world rectangle lies in the view.
  virtual void scrollToShow(const Rect& worldBox) = 0;
  // One view's length towards the start (direction < 0) or the end.
  virtual void scrollByPage(int direction) = 0;
  // The view's window in world design points.
  virtual Rect viewInWorld() const = 0;
};

class FocusNavigator {
 public:
  static constexpr int kTouchId = 9;  // the touch a key press taps with
  static constexpr float kRingWidth = 4;

  explicit FocusNavigator(Director& director) : director_(director) {}

  void handle(NavKey key);
  // Keeps the focus on something the front-most layer shows; each frame.
  void update();
  void drawRing(Renderer& renderer) const;

  bool isActive() const { return active_; }
  Node* focused() const { return focus_.get(); }
  // What a key would reach now, in reading order.
  Node* frontLayer() const;
  std::vector<Node*> focusables() const;
  // The words of a node's labels, joined by spaces (a button's caption).
  static std::string captionOf(const Node* node);

 private:
  void moveTo(Node* node);
  void step(int by);
  void stepVertically(int direction);
  void page(int direction);
  void press(Node* node);
  void tapAt(Vec2 point);
  Node* remembered(const Node* layer) const;

  Director& director_;
  WeakNode<Node> focus_;
  // The last focus of each layer the focus has been in.
  std::vector<std::pair<WeakNode<Node>, WeakNode<Node>>> memory_;
  bool active_ = false;
};

}  // namespace eng
