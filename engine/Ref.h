#pragma once
// Intrusive reference counting. A new object starts with one reference, owned
// by whoever called `new`; `create()` factories hand that reference to the
// autorelease pool, which the director drains once per frame, so an object
// nobody retained by then is freed. A parent retains its children.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  // Frees the object when the last reference goes.
  void release();
  // Gives one reference to the autorelease pool; returns this.
  Ref* autorelease();
  unsigned getReferenceCount() const { return refs_; }

 protected:
  Ref() = default;
  // Weak handles read null from now on (see WeakPtr).
  void invalidateWeakHandles();

 private:
  template <class T>
  friend class WeakPtr;
  std::shared_ptr<bool> aliveFlag();

  unsigned refs_ = 1;
  std::shared_ptr<bool> alive_;
};

// The pool of pending releases. Main thread only.
class AutoreleasePool {
 public:
  static AutoreleasePool& instance();
  void add(Ref* object) { pending_.push_back(object); }
  // Releases every pending object once; objects autoreleased while draining
  // are released in the same call.
  void drain();
  size_t size() const { return pending_.size(); }
  bool contains(const Ref* object) const;

 private:
  std::vector<Ref*> pending_;
};

// Owning handle: retains while it points at an object.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  RefPtr(T* p) : p_(p) {
    if (p_) p_->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
  ~RefPtr() { reset(); }
  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  void reset(T* p = nullptr) {
    if (p) p->retain();
    T* old = std::exchange(p_, p);
    if (old) old->release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const RefPtr& o) const { return p_ == o.p_; }
  bool operator==(const T* o) const { return p_ == o; }

 private:
  T* p_ = nullptr;
};

// Non-owning handle that reads null once the object is destroyed or, for a
// node, once it has been cleaned up (removed with cleanup, or gone with a
// replaced scene). Lets a manager keep a pointer to an overlay it does not own.
template <class T>
class WeakPtr {
 public:
  WeakPtr() = default;
  WeakPtr(std::nullptr_t) {}
  WeakPtr(T* p) { reset(p); }
  void reset(T* p = nullptr) {
    p_ = p;
    alive_ = p ? static_cast<Ref*>(p)->aliveFlag() : nullptr;
  }
  WeakPtr& operator=(T* p) {
    reset(p);
    return *this;
  }
  T* get() const { return (alive_ && *alive_) ? p_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  T* p_ = nullptr;
  std::shared_ptr<bool> alive_;
};

template <class T>
using WeakNode = WeakPtr<T>;

// new T(args...), init(), autorelease: the body of every create() factory.
// Null when init() fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
  T* object = new T();
  if (!object->init(std::forward<Args>(args)...)) {
    delete object;
    return nullptr;
  }
  object->autorelease();
  return object;
}

}  // namespace eng

// Declares `static T* create()` for a class whose bool init() builds it.
#define ENG_CREATE_FUNC(T) \
  static T* create() { return ::eng::createAutoreleased<T>(); }
