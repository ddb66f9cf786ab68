#pragma once
// A non-owning pointer to an overlay layer that reads null once the layer is
// gone: removed with cleanup, or cleaned up with the scene it was added to.
// The scene manager keeps its overlays in these, so a loading layer that
// left with a replaced scene never blocks the next one and is never removed
// a second time. Used like the plain pointer it replaces.
#include <cstddef>

#include "engine/Ref.h"

template <class T>
class OverlayPtr {
 public:
  OverlayPtr() = default;
  OverlayPtr(std::nullptr_t) {}
  // A template so that null (NULL, nullptr, 0) picks the overload below.
  template <class U>
  OverlayPtr& operator=(U* layer) {
    m_Weak.reset(static_cast<T*>(layer));
    return *this;
  }
  // Needs no complete type, so code that only clears the pointer need not
  // include the layer's header.
  OverlayPtr& operator=(std::nullptr_t) {
    m_Weak = eng::WeakNode<T>();
    return *this;
  }
  T* get() const { return m_Weak.get(); }
  operator T*() const { return m_Weak.get(); }
  T* operator->() const { return m_Weak.get(); }

 private:
  eng::WeakNode<T> m_Weak;
};
