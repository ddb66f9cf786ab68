#include "desktop/DesktopGestures.h"

#include "desktop/SceneQuery.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "widgets/ListScrollView.h"

namespace desk {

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

}  // namespace desk
