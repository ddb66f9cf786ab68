/*
 * Routes each finger's events to registered handlers, asking them in the order kept in entries_. A
 * begin builds a Touch and collects the handlers that claim it in down_, and later events for that
 * id go to those claimers alone. Callbacks may add or remove handlers, so while dispatching_ is
 * above zero removals only mark entries and additions wait in pendingAdds_. The outermost
 * dispatch() or cancelAll() applies both once it finishes.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>

#include "engine/Node.h"

namespace eng {

TouchDelegate::~TouchDelegate() {
  if (dispatcher_) dispatcher_->forget(this);
}

TouchDispatcher::~TouchDispatcher() {
  // Handlers may outlive the dispatcher, so their back pointers are cleared to keep ~TouchDelegate
  // from calling into a dead object.
  for (Entry& e : entries_) e.handler->dispatcher_ = nullptr;
  for (Entry& e : pendingAdds_) e.handler->dispatcher_ = nullptr;
}

bool TouchDispatcher::live(const TouchDelegate* handler) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.handler == handler && !e.removed; });
}

bool TouchDispatcher::isRegistered(const TouchDelegate* handler) const {
  return live(handler) || std::any_of(pendingAdds_.begin(), pendingAdds_.end(),
                                      [&](const Entry& e) { return e.handler == handler; });
}

size_t TouchDispatcher::delegateCount() const {
  size_t n = pendingAdds_.size();
  for (const Entry& e : entries_) n += e.removed ? 0 : 1;
  return n;
}

// Handlers still waiting in pendingAdds_ are left out here, although delegateCount() counts them.
std::vector<std::pair<TouchDelegate*, bool>> TouchDispatcher::handlersInOrder() const {
  std::vector<std::pair<TouchDelegate*, bool>> out;
  for (const Entry& e : entries_)
    if (!e.removed) out.emplace_back(e.handler, e.swallows);
  return out;
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* handler, int priority, bool swallows) {
  if (!handler || isRegistered(handler)) return;
  Entry entry{handler, priority, swallows, ++nextOrder_};
  handler->dispatcher_ = this;
  // Inserting now would shift the indexes began() is walking, so the entry waits, keeping the
  // order number it has just been given.
  if (dispatching_ > 0) {
    pendingAdds_.push_back(entry);
    return;
  }
  // Lower priority number first; within one priority the newest first.
  auto at = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.priority > priority || (e.priority == priority && e.order < entry.order);
  });
  // With entries of (priority, order) (-1, 1) and (0, 2), a new (0, 3) stops at the second and
  // lands between them.
  entries_.insert(at, entry);
}

void TouchDispatcher::removeDelegate(TouchDelegate* handler) {
  if (!handler) return;
  forget(handler);
}

void TouchDispatcher::forget(TouchDelegate* handler) {
  std::erase_if(pendingAdds_, [&](const Entry& e) { return e.handler == handler; });
  // Dropping the handler from the claimers too means that a finger already down no longer reaches
  // it.
  for (auto& [id, down] : down_) std::erase(down.claimers, handler);
  for (Entry& e : entries_)
    if (e.handler == handler) e.removed = true;
  if (dispatching_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
  handler->dispatcher_ = nullptr;
}

void TouchDispatcher::removeAllDelegates() {
  for (Entry& e : entries_) {
    e.removed = true;
    e.handler->dispatcher_ = nullptr;
  }
  for (Entry& e : pendingAdds_) e.handler->dispatcher_ = nullptr;
  pendingAdds_.clear();
  for (auto& [id, down] : down_) down.claimers.clear();
  if (dispatching_ == 0) entries_.clear();
}

// Marked entries go first, then the waiting ones are placed by the same rule as in
// addTargetedDelegate(), so the result matches immediate registration.
void TouchDispatcher::applyPending() {
  std::erase_if(entries_, [](const Entry& e) { return e.removed; });
  std::vector<Entry> adds;
  adds.swap(pendingAdds_);
  for (const Entry& e : adds) {
    auto at = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& x) {
      return x.priority > e.priority || (x.priority == e.priority && x.order < e.order);
    });
    entries_.insert(at, e);
  }
}

void TouchDispatcher::dispatch(TouchPhase phase, int id, Vec2 location) {
  if (!enabled_) return;
  ++dispatching_;
  if (phase == TouchPhase::Began)
    began(id, location);
  else
    followUp(phase, id, location);
  // A callback may dispatch again; only the outermost call reaches zero and may change entries_.
  if (--dispatching_ == 0) applyPending();
}

namespace {
// A handler that is a node takes no touch while it is hidden in the tree or
// the touch lies outside a clipping ancestor's rectangle.
bool canTake(TouchDelegate* handler, Vec2 location) {
  const auto* node = dynamic_cast<const Node*>(handler);
  return !node || (node->isVisibleInTree() && node->isInsideClippingAncestors(location));
}
}  // namespace

void TouchDispatcher::began(int id, Vec2 location) {
  // The old touch is cancelled at its last known location, and followUp() takes it out of down_
  // before the new one is built.
  if (down_.count(id)) followUp(TouchPhase::Cancelled, id, down_[id].touch->getLocation());
  Down down{std::make_unique<Touch>(id, location), {}};
  // Entries are not inserted or erased while dispatching, so indexes hold.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    if (entries_[i].removed) continue;
    TouchDelegate* handler = entries_[i].handler;
    const bool swallows = entries_[i].swallows;
    if (!canTake(handler, location)) continue;
    if (!handler->onTouchBegan(down.touch.get())) continue;
    // The callback may have unregistered or destroyed its own handler; such a claim is not
    // recorded and does not swallow the touch.
    if (!live(handler)) continue;
    down.claimers.push_back(handler);
    if (swallows) break;
  }
  // A touch nobody claimed is not stored, so followUp() ignores its later events.
  if (!down.claimers.empty()) down_[id] = std::move(down);
}

void TouchDispatcher::followUp(TouchPhase phase, int id, Vec2 location) {
  auto it = down_.find(id);
  if (it == down_.end()) return;
  Touch* touch = it->second.touch.get();
  touch->moveTo(location);
  // Iterates over a copy because a callback that removes a handler makes forget() erase from the
  // stored list.
  const std::vector<TouchDelegate*> claimers = it->second.claimers;
  const bool last = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
  // Keep the touch alive until every claimer has seen it.
  std::unique_ptr<Touch> holder;
  if (last) {
    holder = std::move(it->second.touch);
    down_.erase(it);
  }
  for (TouchDelegate* handler : claimers) {
    // An earlier claimer's callback may have removed this one.
    if (!live(handler)) continue;
    switch (phase) {
      case TouchPhase::Moved: handler->onTouchMoved(touch); break;
      case TouchPhase::Ended: handler->onTouchEnded(touch); break;
      case TouchPhase::Cancelled: handler->onTouchCancelled(touch); break;
      case TouchPhase::Began: break;
    }
  }
}

void TouchDispatcher::cancelAll() {
  // The ids are collected first because followUp() erases from down_; each is looked up again
  // since a callback may already have ended that touch.
  std::vector<int> ids;
  for (auto& [id, down] : down_) ids.push_back(id);
  ++dispatching_;
  for (int id : ids) {
    auto it = down_.find(id);
    if (it != down_.end()) followUp(TouchPhase::Cancelled, id, it->second.touch->getLocation());
  }
  if (--dispatching_ == 0) applyPending();
}

}  // namespace eng
