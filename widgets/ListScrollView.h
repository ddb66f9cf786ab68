#pragma once
// The scrolling list of every list screen: a tall container of rows seen
// through a fixed window, dragged with one finger, gliding after a flick,
// pulled a little past either end and springing back.
//
// The vertical axis is top-anchored: the container's y (the content offset)
// is 0 with the first rows at the top of the window and grows as the list is
// pushed up, to content height - view height with the last rows at the
// bottom. So on y the "maximum" offset (0) is the lower number.
//
// Content size: setContentSize / getContentSize are the container's (the
// rows), the view's own node size is the view size.
#include <vector>

#include "engine/FocusNavigator.h"
#include "engine/Layer.h"

class ListScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ListScrollView*) {}
  virtual void scrollViewDidZoom(ListScrollView*) {}
};

enum ScrollViewDirection {
  kScrollViewDirectionHorizontal = 0,
  kScrollViewDirectionVertical = 1,
  kScrollViewDirectionBoth = 2,
};

class ListScrollView : public eng::Layer, public eng::ScrollArea {
 public:
  static constexpr int kTouchPriority = 0;
  // How far past either end a drag may pull, as a share of the view size.
  static constexpr float kInsetRatio = 0.2f;
  static constexpr float kDeceleration = 0.95f;
  static constexpr float kMinGlide = 1.0f;
  static constexpr float kBounceDuration = 0.15f;

  static ListScrollView* create();
  bool init() override;
  ListScrollView();

  void setViewSize(eng::Size size);
  eng::Size getViewSize() const { return m_ViewSize; }
  // The container's size; recomputes the insets.
  void setContentSize(eng::Size size) override;
  eng::Size getContentSize() const;
  // Removes every child; `node` becomes the only child, placed by its
  // lower-left corner.
  void setContainer(eng::Node* node);
  eng::Node* getContainer() const { return m_pContainer; }
  // Rows go into the container, placed by their lower-left corner.
  void addChild(eng::Node* child, int zOrder, int tag) override;
  using eng::Layer::addChild;

  void setDirection(int direction) { m_nDirection = direction; }
  int getDirection() const { return m_nDirection; }
  void setBounceable(bool bounceable) { m_bBounceable = bounceable; }
  bool isBounceable() const { return m_bBounceable; }
  void setClippingToBounds(bool clipping);
  bool isClippingToBounds() const { return m_bClippingToBounds; }
  // Disabling also forgets the tracked touches.
  void setTouchEnabled(bool enabled);
  void setDelegate(ScrollViewDelegate* delegate) { m_pDelegate = delegate; }
  ScrollViewDelegate* getDelegate() const { return m_pDelegate; }

  // Animated: the container moves there in 0.15 s.
  void setContentOffset(eng::Vec2 offset, bool animated = false);
  eng::Vec2 getContentOffset() const;
  eng::Vec2 maxContainerOffset() const;
  eng::Vec2 minContainerOffset() const;
  // `offset` kept within the scroll range on both axes; on y a list shorter
  // than its window gets 0 (its top at the window's top).
  eng::Vec2 ClampOffset(eng::Vec2 offset) const;
  eng::Vec2 getMaxInset() const { return m_MaxInset; }
  eng::Vec2 getMinInset() const { return m_MinInset; }

  bool isDragging() const { return m_bDragging; }

  // Keys: scrolled at once, within the ends.
  void scrollToShow(const eng::Rect& worldBox) override;
  void scrollByPage(int direction) override;
  eng::Rect viewInWorld() const override;
  bool isTouchMoved() const { return m_bTouchMoved; }
  size_t getTouchCount() const { return m_Touches.size(); }
  eng::Vec2 getScrollDistance() const { return m_ScrollDistance; }
  bool isGliding() const;

  bool onTouchBegan(eng::Touch* touch) override;
  void onTouchMoved(eng::Touch* touch) override;
  void onTouchEnded(eng::Touch* touch) override;
  void onTouchCancelled(eng::Touch* touch) override;
  void onExit() override;

 protected:
  // Back into the bounds after a drag or a glide.
  virtual void relocateContainer(bool animated);
  // Where relocateContainer puts a container at `from`.
  eng::Vec2 SnapTarget(eng::Vec2 from) const;

 private:
  void updateInset();
  eng::Rect ViewRect() const;
  void forgetTouch(eng::Touch* touch);
  void deaccelerateScrolling(float dt);
  void performedAnimatedScroll(float dt);
  void stoppedAnimatedScroll();
  void NotifyScroll();

  eng::Size m_ViewSize;
  eng::Node* m_pContainer;
  int m_nDirection;
  bool m_bBounceable;
  bool m_bClippingToBounds;
  eng::Vec2 m_MaxInset;
  eng::Vec2 m_MinInset;
  std::vector<eng::Touch*> m_Touches;
  bool m_bDragging;
  bool m_bTouchMoved;
  eng::Vec2 m_TouchPoint;
  eng::Vec2 m_ScrollDistance;
  float m_fTouchLength;
  float m_fMinScale;
  float m_fMaxScale;
  ScrollViewDelegate* m_pDelegate;
};

// Asked for the next page when a list is pushed up past its last row.
class ScrollDelegate {
 public:
  virtual ~ScrollDelegate() = default;
  virtual void onNext() {}
};

// The rankings list: a scroll view that tells its owner when it was
// released beyond its last row.
class MyScrollView : public ListScrollView {
 public:
  static MyScrollView* create();
  MyScrollView() = default;

  void SetScrollDelegate(ScrollDelegate* delegate) { m_pScrollDelegate = delegate; }
  ScrollDelegate* GetScrollDelegate() const { return m_pScrollDelegate; }
  bool IsPulledPastEnd() const { return m_bPulledPastEnd; }

 protected:
  void relocateContainer(bool animated) override;

 private:
  ScrollDelegate* m_pScrollDelegate = nullptr;
  bool m_bPulledPastEnd = false;
};
