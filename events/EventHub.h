#pragma once
// A small typed event hub. Handlers publish what changed; whoever shows it
// subscribes through a Subscriptions it owns, and what that owner drops (on
// its exit, or when it dies) is never called again.
//
// Dispatch rules: receivers run in the order they subscribed; one that
// subscribes during a dispatch first hears the next event; one dropped during
// a dispatch (its node removed by an earlier receiver) is not called.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace events {

class EventHub {
 public:
  using Token = uint64_t;

  EventHub() = default;
  EventHub(const EventHub&) = delete;
  EventHub& operator=(const EventHub&) = delete;

  template <class E>
  Token subscribe(std::function<void(const E&)> fn) {
    return add(typeid(E), [fn = std::move(fn)](const void* e) { fn(*static_cast<const E*>(e)); });
  }

  // Drops one subscription; a token already dropped (or 0) is ignored.
  void unsubscribe(Token token);

  // Calls every receiver of E; returns how many were called.
  template <class E>
  int publish(const E& event) {
    return dispatch(typeid(E), &event);
  }

  // Receivers of E now subscribed.
  template <class E>
  int count() const {
    return countOf(typeid(E));
  }

 private:
  struct Receiver {
    Token token;
    std::function<void(const void*)> fn;
    bool live = true;
  };
  using List = std::vector<std::shared_ptr<Receiver>>;

  Token add(std::type_index type, std::function<void(const void*)> fn);
  int dispatch(std::type_index type, const void* event);
  int countOf(std::type_index type) const;
  // Removes dropped receivers once no dispatch walks the lists.
  void compact();

  std::unordered_map<std::type_index, List> lists_;
  Token next_ = 1;
  int depth_ = 0;
  bool dirty_ = false;
};

// The game's hub.
EventHub& Hub();

// Publishes on the game's hub; the number of receivers called.
template <class E>
int Publish(const E& event) {
  return Hub().publish(event);
}

// The subscriptions of one owner (a screen, the app's routes). Cleared in
// the owner's exit, and at the latest when it is destroyed.
class Subscriptions {
 public:
  explicit Subscriptions(EventHub& hub = Hub()) : hub_(&hub) {}
  ~Subscriptions() { clear(); }
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;

  // `fn` takes the event, or nothing when the event's type says it all.
  template <class E, class F>
  void on(F&& fn) {
    if constexpr (std::is_invocable_v<F&, const E&>)
      tokens_.push_back(hub_->subscribe<E>(std::function<void(const E&)>(std::forward<F>(fn))));
    else
      tokens_.push_back(hub_->subscribe<E>([f = std::forward<F>(fn)](const E&) mutable { f(); }));
  }
  void clear();
  bool empty() const { return tokens_.empty(); }

 private:
  EventHub* hub_;
  std::vector<EventHub::Token> tokens_;
};

}  // namespace events
