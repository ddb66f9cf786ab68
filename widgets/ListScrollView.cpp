/*
 * Scrolls a container node inside a fixed window. Touches are tracked in m_Touches: one finger
 * moves the container through setContentOffset, two fingers only zoom. Lifting a finger that has
 * moved starts deaccelerateScrolling, which steps on until it is slow or at a bound and then lets
 * relocateContainer spring the list back. Drags are held to the insets, which setContentSize
 * refreshes, so set the view size before the content size. Key scrolling skips the glide and jumps
 * straight to a clamped offset.
 */
#include "widgets/ListScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Director.h"

ListScrollView* ListScrollView::create() { return eng::createAutoreleased<ListScrollView>(); }

ListScrollView::ListScrollView()
    : m_pContainer(nullptr),
      m_nDirection(kScrollViewDirectionBoth),
      m_bBounceable(true),
      m_bClippingToBounds(true),
      m_bDragging(false),
      m_bTouchMoved(false),
      m_fTouchLength(0),
      m_fMinScale(1),
      m_fMaxScale(1),
      m_pDelegate(nullptr) {}

bool ListScrollView::init() {
  if (!eng::Layer::init()) return false;
  // Before the lists' own menus (priority 1), after the overlays that hold
  // them (0, registered earlier); never swallowing, so both see each touch.
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(false);
  setViewSize({200, 200});
  setContainer(eng::Layer::create());
  setClippingToBounds(true);
  setTouchEnabled(true);
  return true;
}

// Goes to the base class because this class's own setContentSize resizes the container. The insets
// keep their old values until the next setContentSize.
void ListScrollView::setViewSize(eng::Size size) {
  m_ViewSize = size;
  eng::Layer::setContentSize(size);
}

void ListScrollView::setContentSize(eng::Size size) {
  // With no container there are no rows to size, so the call sizes the view's own node.
  if (!m_pContainer) {
    eng::Layer::setContentSize(size);
    return;
  }
  m_pContainer->setContentSize(size);
  updateInset();
}

eng::Size ListScrollView::getContentSize() const {
  return m_pContainer ? m_pContainer->getContentSize() : eng::Size();
}

void ListScrollView::setContainer(eng::Node* node) {
  if (!node) return;
  removeAllChildrenWithCleanup(true);
  m_pContainer = node;
  m_pContainer->setAnchorPoint({0, 0});
  eng::Layer::addChild(m_pContainer, m_pContainer->getZOrder(), m_pContainer->getTag());
  setViewSize(m_ViewSize);
}

void ListScrollView::addChild(eng::Node* child, int zOrder, int tag) {
  if (!child) return;
  child->setAnchorPoint({0, 0});
  // The container has to hang on the view itself; passing it on to m_pContainer would add it to
  // itself.
  if (child == m_pContainer || !m_pContainer)
    eng::Layer::addChild(child, zOrder, tag);
  else
    m_pContainer->addChild(child, zOrder, tag);
}

void ListScrollView::setClippingToBounds(bool clipping) {
  m_bClippingToBounds = clipping;
  setClipsChildren(clipping);
}

void ListScrollView::setTouchEnabled(bool enabled) {
  eng::Layer::setTouchEnabled(enabled);
  if (enabled) return;
  m_Touches.clear();
  m_bDragging = false;
  m_bTouchMoved = false;
}

eng::Vec2 ListScrollView::getContentOffset() const {
  return m_pContainer ? m_pContainer->getPosition() : eng::Vec2();
}

eng::Vec2 ListScrollView::maxContainerOffset() const { return {0, 0}; }

// The offset that shows the far end of the content, after scaling. With a 200 x 200 window and 500
// x 500 content it is (-300, 300). Content only 150 high gives y = -50, on the other side of the
// maximum 0, so callers that clamp must choose which bound wins.
eng::Vec2 ListScrollView::minContainerOffset() const {
  if (!m_pContainer) return {0, 0};
  const eng::Size size = m_pContainer->getContentSize();
  return {m_ViewSize.width - size.width * m_pContainer->getScaleX(),
          size.height * m_pContainer->getScaleY() - m_ViewSize.height};
}

