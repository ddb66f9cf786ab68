#pragma once
// The screens that show, one at most per screen type. A screen's scene()
// factory builds its layer through CreateScene, which registers it; its
// exit handler, and for a scene dropped before it ever ran its destructor,
// unregisters it. Code that updates a screen asks Current<T>() and skips
// the update when it reads null.
#include <cstddef>
#include <vector>

#include "engine/Scene.h"

enum class ScreenTransition {
  Cut,       // replaced at once
  SpinZoom,  // the 2.2-second rotating zoom of the encounter screens
};

class ScreenRegistry {
 public:
  // The registered screen of type T, or null.
  template <class T>
  T* Current() const {
    const std::size_t key = KeyOf<T>();
    return key < m_Screens.size() ? static_cast<T*>(m_Screens[key]) : nullptr;
  }

  template <class T>
  void Register(T* screen) {
    Slot(KeyOf<T>()) = screen;
  }

  // Forgets `screen` if it is the registered one of its type; a stale
  // screen never unregisters its successor.
  template <class T>
  void Unregister(const T* screen) {
    const std::size_t key = KeyOf<T>();
    if (key < m_Screens.size() && m_Screens[key] == screen) m_Screens[key] = nullptr;
  }

  // A scene holding a new T, registered. While one of T is registered the
  // scene stays empty: there is never a second layer of a screen.
  template <class T>
  eng::Scene* CreateScene() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene || Current<T>()) return scene;
    if (T* layer = T::create()) {
      Register(layer);
      scene->addChild(layer);
    }
    return scene;
  }

  // Replaces the running scene with T's unless T is showing.
  template <class T>
  void Show(ScreenTransition transition = ScreenTransition::Cut) {
    if (!Current<T>()) Replace(T::scene(), transition);
  }

 private:
  template <class T>
  static std::size_t KeyOf() {
    static const std::size_t key = NextKey();
    return key;
  }
  static std::size_t NextKey();
  void*& Slot(std::size_t key);
  static void Replace(eng::Scene* scene, ScreenTransition transition);

  // By key; a type's key is handed out the first time it is asked for.
  std::vector<void*> m_Screens;
};

// The application's screens.
ScreenRegistry& Screens();

// A member that reads like a pointer to the registered T: the scene
// manager's screen members, kept for the code that names them.
template <class T>
class ScreenRef {
 public:
  T* get() const { return Screens().Current<T>(); }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }
};
