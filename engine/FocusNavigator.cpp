/*
 * Turns navigation keys into a moving focus and into touches sent through the dispatcher. A key
 * enters at handle, which switches the navigator on and has update repair the focus before it
 * presses, pages or steps. Moves take their candidates from focusables, walked afresh, and end in
 * moveTo, which sets the focus and records it for the front layer. Boxes are compared in world
 * coordinates, y growing upwards.
 */
#include "engine/FocusNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/EditableLabel.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Services.h"

namespace eng {
namespace {

constexpr Color3B kRingColour{255, 214, 0};

Rect worldBox(const Node* node) {
  const Size s = node->getContentSize();
  return node->nodeToWorldTransform().boundingBox(Rect(0, 0, s.width, s.height));
}

// The part of the node that its clipping ancestors leave showing.
Rect shownBox(const Node* node) {
  // Each clipping ancestor can only shrink the box. A node scrolled wholly out of view ends with
  // zero size, which drawRing tests for.
  Rect box = worldBox(node);
  for (const Node* n = node->getParent(); n; n = n->getParent())
    if (n->clipsChildren()) box = box.intersection(n->clipRectInWorld());
  return box;
}

bool isUnder(const Node* node, const Node* root) {
  for (const Node* n = node; n; n = n->getParent())
    if (n == root) return true;
  return false;
}

void collect(Node* node, std::vector<Node*>& out) {
  if (!node->isVisible()) return;
  if (auto* item = dynamic_cast<MenuItem*>(node)) {
    if (item->isEnabled()) out.push_back(item);
    // The walk stops at an item even when it is disabled, so nothing nested in a button becomes a
    // focus of its own.
    return;
  }
  if (dynamic_cast<EditableLabel*>(node)) {
    out.push_back(node);
    return;
  }
  if (const auto* menu = dynamic_cast<Menu*>(node); menu && !menu->isEnabled()) return;
  for (Node* child : node->getChildren()) collect(child, out);
}

// Top to bottom; items whose middles share a line, left to right.
void sortReadingOrder(std::vector<Node*>& nodes) {
  std::vector<std::pair<Node*, Rect>> placed;
  for (Node* n : nodes) placed.emplace_back(n, worldBox(n));
  std::stable_sort(placed.begin(), placed.end(),
                   [](const auto& a, const auto& b) { return a.second.getMaxY() > b.second.getMaxY(); });
  nodes.clear();
  for (size_t start = 0; start < placed.size();) {
    // A reference into the vector: read it only before the sort below, which can put another item
    // in this slot.
    const Rect& first = placed[start].second;
    // A row is measured against its topmost item alone, so it cannot creep downwards. If that item
    // spans y 100 to 140, one with its middle at 110 joins the row and one at 90 starts the next.
    size_t end = start + 1;
    while (end < placed.size() && placed[end].second.getMidY() >= first.getMinY()) ++end;
    std::stable_sort(placed.begin() + static_cast<long>(start), placed.begin() + static_cast<long>(end),
                     [](const auto& a, const auto& b) { return a.second.getMinX() < b.second.getMinX(); });
    for (size_t i = start; i < end; ++i) nodes.push_back(placed[i].first);
    start = end;
  }
}

ScrollArea* scrollAreaOf(Node* node) {
  for (Node* n = node ? node->getParent() : nullptr; n; n = n->getParent())
    if (auto* area = dynamic_cast<ScrollArea*>(n)) return area;
  return nullptr;
}

ScrollArea* firstScrollArea(Node* node) {
  if (!node->isVisible()) return nullptr;
  if (auto* area = dynamic_cast<ScrollArea*>(node)) return area;
  for (Node* child : node->getChildren())
    if (ScrollArea* area = firstScrollArea(child)) return area;
  return nullptr;
}

void leave(Node* node) {
  if (auto* field = dynamic_cast<EditableLabel*>(node)) field->leaveFocus();
}

// What collect() would take, asked of one node: shown, pressable, no
// disabled menu or other item above it, under `layer`.
bool stillFocusable(const Node* node, const Node* layer) {
  if (!node || !layer || !node->isVisibleInTree()) return false;
  if (const auto* item = dynamic_cast<const MenuItem*>(node); item && !item->isEnabled()) return false;
  for (const Node* n = node->getParent(); n; n = n->getParent()) {
    if (n == layer) return true;
    if (dynamic_cast<const MenuItem*>(n)) return false;
    if (const auto* menu = dynamic_cast<const Menu*>(n); menu && !menu->isEnabled()) return false;
  }
  // The root was reached without meeting the layer, as when a panel has opened in another branch
  // of the tree.
  return false;
}

}  // namespace

// Depth first, skipping hidden and wordless children: labels "Buy", "" and "50" give "Buy 50". A
// text field gives nothing, so moveTo does not speak its input.
std::string FocusNavigator::captionOf(const Node* node) {
  std::string words;
  if (!node || dynamic_cast<const EditableLabel*>(node)) return words;
  if (const auto* label = dynamic_cast<const Label*>(node)) {
    if (node->isVisible()) words = label->getString();
    return words;
  }
  for (const Node* child : node->getChildren()) {
    if (!child->isVisible()) continue;
    const std::string part = captionOf(child);
    if (part.empty()) continue;
    if (!words.empty()) words += ' ';
    words += part;
  }
  return words;
}

Node* FocusNavigator::frontLayer() const {
  Scene* scene = director_.getRunningScene();
  if (!scene) return nullptr;
  for (const auto& [handler, swallows] : director_.getTouchDispatcher()->handlersInOrder()) {
    auto* layer = dynamic_cast<Layer*>(handler);
    if (!layer || !swallows || dynamic_cast<Menu*>(layer)) continue;
    // Being registered for touches is not enough: a layer outside the running scene is passed
    // over.
    if (layer->isRunning() && layer->isVisibleInTree() && isUnder(layer, scene)) return layer;
  }
  return scene;
}

std::vector<Node*> FocusNavigator::focusables() const {
  std::vector<Node*> out;
  Node* layer = frontLayer();
  // collect checks visibility only from the layer downwards, so hidden ancestors have to be ruled
  // out here.
  if (!layer || !layer->isVisibleInTree()) return out;
  collect(layer, out);
  sortReadingOrder(out);
  return out;
}

// The node returned may be hidden or disabled by now; update accepts it only if it is among the
// current items.
Node* FocusNavigator::remembered(const Node* layer) const {
  for (const auto& [l, f] : memory_)
    if (l.get() == layer) return f.get();
  return nullptr;
}

void FocusNavigator::update() {
  // No tap reaches a scene while it arrives: the focus waits for it.
  if (!active_ || director_.isInTransition()) return;
  // The usual frame: the focus is where it was, and nothing is walked.
  if (stillFocusable(focus_.get(), frontLayer())) return;
  const std::vector<Node*> items = focusables();
  const auto has = [&](const Node* n) { return n && std::find(items.begin(), items.end(), n) != items.end(); };
  if (has(focus_.get())) return;
  Node* pick = remembered(frontLayer());
  if (!has(pick)) {
    const auto main = std::find_if(items.begin(), items.end(), [](Node* n) {
      const auto* item = dynamic_cast<MenuItem*>(n);
      return item && item->isMainAction();
    });
    pick = main != items.end() ? *main : items.empty() ? nullptr : items.front();
  }
  // With no items the pick is null, which clears the focus and makes a field that had it leave.
  moveTo(pick);
}

void FocusNavigator::moveTo(Node* node) {
  Node* old = focus_.get();
  if (node == old) return;
  // The old field leaves before the new one is pressed; the other way round, its detach would come
  // after the new field had opened the keyboard.
  if (old) leave(old);
  focus_ = node;
  if (!node) return;
  Node* layer = frontLayer();
  // Dropping this layer's old entry along with those of vanished layers keeps one entry per layer.
  std::erase_if(memory_, [&](const auto& entry) { return !entry.first || entry.first.get() == layer; });
  memory_.emplace_back(layer, node);
  // Scrolling comes before the press below, which taps the part of the node that shows.
  if (ScrollArea* area = scrollAreaOf(node)) area->scrollToShow(worldBox(node));
  // A field takes the keyboard when the focus reaches it, as on a tap (a
  // bare label, which nothing taps open, attaches itself).
  if (auto* field = dynamic_cast<EditableLabel*>(node)) {
    press(node);
    if (!field->getDelegate() && !field->isAttachedWithIME()) field->attachWithIME();
  }
  if (const std::string caption = captionOf(node); !caption.empty()) Services::speech().say(caption);
}

void FocusNavigator::step(int by) {
  const std::vector<Node*> items = focusables();
  if (items.empty()) return;
  const auto at = std::find(items.begin(), items.end(), focus_.get());
  const long n = static_cast<long>(items.size());
  // A focus outside the list starts just off its end: -1 going forward reaches item 0, and 0 going
  // back reaches the last. The remainder is taken twice because % keeps the sign: with 5 items, -1
  // becomes 4.
  const long from = at == items.end() ? (by > 0 ? -1 : 0) : at - items.begin();
  moveTo(items[static_cast<size_t>(((from + by) % n + n) % n)]);
}

void FocusNavigator::stepVertically(int direction) {
  Node* current = focus_.get();
  if (!current) return;
  const Rect here = worldBox(current);
  Node* best = nullptr;
  float bestScore = 0;
  for (Node* n : focusables()) {
    const Rect box = worldBox(n);
    // Below (or above) the middle of the current one, not beside it.
    const float dy = direction > 0 ? here.getMidY() - box.getMidY() : box.getMidY() - here.getMidY();
    if (n == current || dy <= here.size.height / 4) continue;
    // Sideways distance counts double: an item 60 below and 50 aside scores 160 and loses to one
    // 120 straight below. On a tie the earlier in reading order wins.
    const float score = dy + 2 * std::abs(box.getMidX() - here.getMidX());
    if (!best || score < bestScore) {
      best = n;
      bestScore = score;
    }
  }
  if (best) moveTo(best);
}

void FocusNavigator::page(int direction) {
  ScrollArea* area = scrollAreaOf(focus_.get());
  if (!area)
    if (Node* layer = frontLayer()) area = firstScrollArea(layer);
  if (!area) return;
  // Scroll first, since the boxes compared below must be those after the move.
  area->scrollByPage(direction);
  // The focus follows into the page now showing: its first row going back,
  // its last going on.
  const Rect view = area->viewInWorld();
  Node* pick = nullptr;
  for (Node* n : focusables()) {
    const Rect box = worldBox(n);
    if (scrollAreaOf(n) != area || !view.containsPoint({box.getMidX(), box.getMidY()})) continue;
    // Going on, later matches overwrite earlier ones. If no item has its middle in view, the focus
    // stays put.
    pick = n;
    if (direction < 0) break;
  }
  if (pick) moveTo(pick);
}

void FocusNavigator::tapAt(Vec2 point) {
  TouchDispatcher* touches = director_.getTouchDispatcher();
  // Both phases go out at one point with no move between them, so the press cannot pass for a
  // drag.
  touches->dispatch(TouchPhase::Began, kTouchId, point);
  touches->dispatch(TouchPhase::Ended, kTouchId, point);
}

void FocusNavigator::press(Node* node) {
  // The visible part is what gets tapped: a button from y 80 to 140, clipped at 100, is hit at 90,
  // not at its hidden middle of 110.
  const Rect box = shownBox(node);
  tapAt({box.getMidX(), box.getMidY()});
}

void FocusNavigator::handle(NavKey key) {
  KeyboardClient* typing = director_.getKeyboard()->attachedClient();
  if (typing && (key == NavKey::Space || key == NavKey::Enter)) {
    // A field being typed in keeps its keys; Enter also moves on.
    director_.getKeyboard()->insertText(key == NavKey::Space ? " " : "\n");
    // The client was fetched before the insert because a newline can detach it. The cast crosses
    // from the keyboard interface to the node, so the two pointers can be compared.
    if (key == NavKey::Enter && active_ && focus_.get() == dynamic_cast<Node*>(typing)) step(1);
    return;
  }
  // Read before the next two lines change both values. active_ must then be set ahead of update,
  // which does nothing while it is off.
  const bool wasOn = active_ && focus_.get();
  active_ = true;
  update();
  switch (key) {
    case NavKey::Enter:
    case NavKey::Space:
      // Nothing to focus (a story page, a line still told): a tap on the
      // layer, which the screen takes as "go on".
      if (Node* f = focus_.get()) {
        press(f);
      } else {
        const Size win = director_.getWinSize();
        tapAt({win.width / 2, win.height / 2});
      }
      // Returning here lets even the first Enter or Space press, and likewise the first page key
      // scroll, without the wasOn test.
      return;
    case NavKey::PageUp:
    case NavKey::PageDown:
      page(key == NavKey::PageUp ? -1 : 1);
      return;
    default:
      break;
  }
  // The first key only shows where the focus is.
  if (!wasOn) return;
  switch (key) {
    case NavKey::Tab:
    case NavKey::Right:
      step(1);
      break;
    case NavKey::BackTab:
    case NavKey::Left:
      step(-1);
      break;
    case NavKey::Up:
    case NavKey::Down: {
      Node* before = focus_.get();
      stepVertically(key == NavKey::Down ? 1 : -1);
      // Nothing above or below: the reading order goes on.
      if (focus_.get() == before) step(key == NavKey::Down ? 1 : -1);
      break;
    }
    default:
      break;
  }
}

void FocusNavigator::drawRing(Renderer& renderer) const {
  const Node* f = focus_.get();
  if (!active_ || !f || !f->isVisibleInTree()) return;
  const Rect box = shownBox(f);
  if (box.size.width <= 0 || box.size.height <= 0) return;
  const float w = kRingWidth;
  // The strips lie outside the box, and the bottom and top ones also cover the corners: a box 100
  // wide gets strips 108 wide.
  const Rect sides[] = {
      {box.getMinX() - w, box.getMinY() - w, box.size.width + 2 * w, w},
      {box.getMinX() - w, box.getMaxY(), box.size.width + 2 * w, w},
      {box.getMinX() - w, box.getMinY(), w, box.size.height},
      {box.getMaxX(), box.getMinY(), w, box.size.height},
  };
  for (const Rect& r : sides) {
    RectDraw draw;
    draw.placement.toWorld = AffineTransform{1, 0, 0, 1, r.getMinX(), r.getMinY()};
    draw.placement.size = r.size;
    draw.placement.corners = draw.placement.toWorld.corners(Rect(0, 0, r.size.width, r.size.height));
    draw.color = kRingColour;
    renderer.drawRect(draw);
  }
}

}  // namespace eng
