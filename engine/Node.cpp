/*
 * Implements the scene tree: child lists sorted by z-order, enter and exit passes, transforms and
 * drawing. addChild and detachChild drive the enter and exit passes while this node is running;
 * actions and schedules given to a node that is not running are handed over paused, and onEnter
 * resumes them. The life-cycle passes walk a retained copy of the child list and recheck parent_,
 * because a callback may alter the tree. visit passes a world transform down the tree, while
 * nodeToWorldTransform composes one by climbing the parents.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/TouchDispatcher.h"

namespace eng {
namespace {

unsigned long g_nextArrival = 0;

// The clip rectangles in force during one draw traversal (main thread only).
std::vector<Rect>& clipStack() {
  static std::vector<Rect> stack;
  return stack;
}

// Keeps the nodes of a child list alive while their callbacks run.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
  // The copy also keeps the caller's loop valid when a callback adds or removes children.
  return {children.begin(), children.end()};
}

}  // namespace

Node::Node() = default;

Node::~Node() {
  // A child retained elsewhere outlives this node, so its parent_ is cleared before the release to
  // avoid a dangling pointer.
  for (Node* child : children_) {
    child->parent_ = nullptr;
    child->release();
  }
}

// --- geometry ---

void Node::setPosition(Vec2 position) { position_ = position; }
void Node::setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
void Node::setContentSize(Size size) { contentSize_ = size; }
void Node::setScale(float scale) { scaleX_ = scaleY_ = scale; }
void Node::setScaleX(float scaleX) { scaleX_ = scaleX; }
void Node::setScaleY(float scaleY) { scaleY_ = scaleY; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->isVisible()) return false;
  return true;
}

Rect Node::clipRectInWorld() const {
  // A rotated node clips to the upright box around its corners: 100 x 100 turned 45 degrees gives
  // about 141 x 141.
  return nodeToWorldTransform().boundingBox(Rect(0, 0, contentSize_.width, contentSize_.height));
}

bool Node::isInsideClippingAncestors(Vec2 worldPoint) const {
  // Starts at the parent, since a node's own clipping applies to its children only.
  for (const Node* n = parent_; n; n = n->parent_)
    if (n->clipsChildren_ && !n->clipRectInWorld().containsPoint(worldPoint)) return false;
  return true;
}

// --- tree ---

void Node::insertChild(Node* child, int zOrder) {
  child->zOrder_ = zOrder;
  child->arrival_ = ++g_nextArrival;
  // After every sibling of the same or a lower z: z first, then arrival.
  auto at = std::upper_bound(children_.begin(), children_.end(), zOrder,
                             [](int z, const Node* n) { return z < n->zOrder_; });
  // With z-orders -1, 0, 0, 2 a new 0 goes in at index 3. The binary search relies on children_
  // already being sorted.
  children_.insert(at, child);
}

void Node::addChild(Node* child, int zOrder, int tag) {
  if (!child) return;
  if (child->parent_ || child == this) {
    Log("addChild: the node already has a parent");
    return;
  }
  // This reference belongs to the tree; detachChild hands it to the pool, or the destructor
  // releases it.
  child->retain();
  child->tag_ = tag;
  insertChild(child, zOrder);
  child->parent_ = this;
  if (running_) {
    RefPtr<Node> keep(child);
    child->onEnter();
    // onEnter can be overridden and may have removed the child, so its state is checked again.
    if (child->parent_ == this && child->running_ && !child->entranceFinished_)
      child->onEntranceFinished();
  }
}

Node* Node::getChildByTag(int tag) const {
  for (Node* child : children_)
    if (child->tag_ == tag) return child;
  return nullptr;
}

void Node::reorderChild(Node* child, int zOrder) {
  if (!child || child->parent_ != this) return;
  // The parent check above guarantees that find succeeds. Even with an unchanged z-order the child
  // moves behind its equals in the list, so it is drawn after them.
  children_.erase(std::find(children_.begin(), children_.end(), child));
  insertChild(child, zOrder);
}

void Node::detachChild(Node* child, bool cleanup) {
  RefPtr<Node> keep(child);
  // Without cleanup, the exit leaves schedules and actions merely paused, and they resume if the
  // child is added to a running parent again.
  if (running_ && child->running_) child->onExit();
  if (cleanup) child->cleanup();
  // The exit may already have taken it away.
  if (child->parent_ != this) return;
  children_.erase(std::find(children_.begin(), children_.end(), child));
  child->parent_ = nullptr;
  // Freed with the pool, not now: the caller may be the child's own callback.
  child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->parent_ != this) return;
  detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  // A child that an earlier callback already removed is skipped, and one added during the loop
  // stays.
  for (auto& child : snapshot(children_))
    if (child->parent_ == this) detachChild(child.get(), cleanup);
}

// --- life cycle ---

void Node::onEnter() {
  // Set before the children enter: a child added from one of their callbacks is not in the
  // snapshot, so addChild must see a running parent to enter it.
  running_ = true;
  for (auto& child : snapshot(children_))
    if (child->parent_ == this && !child->running_) child->onEnter();
  Director* d = Director::instance();
  d->getScheduler()->resumeTarget(this);
  d->getActionManager()->resumeTarget(this);
}

void Node::onEntranceFinished() {
  // A child added during a scene transition has already finished its entrance in addChild; its own
  // flag keeps this pass from telling it twice.
  entranceFinished_ = true;
  for (auto& child : snapshot(children_))
    if (child->parent_ == this && child->running_ && !child->entranceFinished_)
      child->onEntranceFinished();
}

void Node::onExit() {
  Director* d = Director::instance();
  d->getScheduler()->pauseTarget(this);
  d->getActionManager()->pauseTarget(this);
  // Cleared before the children exit, so a child added to this node by their callbacks is not
  // entered.
  running_ = false;
  entranceFinished_ = false;
  for (auto& child : snapshot(children_))
    if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllSelectors();
  // Only existing handles go null; one made later gets a fresh flag. The children stay attached.
  invalidateWeakHandles();
  for (auto& child : snapshot(children_)) child->cleanup();
}

// --- coordinates ---

AffineTransform Node::nodeToParentTransform() const {
  // Negated because positive rotation_ is clockwise while cos and sin turn counterclockwise: at 90
  // degrees s is -1, and the node's x axis points down.
  const float rad = -rotation_ * std::numbers::pi_v<float> / 180.0f;
  const float c = rotation_ == 0 ? 1.0f : std::cos(rad);
  const float s = rotation_ == 0 ? 0.0f : std::sin(rad);
  AffineTransform t{c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_, position_.x, position_.y};
  const Vec2 ap = getAnchorPointInPoints();
  // Shifts the origin so that the anchor lands on position_. Size 100 x 40, anchor (0.5, 0.5),
  // scale 2 and position (200, 100) give ap (50, 20) and an origin at (100, 60).
  t.tx -= t.a * ap.x + t.c * ap.y;
  t.ty -= t.b * ap.x + t.d * ap.y;
  return t;
}

AffineTransform Node::nodeToWorldTransform() const {
  AffineTransform t = nodeToParentTransform();
  // Each parent's transform applies after the one built so far; the reverse order would misplace
  // nodes under rotated or scaled parents.
  for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().after(t);
  return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Vec2 Node::toNodeSpace(Vec2 worldPoint) const {
  return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::toWorldSpace(Vec2 nodePoint) const {
  return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
  // With the anchor at (50, 20), node-space point (60, 30) becomes (10, 10); convertToWorldSpaceAR
  // adds the same offset back.
  return toNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
  return toWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return touch ? toNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
  return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
  // Includes this node's own scale and rotation, but not those of its ancestors.
  return nodeToParentTransform().boundingBox(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- actions ---

Action* Node::runAction(Action* action) {
  if (action) Director::instance()->getActionManager()->addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() {
  Director::instance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
  // The target check keeps one node from stopping an action that runs on another.
  if (action && action->getTarget() == this)
    Director::instance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
  Director::instance()->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
  return Director::instance()->getActionManager()->getActionByTag(tag, const_cast<Node*>(this));
}

size_t Node::getNumberOfRunningActions() const {
  return Director::instance()->getActionManager()->getNumberOfRunningActionsInTarget(
      const_cast<Node*>(this));
}

// --- schedules ---

void Node::scheduleSelector(ScheduleSelector selector, float interval, unsigned repeat,
                            float delay) {
  Director::instance()->getScheduler()->schedule(this, selector, interval, repeat, delay,
                                                 !running_);
}

void Node::unscheduleSelector(ScheduleSelector selector) {
  Director::instance()->getScheduler()->unschedule(this, selector);
}

bool Node::isSelectorScheduled(ScheduleSelector selector) const {
  return Director::instance()->getScheduler()->isScheduled(const_cast<Node*>(this), selector);
}

void Node::schedule(const std::string& key, ScheduleFunc func, float interval, unsigned repeat,
                    float delay) {
  Director::instance()->getScheduler()->schedule(this, key, std::move(func), interval, repeat,
                                                 delay, !running_);
}

void Node::unschedule(const std::string& key) {
  Director::instance()->getScheduler()->unschedule(this, key);
}

void Node::unscheduleAllSelectors() {
  Director::instance()->getScheduler()->unscheduleAllForTarget(this);
}

// --- drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
  if (!isVisible()) return;
  const AffineTransform toWorld = parentToWorld.after(nodeToParentTransform());
  const bool clip = clipsChildren_ && !children_.empty();
  Rect clipRect;
  if (clip) {
    clipRect = toWorld.boundingBox(Rect(0, 0, contentSize_.width, contentSize_.height));
    // The top entry is enough, because each one pushed was already intersected with those below
    // it.
    if (!clipStack().empty()) clipRect = clipRect.intersection(clipStack().back());
  }
  // Each batch pushes and pops its own clip, so draw runs between them outside this node's clip.
  // An empty batch issues no clip calls.
  auto drawChildren = [&](size_t from, size_t to) {
    if (from == to) return;
    if (clip) {
      clipStack().push_back(clipRect);
      renderer.pushClip(clipRect);
    }
    // Walks the live list, so draw overrides must not add or remove children.
    for (size_t i = from; i < to; ++i) children_[i]->visit(renderer, toWorld);
    if (clip) {
      renderer.popClip();
      clipStack().pop_back();
    }
  };
  // With z-orders -2, -1, 0, 3 this ends at 2: two children are drawn beneath the node and two
  // above it.
  size_t firstAbove = 0;
  while (firstAbove < children_.size() && children_[firstAbove]->zOrder_ < 0) ++firstAbove;
  drawChildren(0, firstAbove);
  draw(renderer, toWorld);
  drawChildren(firstAbove, children_.size());
}

void Node::draw(Renderer&, const AffineTransform&) {}

DrawPlacement Node::placement(const AffineTransform& toWorld) const {
  const Rect local(0, 0, contentSize_.width, contentSize_.height);
  // The corners come from the full transform, so they keep the rotation, unlike a bounding box.
  return {toWorld, contentSize_, toWorld.corners(local)};
}

}  // namespace eng