// Widens the scroll range by a fifth of the window at each end. For a window 200 high and content
// 500 high the y range 0..300 becomes -40..340; the signs on y are flipped because its maximum is
// the lower number.
void ListScrollView::updateInset() {
  const eng::Vec2 max = maxContainerOffset(), min = minContainerOffset();
  const float dx = m_ViewSize.width * kInsetRatio, dy = m_ViewSize.height * kInsetRatio;
  m_MaxInset = {max.x + dx, max.y - dy};
  m_MinInset = {min.x - dx, min.y + dy};
}

void ListScrollView::NotifyScroll() {
  if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
}

void ListScrollView::setContentOffset(eng::Vec2 offset, bool animated) {
  if (!m_pContainer) return;
  if (!animated) {
    m_pContainer->setPosition(offset);
    NotifyScroll();
    return;
  }
  // Drops a move still running together with its closing call, so the old move cannot fight the
  // new one or end its notices early.
  m_pContainer->stopAllActions();
  m_pContainer->runAction(eng::Sequence::create(
      {eng::MoveTo::create(kBounceDuration, offset),
       eng::Call::create(this, &ListScrollView::stoppedAnimatedScroll)}));
  // MoveTo shifts the container without passing through setContentOffset, so this scheduled method
  // tells the delegate while the move runs.
  schedule(&ListScrollView::performedAnimatedScroll);
}

void ListScrollView::performedAnimatedScroll(float) {
  // A drag sends its own notices through setContentOffset, so these stop once a finger takes over.
  if (m_bDragging) {
    unschedule(&ListScrollView::performedAnimatedScroll);
    return;
  }
  NotifyScroll();
}

void ListScrollView::stoppedAnimatedScroll() {
  unschedule(&ListScrollView::performedAnimatedScroll);
  // The last step of the move lands after the final notice of the frame.
  NotifyScroll();
}

eng::Rect ListScrollView::ViewRect() const {
  return eng::Rect(toWorldSpace({0, 0}), m_ViewSize);
}

bool ListScrollView::isGliding() const {
  return isScheduled(&ListScrollView::deaccelerateScrolling);
}

bool ListScrollView::onTouchBegan(eng::Touch* touch) {
  if (!isVisibleInTree() || !m_pContainer) return false;
  // At most two fingers; none once the first has moved.
  if (m_Touches.size() >= 2 || m_bTouchMoved || !ViewRect().containsPoint(touch->getLocation()))
    return false;
  if (std::find(m_Touches.begin(), m_Touches.end(), touch) == m_Touches.end())
    m_Touches.push_back(touch);
  if (m_Touches.size() == 1) {
    // Measured in the view's space, not the container's: the container moves with the finger, so
    // its own coordinates would hide the travel.
    m_TouchPoint = convertTouchToNodeSpace(touch);
    m_bTouchMoved = false;
    m_bDragging = true;
    m_ScrollDistance = {0, 0};
    m_fTouchLength = 0;
  } else if (m_Touches.size() == 2) {
    const eng::Vec2 a = convertTouchToNodeSpace(m_Touches[0]);
    const eng::Vec2 b = convertTouchToNodeSpace(m_Touches[1]);
    m_TouchPoint = (a + b) * 0.5f;
    m_fTouchLength = m_pContainer->convertTouchToNodeSpace(m_Touches[0])
                         .distance(m_pContainer->convertTouchToNodeSpace(m_Touches[1]));
    // Clearing the flag turns the drag into a pinch: onTouchMoved scrolls only while it is set and
    // zooms only while it is not.
    m_bDragging = false;
  }
  return true;
}

