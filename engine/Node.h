#pragma once
// The scene-graph node. Children are ordered by z-order, then by arrival;
// drawing runs in that order, negative z before the parent itself. Colour and
// opacity belong to the node alone (no cascade); visibility cascades for
// drawing and for touches.
#include <climits>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"

namespace eng {

class Action;
class Renderer;
struct DrawPlacement;
class Touch;

inline constexpr int kInvalidTag = -1;

class Node : public Ref {
 public:
  ENG_CREATE_FUNC(Node)
  Node();
  ~Node() override;
  virtual bool init() { return true; }

  // --- geometry ---
  virtual void setPosition(Vec2 position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }

  // (0,0) lower left, (1,1) upper right of the content; the position places
  // this point in the parent.
  virtual void setAnchorPoint(Vec2 anchor);
  Vec2 getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  }
  virtual void setContentSize(Size size);
  Size getContentSize() const { return contentSize_; }

  virtual void setScale(float scale);
  virtual void setScaleX(float scaleX);
  virtual void setScaleY(float scaleY);
  // Scale X (meaningful when both scales are equal).
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, clockwise.
  virtual void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  // --- look ---
  virtual void setColor(const Color3B& color) { color_ = color; }
  virtual const Color3B& getColor() const { return color_; }
  virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
  virtual uint8_t getOpacity() const { return opacity_; }
  virtual void setVisible(bool visible) { visible_ = visible; }
  virtual bool isVisible() const { return visible_; }
  // Visible itself and every ancestor.
  bool isVisibleInTree() const;

  // Children drawn only inside this node's rectangle (0,0,content size) as
  // it lies in the world; touches outside it do not reach menu items below.
  void setClipsChildren(bool clips) { clipsChildren_ = clips; }
  bool clipsChildren() const { return clipsChildren_; }
  // The clipping rectangle in world design points.
  Rect clipRectInWorld() const;
  // False when a clipping ancestor's rectangle leaves out the world point.
  bool isInsideClippingAncestors(Vec2 worldPoint) const;

  // --- tree ---
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  int getZOrder() const { return zOrder_; }
  Node* getParent() const { return parent_; }
  const std::vector<Node*>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }

  // Retains the child. On a running parent the child enters and finishes its
  // entrance before addChild returns.
  virtual void addChild(Node* child, int zOrder, int tag);
  void addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kInvalidTag); }
  void addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }
  // Direct children only; the first in child order.
  Node* getChildByTag(int tag) const;
  virtual void reorderChild(Node* child, int zOrder);

  // The child exits (when running), is cleaned up when asked, and is released
  // at the end of the frame, so a node removed inside its own callback stays
  // usable until that callback returns.
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  virtual void removeAllChildrenWithCleanup(bool cleanup);

  // --- life cycle: overrides must call the base ---
  // Joined a running tree; children enter inside the base call (so a
  // handler registered before calling the base is asked after the
  // children's). Schedules and actions resume.
  virtual void onEnter();
  // The entrance has finished (at once when added to a running parent; after
  // a scene transition otherwise). Children after their parent.
  virtual void onEntranceFinished();
  // Left the running tree; children exit inside the base call. Schedules
  // and actions pause until the next enter.
  virtual void onExit();
  // Stops every action and schedule of this node and its subtree; weak
  // handles to them read null afterwards.
  virtual void cleanup();
  bool isRunning() const { return running_; }
  bool isEntranceFinished() const { return entranceFinished_; }

  // --- coordinates ---
  AffineTransform nodeToParentTransform() const;
  AffineTransform nodeToWorldTransform() const;
  AffineTransform worldToNodeTransform() const;
  Vec2 toNodeSpace(Vec2 worldPoint) const;
  Vec2 toWorldSpace(Vec2 nodePoint) const;
  // The same, relative to the anchor point instead of the lower-left corner.
  Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
  Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
  Vec2 convertTouchToNodeSpace(const Touch* touch) const;
  Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
  // The content rectangle in the parent's space (axis aligned).
  Rect getBoundingBox() const;

  // --- actions ---
  // Runs on the director's action manager; paused until the node runs.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // --- schedules on the director's scheduler; paused until the node runs ---
  template <class M>
  void schedule(void (M::*method)(float), float interval = 0, unsigned repeat = kRepeatForever,
                float delay = 0) {
    scheduleSelector(static_cast<ScheduleSelector>(method), interval, repeat, delay);
  }
  template <class M>
  void scheduleOnce(void (M::*method)(float), float delay) {
    scheduleSelector(static_cast<ScheduleSelector>(method), 0, 0, delay);
  }
  template <class M>
  void unschedule(void (M::*method)(float)) {
    unscheduleSelector(static_cast<ScheduleSelector>(method));
  }
  template <class M>
  bool isScheduled(void (M::*method)(float)) const {
    return isSelectorScheduled(static_cast<ScheduleSelector>(method));
  }
  void schedule(const std::string& key, ScheduleFunc func, float interval = 0,
                unsigned repeat = kRepeatForever, float delay = 0);
  void unschedule(const std::string& key);
  void unscheduleAllSelectors();
  void scheduleSelector(ScheduleSelector selector, float interval, unsigned repeat, float delay);
  void unscheduleSelector(ScheduleSelector selector);
  bool isSelectorScheduled(ScheduleSelector selector) const;

  // --- drawing ---
  // Draws this node and its subtree (skipped when invisible).
  void visit(Renderer& renderer, const AffineTransform& parentToWorld);
  // Draws this node alone; `toWorld` maps its content space to the world.
  virtual void draw(Renderer& renderer, const AffineTransform& toWorld);
  // The content rectangle placed in the world, for draw().
  DrawPlacement placement(const AffineTransform& toWorld) const;

 private:
  void insertChild(Node* child, int zOrder);
  void detachChild(Node* child, bool cleanup);
  void sortChildren();

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
  Color3B color_ = kWhite;
  uint8_t opacity_ = 255;
  bool visible_ = true;
  bool running_ = false;
  bool entranceFinished_ = false;
  bool clipsChildren_ = false;
  int tag_ = kInvalidTag;
  int zOrder_ = 0;
  unsigned long arrival_ = 0;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
};

}  // namespace eng
