/*
 * Turns wheel and Tab input into actions on the running scene. Both functions refuse to act
 * without a scene or during a transition. The wheel changes a scroll view's offset directly, while
 * Tab queues a touch, so the field reacts through its normal touch handling.
 */
#include "desktop/DesktopGestures.h"

#include <algorithm>
#include <vector>

#include "desktop/SceneQuery.h"
#include "engine/Director.h"
#include "engine/EditableLabel.h"
#include "engine/Scene.h"
#include "engine/Keyboard.h"
#include "widgets/ListScrollView.h"

namespace desk {
namespace {
// The touch id Tab taps with: not the mouse's, so a held button is not cut.
constexpr int kTabTouchId = 7;
}  // namespace

bool scrollWheelAt(eng::Director& director, eng::Vec2 point, float notches) {
  eng::Scene* scene = director.getRunningScene();
  if (!scene || director.isInTransition() || notches == 0) return false;
  ListScrollView* target = nullptr;
  visitVisible(scene, [&](eng::Node* node, int) {
    auto* view = dynamic_cast<ListScrollView*>(node);
    if (!view || !view->getContainer()) return;
    const eng::Size size = view->getViewSize();
    // The view's window is mapped to world coordinates, so moved or scaled parents are allowed
    // for.
    if (view->nodeToWorldTransform().boundingBox(eng::Rect(0, 0, size.width, size.height)).containsPoint(point))
      target = view;  // drawing order: the last one is on top
  });
  // An offset set now would compete with the finger or mouse button dragging the view.
  if (!target || target->isDragging()) return false;
  // Turned away from the user shows what lies above (or to the left).
  const float by = -notches * kWheelStep;
  // One positive notch makes by -60, so a horizontal offset grows by 60 and a vertical one drops
  // by 60.
  eng::Vec2 offset = target->getContentOffset();
  if (target->getDirection() == kScrollViewDirectionHorizontal)
    offset.x -= by;
  else
    offset.y += by;
  target->setContentOffset(target->ClampOffset(offset));
  return true;
}

bool focusNextField(eng::Director& director, bool backwards) {
  eng::Scene* scene = director.getRunningScene();
  if (!scene || director.isInTransition()) return false;
  const std::vector<eng::EditableLabel*> fields = visibleTextFields(scene);
  if (fields.empty()) return false;
  const auto* attached = director.getKeyboard()->attachedClient();
  // Compared as KeyboardClient pointers, the type the keyboard deals in.
  const auto at = std::find_if(fields.begin(), fields.end(),
                               [&](eng::EditableLabel* f) { return static_cast<const eng::KeyboardClient*>(f) == attached; });
  const long n = static_cast<long>(fields.size());
  long next = backwards ? n - 1 : 0;
  // Wraps at both ends: with three fields, forwards from 2 gives 0, and backwards from 0 gives (0
  // + 2) % 3 = 2.
  if (at != fields.end()) next = ((at - fields.begin()) + (backwards ? n - 1 : 1)) % n;
  const eng::Vec2 centre = centreInWorld(fields[static_cast<size_t>(next)]);
  director.queueTouch(eng::TouchPhase::Began, kTabTouchId, centre);
  director.queueTouch(eng::TouchPhase::Ended, kTabTouchId, centre);
  return true;
}

}  // namespace desk