void ListScrollView::onTouchMoved(eng::Touch* touch) {
  if (!isVisibleInTree() || !m_pContainer) return;
  if (std::find(m_Touches.begin(), m_Touches.end(), touch) == m_Touches.end()) return;
  if (m_Touches.size() == 1 && m_bDragging) {
    m_bTouchMoved = true;
    const eng::Vec2 point = convertTouchToNodeSpace(touch);
    eng::Vec2 move = point - m_TouchPoint;
    // Stored before the window test below, so a finger that leaves the window and returns does not
    // make the list jump by the distance covered outside.
    m_TouchPoint = point;
    if (!ViewRect().containsPoint(toWorldSpace(point))) return;
    if (m_nDirection == kScrollViewDirectionVertical) move.x = 0;
    if (m_nDirection == kScrollViewDirectionHorizontal) move.y = 0;
    const eng::Vec2 to = m_pContainer->getPosition() + move;
    // y: the maximum inset is the lower number (see the header).
    const eng::Vec2 clamped(std::max(std::min(to.x, m_MaxInset.x), m_MinInset.x),
                            std::min(std::max(to.y, m_MaxInset.y), m_MinInset.y));
    // Kept after the finger lifts as the first step of the glide.
    m_ScrollDistance = move - (clamped - to);
    setContentOffset(clamped);
  } else if (m_Touches.size() == 2 && !m_bDragging) {
    // Pinching: the zoom is held to [min scale, max scale], which is 1.
    const float length = m_pContainer->convertTouchToNodeSpace(m_Touches[0])
                             .distance(m_pContainer->convertTouchToNodeSpace(m_Touches[1]));
    // Two fingers that began on the same spot give a starting length of 0; the fallback to 1
    // avoids dividing by it.
    const float wanted = m_fTouchLength > 0 ? m_pContainer->getScale() * length / m_fTouchLength : 1;
    m_pContainer->setScale(std::clamp(wanted, m_fMinScale, m_fMaxScale));
    if (m_pDelegate) m_pDelegate->scrollViewDidZoom(this);
  }
}

// The flags reset only when the last finger goes. A finger left over from a pinch therefore finds
// m_bDragging false and scrolls nothing.
void ListScrollView::forgetTouch(eng::Touch* touch) {
  m_Touches.erase(std::remove(m_Touches.begin(), m_Touches.end(), touch), m_Touches.end());
  if (!m_Touches.empty()) return;
  m_bDragging = false;
  m_bTouchMoved = false;
}

void ListScrollView::onTouchEnded(eng::Touch* touch) {
  if (std::find(m_Touches.begin(), m_Touches.end(), touch) == m_Touches.end()) return;
  // Has to come before forgetTouch, which clears both the touch and the moved flag tested here. A
  // tap without movement starts no glide.
  if (m_Touches.size() == 1 && m_bTouchMoved && isVisibleInTree())
    schedule(&ListScrollView::deaccelerateScrolling);
  forgetTouch(touch);
}

void ListScrollView::onExit() {
  // The dispatcher forgets the view's touches when it leaves.
  m_Touches.clear();
  m_bDragging = false;
  m_bTouchMoved = false;
  eng::Layer::onExit();
}

void ListScrollView::onTouchCancelled(eng::Touch* touch) {
  if (std::find(m_Touches.begin(), m_Touches.end(), touch) == m_Touches.end()) return;
  // Read before forgetTouch wipes the state it depends on.
  const bool moved = m_Touches.size() == 1 && m_bTouchMoved;
  forgetTouch(touch);
  // No glide; but a drag the system cut off must not leave the list
  // pulled past its end.
  if (moved) relocateContainer(true);
}

// One step of the glide: move by m_ScrollDistance, then shrink it by 5 percent. A free glide
// starting at 10 points a step goes on with 9.5, then 9.025, and after 45 steps has dropped below
// kMinGlide, which ends it.
void ListScrollView::deaccelerateScrolling(float) {
  // A finger put down during a glide sets m_bDragging, so the list stops under it.
  if (m_bDragging || !m_pContainer) {
    unschedule(&ListScrollView::deaccelerateScrolling);
    return;
  }
  const eng::Vec2 to = m_pContainer->getPosition() + m_ScrollDistance;
  // A bounceable list may glide on into the inset and is pulled back at the end; otherwise the
  // glide stops at the true ends.
  const eng::Vec2 maxB = m_bBounceable ? m_MaxInset : maxContainerOffset();
  const eng::Vec2 minB = m_bBounceable ? m_MinInset : minContainerOffset();
  const eng::Vec2 clamped(std::max(std::min(to.x, maxB.x), minB.x),
                          std::min(std::max(to.y, maxB.y), minB.y));
  m_ScrollDistance = (m_ScrollDistance - (clamped - to)) * kDeceleration;
  setContentOffset(clamped);
  const bool slow = std::fabs(m_ScrollDistance.x) <= kMinGlide && std::fabs(m_ScrollDistance.y) <= kMinGlide;
  const bool atBound = clamped.x == maxB.x || clamped.x == minB.x || clamped.y == maxB.y || clamped.y == minB.y;
  if (slow || atBound) {
    unschedule(&ListScrollView::deaccelerateScrolling);
    relocateContainer(true);
  }
}

