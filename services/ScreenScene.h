#pragma once
// Registration of a screen with the scene manager. A screen's scene()
// builds its layer only when none of its class is registered, stores it in
// its SceneMng member and wraps it in a scene; its exit handler (and, for a
// scene dropped before it ever ran, its destructor) puts null back.
#include "engine/Director.h"
#include "engine/Scene.h"

template <class T>
eng::Scene* CreateScreenScene(T*& slot) {
  eng::Scene* scene = eng::Scene::create();
  if (!scene || slot) return scene;
  if (T* layer = T::create()) {
    slot = layer;
    scene->addChild(layer);
  }
  return scene;
}

template <class T>
void UnregisterScreen(T*& slot, const T* self) {
  if (slot == self) slot = nullptr;
}

// Replaces the running scene with screen T unless T is already showing.
template <class T>
void ShowScreen(T* registered) {
  if (registered) return;
  if (eng::Scene* scene = T::scene()) eng::Director::instance()->replaceScene(scene);
}
