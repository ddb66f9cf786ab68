#include "events/EventHub.h"

#include <algorithm>

namespace events {

EventHub::Token EventHub::add(std::type_index type, std::function<void(const void*)> fn) {
  const Token token = next_++;
  lists_[type].push_back(std::make_shared<Receiver>(Receiver{token, std::move(fn)}));
  return token;
}

void EventHub::unsubscribe(Token token) {
  if (token == 0) return;
  for (auto& [type, list] : lists_) {
    for (auto& r : list) {
      if (r->token != token || !r->live) continue;
      r->live = false;
      dirty_ = true;
      compact();
      return;
    }
  }
}

int EventHub::dispatch(std::type_index type, const void* event) {
  const auto it = lists_.find(type);
  if (it == lists_.end()) return 0;
  // A snapshot: receivers added meanwhile wait for the next event, and the
  // list may grow (and move) under a receiver that subscribes.
  const List receivers = it->second;
  ++depth_;
  int called = 0;
  for (const auto& r : receivers) {
    if (!r->live) continue;
    r->fn(event);
    ++called;
  }
  --depth_;
  compact();
  return called;
}

int EventHub::countOf(std::type_index type) const {
  const auto it = lists_.find(type);
  if (it == lists_.end()) return 0;
  return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [](const auto& r) { return r->live; }));
}

void EventHub::compact() {
  if (depth_ > 0 || !dirty_) return;
  dirty_ = false;
  for (auto& [type, list] : lists_) std::erase_if(list, [](const auto& r) { return !r->live; });
}

EventHub& Hub() {
  static EventHub hub;
  return hub;
}

void Subscriptions::clear() {
  // Taken first: a receiver dropped here may own the very Subscriptions.
  std::vector<EventHub::Token> tokens;
  tokens.swap(tokens_);
  for (EventHub::Token t : tokens) hub_->unsubscribe(t);
}

}  // namespace events