// For a window 200 high and content 500 high, y = 320 becomes 300 and y = -15 becomes 0. With
// content 150 high the minimum is -50, so y = 10 is first cut to -50 and then raised to 0.
eng::Vec2 ListScrollView::ClampOffset(eng::Vec2 offset) const {
  const eng::Vec2 min = minContainerOffset(), max = maxContainerOffset();
  // A list narrower or shorter than its window gets 0 on that axis. On y the
  // maximum (0) is the lower number.
  return {std::min(std::max(offset.x, min.x), max.x), std::max(std::min(offset.y, min.y), max.y)};
}

// Only the axes the list scrolls on are corrected; the other keeps the value it came with.
eng::Vec2 ListScrollView::SnapTarget(eng::Vec2 from) const {
  const eng::Vec2 min = minContainerOffset(), max = maxContainerOffset();
  eng::Vec2 to = from;
  if (m_nDirection == kScrollViewDirectionHorizontal || m_nDirection == kScrollViewDirectionBoth)
    to.x = std::max(std::min(from.x, max.x), min.x);
  // Order matters: a list shorter than its window goes back to 0 (its top
  // at the window's top).
  if (m_nDirection == kScrollViewDirectionVertical || m_nDirection == kScrollViewDirectionBoth)
    to.y = std::max(std::min(from.y, min.y), max.y);
  return to;
}

void ListScrollView::relocateContainer(bool animated) {
  if (!m_pContainer) return;
  const eng::Vec2 from = m_pContainer->getPosition();
  const eng::Vec2 to = SnapTarget(from);
  if (!(to == from)) setContentOffset(to, animated);
}

MyScrollView* MyScrollView::create() { return eng::createAutoreleased<MyScrollView>(); }

// Reached when a glide ends or a moved drag is cancelled, in place of the base version. It adds
// the request for the next page before the spring back.
void MyScrollView::relocateContainer(bool animated) {
  eng::Node* container = getContainer();
  if (!container) return;
  const eng::Vec2 from = container->getPosition();
  // Pushed up beyond the last row: the owner may fetch the next page.
  m_bPulledPastEnd = from.y > minContainerOffset().y;
  const eng::Vec2 to = SnapTarget(from);
  // Content shorter than the window has a negative minimum, so the flag above is true even when
  // the list rests at 0. Leaving here keeps such a list from asking for a page.
  if (to == from) return;
  // The target is already fixed, so rows the owner adds inside onNext do not change where this
  // move ends.
  if (m_bPulledPastEnd && m_pScrollDelegate) m_pScrollDelegate->onNext();
  setContentOffset(to, animated);
}

eng::Rect ListScrollView::viewInWorld() const {
  return nodeToWorldTransform().boundingBox(eng::Rect(0, 0, m_ViewSize.width, m_ViewSize.height));
}

// Takes a box in world coordinates and moves the list just far enough. In a window spanning y 100
// to 300, a box whose bottom is at 60 raises the offset by 40, pushing the list up. A box that
// overhangs both edges is aligned by its bottom, or by its right edge in a horizontal list. A list
// that scrolls both ways is moved on y only.
void ListScrollView::scrollToShow(const eng::Rect& box) {
  const eng::Rect view = viewInWorld();
  eng::Vec2 offset = getContentOffset();
  // Moving the list by d moves the box by d.
  if (m_nDirection == kScrollViewDirectionHorizontal) {
    if (box.getMaxX() > view.getMaxX()) offset.x -= box.getMaxX() - view.getMaxX();
    else if (box.getMinX() < view.getMinX()) offset.x += view.getMinX() - box.getMinX();
  } else {
    if (box.getMinY() < view.getMinY()) offset.y += view.getMinY() - box.getMinY();
    else if (box.getMaxY() > view.getMaxY()) offset.y -= box.getMaxY() - view.getMaxY();
  }
  setContentOffset(ClampOffset(offset));
}

// A positive direction goes towards the end of the list. With a window 200 high, content 500 high
// and the offset at 150, one page down asks for 350 and is held to 300.
void ListScrollView::scrollByPage(int direction) {
  eng::Vec2 offset = getContentOffset();
  // The start is the top (or the left end) of the list.
  if (m_nDirection == kScrollViewDirectionHorizontal)
    offset.x -= static_cast<float>(direction) * m_ViewSize.width;
  else
    offset.y += static_cast<float>(direction) * m_ViewSize.height;
  setContentOffset(ClampOffset(offset));
}
