#include "engine/Ref.h"

#include <algorithm>
#include <cassert>

namespace eng {

Ref::~Ref() { invalidateWeakHandles(); }

void Ref::retain() { ++refs_; }

void Ref::release() {
  assert(refs_ > 0);
  if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::instance().add(this);
  return this;
}

void Ref::invalidateWeakHandles() {
  if (alive_) {
    *alive_ = false;
    alive_.reset();
  }
}

std::shared_ptr<bool> Ref::aliveFlag() {
  if (!alive_) alive_ = std::make_shared<bool>(true);
  return alive_;
}

AutoreleasePool& AutoreleasePool::instance() {
  // Never destroyed, like the director's holder: static destructors that run
  // after function-local statics are gone may still release objects.
  static auto* pool = new AutoreleasePool();
  return *pool;
}

void AutoreleasePool::drain() {
  // Releasing may free objects whose destructors autorelease others: keep
  // going until the pool stays empty.
  while (!pending_.empty()) {
    std::vector<Ref*> batch;
    batch.swap(pending_);
    for (Ref* object : batch) object->release();
  }
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(pending_.begin(), pending_.end(), object) != pending_.end();
}

}  // namespace eng
