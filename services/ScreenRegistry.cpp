/*
 * Hands each screen type an index on first use, keeps the screen pointers in a vector by that
 * index, and swaps the running scene.
 */
#include "services/ScreenRegistry.h"

#include "engine/Director.h"
#include "engine/Transition.h"

std::size_t ScreenRegistry::NextKey() {
  static std::size_t next = 0;
  return next++;
}

void*& ScreenRegistry::Slot(std::size_t key) {
  // Growing may move the storage, so a reference returned earlier must not be kept.
  if (key >= m_Screens.size()) m_Screens.resize(key + 1, nullptr);
  return m_Screens[key];
}

void ScreenRegistry::Replace(eng::Scene* scene, ScreenTransition transition) {
  if (!scene) return;
  eng::Scene* shown = scene;
  if (transition == ScreenTransition::SpinZoom)
    if (eng::Scene* spin = eng::SpinZoomTransition::create(2.2f, scene)) shown = spin;
  eng::Director::instance()->replaceScene(shown);
}

ScreenRegistry& Screens() {
  static ScreenRegistry registry;
  return registry;
}
