/*
 * Sizes a scene to the Director's constant design size; init always succeeds.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace eng {

bool Scene::init() {
  setContentSize(Director::kDesignSize);
  setAnchorPoint({0, 0});
  return true;
}

}  // namespace eng
